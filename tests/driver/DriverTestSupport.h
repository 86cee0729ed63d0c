// Helpers shared by the driver binding tests. Each scenario runs in a process of its own,
// with LD_LIBRARY_PATH naming the directory that holds its variant of the test library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/LLVNDWDM.h"

namespace DriverTest {

// The 33 entry names in the library's export order.
std::vector<std::string> EntryNames();

// The names of the unit's entry references that currently hold value, in export order.
std::vector<std::string> EntriesHolding(LLVNDWDM::TDriverProc value);

// Stores value in every one of the unit's entry references.
void FillEntries(LLVNDWDM::TDriverProc value);

// Expects every entry reference to hold what the loader finds under its own name in
// library (null where the library lacks the name).
void ExpectEntriesResolvedFrom(void* library);

// How many times the loader was asked for the test library while action ran.
int OpensDuring(const std::function<void()>& action);

// Runs action each time the loader is asked for the test library, just before it is.
void BeforeEachOpen(std::function<void()> action);

// The test library if it is loaded in this process now, without loading it; else null.
void* LoadedTestDriver();

// Sets the count that the test library's GetNumCards returns.
void SetCardCount(void* library, std::int32_t count);

}  // namespace DriverTest
