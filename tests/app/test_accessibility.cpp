// The main form as assistive technology reads it: what each drawn control says it is, the
// states a screen reader follows through clicks, toggles and pinning, and the actions that
// do what the mouse does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "toolkit/Bitmap.h"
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
      {Form->ModeHLT, "Mode Settings", "Setup marker, port 1"},
      {Form->ledHLT, "LED info", "Information marker"},
      {Form->usbHLT, "USB Connector", "Information marker"},
      {Form->ModeHLT2, "Mode Settings", "Setup marker, port 2"},
      {Form->commLedHighlight, "Comm LEDs", "Information marker"},
      {Form->connecterHighlight1, "Serial Connector", "Information marker, port 1"},
      {Form->connectorHighlight2, "Serial Connector", "Information marker, port 2"},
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
  EXPECT_EQ(selector.Name, "RS422/RS485 or RS232, RS232 side");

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

// ---- what a screen reader hears while the keyboard works the popup --------------------------

namespace {

// The pattern each mode shows, as the mode list and the panel describe it.
const char* const kModePatterns[7] = {
    "RS485 Mode TX off, RS485 Mode RX off, RS485 TERM off, RS 485 TxRx+ off, RS 485 TxRx- off, selector on the RS232 side",
    "RS485 Mode TX off, RS485 Mode RX off, RS485 TERM off, RS 485 TxRx+ off, RS 485 TxRx- off, selector on the RS422/RS485 side",
    "RS485 Mode TX on, RS485 Mode RX on, RS485 TERM off, RS 485 TxRx+ on, RS 485 TxRx- on, selector on the RS422/RS485 side",
    "RS485 Mode TX on, RS485 Mode RX on, RS485 TERM on, RS 485 TxRx+ on, RS 485 TxRx- on, selector on the RS422/RS485 side",
    "RS485 Mode TX on, RS485 Mode RX off, RS485 TERM off, RS 485 TxRx+ off, RS 485 TxRx- off, selector on the RS422/RS485 side",
    "RS485 Mode TX on, RS485 Mode RX off, RS485 TERM on, RS 485 TxRx+ off, RS 485 TxRx- off, selector on the RS422/RS485 side",
    "RS485 Mode TX off, RS485 Mode RX off, RS485 TERM off, RS 485 TxRx+ off, RS 485 TxRx- off, selector open",
};

std::vector<std::uint32_t> Pixels(TWinControl* control) {
  const TBitmap* surface = control->Surface();
  return std::vector<std::uint32_t>(surface->Bits(), surface->Bits() + static_cast<size_t>(surface->PixelWidth()) * surface->PixelHeight());
}

}  // namespace

// Every choice, from the list or from a jumper, describes the list and the panel with the
// pattern the jumpers now show, and tells the platform; the popup's panel is named with its
// title.
TEST_F(MainFormAccess, ModeListAndPanelAreDescribedByThePattern) {
  PressModeMarker();
  EXPECT_EQ(Form->ModePNL->AccessInfo().Name, "Mode Settings");
  // The list says what it is for, beside the mode it shows.
  EXPECT_EQ(Form->modeCOMBO->AccessInfo().Name, "Mode");
  for (int mode : {1, 2, 3, 4, 5, 6, 0}) {
    Ui.ClearAccessNotices();
    Ui.ChooseComboItem(Form->modeCOMBO, mode);
    EXPECT_EQ(Form->modeCOMBO->AccessInfo().Description, kModePatterns[mode]) << "mode " << mode;
    // The panel says the mode's name before its pattern.
    EXPECT_EQ(Form->ModePNL->AccessInfo().Description, Form->modeCOMBO->Items()[mode] + ": " + kModePatterns[mode])
        << "mode " << mode;
    const auto& notices = Ui.AccessNotices();
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [&](const THeadlessAccessNotice& n) {
      return n.Control == Form->modeCOMBO && n.Change == acDescription;
    })) << "mode " << mode;
  }
  // A jumper clicked with the mouse: the pattern follows it as well.
  Ui.ClearAccessNotices();
  Ui.ClickControl(Form->Term);
  EXPECT_EQ(Form->modeCOMBO->ItemIndex(), 5);
  EXPECT_EQ(Form->modeCOMBO->AccessInfo().Description, kModePatterns[5]);
  EXPECT_EQ(Form->ModePNL->AccessInfo().Description, String("RS 485 Four Wire Mode-TERM: ") + kModePatterns[5]);
  const auto& notices = Ui.AccessNotices();
  EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [&](const THeadlessAccessNotice& n) {
    return n.Control == Form->modeCOMBO && n.Change == acDescription;
  }));
}

