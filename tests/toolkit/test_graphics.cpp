// Colours, fonts, pens, brushes, the canvas's drawing rules, block copies, text through the
// text service, and 32-bit bitmaps. Shapes are compared as pictures: one character a colour.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Graphics.h"

#include "support/TextPicture.h"

namespace {

const std::map<char, TColor>& Palette() {
  static const std::map<char, TColor> palette{
      {'.', clWhite}, {'#', clBlack}, {'g', clGray}, {'y', clYellow}, {'r', clRed},
      {'b', clBlue},  {'l', clLime},  {'-', RGB(240, 240, 240)}};
  return palette;
}

// The bitmap as text.
std::string Picture(TBitmap& bitmap) {
  return TextPicture(bitmap.Canvas(), Rect(0, 0, bitmap.Width(), bitmap.Height()), Palette());
}

// A bitmap painted from text (rows separated by '\n').
std::unique_ptr<TBitmap> FromPicture(const std::string& picture) {
  std::vector<std::string> rows;
  std::string row;
  for (char c : picture) {
    if (c == '\n') {
      rows.push_back(row);
      row.clear();
    } else {
      row += c;
    }
  }
  auto bitmap = std::make_unique<TBitmap>(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()));
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x) bitmap->Canvas().SetPixels(x, y, Palette().at(rows[y][x]));
  return bitmap;
}

struct TChangeCounter {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
  TNotifyEvent Event() { return MakeEvent<&TChangeCounter::Changed>(this); }
};

// ---------------------------------------------------------------------------------------

TEST(ColorTest, SystemColorsResolveThroughTheTableAndOthersStay) {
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
  EXPECT_EQ(ColorToPixel(clBtnFace), 0xFFF0F0F0u);
  EXPECT_EQ(ColorToPixel(clHighlight), 0xFF0078D7u);
  EXPECT_EQ(PixelToColor(0x00112233u), RGB(0x11, 0x22, 0x33));  // colours ignore it
  EXPECT_EQ(PixelToColor(0xFF112233u), RGB(0x11, 0x22, 0x33));  // the unused byte is ignored
  for (TColor c : {clRed, clLime, clBlue, RGB(0x12, 0x34, 0x56)}) EXPECT_EQ(PixelToColor(ColorToPixel(c)), c);
}

// ---------------------------------------------------------------------------------------

