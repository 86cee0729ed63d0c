// The control gallery on the Qt platform.
#include <QApplication>
#include <cstdio>
#include <string>

#include "GalleryForm.h"
#include "QtEnvironment.h"
#include "QtPlatform.h"
#include "SetupCtrls.h"
#include "StandardClasses.h"

int main(int argc, char** argv) {
  PrepareQtEnvironment();
  const std::string displayProblem = DisplayProblem();
  if (!displayProblem.empty()) {
    std::fprintf(stderr, "settings-gallery: %s\n", displayProblem.c_str());
    return 2;
  }
  TQtStartGuard startGuard("settings-gallery");
  QApplication app(argc, argv);
  startGuard.Release();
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
