// Drawing over device pixels: a bitmap or surface of pixel ratio 2 (or 1.5) holds that many
// device pixels per logical one, and the canvas draws its primitives at that resolution
// from the same logical coordinates. Pictures show device pixels, one character a colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Forms.h"
#include "toolkit/Graphics.h"

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "tests/toolkit/GraphicsPictures.h"

namespace {

// A white w x h bitmap at `ratio` with a black pen and a grey brush.
std::unique_ptr<TBitmap> WhiteBitmap(int w, int h, double ratio) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelRatio(ratio);
  bitmap->SetSize(w, h);
  bitmap->Canvas().Pen().SetColor(clBlack);
  bitmap->Canvas().Brush().SetColor(clGray);
  return bitmap;
}

TEST(ScaledCanvasTest, ABitmapHoldsTheDevicePixelsOfItsLogicalSize) {
  const struct {
    double Ratio;
    int PixelWidth, PixelHeight;
  } cases[] = {{1.0, 65, 18}, {2.0, 130, 36}, {1.5, 98, 27}, {1.25, 81, 23}};
  for (const auto& c : cases) {
    auto bitmap = WhiteBitmap(65, 18, c.Ratio);
    EXPECT_EQ(bitmap->Width(), 65) << c.Ratio;
    EXPECT_EQ(bitmap->Height(), 18) << c.Ratio;
    EXPECT_EQ(bitmap->PixelWidth(), c.PixelWidth) << c.Ratio;
    EXPECT_EQ(bitmap->PixelHeight(), c.PixelHeight) << c.Ratio;
    EXPECT_EQ(bitmap->Buffer().Stride, c.PixelWidth) << c.Ratio;
    EXPECT_THROW(bitmap->ScanLine(c.PixelHeight), EInvalidGraphic) << c.Ratio;
  }
}

// Each case draws on a white 6 x 5 bitmap at ratio 2 (12 x 10 device pixels).
TEST(ScaledCanvasTest, PrimitivesAtRatioTwo) {
  const struct {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    const char* Expected;
  } cases[] = {
      {"the pen's outline is a logical pixel thick",
       [](TCanvas& c) { c.Rectangle(1, 1, 5, 4); },
       "............\n"
       "............\n"
       "..########..\n"
       "..########..\n"
       "..##gggg##..\n"
       "..##gggg##..\n"
       "..########..\n"
       "..########..\n"
       "............\n"
       "............\n"},
      {"clear pen: filled one logical pixel smaller",
       [](TCanvas& c) {
         c.Pen().SetStyle(psClear);
         c.Rectangle(1, 1, 5, 4);
       },
       "............\n"
       "............\n"
       "..gggggg....\n"
       "..gggggg....\n"
       "..gggggg....\n"
       "..gggggg....\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"},
      {"an ellipse is round in device pixels, not a doubled logical one",
       [](TCanvas& c) {
         c.Pen().SetStyle(psClear);
         c.Ellipse(0, 0, 5, 5);
       },
       "..gggg......\n"
       ".gggggg.....\n"
       "gggggggg....\n"
       "gggggggg....\n"
       "gggggggg....\n"
       "gggggggg....\n"
       ".gggggg.....\n"
       "..gggg......\n"
       "............\n"
       "............\n"},
      {"a frame is a logical pixel thick",
       [](TCanvas& c) {
         c.Brush().SetColor(clBlack);
         c.FrameRect(Rect(0, 0, 4, 3));
       },
       "########....\n"
       "########....\n"
       "##....##....\n"
       "##....##....\n"
       "########....\n"
       "########....\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"},
      {"a line covers its logical pixels and leaves out the end point",
       [](TCanvas& c) {
         c.MoveTo(0, 1);
         c.LineTo(4, 1);
         c.MoveTo(5, 4);
         c.LineTo(5, 1);
       },
       "............\n"
       "............\n"
       "########....\n"
       "########....\n"
       "..........##\n"
       "..........##\n"
       "..........##\n"
       "..........##\n"
       "..........##\n"
       "..........##\n"},
      {"a pixel set is a logical pixel; the canvas's origin moves in device pixels",
       [](TCanvas& c) {
         c.SetPixels(1, 1, clRed);
         c.SetTarget(c.Target(), Point(3, 2), Rect(3, 2, 6, 5), 2.0);
         c.SetPixels(0, 0, clBlue);
         c.Brush().SetColor(clLime);
         c.FillRect(Rect(1, 1, 9, 9));  // clipped to (3, 2)-(6, 5)
       },
       "............\n"
       "............\n"
       "..rr........\n"
       "..rr........\n"
       "......bb....\n"
       "......bb....\n"
       "........llll\n"
       "........llll\n"
       "........llll\n"
       "........llll\n"},
      {"text from the built-in service at its device size",
       [](TCanvas& c) {
         c.Brush().SetStyle(TBrushStyle::bsClear);
         c.Font().SetColor(clBlack);
         c.Font().SetHeight(-2);  // cells 6 x 4, a block from (1, 1) to (5, 3)
         c.TextOut(0, 0, "a");
       },
       "............\n"
       "............\n"
       "..########..\n"
       "..########..\n"
       "..########..\n"
       "..########..\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"},
  };
  for (const auto& c : cases) {
    auto bitmap = WhiteBitmap(6, 5, 2.0);
    c.Draw(bitmap->Canvas());
    EXPECT_EQ(DevicePicture(*bitmap), c.Expected) << c.Name;
  }
}

