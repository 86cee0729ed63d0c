// The main form as assistive technology reads it: what each drawn control says it is, the
// states a screen reader follows through clicks, toggles and pinning, and the actions that
// do what the mouse does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "setupctrls/HelpForm.h"
#include "setupctrls/PopupForm.h"
#include "setupctrls/RadioPanel.h"
#include "setupctrls/SetupSupporter.h"
#include "setupctrls/ThreeJumper.h"
#include "setupctrls/TwoJumper.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"
#include "app/MainForm.h"

namespace {

class MainFormAccess : public ::testing::Test {
 protected:
  MainFormAccess() {
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    Form = MainForm;
    Ui.RecordAccessNotices(true);
    Form->Show();
    Ui.ProcessMessages();  // the first idle moment builds the supporter's windows
  }

  std::array<TTwoJumper*, 5> TwoJumpers() const { return {Form->ModeTx, Form->ModeRx, Form->Term, Form->TxRxPlus, Form->TxRxMinus}; }

  // Opens "Mode Settings" as a screen reader's user does: the marker's press action.
  void PressModeMarker() { ASSERT_TRUE(Application->AccessActionRequested(Form->ModeHLT, aaPress)); }

  TMenuItem* MenuEntry(const String& menu, const String& caption) const {
    TMenuItem* bar = Form->MainMenu1->Items();
    for (int i = 0; i < bar->Count(); ++i)
      if (bar->Items(i)->Caption() == menu)
        for (int j = 0; j < bar->Items(i)->Count(); ++j)
          if (bar->Items(i)->Items(j)->Caption() == caption) return bar->Items(i)->Items(j);
    return nullptr;
  }

  bool Noticed(TControl* control, TAccessStateKind state) const {
    const auto& notices = Ui.AccessNotices();
    return std::any_of(notices.begin(), notices.end(), [&](const THeadlessAccessNotice& n) {
      return n.Control == control && n.Change == acState && n.States.Contains(state);
    });
  }

  // Both "Mode Settings" markers read pinned, shown and lit (`open`) or none of it, and
  // announced the change of their lit state (and, when opened, of their check mark).
  void ExpectModePairReads(bool open) const {
    for (TBoardHighlight* marker : {Form->ModeHLT, Form->ModeHLT2}) {
      const TAccessStates states = marker->AccessInfo().States;
      EXPECT_EQ(states.Contains(asChecked), open) << marker->Name();
      EXPECT_EQ(states.Contains(asExpanded), open) << marker->Name();
      EXPECT_EQ(states.Contains(asHot), open) << marker->Name();
      if (open) {
        EXPECT_TRUE(Noticed(marker, asChecked)) << marker->Name();
      }
      EXPECT_TRUE(Noticed(marker, asHot)) << marker->Name();
    }
  }

  THeadlessSession Session;
  THeadlessPlatform& Ui = Session.Platform();
  TMainForm* Form = nullptr;
};

}  // namespace

// The board picture is named after the card, its seven markers are buttons named with
// their titles and described by their kind, and every window has its caption as its name.
TEST_F(MainFormAccess, BoardMarkersAndWindowsAreNamed) {
  const TAccessInfo board = Form->BoardImage1->AccessInfo();
  EXPECT_EQ(board.Role, arGraphic);
  EXPECT_EQ(board.Name, "Corvel-2 board");

  struct Row {
    TBoardHighlight* Marker;
    const char* Name;
    const char* Description;
  };
  const Row rows[] = {
      {Form->ModeHLT, "Mode Settings", "Setup marker"},
      {Form->ledHLT, "LED info", "Information marker"},
      {Form->usbHLT, "USB Connector", "Information marker"},
      {Form->ModeHLT2, "Mode Settings", "Setup marker"},
      {Form->commLedHighlight, "Comm LEDs", "Information marker"},
      {Form->connecterHighlight1, "Serial Connector", "Information marker"},
      {Form->connectorHighlight2, "Serial Connector", "Information marker"},
  };
  for (const Row& r : rows) {
    const TAccessInfo info = r.Marker->AccessInfo();
    EXPECT_EQ(info.Role, arButton) << r.Name;
    EXPECT_EQ(info.Name, r.Name);
    EXPECT_EQ(info.Description, r.Description) << r.Name;
    EXPECT_EQ(info.Actions, std::vector<TAccessAction>{aaPress}) << r.Name;
    EXPECT_TRUE(info.States.Contains(asCheckable)) << r.Name;
    EXPECT_FALSE(info.States.Contains(asChecked)) << r.Name;
    EXPECT_FALSE(info.States.Contains(asExpanded)) << r.Name;
  }

  EXPECT_EQ(Form->AccessInfo().Role, arWindow);
  EXPECT_EQ(Form->AccessInfo().Name, "Setup");
  const TAccessInfo help = Form->SetSup->HelpForm()->AccessInfo();
  EXPECT_EQ(help.Role, arDialog);
  EXPECT_EQ(help.Name, "Instructions for Settings utility");
  EXPECT_EQ(Form->SetSup->HeaderLabel()->AccessInfo().Role, arStaticText);
  EXPECT_EQ(Form->SetSup->HeaderLabel()->AccessInfo().Name, "Corvel-2 Series Settings Program");
}

