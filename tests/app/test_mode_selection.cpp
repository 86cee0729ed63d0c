// The main form's handlers: serial mode selection from the list and from the jumpers, the
// menu commands and the idle hook set up at creation.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Menus.h"
#include "setupctrls/RadioPanel.h"
#include "setupctrls/SetupSupporter.h"
#include "toolkit/StdCtrls.h"
#include "setupctrls/ThreeJumper.h"
#include "setupctrls/TwoJumper.h"
#include "app/MainForm.h"

namespace {

// The six jumpers of the mode panel, in the order of the mode table.
struct TPattern {
  TJumperState ModeJmp;
  std::array<bool, 5> Closed;  // ModeTx, ModeRx, Term, TxRxPlus, TxRxMinus
  bool operator==(const TPattern&) const = default;
};

class ModeSelectionTest : public ::testing::Test {
 protected:
  ModeSelectionTest() {
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    Form = MainForm;
  }
  THeadlessPlatform& Platform() { return FSession.Platform(); }

  TPattern Jumpers() const {
    return {Form->modeJMP->JumperState(),
            {Form->ModeTx->Closed(), Form->ModeRx->Closed(), Form->Term->Closed(), Form->TxRxPlus->Closed(),
             Form->TxRxMinus->Closed()}};
  }

  THeadlessSession FSession;
  TMainForm* Form = nullptr;
};

std::string Describe(const TPattern& p) {
  std::string s = p.ModeJmp == jsOpen ? "jsOpen" : p.ModeJmp == jsLeft ? "jsLeft" : "jsRight";
  for (bool c : p.Closed) s += c ? " closed" : " open";
  return s;
}

// The mode table: the jumper pattern of each item of the mode list.
const TPattern kPatterns[7] = {
    {jsLeft, {false, false, false, false, false}},  {jsRight, {false, false, false, false, false}},
    {jsRight, {true, true, false, true, true}},     {jsRight, {true, true, true, true, true}},
    {jsRight, {true, false, false, false, false}},  {jsRight, {true, false, true, false, false}},
    {jsOpen, {false, false, false, false, false}},
};

}  // namespace

// Every cell of the resulting-mode table: for each current mode (chosen in the list) a click
// on each jumper, made with the mouse on the shown mode panel, gives the resulting mode in the
// list and exactly that mode's pattern on all six jumpers.
TEST_F(ModeSelectionTest, EveryJumperClickFromEveryModeGivesTheResultingMode) {
  const int resulting[7][6] = {
      // modeJMP, ModeTx, ModeRx, Term, TxRxPlus, TxRxMinus
      {1, 4, 2, 5, 2, 2},  // 0 RS 232
      {6, 4, 2, 5, 2, 2},  // 1 RS 422
      {6, 1, 4, 3, 4, 4},  // 2 RS 485 two wire
      {6, 1, 4, 2, 4, 4},  // 3 RS 485 two wire, terminated
      {6, 1, 2, 5, 2, 2},  // 4 RS 485 four wire
      {6, 1, 2, 4, 2, 2},  // 5 RS 485 four wire, terminated
      {0, 4, 2, 5, 2, 2},  // 6 Channel disabled
  };
  Application->Run();
  Form->ModePNL->Show();
  TControl* const jumpers[6] = {Form->modeJMP, Form->ModeTx, Form->ModeRx, Form->Term, Form->TxRxPlus, Form->TxRxMinus};
  for (int mode = 0; mode < 7; ++mode) {
    for (int j = 0; j < 6; ++j) {
      Platform().ChooseComboItem(Form->modeCOMBO, mode);
      ASSERT_EQ(Jumpers(), kPatterns[mode]) << "choosing mode " << mode << " shows " << Describe(Jumpers());
      Platform().ClickControl(jumpers[j]);
      const int expected = resulting[mode][j];
      EXPECT_EQ(Form->modeCOMBO->ItemIndex(), expected) << "mode " << mode << ", click on " << jumpers[j]->Name();
      EXPECT_EQ(Jumpers(), kPatterns[expected])
          << "mode " << mode << ", click on " << jumpers[j]->Name() << " shows " << Describe(Jumpers());
    }
  }
}

TEST_F(ModeSelectionTest, TypingIntoTheModeListChangesNoJumper) {
  Platform().ChooseComboItem(Form->modeCOMBO, 5);
  Platform().TypeComboText(Form->modeCOMBO, "RS 485");
  EXPECT_EQ(Form->modeCOMBO->ItemIndex(), -1);
  EXPECT_EQ(Jumpers(), kPatterns[5]);
}

TEST(MainFormClosing, ExitAndTheCloseBoxEndTheProgram) {
  for (bool byMenu : {true, false}) {
    SCOPED_TRACE(byMenu ? "menu" : "close box");
    THeadlessSession session;
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    Application->Run();
    ASSERT_FALSE(Application->Terminated());
    if (byMenu)
      session.Platform().ChooseMenuItem(MainForm->Exit2);
    else
      session.Platform().CloseBox(MainForm);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(session.Platform().QuitRequested());
  }
}

TEST_F(ModeSelectionTest, CreationHooksTheSupporterToTheFirstIdleMoment) {
  EXPECT_EQ(Application->OnIdle, MakeEvent<&TSetupSupporter::ApplicationIdle>(Form->SetSup));
  Platform().ProcessMessages();
  EXPECT_FALSE(Application->OnIdle.Assigned());
}
