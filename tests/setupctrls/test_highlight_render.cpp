// Highlight markers, their looks: the ring shading with its worked pixel values, the look
// each (lit, active) pair shows, a paint that changes nothing, rendering once before the
// first paint from the picture beneath, markers never painted, type changes after the
// first paint (at a new pixel ratio too), and the menu a marker takes from its parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Bitmap.h"
#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Menus.h"

namespace {

// The colour of a pixel of a 32-bit bitmap (blue, green, red, spare byte in memory).
TColor PixelOf(const TBitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.ScanLine(y) + 4 * x;
  return RGB(p[2], p[1], p[0]);
}

std::string Rgb(TColor c) {
  return "(" + std::to_string(c & 0xFF) + ", " + std::to_string((c >> 8) & 0xFF) + ", " +
         std::to_string((c >> 16) & 0xFF) + ")";
}

// Each pixel of the picture gets its own colour, so copies from the wrong place show.
TColor Pattern(int x, int y) { return RGB(40 + (x * 7) % 200, 30 + (y * 11) % 200, 90 + ((x + y) * 5) % 160); }

enum TLook { lkNormal, lkHot, lkBright };
const char* const kLookNames[] = {"normal", "hot", "bright"};

// A shown form with a board image at (10, 10), not centred, showing a picture of its own
// size in which every pixel is `background`, or the pattern above when background is -1.
struct BoardScene {
  THeadlessSession Session;
  THeadlessPlatform& Ui = Session.Platform();
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TBoardImage* Board = new TBoardImage(Form.get());
  TMainMenu* MainMenu = new TMainMenu(Form.get());

  explicit BoardScene(TColor background, int width = 200, int height = 120) {
    Form->SetPosition(poDesigned);
    Form->SetBounds(50, 40, 400, 300);
    Board->SetParent(Form.get());
    Board->SetCenterOnForm(false);
    Board->SetAutoSize(false);
    Board->SetBounds(10, 10, width, height);
    Board->SetMenu(MainMenu);
    SetPicture(background);
  }

  void SetPicture(TColor background) {
    TBitmap bitmap(Board->Width(), Board->Height());
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x) bitmap.Canvas().SetPixels(x, y, background < 0 ? Pattern(x, y) : background);
    TPicture picture;
    picture.SetGraphic(&bitmap);
    Board->SetPicture(&picture);
  }

  TBoardHighlight* Add(int left, int top, int width = 65, int height = 65, THighlightType type = htSettings,
                       TWinControl* parent = nullptr) {
    auto* h = new TBoardHighlight(Form.get());
    h->SetBounds(left, top, width, height);
    h->SetHighlightType(type);
    h->SetParent(parent ? parent : Board);
    return h;
  }

  void ShowAndPaint() {
    if (!Form->Visible()) Form->Show();
    Ui.ProcessMessages();
  }

  // A pixel of the board image's surface, in the marker's coordinates.
  TColor Shown(TBoardHighlight* h, int x, int y) { return Board->Surface()->Canvas().Pixels(h->Left() + x, h->Top() + y); }
};

const TBitmap& LookOf(const TBoardHighlight& h, TLook look) {
  return look == lkNormal ? h.NormalImage() : look == lkHot ? h.HotImage() : h.BrightImage();
}

