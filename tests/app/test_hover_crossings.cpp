// One hover of the mode marker on the real main form, counted at the border between the
// core and the platform: the move is posted as a report, and the loop's turn after it takes
// it and runs the enter, the popup and the paint; every call down to the platform is
// counted by name. The counts are the ones docs/architecture.md gives for this path ("One
// hover, counted"). And at either pixel ratio, nothing enters the core from inside it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "setupctrls/PopupForm.h"
#include "toolkit/Menus.h"

namespace {

using TCounts = std::map<std::string, int>;

struct TMainScene {
  THeadlessSession Session;
  THeadlessPlatform& Ui = Session.Platform();
  TMainForm* Form = nullptr;

  explicit TMainScene(double ratio = 1.0) {
    Ui.SetPixelRatio(ratio);
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    Form = MainForm;
    Form->Show();
    Ui.ProcessMessages();
  }

  // The cursor comes from a bare spot of the form onto the mode marker; what crossed
  // while it did.
  THeadlessCrossings Hover() {
    Ui.MoveTo(Form, 5, 5);
    Ui.CountCrossings(true);
    Ui.MoveToCentre(Form->ModeHLT);
    THeadlessCrossings crossings = Ui.Crossings();
    Ui.CountCrossings(false);
    return crossings;
  }
};

// The calls down, in three kinds: native things made, changes realised, questions asked.
struct TKinds {
  int Made = 0;
  int Realised = 0;
  int Asked = 0;
  bool operator==(const TKinds&) const = default;
};

TKinds KindsOf(const THeadlessCrossings& c) {
  TKinds k;
  for (const auto& [name, n] : c.Down) {
    if (name.rfind("Create", 0) == 0)
      k.Made += n;
    else if (name == "FrameMetrics" || name == "DefaultFrameMetrics" || name == "ScreenSize" ||
             name == "DesktopSize" || name == "Monitors" || name == "CursorPos" || name == "TickCount" || name == "Text" || name == "WindowOnScreen" ||
             name == "PixelRatio")
      k.Asked += n;
    else
      k.Realised += n;
  }
  return k;
}

void PrintTo(const TKinds& k, std::ostream* os) {
  *os << "{made " << k.Made << ", realised " << k.Realised << ", asked " << k.Asked << "}";
}

TEST(HoverCrossings, OneMoveEntersTheCoreOnceAndOneLoopTurnDoesTheRest) {
  TMainScene scene;
  const THeadlessCrossings first = scene.Hover();
  ASSERT_NE(scene.Form->ModeHLT->Popup(), nullptr);
  ASSERT_TRUE(scene.Form->ModeHLT->Popup()->Visible());
  const TCounts entries{{"ProcessMessages", 1}};
  EXPECT_EQ(first.Up, entries);

  // The first hover makes the popup's window and its controls, once each, and shows and
  // activates it once; the mode panel moves into it. The status bar is a surface the core
  // paints, as the popup's client area is.
  const TCounts made{{"CreateButtonHandle", 3}, {"CreateComboBoxHandle", 1}, {"CreateFormHandle", 1},
                     {"CreateMemoHandle", 1},   {"CreateSurfaceHandle", 2}};
  TCounts madeSeen;
  for (const auto& [name, n] : first.Down)
    if (name.rfind("Create", 0) == 0) madeSeen[name] = n;
  EXPECT_EQ(madeSeen, made);
  EXPECT_EQ(first.Down.at("Activate"), 1);
  EXPECT_EQ(first.Down.at("VisibleChanged"), 2);  // the popup, and the mode panel moved into it
  EXPECT_EQ(KindsOf(first), (TKinds{8, 29, 99}));

  // Later hovers make nothing: the popup is shown again and activated, and its panel is
  // given the focus again as when it was new.
  scene.Ui.MoveTo(scene.Form, 5, 5);
  const THeadlessCrossings later = scene.Hover();
  EXPECT_EQ(later.Up, entries);
  EXPECT_EQ(later.Down.at("Activate"), 1);
  EXPECT_EQ(later.Down.at("VisibleChanged"), 1);
  EXPECT_EQ(KindsOf(later), (TKinds{0, 15, 19}));
}

// Start-up, two hovers and a popup from the menu at pixel ratios 1 and 2: the platform's
// reports made while the core works (a window made or shown, a new ratio) wait in the
// queue, so the core is never entered from inside itself.
TEST(HoverCrossings, NothingEntersTheCoreFromInsideItAtEitherRatio) {
  for (const double ratio : {1.0, 2.0}) {
    TMainScene scene(ratio);
    EXPECT_EQ(scene.Form->PixelRatio(), ratio);
    scene.Hover();
    scene.Ui.MoveTo(scene.Form, 5, 5);
    scene.Hover();
    scene.Ui.MoveTo(scene.Form, 5, 5);
    TMenuItem* bar = scene.Form->MainMenu1->Items();
    TMenuItem* entry = nullptr;
    for (int i = 0; i < bar->Count() && !entry; ++i)
      for (int j = 0; j < bar->Items(i)->Count(); ++j)
        if (bar->Items(i)->Items(j)->Caption() == "Serial Connector") entry = bar->Items(i)->Items(j);
    ASSERT_NE(entry, nullptr);
    scene.Ui.ChooseMenuItem(entry);
    ASSERT_NE(scene.Form->connecterHighlight1->Popup(), nullptr) << ratio;
    EXPECT_TRUE(scene.Form->connecterHighlight1->Popup()->Visible()) << ratio;
    EXPECT_EQ(scene.Form->connecterHighlight1->Popup()->PixelRatio(), ratio);
    EXPECT_EQ(Application->NestedEntries(), 0) << ratio;
    EXPECT_TRUE(Application->Reports().Empty()) << ratio;
  }
}

// Making the popup's window takes a while: the ring the move lit is painted and shown
// first, while the popup has no window yet; a later hover makes no window and shows
// nothing ahead of the loop's own paint.
TEST(HoverCrossings, TheLitRingIsShownBeforeThePopupsWindowIsMade) {
  TMainScene scene;
  struct TSeen {
    bool Lit;
    bool BoardPainted;
    bool PopupWindowMade;
  };
  std::vector<TSeen> seen;
  scene.Ui.SetWhilePresenting([&] {
    const TPopupForm* popup = scene.Form->ModeHLT->Popup();
    seen.push_back({scene.Form->ModeHLT->Lit(), !scene.Form->BoardImage1->SurfaceDirty(),
                    popup && popup->HasNativeHandle()});
  });
  const THeadlessCrossings first = scene.Hover();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].Lit);
  EXPECT_TRUE(seen[0].BoardPainted);
  EXPECT_FALSE(seen[0].PopupWindowMade);
  EXPECT_TRUE(scene.Form->ModeHLT->Popup()->HasNativeHandle());

  scene.Ui.MoveTo(scene.Form, 5, 5);
  scene.Hover();
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
