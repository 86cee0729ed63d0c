// The JPEG graphic and pictures. JPEG streams are made here with libjpeg's encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/Graphics.h"

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "tests/support/CraftedJpeg.h"
#include "toolkit/JPEGImage.h"
#include "tests/support/TestJpeg.h"

namespace {

// 16 x 8: the left half red, the right half blue.
std::vector<std::uint8_t> RedBlueJpeg(bool progressive) {
  // JPEG codes pictures in blocks of 8 x 8, and the change of colour at x = 8 falls on the border
  // between two of them.
  return EncodeJpeg(16, 8, false, progressive, [](int x, int) { return x < 8 ? clRed : clBlue; });
}

::testing::AssertionResult Near(TColor actual, TColor expected, int tolerance = 8) {
  // Each colour channel is compared by itself. Subtracting whole colour values would not do: a
  // step of 1 in the top channel alone is a difference of 65536.
  for (int shift : {0, 8, 16}) {
    const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
    if (std::abs(a - e) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "%06X is not near %06X", static_cast<unsigned>(actual),
                    static_cast<unsigned>(expected));
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

// Counts the notifications of the object whose OnChange holds Event(). The unnamed namespace keeps
// this type apart from others of the same name in the test program.
struct TChangeCounter {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
  TNotifyEvent Event() { return MakeEvent<&TChangeCounter::Changed>(this); }
};

// ---------------------------------------------------------------------------------------

TEST(JpegTest, DecodesBaselineProgressiveAndGreyPictures) {
  // A grey stream carries brightness only, so the grey cases use colours with three equal
  // channels; red or blue could not come back from one.
  const struct {
    const char* Name;
    bool Grey;
    bool Progressive;
    TColor Left, Right;
  } cases[] = {
      {"baseline", false, false, clRed, clBlue},
      {"progressive", false, true, clRed, clBlue},
      {"grey", true, false, RGB(64, 64, 64), RGB(192, 192, 192)},
      {"grey progressive", true, true, RGB(64, 64, 64), RGB(192, 192, 192)},
  };
  for (const auto& c : cases) {
    const auto bytes = EncodeJpeg(16, 8, c.Grey, c.Progressive, [&](int x, int) { return x < 8 ? c.Left : c.Right; });
    TJPEGImage image;
    image.LoadFromBytes(bytes);
    EXPECT_EQ(image.Width(), 16) << c.Name;
    EXPECT_EQ(image.Height(), 8) << c.Name;
    EXPECT_EQ(image.ProgressiveEncoding(), c.Progressive) << c.Name;
    // The graphic keeps the stream byte for byte as it was given, not a newly encoded one.
    EXPECT_EQ(image.Data(), bytes) << c.Name;
    TCanvas& pixels = image.Bitmap().Canvas();
    // The samples cover the first, a middle and the last row but stay two pixels or more away from
    // the change of colour at x = 8, where lossy coding may blur or ring.
    for (int y : {0, 3, 7}) {
      for (int x : {0, 2, 5}) EXPECT_TRUE(Near(pixels.Pixels(x, y), c.Left)) << c.Name << " " << x << "," << y;
      for (int x : {10, 13, 15}) EXPECT_TRUE(Near(pixels.Pixels(x, y), c.Right)) << c.Name << " " << x << "," << y;
    }
    // The pixels lie in one run without gaps between rows, so 16 * 8 values cover the whole
    // picture.
    const std::uint32_t* bits = image.Bitmap().Bits();
    EXPECT_TRUE(std::all_of(bits, bits + 16 * 8, [](std::uint32_t p) { return (p >> 24) == 0xFF; }))
        << c.Name << ": the fourth byte of every pixel is 0xFF";
  }
}

TEST(JpegTest, BrokenStreamsRaiseInvalidGraphicAndKeepThePicture) {
  const auto baseline = RedBlueJpeg(false);
  const auto progressive = RedBlueJpeg(true);
  // Copies the first n bytes; n must not be greater than the size of the vector.
  auto firstBytes = [](const std::vector<std::uint8_t>& v, std::size_t n) {
    return std::vector<std::uint8_t>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n));
  };
  // The cut streams matter most: libjpeg by itself can treat a premature end of data as a mere
  // warning and fill in the rest. The graphic has to raise an error instead of showing a partly
  // decoded picture.
  const struct {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  } cases[] = {
      {"empty", {}},
      {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
      {"start marker only", {0xFF, 0xD8}},
      {"baseline cut in its header", firstBytes(baseline, 100)},
      {"baseline cut in its data", firstBytes(baseline, baseline.size() - 40)},
      {"progressive cut in its data", firstBytes(progressive, progressive.size() * 3 / 4)},
  };
  TJPEGImage image;
  // The picture to be kept is 4 x 2, unlike the 16 x 8 of the cut streams, so a size taken over
  // from a failed load would show. The handler is attached after this load, which is therefore not
  // counted.
  image.LoadFromBytes(EncodeJpeg(4, 2, true, false, [](int, int) { return clWhite; }));
  TChangeCounter counter;
  image.OnChange = counter.Event();
  for (const auto& c : cases) {
    EXPECT_THROW(image.LoadFromBytes(c.Bytes), EInvalidGraphic) << c.Name;
    EXPECT_EQ(image.Width(), 4) << c.Name;
    EXPECT_EQ(image.Height(), 2) << c.Name;
  }
  EXPECT_EQ(counter.Count, 0);
  // The same graphic must still load a good stream after the failures, with a single notification.
  image.LoadFromBytes(progressive);
  EXPECT_EQ(counter.Count, 1);
}

TEST(JpegTest, AssignCopiesAndDrawPlacesTheDecodedPicture) {
  TJPEGImage empty;
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Width(), 0);
  // Asking an empty graphic for its bitmap gives one of width 0, not an error.
  EXPECT_EQ(empty.Bitmap().Width(), 0);

  TJPEGImage original;
  // A progressive stream makes the copied ProgressiveEncoding flag true, and so visible in the
  // copy.
  original.LoadFromBytes(RedBlueJpeg(true));
  TJPEGImage copy;
  copy.Assign(&original);
  original.Bitmap().Canvas().SetPixels(0, 0, clLime);  // the copy has its own pixels
  EXPECT_EQ(copy.Width(), 16);
  EXPECT_TRUE(copy.ProgressiveEncoding());
  EXPECT_EQ(copy.Data(), original.Data());
  EXPECT_TRUE(Near(copy.Bitmap().Canvas().Pixels(0, 0), clRed));

  TBitmap bitmap;
  // The conversion goes one way: a bitmap can take the decoded picture of a JPEG graphic, but a
  // JPEG graphic refuses a bitmap.
  bitmap.Assign(&copy);
  EXPECT_EQ(bitmap.Width(), 16);
  EXPECT_TRUE(Near(bitmap.Canvas().Pixels(12, 4), clBlue));
  EXPECT_THROW(copy.Assign(&bitmap), EConvertError);

  TBitmap target(20, 10);
  // The 16 x 8 picture covers columns 2 to 17 and rows 1 to 8. The checks below take pixels just
  // inside and just outside these edges; the outside ones are compared exactly, as they keep the
  // white of the new bitmap.
  target.Canvas().Draw(2, 1, &copy);
  EXPECT_EQ(target.Canvas().Pixels(1, 1), clWhite);
  EXPECT_TRUE(Near(target.Canvas().Pixels(2, 1), clRed));
  EXPECT_TRUE(Near(target.Canvas().Pixels(17, 8), clBlue));
  EXPECT_EQ(target.Canvas().Pixels(18, 8), clWhite);
  EXPECT_EQ(target.Canvas().Pixels(17, 9), clWhite);
  // Each target pixel stands for four source columns: pixel 1 for columns 4 to 7, all red, and
  // pixel 3 for columns 12 to 15, all blue.
  target.Canvas().StretchDraw(Rect(0, 0, 4, 1), &copy);
  EXPECT_TRUE(Near(target.Canvas().Pixels(1, 0), clRed));
  EXPECT_TRUE(Near(target.Canvas().Pixels(3, 0), clBlue));

  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
  EXPECT_TRUE(copy.Data().empty());
}

// The decoded pixels can be handed to a bitmap without a copy; the graphic keeps its
// stream and size and decodes the same pixels again when it is drawn or copied.
TEST(JpegTest, HandsItsPixelsOverAndDecodesThemAgainWhenNeeded) {
  TJPEGImage image;
  image.LoadFromBytes(RedBlueJpeg(true));
  // Taken before the pixels are handed over, as the reference for each later decoding. The stream
  // stays the same, so the comparisons below are exact and need no tolerance.
  const std::vector<std::uint32_t> decoded(image.Bitmap().Bits(), image.Bitmap().Bits() + 16 * 8);

  TBitmap surface(3, 3);
  // The surface starts at 3 x 3 and must take over the size of the picture along with the pixels.
  ASSERT_TRUE(image.MovePixelsTo(surface));
  EXPECT_FALSE(image.HoldsPixels());
  EXPECT_EQ(image.Width(), 16);
  EXPECT_EQ(image.Height(), 8);
  ASSERT_EQ(surface.Width(), 16);
  ASSERT_EQ(surface.Height(), 8);
  EXPECT_EQ(std::vector<std::uint32_t>(surface.Bits(), surface.Bits() + 16 * 8), decoded);
  EXPECT_TRUE(Near(surface.Canvas().Pixels(15, 7), clBlue));  // the bitmap's canvas draws on the new pixels

  TJPEGImage copy;
  copy.Assign(&image);
  // Copying a graphic that has handed its pixels over does not decode them; Bitmap() below does
  // that when it is first asked.
  EXPECT_FALSE(copy.HoldsPixels());
  EXPECT_EQ(copy.Width(), 16);
  // Both Bitmap() calls have to give the same pixels, or the two ends of the range would not
  // belong together: the first decodes, the second finds them there.
  EXPECT_EQ(std::vector<std::uint32_t>(copy.Bitmap().Bits(), copy.Bitmap().Bits() + 16 * 8), decoded);

  TBitmap target(20, 10);
  target.Canvas().Draw(2, 1, &image);
  // Drawing needed the pixels, so the graphic decoded them again and still holds them afterwards.
  EXPECT_TRUE(image.HoldsPixels());
  // The target is 20 pixels wide and the picture sits at (2, 1), so source pixel (0, 0) is at
  // target index 1 * 20 + 2 = 22.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(target.Bits()[(y + 1) * 20 + x + 2], decoded[static_cast<std::size_t>(y) * 16 + x]) << x << "," << y;

  // An empty graphic and a plain bitmap keep theirs and leave the target alone.
  TJPEGImage empty;
  TBitmap untouched(2, 2);
  EXPECT_FALSE(empty.MovePixelsTo(untouched));
  TBitmap plain(4, 4);
  EXPECT_FALSE(plain.MovePixelsTo(untouched));
  EXPECT_EQ(untouched.Width(), 2);
  EXPECT_EQ(plain.Width(), 4);
}

// ---------------------------------------------------------------------------------------
// Limits: streams of a few hundred bytes that declare a huge picture or pass over it again
// and again are refused with the limit named, and the graphic keeps what it had.

class JpegLimitsTest : public ::testing::Test {
 protected:
  // The pixel budget is static and outlives a test. TearDown also runs after a failed assertion,
  // so a small budget does not leak into later tests; 0 restores the default.
  void TearDown() override { TJPEGImage::SetMaxPixels(0); }

