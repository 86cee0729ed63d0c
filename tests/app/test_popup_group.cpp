// The popup groups of the real main form on the headless platform: the states Idle,
// Shown, Held and Pinned and the transitions between them, driven with the headless mouse,
// menu and buttons; the menus the highlights add at the first paint; the "Mode Settings"
// popup's place and its mode panel at work inside it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Menus.h"
#include "setupctrls/PopupForm.h"
#include "setupctrls/RadioPanel.h"
#include "toolkit/StdCtrls.h"
#include "setupctrls/ThreeJumper.h"
#include "setupctrls/TwoJumper.h"
#include "app/MainForm.h"

namespace {

// A popup group of the main form: its two linked markers and its menu entry.
struct TGroup {
  TBoardHighlight* A;
  TBoardHighlight* B;
  const char* Menu;
  const char* Entry;
};

// The program's main form, created, shown maximised and painted once.
struct MainScene {
  THeadlessSession Session;
  THeadlessPlatform& Ui = Session.Platform();
  TMainForm* Form = nullptr;

  MainScene() {
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    Form = MainForm;
    Form->Show();
    Ui.ProcessMessages();
  }

  TGroup Mode() const { return {Form->ModeHLT, Form->ModeHLT2, "&Settings", "Mode Settings"}; }
  TGroup Serial() const { return {Form->connecterHighlight1, Form->connectorHighlight2, "&Options", "Serial Connector"}; }

