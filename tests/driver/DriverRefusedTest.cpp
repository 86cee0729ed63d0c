// Driver library files the binding must not hand to the loader, libraries the loader would
// map with a good driver library that it must not either, and a library whose GetNumCards
// is not code. The case comes from VNDWDM_TEST_CASE; its files are written into the
// directory that LD_LIBRARY_PATH names, so the loader's search finds them. Each case ends
// with one line on stderr naming the file and the cause (and the library that needs it),
// no card, and a cards window that reads "No Card Found". A library that anyone may change
// is refused with root's rights; with another user's it is loaded, and the line warns.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "driver/LLVNDWDM.h"
#include "setupctrls/HelpForm.h"
#include "setupctrls/PCIForm.h"
#include "tests/driver/DriverTestSupport.h"
#include "tests/setupctrls/SupporterHost.h"
#include "toolkit/StdCtrls.h"

namespace {

using namespace DriverTest;
using TBytes = std::vector<char>;

TBytes ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TBytes Complete() { return ReadFile(VNDWDM_COMPLETE_LIBRARY); }

TBytes FirstBytes(TBytes bytes, std::size_t count) {
  bytes.resize(std::min(bytes.size(), count));
  return bytes;
}

// The complete library with its ELF header changed by `change`.
TBytes WithHeader(const std::function<void(ElfW(Ehdr)&)>& change) {
  TBytes bytes = Complete();
  ElfW(Ehdr) header;
  std::memcpy(&header, bytes.data(), sizeof header);
  change(header);
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

void WriteFile(const std::string& path, const TBytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << path;
}

void MakeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path << ": " << errno; }

using TPlace = std::function<void(const std::string& directory)>;

// A driver library file and nothing else.
TPlace Driver(std::function<TBytes()> bytes) {
  return [bytes](const std::string& directory) { WriteFile(directory + "/libvndwdm.so", bytes()); };
}

// The complete library with the libraries it needs in deps/, as built, then `change` (which
// may spoil one of them or put another beside the driver).
TPlace DriverWithDependencies(TPlace change) {
  return [change](const std::string& directory) {
    std::filesystem::create_directory(directory + "/deps");
    WriteFile(directory + "/libvndwdm.so", Complete());
    WriteFile(directory + "/deps/libvnddep.so", ReadFile(VNDWDM_DEPENDENCY_LIBRARY));
    WriteFile(directory + "/deps/libvnddeep.so", ReadFile(VNDWDM_DEEP_DEPENDENCY_LIBRARY));
    change(directory);
  };
}

TPlace Written(const char* file, std::function<TBytes()> bytes) {
  return [file, bytes](const std::string& directory) { WriteFile(directory + "/" + file, bytes()); };
}

TPlace Fifo(const char* file) {
  return [file](const std::string& directory) { MakeFifo(directory + "/" + file); };
}

// A link at `file` to `target`.
TPlace Link(const char* file, const char* target) {
  return [file, target](const std::string& directory) {
    ASSERT_EQ(symlink(target, (directory + "/" + file).c_str()), 0) << file << ": " << errno;
  };
}

TPlace Both(TPlace first, TPlace second) {
  return [first, second](const std::string& directory) {
    first(directory);
    second(directory);
  };
}

// Makes `file` (or the directory itself, for ".") writable by anyone.
TPlace WritableByAnyone(const char* file) {
  return [file](const std::string& directory) {
    const std::string path = directory + "/" + file;
    ASSERT_EQ(chmod(path.c_str(), std::strcmp(file, ".") == 0 ? 0777 : 0666), 0) << path << ": " << errno;
  };
}

// The complete library as a sparse file whose dynamic section claims 64 GiB, all of it
// inside the file.
constexpr std::uint64_t kHugeDynamicSection = std::uint64_t{64} << 30;
TPlace HugeDynamicSection() {
  return [](const std::string& directory) {
    TBytes bytes = Complete();
    ElfW(Ehdr) header;
    std::memcpy(&header, bytes.data(), sizeof header);
    std::uint64_t end = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
      ElfW(Phdr) segment;
      char* at = bytes.data() + header.e_phoff + i * sizeof segment;
      std::memcpy(&segment, at, sizeof segment);
      if (segment.p_type != PT_DYNAMIC) continue;
      segment.p_filesz = segment.p_memsz = kHugeDynamicSection;
      end = segment.p_offset + segment.p_filesz;
      std::memcpy(at, &segment, sizeof segment);
    }
    ASSERT_NE(end, 0u) << "the library has no dynamic section";
    const std::string path = directory + "/libvndwdm.so";
    WriteFile(path, bytes);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(end)), 0) << errno;
  };
}

