// A board picture in a form description goes through the JPEG graphic's limits: a stream of
// a few hundred bytes that declares a huge picture, or scans it again and again, ends the
// reading with the limit named instead of taking seconds and hundreds of megabytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/JPEGImage.h"
#include "setupctrls/SetupCtrls.h"
#include "tests/support/CraftedJpeg.h"
#include "toolkit/FormReader.h"
#include "toolkit/Forms.h"
#include "toolkit/StandardClasses.h"

namespace {

// A form whose board image holds `jpeg` as its Picture.Data.
std::string FormWithPicture(const std::vector<std::uint8_t>& jpeg) {
  std::vector<std::uint8_t> data{10, 'T', 'J', 'P', 'E', 'G', 'I', 'm', 'a', 'g', 'e'};
  for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(jpeg.size() >> (8 * i)));
  data.insert(data.end(), jpeg.begin(), jpeg.end());
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (std::uint8_t b : data) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return "object Form1: TForm\n"
         "  object BoardImage1: TBoardImage\n"
         "    Picture.Data = {\n      " +
         hex + "}\n  end\nend\n";
}

TEST(BoardImageDescriptionLimits, HostilePicturesEndTheReadingNamingTheLimit) {
  THeadlessSession session;
  RegisterStandardClasses();
  RegisterSetupCtrls();
  const struct {
    const char* Name;
    std::vector<std::uint8_t> Jpeg;
    const char* Limit;
  } cases[] = {
      {"huge declared size", CraftedProgressiveJpeg(65000, 65000, 1, 10),
       "a picture of 65000 x 65000 pixels is beyond the limit of 16777216 pixels"},
      {"too many scans", CraftedProgressiveJpeg(256, 256, 3, TJPEGImage::MaxScans + 1),
       "more than 100 scans, the limit for a picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm form(nullptr);
    try {
      TReader::ReadRootComponent(&form, FormWithPicture(c.Jpeg));
      ADD_FAILURE() << "read without an error";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find(std::string("Invalid picture data: JPEG error: ") + c.Limit), std::string::npos)
          << e.Message();
    }
  }
}

}  // namespace
