// The Settings program: the main form on the Qt platform. Its command line takes --help and
// --version, and the options that answer without a window (--modes, --mode, --format,
// --sheet; CommandLineTools.h); anything else is left to Qt (its own options such as
// -display and -platform) and otherwise ignored.
#include <cstdio>
#include <cstring>

#include "packaging/DesktopIdentity.h"
#include "backends/qt/QtProgram.h"
#include "setupctrls/SetupCtrls.h"
#include "toolkit/StandardClasses.h"
#include "app/CommandLineTools.h"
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
                  "       %s --modes [--format=text|csv|tsv]\n"
                  "       %s --mode NAME [--format=text|csv|tsv]\n"
                  "       %s --sheet FILE.pdf|FILE.png|FILE.svg [--mode NAME]\n"
                  "Shows the Corvel-2 board and the jumpers to set for each serial mode.\n"
                  "Without a window or a display:\n"
                  "  --modes        prints the seven serial modes, each with its jumpers in words\n"
                  "  --mode NAME    just the mode named, by its name or a part of it (\"485 two wire term\")\n"
                  "  --format=csv   (or tsv) one row a mode, one column a jumper; text is the default\n"
                  "  --sheet FILE   writes a one-page jumper sheet, as the name ends: .pdf (A4 or Letter\n"
                  "                 by the locale), .png (300 dpi) or .svg; all modes, or the --mode named\n",
                  SETTINGS_PROGRAM_FILE, SETTINGS_PROGRAM_FILE, SETTINGS_PROGRAM_FILE, SETTINGS_PROGRAM_FILE);
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  // The modes and the sheet: answered without a window.
  TToolOptions tools;
  if (const std::string problem = ParseToolOptions(argc, argv, tools); !problem.empty()) {
    std::fprintf(stderr, "%s: %s (see --help)\n", SETTINGS_PROGRAM_FILE, problem.c_str());
    return 2;
  }
  if (tools.Any()) return RunToolOptions(SETTINGS_PROGRAM_FILE, SETTINGS_VERSION, tools);
  // Its messages begin with the command's name, as the program is installed.
  return RunQtProgram(SETTINGS_PROGRAM_FILE, argc, argv, ApplyDesktopIdentity, [] {
    RegisterStandardClasses();
    RegisterSetupCtrls();
    Application->CreateForm(MainForm);
  });
}
