// The highlights' menu entries: where a kind's top-level menu goes whatever the paint
// order, the entries under it and their names, and stepping through the entries with a
// popup's Previous and Next buttons.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Menus.h"
#include "setupctrls/PopupForm.h"
#include "toolkit/StdCtrls.h"

namespace {

// One marker of a scene: its caption and its kind.
struct TMarkerSetup {
  const char* Title;
  THighlightType Kind;
};

// A form with a main menu (given top-level captions, each with the given items) that the
// board image names in Menu; markers on the board image in child order, which is the
// order of their first paint. The markers have no panels.
struct MenuScene {
  THeadlessSession Session;
  THeadlessPlatform& Ui = Session.Platform();
  TForm* Form = new TForm(Application);
  TMainMenu* Menu = new TMainMenu(Form);
  TBoardImage* Board = new TBoardImage(Form);
  std::vector<TBoardHighlight*> Markers;

  MenuScene(const std::vector<std::pair<const char*, std::vector<const char*>>>& menus, const std::vector<TMarkerSetup>& markers,
            const std::vector<const char*>& takenNames = {}) {
    Form->SetPosition(poDesigned);
    Form->SetBounds(0, 0, 1000, 800);
    Form->SetMenu(Menu);
    for (auto& [caption, items] : menus) {
      auto* top = new TMenuItem(Form);
      top->SetCaption(caption);
      Menu->Items()->Add(top);
      for (const char* item : items) {
        auto* sub = new TMenuItem(Form);
        sub->SetCaption(item);
        top->Add(sub);
      }
    }
    for (const char* name : takenNames) (new TComponent(Form))->SetName(name);
    Board->SetCenterOnForm(false);
    Board->SetAutoSize(false);
    Board->SetBounds(10, 10, 600, 300);
    Board->SetMenu(Menu);
    Board->SetParent(Form);
    for (const TMarkerSetup& m : markers) {
      auto* h = new TBoardHighlight(Form);
      h->SetTitle(m.Title);
      h->SetHighlightType(m.Kind);
      h->SetBounds(10 + 50 * static_cast<int>(Markers.size()), 10, 40, 40);
      h->SetParent(Board);
      Markers.push_back(h);
    }
    Form->Show();
    Ui.ProcessMessages();
  }

