// The example host with its simulated driver library (this process runs with
// LD_LIBRARY_PATH naming it): the cards window for two cards and for none, the calibration
// read-out every 100 ms from the Start button to Stop, and a dead converter's prompt with
// Retry and Cancel.
#include <gtest/gtest.h>

#include <cstdlib>

#include "setupctrls/BoardHighlight.h"
#include "examples/cardhost/CardHostForm.h"
#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/HelpForm.h"
#include "driver/LLVNDWDM.h"
#include "toolkit/Menus.h"
#include "setupctrls/PCIForm.h"
#include "toolkit/StdCtrls.h"

namespace {

class CardHost : public ::testing::Test {
 protected:
  // Chooses the simulated cards, then starts the host up to its first idle moment.
  void Start(const char* cards, const char* adc = "ok") {
    setenv("VNDWDM_SIM_CARDS", cards, 1);
    setenv("VNDWDM_SIM_ADC", adc, 1);
    Application->CreateForm(CardHostForm);
    Form = CardHostForm;
    Application->Run();
  }
  THeadlessPlatform& Ui() { return Session.Platform(); }
  static bool IsReading(const String& line, int channel) {
    const String prefix = "Channel " + std::to_string(channel) + "\t";
    return line.rfind(prefix, 0) == 0 && line.find(" V  (") != String::npos;
  }

  THeadlessSession Session;
  TCardHostForm* Form = nullptr;
};

TEST_F(CardHost, TwoSimulatedCardsAreListed) {
  Start("2");
  ASSERT_NE(LLVNDWDM::GetNumCards, nullptr) << "the simulated library was not found";
  EXPECT_TRUE(LLVNDWDM::DriverLibraryBound);  // it has all 33 entries
  TPCIForm* cards = Form->SetSup->PCIForm();
  ASSERT_NE(cards, nullptr);
  EXPECT_TRUE(cards->Visible());
  EXPECT_EQ(cards->Caption(), "Corvel-AD4 Cards installed");
  EXPECT_EQ(cards->PCIMemo->AllText(),
            "Corvel-AD4 #1 at 0x300 (simulated)\r\nCorvel-AD4 #2 at 0x320 (simulated)\r\n");
  EXPECT_EQ(Form->SetSup->HeaderLabel()->Caption(), "Corvel-AD4 Settings Program");
  EXPECT_EQ(Form->File1->Items(0)->Caption(), "Display Corvel-AD4 Cards Installed");
  // The help text points at the entry; its Start button opens the first group's popup.
  EXPECT_NE(Form->SetSup->HelpText().find("\"Display Corvel-AD4 Cards Installed\""), String::npos);
  Ui().AdvanceTime(100);
  Ui().PressButton(Form->SetSup->HelpForm()->StartButton);
  ASSERT_NE(Form->GroupAHLT->Popup(), nullptr);
  EXPECT_TRUE(Form->GroupAHLT->Pinned());
}

// A driver that fills the text buffer to its end with no terminating zero: the line is
// the buffer's 128 characters and nothing read beyond them.
TEST_F(CardHost, ACardTextWithoutTerminatingZeroIsCutAtTheBuffer) {
  setenv("VNDWDM_SIM_INFO", "unterminated", 1);
  Start("2");
  unsetenv("VNDWDM_SIM_INFO");
  const String text = Form->SetSup->PCIForm()->PCIMemo->AllText();
  const String first = text.substr(0, text.find("\r\n"));
  EXPECT_EQ(first.size(), 128u) << text;
  EXPECT_EQ(first.rfind("Corvel-AD4 #1 at 0x300 (simulated), a long description", 0), 0u) << text;
  EXPECT_NE(text.find("\r\nCorvel-AD4 #2 at 0x320 (simulated), a long description"), String::npos) << text;
}

TEST_F(CardHost, WithoutCardsTheWindowSaysNoCardFound) {
  Start("0");
  EXPECT_EQ(Form->SetSup->PCIForm()->PCIMemo->AllText(), "No Card Found\r\n");
  EXPECT_EQ(Form->SetSup->HeaderLabel()->Caption(), "No Corvel-AD4 Found");
}

TEST_F(CardHost, StartFillsTheChannelListsEvery100msUntilStop) {
  Start("1");
  Ui().AdvanceTime(100);  // the help window opens
  Ui().PressButton(Form->GroupAStart);
  for (TButton* b : {Form->GroupAStart, Form->GroupBStart}) EXPECT_EQ(b->Caption(), "Stop");
  EXPECT_TRUE(Form->SetSup->Calibrating());
  Ui().AdvanceTime(99);
  EXPECT_EQ(Form->GroupAList->Items()[0], "Channel 0");
  Ui().AdvanceTime(1);
  for (TComboBox* list : {Form->GroupAList, Form->GroupBList}) {
    ASSERT_EQ(list->Items().Count(), 4);
    for (int ch = 0; ch < 4; ++ch) EXPECT_TRUE(IsReading(list->Items()[ch], ch)) << list->Items()[ch];
  }
  EXPECT_FALSE(Form->GroupANote->Visible());
  EXPECT_FALSE(Form->GroupBNote->Visible());
  // A channel list is no mode list: its panel has no jumpers and gives it no name of its
  // own, and the readings describe nothing.
  for (TComboBox* list : {Form->GroupAList, Form->GroupBList}) {
    EXPECT_NE(list->AccessInfo().Name, "Mode");
    EXPECT_EQ(list->AccessInfo().Description, "");
  }
  Ui().AdvanceTime(300);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  // Stop (the same button) ends the cycle and gives the buttons back.
  Ui().PressButton(Form->GroupBStart);
  EXPECT_FALSE(Form->SetSup->Calibrating());
  for (TButton* b : {Form->GroupAStart, Form->GroupBStart}) EXPECT_EQ(b->Caption(), "Start");
  const String last = Form->GroupAList->Items()[0];
  Ui().AdvanceTime(500);
  EXPECT_EQ(Form->GroupAList->Items()[0], last);
}

TEST_F(CardHost, ADeadConverterAsksRetryOrCancel) {
  Start("1", "dead");
  Ui().AdvanceTime(100);
  Ui().QueueMessageBoxAnswer(IDRETRY);
  Ui().PressButton(Form->GroupAStart);
  Ui().AdvanceTime(100);
  ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
  EXPECT_EQ(Ui().MessageBoxes()[0].Caption, "Total A/D failure");
  EXPECT_EQ(Form->GroupAList->Items()[2], "Channel 2\tno answer");
  EXPECT_EQ(Form->GroupAStart->Caption(), "Stop");  // Retry: the cycle goes on
  Ui().AdvanceTime(100);                             // the next pass fails too; Cancel
  ASSERT_EQ(Ui().MessageBoxes().size(), 2u);
  EXPECT_EQ(Ui().MessageBoxes()[1].Answer, IDCANCEL);
  EXPECT_FALSE(Form->SetSup->Calibrating());
  for (TButton* b : {Form->GroupAStart, Form->GroupBStart}) EXPECT_EQ(b->Caption(), "Start");
  // Start works again.
  Ui().PressButton(Form->GroupAStart);
  EXPECT_TRUE(Form->SetSup->Calibrating());
}

}  // namespace
