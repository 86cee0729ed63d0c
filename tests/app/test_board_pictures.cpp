// The board pictures built into the program for screens of 2 and 3 device pixels per pixel:
// baseline JPEG streams (decoded in one pass, without holding every coefficient of the
// picture), each decoding to exactly the pixels of the progressive picture it replaced.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/BoardPictures.h"
#include "app/MainForm.h"
#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/JPEGImage.h"

namespace {

// FNV-1a over the rows [first, end) of device pixels (blue, green, red, fourth byte per
// pixel); all of them by default.
std::uint64_t PixelHash(TBitmap& bitmap, int first = 0, int end = -1) {
  std::uint64_t h = 14695981039346656037ull;
  if (end < 0) end = bitmap.PixelHeight();
  for (int y = first; y < end; ++y) {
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

// The main form's own picture is read by its header and decoded when first drawn from: at
// ratio 1 it becomes the board image's surface, pixel for pixel the stream's picture; at
// ratio 2 the board is drawn from the picture for that scale, and the description's stream
// is never decoded.
TEST(BoardPictures, TheDescriptionsPictureIsDecodedOnlyWhenDrawnFrom) {
  for (const double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    THeadlessSession session;
    session.Platform().SetPixelRatio(ratio);
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    auto* jpeg = dynamic_cast<TJPEGImage*>(MainForm->BoardImage1->Picture()->Graphic());
    ASSERT_NE(jpeg, nullptr);
    EXPECT_FALSE(jpeg->HoldsPixels());
    EXPECT_EQ(jpeg->Width(), 600);
    EXPECT_EQ(jpeg->Height(), 622);
    EXPECT_TRUE(jpeg->ProgressiveEncoding());

    MainForm->Show();
    session.Platform().ProcessMessages();
    Application->PaintInvalidSurfaces();
    TBitmap* surface = MainForm->BoardImage1->Surface();
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->PixelWidth(), static_cast<int>(600 * ratio));
    TJPEGImage drawnFrom;
    if (ratio == 1.0) {
      drawnFrom.LoadFromBytes(jpeg->Data());  // decoded whole, so checked whole
    } else {
      const auto bytes = BoardPictureAtScale(2);
      drawnFrom.LoadFromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    // The rows between the upper and the lower markers, which paint over the surface.
    const int first = static_cast<int>(210 * ratio), end = static_cast<int>(510 * ratio);
    EXPECT_EQ(PixelHash(*surface, first, end), PixelHash(drawnFrom.Bitmap(), first, end));
  }
}

}  // namespace