// Tab walks the panel's jumpers in the order they are read (the selector at the top, then
// the rows), Shift+Tab back; past the last one the focus leaves the panel. Each one that
// takes the focus reads focused and is announced.
TEST_F(MainFormAccess, TabWalksTheJumpersInReadingOrder) {
  PressModeMarker();
  TRadioPanel* panel = Form->ModePNL;
  const std::vector<TControl*> order = {Form->modeJMP, Form->ModeTx, Form->ModeRx, Form->Term, Form->TxRxPlus, Form->TxRxMinus};
  EXPECT_EQ(panel->FocusItems(), order);
  EXPECT_EQ(panel->FocusedItem(), nullptr);
  for (TControl* item : order) {
    Ui.ClearAccessNotices();
    ASSERT_TRUE(Application->ItemFocusTabbed(panel, true));
    EXPECT_EQ(panel->FocusedItem(), item) << item->Name();
    const TAccessStates states = item->AccessInfo().States;
    EXPECT_TRUE(states.Contains(asFocusable) && states.Contains(asFocused)) << item->Name();
    const auto& notices = Ui.AccessNotices();
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [&](const THeadlessAccessNotice& n) {
      return n.Control == item && n.Change == acFocus;
    })) << item->Name();
  }
  EXPECT_FALSE(Form->ModeTx->AccessInfo().States.Contains(asFocused));
  EXPECT_FALSE(Application->ItemFocusTabbed(panel, true));
  EXPECT_EQ(panel->FocusedItem(), nullptr);
  // Shift+Tab into the panel: the last jumper, then back up.
  ASSERT_TRUE(Application->ItemFocusTabbed(panel, false));
  EXPECT_EQ(panel->FocusedItem(), Form->TxRxMinus);
  ASSERT_TRUE(Application->ItemFocusTabbed(panel, false));
  EXPECT_EQ(panel->FocusedItem(), Form->TxRxPlus);
  Application->ItemFocusLeft(panel);
  EXPECT_EQ(panel->FocusedItem(), nullptr);
}

// Space (or Enter) on the focused jumper does what its click does: "RS485 TERM" from
// "RS 232 Mode" gives "RS 485 Four Wire Mode-TERM", the selector steps on; other keys are
// not the jumper's.
TEST_F(MainFormAccess, SpaceOnAFocusedJumperIsItsClick) {
  PressModeMarker();
  Ui.ChooseComboItem(Form->modeCOMBO, 0);
  TRadioPanel* panel = Form->ModePNL;
  ASSERT_EQ(Form->modeCOMBO->ParentForm()->ActiveControl(), panel);
  panel->SetFocusedItem(Form->Term);
  EXPECT_TRUE(Ui.PressKey(VK_SPACE));
  EXPECT_TRUE(Form->Term->Closed());
  EXPECT_EQ(Form->modeCOMBO->ItemIndex(), 5);
  EXPECT_EQ(panel->FocusedItem(), Form->Term);
  EXPECT_FALSE(Ui.PressKey(VK_LEFT));
  panel->SetFocusedItem(Form->modeJMP);
  EXPECT_TRUE(Ui.PressKey(VK_RETURN));
  EXPECT_EQ(Form->modeJMP->JumperState(), jsOpen);
  EXPECT_EQ(Form->modeCOMBO->ItemIndex(), 6);
  // With no jumper focused Space is nobody's.
  Application->ItemFocusLeft(panel);
  EXPECT_FALSE(Ui.PressKey(VK_SPACE));
  EXPECT_EQ(Form->modeCOMBO->ItemIndex(), 6);
}

// The focus indicator shows only while the keyboard has put the focus on a jumper: a click
// leaves every pixel as it was without the keyboard, and the panel looks as before once the
// focus has left.
TEST_F(MainFormAccess, FocusIndicatorOnlyFromTheKeyboard) {
  PressModeMarker();
  TRadioPanel* panel = Form->ModePNL;
  Ui.ProcessMessages();
  Ui.ClickControl(Form->Term);
  Ui.ClickControl(Form->Term);  // back as it was
  Ui.ProcessMessages();
  EXPECT_EQ(panel->FocusedItem(), nullptr);
  const std::vector<std::uint32_t> plain = Pixels(panel);

  ASSERT_TRUE(Application->ItemFocusTabbed(panel, true));
  ASSERT_TRUE(Application->ItemFocusTabbed(panel, true));
  ASSERT_EQ(panel->FocusedItem(), Form->ModeTx);
  Ui.ProcessMessages();
  const std::vector<std::uint32_t> focused = Pixels(panel);
  ASSERT_EQ(focused.size(), plain.size());
  // Only pixels on the jumper's own rectangle differ.
  const int width = panel->Surface()->PixelWidth();
  const TRect r = Form->ModeTx->BoundsRect();
  int changed = 0;
  for (size_t i = 0; i < plain.size(); ++i)
    if (plain[i] != focused[i]) {
      ++changed;
      const TPoint p{static_cast<int>(i % width), static_cast<int>(i / width)};
      EXPECT_TRUE(PtInRect(r, p)) << p.X << "," << p.Y;
    }
  EXPECT_GT(changed, 0);

  Application->ItemFocusLeft(panel);
  Ui.ProcessMessages();
  EXPECT_EQ(Pixels(panel), plain);
}

