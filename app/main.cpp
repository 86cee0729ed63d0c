// The Settings program: the main form on the Qt platform. It takes no command line.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "DesktopIdentity.h"
#include "QtEnvironment.h"
#include "QtPlatform.h"
#include "SetupCtrls.h"
#include "StandardClasses.h"
#include "template.h"

int main(int argc, char** argv) {
  PrepareQtEnvironment();
  const std::string displayProblem = DisplayProblem();
  if (!displayProblem.empty()) {
    std::fprintf(stderr, "Settings: %s\n", displayProblem.c_str());
    return 2;
  }
  TQtStartGuard startGuard("Settings");
  QApplication app(argc, argv);
  startGuard.Release();
  ApplyDesktopIdentity();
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
