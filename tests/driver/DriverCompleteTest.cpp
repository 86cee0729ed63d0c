// A driver library with all 33 entries, which brings two libraries of its own (found
// through its run paths, and looked at before the loader maps them).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/driver/DriverTestSupport.h"

namespace {

using namespace DriverTest;

void Sentinel() {}

TEST(DriverLibraryComplete, BindsEveryEntryOnceAndForAll) {
  ASSERT_EQ(OpensDuring(LLVNDWDM::LoadDriverLibrary), 1);
  EXPECT_TRUE(LLVNDWDM::DriverLibraryBound);
  void* const library = LoadedTestDriver();
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(EntriesHolding(nullptr), std::vector<std::string>{});
  ExpectEntriesResolvedFrom(library);
  for (const char* needed : {"libvnddep.so", "libvnddeep.so"})
    EXPECT_NE(dlopen(needed, RTLD_NOW | RTLD_NOLOAD), nullptr) << needed << " was not loaded with the library";
  ASSERT_NE(LLVNDWDM::GetNumCards, nullptr);
  for (const std::int32_t count : {5, 0, -1}) {
    SetCardCount(library, count);
    EXPECT_EQ(LLVNDWDM::GetNumCards(), count);
  }

  // Bound is final: a further call neither loads the library nor looks up any name.
  FillEntries(&Sentinel);
  EXPECT_EQ(OpensDuring(LLVNDWDM::LoadDriverLibrary), 0);
  EXPECT_TRUE(LLVNDWDM::DriverLibraryBound);
  EXPECT_EQ(EntriesHolding(&Sentinel), EntryNames());
  FillEntries(nullptr);
}

}  // namespace
