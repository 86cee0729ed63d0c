// The control gallery on the Qt platform.
#include <QApplication>
#include <cstdio>

#include "GalleryForm.h"
#include "QtEnvironment.h"
#include "QtPlatform.h"
#include "SetupCtrls.h"
#include "StandardClasses.h"

int main(int argc, char** argv) {
  PrepareQtEnvironment();
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "settings-gallery: no display found; run it under a virtual one, e.g. xvfb-run -a %s\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  TQtPlatform platform;
  InitializeToolkit(&platform);
  RegisterStandardClasses();
  RegisterSetupCtrls();
  TGalleryForm* gallery = nullptr;
  Application->CreateForm(gallery);
  Application->Run();
  FinalizeToolkit();
  return 0;
}
