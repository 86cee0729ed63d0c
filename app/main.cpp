// The Settings program: the main form on the Qt platform. It takes no command line.
#include <QApplication>
#include <cstdio>
#include <exception>

#include "QtEnvironment.h"
#include "QtPlatform.h"
#include "SetupCtrls.h"
#include "StandardClasses.h"
#include "template.h"

int main(int argc, char** argv) {
  PrepareQtEnvironment();
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "Settings: no display found; run it under a virtual one, e.g. xvfb-run -a %s\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  TQtPlatform platform;
  InitializeToolkit(&platform);
  int status = 0;
  try {
    RegisterStandardClasses();
    RegisterSetupCtrls();
    Application->Initialize();
    Application->CreateForm(MainForm);
    Application->Run();
  } catch (const std::exception& e) {
    // Only start-up can get here (the loop reports its own errors): the main form could
    // not be built.
    std::fprintf(stderr, "Settings: %s\n", e.what());
    status = 1;
  }
  FinalizeToolkit();
  return status;
}
