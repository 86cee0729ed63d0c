/*
 * Watches the program load the test driver library, and reads, fills and checks the function
 * references in LLVNDWDM. The dlopen defined here stands in front of the C library's, so its
 * counter and hook see the binding's own calls without any change to the binding. The helpers for
 * entries share one table that pairs a name with the address of its reference. Counter and hook
 * belong to the whole process, and a hook stays set until BeforeEachOpen replaces it.
 */
#include "tests/driver/DriverTestSupport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstring>
#include <utility>

#include <gtest/gtest.h>

namespace {

const char* const TestDriverName = "libvndwdm.so";

// Only ever grows: OpensDuring takes the difference of two readings, so nothing has to reset it.
int TestDriverOpens = 0;
std::function<void()> BeforeTestDriverOpen;

// Slot points at the live reference, so a read gives its value at that moment and a write changes
// what the program calls.
struct TEntryRef {
  const char* Name;
  LLVNDWDM::TDriverProc* Slot;
};

// Every entry but GetNumCards, whose reference has a type of its own.
const std::array<TEntryRef, 32> UntypedEntries{{
    {"QueryCardInfo", &LLVNDWDM::QueryCardInfo},
    {"QueryBARBase", &LLVNDWDM::QueryBARBase},
    {"WaitForIRQ", &LLVNDWDM::WaitForIRQ},
    {"COSWaitForIRQ", &LLVNDWDM::COSWaitForIRQ},
    {"WDGHandleIRQ", &LLVNDWDM::WDGHandleIRQ},
    {"AbortRequest", &LLVNDWDM::AbortRequest},
    {"CloseCard", &LLVNDWDM::CloseCard},
    {"WDGInit", &LLVNDWDM::WDGInit},
    {"WDGSetTimeout", &LLVNDWDM::WDGSetTimeout},
    {"WDGSetResetDuration", &LLVNDWDM::WDGSetResetDuration},
    {"WDGPet", &LLVNDWDM::WDGPet},
    {"WDGReadTemp", &LLVNDWDM::WDGReadTemp},
    {"WDGReadStatus", &LLVNDWDM::WDGReadStatus},
    {"WDGStart", &LLVNDWDM::WDGStart},
    {"WDGStop", &LLVNDWDM::WDGStop},
    {"EmergencyReboot", &LLVNDWDM::EmergencyReboot},
    {"InPortB", &LLVNDWDM::InPortB},
    {"OutPortB", &LLVNDWDM::OutPortB},
    {"InPort", &LLVNDWDM::InPort},
    {"OutPort", &LLVNDWDM::OutPort},
    {"InPortL", &LLVNDWDM::InPortL},
    {"OutPortL", &LLVNDWDM::OutPortL},
    {"InPortDWord", &LLVNDWDM::InPortDWord},
    {"OutPortDWord", &LLVNDWDM::OutPortDWord},
    {"RelInPortB", &LLVNDWDM::RelInPortB},
    {"RelOutPortB", &LLVNDWDM::RelOutPortB},
    {"RelInPort", &LLVNDWDM::RelInPort},
    {"RelOutPort", &LLVNDWDM::RelOutPort},
    {"RelInPortL", &LLVNDWDM::RelInPortL},
    {"RelOutPortL", &LLVNDWDM::RelOutPortL},
    {"RelInPortDWord", &LLVNDWDM::RelInPortDWord},
    {"RelOutPortDWord", &LLVNDWDM::RelOutPortDWord},
}};

struct TEntryValue {
  const char* Name;
  LLVNDWDM::TDriverProc Value;
};

// GetNumCards goes first to keep the export order. The values are copies, so a list already made
// does not follow later changes.
std::vector<TEntryValue> EntryValues() {
  std::vector<TEntryValue> values{
      {"GetNumCards", reinterpret_cast<LLVNDWDM::TDriverProc>(LLVNDWDM::GetNumCards)}};
  for (const TEntryRef& entry : UntypedEntries) values.push_back({entry.Name, *entry.Slot});
  return values;
}

}  // namespace

// Every dlopen of the program goes through here, the binding's among them: the calls for
// the test library (by its bare name, by a path ending in it, or by the name of a
// descriptor open on it) are counted, then passed on to the loader.
extern "C" void* dlopen(const char* file, int mode) noexcept {
  using TDlopen = void* (*)(const char*, int);
  // RTLD_NEXT finds the definition after this one; an ordinary lookup could find this function
  // again and recurse without end.
  static const auto nextDlopen = reinterpret_cast<TDlopen>(dlsym(RTLD_NEXT, "dlopen"));
  if (file != nullptr) {
    // readlink writes no terminator, so the zeroed buffer and the byte held back supply it.
    char target[PATH_MAX] = {};
    const char* name = file;
    // If readlink fails, name stays the descriptor path, which ends in a number, and the call is
    // not counted.
    if (std::strncmp(file, "/proc/self/fd/", 14) == 0 && readlink(file, target, sizeof target - 1) > 0) name = target;
    const char* slash = std::strrchr(name, '/');
    if (std::strcmp(slash ? slash + 1 : name, TestDriverName) == 0) {
      // Counted before the loader runs, so an open that then fails counts too.
      ++TestDriverOpens;
      if (BeforeTestDriverOpen) BeforeTestDriverOpen();
    }
  }
  // Passes on file, not the resolved target: a descriptor path still reaches the file it is open
  // on, even if the hook has just put another under that name.
  return nextDlopen(file, mode);
}

namespace DriverTest {

std::vector<std::string> EntryNames() {
  std::vector<std::string> names;
  for (const TEntryValue& entry : EntryValues()) names.emplace_back(entry.Name);
  return names;
}

std::vector<std::string> EntriesHolding(LLVNDWDM::TDriverProc value) {
  std::vector<std::string> names;
  for (const TEntryValue& entry : EntryValues()) {
    if (entry.Value == value) names.emplace_back(entry.Name);
  }
  return names;
}

void FillEntries(LLVNDWDM::TDriverProc value) {
  LLVNDWDM::GetNumCards = reinterpret_cast<LLVNDWDM::TGetNumCardsProc>(value);
  for (const TEntryRef& entry : UntypedEntries) *entry.Slot = value;
}

void ExpectEntriesResolvedFrom(void* library) {
  for (const TEntryValue& entry : EntryValues()) {
    EXPECT_EQ(entry.Value, reinterpret_cast<LLVNDWDM::TDriverProc>(dlsym(library, entry.Name)))
        << entry.Name;
  }
}

int OpensDuring(const std::function<void()>& action) {
  const int before = TestDriverOpens;
  action();
  return TestDriverOpens - before;
}

void BeforeEachOpen(std::function<void()> action) { BeforeTestDriverOpen = std::move(action); }

// Goes through the dlopen above, so it adds one to the count and runs the hook if one is set.
void* LoadedTestDriver() { return dlopen(TestDriverName, RTLD_NOW | RTLD_NOLOAD); }

void SetCardCount(void* library, std::int32_t count) {
  using TSetCardCount = void (*)(std::int32_t);
  const auto setCardCount =
      reinterpret_cast<TSetCardCount>(dlsym(library, "VndwdmTestSetCardCount"));
  // A failed assertion leaves only this function; the caller carries on.
  ASSERT_NE(setCardCount, nullptr);
  setCardCount(count);
}

}  // namespace DriverTest
