// The canvas's drawing rules: shapes, lines and fills, origin and clip, block copies and
// stretched draws. Shapes are compared as pictures: one character a colour.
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

TEST(CanvasTest, RoundRectWithEllipsesFollowsTheBoxAndPenRules) {
  // The box from 1 to 33 by 1 to 17 covers columns 1..32 and rows 1..16, which leaves a border one
  // pixel wide to show anything drawn outside it.
  TBitmap bitmap(34, 18);
  TCanvas& c = bitmap.Canvas();
  // The background has to be a colour the palette knows: '-' stands for RGB(240, 240, 240).
  c.Brush().SetColor(clBtnFace);
  c.FillRect(Rect(0, 0, 34, 18));
  c.Pen().SetColor(clBlack);
  c.Brush().SetColor(clGray);
  c.RoundRect(1, 1, 33, 17, 9, 9);
  // Without a pen the 6 x 6 boxes lose their last column and row. The first ellipse therefore
  // covers columns 8..12 and rows 6..10, with rows 3, 5, 5, 5 and 3 pixels wide.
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
  // The pictures are exact, so a stray pixel anywhere on the bitmap fails a case. Cases may change
  // the pen and brush freely, because each gets a bitmap of its own.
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
         // With a pen this box covers columns 1..6 and rows 1..4; with the clear pen the fill
         // stops at column 5 and row 3.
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
         // One box without width, one without height and an ellipse without width: not even the
         // outline may appear.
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
         // The box fills the whole bitmap, so an outline centred on its edge would lose its outer
         // half. Growing inward, it leaves grey only in columns 2..5 of rows 2 and 3.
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
         // The same box as in the solid pen case, but the fill is 6 x 4 instead of 7 x 5.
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
         // The pen style is changed between the two squares, so each style is seen on its own, and
         // both outlines come out unbroken.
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
         // Unlike Rectangle, which accepts its corners in reverse order, FillRect does not swap
         // them.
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
         // The first line paints (0,0), (1,0), (2,1), (3,1) and (4,2). Its end point (5,2) is
         // black only because the next line starts there. The last line stops at column 1, so
         // (0,5) stays white.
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
         // The invisible line still moves the pen position to (7,0). The solid line that follows
         // starts there and paints rows 0..2 of column 7.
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
         // Only the rectangle's right and bottom outline fall inside the bitmap, at column 2 and
         // row 2. Of the 8 x 6 ellipse, just the upper left quarter is visible.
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
    // Only the brush is set; the black outlines and the white ground come from a new bitmap's
    // defaults.
    bitmap.Canvas().Brush().SetColor(clGray);
    c.Draw(bitmap.Canvas());
    EXPECT_EQ(Picture(bitmap), c.Expected) << c.Name;
  }
}

TEST(CanvasTest, OriginMovesAndClipRectLimitsDrawing) {
  TBitmap bitmap(8, 6);
  TCanvas canvas;
  // The origin and the clip are in buffer coordinates. Canvas (0,0) lands on buffer (2,1), and the
  // clip leaves canvas columns 0..4 and rows 0..3 to draw on.
  canvas.SetTarget(bitmap.Buffer(), Point(2, 1), Rect(2, 1, 7, 5));
  canvas.Brush().SetColor(clGray);
  canvas.Rectangle(0, 0, 3, 3);
  canvas.Brush().SetColor(clRed);
  // Far larger than the clip, it is cut down to buffer columns 5..6 and rows 1..4.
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
  // This is buffer pixel (1,1), which the bitmap has but the clip excludes. Reading obeys the clip
  // as drawing does and gives -1; canvas (5,0) is the same on the right side.
  EXPECT_EQ(canvas.Pixels(-1, 0), -1);
  EXPECT_EQ(canvas.Pixels(5, 0), -1);
  EXPECT_EQ(canvas.PixelAt(-1, 0), nullptr);
  // Canvas (4,3) is buffer (6,4), the last pixel inside the clip: four rows of eight pixels, plus
  // six.
  EXPECT_EQ(canvas.PixelAt(4, 3), bitmap.Bits() + 4 * 8 + 6);
}