// Esc in a popup closes it as Done does; the help window keeps its own Esc.
TEST_F(MainFormAccess, EscapeClosesAPopupAsDoneDoes) {
  PressModeMarker();
  TPopupForm* popup = Form->ModeHLT->Popup();
  ASSERT_TRUE(popup && popup->Visible());
  Ui.Activate(popup);
  EXPECT_TRUE(Ui.PressKey(VK_ESCAPE));
  EXPECT_FALSE(popup->Visible());
  EXPECT_FALSE(Form->ModeHLT->AccessInfo().States.Contains(asExpanded));
}

// The board picture's markers from the keyboard: Tab enters at the first one in reading
// order, the arrow keys move round them, Enter presses one as a click does, and Tab leaves.
TEST_F(MainFormAccess, MarkersAreReachedAndPressedFromTheKeyboard) {
  TWinControl* board = Form->BoardImage1;
  const std::vector<TControl*> items = board->FocusItems();
  ASSERT_EQ(items.size(), 7u);
  for (size_t i = 1; i < items.size(); ++i)
    EXPECT_TRUE(items[i - 1]->Top() < items[i]->Top() ||
                (items[i - 1]->Top() == items[i]->Top() && items[i - 1]->Left() <= items[i]->Left()));
  ASSERT_TRUE(Application->ItemFocusTabbed(board, true));
  EXPECT_EQ(board->FocusedItem(), items.front());
  EXPECT_TRUE(Application->ItemKeyPressed(board, VK_RIGHT));
  EXPECT_EQ(board->FocusedItem(), items[1]);
  EXPECT_TRUE(Application->ItemKeyPressed(board, VK_LEFT));
  EXPECT_TRUE(Application->ItemKeyPressed(board, VK_LEFT));
  EXPECT_EQ(board->FocusedItem(), items.back());
  EXPECT_TRUE(Application->ItemKeyPressed(board, VK_HOME));
  EXPECT_EQ(board->FocusedItem(), items.front());
  auto* marker = static_cast<TBoardHighlight*>(board->FocusedItem());
  EXPECT_TRUE(Application->ItemKeyPressed(board, VK_RETURN));
  const TAccessStates states = marker->AccessInfo().States;
  EXPECT_TRUE(states.Contains(asExpanded) && states.Contains(asChecked)) << marker->Name();
  // Tab moves on past the picture.
  EXPECT_FALSE(Application->ItemFocusTabbed(board, true));
  EXPECT_EQ(board->FocusedItem(), nullptr);
}

// Each label is tied to the jumper it names and each jumper to its label, so a reader reads
// a row once, with its control; the selector's end labels belong to the selector.
TEST_F(MainFormAccess, LabelsAreTiedToTheirJumpers) {
  PressModeMarker();
  const std::pair<TTwoJumper*, TLabel*> rows[] = {
      {Form->ModeTx, Form->Label3}, {Form->ModeRx, Form->Label2}, {Form->Term, Form->Label4},
      {Form->TxRxPlus, Form->Label5}, {Form->TxRxMinus, Form->Label6},
  };
  for (const auto& [jumper, label] : rows) {
    EXPECT_EQ(jumper->AccessInfo().LabelledBy, std::vector<const TControl*>{label}) << jumper->Name();
    EXPECT_EQ(label->AccessInfo().LabelFor, std::vector<const TControl*>{jumper}) << label->Name();
  }
  for (TLabel* end : {Form->Label1, Form->Label7, Form->Label8})
    EXPECT_EQ(end->AccessInfo().LabelFor, std::vector<const TControl*>{Form->modeJMP}) << end->Name();
  // The selector's name already tells its ends and its side: no label stands in for it.
  EXPECT_TRUE(Form->modeJMP->AccessInfo().LabelledBy.empty());
}

// An information popup's panel, which takes the focus when it opens, is named with the
// popup's title and described by the popup's text, so a reader says more than "panel".
TEST_F(MainFormAccess, AnInformationPanelReadsItsTitleAndText) {
  ASSERT_TRUE(Application->AccessActionRequested(Form->usbHLT, aaPress));
  const TAccessInfo info = Form->usbPNL->AccessInfo();
  EXPECT_EQ(info.Name, "USB Connector");
  String text;
  for (const String& line : Form->usbPNL->Lines().ToVector()) text += (text.empty() ? "" : " ") + line;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(info.Description, text);
  EXPECT_EQ(Form->usbPNL->ParentForm()->ActiveControl(), Form->usbPNL);
}
