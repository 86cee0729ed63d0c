// The two-pin jumper: its picture on the parent's surface (compared as text, one character
// a colour), the orientation turn and the exchange of the bounds, clicks through the
// headless mouse and setters that only repaint.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/RadioPanel.h"
#include "setupctrls/TwoJumper.h"

#include "tests/support/TextPicture.h"

#include "toolkit/Bitmap.h"
#include "tests/setupctrls/PanelOnFormFixture.h"

namespace {

const std::map<char, TColor>& Palette() {
  static const std::map<char, TColor> palette{{'-', clBtnFace}, {'#', clBlack}, {'g', clGray}, {'y', clYellow},
                                              {'m', clMaroon},  {'w', clWhite}, {'b', clBlue}};
  return palette;
}

// The area of a surface as text.
std::string Picture(TWinControl& parent, const TRect& area) {
  return TextPicture(parent.Surface()->Canvas(), area, Palette());
}

std::string Replace(std::string text, char from, char to) { return ReplaceChar(std::move(text), from, to); }

// The default jumper, open and closed, upright on a clBtnFace background.
const std::string kOpen =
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
    "----------------------------------\n";

const std::string kClosed =
    "##################################\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "#mmmmmmmmyyymmmmmmmmmyyymmmmmmmmm#\n"
    "#mmmmmmmyyyyymmmmmmmyyyyymmmmmmmm#\n"
    "#mmmmmmmyyyyymmmmmmmyyyyymmmmmmmm#\n"
    "#mmmmmmmyyyyymmmmmmmyyyyymmmmmmmm#\n"
    "#mmmmmmmmyyymmmmmmmmmyyymmmmmmmmm#\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "##################################\n";

// Where the orientation puts pixel (x, y) of a W x H upright drawing.
TPoint Turned(TOrientationType orientation, int x, int y, int w, int h) {
  switch (orientation) {
    case otDown: return Point(w - 1 - x, h - 1 - y);
    case otLeft: return Point(y, w - 1 - x);
    case otRight: return Point(h - 1 - y, x);
    default: return Point(x, y);
  }
}

// Picture of `upright` turned by the orientation, built from the mapping pixel by pixel.
std::string TurnPicture(const std::string& upright, TOrientationType orientation) {
  std::vector<std::string> rows;
  for (size_t at = 0, next; at < upright.size(); at = next + 1) {
    next = upright.find('\n', at);
    rows.push_back(upright.substr(at, next - at));
  }
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  const bool across = orientation == otUp || orientation == otDown;
  std::vector<std::string> out(across ? h : w, std::string(across ? w : h, ' '));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      TPoint t = Turned(orientation, x, y, w, h);
      out[t.Y][t.X] = rows[y][x];
    }
  std::string text;
  for (const std::string& row : out) text += row + "\n";
  return text;
}

class TTestRadioPanel : public TRadioPanel {
  TK_CLASS(TTestRadioPanel, TRadioPanel)
 public:
  using TRadioPanel::TRadioPanel;
};
TK_IMPLEMENT_CLASS(TTestRadioPanel, TRadioPanel)

struct TClickLog {
  std::vector<std::string> Entries;
  void Clicked(TObject* sender) {
    Entries.push_back(std::string("click ") + (static_cast<TTwoJumper*>(sender)->Closed() ? "closed" : "open"));
  }
};

// A shown form with a visible radio panel of colour clBtnFace at (0, 0); jumpers go on it.
struct TwoJumperFixture : PanelOnFormFixture {
  TClickLog log;