TEST(CanvasTest, WithoutTargetNothingIsDrawn) {
  TCanvas canvas;
  EXPECT_FALSE(canvas.HasTarget());
  // Each drawing call has to return quietly when there is no buffer behind the canvas; reading a
  // pixel then gives -1 and its address null.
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
  // In the clipping case the block starts one row above the destination, so source row 1 lands on
  // row 0, and only its first two pixels, "b#", fit in columns 4 and 5.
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
         // Twice the size both ways, so each source pixel becomes a 2 x 2 block.
         d.CopyRect(Rect(1, 0, 5, 4), s, Rect(0, 0, 2, 2));
         return true;
       },
       ".rrgg.\n"
       ".rrgg.\n"
       ".bb##.\n"
       ".bb##.\n"},
      {"CopyRect halves a larger source, taking the first of each pair",
       [](TCanvas& d, TCanvas& s) {
         // Destination columns 0 and 1 take source columns 0 and 1 * 4 / 2 = 2, which are 'r' and
         // 'b'; the single row takes source row 0.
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
    // The case with the other operation negates BitBlt's result, so true means that the copy was
    // refused. The CopyRect cases return true themselves and are judged by the picture alone.
    EXPECT_TRUE(c.Copy(dest.Canvas(), src->Canvas())) << c.Name;
    EXPECT_EQ(Picture(dest), c.Expected) << c.Name;
  }
}

TEST(CanvasTest, BitBltWithinOneCanvasHandlesOverlapBothWays) {
  // Five pixels are moved by two, so source and destination share columns 2..4. Columns outside
  // the destination keep their colours: "rg" at the left in the first case, "bl" at the right in
  // the second.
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

// Block copies and draws at any origin, clip and source position give what the nearest
// neighbour rule gives pixel by pixel: destination pixel (px, py) of a w x h rectangle
// takes source pixel ((px - left) * sw / w, (py - top) * sh / h), unless that lies outside
// the source's pixels or the destination outside the clip.
TEST(CanvasTest, BlockCopiesAndDrawsFollowTheNearestNeighbourRuleEverywhere) {
  // Red depends only on x and green only on y, and neither repeats, so no two source pixels are
  // alike and a copy that is off by one pixel shows up. Pixel (6,4), for example, is RGB(61, 83,
  // 86).
  TBitmap source(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) source.Canvas().SetPixels(x, y, RGB(10 * x + 1, 20 * y + 3, 7 * x + 11 * y));
  // The notes on scale describe CopyRect. StretchDraw ignores Src and takes the whole 7 x 5
  // bitmap, so the third case, 1:1 for CopyRect, shrinks it to 6 x 4.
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
  // Works backwards from each buffer pixel to its source pixel and uses only single pixel reads
  // and writes, so it shares no block copying with the calls it checks.
  auto expected = [&](const auto& c, bool copy) {
    TBitmap want(12, 9);
    for (int by = 0; by < 9; ++by)
      for (int bx = 0; bx < 12; ++bx) {
        const int px = bx - c.Origin.X, py = by - c.Origin.Y;
        // Both rectangles leave out their right and bottom edges. Passing this test also means px
        // and py are not before Dest's left and top, so the divisions below round down.
        if (!PtInRect(c.Clip, Point(bx, by)) || !PtInRect(c.Dest, Point(px, py))) continue;
        const TRect src = copy ? c.Src : Rect(0, 0, 7, 5);
        // In the fifth case 7 columns are stretched over 11: px 1 gives 7 / 11 = 0 and px 10 gives
        // 70 / 11 = 6. Src.Left is added after the division, so a negative one does not change the
        // rounding.
        const int sx = src.Left + (px - c.Dest.Left) * src.Width() / c.Dest.Width();
        const int sy = src.Top + (py - c.Dest.Top) * src.Height() / c.Dest.Height();
        // Such a pixel stays white as in a new bitmap. In the fourth case only destination pixel
        // (2,1) has a source, namely (0,0). StretchDraw never gets here, since its source is the
        // whole bitmap.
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
      // The whole buffer is compared, not just Dest, so a write outside the clip or the
      // destination fails as well.
      EXPECT_EQ(std::vector<std::uint32_t>(target.Bits(), target.Bits() + 12 * 9), expected(c, copy))
          << "case " << index << (copy ? " CopyRect" : " StretchDraw");
    }
    ++index;
  }
}

}  // namespace
