// The example host on the Qt platform.
//
//   settings-cardhost [--cards N] [--adc ok|dead]
//
// The options choose what the simulated driver library reports (they set VNDWDM_SIM_CARDS
// and VNDWDM_SIM_ADC, which can also be set directly). The library itself is found through
// the loader's search path, as the maker's would be: run-cardhost.sh sets LD_LIBRARY_PATH.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "CardHostForm.h"
#include "QtEnvironment.h"
#include "QtPlatform.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--cards") == 0 && hasValue) {
      setenv("VNDWDM_SIM_CARDS", argv[++i], 1);
    } else if (std::strcmp(argv[i], "--adc") == 0 && hasValue) {
      setenv("VNDWDM_SIM_ADC", argv[++i], 1);
    } else {
      std::fprintf(stderr, "usage: %s [--cards N] [--adc ok|dead]\n", argv[0]);
      return 2;
    }
  }
  PrepareQtEnvironment();
  const std::string displayProblem = DisplayProblem();
  if (!displayProblem.empty()) {
    std::fprintf(stderr, "settings-cardhost: %s\n", displayProblem.c_str());
    return 2;
  }
  TQtStartGuard startGuard("settings-cardhost");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  startGuard.Release();
  TQtPlatform platform;
  InitializeToolkit(&platform);
  int status = 0;
  try {
    Application->Initialize();
    Application->CreateForm(CardHostForm);
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "settings-cardhost: %s\n", e.what());
    status = 1;
  }
  FinalizeToolkit();
  return status;
}
