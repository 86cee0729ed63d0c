// The control gallery, built from the library and its own stored description only: the
// described menu bar and mode panel beside the controls made in code, and the mode panel's
// list and jumpers following each other when used with the mouse.
#include <gtest/gtest.h>

#include <array>

#include "setupctrls/BoardImage.h"
#include "examples/gallery/GalleryForm.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Menus.h"
#include "setupctrls/RadioPanel.h"
#include "toolkit/StdCtrls.h"
#include "setupctrls/ThreeJumper.h"
#include "setupctrls/TwoJumper.h"

namespace {

struct TPattern {
  TJumperState Mode;
  std::array<bool, 5> Closed;  // TX, RX, TERM, TxRx+, TxRx-
  bool operator==(const TPattern&) const = default;
};

// The pattern of each item of the mode list.
const TPattern kPatterns[7] = {
    {jsLeft, {false, false, false, false, false}},  {jsRight, {false, false, false, false, false}},
    {jsRight, {true, true, false, true, true}},     {jsRight, {true, true, true, true, true}},
    {jsRight, {true, false, false, false, false}},  {jsRight, {true, false, true, false, false}},
    {jsOpen, {false, false, false, false, false}},
};

class GalleryTest : public ::testing::Test {
 protected:
  GalleryTest() {
    Application->CreateForm(Form);
    Application->Run();
  }
  THeadlessPlatform& Ui() { return FSession.Platform(); }
  TPattern Jumpers() const {
    return {Form->ModeJumper->JumperState(),
            {Form->TxJumper->Closed(), Form->RxJumper->Closed(), Form->TermJumper->Closed(),
             Form->TxRxPlusJumper->Closed(), Form->TxRxMinusJumper->Closed()}};
  }

  THeadlessSession FSession;
  TGalleryForm* Form = nullptr;
};

TEST_F(GalleryTest, TheDescribedPartsJoinThoseMadeInCode) {
  EXPECT_EQ(Form->Caption(), "Control gallery");
  EXPECT_EQ(Form->Menu(), Form->MainMenu);
  EXPECT_EQ(Form->ClientWidth(), 760);
  EXPECT_EQ(Form->ClientHeight(), 490);
  EXPECT_EQ(Form->ModePanel->Parent(), Form);
  EXPECT_TRUE(Form->ModePanel->Showing());
  EXPECT_EQ(Form->ModeList->Items().Count(), 7);
  EXPECT_EQ(Form->ModeList->ItemIndex(), 0);
  EXPECT_EQ(Jumpers(), kPatterns[0]);
  // The board image's markers add their entries to the described menu bar.
  EXPECT_EQ(Form->Board->Menu(), Form->MainMenu);
  Ui().ChooseMenuItem(dynamic_cast<TMenuItem*>(Form->FindComponent("Exit1")));
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(GalleryTest, TheModeListSetsTheJumpers) {
  for (int mode : {3, 6, 1, 5, 0, 2, 4}) {
    Ui().ChooseComboItem(Form->ModeList, mode);
    EXPECT_EQ(Jumpers(), kPatterns[mode]) << "mode " << mode;
  }
}

// A click changes the jumper; the list then names the mode the six make, or none.
TEST_F(GalleryTest, AClickedJumperShowsTheModeTheJumpersMake) {
  struct TStep {
    int From;
    const char* Jumper;
    int Expected;
  };
  const TStep steps[] = {
      {0, "ModeJumper", 1},
      {1, "ModeJumper", 6},
      {6, "ModeJumper", 0},
      {1, "TxJumper", 4},
      {4, "TermJumper", 5},
      {3, "TermJumper", 2},
      {0, "RxJumper", -1},
  };
  for (const TStep& s : steps) {
    Ui().ChooseComboItem(Form->ModeList, s.From);
    auto* jumper = dynamic_cast<TControl*>(Form->FindComponent(s.Jumper));
    ASSERT_NE(jumper, nullptr) << s.Jumper;
    Ui().AdvanceTime(1000);  // a click apart from the last, never the second of a double click
    Ui().ClickControl(jumper);
    EXPECT_EQ(Form->ModeList->ItemIndex(), s.Expected) << "mode " << s.From << ", click on " << jumper->Name();
  }
}

}  // namespace