TBytes NotElf() {
  const std::string text(200, '#');
  return TBytes(text.begin(), text.end());
}

struct TCase {
  const char* Name;
  TPlace Place;
  // The file the one line on stderr names, in the case's directory.
  const char* File;
  // What the line says after the file's path.
  const char* Cause;
  // The library the line says needs the file; none for the driver library itself.
  const char* NeededBy = nullptr;
  // Whose rights the binding runs with: any user's, root's (the case is skipped without
  // them), or another user's than root (taken on for the binding when the test runs as
  // root): then the library is loaded, and the line is a warning.
  enum { AnyUser, Root, NotRoot } As = AnyUser;
};

const TCase Cases[] = {
    // The first 4 KB of a real library: headers intact, segments cut off.
    {"truncated", Driver([] { return FirstBytes(Complete(), 4096); }), "libvndwdm.so",
     " is truncated: a segment ends at byte "},
    {"headers-cut", Driver([] { return FirstBytes(Complete(), sizeof(ElfW(Ehdr)) + 8); }), "libvndwdm.so",
     " is truncated: its program headers end past the end of the file"},
    {"empty", Driver([] { return TBytes{}; }), "libvndwdm.so",
     " is too short for an ELF header (the file has 0 bytes)"},
    {"not-elf", Driver(NotElf), "libvndwdm.so", " is not an ELF file"},
    {"foreign",
     Driver([] {
       return WithHeader([](ElfW(Ehdr)& header) {
         header.e_machine = header.e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
       });
     }),
     "libvndwdm.so", " is built for another machine"},
    {"not-a-library", Driver([] { return WithHeader([](ElfW(Ehdr)& header) { header.e_type = ET_REL; }); }),
     "libvndwdm.so", " is not a shared library (ELF type 1)"},
    {"data-entry", Driver([] { return ReadFile(VNDWDM_DATA_ENTRY_LIBRARY); }), "libvndwdm.so",
     " is not a function; not used"},
    // Opened, a FIFO would wait for a writer for good.
    {"fifo", Fifo("libvndwdm.so"), "libvndwdm.so", " is not a regular file"},
    // A good driver library whose own libraries are bad. Beside the driver, on
    // LD_LIBRARY_PATH, a library comes before the one in the driver's run path.
    {"dependency-truncated",
     DriverWithDependencies(Written("libvnddep.so", [] { return FirstBytes(ReadFile(VNDWDM_DEPENDENCY_LIBRARY), 4096); })),
     "libvnddep.so", " is truncated: a segment ends at byte ", "libvndwdm.so"},
    {"dependency-fifo", DriverWithDependencies(Fifo("libvnddep.so")), "libvnddep.so", " is not a regular file",
     "libvndwdm.so"},
    {"dependency-not-elf", DriverWithDependencies(Written("libvnddep.so", NotElf)), "libvnddep.so",
     " is not an ELF file", "libvndwdm.so"},
    {"run-path-dependency-truncated",
     DriverWithDependencies(
         Written("deps/libvnddep.so", [] { return FirstBytes(ReadFile(VNDWDM_DEPENDENCY_LIBRARY), 4096); })),
     "deps/libvnddep.so", " is truncated: a segment ends at byte ", "libvndwdm.so"},
    {"deeper-dependency-truncated",
     DriverWithDependencies(
         Written("deps/libvnddeep.so", [] { return FirstBytes(ReadFile(VNDWDM_DEEP_DEPENDENCY_LIBRARY), 4096); })),
     "deps/libvnddeep.so", " is truncated: a segment ends at byte ", "deps/libvnddep.so"},
    // The C library the driver needs is loaded already, so the loader does not look for it
    // and neither does the check: a FIFO of that name in the driver's run path is no
    // matter, and the fault found is the one further down. (Not on LD_LIBRARY_PATH, where
    // the next run's start would wait on it.)
    {"loaded-name-passed-over",
     DriverWithDependencies([](const std::string& directory) {
       MakeFifo(directory + "/deps/libc.so.6");
       WriteFile(directory + "/deps/libvnddeep.so", FirstBytes(ReadFile(VNDWDM_DEEP_DEPENDENCY_LIBRARY), 4096));
     }),
     "deps/libvnddeep.so", " is truncated: a segment ends at byte ", "deps/libvnddep.so"},
    // Declared sizes are weighed before anything is allocated for them.
    {"huge-dynamic-section", HugeDynamicSection(), "libvndwdm.so",
     " has a malformed dynamic section (it declares 68719476736 bytes, more than a library has)"},
    // Links that lead nowhere or round in a loop; a loop stops the loader's search too.
    {"dangling-link", Link("libvndwdm.so", "libvndwdm.so.1"), "libvndwdm.so",
     " is a symbolic link to libvndwdm.so.1, which does not exist"},
    {"self-link", Link("libvndwdm.so", "libvndwdm.so"), "libvndwdm.so", " is a symbolic link to itself"},
    {"link-loop", Both(Link("libvndwdm.so", "libvndwdm.so.1"), Link("libvndwdm.so.1", "libvndwdm.so")),
     "libvndwdm.so", " is a symbolic link that leads round in a loop (through libvndwdm.so.1)"},
    {"dependency-link-loop",
     DriverWithDependencies(Both(Link("libvnddep.so", "deps/libvnddep.so.1"), Link("deps/libvnddep.so.1", "../libvnddep.so"))),
     "libvnddep.so", " is a symbolic link that leads round in a loop (through deps/libvnddep.so.1)", "libvndwdm.so"},
    {"dependency-dangling-link",
     DriverWithDependencies([](const std::string& directory) {
       std::filesystem::remove(directory + "/deps/libvnddeep.so");
       Link("deps/libvnddeep.so", "libvnddeep.so.2")(directory);
     }),
     "deps/libvnddeep.so", " is a symbolic link to libvnddeep.so.2, which does not exist", "deps/libvnddep.so"},
    // Files anyone may change, or put another in the place of.
    {"world-writable-as-root", DriverWithDependencies(WritableByAnyone("libvndwdm.so")), "libvndwdm.so",
     " is writable by anyone; not loaded by a program that runs as root", nullptr, TCase::Root},
    {"world-writable-folder-as-root", Both(Driver(Complete), WritableByAnyone(".")), "libvndwdm.so",
     " lies in ", nullptr, TCase::Root},
    {"world-writable-dependency-as-root", DriverWithDependencies(WritableByAnyone("deps/libvnddeep.so")),
     "deps/libvnddeep.so", " is writable by anyone; not loaded by a program that runs as root",
     "deps/libvnddep.so", TCase::Root},
    {"world-writable", DriverWithDependencies(WritableByAnyone("libvndwdm.so")), "libvndwdm.so",
     " is writable by anyone\n", nullptr, TCase::NotRoot},
};

