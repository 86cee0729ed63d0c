// The setup supporter's windows in the real program on Qt's offscreen platform: the help
// window opens by itself, on top, centred on the main window, its text in the document's
// fonts and colours, the Start button first in the tab order; Enter opens "Mode Settings".
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdlib>
#include <set>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/HelpForm.h"
#include "setupctrls/PopupForm.h"
#include "backends/qt/QtHandles.h"
#include "backends/qt/QtPlatform.h"
#include "tests/qt/QtTestSupport.h"
#include "setupctrls/SetupSupporter.h"
#include "toolkit/StdCtrls.h"
#include "app/template.h"

namespace {

class QtSupporter : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeToolkit(&FPlatform);
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    Application->MainForm()->Show();
  }
  void TearDown() override { FinalizeToolkit(); }
  TQtPlatform FPlatform;
};

TEST_F(QtSupporter, HelpWindowOpensByItselfAndStartOpensTheFirstPopup) {
  TSetupSupporter* sup = MainForm->SetSup;
  ASSERT_TRUE(SpinUntil([&] { return sup->HelpForm() && sup->HelpForm()->Visible(); }, 1000));
  THelpForm* help = sup->HelpForm();
  QWidget* window = NativeWidget(help);
  ASSERT_TRUE(window && SpinUntil([&] { return window->isVisible(); }));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window->windowTitle(), "Instructions for Settings utility");
  // Centred when placed; the frame the window system then draws may differ from the guess
  // by a few pixels, which the window's outer size takes up.
  EXPECT_LE(std::abs(2 * help->Left() + help->Width() - (2 * MainForm->Left() + MainForm->Width())), 8);
  EXPECT_LE(std::abs(2 * help->Top() + help->Height() - (2 * MainForm->Top() + MainForm->Height())), 8);

  // The text in the document's font, sizes and four colours.
  auto* edit = qobject_cast<QTextEdit*>(NativeWidget(help->HelpRich));
  ASSERT_TRUE(edit);
  EXPECT_TRUE(edit->isReadOnly());
  std::set<QRgb> colours;
  std::set<QString> families;
  for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      colours.insert(it.fragment().charFormat().foreground().color().rgb());
      families.insert(it.fragment().charFormat().fontFamilies().toStringList().value(0));
    }
  EXPECT_EQ(colours, (std::set<QRgb>{qRgb(64, 64, 64), qRgb(255, 255, 64), qRgb(64, 64, 255), qRgb(255, 64, 64)}));
  EXPECT_EQ(families, std::set<QString>{QtFontFamily("Verdana")});
  EXPECT_TRUE(edit->toPlainText().startsWith("Vandrel Corvel-2 Series Settings Program\n\nThis program"));

  // Start comes first in the tab order; Enter presses it.
  QWidget* start = NativeWidget(help->StartButton);
  ASSERT_TRUE(start);
  QWidget* first = window->nextInFocusChain();
  while (first != window && first->focusPolicy() == Qt::NoFocus) first = first->nextInFocusChain();
  EXPECT_EQ(first, start);
  QTest::keyClick(start, Qt::Key_Return);
  ASSERT_TRUE(SpinUntil([&] { return MainForm->ModeHLT->Popup() && MainForm->ModeHLT->Popup()->Visible(); }));
  EXPECT_FALSE(help->Visible());
  EXPECT_FALSE(window->isVisible());
  QWidget* popup = NativeWidget(MainForm->ModeHLT->Popup());
  ASSERT_TRUE(popup && SpinUntil([&] { return popup->isVisible(); }));
  EXPECT_EQ(popup->windowTitle(), "Mode Settings");
  EXPECT_TRUE(MainForm->ModeHLT->Pinned());
}

}  // namespace