  // Expects `bytes` refused with exactly `message`, the loaded picture kept.
  static void ExpectRefused(const std::vector<std::uint8_t>& bytes, const std::string& message) {
    TJPEGImage image;
    // This load is under the budget in force too, so a test may not set it below 16 * 8 = 128
    // pixels before calling this helper.
    image.LoadFromBytes(RedBlueJpeg(false));
    // Caught by hand because the exact text is compared. An exception of another type passes
    // through and fails the test in the framework.
    try {
      image.LoadFromBytes(bytes);
      ADD_FAILURE() << "not refused: " << message;
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), message);
    }
    EXPECT_EQ(image.Width(), 16);
    EXPECT_EQ(image.Height(), 8);
  }
};

// The size is checked from the header alone: none of these streams would decode (they
// carry no picture data worth the name), and none makes the decoder allocate anything.
TEST_F(JpegLimitsTest, PicturesBeyondThePixelBudgetAreRefusedFromTheirHeader) {
  EXPECT_EQ(TJPEGImage::MaxPixels(), 4096u * 4096u);
  // The sides stay within libjpeg's own maximum of 65500, so it is the pixel budget that refuses
  // them. 4097 x 4096 is a single column too many; 65500 x 257 is 16833500 pixels, where 256 rows
  // would still fit.
  const struct {
    int Width, Height, Scans;
    const char* Message;
  } cases[] = {
      {65000, 65000, 11, "JPEG error: a picture of 65000 x 65000 pixels is beyond the limit of 16777216 pixels"},
      {4097, 4096, 1, "JPEG error: a picture of 4097 x 4096 pixels is beyond the limit of 16777216 pixels"},
      {65500, 257, 1, "JPEG error: a picture of 65500 x 257 pixels is beyond the limit of 16777216 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    const auto bytes = CraftedProgressiveJpeg(c.Width, c.Height, 1, c.Scans);
    // Keeps the point of the test honest: the stream is tiny although the picture it declares is
    // huge.
    EXPECT_LE(bytes.size(), 200u);
    ExpectRefused(bytes, c.Message);
  }
}

TEST_F(JpegLimitsTest, TheHostSetsThePixelBudget) {
  TJPEGImage::SetMaxPixels(16 * 8);
  EXPECT_EQ(TJPEGImage::MaxPixels(), 128u);
  TJPEGImage image;
  image.LoadFromBytes(RedBlueJpeg(true));  // 16 x 8: exactly the budget
  EXPECT_EQ(image.Width(), 16);
  // 17 x 8 and 8 x 17 are both 136 pixels, over the budget by one column or one row. The second is
  // a complete baseline picture, so the limit is not tied to progressive streams.
  ExpectRefused(CraftedProgressiveJpeg(17, 8, 1, 1),
                "JPEG error: a picture of 17 x 8 pixels is beyond the limit of 128 pixels");
  ExpectRefused(EncodeJpeg(8, 17, false, false, [](int, int) { return clWhite; }),
                "JPEG error: a picture of 8 x 17 pixels is beyond the limit of 128 pixels");
  TJPEGImage::SetMaxPixels(0);
  EXPECT_EQ(TJPEGImage::MaxPixels(), TJPEGImage::DefaultMaxPixels);
}

TEST_F(JpegLimitsTest, StreamsOfMoreScansThanTheLimitAreRefused) {
  // The scan counts and the message below are written for 100; with another limit the rest would
  // mean nothing, so the test stops here.
  ASSERT_EQ(TJPEGImage::MaxScans, 100);
  for (const int components : {1, 3}) {
    SCOPED_TRACE(components);
    TJPEGImage image;
    // 24 x 16 is only 6 blocks a component, so even 100 scans of three components pass over 1800
    // blocks, and the limit on scans is the one that decides.
    image.LoadFromBytes(CraftedProgressiveJpeg(24, 16, components, 100));
    EXPECT_EQ(image.Width(), 24);
    EXPECT_TRUE(image.ProgressiveEncoding());
    ExpectRefused(CraftedProgressiveJpeg(24, 16, components, 101),
                  "JPEG error: more than 100 scans, the limit for a picture");
  }
}

// Scans that pass over a large picture cost time even when each is a few bytes: together
// they may cover ScanPasses times the blocks of a one-component picture of the budget.
TEST_F(JpegLimitsTest, TheScansTogetherPassOverABoundedNumberOfBlocks) {
  TJPEGImage::SetMaxPixels(128 * 128);  // 256 blocks of one component; 32 passes: 8192
  ASSERT_EQ(TJPEGImage::MaxScanBlocks(), 8192u);
  const std::string refused = "JPEG error: the scans pass over more than 8192 blocks, the limit for a picture";
  // The limit itself is allowed: 32 scans of 256 blocks make exactly 8192, and 33 make 8448. With
  // three components, 10 scans make 7680 blocks and 11 make 8448. The 8 x 8 picture has 3 blocks a
  // scan, so its 100 scans come to just 300.
  const struct {
    int Width, Height, Components, Scans;
    bool Refused;
  } cases[] = {
      {128, 128, 1, 32, false},  // 256 blocks a scan: 32 passes
      {128, 128, 1, 33, true},
      {128, 128, 3, 10, false},  // 768 blocks a scan
      {128, 128, 3, 11, true},
      {8, 8, 3, 100, false},     // small pictures reach the scan limit first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Components) + " components, " + std::to_string(c.Scans) + " scans");
    const auto bytes = CraftedProgressiveJpeg(c.Width, c.Height, c.Components, c.Scans);
    if (c.Refused) {
      ExpectRefused(bytes, refused);
    } else {
      TJPEGImage image;
      image.LoadFromBytes(bytes);
      EXPECT_EQ(image.Width(), c.Width);
    }
  }

  // An ordinary progressive colour picture at the size of the budget decodes.
  TJPEGImage photo;
  // The gradient stays within a byte, as 127 * 2 is 254. At (40, 20) it is RGB(80, 40, 128), the
  // value checked below.
  photo.LoadFromBytes(EncodeJpeg(128, 128, false, true, [](int x, int y) { return RGB(x * 2, y * 2, 128); }));
  EXPECT_TRUE(photo.ProgressiveEncoding());
  EXPECT_TRUE(Near(photo.Bitmap().Canvas().Pixels(40, 20), RGB(80, 40, 128)));
}

// A bitmap takes another's pixels and size; the other is left empty and both canvases
// draw on their own pixels.
// A picture with the same picture at twice and three times its size, each in a colour of
// its own, so that the stream decoded shows.
struct TResolutions {
  // The streams are made by member initialisers, which run before the constructor body that loads
  // them. The middle one is progressive and the others baseline, so the kinds may be mixed.
  std::vector<std::uint8_t> One = EncodeJpeg(8, 6, false, false, [](int, int) { return RGB(200, 0, 0); });
  std::vector<std::uint8_t> Two = EncodeJpeg(16, 12, false, true, [](int, int) { return RGB(0, 200, 0); });
  std::vector<std::uint8_t> Three = EncodeJpeg(24, 18, false, false, [](int, int) { return RGB(0, 0, 200); });
  TJPEGImage Jpeg;
  TResolutions() {
    // The base picture has to be loaded first: an empty graphic refuses resolutions, and a later
    // load would drop them. Scale 3 is added before scale 2, so the choice between them cannot
    // depend on ascending order.
    Jpeg.LoadFromBytes(One);
    Jpeg.AddResolution(3, Three);
    Jpeg.AddResolution(2, Two);
  }
};

TColor CentreOf(const TBitmap& bitmap) {
  // Goes by the stored pixel size, not by Width and Height, which stay the same at each ratio. For
  // 16 x 12 pixels the index is 6 * 16 + 8 = 104. The bitmap must not be empty.
  return PixelToColor(bitmap.Bits()[static_cast<std::size_t>(bitmap.PixelHeight() / 2) * bitmap.PixelWidth() +
                                    bitmap.PixelWidth() / 2]);
}

TEST(JpegTest, ARatioIsDrawnFromTheNearestResolutionNotBelowIt) {
  TResolutions r;
  // At 1.5 the picture comes from the doubled stream, scaled down to 12 x 9. At 1.25 the height is
  // 6 * 1.25 = 7.5, stored as 8 rows. No stream reaches 4.0, so the largest one is enlarged.
  const struct {
    double Ratio;
    int PixelWidth, PixelHeight;
    TColor Colour;
  } cases[] = {{1.0, 8, 6, RGB(200, 0, 0)},   {2.0, 16, 12, RGB(0, 200, 0)}, {1.5, 12, 9, RGB(0, 200, 0)},
               {1.25, 10, 8, RGB(0, 200, 0)}, {3.0, 24, 18, RGB(0, 0, 200)}, {2.5, 20, 15, RGB(0, 0, 200)},
               {4.0, 32, 24, RGB(0, 0, 200)}};
  for (const auto& c : cases) {
    // The reference is to the graphic's one decoded copy, so it is used up before the next ratio
    // is asked for.
    const TBitmap& b = r.Jpeg.BitmapAt(c.Ratio);
    EXPECT_EQ(b.Width(), 8) << c.Ratio;
    EXPECT_EQ(b.Height(), 6) << c.Ratio;
    EXPECT_EQ(b.PixelRatio(), c.Ratio);
    EXPECT_EQ(b.PixelWidth(), c.PixelWidth) << c.Ratio;
    EXPECT_EQ(b.PixelHeight(), c.PixelHeight) << c.Ratio;
    EXPECT_TRUE(Near(CentreOf(b), c.Colour, 3)) << c.Ratio;
  }
  // One decoded copy, of the ratio last asked for.
  EXPECT_EQ(r.Jpeg.Bitmap().PixelRatio(), 1.0);
  EXPECT_TRUE(Near(CentreOf(r.Jpeg.Bitmap()), RGB(200, 0, 0), 3));

  // Handed over at the target's ratio; drawn at the canvas's.
  TBitmap surface;
  // The graphic last decoded at ratio 1, so the handover has to decode again from the doubled
  // stream to suit this target.
  surface.SetPixelRatio(2.0);
  ASSERT_TRUE(r.Jpeg.MovePixelsTo(surface));
  EXPECT_FALSE(r.Jpeg.HoldsPixels());
  EXPECT_EQ(surface.Width(), 8);
  EXPECT_EQ(surface.PixelWidth(), 16);
  EXPECT_TRUE(Near(CentreOf(surface), RGB(0, 200, 0), 3));
  TBitmap canvas;
  // With the ratio set first, a size of 8 x 6 gives 24 x 18 stored pixels, and drawing picks the
  // stream of scale 3.
  canvas.SetPixelRatio(3.0);
  canvas.SetSize(8, 6);
  canvas.Canvas().Draw(0, 0, &r.Jpeg);
  EXPECT_TRUE(Near(CentreOf(canvas), RGB(0, 0, 200), 3));
  // The first pixel is checked as well as the centre: the picture has to fill the canvas from its
  // corner.
  EXPECT_TRUE(Near(PixelToColor(canvas.Bits()[0]), RGB(0, 0, 200), 3));

  // Copies keep the resolutions; a new picture has none.
  TJPEGImage copy;
  copy.Assign(&r.Jpeg);
  EXPECT_TRUE(Near(CentreOf(copy.BitmapAt(2.0)), RGB(0, 200, 0), 3));
  copy.LoadFromBytes(r.One);
  // Only the 8 x 6 stream is left, so ratio 2 is now an enlarged red picture instead of the green
  // one.
  EXPECT_TRUE(Near(CentreOf(copy.BitmapAt(2.0)), RGB(200, 0, 0), 3));
}

TEST(JpegTest, AResolutionOfAnotherSizeOrScaleIsRefused) {
  TResolutions r;
  const std::vector<std::uint8_t> broken(r.Two.begin(), r.Two.begin() + 12);
  // Data is a reference, so the vectors in r and broken have to outlive the table. A resolution
  // must measure exactly Scale times the base picture: scale 3 calls for 24 x 18, and r.Two is 16
  // x 12.
  const struct {
    const char* Name;
    int Scale;
    const std::vector<std::uint8_t>& Data;
  } cases[] = {{"twice the size given for three times", 3, r.Two},
               {"the picture's own size", 2, r.One},
               {"a scale below 2", 1, r.One},
               {"a broken header", 2, broken}};
  for (const auto& c : cases) EXPECT_THROW(r.Jpeg.AddResolution(c.Scale, c.Data), EInvalidGraphic) << c.Name;
  // The ones given before stay.
  EXPECT_TRUE(Near(CentreOf(r.Jpeg.BitmapAt(2.0)), RGB(0, 200, 0), 3));
  TJPEGImage empty;
  // Without a base picture there is no size to measure the resolution against.
  EXPECT_THROW(empty.AddResolution(2, r.Two), EInvalidGraphic);
}

TEST(BitmapTest, TakePixelsMovesThePixelsAndEmptiesTheSource) {
  TBitmap source(5, 4);
  source.Canvas().SetPixels(4, 3, clRed);
  const std::uint32_t* pixels = source.Bits();
  TBitmap target(2, 2);
  target.TakePixels(source);
  EXPECT_EQ(target.Width(), 5);
  EXPECT_EQ(target.Height(), 4);
  // The same address shows that the store itself changed hands and was not copied.
  EXPECT_EQ(target.Bits(), pixels);
  EXPECT_EQ(target.Canvas().Pixels(4, 3), clRed);
  EXPECT_EQ(source.Width(), 0);
  EXPECT_EQ(source.Height(), 0);
  // A canvas left without pixels answers -1, which is no colour, instead of reading memory it no
  // longer has.
  EXPECT_EQ(source.Canvas().Pixels(0, 0), -1);
  // Taking from itself must do nothing; moving the pixels and then emptying the source would lose
  // them.
  target.TakePixels(target);
  EXPECT_EQ(target.Width(), 5);
}

// ---------------------------------------------------------------------------------------

TEST(PictureTest, SetGraphicTakesACopyAndNotifies) {
  TPicture picture;
  TChangeCounter counter;
  picture.OnChange = counter.Event();
  TBitmap bitmap(3, 2);
  bitmap.Canvas().SetPixels(1, 1, clRed);
  picture.SetGraphic(&bitmap);
  EXPECT_EQ(counter.Count, 1);
  ASSERT_NE(picture.Graphic(), nullptr);
  // Another address means that the picture holds an object of its own, whose class is still that
  // of the original.
  EXPECT_NE(picture.Graphic(), &bitmap);
  EXPECT_TRUE(picture.Graphic()->ClassNameIs("TBitmap"));
  EXPECT_EQ(picture.Width(), 3);
  EXPECT_EQ(picture.Height(), 2);
  EXPECT_EQ(picture.Bitmap().Canvas().Pixels(1, 1), clRed);

  bitmap.SetSize(9, 9);  // the original is not the picture's
  EXPECT_EQ(picture.Width(), 3);
  // Still 1: the original's resize is not heard, and Bitmap() above gave the bitmap already held
  // without counting as a change.
  EXPECT_EQ(counter.Count, 1);

  TJPEGImage jpeg;
  jpeg.LoadFromBytes(RedBlueJpeg(false));
  picture.SetGraphic(&jpeg);
  EXPECT_EQ(counter.Count, 2);
  EXPECT_TRUE(picture.Graphic()->ClassNameIs("TJPEGImage"));
  EXPECT_EQ(picture.Width(), 16);
  EXPECT_EQ(picture.Height(), 8);

  picture.SetGraphic(nullptr);
  EXPECT_EQ(counter.Count, 3);
  EXPECT_EQ(picture.Graphic(), nullptr);
  EXPECT_EQ(picture.Width(), 0);
}

TEST(PictureTest, ChangesOfItsGraphicAreThePicturesChanges) {
  TPicture picture;
  TChangeCounter counter;
  picture.OnChange = counter.Event();
  auto jpeg = std::make_unique<TJPEGImage>();
  // Ownership moves to the picture on the next line; this plain pointer is kept to change the
  // graphic from outside and to show that it was adopted, not copied.
  TJPEGImage* adopted = jpeg.get();
  picture.AdoptGraphic(std::move(jpeg));
  EXPECT_EQ(picture.Graphic(), adopted);
  EXPECT_EQ(counter.Count, 1);
  // The load is called on the graphic, yet the picture's handler counts it: a picture passes on
  // the changes of the graphic it holds.
  adopted->LoadFromBytes(RedBlueJpeg(true));
  EXPECT_EQ(counter.Count, 2);
  EXPECT_EQ(picture.Width(), 16);
  adopted->SetTransparent(true);
  EXPECT_EQ(counter.Count, 3);

  // Asking for a bitmap replaces a graphic of another kind with an empty bitmap...
  TBitmap& bitmap = picture.Bitmap();
  // Replacing the graphic counts as one change. The adopted pointer is not used from here on,
  // since the picture now holds another object.
  EXPECT_EQ(counter.Count, 4);
  EXPECT_EQ(picture.Graphic(), &bitmap);
  EXPECT_EQ(picture.Width(), 0);
  // ...keeps a bitmap, and hears its changes.
  EXPECT_EQ(&picture.Bitmap(), &bitmap);
  EXPECT_EQ(counter.Count, 4);
  bitmap.SetSize(5, 4);
  EXPECT_EQ(counter.Count, 5);
  EXPECT_EQ(picture.Height(), 4);
}

TEST(PictureTest, AssignAndTheGraphicRegistry) {
  TPicture source;
  // An empty picture makes a bitmap when asked for one, so the source needs no SetGraphic.
  source.Bitmap().SetSize(6, 5);
  TPicture picture;
  TChangeCounter counter;
  picture.OnChange = counter.Event();
  picture.Assign(&source);
  EXPECT_EQ(counter.Count, 1);
  EXPECT_NE(picture.Graphic(), source.Graphic());
  EXPECT_EQ(picture.Width(), 6);

  TJPEGImage jpeg;
  jpeg.LoadFromBytes(RedBlueJpeg(false));
  // A picture accepts a bare graphic as well as another picture. Together with the null below this
  // makes the three notifications counted.
  picture.Assign(&jpeg);
  EXPECT_TRUE(picture.Graphic()->ClassNameIs("TJPEGImage"));
  picture.Assign(nullptr);
  EXPECT_EQ(picture.Graphic(), nullptr);
  EXPECT_EQ(counter.Count, 3);
  TFont font;
  EXPECT_THROW(picture.Assign(&font), EConvertError);

  // A name that is not registered, such as TIcon, gives a null pointer and no exception, so
  // callers have to test the result.
  const struct {
    const char* Name;
    const char* Made;
  } classes[] = {{"TBitmap", "TBitmap"}, {"TJPEGImage", "TJPEGImage"}, {"TIcon", nullptr}, {"", nullptr}};
  for (const auto& c : classes) {
    auto graphic = CreateGraphicByClassName(c.Name);
    if (c.Made == nullptr) {
      EXPECT_EQ(graphic, nullptr) << c.Name;
    } else {
      // An assertion that ends the test, because the next lines use the pointer.
      ASSERT_NE(graphic, nullptr) << c.Name;
      EXPECT_STREQ(graphic->ClassName(), c.Made);
      EXPECT_TRUE(graphic->Empty());
    }
  }
}

}  // namespace