  TTwoJumper* AddJumper(int left, int top, int width = 34, int height = 18, TWinControl* parent = nullptr) {
    auto* jumper = new TTwoJumper(form);
    jumper->SetBounds(left, top, width, height);
    jumper->SetParent(parent ? parent : panel);
    jumper->OnClick = MakeEvent<&TClickLog::Clicked>(&log);
    return jumper;
  }
  std::string Painted(TTwoJumper* jumper) {
    auto* parent = jumper->Parent();
    parent->PaintSurfaceFully();
    return Picture(*parent, jumper->BoundsRect());
  }
  void WaitPastDoubleClick() { ui.AdvanceTime(Application->DoubleClickTime() + 1); }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Pictures

TEST_F(TwoJumperFixture, DefaultJumperShowsBodyOrShuntWithTwoPins) {
  TTwoJumper* jumper = AddJumper(5, 7);
  EXPECT_EQ(Painted(jumper), kOpen);
  jumper->SetClosed(true);
  EXPECT_EQ(Painted(jumper), kClosed);
}

TEST_F(TwoJumperFixture, PinsFollowTheSizeWithHalvesRoundedToEven) {
  // 30 x 10: spacing 30 / 3.5 = 8.57 -> 9, so the first centre is x = 10; radius
  // min(9 div 3, 10 / 4 = 2.5 -> 2) = 2; centre y = 5. Pins Ellipse(8, 3, 12, 7) and
  // Ellipse(18, 3, 22, 7), filled one pixel smaller: 3 x 3 blocks.
  TTwoJumper* jumper = AddJumper(5, 7, 30, 10);
  EXPECT_EQ(Painted(jumper),
            "------------------------------\n"
            "--##########################--\n"
            "-#gggggggggggggggggggggggggg#-\n"
            "-#ggggggyyygggggggyyyggggggg#-\n"
            "-#ggggggyyygggggggyyyggggggg#-\n"
            "-#ggggggyyygggggggyyyggggggg#-\n"
            "-#gggggggggggggggggggggggggg#-\n"
            "-#gggggggggggggggggggggggggg#-\n"
            "--##########################--\n"
            "------------------------------\n");
}

TEST_F(TwoJumperFixture, WithoutBorderNothingIsBlack) {
  TTwoJumper* jumper = AddJumper(5, 7);
  jumper->SetBorderStyle(bsNone);
  EXPECT_EQ(Painted(jumper), Replace(kOpen, '#', 'g'));
  jumper->SetClosed(true);
  EXPECT_EQ(Painted(jumper), Replace(kClosed, '#', 'm'));
}

TEST_F(TwoJumperFixture, ColoursComeFromTheProperties) {
  TTwoJumper* jumper = AddJumper(5, 7);
  jumper->SetBaseColor(clWhite);
  jumper->SetPinColor(clBlue);
  EXPECT_EQ(Painted(jumper), Replace(Replace(kOpen, 'g', 'w'), 'y', 'b'));
  jumper->SetClosed(true);
  jumper->SetJumperColor(clGray);
  EXPECT_EQ(Painted(jumper), Replace(Replace(kClosed, 'm', 'g'), 'y', 'b'));
}

TEST_F(TwoJumperFixture, BackgroundIsTheColourOfAnExactRadioPanelElseButtonFace) {
  auto* plain = new TPanel(form);
  auto* derived = new TTestRadioPanel(form);
  auto* blue = new TRadioPanel(form);
  const struct {
    const char* Name;
    TWinControl* Parent;
    char Background;
  } cases[] = {
      {"radio panel in clBlue", blue, 'b'},
      {"plain panel in clWhite", plain, '-'},
      {"class derived from TRadioPanel in clWhite", derived, '-'},
  };
  plain->SetColor(clWhite);
  derived->SetColor(clWhite);
  blue->SetColor(clBlue);
  for (const auto& c : cases) {
    c.Parent->SetParent(form);
    c.Parent->SetVisible(true);
    TTwoJumper* jumper = AddJumper(5, 7, 34, 18, c.Parent);
    EXPECT_EQ(Painted(jumper), Replace(kOpen, '-', c.Background)) << c.Name;
  }
}

TEST_F(TwoJumperFixture, OrientationTurnsTheUprightDrawingPixelByPixel) {
  const struct {
    TOrientationType Orientation;
    int Width, Height;
  } cases[] = {{otDown, 34, 18}, {otLeft, 18, 34}, {otRight, 18, 34}};
  for (bool closed : {false, true}) {
    TTwoJumper* upright = AddJumper(0, 0);
    upright->SetClosed(closed);
    const std::string reference = Painted(upright);
    for (const auto& c : cases) {
      TTwoJumper* turned = AddJumper(40, 0, c.Width, c.Height);
      turned->SetClosed(closed);
      turned->SetOrientation(c.Orientation);
      EXPECT_EQ(Painted(turned), TurnPicture(reference, c.Orientation))
          << "orientation " << static_cast<int>(c.Orientation) << (closed ? " closed" : " open");
      EXPECT_EQ(turned->BoundsRect(), Bounds(40, 0, c.Width, c.Height));  // never painted before: kept
      delete turned;
    }
    delete upright;
  }
}

// ---------------------------------------------------------------------------------------
// At a screen's pixel ratio

// The device pixels of a rectangle of a surface (logical coordinates) as text.
std::string DevicePicture(TWinControl& parent, const TRect& area) {
  const TBitmap& surface = *parent.Surface();
  return DeviceTextPicture(surface, DeviceRect(area, surface.PixelRatio()), Palette());
}

// At ratio 2 the jumper is drawn over 68 x 36 device pixels: the outline two device pixels
// thick and the pins round at that resolution (the 5 x 5 logical pin doubled would be
// 6, 6, 10, 10, 10, 10, 10, 10, 6, 6 pixels wide); turned, it is the upright drawing turned.
TEST_F(TwoJumperFixture, AtRatioTwoTheDrawingIsMadeAtDeviceResolution) {
  ui.SetPixelRatio(2.0);
  TTwoJumper* upright = AddJumper(5, 7);
  Painted(upright);
  ASSERT_EQ(panel->Surface()->PixelRatio(), 2.0);
  const std::string device = DevicePicture(*panel, upright->BoundsRect());
  ASSERT_EQ(device.size(), 69u * 36u);
  const std::string firstPin = DevicePicture(*panel, Bounds(5 + 8, 7 + 6, 5, 5));
  EXPECT_EQ(firstPin,
            "gggyyyyggg\n"
            "gyyyyyyyyg\n"
            "gyyyyyyyyg\n"
            "yyyyyyyyyy\n"
            "yyyyyyyyyy\n"
            "yyyyyyyyyy\n"
            "yyyyyyyyyy\n"
            "gyyyyyyyyg\n"
            "gyyyyyyyyg\n"
            "gggyyyyggg\n");
  // The outline along the top, two device pixels thick, then the body.
  EXPECT_EQ(device.substr(0, 69), std::string(68, '-') + "\n");
  EXPECT_EQ(device.substr(69 * 2 + 20, 28), std::string(28, '#'));
  EXPECT_EQ(device.substr(69 * 3 + 20, 28), std::string(28, '#'));
  EXPECT_EQ(device.substr(69 * 4 + 20, 28), std::string(28, 'g'));

  TTwoJumper* turned = AddJumper(50, 0, 18, 34);
  turned->SetOrientation(otRight);
  Painted(turned);
  EXPECT_EQ(DevicePicture(*panel, turned->BoundsRect()), TurnPicture(device, otRight));
}

// ---------------------------------------------------------------------------------------
// Orientation changes

TEST_F(TwoJumperFixture, ChangingBetweenPairsAfterAPaintExchangesTheBoundsAtTheNextPaint) {
  TTwoJumper* jumper = AddJumper(10, 20);
  ui.ProcessMessages();
  const struct {
    std::vector<TOrientationType> Writes;  // all before one paint
    int Width, Height;
  } steps[] = {
      {{otLeft}, 18, 34},
      {{otUp}, 34, 18},
      {{otDown}, 34, 18},
      {{otRight}, 18, 34},
      {{otLeft}, 18, 34},
      {{otDown, otRight, otUp}, 34, 18},  // crossed three times: net once
      {{otLeft, otUp}, 34, 18},           // there and back: no exchange
      {{otDown}, 34, 18},
  };
  for (const auto& s : steps) {
    const TRect before = jumper->BoundsRect();
    for (TOrientationType o : s.Writes) jumper->SetOrientation(o);
    EXPECT_EQ(jumper->BoundsRect(), before);  // the setter only asks for a paint
    ui.ProcessMessages();
    const TOrientationType now = s.Writes.back();
    EXPECT_EQ(jumper->BoundsRect(), Bounds(10, 20, s.Width, s.Height)) << "after writing " << static_cast<int>(now);
    // The exchange repaints the control, so the surface ends up showing the turned picture.
    EXPECT_EQ(Picture(*panel, jumper->BoundsRect()), TurnPicture(kOpen, now)) << static_cast<int>(now);
  }
}

// The exchange is made by the preparation pass ahead of the paint; a paint itself leaves
// the bounds alone, however often it runs.
TEST_F(TwoJumperFixture, TheExchangeIsMadeByThePassAndNotByAPaint) {
  TTwoJumper* jumper = AddJumper(10, 20);
  ui.ProcessMessages();
  jumper->SetOrientation(otLeft);
  TBitmap scratch(40, 40);
  for (int i = 0; i < 2; ++i) {
    jumper->Canvas().SetTarget(scratch.Buffer(), Point(0, 0), Rect(0, 0, 40, 40));
    jumper->Paint();
    jumper->Canvas().ClearTarget();
    EXPECT_EQ(jumper->BoundsRect(), Bounds(10, 20, 34, 18));
  }
  Application->PrepareInvalidSurfaces();
  EXPECT_EQ(jumper->BoundsRect(), Bounds(10, 20, 18, 34));
  EXPECT_TRUE(panel->SurfaceDirty());  // nothing painted yet
  ui.ProcessMessages();
  EXPECT_EQ(jumper->BoundsRect(), Bounds(10, 20, 18, 34));
  EXPECT_EQ(Picture(*panel, jumper->BoundsRect()), TurnPicture(kOpen, otLeft));
}

TEST_F(TwoJumperFixture, OrientationWrittenBeforeTheFirstPaintKeepsTheStoredBounds) {
  // As while loading a description: the bounds are stored for the stored orientation.
  auto* loaded = AddJumper(10, 20, 18, 34);
  loaded->SetOrientation(otRight);
  ui.ProcessMessages();
  EXPECT_EQ(loaded->BoundsRect(), Bounds(10, 20, 18, 34));
  EXPECT_EQ(Picture(*panel, loaded->BoundsRect()), TurnPicture(kOpen, otRight));
  // The pending change was used up by the first paint: later paints keep the bounds too.
  loaded->SetClosed(true);
  ui.ProcessMessages();
  EXPECT_EQ(loaded->BoundsRect(), Bounds(10, 20, 18, 34));
}

// ---------------------------------------------------------------------------------------
// Clicks and setters

TEST_F(TwoJumperFixture, ClicksToggleOnceAndFireOnClickAfterTheToggle) {
  const struct {
    const char* Name;
    std::function<void(TwoJumperFixture&, TTwoJumper*)> Gesture;
    bool Closed;
    std::vector<std::string> Log;
  } cases[] = {
      {"one click", [](TwoJumperFixture& f, TTwoJumper* j) { f.ui.ClickControl(j); }, true, {"click closed"}},
      {"two clicks apart",
       [](TwoJumperFixture& f, TTwoJumper* j) {
         f.ui.ClickControl(j);
         f.WaitPastDoubleClick();
         f.ui.ClickControl(j);
       },
       false,
       {"click closed", "click open"}},
      {"double click",
       [](TwoJumperFixture& f, TTwoJumper* j) {
         f.ui.ClickControl(j);
         f.ui.ClickControl(j);
       },
       true,
       {"click closed"}},
      {"press on it, release outside",
       [](TwoJumperFixture& f, TTwoJumper* j) {
         f.ui.MouseDown(THeadlessPlatform::CentreOf(j));
         f.ui.MouseUp(THeadlessPlatform::ScreenPoint(j, j->Width() + 3, 2));
       },
       false,
       {}},
  };
  for (const auto& c : cases) {
    TTwoJumper* jumper = AddJumper(10, 20);
    ui.ProcessMessages();
    log.Entries.clear();
    c.Gesture(*this, jumper);
    EXPECT_EQ(jumper->Closed(), c.Closed) << c.Name;
    EXPECT_EQ(log.Entries, c.Log) << c.Name;
    // The new state reaches the screen.
    EXPECT_EQ(Picture(*panel, jumper->BoundsRect()), c.Closed ? kClosed : kOpen) << c.Name;
    delete jumper;
    WaitPastDoubleClick();
  }
}

TEST_F(TwoJumperFixture, SettersRepaintOnlyOnChangeAndNeverFireOnClick) {
  const struct {
    const char* Name;
    std::function<void(TTwoJumper*)> Same, Different;
  } cases[] = {
      {"Closed", [](TTwoJumper* j) { j->SetClosed(false); }, [](TTwoJumper* j) { j->SetClosed(true); }},
      {"BaseColor", [](TTwoJumper* j) { j->SetBaseColor(clGray); }, [](TTwoJumper* j) { j->SetBaseColor(clRed); }},
      {"PinColor", [](TTwoJumper* j) { j->SetPinColor(clYellow); }, [](TTwoJumper* j) { j->SetPinColor(clRed); }},
      {"JumperColor", [](TTwoJumper* j) { j->SetJumperColor(clMaroon); }, [](TTwoJumper* j) { j->SetJumperColor(clRed); }},
      {"BorderStyle", [](TTwoJumper* j) { j->SetBorderStyle(bsSingle); }, [](TTwoJumper* j) { j->SetBorderStyle(bsNone); }},
      {"Orientation", [](TTwoJumper* j) { j->SetOrientation(otUp); }, [](TTwoJumper* j) { j->SetOrientation(otDown); }},
  };
  for (const auto& c : cases) {
    TTwoJumper* jumper = AddJumper(10, 20);
    ui.ProcessMessages();
    ASSERT_FALSE(panel->SurfaceDirty());
    c.Same(jumper);
    EXPECT_FALSE(panel->SurfaceDirty()) << c.Name;
    c.Different(jumper);
    EXPECT_TRUE(panel->SurfaceDirty()) << c.Name;
    EXPECT_EQ(panel->DirtyRect(), jumper->BoundsRect()) << c.Name;
    delete jumper;
  }
  EXPECT_TRUE(log.Entries.empty());
}