TEST(ScaledCanvasTest, LogicalReadsSeeTheTopLeftDevicePixel) {
  auto bitmap = WhiteBitmap(4, 4, 2.0);
  bitmap->Bits()[2 * 8 + 2] = ColorToPixel(clRed);  // device (2, 2): logical (1, 1)
  EXPECT_EQ(bitmap->Canvas().Pixels(1, 1), clRed);
  EXPECT_EQ(bitmap->Canvas().Pixels(0, 0), clWhite);
  EXPECT_EQ(bitmap->Canvas().Pixels(4, 0), -1);
}

TEST(ScaledCanvasTest, ShapesAtFractionalRatiosCoverTheirDeviceBox) {
  // At 1.5 a logical coordinate x lies at device floor(1.5 x + 0.5).
  auto bitmap = WhiteBitmap(8, 4, 1.5);  // 12 x 6 device pixels
  TCanvas& c = bitmap->Canvas();
  c.Pen().SetStyle(psClear);
  c.Rectangle(1, 1, 6, 4);  // logical 1..4 x 1..2: device 2..7 x 2..4
  EXPECT_EQ(DevicePicture(*bitmap),
            "............\n"
            "............\n"
            "..gggggg....\n"
            "..gggggg....\n"
            "..gggggg....\n"
            "............\n");
}

TEST(ScaledCanvasTest, CopiesBetweenCanvasesOfOneRatioAreOneToOne) {
  auto source = WhiteBitmap(3, 2, 2.0);
  for (int i = 0; i < 6 * 4; ++i) source->Bits()[i] = ColorToPixel(RGB(i * 10, 255 - i * 10, i));
  auto target = WhiteBitmap(5, 3, 2.0);
  target->Canvas().CopyRect(Rect(1, 1, 4, 3), source->Canvas(), Rect(0, 0, 3, 2));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(target->Bits()[(y + 2) * 10 + x + 2], source->Bits()[y * 6 + x]) << x << ", " << y;

  // Drawn as a graphic too, and a bitmap of ratio 1 is enlarged to the device size.
  auto drawn = WhiteBitmap(3, 2, 2.0);
  source->Draw(drawn->Canvas(), Rect(0, 0, 3, 2));
  EXPECT_EQ(DevicePicture(*drawn), DevicePicture(*source));
  auto plain = FromPicture("#.r\n"
                           "by.\n");
  plain->Draw(drawn->Canvas(), Rect(0, 0, 3, 2));
  EXPECT_EQ(DevicePicture(*drawn),
            "##..rr\n"
            "##..rr\n"
            "bbyy..\n"
            "bbyy..\n");
}

