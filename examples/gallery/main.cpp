// The control gallery on the Qt platform.
#include "GalleryForm.h"
#include "QtProgram.h"
#include "SetupCtrls.h"
#include "StandardClasses.h"

int main(int argc, char** argv) {
  return RunQtProgram("settings-gallery", argc, argv, nullptr, [] {
    RegisterStandardClasses();
    RegisterSetupCtrls();
    TGalleryForm* gallery = nullptr;
    Application->CreateForm(gallery);
  });
}
