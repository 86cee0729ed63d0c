// Finding the driver library the way the dynamic loader would, and looking at its file and
// at every library the loader would map with it before the loader maps any of them: the
// loader trusts an ELF file's headers, so a truncated or foreign file can make it fault
// inside the program, and it opens what it finds without asking what it is, so a FIFO
// stops it for good.
#pragma once

#include <string>
#include <vector>

namespace LibraryFile {

// An open file descriptor, closed with its holder.
class TDescriptor {
 public:
  TDescriptor() = default;
  explicit TDescriptor(int fd) : FFd(fd) {}
  ~TDescriptor();
  TDescriptor(TDescriptor&& other) noexcept : FFd(other.Release()) {}
  TDescriptor& operator=(TDescriptor&& other) noexcept;
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return FFd; }
  // Gives the descriptor up without closing it.
  int Release() {
    const int fd = FFd;
    FFd = -1;
    return fd;
  }

 private:
  int FFd = -1;
};

// What the loader reads from an object's dynamic section to find the libraries it needs.
struct TObjectInfo {
  std::vector<std::string> Needed;
  std::string RPath, RunPath;
  bool HasRunPath = false;
  bool NoDefaultLibraries = false;  // DF_1_NODEFLIB: no loader cache, no system directories
};

struct TFound {
  // The file to hand to the loader; empty when there is none to load.
  std::string Path;
  // Why nothing is loaded although a file of that name exists (or a link of that name
  // leads nowhere); empty when none exists.
  std::string Reason;
  // The file checked, open for reading, and the directory it was found in (opened for
  // reference only), both open while the holder lives: the loader is given the file through
  // them (LoadPath), so it maps the file that was checked.
  TDescriptor File, Directory;
  // What the library's dynamic section says.
  TObjectInfo Info;
  // What is wrong but does not stop the loading: the file or a directory above it that
  // anyone may change. One line each.
  std::vector<std::string> Warnings;
};

// Looks for `name` (a bare file name) in the loader's search list of this program: its run
// path, LD_LIBRARY_PATH, the loader cache and the system directories (each directory's
// glibc-hwcaps subdirectories before it). A file of another machine or word size, or a
// symbolic link that leads nowhere, is passed over, as the loader does; the first other
// file is the one, and it must pass CheckFile. A symbolic link loop ends the search, as it
// ends the loader's.
TFound Locate(const char* name);

// The name under which the loader maps the file `found` holds open: the descriptor's own
// name, or, when the library needs its $ORIGIN, its name in the directory held open after
// that directory's entry was seen to be still the same file. Empty, with `reason` set, when
// the entry changed since it was checked.
std::string LoadPath(const TFound& found, std::string& reason);

enum class TVerdict { Usable, Foreign, Broken };

// Looks at the file at `path`: a regular file (anything else is refused before it is
// opened, and it is opened without waiting), an ELF shared object of this program's class,
// byte order and machine, whose program headers and loaded segments lie inside the file,
// whose dynamic section and its strings are no larger than a library's ever are and whose
// strings lie inside a loaded segment; not changeable by anyone while the program runs as
// root. On anything but Usable, `reason` says what is wrong.
TVerdict CheckFile(const std::string& path, std::string& reason);

// Follows the libraries the loader would map for the library `found` (its DT_NEEDED
// entries, found as the loader finds them, and theirs in turn), passing over those already
// loaded, and checks each one found as CheckFile does. Returns why the library must not be
// loaded, naming the bad file and the library that needs it, or "" when nothing is wrong;
// `warnings` gets a line for each library found that anyone may change. A needed library
// found nowhere is left to the loader, which then fails with its reason, unless a symbolic
// link of its name leads nowhere: that is told.
std::string CheckDependencies(const TFound& found, std::vector<std::string>& warnings);

}  // namespace LibraryFile
