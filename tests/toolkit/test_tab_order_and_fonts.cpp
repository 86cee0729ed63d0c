// The tab order the core hands to the backend, and font changes reaching the children that
// follow their parent's font.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/StdCtrls.h"

namespace {

// Builds small control trees on a headless session and checks two things that pass down the tree:
// the flattened tab order and a font set on the form. Each test gets a fresh form, and Add hangs
// controls under it or under a panel.
class TabOrderAndFonts : public ::testing::Test {
 protected:
  template <typename T>
  T* Add(TWinControl* parent, const String& name, int tabOrder) {
    auto* c = new T(Form);
    c->SetName(name);
    c->SetParent(parent);
    static_cast<TWinControl*>(c)->SetTabOrder(tabOrder);
    return c;
  }
  static String Names(const std::vector<TWinControl*>& list) {
    String out;
    for (TWinControl* c : list) out += (out.empty() ? "" : " ") + c->Name();
    return out;
  }
  // Members initialise in declaration order, so the session must stay above Form, whose
  // constructor runs with it already up.
  THeadlessSession Session;
  TForm* Form = new TForm(Application);
};

TEST_F(TabOrderAndFonts, TabOrderListSortsEachLevelAndPutsUnorderedControlsLast) {
  auto* panel = Add<TPanel>(Form, "Panel", 1);
  Add<TButton>(Form, "Loose", -1);
  Add<TButton>(Form, "First", 0);
  Add<TButton>(panel, "Inner2", 1);
  Add<TComboBox>(panel, "Inner1", 0);
  Add<TButton>(Form, "AlsoLoose", -1);
  std::vector<TWinControl*> list;
  Form->GetTabOrderList(list);
  // Panel (1) follows First (0) and is followed at once by its own children, sorted among
  // themselves; the two -1 controls come last, in the order they were added.
  EXPECT_EQ(Names(list), "First Panel Inner1 Inner2 Loose AlsoLoose");
}

TEST_F(TabOrderAndFonts, AFontChangeReachesTheChildrenThatFollowTheParentFont) {
  auto* panel = Add<TPanel>(Form, "Panel", -1);
  auto* follower = Add<TButton>(panel, "Follower", -1);
  auto* own = Add<TButton>(panel, "Own", -1);
  auto* label = new TLabel(Form);
  label->SetParent(panel);
  // Setting a font directly ends ParentFont for this button, so the form's later changes must pass
  // it by.
  own->Font().SetName("Courier New");
  Form->Font().SetName("Tahoma");
  Form->Font().SetSize(14);
  EXPECT_EQ(panel->Font().Name(), "Tahoma");
  EXPECT_EQ(follower->Font().Name(), "Tahoma");
  EXPECT_EQ(follower->Font().Size(), 14);
  EXPECT_EQ(label->Font().Name(), "Tahoma");
  EXPECT_TRUE(follower->ParentFont());
  EXPECT_EQ(own->Font().Name(), "Courier New");
  EXPECT_FALSE(own->ParentFont());
}

}  // namespace