// The device pixels of a look made over black: '#' where the ring changed the pixel.
std::string ChangedOverBlack(const TBitmap& image) {
  std::string changed;
  for (int y = 0; y < image.PixelHeight(); ++y) {
    for (int x = 0; x < image.PixelWidth(); ++x) changed += PixelOf(image, x, y) == clBlack ? '.' : '#';
    changed += '\n';
  }
  return changed;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The worked values of a 65 x 65 marker (sx = sy = 0.03125). Centre (32, 32): 0.16 of the
// strength; (60, 32) on radius 0.875; (58, 32) on 0.8125; (59, 32) on 0.84375.

TEST(HighlightLooks, WorkedPixelValuesOfA65By65Marker) {
  const TColor black = clBlack, white = clWhite, grey = RGB(5, 5, 5), any = RGB(30, 140, 200);
  struct Case {
    THighlightType Type;
    TLook Look;
    TColor Background;
    int X, Y;
    TColor Expected;
  };
  const Case cases[] = {
      // Centre: settings 0.5 / 0.75 / 1.0 of 0.16 yellow; the bright look keeps 0.16 inside.
      {htSettings, lkNormal, black, 32, 32, RGB(20, 20, 0)},
      {htSettings, lkNormal, white, 32, 32, RGB(255, 255, 235)},
      {htSettings, lkHot, black, 32, 32, RGB(31, 31, 0)},
      {htSettings, lkHot, white, 32, 32, RGB(255, 255, 224)},
      {htSettings, lkBright, black, 32, 32, RGB(41, 41, 0)},
      {htSettings, lkBright, white, 32, 32, RGB(255, 255, 214)},
      // Options: 0.25 / 0.5 / 1.0 of 0.16 blue.
      {htOptions, lkNormal, black, 32, 32, RGB(0, 0, 10)},
      {htOptions, lkNormal, white, 32, 32, RGB(245, 245, 255)},
      {htOptions, lkHot, black, 32, 32, RGB(0, 0, 20)},
      {htOptions, lkHot, white, 32, 32, RGB(235, 235, 255)},
      {htOptions, lkBright, black, 32, 32, RGB(0, 0, 41)},
      {htOptions, lkBright, white, 32, 32, RGB(214, 214, 255)},
      // Calibration: 0.5 / 0.75 / 1.0 of 0.16 red.
      {htCalibration, lkNormal, black, 32, 32, RGB(20, 0, 0)},
      {htCalibration, lkNormal, white, 32, 32, RGB(255, 235, 235)},
      {htCalibration, lkHot, black, 32, 32, RGB(31, 0, 0)},
      {htCalibration, lkHot, white, 32, 32, RGB(255, 224, 224)},
      {htCalibration, lkBright, black, 32, 32, RGB(41, 0, 0)},
      {htCalibration, lkBright, white, 32, 32, RGB(255, 214, 214)},
      // Radius 0.875, full strength of the look: 127.5 rounds to 128.
      {htSettings, lkNormal, black, 60, 32, RGB(128, 128, 0)},
      {htSettings, lkNormal, white, 60, 32, RGB(255, 255, 128)},
      {htSettings, lkNormal, grey, 60, 32, RGB(130, 130, 2)},  // 2.5 rounds to the even 2
      {htSettings, lkHot, black, 60, 32, RGB(191, 191, 0)},
      // Bright: white on 0.875, pure yellow on 0.8125, half of each at 0.84375.
      {htSettings, lkBright, black, 60, 32, RGB(255, 255, 255)},
      {htSettings, lkBright, any, 60, 32, RGB(255, 255, 255)},
      {htSettings, lkBright, black, 58, 32, RGB(255, 255, 0)},
      {htSettings, lkBright, any, 58, 32, RGB(255, 255, 0)},
      {htSettings, lkBright, black, 59, 32, RGB(255, 255, 128)},
      {htSettings, lkBright, any, 59, 32, RGB(255, 255, 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.Type) << ", " << kLookNames[c.Look] << " over "
                                    << Rgb(c.Background) << " at " << c.X << "," << c.Y);
    BoardScene scene(c.Background);
    TBoardHighlight* h = scene.Add(20, 30, 65, 65, c.Type);
    scene.ShowAndPaint();
    EXPECT_EQ(Rgb(PixelOf(LookOf(*h, c.Look), c.X, c.Y)), Rgb(c.Expected));
  }
}

TEST(HighlightLooks, PixelsOnOrOutsideTheEllipseKeepThePicture) {
  BoardScene scene(-1);
  TBoardHighlight* h = scene.Add(20, 30);
  scene.ShowAndPaint();
  for (TLook look : {lkNormal, lkHot, lkBright}) {
    for (TPoint p : {Point(0, 0), Point(32, 0), Point(0, 32), Point(64, 32), Point(32, 64), Point(64, 0), Point(0, 64),
                     Point(64, 64)}) {
      SCOPED_TRACE(testing::Message() << kLookNames[look] << " at " << p.X << "," << p.Y);
      EXPECT_EQ(Rgb(PixelOf(LookOf(*h, look), p.X, p.Y)), Rgb(Pattern(20 + p.X, 30 + p.Y)));
    }
    EXPECT_NE(PixelOf(LookOf(*h, look), 32, 1), Pattern(52, 31));  // just inside
  }
}

// A 9 x 7 marker over black: a pixel changes exactly when it lies inside the inscribed
// ellipse (sx = 0.25, sy = 1/3), in every look.
TEST(HighlightLooks, ExactlyThePixelsInsideTheEllipseChange) {
  BoardScene scene(clBlack);
  TBoardHighlight* h = scene.Add(3, 4, 9, 7);
  scene.ShowAndPaint();
  const std::string expected =
      ".........\n"
      "..#####..\n"
      ".#######.\n"
      ".#######.\n"
      ".#######.\n"
      "..#####..\n"
      ".........\n";
  for (TLook look : {lkNormal, lkHot, lkBright}) EXPECT_EQ(ChangedOverBlack(LookOf(*h, look)), expected) << kLookNames[look];
}

// Where the bright band mixes into white, the fourth byte is white's as the canvas stores
// it (0xFF); everywhere else it is the picture's own.
TEST(HighlightLooks, ShadingKeepsTheSpareByteExceptWhereTheBrightBandTurnsWhite) {
  TBitmap image(65, 65);
  for (int y = 0; y < 65; ++y)
    for (int x = 0; x < 65; ++x) image.ScanLine(y)[4 * x + 3] = 0x7F;
  ShadeRing(image, 64, 64, 1.0f, clYellow, true);
  EXPECT_EQ(image.ScanLine(32)[4 * 32 + 3], 0x7F);  // centre: the picture's own byte
  EXPECT_EQ(image.ScanLine(32)[4 * 60 + 3], 0xFF);  // radius 0.875: mixed into white
  EXPECT_EQ(image.ScanLine(0)[4 * 0 + 3], 0x7F);
}

// ---------------------------------------------------------------------------------------
// At a screen's pixel ratio: the looks are shaded on the device pixels beneath the marker,
// the ring's geometry scaled to them.

// The 9 x 7 marker above at ratio 2: 18 x 14 device pixels, the ellipse inscribed in them
// (sx = 2/17, sy = 2/13), not the 9 x 7 one doubled.
TEST(HighlightLooksScaled, ExactlyTheDevicePixelsInsideTheScaledEllipseChange) {
  BoardScene scene(clBlack);
  scene.Ui.SetPixelRatio(2.0);
  TBoardHighlight* h = scene.Add(3, 4, 9, 7);
  scene.ShowAndPaint();
  const std::string expected =
      "..................\n"
      "....##########....\n"
      "...############...\n"
      "..##############..\n"
      ".################.\n"
      ".################.\n"
      ".################.\n"
      ".################.\n"
      ".################.\n"
      ".################.\n"
      "..##############..\n"
      "...############...\n"
      "....##########....\n"
      "..................\n";
  for (TLook look : {lkNormal, lkHot, lkBright}) {
    const TBitmap& image = LookOf(*h, look);
    ASSERT_EQ(image.PixelWidth(), 18) << kLookNames[look];
    ASSERT_EQ(image.PixelHeight(), 14) << kLookNames[look];
    EXPECT_EQ(ChangedOverBlack(image), expected) << kLookNames[look];
  }
}

// Over a picture of many colours: each look is the shading rule applied to the device
// pixels the board shows beneath the marker, and the surface shows the look there.
TEST(HighlightLooksScaled, TheLooksShadeTheDevicePixelsBeneathAndShowOnTheSurface) {
  BoardScene scene(-1);
  scene.Ui.SetPixelRatio(2.0);
  TBoardHighlight* h = scene.Add(20, 30);
  scene.ShowAndPaint();
  // The board's picture is of ratio 1 here: each of its pixels covers 2 x 2 device pixels.
  const struct {
    TLook Look;
    float Strength;
    bool Bright;
  } looks[] = {{lkNormal, h->NormalAlpha(), false}, {lkHot, h->HotAlpha(), false}, {lkBright, h->BrightAlpha(), true}};
  for (const auto& l : looks) {
    TBitmap expected;
    expected.SetPixelRatio(2.0);
    expected.SetSize(65, 65);
    for (int y = 0; y < 130; ++y)
      for (int x = 0; x < 130; ++x) expected.Bits()[y * 130 + x] = ColorToPixel(Pattern(20 + x / 2, 30 + y / 2));
    ShadeRing(expected, 129, 129, l.Strength, h->RingColor(), l.Bright);
    const TBitmap& look = LookOf(*h, l.Look);
    ASSERT_EQ(look.PixelWidth(), 130);
    long differing = 0;
    for (int i = 0; i < 130 * 130; ++i) differing += look.Bits()[i] != expected.Bits()[i];
    EXPECT_EQ(differing, 0) << kLookNames[l.Look];
  }
  const TBitmap& surface = *scene.Board->Surface();
  ASSERT_EQ(surface.PixelRatio(), 2.0);
  long differing = 0;
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 130; ++x)
      differing += surface.Bits()[(60 + y) * surface.PixelWidth() + 40 + x] != h->NormalImage().Bits()[y * 130 + x];
  EXPECT_EQ(differing, 0);
}

