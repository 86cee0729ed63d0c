// A driver library replaced by a cut-short copy between its check and its loading: the
// loader still maps the file that was checked (the binding hands it over through the
// descriptor it checked), and the replacement is never mapped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/driver/DriverTestSupport.h"

namespace {

using namespace DriverTest;

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << path;
}

TEST(DriverLibraryReplaced, TheFileCheckedIsTheFileLoaded) {
  const char* named = std::getenv("LD_LIBRARY_PATH");
  ASSERT_NE(named, nullptr);
  const std::string directory = named;
  const std::string path = directory + "/libvndwdm.so";
  std::vector<char> library = ReadFile(VNDWDM_PARTIAL_LIBRARY);
  ASSERT_GT(library.size(), 4096u);
  WriteFile(path, library);
  // Mapped, the first 4 KB of the library would make the loader fault.
  library.resize(4096);
  WriteFile(directory + "/cut.so", library);
  int replaced = 0;
  BeforeEachOpen([&] {
    std::filesystem::rename(directory + "/cut.so", path);
    ++replaced;
  });

  testing::internal::CaptureStderr();
  EXPECT_EQ(OpensDuring(LLVNDWDM::LoadDriverLibrary), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  BeforeEachOpen(nullptr);

  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(std::filesystem::file_size(path), 4096u);
  void* const loaded = LoadedTestDriver();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(EntriesHolding(nullptr), std::vector<std::string>{"RelOutPortDWord"});
  ExpectEntriesResolvedFrom(loaded);
  ASSERT_NE(LLVNDWDM::GetNumCards, nullptr);
  SetCardCount(loaded, 3);
  EXPECT_EQ(LLVNDWDM::GetNumCards(), 3);
}

}  // namespace
