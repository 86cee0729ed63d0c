// No driver library anywhere on the search path.
#include <gtest/gtest.h>

#include "tests/driver/DriverTestSupport.h"

namespace {

using namespace DriverTest;

void Sentinel() {}

void ExpectQuietUnboundCall() {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(OpensDuring(LLVNDWDM::LoadDriverLibrary), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(LLVNDWDM::DriverLibraryBound);
}

TEST(DriverLibraryAbsent, CallsReturnQuietlyAndLeaveTheEntriesAsTheyWere) {
  ExpectQuietUnboundCall();
  EXPECT_EQ(LLVNDWDM::GetNumCards, nullptr);
  EXPECT_EQ(EntriesHolding(nullptr), EntryNames());

  // Entries that an earlier call had found keep their values.
  FillEntries(&Sentinel);
  ExpectQuietUnboundCall();
  EXPECT_EQ(EntriesHolding(&Sentinel), EntryNames());
  FillEntries(nullptr);
}

}  // namespace
