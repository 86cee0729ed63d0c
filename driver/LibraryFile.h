// Finding the driver library the way the dynamic loader would, and looking at its file and
// at every library the loader would map with it before the loader maps any of them: the
// loader trusts an ELF file's headers, so a truncated or foreign file can make it fault
// inside the program, and it opens what it finds without asking what it is, so a FIFO
// stops it for good.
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
// path, LD_LIBRARY_PATH, the loader cache and the system directories (each directory's
// glibc-hwcaps subdirectories before it). A file of another machine or word size is passed
// over, as the loader does; the first other file is the one, and it must pass CheckFile.
TFound Locate(const char* name);

enum class TVerdict { Usable, Foreign, Broken };

// Looks at the file at `path`: a regular file (anything else is refused before it is
// opened, and it is opened without waiting), an ELF shared object of this program's class,
// byte order and machine, whose program headers and loaded segments lie inside the file and
// whose dynamic section's strings lie inside a loaded segment. On anything but Usable,
// `reason` says what is wrong.
TVerdict CheckFile(const std::string& path, std::string& reason);

// Follows the libraries the loader would map for the library at `path` (its DT_NEEDED
// entries, found as the loader finds them, and theirs in turn), passing over those already
// loaded, and checks each one found as CheckFile does. Returns why the library must not be
// loaded, naming the bad file and the library that needs it, or "" when nothing is wrong.
// A needed library found nowhere is left to the loader, which then fails with its reason.
std::string CheckDependencies(const std::string& path);

}  // namespace LibraryFile
