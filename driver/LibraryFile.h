// Finding the driver library the way the dynamic loader would, and looking at its file
// before the loader maps it: the loader trusts an ELF file's headers, so a truncated or
// foreign file can make it fault inside the program.
#pragma once

#include <string>

namespace LibraryFile {

struct TFound {
  // The file to hand to the loader; empty when there is none to load.
  std::string Path;
  // Why nothing is loaded although a file of that name exists; empty when none exists.
  std::string Reason;
};

// Looks for `name` (a bare file name) in the loader's search list of this program: its run
// path, LD_LIBRARY_PATH and the system directories, then the libraries the loader cache
// lists. A file of another machine or word size is passed over, as the loader does; the
// first other file is the one, and it must pass CheckFile.
TFound Locate(const char* name);

enum class TVerdict { Usable, Foreign, Broken };

// Looks at the file at `path`: an ELF shared object of this program's class, byte order
// and machine, whose program headers and loaded segments lie inside the file. On anything
// but Usable, `reason` says what is wrong.
TVerdict CheckFile(const std::string& path, std::string& reason);

}  // namespace LibraryFile