// A window moved to a screen of another ratio: the looks are made again at the new ratio,
// and back at ratio 1 they are those a marker painted at ratio 1 has, bit for bit.
TEST(HighlightLooksScaled, ANewRatioMakesTheLooksAgain) {
  // The looks of a marker painted at ratio 1 only (one toolkit session at a time).
  std::vector<std::vector<std::uint32_t>> reference;
  {
    BoardScene plain(-1);
    TBoardHighlight* h = plain.Add(20, 30);
    plain.ShowAndPaint();
    for (TLook look : {lkNormal, lkHot, lkBright}) {
      const TBitmap& b = LookOf(*h, look);
      ASSERT_EQ(b.PixelWidth(), 65);
      reference.emplace_back(b.Bits(), b.Bits() + 65 * 65);
    }
  }

  BoardScene scene(-1);
  TBoardHighlight* h = scene.Add(20, 30);
  scene.ShowAndPaint();
  scene.Ui.SetPixelRatio(2.0);
  EXPECT_EQ(h->HotImage().PixelWidth(), 130);
  scene.Ui.SetPixelRatio(1.0);
  int i = 0;
  for (TLook look : {lkNormal, lkHot, lkBright}) {
    const TBitmap& a = LookOf(*h, look);
    ASSERT_EQ(a.PixelWidth(), 65);
    EXPECT_TRUE(std::equal(a.Bits(), a.Bits() + 65 * 65, reference[i++].begin())) << kLookNames[look];
  }
}

