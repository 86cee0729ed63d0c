// The control gallery on the Qt platform.
#include "GalleryForm.h"
#include "QtProgram.h"

int main(int argc, char** argv) {
  return RunQtProgram("settings-gallery", argc, argv, nullptr, [] {
    TGalleryForm* gallery = nullptr;
    Application->CreateForm(gallery);
  });
}
