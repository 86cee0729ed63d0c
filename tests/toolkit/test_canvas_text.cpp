// Text on the canvas: the built-in text service's metrics and blocks, and the calls an
// installed service receives.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/Graphics.h"

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "tests/toolkit/GraphicsPictures.h"

namespace {

// ---------------------------------------------------------------------------------------

// Records what the canvas hands to the text service.
class TRecordingTextService : public ITextService {
 public:
  // Ten pixels per character and 20 high whatever the font, so expected sizes can be worked out by
  // hand: "abc" gives 30 x 20.
  TSize TextExtent(const TFont&, const String& text) override { return TSize{static_cast<int>(text.size()) * 10, 20}; }
  // Draws nothing. The pixel pointer is stored as it came, so a recorded call can be compared with
  // the buffer it was meant for, but does not keep that buffer alive.
  void TextOut(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont&, const String& text) override {
    Calls.push_back({clip, Point(x, y), text, target.Bits});
  }
  struct TCall {
    TRect Clip;
    TPoint At;
    String Text;
    std::uint32_t* Bits;
  };
  std::vector<TCall> Calls;
};

// Installs a service for one scope. The destructor brings back the built-in service, not whichever
// was installed before, so these scopes must not be nested. The service has to be declared before
// the scope, so that it is still there when it is uninstalled.
struct TTextServiceScope {
  explicit TTextServiceScope(ITextService* service) { SetTextService(service); }
  ~TTextServiceScope() { SetTextService(nullptr); }
};

// The size the core has a font drawn at, and the line height it lays the font's text out
// with from what the text service measured (the recording service measures 20).
TEST(CanvasTest, FontsAreDrawnAtTheCoresPixelSizeAndLinesTakeItsHeight) {
  // A negative Height gives its magnitude as the pixel size. A positive one gives four fifths,
  // rounded: 12 gives 9.6, so 10. For the two Sans Serif names a negative height also sets a least
  // line height of 13/11 of the size: 16 gives 18.9, so 19 replaces a measured 12, while a
  // measured 20 stays.
  const struct {
    const char* Name;
    int Height;
    int PixelSize;
    int LineHeight;  // from a measured 20
    int LineHeightFrom12;
  } cases[] = {
      {"Arial", -11, 11, 20, 12},                 // a character height
      {"Arial", 12, 10, 20, 12},                  // a cell height: four fifths of it
      {"Arial", 13, 10, 20, 12},                  // 10.4
      {"Arial", 14, 11, 20, 12},                  // 11.2
      {"Arial", 1, 1, 20, 12},                    // at least a pixel
      {"Arial", 0, 0, 20, 12},                    // the service's own size
      {"MS Sans Serif", -11, 11, 20, 13},         // 13 at 8 points
      {"ms sans serif", -11, 11, 20, 13},         // names match in any case
      {"Microsoft Sans Serif", -8, 8, 20, 12},    // 9.45: what was measured is more
      {"MS Sans Serif", -16, 16, 20, 19},         // 18.9
      {"MS Sans Serif", -24, 24, 28, 28},         // 28.4
      {"MS Sans Serif", 12, 10, 20, 12},          // a cell height keeps what was measured
  };
  TRecordingTextService service;
  TTextServiceScope scope(&service);
  TCanvas canvas;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Name << " " << c.Height);
    TFont font;
    font.SetName(c.Name);
    font.SetHeight(c.Height);
    EXPECT_EQ(FontPixelSize(font), c.PixelSize);
    EXPECT_EQ(FontLineHeight(font, 20), c.LineHeight);
    EXPECT_EQ(FontLineHeight(font, 12), c.LineHeightFrom12);
    canvas.Font().Assign(&font);
    // The width comes straight from the service, but the height has passed through the line height
    // rule: at MS Sans Serif -24 the measured 20 becomes 28.
    EXPECT_EQ(canvas.TextExtent("abc"), (TSize{30, c.LineHeight}));
  }
}

TEST(CanvasTest, DefaultTextServiceHasFixedMetrics) {
  // Cells are 6 wide, or 7 in bold, at every height listed, and the line is two pixels higher than
  // the height's magnitude: -11 gives 13, 12 gives 14. Empty text has no width but keeps the line
  // height.
  const struct {
    int Height;
    TFontStyles Style;
    const char* Text;
    TSize Extent;
  } cases[] = {
      {-11, {}, "Ab c", {24, 13}}, {-11, {fsBold}, "Ab c", {28, 13}}, {-8, {}, "x", {6, 10}},
      {-11, {}, "", {0, 13}},      {12, {fsItalic}, "ab", {12, 14}},
  };
  // Measuring needs no target: this canvas never gets a pixel buffer.
  TCanvas canvas;
  for (const auto& c : cases) {
    // The canvas is shared by all rows, so each one sets both height and style; otherwise the bold
    // of one row would widen the next.
    canvas.Font().SetHeight(c.Height);
    canvas.Font().SetStyle(c.Style);
    EXPECT_EQ(canvas.TextExtent(c.Text), c.Extent) << c.Text << " " << c.Height;
    EXPECT_EQ(canvas.TextWidth(c.Text), c.Extent.cx);
    EXPECT_EQ(canvas.TextHeight(c.Text), c.Extent.cy);
  }
}