// The looks made again at a new ratio keep the shading of the first paint: a type written
// since then changes neither those nor the looks back at the first ratio.
TEST(HighlightLooksScaled, ANewRatioKeepsTheShadingOfTheFirstPaint) {
  BoardScene scene(clBlack);
  TBoardHighlight* h = scene.Add(20, 30);
  scene.ShowAndPaint();
  ASSERT_EQ(Rgb(scene.Shown(h, 32, 32)), Rgb(RGB(20, 20, 0)));
  h->SetHighlightType(htCalibration);  // red, would give (20, 0, 0) at the centre
  scene.Ui.ProcessMessages();
  for (int ratio : {2, 1}) {
    SCOPED_TRACE(testing::Message() << "ratio " << ratio);
    scene.Ui.SetPixelRatio(ratio);
    scene.Ui.ProcessMessages();
    ASSERT_EQ(scene.Board->Surface()->PixelRatio(), ratio);
    const int centre = 32 * ratio;
    const int stride = scene.Board->Surface()->PixelWidth();
    const std::uint32_t shown = scene.Board->Surface()->Bits()[(30 * ratio + centre) * stride + 20 * ratio + centre];
    EXPECT_EQ(Rgb(PixelToColor(shown)), Rgb(RGB(20, 20, 0)));
    // Each look, every device pixel: the yellow ring of htSettings over the black picture.
    const struct {
      TLook Look;
      float Strength;
      bool Bright;
    } looks[] = {{lkNormal, 0.5f, false}, {lkHot, 0.75f, false}, {lkBright, 1.0f, true}};
    for (const auto& l : looks) {
      TBitmap expected;
      expected.SetPixelRatio(ratio);
      expected.SetSize(65, 65);
      const int n = expected.PixelWidth() * expected.PixelHeight();
      std::fill(expected.Bits(), expected.Bits() + n, ColorToPixel(clBlack));
      ShadeRing(expected, expected.PixelWidth() - 1, expected.PixelHeight() - 1, l.Strength, clYellow, l.Bright);
      const TBitmap& look = LookOf(*h, l.Look);
      ASSERT_EQ(look.PixelWidth(), 65 * ratio) << kLookNames[l.Look];
      EXPECT_TRUE(std::equal(look.Bits(), look.Bits() + n, expected.Bits())) << kLookNames[l.Look];
    }
  }
}

