// The three-pin jumper: its picture for each shunt position (compared as text, one
// character a colour), the orientation turn, the click cycle with and without AllowOpen,
// and setters that only repaint and honour AllowOpen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/RadioPanel.h"
#include "setupctrls/ThreeJumper.h"

#include "tests/support/TextPicture.h"

#include "tests/setupctrls/PanelOnFormFixture.h"

namespace {

// One letter stands for each colour in the expected pictures: '-' the panel behind, '#' the
// outlines, 'g' the body, 'y' the pins and 'm' the shunt. The last three are the colours a new
// jumper has, so a change of those defaults breaks the pictures.
const std::map<char, TColor>& Palette() {
  static const std::map<char, TColor> palette{
      {'-', clBtnFace}, {'#', clBlack}, {'g', clGray}, {'y', clYellow}, {'m', clMaroon}};
  return palette;
}

// The area of a surface as text.
std::string Picture(TWinControl& parent, const TRect& area) {
  // The pixels come from the parent's surface, where the jumper is drawn, so `area` is in the
  // parent's coordinates.
  return TextPicture(parent.Surface()->Canvas(), area, Palette());
}

std::string Replace(std::string text, char from, char to) { return ReplaceChar(std::move(text), from, to); }

// The colour `from` becomes `to` in the columns first..last of every row.
std::string ReplaceInColumns(std::string text, int first, int last, char from, char to) {
  // Columns count from 0 and both limits are included. A newline restarts the count and is not
  // itself a column.
  int column = 0;
  for (char& c : text) {
    if (c == '\n') {
      column = 0;
      continue;
    }
    if (column >= first && column <= last && c == from) c = to;
    ++column;
  }
  return text;
}

// Picture of `upright` turned by the orientation: pixel (x, y) of a W x H drawing goes to
// (W-1-x, H-1-y) for otDown, (y, W-1-x) for otLeft, (H-1-y, x) for otRight.
std::string TurnPicture(const std::string& upright, TOrientationType orientation) {
  std::vector<std::string> rows;
  // Each row must end in a newline, the last one too, as the pictures below do. Without it find
  // gives npos, and npos + 1 wraps to 0, which would start again at the first row.
  for (size_t at = 0, next; at < upright.size(); at = next + 1) {
    next = upright.find('\n', at);
    rows.push_back(upright.substr(at, next - at));
  }
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  const bool across = orientation == otUp || orientation == otDown;
  // A quarter turn swaps the sides: 18 rows of 43 characters become 43 rows of 18 for otLeft and
  // otRight.
  std::vector<std::string> out(across ? h : w, std::string(across ? w : h, ' '));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // For the 43 x 18 drawing the top left pixel (0, 0) goes to (42, 17) for otDown, (0, 42) for
      // otLeft and (17, 0) for otRight; otUp leaves it in place.
      TPoint t = orientation == otDown   ? Point(w - 1 - x, h - 1 - y)
                 : orientation == otLeft  ? Point(y, w - 1 - x)
                 : orientation == otRight ? Point(h - 1 - y, x)
                                          : Point(x, y);
      out[t.Y][t.X] = rows[y][x];
    }
  std::string text;
  for (const std::string& row : out) text += row + "\n";
  return text;
}

// The default 43 x 18 jumper upright: no shunt; shunt on the left pair (columns 0 to 26);
// shunt on the right pair (columns 15 to 42).
const std::string kOpen =
    "-------------------------------------------\n"
    "---#####################################---\n"
    "--#ggggggggggggggggggggggggggggggggggggg#--\n"
    "-#ggggggggggggggggggggggggggggggggggggggg#-\n"
    "-#ggggggggggggggggggggggggggggggggggggggg#-\n"
    "-#ggggggggggggggggggggggggggggggggggggggg#-\n"
    "-#ggggggyyyggggggggyyygggggggggyyyggggggg#-\n"
    "-#gggggyyyyyggggggyyyyygggggggyyyyygggggg#-\n"
    "-#gggggyyyyyggggggyyyyygggggggyyyyygggggg#-\n"
    "-#gggggyyyyyggggggyyyyygggggggyyyyygggggg#-\n"
    "-#ggggggyyyggggggggyyygggggggggyyyggggggg#-\n"
    "-#ggggggggggggggggggggggggggggggggggggggg#-\n"
    "-#ggggggggggggggggggggggggggggggggggggggg#-\n"
    "-#ggggggggggggggggggggggggggggggggggggggg#-\n"
    "-#ggggggggggggggggggggggggggggggggggggggg#-\n"
    "--#ggggggggggggggggggggggggggggggggggggg#--\n"
    "---#####################################---\n"
    "-------------------------------------------\n";

