// The example host on the Qt platform.
//
//   settings-cardhost [--cards N] [--adc ok|dead]
//
// The options choose what the simulated driver library reports (they set VNDWDM_SIM_CARDS
// and VNDWDM_SIM_ADC, which can also be set directly). The library itself is found through
// the loader's search path, as the maker's would be: run-cardhost.sh sets LD_LIBRARY_PATH.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "examples/cardhost/CardHostForm.h"
#include "backends/qt/QtProgram.h"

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
  return RunQtProgram("settings-cardhost", 1, argv, nullptr, [] { Application->CreateForm(CardHostForm); });
}
