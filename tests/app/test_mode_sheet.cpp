// The serial modes away from the windows: each mode's jumpers in words as the mode table
// sets them and as the mode panel tells a screen reader, a mode found by a part of its
// name, CSV and TSV fields, and the part of the panel a printed sheet shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/ModeSheet.h"
#include "app/ModeTable.h"
#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/RadioPanel.h"
#include "setupctrls/ThreeJumper.h"
#include "setupctrls/TwoJumper.h"
#include "toolkit/Bitmap.h"
#include "toolkit/StdCtrls.h"

namespace {

class ModeSheetTest : public ::testing::Test {
 protected:
  ModeSheetTest() {
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    Form = MainForm;
  }
  THeadlessSession FSession;
  TMainForm* Form = nullptr;
};

// The words a mode's row of the mode table stands for, by the labels on the panel.
std::vector<std::string> WordsOfRow(const TModePattern& row) {
  const auto onOff = [](bool closed) { return closed ? " on" : " off"; };
  return {std::string("RS485 Mode TX") + onOff(row.ModeTx), std::string("RS485 Mode RX") + onOff(row.ModeRx),
          std::string("RS485 TERM") + onOff(row.Term), std::string("RS 485 TxRx+") + onOff(row.TxRxPlus),
          std::string("RS 485 TxRx-") + onOff(row.TxRxMinus),
          row.ModeJmp == jsOpen   ? "selector open"
          : row.ModeJmp == jsLeft ? "selector on the RS232 side"  // modeJMP is drawn turned: its left pair sits at "RS232"
                                  : "selector on the RS422/RS485 side"};
}

TEST_F(ModeSheetTest, EachModeInWordsIsItsRowOfTheModeTableAndWhatTheScreenReaderHears) {
  ASSERT_EQ(ModeCount(*Form), kModeCount);
  for (int mode = 0; mode < kModeCount; ++mode) {
    SCOPED_TRACE(mode);
    const std::vector<std::string> words = WordsOfRow(kModePatterns[mode]);
    std::string block = Form->modeCOMBO->Items()[mode] + "\n";
    std::string spoken;
    for (const std::string& w : words) {
      block += "  " + w + "\n";
      spoken += (spoken.empty() ? "" : ", ") + w;
    }
    EXPECT_EQ(ModesText(*Form, {mode}, TModesFormat::mfText), block);
    // The mode chosen in the list as a user does: the panel describes the same pattern.
    Form->modeCOMBO->SetItemIndex(mode);
    Form->modeCOMBOChange(Form->modeCOMBO);
    EXPECT_EQ(Form->ModePNL->JumperPattern(), spoken);
  }
  // All of them: the blocks one after the other, an empty line between.
  const std::string all = ModesText(*Form, {0, 1, 2, 3, 4, 5, 6}, TModesFormat::mfText);
  EXPECT_EQ(all.substr(0, all.find("\n\n") + 2), ModesText(*Form, {0}, TModesFormat::mfText) + "\n");
  EXPECT_NE(all.find("\n\nChannel Disabled\n  RS485 Mode TX off\n"), std::string::npos);
}

TEST_F(ModeSheetTest, TheCsvRowsHoldTheJumpersOfEachModeUnderTheirLabels) {
  EXPECT_EQ(ModesText(*Form, {2, 6}, TModesFormat::mfCsv),
            "Mode,RS485 Mode TX,RS485 Mode RX,RS485 TERM,RS 485 TxRx+,RS 485 TxRx-,RS422/RS485 or RS232\n"
            "RS 485 Two Wire Mode,on,on,off,on,on,RS422/RS485 side\n"
            "Channel Disabled,off,off,off,off,off,open\n");
  EXPECT_EQ(ModesText(*Form, {0}, TModesFormat::mfTsv),
            "Mode\tRS485 Mode TX\tRS485 Mode RX\tRS485 TERM\tRS 485 TxRx+\tRS 485 TxRx-\tRS422/RS485 or RS232\n"
            "RS 232 Mode\toff\toff\toff\toff\toff\tRS232 side\n");
}

TEST(ModeSheetFields, CsvQuotesWhatNeedsItAndTsvKeepsOneLine) {
  const struct {
    std::string Field, Csv, Tsv;
  } cases[] = {
      {"RS 485 TxRx+", "RS 485 TxRx+", "RS 485 TxRx+"},
      {"a, b", "\"a, b\"", "a, b"},
      {"say \"on\"", "\"say \"\"on\"\"\"", "say \"on\""},
      {"two\nlines", "\"two\nlines\"", "two lines"},
      {"tab\there", "tab\there", "tab here"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CsvField(c.Field), c.Csv) << c.Field;
    EXPECT_EQ(TsvField(c.Field), c.Tsv) << c.Field;
  }
}

TEST_F(ModeSheetTest, AModeIsFoundByItsNameOrAnUnambiguousPartOfIt) {
  for (int mode = 0; mode < kModeCount; ++mode) EXPECT_EQ(FindMode(*Form, Form->modeCOMBO->Items()[mode]).Mode, mode);
  const struct {
    const char* Query;
    int Mode;
    std::vector<int> Candidates;
  } cases[] = {
      {"485 two wire term", 3, {}},
      {"two wire term", 3, {}},
      {"rs485 TWO-WIRE mode-term", 3, {}},
      {"485 two wire", 2, {}},  // fewer words besides than its "-TERM" variant
      {"four wire term", 5, {}},
      {"RS232", 0, {}},
      {"422", 1, {}},
      {"disab", 6, {}},
      {"485", -1, {2, 4}},
      {"term", -1, {3, 5}},
      {"mode", -1, {0, 1}},
      {"4", -1, {}},  // a number is a whole word
      {"rs 485 three wire", -1, {}},
      {"wire wire wire", -1, {}},
      {"", -1, {}},
      {" - ", -1, {}},
  };
  for (const auto& c : cases) {
    const TModeMatch match = FindMode(*Form, c.Query);
    EXPECT_EQ(match.Mode, c.Mode) << c.Query;
    EXPECT_EQ(match.Candidates, c.Candidates) << c.Query;
  }
}

TEST_F(ModeSheetTest, TheSheetsDrawingIsThePanelsJumpersAndLabelsWithoutTheModeList) {
  const TRect r = ModeDrawingRect(*Form->ModePNL);
  EXPECT_TRUE(IntersectRect(r, Form->modeCOMBO->BoundsRect()).IsEmpty());
  for (const TControl* c : Form->ModePNL->PatternJumpers()) EXPECT_EQ(IntersectRect(r, c->BoundsRect()), c->BoundsRect());
  EXPECT_EQ(IntersectRect(r, Form->Label7->BoundsRect()), Form->Label7->BoundsRect());

  // Painted at three device pixels to one, the drawing of a mode is the panel's surface
  // with that mode's jumpers.
  TBitmap twoWire, disabled;
  PaintModeDrawing(*Form, 2, 3.0, twoWire);
  EXPECT_EQ(twoWire.PixelWidth(), 3 * r.Width());
  EXPECT_EQ(twoWire.PixelHeight(), 3 * r.Height());
  EXPECT_TRUE(Form->ModeRx->Closed());
  PaintModeDrawing(*Form, 6, 3.0, disabled);
  EXPECT_FALSE(Form->ModeRx->Closed());
  // Inside ModeRx's drawing: the maroon shunt with mode 2, the grey body with mode 6.
  const int x = 3 * (Form->ModeRx->Left() - r.Left + 4) + 1, y = 3 * (Form->ModeRx->Top() - r.Top + 9) + 1;
  const auto at = [](const TBitmap& b, int px, int py) { return b.Bits()[py * b.PixelWidth() + px] & 0xFFFFFFu; };
  EXPECT_EQ(at(twoWire, x, y), 0x800000u);   // clMaroon as blue, green, red in memory: red 0x80
  EXPECT_EQ(at(disabled, x, y), 0x808080u);  // clGray
}

}  // namespace
