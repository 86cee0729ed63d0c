// Driver library files the binding must not hand to the loader, and a library whose
// GetNumCards is not code. The case comes from VNDWDM_TEST_CASE; its file is written into
// the directory that LD_LIBRARY_PATH names, so the loader's search finds it. Each case ends
// with one line on stderr naming the file and the cause, no card, and a cards window that
// reads "No Card Found".
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "driver/LLVNDWDM.h"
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

struct TCase {
  const char* Name;
  std::function<TBytes()> File;
  // What the one line on stderr says, after the file's path.
  const char* Cause;
};

const TCase Cases[] = {
    // The first 4 KB of a real library: headers intact, segments cut off.
    {"truncated", [] { return FirstBytes(Complete(), 4096); }, " is truncated: a segment ends at byte "},
    {"headers-cut", [] { return FirstBytes(Complete(), sizeof(ElfW(Ehdr)) + 8); },
     " is truncated: its program headers end past the end of the file"},
    {"empty", [] { return TBytes{}; }, " is too short for an ELF header (the file has 0 bytes)"},
    {"not-elf",
     [] {
       const std::string text(200, '#');
       return TBytes(text.begin(), text.end());
     },
     " is not an ELF file"},
    {"foreign",
     [] {
       return WithHeader([](ElfW(Ehdr)& header) {
         header.e_machine = header.e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
       });
     },
     " is built for another machine"},
    {"not-a-library", [] { return WithHeader([](ElfW(Ehdr)& header) { header.e_type = ET_REL; }); },
     " is not a shared library (ELF type 1)"},
    {"data-entry", [] { return ReadFile(VNDWDM_DATA_ENTRY_LIBRARY); }, " is not a function; not used"},
};

const TCase& ThisCase() {
  const char* name = std::getenv("VNDWDM_TEST_CASE");
  for (const TCase& c : Cases) {
    if (name != nullptr && std::strcmp(name, c.Name) == 0) return c;
  }
  ADD_FAILURE() << "VNDWDM_TEST_CASE names no case: " << (name ? name : "(unset)");
  std::abort();
}

// The library's place: the one directory LD_LIBRARY_PATH names.
std::string LibraryPath() {
  const char* directory = std::getenv("LD_LIBRARY_PATH");
  return std::string(directory ? directory : ".") + "/libvndwdm.so";
}

TEST(DriverLibraryRefused, SaysWhyOnceAndFindsNoCard) {
  const TCase& c = ThisCase();
  const std::string path = LibraryPath();
  {
    const TBytes bytes = c.File();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
  }

  THeadlessSession session;
  TSupporterHost host;
  host.WireCards();
  testing::internal::CaptureStderr();
  host.Start(session.Platform());
  const std::string told = testing::internal::GetCapturedStderr();

  EXPECT_EQ(host.Sup->PCIForm()->PCIMemo->AllText(), "No Card Found\r\n");
  EXPECT_EQ(host.Sup->HeaderLabel()->Caption(), "No Corvel-2 Series Card Found");
  EXPECT_TRUE(host.Cards.Calls.empty());
  EXPECT_EQ(LLVNDWDM::GetNumCards, nullptr);
  EXPECT_FALSE(LLVNDWDM::DriverLibraryBound);

  // One line: the file, then the cause.
  ASSERT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  EXPECT_NE(told.find(path + c.Cause), std::string::npos) << told;
  EXPECT_EQ(told.rfind("Driver library: ", 0), 0u) << told;

  // Only the entry that is not code is left out of a library that loads.
  if (std::strcmp(c.Name, "data-entry") == 0) {
    EXPECT_EQ(EntriesHolding(nullptr), std::vector<std::string>{"GetNumCards"});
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
