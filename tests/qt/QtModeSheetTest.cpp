// The program's answers without a window against its window: on a screen of scale 3 the
// "Mode Settings" popup shows, for each mode chosen in its list, the jumper drawing that the
// program's PNG sheet holds pixel for pixel, and the words its panel tells a screen reader
// are the lines --modes prints for that mode, the mode table's row in words.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/ModeSheet.h"
#include "app/ModeTable.h"
#include "backends/qt/QtHandles.h"
#include "backends/qt/QtPlatform.h"
#include "setupctrls/BoardHighlight.h"
#include "setupctrls/PopupForm.h"
#include "setupctrls/RadioPanel.h"
#include "tests/qt/QtTestSupport.h"
#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"

namespace {

// Runs the program; its standard output, or a failure.
QByteArray RunProgram(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(SETTINGS_PROGRAM), arguments);
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

// Where `part` lies in `whole` pixel for pixel; (-1, -1) when nowhere.
QPoint Find(const QImage& whole, const QImage& part) {
  const int w = part.width(), h = part.height();
  for (int y = 0; y + h <= whole.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
    const auto* first = reinterpret_cast<const QRgb*>(part.constScanLine(0));
    for (int x = 0; x + w <= whole.width(); ++x) {
      if (row[x] != first[0] || std::memcmp(row + x, first, w * sizeof(QRgb)) != 0) continue;
      bool all = true;
      for (int r = 1; r < h && all; ++r)
        all = std::memcmp(reinterpret_cast<const QRgb*>(whole.constScanLine(y + r)) + x, part.constScanLine(r),
                          w * sizeof(QRgb)) == 0;
      if (all) return QPoint(x, y);
    }
  }
  return QPoint(-1, -1);
}

std::string WordsOfRow(const TModePattern& row) {
  const auto onOff = [](bool closed) { return closed ? " on\n" : " off\n"; };
  return std::string("  RS485 Mode TX") + onOff(row.ModeTx) + "  RS485 Mode RX" + onOff(row.ModeRx) + "  RS485 TERM" +
         onOff(row.Term) + "  RS 485 TxRx+" + onOff(row.TxRxPlus) + "  RS 485 TxRx-" + onOff(row.TxRxMinus) +
         (row.ModeJmp == jsOpen ? "  selector open\n"
          : row.ModeJmp == jsLeft ? "  selector on the RS232 side\n"
                                  : "  selector on the RS422/RS485 side\n");
}

TEST(QtModeSheet, ThePopupsDrawingOfEachModeIsOnTheSheetAndItsWordsAreWhatModesPrints) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString sheetPath = dir.filePath(QStringLiteral("sheet.png"));
  RunProgram({QStringLiteral("--sheet"), sheetPath});
  const QImage sheet = QImage(sheetPath).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(sheet.isNull());
  const QString modes = QString::fromUtf8(RunProgram({QStringLiteral("--modes")}));
  const QStringList blocks = modes.split(QStringLiteral("\n\n"));
  ASSERT_EQ(blocks.size(), kModeCount);

  TQtPlatform platform;
  InitializeToolkit(&platform);
  RegisterProgramClasses();
  Application->CreateForm(MainForm);
  Application->MainForm()->Show();
  // The popup opens on the screen of scale 3 (the test's offscreen screen).
  TBoardHighlight* marker = MainForm->ModeHLT;
  marker->Perform(CM_MOUSEENTER, 0, 0);
  marker->PinPopups();
  TPopupForm* popup = marker->Popup();
  ASSERT_NE(popup, nullptr);
  QWidget* panel = NativeWidget(MainForm->ModePNL);
  auto* list = qobject_cast<QComboBox*>(NativeWidget(MainForm->modeCOMBO));
  ASSERT_TRUE(SpinUntil([&] { return panel && panel->isVisible() && list; }));
  ASSERT_EQ(popup->PixelRatio(), 3.0);
  const TRect r = ModeDrawingRect(*MainForm->ModePNL);
  const QRect drawing(3 * r.Left, 3 * r.Top, 3 * r.Width(), 3 * r.Height());

  std::vector<QPoint> places;
  for (int mode = 0; mode < kModeCount; ++mode) {
    SCOPED_TRACE(mode);
    // Chosen in the list from the keyboard, as a user does.
    if (mode > 0) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(SpinUntil([&] { return MainForm->modeCOMBO->ItemIndex() == mode; }));
    Spin(3);
    const QPixmap shown = panel->grab();
    ASSERT_EQ(shown.devicePixelRatio(), 3.0);
    const QImage popupDrawing = shown.toImage().convertToFormat(QImage::Format_RGB32).copy(drawing);
    const QPoint at = Find(sheet, popupDrawing);
    EXPECT_NE(at, QPoint(-1, -1)) << "the popup's drawing is not on the sheet";
    places.push_back(at);

    // The words: the mode table's row, and the panel's description a screen reader reads.
    const std::string name = MainForm->modeCOMBO->Items()[mode];
    EXPECT_EQ(blocks[mode].toStdString() + (mode + 1 < kModeCount ? "\n" : ""), name + "\n" + WordsOfRow(kModePatterns[mode]));
    QString spoken = blocks[mode].section('\n', 1).replace(QStringLiteral("\n  "), QStringLiteral(", ")).trimmed();
    EXPECT_EQ(spoken.toStdString(), MainForm->ModePNL->JumperPattern());
  }
  // Seven drawings at seven places.
  for (std::size_t i = 0; i < places.size(); ++i)
    for (std::size_t j = i + 1; j < places.size(); ++j) EXPECT_NE(places[i], places[j]) << i << " " << j;
  FinalizeToolkit();
}

}  // namespace
