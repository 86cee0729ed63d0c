// The children of a container as a screen reader is shown them: which ones, in what order,
// and which one lies at a point, as the core decides for every backend.
#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"

namespace {

// A host panel on a form with windowless and windowed children that overlap:
//
//   x:  0    10   20   30   40   50   60   70   80   90  100  110  120  130  140  150
//   y 0 [First...........][Second.........]         [Under.........]
//       (First 0..50, Second 40..90: they share 40..50)      (Plain over Under, no role)
//   y10           [Inner (windowed, added first) 30..70 x 10..30, with a label of its own]
//   y40 [Hidden (label, hidden) 0..50]   [Dimmed (label, disabled) 60..110]
//   y60 [Shut (windowed, hidden) 0..50]  over [Low (label) 0..50]
class AccessChildren : public ::testing::Test {
 protected:
  AccessChildren() {
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 300, 200);
    Host = new TPanel(Form);
    Host->SetParent(Form);
    Host->SetBounds(0, 0, 200, 100);
    Inner = Windowed(30, 10, 40, 20);
    InnerLabel = Label(Inner, 0, 0, 10, 10);
    First = Label(Host, 0, 0, 50, 20);
    Second = Label(Host, 40, 0, 50, 20);
    Under = Label(Host, 100, 0, 50, 20);
    Plain = new TGraphicControl(Form);
    Plain->SetParent(Host);
    Plain->SetBounds(100, 0, 50, 20);
    Hidden = Label(Host, 0, 40, 50, 10);
    Hidden->SetVisible(false);
    Dimmed = Label(Host, 60, 40, 50, 10);
    Dimmed->SetEnabled(false);
    Low = Label(Host, 0, 60, 50, 10);
    Shut = Windowed(0, 60, 50, 10);
    Shut->SetVisible(false);
  }

  TLabel* Label(TWinControl* parent, int left, int top, int width, int height) {
    auto* label = new TLabel(Form);
    label->SetAutoSize(false);
    label->SetParent(parent);
    label->SetBounds(left, top, width, height);
    return label;
  }
  TPanel* Windowed(int left, int top, int width, int height) {
    auto* panel = new TPanel(Form);
    panel->SetParent(Host);
    panel->SetBounds(left, top, width, height);
    return panel;
  }

  THeadlessSession Session;
  TForm* Form;
  TPanel* Host;
  TPanel* Inner;
  TLabel* InnerLabel;
  TLabel* First;
  TLabel* Second;
  TLabel* Under;
  TGraphicControl* Plain;
  TLabel* Hidden;
  TLabel* Dimmed;
  TLabel* Low;
  TPanel* Shut;
};

// Child order: the windowless children that describe themselves, hidden and disabled ones
// too, then the windowed ones; a windowless control without a role is left out.
TEST_F(AccessChildren, ListedInChildOrderWindowlessFirst) {
  const std::vector<TControl*> expected{First, Second, Under, Hidden, Dimmed, Low, Inner, Shut};
  EXPECT_EQ(Host->AccessChildren(), expected);
  EXPECT_EQ(Inner->AccessChildren(), std::vector<TControl*>{InnerLabel});
}

TEST_F(AccessChildren, TheChildAtAPointIsTheTopmostOneAReaderSees) {
  struct TCase {
    TPoint At;
    TControl* Expected;
    const char* Why;
  };
  const TCase cases[] = {
      {Point(5, 5), First, "a label alone"},
      {Point(45, 5), Second, "the later of two overlapping labels"},
      {Point(45, 15), Inner, "a windowed child above labels added after it"},
      {Point(31, 11), Inner, "the child itself, not its own label"},
      {Point(110, 5), Under, "a control without a role is looked through"},
      {Point(10, 45), nullptr, "a hidden label is not found"},
      {Point(70, 45), Dimmed, "a disabled label is found"},
      {Point(10, 65), Low, "a hidden windowed child is looked through"},
      {Point(50, 0), Second, "the right edge belongs to the next control"},
      {Point(150, 5), nullptr, "past the right edge"},
      {Point(190, 90), nullptr, "an empty place"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Host->AccessChildAt(c.At), c.Expected) << c.Why;
}

}  // namespace