const TCase& ThisCase() {
  const char* name = std::getenv("VNDWDM_TEST_CASE");
  for (const TCase& c : Cases) {
    if (name != nullptr && std::strcmp(name, c.Name) == 0) return c;
  }
  ADD_FAILURE() << "VNDWDM_TEST_CASE names no case: " << (name ? name : "(unset)");
  std::abort();
}

// The case's directory: the one LD_LIBRARY_PATH names, emptied of an earlier run's files.
std::string CaseDirectory() {
  const char* named = std::getenv("LD_LIBRARY_PATH");
  const std::string directory = named ? named : ".";
  chmod(directory.c_str(), 0755);
  for (const auto& entry : std::filesystem::directory_iterator(directory)) std::filesystem::remove_all(entry);
  return directory;
}

// Runs `action` with the rights of the user nobody when the test has root's, else as it is.
// False, without running it, when that user cannot read `file` (a build tree in root's
// home).
bool AsAnotherUserThanRoot(const std::string& file, const std::function<void()>& action) {
  const uid_t own = geteuid();
  if (own == 0) {
    EXPECT_EQ(seteuid(65534), 0) << errno;
    prctl(PR_SET_DUMPABLE, 1);  // the process's own /proc entries stay its own
  }
  const bool readable = faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS) == 0;
  if (readable) action();
  if (own == 0) {
    EXPECT_EQ(seteuid(0), 0) << errno;
  }
  return readable;
}

