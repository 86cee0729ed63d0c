// The control gallery on the Qt platform.
#include "examples/gallery/GalleryForm.h"
#include "backends/qt/QtProgram.h"

int main(int argc, char** argv) {
  return RunQtProgram("settings-gallery", argc, argv, nullptr, [] {
    TGalleryForm* gallery = nullptr;
    Application->CreateForm(gallery);
  });
}
