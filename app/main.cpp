// The Settings program: the main form on the Qt platform. Its command line takes --help and
// --version; anything else is left to Qt (its own options such as -display and -platform)
// and otherwise ignored.
#include <cstdio>
#include <cstring>

#include "packaging/DesktopIdentity.h"
#include "backends/qt/QtProgram.h"
#include "setupctrls/SetupCtrls.h"
#include "toolkit/StandardClasses.h"
#include "app/MainForm.h"

namespace {

// --help or --version, the first one given (before a "--" that ends the options); nullptr
// when neither is.
const char* InfoOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "--version") == 0) return argv[i];
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered without a display and without starting Qt.
  if (const char* info = InfoOption(argc, argv)) {
    if (std::strcmp(info, "--version") == 0) {
      std::printf("%s %s\n", SETTINGS_PROGRAM_FILE, SETTINGS_VERSION);
    } else {
      std::printf("Usage: %s [--help] [--version] [Qt options such as -display DISPLAY or -platform NAME]\n"
                  "Shows the Corvel-2 board and the jumpers to set for each serial mode.\n",
                  SETTINGS_PROGRAM_FILE);
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  // Its messages begin with the command's name, as the program is installed.
  return RunQtProgram(SETTINGS_PROGRAM_FILE, argc, argv, ApplyDesktopIdentity, [] {
    RegisterStandardClasses();
    RegisterSetupCtrls();
    Application->CreateForm(MainForm);
  });
}
