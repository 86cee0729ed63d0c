#include "backends/qt/QtProgram.h"

#include <QApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "backends/qt/QtEnvironment.h"
#include "backends/qt/QtPlatform.h"

int RunQtProgram(const char* name, int argc, char** argv, const std::function<void()>& prepared,
                 const std::function<void()>& createForms) {
  PrepareQtEnvironment();
  const std::string displayProblem = DisplayProblem(argc, argv);
  if (!displayProblem.empty()) {
    std::fprintf(stderr, "%s: %s\n", name, displayProblem.c_str());
    return 2;
  }
  const std::string scaleProblem = DropInvalidScaleFactor();
  if (!scaleProblem.empty()) std::fprintf(stderr, "%s: %s\n", name, scaleProblem.c_str());
  for (const std::string& problem : DropInvalidScreenScaleFactors()) std::fprintf(stderr, "%s: %s\n", name, problem.c_str());
  TQtStartGuard startGuard(name);
  QApplication app(argc, argv);
  startGuard.Release();
  // Qt cannot place top-level windows under Wayland: the compositor does, once, here.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    std::fprintf(stderr, "%s: window places are chosen by the compositor under Wayland\n", name);
  if (prepared) prepared();
  TQtPlatform platform;
  platform.SetProgramName(name);
  InitializeToolkit(&platform);
  int status = 0;
  try {
    Application->Initialize();
    createForms();
    Application->Run();
  } catch (const std::exception& e) {
    // Only start-up can get here (the loop reports its own errors): a form could not be
    // built.
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    status = 1;
  }
  // An error report that could not be shown as a window ended the loop.
  if (platform.ErrorReportedOnStderr()) status = 1;
  FinalizeToolkit();
  return status;
}