  // The group's popup, whichever member made it.
  static TPopupForm* PopupOf(const TGroup& g) { return g.A->Popup() ? g.A->Popup() : g.B->Popup(); }
  static TBoardHighlight* OwnerOf(const TGroup& g) { return g.A->Popup() ? g.A : g.B; }
  static TButton* Button(TPopupForm* popup, const char* name) {
    return dynamic_cast<TButton*>(popup->FindComponent(name));
  }
  TMenuItem* Entry(const String& top, const String& caption) const {
    TMenuItem* bar = Form->MainMenu1->Items();
    for (int i = 0; i < bar->Count(); ++i)
      if (bar->Items(i)->Caption() == top)
        for (int j = 0; j < bar->Items(i)->Count(); ++j)
          if (bar->Items(i)->Items(j)->Caption() == caption) return bar->Items(i)->Items(j);
    return nullptr;
  }
  TMenuItem* EntryOf(const TGroup& g) const { return Entry(g.Menu, g.Entry); }
  // An empty spot of the main form: beside the board image, below every popup.
  void MoveAway() { Ui.MoveTo(Form, 20, 900); }
};

struct PopupGroups : ::testing::Test, MainScene {};

enum class TGroupState { Idle, Shown, Held, Pinned };

// The states table, and in every state each member is active exactly while the popup
// window is the active window.
void ExpectState(const TGroup& g, TGroupState state) {
  const bool open = state != TGroupState::Idle;
  const bool pinned = state == TGroupState::Held || state == TGroupState::Pinned;
  TPopupForm* popup = MainScene::PopupOf(g);
  EXPECT_EQ(g.A->Lit(), open);
  EXPECT_EQ(g.B->Lit(), open);
  EXPECT_EQ(popup && popup->Visible(), open);
  if (open) {
    EXPECT_EQ(MainScene::OwnerOf(g)->Pinned(), pinned);
    if (pinned) {
      EXPECT_TRUE(popup->Active()) << "focused";
    }
  }
  EXPECT_EQ(popup && popup->CloseOnLeave(), state == TGroupState::Held);
  const bool active = popup && popup->Active();
  EXPECT_EQ(g.A->Active(), active);
  EXPECT_EQ(g.B->Active(), active);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// States and transitions

// Each row drives a fresh main form from its start through its steps, then checks the
// group against the states table:
//
//   state   members lit  popup            owner pinned  close-on-leave  check mark
//   Idle    no           none or hidden   any           no              off
//   Shown   yes          visible          no            no              off
//   Held    yes          visible, active  yes           yes             on
//   Pinned  yes          visible, active  yes           no              on
//
// The owner is the member that made the group's one popup: the first to open it.
TEST(PopupGroupStates, TransitionsOfTheStatesTable) {
  using TStep = std::function<void(MainScene&, const TGroup&)>;
  const TStep hoverA = [](MainScene& s, const TGroup& g) { s.Ui.MoveToCentre(g.A); };
  const TStep hoverB = [](MainScene& s, const TGroup& g) { s.Ui.MoveToCentre(g.B); };
  const TStep away = [](MainScene& s, const TGroup&) { s.MoveAway(); };
  const TStep intoPopup = [](MainScene& s, const TGroup& g) {
    s.Ui.MoveToCentre(dynamic_cast<TControl*>(MainScene::PopupOf(g)->FindComponent("StatusMemo")));
  };
  const TStep clickA = [](MainScene& s, const TGroup& g) { s.Ui.ClickControl(g.A); };
  const TStep clickB = [](MainScene& s, const TGroup& g) { s.Ui.ClickControl(g.B); };
  const TStep chooseEntry = [](MainScene& s, const TGroup& g) { s.Ui.ChooseMenuItem(s.EntryOf(g)); };
  auto press = [](const char* button) {
    return TStep([button](MainScene& s, const TGroup& g) { s.Ui.PressButton(MainScene::Button(MainScene::PopupOf(g), button)); });
  };
  const TStep closeBox = [](MainScene& s, const TGroup& g) { s.Ui.CloseBox(MainScene::PopupOf(g)); };
  // "Comm LEDs" comes right before "Serial Connector" under "&Options".
  const TStep nextInCommLeds = [](MainScene& s, const TGroup&) {
    s.Ui.ClickControl(s.Form->commLedHighlight);
    s.Ui.PressButton(MainScene::Button(s.Form->commLedHighlight->Popup(), "NextButton"));
  };
  const TStep startRequest = [](MainScene& s, const TGroup&) {
    s.Form->BoardImage1->Perform(CM_ACTIVATEFIRST, 0, 0);
    s.Ui.ProcessMessages();
  };

  using enum TGroupState;
  struct Row {
    const char* Name;
    bool Serial;  // the "Serial Connector" pair; else the "Mode Settings" pair
    std::vector<TStep> Steps;
    TGroupState State;
    int Owner;  // 0: A made the popup, 1: B, -1: none yet
  };
  const Row rows[] = {
      {"at start", false, {}, Idle, -1},
      {"1 Idle to Shown: B entered first makes the popup", false, {hoverB}, Shown, 1},
      {"1 Idle to Shown: A shows the popup B made", false, {hoverB, away, hoverA}, Shown, 1},
      {"2 Shown to Idle: off to an empty spot", false, {hoverA, away}, Idle, 0},
      {"2 Shown to Shown: straight from one member to the other", false, {hoverA, hoverB}, Shown, 0},
      {"3 Shown to Held: into the popup", false, {hoverA, intoPopup}, Held, 0},
      {"4 Held to Idle: out of the popup", false, {hoverA, intoPopup, away}, Idle, 0},
      {"5 Shown to Pinned: a click on a member", false, {hoverB, clickB}, Pinned, 1},
      {"5 Pinned stays when the cursor leaves member and popup", false, {hoverA, clickA, intoPopup, away}, Pinned, 0},
      {"6 Idle to Pinned: the menu entry", false, {chooseEntry}, Pinned, 0},
      {"6 Idle to Pinned: the menu entry, B made the popup", false, {hoverB, away, chooseEntry}, Pinned, 1},
      {"6 Shown to Pinned: the menu entry", false, {hoverB, chooseEntry}, Pinned, 1},
      {"6 Idle to Pinned: Next in the popup before", true, {nextInCommLeds}, Pinned, 0},
      {"6 Idle to Pinned: the start request opens the First marker", false, {startRequest}, Pinned, 0},
      {"7 Held to Idle: Done", false, {hoverA, intoPopup, press("DoneButton")}, Idle, 0},
      {"7 Pinned to Idle: the close box", false, {clickB, closeBox}, Idle, 1},
      {"7 Pinned to Idle: the checked menu entry", false, {chooseEntry, chooseEntry}, Idle, 0},
      {"7 Pinned to Idle: the checked menu entry, B made the popup", false, {clickB, chooseEntry}, Idle, 1},
      {"7 Held to Idle: Previous", true, {hoverB, intoPopup, press("PreviousButton")}, Idle, 1},
      {"7 Pinned to Idle: Next", true, {clickA, press("NextButton")}, Idle, 0},
      {"shown again, unpinned", false, {clickA, press("DoneButton"), away, hoverB}, Shown, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    MainScene scene;
    const TGroup g = row.Serial ? scene.Serial() : scene.Mode();
    for (const TStep& step : row.Steps) step(scene, g);
    ExpectState(g, row.State);
    if (row.Owner < 0) {
      EXPECT_EQ(MainScene::PopupOf(g), nullptr);
    } else {
      EXPECT_NE((row.Owner == 0 ? g.A : g.B)->Popup(), nullptr);
      EXPECT_EQ((row.Owner == 0 ? g.B : g.A)->Popup(), nullptr);
    }
    EXPECT_EQ(scene.EntryOf(g)->Checked(), row.State == Held || row.State == Pinned) << "check mark";
    EXPECT_TRUE(scene.Ui.Errors().empty());
  }
}

// ---------------------------------------------------------------------------------------
// A busy loop

// The loop is busy elsewhere while the user clicks a marker and moves on: the click and the
// move wait in the window system's queue while the loop still turns (its idle moments come
// and go). The marker is left only after the click is taken, so the popup never hides and
// stays pinned; where the cursor is unknown (a box was open before), the question waits
// behind the click too.
TEST(PopupGroupStates, AClickThenAMoveAwayTakenLateStillPinThePopup) {
  for (const bool boxBefore : {false, true}) {
    SCOPED_TRACE(boxBefore ? "a box was open before" : "the cursor known");
    MainScene s;
    const TGroup g = s.Mode();
    s.Ui.MoveToCentre(g.A);
    TPopupForm* popup = MainScene::PopupOf(g);
    ASSERT_TRUE(popup && popup->Visible());
    if (boxBefore) Application->MessageBox("Text", "Caption", MB_OK);
    s.Ui.HoldReports();
    s.Ui.ClickControl(g.A);
    s.MoveAway();
    s.Ui.ProcessMessages();
    EXPECT_TRUE(popup->Visible()) << "hidden before the click was taken";
    EXPECT_TRUE(g.A->Lit());
    s.Ui.ReleaseReports();
    ExpectState(g, TGroupState::Pinned);
    EXPECT_TRUE(s.Ui.Errors().empty());
  }
}

// The user leaves a pinned popup's marker, closes the popup with its close box and comes
// back onto the marker, all taken in one turn of the busy loop: the leave comes before the
// close and the enter after it, so the popup shows again.
TEST(PopupGroupStates, OffAMarkerClosedAndBackInOneTurnShowsThePopupAgain) {
  MainScene s;
  const TGroup g = s.Mode();
  s.Ui.ClickControl(g.A);
  TPopupForm* popup = MainScene::PopupOf(g);
  ASSERT_TRUE(popup && popup->Visible());
  s.Ui.HoldReports();
  s.MoveAway();
  s.Ui.CloseBox(popup);
  s.Ui.MoveToCentre(g.A);
  s.Ui.ReleaseReports();
  ExpectState(g, TGroupState::Shown);
  EXPECT_TRUE(s.Ui.Errors().empty());
}

// ---------------------------------------------------------------------------------------
// Menus

TEST_F(PopupGroups, TheFirstPaintAddsTheSettingsAndOptionsMenus) {
  TMenuItem* bar = Form->MainMenu1->Items();
  std::vector<std::string> shape;
  for (int i = 0; i < bar->Count(); ++i) {
    TMenuItem* top = bar->Items(i);
    std::string s = top->Name() + " " + top->Caption() + ":";
    for (int j = 0; j < top->Count(); ++j) s += " " + top->Items(j)->Name() + " '" + top->Items(j)->Caption() + "'";
    shape.push_back(s);
  }
  EXPECT_EQ(shape, (std::vector<std::string>{
                       "File1 &File: Exit2 '&Exit'",
                       "Settings1 &Settings: ModeSettings1 'Mode Settings'",
                       "Options1 &Options: LEDinfo1 'LED info' USBConnector1 'USB Connector' CommLEDs1 'Comm LEDs' "
                       "SerialConnector1 'Serial Connector'",
                       "Help1 &Help: Howtousethisprogram1 'H&ow to use this program' TechnicalSupport1 '&Technical Support'",
                   }));
  for (const char* name : {"Settings1", "ModeSettings1", "Options1", "LEDinfo1", "SerialConnector1"})
    EXPECT_EQ(Form->FindComponent(name)->Owner(), Form) << name;
}

// ---------------------------------------------------------------------------------------
// The "Mode Settings" popup

TEST_F(PopupGroups, TheModeSettingsPopupOpensAtTheModePanelsPlaceShiftedWithTheBoardImage) {
  TBoardImage* board = Form->BoardImage1;
  ASSERT_NE(board->Left(), board->DesignLeft());  // centred in the maximised form
  Ui.MoveToCentre(Form->ModeHLT);
  TPopupForm* popup = Form->ModeHLT->Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Left(), 624 + board->Left() - board->DesignLeft());
  EXPECT_EQ(popup->Top(), 193 + board->Top() - board->DesignTop());
  EXPECT_EQ(popup->ClientWidth(), 201);
  EXPECT_EQ(popup->ClientHeight(), 309);
  EXPECT_EQ(popup->Caption(), "Mode Settings");
  EXPECT_EQ(Form->ModePNL->Parent(), popup);
  EXPECT_EQ(popup->ActiveControl(), Form->ModePNL);
}

// The panel's jumpers and mode list work inside the popup as on a form, and both markers
// show the one panel.
TEST_F(PopupGroups, TheModePanelWorksInsideThePopup) {
  Ui.ClickControl(Form->ModeHLT2);
  TPopupForm* popup = Form->ModeHLT2->Popup();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(Form->modeCOMBO->Showing());

  Ui.ChooseComboItem(Form->modeCOMBO, 2);  // "RS 485 Two Wire Mode"
  EXPECT_EQ(Form->modeJMP->JumperState(), jsRight);
  EXPECT_TRUE(Form->ModeTx->Closed());
  EXPECT_FALSE(Form->Term->Closed());

  Ui.ClickControl(Form->Term);  // with the mouse, inside the popup
  EXPECT_TRUE(Form->Term->Closed());
  EXPECT_EQ(Form->modeCOMBO->ItemIndex(), 3);  // "RS 485 Two Wire Mode-TERM"
  EXPECT_TRUE(popup->Visible());

  Ui.PressButton(MainScene::Button(popup, "DoneButton"));
  MoveAway();
  Ui.MoveToCentre(Form->ModeHLT);
  EXPECT_TRUE(popup->Visible());
  EXPECT_EQ(Form->modeCOMBO->ItemIndex(), 3);
  EXPECT_EQ(Form->ModePNL->Parent(), popup);
  EXPECT_TRUE(Ui.Errors().empty());
}
