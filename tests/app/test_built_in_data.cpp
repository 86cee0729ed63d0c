// Built-in data given back to the system: the pages wholly inside it leave the process, the
// pages it shares with its neighbours stay, and a read brings back the same bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <vector>

#include <unistd.h>

#include "app/BuiltInData.h"

namespace {

constexpr std::size_t kPage = 4096;

constexpr std::array<std::uint8_t, 5 * kPage + 100> MakeData() {
  std::array<std::uint8_t, 5 * kPage + 100> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return a;
}
// In the program's read-only data, as the description and the pictures are; placed one
// byte past a page's start so its first and last pages are shared.
alignas(kPage) constexpr struct {
  std::uint8_t Lead = 0;
  std::array<std::uint8_t, 5 * kPage + 100> Bytes = MakeData();
} kBlock;

// Whether each page of [begin, begin + pages * kPage) is mapped into the process now.
std::vector<bool> Mapped(std::uintptr_t begin, std::size_t pages) {
  std::vector<bool> mapped;
  FILE* f = std::fopen("/proc/self/pagemap", "rb");
  if (!f) return mapped;
  for (std::size_t i = 0; i < pages; ++i) {
    std::uint64_t entry = 0;
    const long offset = static_cast<long>((begin / kPage + i) * sizeof entry);
    if (std::fseek(f, offset, SEEK_SET) != 0 || std::fread(&entry, sizeof entry, 1, f) != 1) break;
    mapped.push_back((entry >> 63) & 1u);
  }
  std::fclose(f);
  return mapped;
}

unsigned Sum(const volatile std::uint8_t* bytes, std::size_t n) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += bytes[i];
  return sum;
}

TEST(BuiltInData, PagesWhollyInsideLeaveTheProcessAndComeBackWithTheSameBytes) {
  ASSERT_EQ(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), kPage);
  const std::uint8_t* bytes = kBlock.Bytes.data();
  const std::size_t n = kBlock.Bytes.size();
  const auto first = reinterpret_cast<std::uintptr_t>(&kBlock);
  unsigned expected = 0;
  for (std::uint8_t b : MakeData()) expected += b;

  ASSERT_EQ(Sum(bytes, n), expected);
  ASSERT_EQ(Mapped(first, 6), std::vector<bool>(6, true));

  ReleaseBuiltInData(bytes, n);
  // Pages 1 to 4 lie wholly inside; page 0 holds the lead byte, page 5 the tail and what
  // follows.
  EXPECT_EQ(Mapped(first, 6), (std::vector<bool>{true, false, false, false, false, true}));

  EXPECT_EQ(Sum(bytes, n), expected);
  EXPECT_EQ(Mapped(first, 6), std::vector<bool>(6, true));

  // Data shorter than a page, and none at all, are left alone.
  ReleaseBuiltInData(bytes + 10, 100);
  ReleaseBuiltInData(nullptr, 0);
  EXPECT_EQ(Mapped(first, 6), std::vector<bool>(6, true));
}

}  // namespace