// The pins keep their columns in all three pictures: 7 to 11, 18 to 22 and 30 to 34 where they are
// widest. The shunt fills all 18 rows, one more than the body at top and bottom, and so hides the
// body's outline where it lies.
const std::string kLeft =
    "###########################----------------\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmm##############---\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmm#ggggggggggggg#--\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmm#gggggggggggggg#-\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmm#gggggggggggggg#-\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmm#gggggggggggggg#-\n"
    "#mmmmmmmyyymmmmmmmmyyymmmm#ggggyyyggggggg#-\n"
    "#mmmmmmyyyyymmmmmmyyyyymmm#gggyyyyygggggg#-\n"
    "#mmmmmmyyyyymmmmmmyyyyymmm#gggyyyyygggggg#-\n"
    "#mmmmmmyyyyymmmmmmyyyyymmm#gggyyyyygggggg#-\n"
    "#mmmmmmmyyymmmmmmmmyyymmmm#ggggyyyggggggg#-\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmm#gggggggggggggg#-\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmm#gggggggggggggg#-\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmm#gggggggggggggg#-\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmm#gggggggggggggg#-\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmm#ggggggggggggg#--\n"
    "#mmmmmmmmmmmmmmmmmmmmmmmmm##############---\n"
    "###########################----------------\n";

// This is not kLeft mirrored: the shunt is 28 columns wide instead of 27, and the gap between its
// pins is 7 columns instead of 6. The middle pin lies under the shunt in both pictures.
const std::string kRight =
    "---------------############################\n"
    "---#############mmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "--#gggggggggggg#mmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "-#ggggggggggggg#mmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "-#ggggggggggggg#mmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "-#ggggggggggggg#mmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "-#ggggggyyygggg#mmmyyymmmmmmmmmyyymmmmmmmm#\n"
    "-#gggggyyyyyggg#mmyyyyymmmmmmmyyyyymmmmmmm#\n"
    "-#gggggyyyyyggg#mmyyyyymmmmmmmyyyyymmmmmmm#\n"
    "-#gggggyyyyyggg#mmyyyyymmmmmmmyyyyymmmmmmm#\n"
    "-#ggggggyyygggg#mmmyyymmmmmmmmmyyymmmmmmmm#\n"
    "-#ggggggggggggg#mmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "-#ggggggggggggg#mmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "-#ggggggggggggg#mmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "-#ggggggggggggg#mmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "--#gggggggggggg#mmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "---#############mmmmmmmmmmmmmmmmmmmmmmmmmm#\n"
    "---------------############################\n";

// The state is read while OnClick runs, so the log shows whether the jumper had already stepped by
// then. The cast relies on only three-pin jumpers being connected, which AddJumper ensures.
struct TStateLog {
  std::vector<TJumperState> Seen;
  void Clicked(TObject* sender) { Seen.push_back(static_cast<TThreeJumper*>(sender)->JumperState()); }
};

// A shown form with a visible radio panel of colour clBtnFace; jumpers go on it.
struct ThreeJumperFixture : PanelOnFormFixture {
  TStateLog log;

  // Nothing is painted here, so a test can still set state, colours and orientation before the
  // first paint.
  TThreeJumper* AddJumper(int left, int top, int width = 43, int height = 18) {
    auto* jumper = new TThreeJumper(form);
    jumper->SetBounds(left, top, width, height);
    jumper->SetParent(panel);
    jumper->OnClick = MakeEvent<&TStateLog::Clicked>(&log);
    return jumper;
  }
  std::string Painted(TThreeJumper* jumper) {
    // The full paint is forced, so the picture does not depend on messages having been processed.
    panel->PaintSurfaceFully();
    return Picture(*panel, jumper->BoundsRect());
  }
};

}  // namespace