// The press action does what a click does: the popup opens pinned, the menu entry is
// checked, and both markers of the linked pair read checked and expanded; the popup's
// closing takes it all back, and each step is announced.
TEST_F(MainFormAccess, PressingAMarkerPinsItsPopupAndIsAnnounced) {
  Ui.ClearAccessNotices();
  PressModeMarker();
  TPopupForm* popup = Form->ModeHLT->Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->Visible());
  EXPECT_TRUE(Form->ModeHLT->Pinned());
  EXPECT_EQ(popup->AccessInfo().Role, arDialog);
  EXPECT_EQ(popup->AccessInfo().Name, "Mode Settings");
  ASSERT_NE(MenuEntry("&Settings", "Mode Settings"), nullptr);
  EXPECT_TRUE(MenuEntry("&Settings", "Mode Settings")->Checked());
  ExpectModePairReads(true);
  EXPECT_FALSE(Form->usbHLT->AccessInfo().States.Contains(asChecked));

  Ui.ClearAccessNotices();
  popup->Close();
  EXPECT_FALSE(MenuEntry("&Settings", "Mode Settings")->Checked());
  ExpectModePairReads(false);
}

// In the open popup the five two-pin jumpers are check boxes named with the label on their
// row and the three-pin jumper a button named from its end labels; for every mode chosen in
// the list they read checked exactly where the drawing has a shunt, and the selector tells
// its three positions apart.
TEST_F(MainFormAccess, JumpersReadTheChosenModeForEveryMode) {
  PressModeMarker();
  const char* const names[5] = {"RS485 Mode TX", "RS485 Mode RX", "RS485 TERM", "RS 485 TxRx+", "RS 485 TxRx-"};
  for (int i = 0; i < 5; ++i) {
    const TAccessInfo info = TwoJumpers()[i]->AccessInfo();
    EXPECT_EQ(info.Role, arCheckBox);
    EXPECT_EQ(info.Name, names[i]);
    EXPECT_EQ(info.Actions, std::vector<TAccessAction>{aaToggle});
  }
  const TAccessInfo selector = Form->modeJMP->AccessInfo();
  EXPECT_EQ(selector.Role, arButton);
  EXPECT_EQ(selector.Name, "RS422/RS485 or RS232");

  const char* const position[3] = {"Open, no shunt", "Shunt on the RS232 side", "Shunt on the RS422/RS485 side"};
  for (int mode = 0; mode < 7; ++mode) {
    Ui.ChooseComboItem(Form->modeCOMBO, mode);
    for (TTwoJumper* jumper : TwoJumpers())
      EXPECT_EQ(jumper->AccessInfo().States.Contains(asChecked), jumper->Closed()) << "mode " << mode << " " << jumper->Name();
    const int expected = mode == 6 ? 0 : mode == 0 ? 1 : 2;
    EXPECT_EQ(Form->modeJMP->AccessInfo().Description, position[expected]) << "mode " << mode;
  }
}

// Toggling "RS485 TERM" through its action from "RS 232 Mode" runs the jumper's click: the
// mode list follows, and every jumper that changed is announced.
TEST_F(MainFormAccess, ToggleActionRunsTheClickAndTheListFollows) {
  PressModeMarker();
  Ui.ChooseComboItem(Form->modeCOMBO, 0);
  Ui.ClearAccessNotices();
  EXPECT_TRUE(Application->AccessActionRequested(Form->Term, aaToggle));
  EXPECT_EQ(Form->modeCOMBO->ItemIndex(), 5);
  EXPECT_EQ(Form->modeCOMBO->Text(), "RS 485 Four Wire Mode-TERM");
  EXPECT_TRUE(Form->Term->AccessInfo().States.Contains(asChecked));
  EXPECT_TRUE(Noticed(Form->Term, asChecked));
  EXPECT_TRUE(Noticed(Form->ModeTx, asChecked));
  const auto& notices = Ui.AccessNotices();
  EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [&](const THeadlessAccessNotice& n) {
    return n.Control == Form->modeJMP && n.Change == acDescription;
  }));

  // The selector's press steps it as a click does: RS 485 to channel disabled.
  EXPECT_TRUE(Application->AccessActionRequested(Form->modeJMP, aaPress));
  EXPECT_EQ(Form->modeCOMBO->ItemIndex(), 6);
  EXPECT_EQ(Form->modeJMP->AccessInfo().Description, "Open, no shunt");
}

// Actions are refused where a click could not happen: an action the control does not
// list, a control that is not showing, and anything while a message box is open.
TEST_F(MainFormAccess, ActionsAreRefusedWhereAClickCouldNotHappen) {
  EXPECT_FALSE(Application->AccessActionRequested(Form->Term, aaToggle));  // the panel is not shown yet
  EXPECT_FALSE(Form->Term->Closed());
  PressModeMarker();
  EXPECT_FALSE(Application->AccessActionRequested(Form->Term, aaPress));
  EXPECT_FALSE(Application->AccessActionRequested(Form->ModeHLT, aaToggle));
  EXPECT_FALSE(Application->AccessActionRequested(nullptr, aaPress));
  Form->Term->SetEnabled(false);
  EXPECT_FALSE(Application->AccessActionRequested(Form->Term, aaToggle));
  Form->Term->SetEnabled(true);

  bool refused = false;
  Ui.SetWhileModal([&](const THeadlessMessageBox&) { refused = !Application->AccessActionRequested(Form->Term, aaToggle); });
  Application->MessageBox("Text", "Caption", MB_OK);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(Form->Term->Closed());
  EXPECT_EQ(Form->modeCOMBO->ItemIndex(), 0);
}