// ---------------------------------------------------------------------------------------
// Which look a paint shows

TEST(HighlightPaint, ShowsTheLookThatLitAndActiveChoose) {
  BoardScene scene(-1);
  TBoardHighlight* h = scene.Add(20, 30);
  h->SetCreatePopup(false);  // no popup window to take the activation
  scene.ShowAndPaint();
  ASSERT_NE(PixelOf(h->NormalImage(), 60, 32), PixelOf(h->HotImage(), 60, 32));
  ASSERT_NE(PixelOf(h->HotImage(), 60, 32), PixelOf(h->BrightImage(), 60, 32));
  ASSERT_NE(PixelOf(h->NormalImage(), 60, 32), PixelOf(h->BrightImage(), 60, 32));
  struct Case {
    bool Lit, Active;
    TLook Look;
  };
  const Case cases[] = {{true, false, lkHot}, {true, true, lkBright}, {false, true, lkHot}, {false, false, lkNormal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lit " << c.Lit << " active " << c.Active);
    if (c.Lit && !h->Lit()) h->Perform(CM_MOUSEENTER, 0, 0);
    if (!c.Lit) h->Unlight();
    h->SetActive(c.Active, false);
    ASSERT_EQ(h->Lit(), c.Lit);
    scene.Ui.ProcessMessages();
    const TBitmap& look = LookOf(*h, c.Look);
    int wrong = 0;
    for (int y = 0; y < 65; ++y)
      for (int x = 0; x < 65; ++x) wrong += scene.Shown(h, x, y) != PixelOf(look, x, y);
    EXPECT_EQ(wrong, 0);
  }
}

// A paint only paints: on a canvas of another ratio it neither makes the looks again nor
// touches the menu; that is the preparation's work.
TEST(HighlightPaint, APaintMakesNoLooksAndNoMenuEntries) {
  BoardScene scene(-1);
  TBoardHighlight* h = scene.Add(20, 30);
  scene.ShowAndPaint();
  const int entries = scene.MainMenu->Items()->Count();
  ASSERT_GT(entries, 0);
  TBitmap elsewhere;
  elsewhere.SetPixelRatio(2.0);
  elsewhere.SetSize(65, 65);
  for (int i = 0; i < 2; ++i) {
    h->Canvas().SetTarget(elsewhere.Buffer(), Point(0, 0), Rect(0, 0, 65, 65), 2.0);
    h->Paint();
    h->Canvas().ClearTarget();
  }
  EXPECT_EQ(h->NormalImage().PixelRatio(), 1.0);
  EXPECT_EQ(h->NormalImage().PixelWidth(), 65);
  EXPECT_EQ(PixelOf(h->NormalImage(), 0, 0), Pattern(20, 30));
  EXPECT_EQ(scene.MainMenu->Items()->Count(), entries);
  EXPECT_FALSE(scene.Board->SurfaceDirty());
}

// ---------------------------------------------------------------------------------------
// Rendering once, at the first paint

TEST(HighlightRendering, LooksComeFromThePictureAtTheFirstPaintOnly) {
  BoardScene scene(clBlack);
  TBoardHighlight* h = scene.Add(20, 30);
  scene.ShowAndPaint();
  ASSERT_EQ(Rgb(scene.Shown(h, 32, 32)), Rgb(RGB(20, 20, 0)));

  scene.SetPicture(clWhite);
  h->Invalidate();
  scene.Ui.ProcessMessages();
  EXPECT_EQ(Rgb(scene.Board->Surface()->Canvas().Pixels(150, 100)), Rgb(clWhite));  // the new picture
  EXPECT_EQ(Rgb(scene.Shown(h, 32, 32)), Rgb(RGB(20, 20, 0)));  // the marker still shows the old one
  EXPECT_EQ(Rgb(scene.Shown(h, 0, 0)), Rgb(clBlack));
  EXPECT_EQ(Rgb(PixelOf(h->HotImage(), 32, 32)), Rgb(RGB(31, 31, 0)));
}

TEST(HighlightRendering, AMarkerPaintedLaterSeesTheMarkersBelowIt) {
  BoardScene scene(clBlack);
  TBoardHighlight* below = scene.Add(20, 30);
  TBoardHighlight* above = scene.Add(52, 30);  // its left column lies on below's centre row
  scene.ShowAndPaint();
  EXPECT_EQ(Rgb(PixelOf(above->NormalImage(), 0, 32)), Rgb(PixelOf(below->NormalImage(), 32, 32)));
}

TEST(HighlightRendering, AChangeOfTypeAfterTheFirstPaintKeepsTheLook) {
  BoardScene scene(clBlack);
  TBoardHighlight* h = scene.Add(20, 30);
  scene.ShowAndPaint();
  h->SetHighlightType(htSettings);  // the stored type: nothing to repaint
  EXPECT_FALSE(scene.Board->SurfaceDirty());

  h->SetHighlightType(htCalibration);
  EXPECT_TRUE(scene.Board->SurfaceDirty());
  EXPECT_EQ(h->RingColor(), clRed);
  scene.Ui.ProcessMessages();
  EXPECT_EQ(Rgb(scene.Shown(h, 32, 32)), Rgb(RGB(20, 20, 0)));  // still yellow
  EXPECT_EQ(Rgb(PixelOf(h->BrightImage(), 58, 32)), Rgb(RGB(255, 255, 0)));
}

// A marker renders and takes its parent board image's menu at its first paint; under any
// other parent it renders but takes no menu; never painted, it does neither.
TEST(HighlightRendering, TheFirstPaintRendersAndTakesTheMenuOfABoardImageOnly) {
  struct Case {
    const char* Name;
    bool OnBoard;
    bool Visible;
    bool Rendered;
    bool TakesMenu;
  };
  const Case cases[] = {
      {"on the board image", true, true, true, true},
      {"on a plain panel", false, true, true, false},
      {"hidden on the board image", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BoardScene scene(clBlack);
    auto* panel = new TPanel(scene.Form.get());
    panel->SetParent(scene.Form.get());
    panel->SetBounds(220, 10, 100, 100);
    panel->SetColor(clBlack);
    panel->SetBevelOuter(bvNone);
    TBoardHighlight* h = scene.Add(5, 5, 65, 65, htSettings, c.OnBoard ? static_cast<TWinControl*>(scene.Board) : panel);
    h->SetVisible(c.Visible);
    scene.ShowAndPaint();
    EXPECT_EQ(h->Prepared(), c.Rendered);
    for (TLook look : {lkNormal, lkHot, lkBright}) {
      EXPECT_EQ(LookOf(*h, look).Width(), c.Rendered ? 65 : 0) << kLookNames[look];
      EXPECT_EQ(LookOf(*h, look).Height(), c.Rendered ? 65 : 0) << kLookNames[look];
    }
    EXPECT_EQ(h->Menu(), c.TakesMenu ? scene.MainMenu : nullptr);
    if (c.Rendered) {
      EXPECT_EQ(Rgb(PixelOf(h->NormalImage(), 32, 32)), Rgb(RGB(20, 20, 0)));
    }
  }
}

// One pixel wide or high, the ellipse has no inside: the marker shows the picture.
TEST(HighlightRendering, AMarkerOnePixelWideOrHighShowsThePictureUnchanged) {
  for (TSize size : {TSize{1, 40}, TSize{40, 1}, TSize{1, 1}}) {
    SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
    BoardScene scene(-1);
    TBoardHighlight* h = scene.Add(20, 30, size.cx, size.cy);
    scene.ShowAndPaint();
    for (TLook look : {lkNormal, lkHot, lkBright})
      for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) ASSERT_EQ(PixelOf(LookOf(*h, look), x, y), Pattern(20 + x, 30 + y));
  }
}