TEST_F(ThreeJumperFixture, PicturesShowTheBodyAlwaysAndTheShuntOverTwoPins) {
  // In the bsNone rows only the columns outside the shunt change: 27 to 42 beside the left shunt
  // and 0 to 14 beside the right one. Replacing '#' everywhere would also recolour the shunt's
  // outline.
  const struct {
    TJumperState State;
    TBorderStyle Border;
    std::string Expected;
  } cases[] = {
      {jsOpen, bsSingle, kOpen},
      {jsLeft, bsSingle, kLeft},
      {jsRight, bsSingle, kRight},
      // Without a border the body's outline takes BaseColor, the shunt's stays black.
      {jsOpen, bsNone, Replace(kOpen, '#', 'g')},
      {jsLeft, bsNone, ReplaceInColumns(kLeft, 27, 42, '#', 'g')},
      {jsRight, bsNone, ReplaceInColumns(kRight, 0, 14, '#', 'g')},
  };
  for (const auto& c : cases) {
    TThreeJumper* jumper = AddJumper(4, 6);
    jumper->SetJumperState(c.State);
    jumper->SetBorderStyle(c.Border);
    EXPECT_EQ(Painted(jumper), c.Expected) << "state " << static_cast<int>(c.State) << " border "
                                           << static_cast<int>(c.Border);
    // The next case puts its jumper at the same place, so this one must be gone first.
    delete jumper;
  }
}

TEST_F(ThreeJumperFixture, OrientationTurnsTheDrawingSoOtDownShowsTheLeftShuntOnTheRight) {
  const struct {
    TOrientationType Orientation;
    // The sizes are those of the turned jumper. The orientation is set before any paint, and the
    // bounds are then expected to stay as given; an exchange would turn 18 x 43 back into 43 x 18
    // and the pictures would differ.
    int Width, Height;
  } cases[] = {{otDown, 43, 18}, {otLeft, 18, 43}, {otRight, 18, 43}};
  for (const auto& c : cases) {
    TThreeJumper* jumper = AddJumper(4, 6, c.Width, c.Height);
    jumper->SetJumperState(jsLeft);
    jumper->SetOrientation(c.Orientation);
    const std::string painted = Painted(jumper);
    EXPECT_EQ(painted, TurnPicture(kLeft, c.Orientation)) << static_cast<int>(c.Orientation);
    if (c.Orientation == otDown) {  // the jsLeft shunt lies at the right-hand edge
      // A row takes 44 characters, 43 pixels and the newline, so this is row 3. It is row 14 of
      // kLeft read backwards, and it pins the direction down without relying on TurnPicture.
      EXPECT_EQ(painted.substr(44 * 3, 44), "-#gggggggggggggg#mmmmmmmmmmmmmmmmmmmmmmmmm#\n");
    }
    delete jumper;
  }
}

TEST_F(ThreeJumperFixture, ChangingBetweenPairsAfterAPaintExchangesTheBounds) {
  TThreeJumper* jumper = AddJumper(4, 6);
  // This brings the first paint, after which a change between an upright and a sideways
  // orientation swaps width and height while the top left corner stays at (4, 6).
  ui.ProcessMessages();
  jumper->SetOrientation(otRight);
  ui.ProcessMessages();
  EXPECT_EQ(jumper->BoundsRect(), Bounds(4, 6, 18, 43));
  EXPECT_EQ(Picture(*panel, jumper->BoundsRect()), TurnPicture(kOpen, otRight));
  // From otRight to otDown is again a change between the pairs, so the bounds return to 43 x 18
  // although the orientation is not the one it began with.
  jumper->SetOrientation(otDown);
  ui.ProcessMessages();
  EXPECT_EQ(jumper->BoundsRect(), Bounds(4, 6, 43, 18));
  EXPECT_EQ(Picture(*panel, jumper->BoundsRect()), TurnPicture(kOpen, otDown));
}