// Font height -3: cells 6 x 5 (7 x 5 bold); each character a block one pixel inside its cell.
TEST(CanvasTest, DefaultTextServiceDrawsBlocks) {
  const struct {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    const char* Expected;
  } cases[] = {
      {"clear brush: the characters only",
       [](TCanvas& c) {
         c.Brush().SetStyle(TBrushStyle::bsClear);
         // The cells start at x = 1, 7 and 13, so the blocks cover columns 2 to 5 and 14 to 17 in
         // rows 2 to 4. The space takes up a cell but draws no block.
         c.TextOut(1, 1, "a b");
       },
       "....................\n"
       "....................\n"
       "..####........####..\n"
       "..####........####..\n"
       "..####........####..\n"
       "....................\n"
       "....................\n"},
      {"solid brush: the text's extent is filled first",
       [](TCanvas& c) {
         c.Brush().SetColor(clYellow);
         // The extent is 18 x 5 from (1, 1), so yellow reaches columns 1 to 18 and rows 1 to 5,
         // the space's cell included.
         c.TextOut(1, 1, "a b");
       },
       "....................\n"
       ".yyyyyyyyyyyyyyyyyy.\n"
       ".y####yyyyyyyy####y.\n"
       ".y####yyyyyyyy####y.\n"
       ".y####yyyyyyyy####y.\n"
       ".yyyyyyyyyyyyyyyyyy.\n"
       "....................\n"},
      {"bold cells are wider, the font colour is used",
       [](TCanvas& c) {
         c.Brush().SetStyle(TBrushStyle::bsClear);
         c.Font().SetStyle({fsBold});
         c.Font().SetColor(clRed);
         c.TextOut(0, 2, "ab");
       },
       "....................\n"
       "....................\n"
       "....................\n"
       ".rrrrr..rrrrr.......\n"
       ".rrrrr..rrrrr.......\n"
       ".rrrrr..rrrrr.......\n"
       "....................\n"},
      {"TextRect clips to its rectangle and fills it with the brush",
       [](TCanvas& c) {
         c.Brush().SetColor(clLime);
         // The text position is a canvas coordinate, not an offset into the rectangle. "a"
         // therefore loses its column 2 to the left edge, and of "b" only column 14 is left before
         // the right edge at 15.
         c.TextRect(Rect(3, 0, 15, 4), 1, 1, "a b");
       },
       "...llllllllllll.....\n"
       "...llllllllllll.....\n"
       "...###llllllll#.....\n"
       "...###llllllll#.....\n"
       "....................\n"
       "....................\n"
       "....................\n"},
      {"TextRect with a clear brush: the characters only",
       [](TCanvas& c) {
         c.Brush().SetStyle(TBrushStyle::bsClear);
         c.TextRect(Rect(3, 0, 15, 4), 1, 1, "a b");
       },
       "....................\n"
       "....................\n"
       "...###........#.....\n"
       "...###........#.....\n"
       "....................\n"
       "....................\n"
       "....................\n"},
  };
  for (const auto& c : cases) {
    // A new bitmap for each case keeps brush, font and pixels from leaking into the next picture.
    TBitmap bitmap(20, 7);
    bitmap.Canvas().Font().SetHeight(-3);
    c.Draw(bitmap.Canvas());
    EXPECT_EQ(Picture(bitmap), c.Expected) << c.Name;
  }
}

TEST(CanvasTest, TextGoesThroughTheInstalledServiceInBufferCoordinates) {
  TRecordingTextService service;
  TBitmap bitmap(20, 10);
  TCanvas canvas;
  // The origin and the clip rectangle are both given in buffer coordinates; the drawing calls
  // below use coordinates relative to the origin.
  canvas.SetTarget(bitmap.Buffer(), Point(2, 1), Rect(2, 1, 17, 9));
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  {
    TTextServiceScope scope(&service);
    EXPECT_EQ(canvas.TextExtent("abc"), (TSize{30, 20}));
    canvas.TextOut(3, 4, "abc");
    // Moved by the origin, the rectangle is (2, 1)-(8, 51); the canvas's clip then cuts its bottom
    // to 9. The position (1, 2) becomes (3, 3).
    canvas.TextRect(Rect(0, 0, 6, 50), 1, 2, "de");
    // Moved by the origin, this rectangle starts at x = 32, beyond the clip's right edge at 17.
    // Nothing of it is left, so the service must not be called.
    canvas.TextRect(Rect(30, 0, 40, 5), 1, 2, "invisible");
  }
  // An ASSERT, because the lines below index into Calls.
  ASSERT_EQ(service.Calls.size(), 2u);
  EXPECT_EQ(service.Calls[0].At, Point(5, 5));
  EXPECT_EQ(service.Calls[0].Clip, Rect(2, 1, 17, 9));
  EXPECT_EQ(service.Calls[0].Text, "abc");
  EXPECT_EQ(service.Calls[0].Bits, bitmap.Bits());
  EXPECT_EQ(service.Calls[1].At, Point(3, 3));
  EXPECT_EQ(service.Calls[1].Clip, Rect(2, 1, 8, 9));
  // SetTextService(nullptr) brought the built-in service back.
  EXPECT_EQ(canvas.TextExtent("abc"), (TSize{18, 13}));
}

}  // namespace