TEST(DriverLibraryRefused, SaysWhyOnceAndFindsNoCard) {
  const TCase& c = ThisCase();
  if (c.As == TCase::Root && geteuid() != 0) GTEST_SKIP() << "needs root's rights";
  const std::string directory = CaseDirectory();
  c.Place(directory);
  ASSERT_FALSE(HasFailure());
  const std::string path = directory + "/" + c.File;

  THeadlessSession session;
  TSupporterHost host;
  host.WireCards();
  testing::internal::CaptureStderr();
  if (c.As == TCase::NotRoot) {
    if (!AsAnotherUserThanRoot(path, [&] { host.Start(session.Platform()); })) {
      testing::internal::GetCapturedStderr();
      GTEST_SKIP() << path << " cannot be read by another user than root";
    }
  } else {
    host.Start(session.Platform());
  }
  const std::string told = testing::internal::GetCapturedStderr();
  if (std::strcmp(c.Name, "huge-dynamic-section") == 0) std::filesystem::remove(path);  // 64 GiB, if sparse

  EXPECT_EQ(host.Sup->PCIForm()->PCIMemo->AllText(), "No Card Found\r\n");
  EXPECT_EQ(host.Sup->HeaderLabel()->Caption(), "No Corvel-2 Series Card Found");
  EXPECT_TRUE(host.Cards.Calls.empty());
  // No error box; the rest of the build ran: the help window opens by itself.
  EXPECT_TRUE(session.Platform().Errors().empty());
  session.Platform().AdvanceTime(100);
  EXPECT_TRUE(host.Sup->HelpForm()->Visible());
  if (c.As == TCase::NotRoot) {
    // Loaded; the stand-in reports no card.
    EXPECT_NE(LLVNDWDM::GetNumCards, nullptr);
    EXPECT_TRUE(LLVNDWDM::DriverLibraryBound);
  } else {
    EXPECT_EQ(LLVNDWDM::GetNumCards, nullptr);
    EXPECT_FALSE(LLVNDWDM::DriverLibraryBound);
  }

  // One line: the file, then the cause.
  ASSERT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  EXPECT_NE(told.find(path + c.Cause), std::string::npos) << told;
  if (c.NeededBy != nullptr) {
    EXPECT_NE(told.find(", needed by " + directory + "/" + c.NeededBy + "\n"), std::string::npos) << told;
  }
  EXPECT_EQ(told.rfind("Driver library: ", 0), 0u) << told;

  // Only the entry that is not code is left out of a library that loads.
  if (std::strcmp(c.Name, "data-entry") == 0) {
    EXPECT_EQ(EntriesHolding(nullptr), std::vector<std::string>{"GetNumCards"});
  } else if (c.As == TCase::NotRoot) {
    EXPECT_EQ(EntriesHolding(nullptr), std::vector<std::string>{});
    return;  // bound for good: asked again, it does nothing
  } else {
    EXPECT_EQ(EntriesHolding(nullptr), EntryNames());
  }

  // Asked again, the binding looks again but does not repeat itself.
  testing::internal::CaptureStderr();
  LLVNDWDM::LoadDriverLibrary();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(LLVNDWDM::GetNumCards, nullptr);
}

}  // namespace