TEST_F(ThreeJumperFixture, ClicksStepTheShuntAndOnClickSeesTheNewState) {
  // With AllowOpen the cycle has three states, open, left, right and open again; without it a
  // click only moves the shunt between left and right. The fourth step shows that the cycle
  // repeats.
  const struct {
    bool AllowOpen;
    TJumperState Start;
    std::vector<TJumperState> Steps;
  } cases[] = {
      {true, jsOpen, {jsLeft, jsRight, jsOpen, jsLeft}},
      {false, jsLeft, {jsRight, jsLeft, jsRight, jsLeft}},
  };
  for (const auto& c : cases) {
    TThreeJumper* jumper = AddJumper(4, 6);
    jumper->SetAllowOpen(c.AllowOpen);
    jumper->SetJumperState(c.Start);
    ui.ProcessMessages();
    // Both cases share the log, so each starts with an empty one.
    log.Seen.clear();
    for (size_t i = 0; i < c.Steps.size(); ++i) {
      ui.ClickControl(jumper);
      // Waiting past the double-click time keeps the next click from counting as the second half
      // of a double click.
      ui.AdvanceTime(Application->DoubleClickTime() + 1);
    }
    EXPECT_EQ(log.Seen, c.Steps) << "AllowOpen " << c.AllowOpen;
    // Both cases end at jsLeft, so kLeft is expected, and no paint is forced before the surface is
    // read.
    EXPECT_EQ(Picture(*panel, jumper->BoundsRect()), c.Steps.back() == jsLeft ? kLeft : kOpen);
    delete jumper;
  }
}

TEST_F(ThreeJumperFixture, SettersHonourAllowOpenRepaintOnlyOnChangeAndFireNothing) {
  // Repaints is about any change of a property, not only of the state: switching AllowOpen off
  // with the shunt at jsRight leaves the state alone but still dirties the surface.
  const struct {
    const char* Name;
    bool AllowOpen;
    TJumperState Start;
    std::function<void(TThreeJumper*)> Write;
    TJumperState State;
    bool Repaints;
  } cases[] = {
      {"JumperState to another state", true, jsOpen, [](TThreeJumper* j) { j->SetJumperState(jsRight); }, jsRight, true},
      {"JumperState to the same state", true, jsLeft, [](TThreeJumper* j) { j->SetJumperState(jsLeft); }, jsLeft, false},
      {"jsOpen refused without AllowOpen", false, jsRight, [](TThreeJumper* j) { j->SetJumperState(jsOpen); }, jsRight,
       false},
      {"AllowOpen off moves jsOpen to jsLeft", true, jsOpen, [](TThreeJumper* j) { j->SetAllowOpen(false); }, jsLeft,
       true},
      {"AllowOpen off keeps jsRight", true, jsRight, [](TThreeJumper* j) { j->SetAllowOpen(false); }, jsRight, true},
      {"AllowOpen unchanged", true, jsOpen, [](TThreeJumper* j) { j->SetAllowOpen(true); }, jsOpen, false},
      {"same colours, border and orientation", true, jsOpen,
       [](TThreeJumper* j) {
         // These are the values a new jumper already has, so none of the five writes is a change.
         j->SetBaseColor(clGray);
         j->SetPinColor(clYellow);
         j->SetJumperColor(clMaroon);
         j->SetBorderStyle(bsSingle);
         j->SetOrientation(otUp);
       },
       jsOpen, false},
      {"another colour", true, jsOpen, [](TThreeJumper* j) { j->SetJumperColor(clGray); }, jsOpen, true},
  };
  for (const auto& c : cases) {
    TThreeJumper* jumper = AddJumper(4, 6);
    // The start state goes in before AllowOpen, so that setter may still correct it; no row starts
    // at jsOpen with AllowOpen off, so each Start survives.
    jumper->SetJumperState(c.Start);
    jumper->SetAllowOpen(c.AllowOpen);
    ui.ProcessMessages();
    // The surface must be clean before the write, or the dirty flag checked afterwards would say
    // nothing about the setter.
    ASSERT_FALSE(panel->SurfaceDirty()) << c.Name;
    c.Write(jumper);
    EXPECT_EQ(jumper->JumperState(), c.State) << c.Name;
    EXPECT_EQ(panel->SurfaceDirty(), c.Repaints) << c.Name;
    delete jumper;
  }
  // The log is never cleared here, so it covers every case: writing a property from code does not
  // raise OnClick, even when the state moves.
  EXPECT_TRUE(log.Seen.empty());
}
