// A driver library that lacks RelOutPortDWord.
#include <gtest/gtest.h>

#include "tests/driver/DriverTestSupport.h"

namespace {

using namespace DriverTest;

void Sentinel() {}

TEST(DriverLibraryLackingAnEntry, StaysUnboundYetCountsCardsAndResolvesAgainOnEveryCall) {
  ASSERT_EQ(OpensDuring(LLVNDWDM::LoadDriverLibrary), 1);
  void* const library = LoadedTestDriver();
  ASSERT_NE(library, nullptr) << "the library was released after a partial bind";
  EXPECT_FALSE(LLVNDWDM::DriverLibraryBound);
  EXPECT_EQ(EntriesHolding(nullptr), std::vector<std::string>{"RelOutPortDWord"});
  ExpectEntriesResolvedFrom(library);
  ASSERT_NE(LLVNDWDM::GetNumCards, nullptr);
  SetCardCount(library, 4);
  EXPECT_EQ(LLVNDWDM::GetNumCards(), 4);

  // While unbound, a further call loads the library again and looks up every name again,
  // the missing one included.
  FillEntries(&Sentinel);
  EXPECT_EQ(OpensDuring(LLVNDWDM::LoadDriverLibrary), 1);
  EXPECT_FALSE(LLVNDWDM::DriverLibraryBound);
  EXPECT_EQ(EntriesHolding(&Sentinel), std::vector<std::string>{});
  EXPECT_EQ(EntriesHolding(nullptr), std::vector<std::string>{"RelOutPortDWord"});
  ExpectEntriesResolvedFrom(library);
  EXPECT_EQ(LLVNDWDM::GetNumCards(), 4);
}

}  // namespace
