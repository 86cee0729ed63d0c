// Colours, fonts, pens, brushes and 32-bit bitmaps. Pictures are compared as text: one
// character a colour.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/Graphics.h"

#include "toolkit/Bitmap.h"
#include "tests/toolkit/GraphicsPictures.h"

namespace {

// Checks colour conversion, change notification and copying of fonts, pens and brushes, and the
// pixel storage, resizing, loading and drawing of bitmaps. TChangeCounter is bound to an object's
// OnChange and counts the calls, which tells real changes from setters given the value already
// held. Event binds the counter's address, so the counter has to stay in place while the watched
// object can still change. Bitmap contents go through FromPicture and Picture, which turn text
// into pixels and back.
struct TChangeCounter {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
  TNotifyEvent Event() { return MakeEvent<&TChangeCounter::Changed>(this); }
};

// ---------------------------------------------------------------------------------------

TEST(ColorTest, SystemColorsResolveThroughTheTableAndOthersStay) {
  // The last row holds the edge cases: SystemColor(0xFF) has to come out black, while clRed and a
  // plain RGB value come back as they went in.
  const struct {
    TColor In;
    TColor Rgb;
  } cases[] = {
      {clBtnFace, RGB(240, 240, 240)},  {clWindow, RGB(255, 255, 255)},   {clWindowText, RGB(0, 0, 0)},
      {clHighlight, RGB(0, 120, 215)},  {clBtnShadow, RGB(160, 160, 160)}, {clGrayText, RGB(109, 109, 109)},
      {clMenu, RGB(240, 240, 240)},     {clInfoBk, RGB(255, 255, 225)},    {clBtnHighlight, RGB(255, 255, 255)},
      {SystemColor(0xFF), clBlack},     {clRed, clRed},                    {RGB(1, 2, 3), RGB(1, 2, 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorToRGB(c.In), c.Rgb) << std::hex << c.In;
}

TEST(ColorTest, PixelsHoldRedGreenBlueFromTheHighByteDown) {
  // The fourth byte is 0xFF, as 32-bit RGB pixels of display systems have it.
  EXPECT_EQ(ColorToPixel(RGB(0x11, 0x22, 0x33)), 0xFF112233u);
  // System colours are resolved before they are packed: 240 is 0xF0, and clHighlight's 0, 120, 215
  // become 00 78 D7.
  EXPECT_EQ(ColorToPixel(clBtnFace), 0xFFF0F0F0u);
  EXPECT_EQ(ColorToPixel(clHighlight), 0xFF0078D7u);
  EXPECT_EQ(PixelToColor(0x00112233u), RGB(0x11, 0x22, 0x33));  // colours ignore it
  EXPECT_EQ(PixelToColor(0xFF112233u), RGB(0x11, 0x22, 0x33));  // the unused byte is ignored
  // The round trip holds for plain RGB values only. A system colour such as clBtnFace would come
  // back as its resolved RGB value.
  for (TColor c : {clRed, clLime, clBlue, RGB(0x12, 0x34, 0x56)}) EXPECT_EQ(PixelToColor(ColorToPixel(c)), c);
}

// ---------------------------------------------------------------------------------------

TEST(FontTest, SizeAndHeightConvertAtThePixelsPerInch) {
  // The sizes follow -Height * 72 / PixelsPerInch, with halves going to the even number: at 96
  // ppi, -2 gives 1.5 and so 2, but -6 gives 4.5 and so 4. A positive height gives a negative
  // size.
  const struct {
    int PixelsPerInch;
    int Height;
    int Size;
  } sizes[] = {
      {96, -11, 8}, {96, -13, 10}, {96, -16, 12}, {120, -15, 9}, {96, -2, 2}, {96, -6, 4}, {96, 16, -12},
  };
  for (const auto& c : sizes) {
    TFont font;
    font.PixelsPerInch = c.PixelsPerInch;
    font.SetHeight(c.Height);
    EXPECT_EQ(font.Size(), c.Size) << c.PixelsPerInch << " ppi, height " << c.Height;
  }
  // The way back is -Size * PixelsPerInch / 72. At 36 ppi that halves the size, which makes exact
  // halves easy to test: 5 gives 2.5 and so -2, 7 gives 3.5 and so -4.
  const struct {
    int PixelsPerInch;
    int Size;
    int Height;
  } heights[] = {
      {96, 8, -11}, {96, 9, -12}, {96, 10, -13}, {96, 7, -9}, {120, 10, -17}, {36, 5, -2}, {36, 7, -4},
  };
  for (const auto& c : heights) {
    TFont font;
    font.PixelsPerInch = c.PixelsPerInch;
    font.SetSize(c.Size);
    EXPECT_EQ(font.Height(), c.Height) << c.PixelsPerInch << " ppi, size " << c.Size;
  }
}

TEST(FontTest, SettersNotifyOnlyRealChanges) {
  TFont font;
  TChangeCounter counter;
  font.OnChange = counter.Event();
  // Feeding each setter from its own getter keeps the test free of the default values.
  // SetSize(Size()) passes through rounding; at 96 ppi height -11 gives size 8, and size 8 gives
  // -11 again.
  const std::function<void(TFont&)> same[] = {
      [](TFont& f) { f.SetName(f.Name()); },       [](TFont& f) { f.SetHeight(f.Height()); },
      [](TFont& f) { f.SetSize(f.Size()); },       [](TFont& f) { f.SetColor(f.Color()); },
      [](TFont& f) { f.SetStyle(f.Style()); },     [](TFont& f) { f.SetCharset(f.Charset()); },
  };
  for (const auto& set : same) set(font);
  EXPECT_EQ(counter.Count, 0);
  // These run in order on one font, and each must differ from what the font holds by then.
  // SetHeight(-20) comes before SetSize(8), so that size 8, which is height -11 at 96 ppi, is a
  // change whatever the default was.
  const std::function<void(TFont&)> different[] = {
      [](TFont& f) { f.SetName("Tahoma"); },        [](TFont& f) { f.SetHeight(-20); },
      [](TFont& f) { f.SetSize(8); },               [](TFont& f) { f.SetColor(clRed); },
      [](TFont& f) { f.SetStyle({fsBold}); },       [](TFont& f) { f.SetCharset(ANSI_CHARSET); },
  };
  int expected = 0;
  for (const auto& set : different) {
    set(font);
    // Checked after each setter, so one that notifies twice or not at all fails at its own step.
    EXPECT_EQ(counter.Count, ++expected);
  }
}

TEST(FontTest, AssignCopiesEverythingAndNotifiesOnce) {
  TFont source;
  source.SetName("Tahoma");
  source.SetHeight(-14);
  source.SetColor(clNavy);
  source.SetStyle({fsBold, fsUnderline});
  source.SetCharset(ANSI_CHARSET);
  TFont font;
  TChangeCounter counter;
  font.OnChange = counter.Event();
  font.Assign(&source);
  // Five properties were set on the source, yet the copy counts as one change, not one for each
  // property.
  EXPECT_EQ(counter.Count, 1);
  EXPECT_EQ(font.Name(), "Tahoma");
  EXPECT_EQ(font.Height(), -14);
  EXPECT_EQ(font.Color(), clNavy);
  EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(font.Charset(), ANSI_CHARSET);
  // The font already equals the source, so a second Assign has nothing to report.
  font.Assign(&source);
  EXPECT_EQ(counter.Count, 1);
  TPen pen;
  EXPECT_THROW(font.Assign(&pen), EConvertError);
}

TEST(GraphicsObjectTest, PenAndBrushNotifyOnlyRealChangesAndAssign) {
  TPen pen;
  TBrush brush;
  TChangeCounter penChanges, brushChanges;
  pen.OnChange = penChanges.Event();
  brush.OnChange = brushChanges.Event();
  pen.SetColor(pen.Color());
  pen.SetStyle(pen.Style());
  pen.SetWidth(pen.Width());
  brush.SetColor(brush.Color());
  brush.SetStyle(brush.Style());
  // Counts only go up, so a sum of 0 means that neither object notified.
  EXPECT_EQ(penChanges.Count + brushChanges.Count, 0);
  pen.SetColor(clRed);
  pen.SetStyle(psClear);
  pen.SetWidth(3);
  brush.SetColor(clRed);
  brush.SetStyle(TBrushStyle::bsClear);
  EXPECT_EQ(penChanges.Count, 3);
  EXPECT_EQ(brushChanges.Count, 2);

  // The copies have no OnChange handler, so Assign also has to work with nobody listening.
  TPen penCopy;
  TBrush brushCopy;
  penCopy.Assign(&pen);
  brushCopy.Assign(&brush);
  EXPECT_EQ(penCopy.Color(), clRed);
  EXPECT_EQ(penCopy.Style(), psClear);
  EXPECT_EQ(penCopy.Width(), 3);
  EXPECT_EQ(brushCopy.Color(), clRed);
  EXPECT_EQ(brushCopy.Style(), TBrushStyle::bsClear);
  EXPECT_THROW(penCopy.Assign(&brush), EConvertError);
}


// ---------------------------------------------------------------------------------------

TEST(BitmapTest, ScanLineHoldsBlueGreenRedUnused) {
  TBitmap bitmap(5, 3);
  bitmap.Canvas().SetPixels(3, 1, RGB(0x11, 0x22, 0x33));
  const std::uint8_t* row = bitmap.ScanLine(1);
  // Pixel 3 starts at byte 12. The 32-bit pixel 0xFF112233 lies in memory lowest byte first, as 33
  // 22 11 FF.
  EXPECT_EQ(row[4 * 3 + 0], 0x33);
  EXPECT_EQ(row[4 * 3 + 1], 0x22);
  EXPECT_EQ(row[4 * 3 + 2], 0x11);
  EXPECT_EQ(row[4 * 2 + 0], 0xFF);  // a new bitmap is white
  EXPECT_EQ(row[4 * 3 + 3], 0xFF);  // the fourth byte as drawn
  EXPECT_EQ(row[4 * 2 + 3], 0xFF);  // and as new

  bitmap.Canvas().Brush().SetColor(clBtnFace);
  // The right and bottom edges are outside the rectangle, so this fills the single pixel (0, 2).
  // The brush holds a system colour, and the bytes read back must be its resolved 240s.
  bitmap.Canvas().FillRect(Rect(0, 2, 1, 3));
  EXPECT_EQ(bitmap.ScanLine(2)[0], 240);
  EXPECT_EQ(bitmap.ScanLine(2)[1], 240);
  EXPECT_EQ(bitmap.ScanLine(2)[2], 240);

  bitmap.ScanLine(0)[4] = 0x40;  // blue of pixel 1: writes through to the canvas's pixels
  EXPECT_EQ(bitmap.Canvas().Pixels(1, 0), RGB(0xFF, 0xFF, 0x40));

  // Rows 0 to 2 are valid; -1 and 3 are the nearest values outside on either side.
  for (int row : {-1, 3}) EXPECT_THROW(bitmap.ScanLine(row), EInvalidGraphic) << row;
  EXPECT_THROW(static_cast<const TBitmap&>(bitmap).ScanLine(3), EInvalidGraphic);
}

TEST(BitmapTest, ResizeKeepsTheOverlapAndWhitensNewAreas) {
  auto bitmap = FromPicture(
      "rgb\n"
      "by#\n");
  // A new width moves the rows within the pixel store: the pixel at (0, 1) goes from index 3 to
  // index 4. Copying the store as one run would shear the picture.
  bitmap->SetSize(4, 3);
  EXPECT_EQ(Picture(*bitmap),
            "rgb.\n"
            "by#.\n"
            "....\n");
  bitmap->SetWidth(2);
  EXPECT_EQ(Picture(*bitmap),
            "rg\n"
            "by\n"
            "..\n");
  bitmap->SetHeight(1);
  EXPECT_EQ(Picture(*bitmap), "rg\n");
  // The canvas follows the new size.
  bitmap->SetSize(3, 2);
  bitmap->Canvas().SetPixels(2, 1, clBlue);
  EXPECT_EQ(bitmap->Canvas().ClipRect(), Rect(0, 0, 3, 2));
  // The second row is white apart from the new dot: pixels cut off by the earlier SetHeight(1) do
  // not come back.
  EXPECT_EQ(Picture(*bitmap),
            "rg.\n"
            "..b\n");
  bitmap->SetSize(0, 0);
  EXPECT_TRUE(bitmap->Empty());
  EXPECT_FALSE(bitmap->Canvas().HasTarget());
}

TEST(BitmapTest, ChangeNotifications) {
  TBitmap bitmap(2, 2);
  TChangeCounter counter;
  bitmap.OnChange = counter.Event();
  const struct {
    const char* Name;
    std::function<void(TBitmap&)> Do;
    int Changes;
  } cases[] = {
      {"same size", [](TBitmap& b) { b.SetSize(2, 2); }, 0},
      {"same width", [](TBitmap& b) { b.SetWidth(2); }, 0},
      {"new size", [](TBitmap& b) { b.SetSize(3, 2); }, 1},
      {"new height", [](TBitmap& b) { b.SetHeight(5); }, 1},
      {"same transparency", [](TBitmap& b) { b.SetTransparent(false); }, 0},
      {"new transparency", [](TBitmap& b) { b.SetTransparent(true); }, 1},
      {"assign", [](TBitmap& b) { TBitmap other(1, 1); b.Assign(&other); }, 1},
      {"load", [](TBitmap& b) { b.LoadFromBytes({1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}); }, 1},
  };
  for (const auto& c : cases) {
    counter.Count = 0;
    c.Do(bitmap);
    EXPECT_EQ(counter.Count, c.Changes) << c.Name;
  }
}

TEST(BitmapTest, LoadFromBytesReadsSizeThenPixels) {
  TBitmap bitmap;
  // Width and height are four bytes each, lowest byte first, then come four bytes a pixel: 8 + 2 *
  // 1 * 4 = 16 bytes.
  bitmap.LoadFromBytes({2, 0, 0, 0, 1, 0, 0, 0,  // 2 x 1
                        0x33, 0x22, 0x11, 0x00, 0x00, 0x00, 0xFF, 0x00});
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 1);
  EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(bitmap.Canvas().Pixels(1, 0), clRed);
  EXPECT_EQ(bitmap.Bits()[0], 0xFF112233u);  // the unused byte is stored as 0xFF

  // The length has to match the declared size exactly. In the last entry both sides are
  // 2147483647; their product cut to 32 bits is 1, which would fit the four pixel bytes present,
  // so the size check must not wrap around.
  const std::vector<std::uint8_t> broken[] = {
      {},
      {2, 0, 0, 0},
      {2, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4},                       // one pixel short
      {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4, 5},                    // a byte too many
      {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0},                       // negative width
      {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0},  // absurd size
  };
  for (const auto& data : broken) {
    EXPECT_THROW(bitmap.LoadFromBytes(data), EInvalidGraphic) << data.size();
    EXPECT_EQ(bitmap.Width(), 2);  // unchanged by a failed load
  }
}

TEST(BitmapTest, AssignCopiesAndEmpties) {
  auto source = FromPicture("rg\nb#\n");
  source->SetTransparent(true);
  // Starts at another size, so Assign has to replace the dimensions as well as the pixels.
  TBitmap copy(7, 7);
  copy.Assign(source.get());
  source->Canvas().SetPixels(0, 0, clLime);  // the copy has its own pixels
  EXPECT_EQ(Picture(copy), "rg\nb#\n");
  EXPECT_TRUE(copy.Transparent());
  copy.Canvas().SetPixels(1, 1, clYellow);  // and its canvas draws on them
  EXPECT_EQ(Picture(copy), "rg\nby\n");

  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
  TFont font;
  EXPECT_THROW(copy.Assign(&font), EConvertError);
}

TEST(BitmapTest, DrawStretchesAndHonoursTransparency) {
  // Stretching 2 x 2 to 6 x 4 makes each source pixel 3 wide and 2 high. In the partly outside
  // case the scale comes from the whole 4 x 2 rectangle and the result is then clipped: columns 4
  // and 5 both show the red pixel. Squeezing the picture into the visible part would give "rb"
  // instead.
  const struct {
    const char* Name;
    bool Transparent;
    TRect Dest;
    const char* Expected;
  } cases[] = {
      {"same size", false, Rect(1, 1, 3, 3),
       "yyyyyy\n"
       "yrbyyy\n"
       "yg#yyy\n"
       "yyyyyy\n"},
      {"stretched", false, Rect(0, 0, 6, 4),
       "rrrbbb\n"
       "rrrbbb\n"
       "ggg###\n"
       "ggg###\n"},
      {"partly outside", false, Rect(4, 3, 8, 5),
       "yyyyyy\n"
       "yyyyyy\n"
       "yyyyyy\n"
       "yyyyrr\n"},
      {"transparent: the bottom-left colour is left out", true, Rect(2, 0, 6, 4),
       "yyrrbb\n"
       "yyrrbb\n"
       "yyyy##\n"
       "yyyy##\n"},
  };
  for (const auto& c : cases) {
    auto picture = FromPicture("rb\ng#\n");
    picture->SetTransparent(c.Transparent);
    TBitmap target(6, 4);
    // Yellow does not occur in the picture, so pixels left out or not reached can be told from
    // drawn ones.
    target.Canvas().Brush().SetColor(clYellow);
    target.Canvas().FillRect(Rect(0, 0, 6, 4));
    target.Canvas().StretchDraw(c.Dest, picture.get());
    EXPECT_EQ(Picture(target), c.Expected) << c.Name;
  }
  // Draw places the graphic at its own size.
  auto picture = FromPicture("rb\ng#\n");
  TBitmap target(4, 3);
  target.Canvas().Draw(2, 1, picture.get());
  EXPECT_EQ(Picture(target),
            "....\n"
            "..rb\n"
            "..g#\n");
}

}  // namespace
