// The board pictures built into the program for screens of 2 and 3 device pixels per pixel:
// baseline JPEG streams (decoded in one pass, without holding every coefficient of the
// picture), each decoding to exactly the pixels of the progressive picture it replaced.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/BoardPictures.h"
#include "toolkit/JPEGImage.h"

namespace {

// FNV-1a over the decoded rows (blue, green, red, fourth byte per pixel).
std::uint64_t PixelHash(TBitmap& bitmap) {
  std::uint64_t h = 14695981039346656037ull;
  for (int y = 0; y < bitmap.PixelHeight(); ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    for (int i = 0; i < bitmap.PixelWidth() * 4; ++i) h = (h ^ row[i]) * 1099511628211ull;
  }
  return h;
}

TEST(BoardPictures, AtScale2And3AreBaselineAndDecodeToThePixelsOfTheProgressiveOnes) {
  struct Case {
    int Scale;
    std::uint64_t Pixels;  // the hash of the progressive picture's decoded pixels
  };
  const Case cases[] = {{2, 14687261756417116356ull}, {3, 16123703219727423198ull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Scale);
    const auto bytes = BoardPictureAtScale(c.Scale);
    ASSERT_FALSE(bytes.empty());
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_FALSE(jpeg.ProgressiveEncoding());
    EXPECT_EQ(jpeg.Width(), 600 * c.Scale);
    EXPECT_EQ(jpeg.Height(), 622 * c.Scale);
    EXPECT_EQ(PixelHash(jpeg.Bitmap()), c.Pixels) << std::hex << PixelHash(jpeg.Bitmap());
  }
  EXPECT_TRUE(BoardPictureAtScale(1).empty());
  EXPECT_TRUE(BoardPictureAtScale(4).empty());
}

}  // namespace