TEST(ScaledCanvasTest, ResamplingAveragesTheAreaEachTargetPixelCovers) {
  // 4 x 2 into 2 x 1: each target pixel the mean of a 2 x 2 block.
  std::uint32_t from[8] = {ColorToPixel(RGB(0, 0, 0)),     ColorToPixel(RGB(100, 0, 0)), ColorToPixel(RGB(255, 255, 255)),
                           ColorToPixel(RGB(255, 255, 255)), ColorToPixel(RGB(0, 0, 0)),   ColorToPixel(RGB(100, 0, 0)),
                           ColorToPixel(RGB(255, 255, 255)), ColorToPixel(RGB(255, 255, 255))};
  std::uint32_t to[2] = {};
  TPixelBuffer source{from, 4, 2, 4}, target{to, 2, 1, 2};
  ResamplePixels(source, target);
  EXPECT_EQ(to[0], ColorToPixel(RGB(50, 0, 0)));
  EXPECT_EQ(to[1], ColorToPixel(RGB(255, 255, 255)));

  // 4 into 3: each target pixel covers 4/3 source pixels.
  std::uint32_t row[4] = {ColorToPixel(RGB(0, 0, 0)), ColorToPixel(RGB(80, 0, 0)), ColorToPixel(RGB(40, 0, 0)),
                          ColorToPixel(RGB(120, 0, 0))};
  std::uint32_t three[3] = {};
  TPixelBuffer rowSource{row, 4, 1, 4}, threeTarget{three, 3, 1, 3};
  ResamplePixels(rowSource, threeTarget);
  EXPECT_EQ(PixelToColor(three[0]), RGB(20, 0, 0));   // (0 + 80 / 3) / (4 / 3)
  EXPECT_EQ(PixelToColor(three[1]), RGB(60, 0, 0));   // (80 + 40) / 2
  EXPECT_EQ(PixelToColor(three[2]), RGB(100, 0, 0));  // (40 / 3 + 120) / (4 / 3)
}

// ---------------------------------------------------------------------------------------
// Surfaces

// A windowless control that draws a circle over its whole area.
class TCircle : public TGraphicControl {
 public:
  explicit TCircle(TComponent* owner) : TGraphicControl(owner) {}
  void Paint() override {
    Canvas().Pen().SetStyle(psClear);
    Canvas().Brush().SetColor(clBlue);
    Canvas().Ellipse(0, 0, Width() + 1, Height() + 1);
  }
};

TEST(ScaledSurfaceTest, AFormPaintsAtTheRatioTheBackendTellsAndAgainWhenItChanges) {
  THeadlessSession session;
  THeadlessPlatform& ui = session.Platform();
  TForm form(nullptr);
  form.SetColor(clWhite);
  form.SetBounds(10, 10, 200, 150);
  auto* circle = new TCircle(&form);
  circle->SetParent(&form);
  circle->SetBounds(3, 2, 4, 4);
  form.Show();
  ui.ProcessMessages();
  TBitmap atOne;
  form.PaintTo(atOne);
  EXPECT_EQ(atOne.PixelRatio(), 1.0);

  // The screen's ratio reaches forms with a handle at once.
  ui.SetPixelRatio(2.0);
  EXPECT_EQ(form.PixelRatio(), 2.0);
  ui.ProcessMessages();
  ASSERT_EQ(form.Surface()->PixelRatio(), 2.0);
  EXPECT_EQ(form.Surface()->Width(), 7);  // logical: as far as the child reaches
  EXPECT_EQ(form.Surface()->PixelWidth(), 14);
  TBitmap atTwo;
  form.PaintTo(atTwo);
  EXPECT_EQ(atTwo.PixelRatio(), 2.0);
  EXPECT_EQ(atTwo.Width(), form.ClientWidth());
  EXPECT_EQ(atTwo.PixelWidth(), 2 * form.ClientWidth());
  // The circle at (3, 2), 4 x 4 logical: 8 x 8 device pixels from (6, 4), round.
  auto at = [&](int x, int y) { return PixelToColor(atTwo.Bits()[static_cast<std::size_t>(y) * atTwo.PixelWidth() + x]); };
  EXPECT_EQ(at(6 + 3, 4), clBlue);
  EXPECT_EQ(at(6 + 1, 4), clWhite);  // a doubled 4 x 4 circle would be blue here
  EXPECT_EQ(at(6, 4 + 3), clBlue);
  EXPECT_EQ(at(6, 4 + 1), clWhite);
  EXPECT_EQ(at(5, 7), clWhite);
  EXPECT_EQ(at(14, 7), clWhite);

  // A form made later takes the ratio when its handle is made.
  TForm later(nullptr);
  EXPECT_EQ(later.PixelRatio(), 1.0);
  later.Show();
  EXPECT_EQ(later.PixelRatio(), 2.0);

  // Back on a screen of ratio 1: the same pixels as before.
  ui.SetPixelRatio(1.0);
  TBitmap again;
  form.PaintTo(again);
  EXPECT_EQ(again.PixelRatio(), 1.0);
  EXPECT_EQ(Picture(again), Picture(atOne));
}

}  // namespace
