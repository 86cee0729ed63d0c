// Jumpers named from the labels beside them: the label on a two-pin jumper's row, the end
// labels of a three-pin jumper in each orientation, and the shunt's side named after them.
#include <gtest/gtest.h>

#include "setupctrls/ThreeJumper.h"
#include "setupctrls/TwoJumper.h"
#include "toolkit/StdCtrls.h"

#include "tests/setupctrls/PanelOnFormFixture.h"

namespace {

struct JumperLabels : PanelOnFormFixture {
  JumperLabels() { panel->SetBounds(0, 0, 300, 200); }

  TLabel* Label(const char* text, int left, int top, int width = 40, int height = 13) {
    auto* label = new TLabel(form);
    label->SetAutoSize(false);
    label->SetCaption(text);
    label->SetBounds(left, top, width, height);
    label->SetParent(panel);
    return label;
  }
  template <typename T>
  T* Jumper(int left, int top, int width, int height, const char* name) {
    auto* jumper = new T(form);
    jumper->SetName(name);
    jumper->SetBounds(left, top, width, height);
    jumper->SetParent(panel);
    return jumper;
  }
};

}  // namespace

// Rows of labels 16 pixels apart with jumpers 18 high: each jumper overlaps the next row's
// label a little and still takes the label of its own row; a hidden label does not count,
// and a jumper without a label on its row is named after the component.
TEST_F(JumperLabels, TwoPinJumpersTakeTheLabelOnTheirRow) {
  Label("First", 8, 56, 80);
  Label("Second", 8, 72, 80);
  Label("Hidden", 8, 88, 80)->SetVisible(false);
  Label("Right", 140, 120, 40);
  auto* first = Jumper<TTwoJumper>(96, 56, 34, 18, "FirstJumper");
  auto* second = Jumper<TTwoJumper>(96, 72, 34, 18, "SecondJumper");
  auto* third = Jumper<TTwoJumper>(96, 88, 34, 18, "ThirdJumper");
  auto* fourth = Jumper<TTwoJumper>(96, 120, 34, 18, "FourthJumper");
  auto* alone = Jumper<TTwoJumper>(96, 150, 34, 18, "Alone");
  EXPECT_EQ(first->AccessInfo().Name, "First");
  EXPECT_EQ(second->AccessInfo().Name, "Second");
  EXPECT_EQ(third->AccessInfo().Name, "ThirdJumper");
  EXPECT_EQ(fourth->AccessInfo().Name, "Right");
  EXPECT_EQ(alone->AccessInfo().Name, "Alone");
}

// A three-pin jumper is named from its two end labels in screen order, a label wrapped over
// two touching lines read as one text, and the shunt's side follows the orientation: the
// upright drawing's left pair shows left when upright, right when turned over, below when
// turned counter-clockwise and above when turned clockwise.
TEST_F(JumperLabels, ThreePinJumperNamesTheSideOfItsShunt) {
  auto* across = Jumper<TThreeJumper>(88, 16, 43, 18, "Across");
  Label("RS422/", 48, 8, 38);
  Label("RS485", 48, 24, 33);
  Label("RS232", 136, 16, 33);
  auto* along = Jumper<TThreeJumper>(200, 60, 18, 43, "Along");
  along->SetOrientation(otLeft);
  Label("Top", 190, 40, 40);
  Label("Bottom", 190, 108, 40);
  EXPECT_EQ(across->AccessInfo().Name, "RS422/RS485 or RS232, open");
  EXPECT_EQ(along->AccessInfo().Name, "Top or Bottom, open");

  struct Case {
    TThreeJumper* Jumper;
    TOrientationType Orientation;
    TJumperState State;
    const char* Description;
    const char* Name;  // the side the name tells, after the ends
  };
  const Case cases[] = {
      {across, otUp, jsLeft, "Shunt on the RS422/RS485 side", "RS422/RS485 or RS232, RS422/RS485 side"},
      {across, otUp, jsRight, "Shunt on the RS232 side", "RS422/RS485 or RS232, RS232 side"},
      {across, otDown, jsLeft, "Shunt on the RS232 side", "RS422/RS485 or RS232, RS232 side"},
      {across, otDown, jsRight, "Shunt on the RS422/RS485 side", "RS422/RS485 or RS232, RS422/RS485 side"},
      {across, otDown, jsOpen, "Open, no shunt", "RS422/RS485 or RS232, open"},
      {along, otLeft, jsLeft, "Shunt on the Bottom side", "Top or Bottom, Bottom side"},
      {along, otLeft, jsRight, "Shunt on the Top side", "Top or Bottom, Top side"},
      {along, otRight, jsLeft, "Shunt on the Top side", "Top or Bottom, Top side"},
      {along, otRight, jsRight, "Shunt on the Bottom side", "Top or Bottom, Bottom side"},
  };
  for (const Case& c : cases) {
    c.Jumper->SetOrientation(c.Orientation);
    c.Jumper->SetJumperState(c.State);
    const TAccessInfo info = c.Jumper->AccessInfo();
    EXPECT_EQ(info.Description, c.Description) << c.Jumper->Name() << " " << int(c.Orientation) << " " << int(c.State);
    EXPECT_EQ(info.Name, c.Name) << c.Jumper->Name() << " " << int(c.Orientation) << " " << int(c.State);
  }
}

// Without labels the jumper keeps its component name and names the sides themselves.
TEST_F(JumperLabels, ThreePinJumperWithoutLabelsNamesTheSides) {
  auto* jumper = Jumper<TThreeJumper>(88, 16, 43, 18, "Bare");
  jumper->SetJumperState(jsRight);
  const TAccessInfo info = jumper->AccessInfo();
  EXPECT_EQ(info.Role, arButton);
  EXPECT_EQ(info.Name, "Bare, right side");
  EXPECT_EQ(info.Description, "Shunt on the right side");
  EXPECT_EQ(info.Actions, std::vector<TAccessAction>{aaPress});
}