  // "&File[&Exit] &Settings[Mode]": top-level captions with their items' captions.
  std::string Bar() const {
    std::string s;
    TMenuItem* bar = Menu->Items();
    for (int i = 0; i < bar->Count(); ++i) {
      TMenuItem* top = bar->Items(i);
      s += (i ? " " : "") + top->Caption() + "[";
      for (int j = 0; j < top->Count(); ++j) s += (j ? "," : "") + top->Items(j)->Caption();
      s += "]";
    }
    return s;
  }
  // The item captioned `caption` under the top-level item captioned `top`.
  TMenuItem* Entry(const String& top, const String& caption) const {
    TMenuItem* bar = Menu->Items();
    for (int i = 0; i < bar->Count(); ++i)
      if (bar->Items(i)->Caption() == top)
        for (int j = 0; j < bar->Items(i)->Count(); ++j)
          if (bar->Items(i)->Items(j)->Caption() == caption) return bar->Items(i)->Items(j);
    return nullptr;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// The menu bar

TEST(HighlightMenus, EachKindsMenuGoesToItsPlaceWhateverThePaintOrder) {
  using Menus = std::vector<std::pair<const char*, std::vector<const char*>>>;
  const Menus fileHelp{{"&File", {"&Exit"}}, {"&Help", {"&About"}}};
  struct Case {
    const char* Name;
    Menus Initial;
    std::vector<TMarkerSetup> Markers;
    const char* Bar;
  };
  const Case cases[] = {
      {"options first, then settings", fileHelp, {{"LED", htOptions}, {"Mode", htSettings}},
       "&File[&Exit] &Settings[Mode] &Options[LED] &Help[&About]"},
      {"all three kinds, backwards", fileHelp, {{"Cal", htCalibration}, {"LED", htOptions}, {"Mode", htSettings}},
       "&File[&Exit] &Settings[Mode] &Calibration[Cal] &Options[LED] &Help[&About]"},
      {"calibration between settings and options", fileHelp, {{"Mode", htSettings}, {"LED", htOptions}, {"Cal", htCalibration}},
       "&File[&Exit] &Settings[Mode] &Calibration[Cal] &Options[LED] &Help[&About]"},
      {"no help menu: at the end", {{"&File", {}}}, {{"Mode", htSettings}, {"Cal", htCalibration}, {"LED", htOptions}},
       "&File[] &Settings[Mode] &Calibration[Cal] &Options[LED]"},
      {"an empty menu bar", {}, {{"LED", htOptions}, {"Mode", htSettings}}, "&Settings[Mode] &Options[LED]"},
      {"before the first of the captions", {{"&Help", {}}, {"&File", {}}, {"&Options", {}}}, {{"Mode", htSettings}},
       "&Settings[Mode] &Help[] &File[] &Options[]"},
      {"captions compare exactly, '&' included", {{"Options", {}}, {"&help", {}}}, {{"LED", htOptions}},
       "Options[] &help[] &Options[LED]"},
      {"a stored &Options menu takes the entries after its own", {{"&File", {}}, {"&Options", {"&Own"}}, {"&Help", {}}},
       {{"LED info", htOptions}, {"&USB", htOptions}},
       "&File[] &Options[&Own,LED info,&USB] &Help[]"},
      {"linked highlights share one entry", fileHelp,
       {{"Mode", htSettings}, {"LED", htOptions}, {"Mode", htSettings}, {"Mode", htOptions}},
       "&File[&Exit] &Settings[Mode] &Options[LED,Mode] &Help[&About]"},
      {"an empty title makes no entry, the first of its kind an empty menu", fileHelp,
       {{"", htCalibration}, {"", htOptions}, {"LED", htOptions}, {"", htOptions}},
       "&File[&Exit] &Calibration[] &Options[LED] &Help[&About]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MenuScene scene(c.Initial, c.Markers);
    EXPECT_EQ(scene.Bar(), c.Bar);
    EXPECT_TRUE(scene.Ui.Errors().empty());
  }
}

// Entries and new top-level items are owned by the menu's owner and named after the
// highlight's identifier text (or the kind) with the smallest free number; names compare
// without regard to case. A title without letters or '_' names its entry after its kind.
TEST(HighlightMenus, EntryNamesTakeTheSmallestFreeNumber) {
  struct Case {
    std::vector<const char*> Taken;
    const char* Title;
    THighlightType Kind;
    const char* Top;
    const char* Entry;
  };
  const Case cases[] = {
      {{}, "LED info", htOptions, "Options1", "LEDinfo1"},
      {{"LEDinfo1"}, "LED info", htOptions, "Options1", "LEDinfo2"},
      {{"ledinfo1"}, "LED info", htOptions, "Options1", "LEDinfo2"},
      {{"LEDINFO1", "LEDinfo2"}, "LED info", htOptions, "Options1", "LEDinfo3"},
      {{"LEDinfo2", "options1"}, "LED info", htOptions, "Options2", "LEDinfo1"},
      {{}, "&Mode 2", htSettings, "Settings1", "Mode21"},
      {{}, "123", htOptions, "Options1", "OptionsEntry1"},
      {{"optionsentry1"}, "- 4 -", htOptions, "Options1", "OptionsEntry2"},
      {{}, "\xA7\xA7", htCalibration, "Calibration1", "CalibrationEntry1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    MenuScene scene({{"&File", {}}}, {{c.Title, c.Kind}}, c.Taken);
    ASSERT_TRUE(scene.Ui.Errors().empty());
    TMenuItem* top = scene.Menu->Items()->Items(1);
    ASSERT_EQ(top->Count(), 1);
    EXPECT_EQ(top->Name(), c.Top);
    EXPECT_EQ(top->Items(0)->Name(), c.Entry);
    EXPECT_EQ(top->Owner(), scene.Form);
    EXPECT_EQ(top->Items(0)->Owner(), scene.Form);
    EXPECT_EQ(top->Items(0)->Caption(), c.Title);
  }
}

// ---------------------------------------------------------------------------------------
// Previous and Next

// Next in the last entry's popup opens the first entry's, Previous in the first the last
// one's; the popup with the button closes and the one opened is pinned with its check mark.
// A neighbour put there by the stored form (no handler) only closes the popup, and a
// highlight whose entry is gone (a new title) does nothing at all.
TEST(HighlightMenus, PreviousAndNextStepThroughTheEntriesOfOneMenu) {
  struct Case {
    const char* Name;
    int From;  // marker index
    const char* Button;
    int To;    // marker index; -1: nothing opens
    bool FromStaysOpen;
  };
  // Markers 0..2 are "A", "B", "C" under &Options, with the stored entry "Plain" after
  // them; marker 3 "Alone" is the only &Settings entry; marker 4 "Renamed" gets another
  // title after its first paint.
  const Case cases[] = {
      {"next in the first", 0, "NextButton", 1, false},
      {"previous in the first: the last entry has no handler", 0, "PreviousButton", -1, false},
      {"next in the second", 1, "NextButton", 2, false},
      {"previous in the third", 2, "PreviousButton", 1, false},
      {"a single entry reopens itself with next", 3, "NextButton", 3, false},
      {"a single entry reopens itself with previous", 3, "PreviousButton", 3, false},
      {"no entry for the new title", 4, "NextButton", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MenuScene scene({{"&Options", {}}, {"&Help", {}}},
                    {{"A", htOptions}, {"B", htOptions}, {"C", htOptions}, {"Alone", htSettings}, {"Renamed", htOptions}});
    auto* plain = new TMenuItem(scene.Form);
    plain->SetCaption("Plain");
    scene.Entry("&Options", "C")->Parent()->Add(plain);
    scene.Markers[4]->SetTitle("Now elsewhere");

    TBoardHighlight* from = scene.Markers[static_cast<size_t>(c.From)];
    scene.Ui.ClickControl(from);
    ASSERT_NE(from->Popup(), nullptr);
    scene.Ui.PressButton(dynamic_cast<TButton*>(from->Popup()->FindComponent(c.Button)));

    for (int i = 0; i < static_cast<int>(scene.Markers.size()); ++i) {
      TBoardHighlight* h = scene.Markers[static_cast<size_t>(i)];
      SCOPED_TRACE(h->Title());
      const bool open = i == c.To || (i == c.From && c.FromStaysOpen);
      EXPECT_EQ(h->Popup() && h->Popup()->Visible(), open);
      EXPECT_EQ(h->Lit(), open);
      if (i == c.To) {
        EXPECT_TRUE(h->Pinned());
        EXPECT_TRUE(h->Popup()->Active());
      }
      if (TMenuItem* entry = scene.Entry(h->HighlightType() == htSettings ? "&Settings" : "&Options", h->Title())) {
        EXPECT_EQ(entry->Checked(), open);
      }
    }
  }
}

// Last to first: C's Next opens A, and the wrap works the other way round too.
TEST(HighlightMenus, NextAndPreviousWrapAroundAtBothEnds) {
  MenuScene scene({{"&Help", {}}}, {{"A", htOptions}, {"B", htOptions}, {"C", htOptions}});
  TBoardHighlight* a = scene.Markers[0];
  TBoardHighlight* c = scene.Markers[2];
  scene.Ui.ClickControl(c);
  scene.Ui.PressButton(dynamic_cast<TButton*>(c->Popup()->FindComponent("NextButton")));
  ASSERT_NE(a->Popup(), nullptr);
  EXPECT_TRUE(a->Popup()->Visible());
  EXPECT_TRUE(a->Pinned());
  EXPECT_FALSE(c->Popup()->Visible());
  EXPECT_EQ(scene.Bar(), "&Options[A,B,C] &Help[]");
  EXPECT_TRUE(scene.Entry("&Options", "A")->Checked());
  EXPECT_FALSE(scene.Entry("&Options", "C")->Checked());

  scene.Ui.PressButton(dynamic_cast<TButton*>(a->Popup()->FindComponent("PreviousButton")));
  EXPECT_FALSE(a->Popup()->Visible());
  EXPECT_TRUE(c->Popup()->Visible());
  EXPECT_TRUE(c->Pinned());
  EXPECT_TRUE(scene.Entry("&Options", "C")->Checked());
}
