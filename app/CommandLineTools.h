// What the program answers from its command line without opening a window: the serial
// modes in words (--modes, --mode NAME, --format) and a printable jumper sheet (--sheet
// FILE). Part of the program's executable beside main.cpp (it uses Qt to start the toolkit
// on Qt's offscreen platform and to write the sheet), not of the program library.
#pragma once

#include <string>

struct TToolOptions {
  bool Modes = false;       // --modes
  bool ModeGiven = false;   // --mode NAME
  std::string Mode;
  bool FormatGiven = false; // --format text|csv|tsv
  std::string Format = "text";
  bool SheetGiven = false;  // --sheet FILE
  std::string Sheet;
  // Whether any of them was given.
  bool Any() const { return Modes || ModeGiven || FormatGiven || SheetGiven; }
};

// Reads the options above (as "--option VALUE" or "--option=VALUE", up to a "--" that ends
// the options); other arguments are left alone. Returns an empty text, or what is wrong
// (an option without its value, an unknown format, --format without --modes or --mode).
std::string ParseToolOptions(int argc, char** argv, TToolOptions& options);

// Runs them on Qt's offscreen platform, whatever display or platform the environment
// names, and returns the exit status: 0, 1 when the sheet cannot be written or the main
// form cannot be made, 2 for a mode name that matches no mode or several. Messages go to
// stderr, each one line beginning with `name`.
int RunToolOptions(const char* name, const char* version, const TToolOptions& options);
