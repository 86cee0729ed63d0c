// The status bar is painted by the core on its surface: its panels side by side, each
// framed as its bevel says, with its text at the left, the same on every backend.
#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/Forms.h"

namespace {

struct TPanelSpec {
  int Width;
  TStatusPanelBevel Bevel;
  const char* Text;
};

// A form with a status bar 300 x 19 at its top left holding these panels.
struct StatusBarFixture : ::testing::Test {
  THeadlessSession session;
  TForm* form = new TForm(Application);
  TStatusBar* bar = new TStatusBar(form);

  void Make(const std::vector<TPanelSpec>& panels, bool simple = false) {
    form->SetPosition(poDesigned);
    form->SetBounds(10, 10, 400, 120);
    bar->SetAlign(alNone);
    bar->SetBounds(0, 0, 300, 19);
    bar->SetParent(form);
    for (const TPanelSpec& p : panels) {
      TStatusPanel* panel = bar->Panels().Add();
      panel->SetWidth(p.Width);
      panel->SetBevel(p.Bevel);
      panel->SetText(p.Text);
    }
    bar->SetSimplePanel(simple);
    form->Show();
    session.Platform().ProcessMessages();
  }
  TColor At(int x, int y) { return bar->Surface()->Canvas().Pixels(x, y); }
  static TColor Rgb(TColor c) { return ColorToRGB(c); }
};

}  // namespace

TEST_F(StatusBarFixture, PanelsLieSideBySideTwoPixelsApartAndTheLastTakesTheRest) {
  Make({{100, pbLowered, ""}, {80, pbRaised, ""}, {60, pbNone, ""}, {10, pbLowered, ""}});
  ASSERT_EQ(bar->PaintedPanelCount(), 4);
  const TRect expected[] = {Rect(0, 2, 98, 19), Rect(100, 2, 178, 19), Rect(180, 2, 238, 19), Rect(240, 2, 298, 19)};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bar->PanelRect(i), expected[i]) << i;
  bar->SetSimplePanel(true);
  EXPECT_EQ(bar->PaintedPanelCount(), 1);
  EXPECT_EQ(bar->PanelRect(0), Rect(0, 2, 298, 19));
}

// Sunken: shadow above and at the left, highlight at the right and below (its corners
// too); raised the other way round; pbNone without a frame. The text is drawn in the
// bar's font 3 pixels inside the panel, centred on its height (the fixed text service draws
// each character as a block one pixel inside a cell 6 wide and 13 high).
TEST_F(StatusBarFixture, EachPanelIsFramedAsItsBevelSaysWithItsTextAtTheLeft) {
  Make({{100, pbLowered, "Ab"}, {80, pbRaised, ""}, {60, pbNone, "Cd"}, {10, pbLowered, ""}});
  bar->Font().SetColor(clRed);
  session.Platform().ProcessMessages();
  const struct {
    const char* What;
    int X, Y;
    TColor Colour;
  } cases[] = {
      {"above the panels", 50, 1, clBtnFace},
      {"sunken: top", 50, 2, clBtnShadow},
      {"sunken: top left", 0, 2, clBtnShadow},
      {"sunken: left", 0, 10, clBtnShadow},
      {"sunken: bottom left", 0, 18, clBtnHighlight},
      {"sunken: top right", 97, 2, clBtnHighlight},
      {"sunken: right", 97, 10, clBtnHighlight},
      {"sunken: bottom", 50, 18, clBtnHighlight},
      {"the gap", 98, 10, clBtnFace},
      {"inside", 60, 10, clBtnFace},
      {"text: first character", 5, 10, clRed},
      {"text: between the characters", 9, 10, clBtnFace},
      {"text: second character", 11, 10, clRed},
      {"text: above", 5, 4, clBtnFace},
      {"raised: top", 120, 2, clBtnHighlight},
      {"raised: left", 100, 10, clBtnHighlight},
      {"raised: right", 177, 10, clBtnShadow},
      {"raised: bottom", 120, 18, clBtnShadow},
      {"no frame: top", 200, 2, clBtnFace},
      {"no frame: left", 180, 10, clBtnFace},
      {"no frame: text", 185, 10, clRed},
      {"last: right, the rest of the bar", 297, 10, clBtnHighlight},
      {"right of the last", 298, 10, clBtnFace},
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.X, c.Y), Rgb(c.Colour)) << c.What;

  // A change of a panel is painted.
  bar->Panels().Items(1)->SetBevel(pbLowered);
  session.Platform().ProcessMessages();
  EXPECT_EQ(At(100, 10), Rgb(clBtnShadow));
  EXPECT_EQ(At(177, 10), Rgb(clBtnHighlight));
}

TEST_F(StatusBarFixture, ASimplePanelIsOneSunkenPanelAcrossTheBarWithoutText) {
  Make({{100, pbRaised, "Ab"}}, true);
  EXPECT_EQ(At(0, 10), Rgb(clBtnShadow));
  EXPECT_EQ(At(150, 2), Rgb(clBtnShadow));
  EXPECT_EQ(At(297, 10), Rgb(clBtnHighlight));
  EXPECT_EQ(At(5, 10), Rgb(clBtnFace));  // no text
}