TEST(FontTest, SizeAndHeightConvertAtThePixelsPerInch) {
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
  const std::function<void(TFont&)> same[] = {
      [](TFont& f) { f.SetName(f.Name()); },       [](TFont& f) { f.SetHeight(f.Height()); },
      [](TFont& f) { f.SetSize(f.Size()); },       [](TFont& f) { f.SetColor(f.Color()); },
      [](TFont& f) { f.SetStyle(f.Style()); },     [](TFont& f) { f.SetCharset(f.Charset()); },
  };
  for (const auto& set : same) set(font);
  EXPECT_EQ(counter.Count, 0);
  const std::function<void(TFont&)> different[] = {
      [](TFont& f) { f.SetName("Tahoma"); },        [](TFont& f) { f.SetHeight(-20); },
      [](TFont& f) { f.SetSize(8); },               [](TFont& f) { f.SetColor(clRed); },
      [](TFont& f) { f.SetStyle({fsBold}); },       [](TFont& f) { f.SetCharset(ANSI_CHARSET); },
  };
  int expected = 0;
  for (const auto& set : different) {
    set(font);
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
  EXPECT_EQ(counter.Count, 1);
  EXPECT_EQ(font.Name(), "Tahoma");
  EXPECT_EQ(font.Height(), -14);
  EXPECT_EQ(font.Color(), clNavy);
  EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(font.Charset(), ANSI_CHARSET);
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
  EXPECT_EQ(penChanges.Count + brushChanges.Count, 0);
  pen.SetColor(clRed);
  pen.SetStyle(psClear);
  pen.SetWidth(3);
  brush.SetColor(clRed);
  brush.SetStyle(TBrushStyle::bsClear);
  EXPECT_EQ(penChanges.Count, 3);
  EXPECT_EQ(brushChanges.Count, 2);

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

TEST(CanvasTest, RoundRectWithEllipsesFollowsTheBoxAndPenRules) {
  TBitmap bitmap(34, 18);
  TCanvas& c = bitmap.Canvas();
  c.Brush().SetColor(clBtnFace);
  c.FillRect(Rect(0, 0, 34, 18));
  c.Pen().SetColor(clBlack);
  c.Brush().SetColor(clGray);
  c.RoundRect(1, 1, 33, 17, 9, 9);
  c.Pen().SetStyle(psClear);
  c.Brush().SetColor(clYellow);
  c.Ellipse(8, 6, 14, 12);
  c.Ellipse(20, 6, 26, 12);
  EXPECT_EQ(Picture(bitmap),
            "----------------------------------\n"
            "---############################---\n"
            "--#gggggggggggggggggggggggggggg#--\n"
            "-#gggggggggggggggggggggggggggggg#-\n"
            "-#gggggggggggggggggggggggggggggg#-\n"
            "-#gggggggggggggggggggggggggggggg#-\n"
            "-#gggggggyyygggggggggyyygggggggg#-\n"
            "-#ggggggyyyyygggggggyyyyyggggggg#-\n"
            "-#ggggggyyyyygggggggyyyyyggggggg#-\n"
            "-#ggggggyyyyygggggggyyyyyggggggg#-\n"
            "-#gggggggyyygggggggggyyygggggggg#-\n"
            "-#gggggggggggggggggggggggggggggg#-\n"
            "-#gggggggggggggggggggggggggggggg#-\n"
            "-#gggggggggggggggggggggggggggggg#-\n"
            "-#gggggggggggggggggggggggggggggg#-\n"
            "--#gggggggggggggggggggggggggggg#--\n"
            "---############################---\n"
            "----------------------------------\n");
}

// Each case draws on a white 8 x 6 bitmap with a black pen and a grey brush.
TEST(CanvasTest, ShapesLinesAndFills) {
  const struct {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    const char* Expected;
  } cases[] = {
      {"solid pen: outline on the box's outermost pixels",
       [](TCanvas& c) { c.Rectangle(1, 1, 7, 5); },
       "........\n"
       ".######.\n"
       ".#gggg#.\n"
       ".#gggg#.\n"
       ".######.\n"
       "........\n"},
      {"corners in reverse order give the same box",
       [](TCanvas& c) { c.Rectangle(7, 5, 1, 1); },
       "........\n"
       ".######.\n"
       ".#gggg#.\n"
       ".#gggg#.\n"
       ".######.\n"
       "........\n"},
      {"clear pen: filled one pixel smaller",
       [](TCanvas& c) {
         c.Pen().SetStyle(psClear);
         c.Rectangle(1, 1, 7, 5);
       },
       "........\n"
       ".ggggg..\n"
       ".ggggg..\n"
       ".ggggg..\n"
       "........\n"
       "........\n"},
      {"a box without width or height draws nothing",
       [](TCanvas& c) {
         c.Rectangle(3, 1, 3, 5);
         c.Rectangle(1, 2, 7, 2);
         c.Ellipse(4, 0, 4, 6);
       },
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"clear brush: outline only",
       [](TCanvas& c) {
         c.Brush().SetStyle(TBrushStyle::bsClear);
         c.Rectangle(1, 1, 7, 5);
       },
       "........\n"
       ".######.\n"
       ".#....#.\n"
       ".#....#.\n"
       ".######.\n"
       "........\n"},
      {"pen two pixels wide thickens the outline inward",
       [](TCanvas& c) {
         c.Pen().SetWidth(2);
         c.Rectangle(0, 0, 8, 6);
       },
       "########\n"
       "########\n"
       "##gggg##\n"
       "##gggg##\n"
       "########\n"
       "########\n"},
      {"ellipse with a solid pen",
       [](TCanvas& c) { c.Ellipse(0, 0, 7, 5); },
       ".#####..\n"
       "#ggggg#.\n"
       "#ggggg#.\n"
       "#ggggg#.\n"
       ".#####..\n"
       "........\n"},
      {"ellipse with the clear pen",
       [](TCanvas& c) {
         c.Pen().SetStyle(psClear);
         c.Ellipse(0, 0, 7, 5);
       },
       ".gggg...\n"
       "gggggg..\n"
       "gggggg..\n"
       ".gggg...\n"
       "........\n"
       "........\n"},
      {"corner ellipses larger than the box make an ellipse",
       [](TCanvas& c) { c.RoundRect(0, 0, 7, 5, 20, 20); },
       ".#####..\n"
       "#ggggg#.\n"
       "#ggggg#.\n"
       "#ggggg#.\n"
       ".#####..\n"
       "........\n"},
      {"dash and inside-frame pens draw solid",
       [](TCanvas& c) {
         c.Pen().SetStyle(psDash);
         c.Rectangle(0, 0, 3, 3);
         c.Pen().SetStyle(psInsideFrame);
         c.Rectangle(4, 2, 8, 6);
       },
       "###.....\n"
       "#g#.....\n"
       "###.####\n"
       "....#gg#\n"
       "....#gg#\n"
       "....####\n"},
      {"FillRect: brush only, Left..Right-1",
       [](TCanvas& c) { c.FillRect(Rect(1, 1, 7, 5)); },
       "........\n"
       ".gggggg.\n"
       ".gggggg.\n"
       ".gggggg.\n"
       ".gggggg.\n"
       "........\n"},
      {"FillRect of a reversed or empty rectangle draws nothing",
       [](TCanvas& c) {
         c.FillRect(Rect(7, 5, 1, 1));
         c.FillRect(Rect(2, 2, 2, 4));
       },
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"FillRect with a clear brush draws nothing",
       [](TCanvas& c) {
         c.Brush().SetStyle(TBrushStyle::bsClear);
         c.FillRect(Rect(1, 1, 7, 5));
       },
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"FrameRect: one pixel in the brush colour",
       [](TCanvas& c) { c.FrameRect(Rect(1, 1, 7, 5)); },
       "........\n"
       ".gggggg.\n"
       ".g....g.\n"
       ".g....g.\n"
       ".gggggg.\n"
       "........\n"},
      {"lines leave out their end point",
       [](TCanvas& c) {
         c.MoveTo(0, 0);
         c.LineTo(5, 2);
         c.LineTo(5, 5);
         c.LineTo(0, 5);
       },
       "##......\n"
       "..##....\n"
       "....##..\n"
       ".....#..\n"
       ".....#..\n"
       ".#####..\n"},
      {"lines with the clear pen move only",
       [](TCanvas& c) {
         c.Pen().SetStyle(psClear);
         c.MoveTo(0, 0);
         c.LineTo(7, 0);
         c.Pen().SetStyle(psSolid);
         c.LineTo(7, 3);
       },
       ".......#\n"
       ".......#\n"
       ".......#\n"
       "........\n"
       "........\n"
       "........\n"},
      {"shapes are clipped at the bitmap's edges",
       [](TCanvas& c) {
         c.Rectangle(-2, -2, 3, 3);
         c.Ellipse(4, 3, 12, 9);
       },
       "gg#.....\n"
       "gg#.....\n"
       "###.....\n"
       "......##\n"
       ".....#gg\n"
       "....#ggg\n"},
  };
  for (const auto& c : cases) {
    TBitmap bitmap(8, 6);
    bitmap.Canvas().Brush().SetColor(clGray);
    c.Draw(bitmap.Canvas());
    EXPECT_EQ(Picture(bitmap), c.Expected) << c.Name;
  }
}

TEST(CanvasTest, OriginMovesAndClipRectLimitsDrawing) {
  TBitmap bitmap(8, 6);
  TCanvas canvas;
  canvas.SetTarget(bitmap.Buffer(), Point(2, 1), Rect(2, 1, 7, 5));
  canvas.Brush().SetColor(clGray);
  canvas.Rectangle(0, 0, 3, 3);
  canvas.Brush().SetColor(clRed);
  canvas.FillRect(Rect(3, -10, 50, 50));
  canvas.SetPixels(-1, 0, clBlack);  // left of the clip rectangle
  canvas.MoveTo(-2, 5);
  canvas.LineTo(9, 5);  // below it
  EXPECT_EQ(Picture(bitmap),
            "........\n"
            "..###rr.\n"
            "..#g#rr.\n"
            "..###rr.\n"
            ".....rr.\n"
            "........\n");
  EXPECT_EQ(canvas.Pixels(0, 0), clBlack);
  EXPECT_EQ(canvas.Pixels(1, 1), clGray);
  EXPECT_EQ(canvas.Pixels(-1, 0), -1);
  EXPECT_EQ(canvas.Pixels(5, 0), -1);
  EXPECT_EQ(canvas.PixelAt(-1, 0), nullptr);
  EXPECT_EQ(canvas.PixelAt(4, 3), bitmap.Bits() + 4 * 8 + 6);
}

TEST(CanvasTest, WithoutTargetNothingIsDrawn) {
  TCanvas canvas;
  EXPECT_FALSE(canvas.HasTarget());
  canvas.Rectangle(0, 0, 10, 10);
  canvas.FillRect(Rect(0, 0, 10, 10));
  canvas.LineTo(5, 5);
  canvas.SetPixels(1, 1, clRed);
  canvas.TextOut(0, 0, "abc");
  EXPECT_EQ(canvas.Pixels(1, 1), -1);
  EXPECT_EQ(canvas.PixelAt(1, 1), nullptr);

  TBitmap bitmap(4, 4);
  canvas.SetTarget(bitmap.Buffer(), Point(0, 0), Rect(0, 0, 4, 4));
  canvas.ClearTarget();
  canvas.FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(Picture(bitmap), "....\n....\n....\n....\n");
}

// ---------------------------------------------------------------------------------------

TEST(CanvasTest, BitBltAndCopyRect) {
  const char* source =
      "rgby\n"
      "b#.r\n";
  const struct {
    const char* Name;
    std::function<bool(TCanvas& dest, TCanvas& src)> Copy;
    const char* Expected;
  } cases[] = {
      {"BitBlt copies a block",
       [](TCanvas& d, TCanvas& s) { return BitBlt(&d, 1, 1, 3, 2, &s, 1, 0, SRCCOPY); },
       "......\n"
       ".gby..\n"
       ".#.r..\n"
       "......\n"},
      {"BitBlt clips at the destination and the source",
       [](TCanvas& d, TCanvas& s) { return BitBlt(&d, 4, -1, 4, 4, &s, 0, 0, SRCCOPY); },
       "....b#\n"
       "......\n"
       "......\n"
       "......\n"},
      {"an operation other than SRCCOPY draws nothing",
       [](TCanvas& d, TCanvas& s) { return !BitBlt(&d, 0, 0, 4, 2, &s, 0, 0, 0x008800C6); },
       "......\n"
       "......\n"
       "......\n"
       "......\n"},
      {"CopyRect doubles a smaller source",
       [](TCanvas& d, TCanvas& s) {
         d.CopyRect(Rect(1, 0, 5, 4), s, Rect(0, 0, 2, 2));
         return true;
       },
       ".rrgg.\n"
       ".rrgg.\n"
       ".bb##.\n"
       ".bb##.\n"},
      {"CopyRect halves a larger source, taking the first of each pair",
       [](TCanvas& d, TCanvas& s) {
         d.CopyRect(Rect(0, 0, 2, 1), s, Rect(0, 0, 4, 2));
         return true;
       },
       "rb....\n"
       "......\n"
       "......\n"
       "......\n"},
  };
  for (const auto& c : cases) {
    auto src = FromPicture(source);
    TBitmap dest(6, 4);
    EXPECT_TRUE(c.Copy(dest.Canvas(), src->Canvas())) << c.Name;
    EXPECT_EQ(Picture(dest), c.Expected) << c.Name;
  }
}

TEST(CanvasTest, BitBltWithinOneCanvasHandlesOverlapBothWays) {
  const struct {
    const char* Row;
    int X, SourceX;
    const char* Expected;
  } cases[] = {
      {"rgbyl..\n", 2, 0, "rgrgbyl\n"},  // copying left to right would repeat "rg"
      {"rgbylbl\n", 0, 2, "bylblbl\n"},  // copying right to left would repeat "bl"
  };
  for (const auto& c : cases) {
    auto bitmap = FromPicture(c.Row);
    EXPECT_TRUE(BitBlt(&bitmap->Canvas(), c.X, 0, 5, 1, &bitmap->Canvas(), c.SourceX, 0, SRCCOPY));
    EXPECT_EQ(Picture(*bitmap), c.Expected) << c.Row;
  }
}

// ---------------------------------------------------------------------------------------

// Records what the canvas hands to the text service.
class TRecordingTextService : public ITextService {
 public:
  TSize TextExtent(const TFont&, const String& text) override { return TSize{static_cast<int>(text.size()) * 10, 20}; }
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

struct TTextServiceScope {
  explicit TTextServiceScope(ITextService* service) { SetTextService(service); }
  ~TTextServiceScope() { SetTextService(nullptr); }
};

TEST(CanvasTest, DefaultTextServiceHasFixedMetrics) {
  const struct {
    int Height;
    TFontStyles Style;
    const char* Text;
    TSize Extent;
  } cases[] = {
      {-11, {}, "Ab c", {24, 13}}, {-11, {fsBold}, "Ab c", {28, 13}}, {-8, {}, "x", {6, 10}},
      {-11, {}, "", {0, 13}},      {12, {fsItalic}, "ab", {12, 14}},
  };
  TCanvas canvas;
  for (const auto& c : cases) {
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
  canvas.SetTarget(bitmap.Buffer(), Point(2, 1), Rect(2, 1, 17, 9));
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  {
    TTextServiceScope scope(&service);
    EXPECT_EQ(canvas.TextExtent("abc"), (TSize{30, 20}));
    canvas.TextOut(3, 4, "abc");
    canvas.TextRect(Rect(0, 0, 6, 50), 1, 2, "de");
    canvas.TextRect(Rect(30, 0, 40, 5), 1, 2, "invisible");
  }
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

// Block copies and draws at any origin, clip and source position give what the nearest
// neighbour rule gives pixel by pixel: destination pixel (px, py) of a w x h rectangle
// takes source pixel ((px - left) * sw / w, (py - top) * sh / h), unless that lies outside
// the source's pixels or the destination outside the clip.
TEST(CanvasTest, BlockCopiesAndDrawsFollowTheNearestNeighbourRuleEverywhere) {
  TBitmap source(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) source.Canvas().SetPixels(x, y, RGB(10 * x + 1, 20 * y + 3, 7 * x + 11 * y));
  const struct {
    TPoint Origin;
    TRect Clip;  // buffer coordinates
    TRect Dest;  // canvas coordinates
    TRect Src;
  } cases[] = {
      {{0, 0}, {0, 0, 12, 9}, {2, 1, 9, 6}, {0, 0, 7, 5}},      // 1:1 inside
      {{3, 2}, {1, 1, 10, 7}, {-2, -1, 5, 4}, {0, 0, 7, 5}},    // 1:1, origin and clip cut it
      {{0, 0}, {0, 0, 12, 9}, {0, 0, 6, 4}, {3, 2, 9, 6}},      // 1:1, source partly outside
      {{0, 0}, {0, 0, 12, 9}, {1, 0, 3, 2}, {-1, -1, 1, 1}},    // 1:1, source before the buffer
      {{1, 1}, {2, 0, 11, 8}, {0, 0, 11, 7}, {0, 0, 7, 5}},     // stretched
      {{0, 0}, {0, 0, 12, 9}, {0, 0, 12, 9}, {4, 3, 10, 8}},    // stretched, source partly outside
      {{-2, 0}, {0, 0, 12, 9}, {1, 1, 4, 3}, {0, 0, 7, 5}},     // shrunk
  };
  auto expected = [&](const auto& c, bool copy) {
    TBitmap want(12, 9);
    for (int by = 0; by < 9; ++by)
      for (int bx = 0; bx < 12; ++bx) {
        const int px = bx - c.Origin.X, py = by - c.Origin.Y;
        if (!PtInRect(c.Clip, Point(bx, by)) || !PtInRect(c.Dest, Point(px, py))) continue;
        const TRect src = copy ? c.Src : Rect(0, 0, 7, 5);
        const int sx = src.Left + (px - c.Dest.Left) * src.Width() / c.Dest.Width();
        const int sy = src.Top + (py - c.Dest.Top) * src.Height() / c.Dest.Height();
        if (sx < 0 || sy < 0 || sx >= 7 || sy >= 5) continue;
        want.Canvas().SetPixels(bx, by, source.Canvas().Pixels(sx, sy));
      }
    return std::vector<std::uint32_t>(want.Bits(), want.Bits() + 12 * 9);
  };
  int index = 0;
  for (const auto& c : cases) {
    for (bool copy : {true, false}) {
      TBitmap target(12, 9);
      TCanvas canvas;
      canvas.SetTarget(target.Buffer(), c.Origin, c.Clip);
      if (copy)
        canvas.CopyRect(c.Dest, source.Canvas(), c.Src);
      else
        canvas.StretchDraw(c.Dest, &source);
      EXPECT_EQ(std::vector<std::uint32_t>(target.Bits(), target.Bits() + 12 * 9), expected(c, copy))
          << "case " << index << (copy ? " CopyRect" : " StretchDraw");
    }
    ++index;
  }
}

// ---------------------------------------------------------------------------------------

TEST(BitmapTest, ScanLineHoldsBlueGreenRedUnused) {
  TBitmap bitmap(5, 3);
  bitmap.Canvas().SetPixels(3, 1, RGB(0x11, 0x22, 0x33));
  const std::uint8_t* row = bitmap.ScanLine(1);
  EXPECT_EQ(row[4 * 3 + 0], 0x33);
  EXPECT_EQ(row[4 * 3 + 1], 0x22);
  EXPECT_EQ(row[4 * 3 + 2], 0x11);
  EXPECT_EQ(row[4 * 2 + 0], 0xFF);  // a new bitmap is white
  EXPECT_EQ(row[4 * 3 + 3], 0xFF);  // the fourth byte as drawn
  EXPECT_EQ(row[4 * 2 + 3], 0xFF);  // and as new

  bitmap.Canvas().Brush().SetColor(clBtnFace);
  bitmap.Canvas().FillRect(Rect(0, 2, 1, 3));
  EXPECT_EQ(bitmap.ScanLine(2)[0], 240);
  EXPECT_EQ(bitmap.ScanLine(2)[1], 240);
  EXPECT_EQ(bitmap.ScanLine(2)[2], 240);

  bitmap.ScanLine(0)[4] = 0x40;  // blue of pixel 1: writes through to the canvas's pixels
  EXPECT_EQ(bitmap.Canvas().Pixels(1, 0), RGB(0xFF, 0xFF, 0x40));

  for (int row : {-1, 3}) EXPECT_THROW(bitmap.ScanLine(row), EInvalidGraphic) << row;
  EXPECT_THROW(static_cast<const TBitmap&>(bitmap).ScanLine(3), EInvalidGraphic);
}

TEST(BitmapTest, ResizeKeepsTheOverlapAndWhitensNewAreas) {
  auto bitmap = FromPicture(
      "rgb\n"
      "by#\n");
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
  bitmap.LoadFromBytes({2, 0, 0, 0, 1, 0, 0, 0,  // 2 x 1
                        0x33, 0x22, 0x11, 0x00, 0x00, 0x00, 0xFF, 0x00});
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 1);
  EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(bitmap.Canvas().Pixels(1, 0), clRed);
  EXPECT_EQ(bitmap.Bits()[0], 0xFF112233u);  // the unused byte is stored as 0xFF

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
