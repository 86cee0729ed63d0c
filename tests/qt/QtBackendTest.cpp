// Integration tests of the Qt backend on Qt's offscreen platform: windows get what the core
// says, and the user's actions reach the core through its entry points.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <sstream>
#include <string>

#include "toolkit/Bitmap.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/Menus.h"
#include "backends/qt/QtEnvironment.h"
#include "backends/qt/QtHandles.h"
#include "backends/qt/QtPlatform.h"
#include "tests/qt/QtTestSupport.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Streams.h"

namespace {

// Counts what the core reports to the program.
class TRecorder : public TObject {
 public:
  void Changed(TObject*) { ++Changes; }
  void Clicked(TObject*) { ++Clicks; }
  void Moved(TObject*, TShiftState, int, int) { ++Moves; }
  void Closed(TObject*, TCloseAction&) { ++Closes; }
  void Idle(TObject*, bool&) { ++Idles; }
  void Message(TMessage& m) {
    if (m.Msg == WM_USER + 7) ++Posted;
    if (m.Msg == WM_TIMER) ++Ticks;
  }
  int Changes = 0, Clicks = 0, Moves = 0, Closes = 0, Idles = 0, Posted = 0, Ticks = 0;
};

// Counts the events of one type a widget receives.
class TEventCounter : public QObject {
 public:
  TEventCounter(QWidget* w, QEvent::Type type, int* count) : FWidget(w), FType(type), FCount(count) {
    w->installEventFilter(this);
  }
  ~TEventCounter() override {
    if (FWidget) FWidget->removeEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == FType) ++*FCount;
    return false;
  }

 private:
  QPointer<QWidget> FWidget;
  QEvent::Type FType;
  int* FCount;
};

// A windowless control that fills itself with its colour.
class TBlock : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  void Paint() override {
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect(ClientRect());
  }
};

class QtBackend : public ::testing::Test {
 protected:
  void SetUp() override { InitializeToolkit(&FPlatform); }
  void TearDown() override { FinalizeToolkit(); }

  TForm* NewForm(const String& caption, int left, int top, int width, int height) {
    auto* f = new TForm(Application);
    f->SetCaption(caption);
    f->SetPosition(poDesigned);
    f->SetBounds(left, top, width, height);
    return f;
  }
  // A panel at 10,20 (120 x 70) on `form` with a blue block at 30,10 (40 x 30) inside it.
  TBlock* AddPanelWithBlock(TForm* form, TPanel*& panel) {
    panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 20, 120, 70);
    auto* block = new TBlock(form);
    block->SetParent(panel);
    block->SetBounds(30, 10, 40, 30);
    block->SetColor(clBlue);
    return block;
  }
  TMenuItem* AddItem(TMenuItem* parent, TComponent* owner, const String& caption) {
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  }
  // An entry of the menu bar as it is now (menus of earlier builds may still wait for
  // deletion).
  static QAction* FindAction(QMenuBar* bar, const QString& text) {
    const QList<QAction*> top = bar->actions();
    std::vector<QAction*> todo(top.begin(), top.end());
    while (!todo.empty()) {
      QAction* a = todo.back();
      todo.pop_back();
      if (a->text() == text) return a;
      if (a->menu())
        for (QAction* sub : a->menu()->actions()) todo.push_back(sub);
    }
    return nullptr;
  }
  static bool SameColor(QRgb pixel, TColor color) {
    return (pixel & 0xFFFFFF) == (ToQColorRgb(color) & 0xFFFFFF);
  }
  static QRgb ToQColorRgb(TColor c) {
    TColor rgb = ColorToRGB(c);
    return qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  }

  TQtPlatform FPlatform;
  TRecorder FRec;
};

TEST_F(QtBackend, ShownFormHasCaptionMenuAndTheCoresGeometry) {
  TForm* form = NewForm("Backend \x93test\x94", 50, 40, 400, 300);
  auto* menu = new TMainMenu(form);
  TMenuItem* file = AddItem(menu->Items(), form, "&File");
  AddItem(file, form, "E&xit");
  AddItem(menu->Items(), form, "&Help && more");
  form->SetMenu(menu);
  form->Show();
  QWidget* window = NativeWidget(form);
  QWidget* client = ClientWidget(form);
  ASSERT_TRUE(window && client);
  auto agrees = [&] {
    return window->isVisible() && client->size() == QSize(form->ClientWidth(), form->ClientHeight()) &&
           window->frameGeometry() == QRect(form->Left(), form->Top(), form->Width(), form->Height());
  };
  ASSERT_TRUE(SpinUntil(agrees));
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Backend \u201Ctest\u201D"));
  EXPECT_EQ(form->Left(), 50);
  EXPECT_EQ(form->Top(), 40);
  const TPoint origin = form->ClientOrigin();
  EXPECT_EQ(client->mapToGlobal(QPoint(0, 0)), QPoint(origin.X, origin.Y));
  auto* bar = window->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QStringList titles;
  for (QAction* a : bar->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Help && more"}));
  EXPECT_EQ(client->y(), bar->height());

  // The core moves and sizes the window...
  form->SetBounds(70, 60, 500, 350);
  ASSERT_TRUE(SpinUntil(agrees));
  EXPECT_EQ(window->frameGeometry(), QRect(70, 60, 500, 350));
  // ...and the user does: the core takes the new outer rectangle and client size.
  window->move(90, 80);
  window->resize(window->width() + 40, window->height() + 30);
  ASSERT_TRUE(SpinUntil([&] { return form->Left() == 90 && form->Top() == 80; }));
  EXPECT_TRUE(agrees());
  EXPECT_EQ(form->Width(), 540);
  EXPECT_EQ(form->Height(), 380);

  // Maximised and back, in the same native window, to the bounds the user left; the
  // window is never taken down on the way.
  const WId id = window->winId();
  int hides = 0;
  TEventCounter hideCounter(window, QEvent::Hide, &hides);
  form->SetWindowState(wsMaximized);
  ASSERT_TRUE(SpinUntil([&] { return window->isMaximized() && agrees(); }));
  EXPECT_EQ(form->Width(), window->screen()->availableGeometry().width());
  form->SetWindowState(wsNormal);
  ASSERT_TRUE(SpinUntil([&] { return !window->isMaximized() && agrees() && form->Width() == 540; }));
  EXPECT_EQ(form->BoundsRect(), Bounds(90, 80, 540, 380));
  EXPECT_EQ(window->winId(), id);
  EXPECT_EQ(hides, 0);
}

TEST_F(QtBackend, ToolWindowStaysAboveTheMainWindowAndKeepsItsMinimumSize) {
  TForm* main = NewForm("Main", 0, 0, 600, 400);
  Application->SetMainForm(main);
  main->Show();
  TForm* tool = NewForm("Tool", 100, 100, 220, 160);
  tool->SetBorderStyle(bsSizeToolWin);
  tool->SetFormStyle(fsStayOnTop);
  tool->Constraints().SetMinWidth(220);
  tool->Constraints().SetMinHeight(160);
  tool->Show();
  QWidget* w = NativeWidget(tool);
  ASSERT_TRUE(w && SpinUntil([&] {
    return w->isVisible() && w->frameGeometry() == QRect(tool->Left(), tool->Top(), tool->Width(), tool->Height());
  }));
  EXPECT_EQ(w->windowType(), Qt::Tool);
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(w->parentWidget(), NativeWidget(main));  // transient for the main window
  // The user can enlarge the window but not make it smaller than it opened. Its outer
  // size is the true one once the window system has framed it (the client area keeps
  // the size it was given), and the limits move with it.
  const int openWidth = tool->Width(), openHeight = tool->Height();
  w->resize(10, 10);
  Spin();
  EXPECT_EQ(tool->Width(), openWidth);
  EXPECT_EQ(tool->Height(), openHeight);
  w->resize(w->width() + 50, w->height() + 20);
  ASSERT_TRUE(SpinUntil([&] { return tool->Width() == openWidth + 50; }));
  EXPECT_EQ(tool->Height(), openHeight + 20);
}

TEST_F(QtBackend, ComboReportsTheUsersChoicesButNotValuesSetByCode) {
  TForm* form = NewForm("Combo", 10, 10, 300, 200);
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  combo->SetBounds(10, 10, 150, 21);
  for (const char* s : {"RS 232", "RS 422", "RS 485", "Off"}) combo->Items().Add(s);
  combo->OnChange = MakeEvent<&TRecorder::Changed>(&FRec);
  form->Show();
  auto* box = qobject_cast<QComboBox*>(NativeWidget(combo));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->count(), 4);
  EXPECT_TRUE(box->isEditable());  // csDropDown

  combo->SetItemIndex(1);
  Spin();
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_EQ(box->currentText(), "RS 422");
  combo->SetText("Off");
  Spin();
  EXPECT_EQ(box->currentIndex(), 3);
  EXPECT_EQ(FRec.Changes, 0);

  QTest::keyClick(box, Qt::Key_Up);  // the user picks the item above
  ASSERT_TRUE(SpinUntil([&] { return FRec.Changes == 1; }));
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "RS 485");

  QTest::keyClicks(box->lineEdit(), "x");  // and types into the field
  ASSERT_TRUE(SpinUntil([&] { return FRec.Changes == 2; }));
  EXPECT_EQ(combo->Text(), "RS 485x");
  EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(QtBackend, MenuEntryRunsItsOnClickAndShowsTheCoresCheckMarks) {
  TForm* form = NewForm("Menu", 10, 10, 300, 200);
  auto* menu = new TMainMenu(form);
  TMenuItem* file = AddItem(menu->Items(), form, "&File");
  TMenuItem* exit = AddItem(file, form, "E&xit");
  TMenuItem* option = AddItem(file, form, "&Option");
  option->SetChecked(true);
  exit->OnClick = MakeEvent<&TRecorder::Clicked>(&FRec);
  form->SetMenu(menu);
  form->Show();
  auto* bar = NativeWidget(form)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(SpinUntil([&] { return FindAction(bar, "&Option") != nullptr; }));
  EXPECT_TRUE(FindAction(bar, "&Option")->isChecked());

  FindAction(bar, "E&xit")->trigger();
  ASSERT_TRUE(SpinUntil([&] { return FRec.Clicks == 1; }));

  option->SetChecked(false);
  option->SetCaption("&Choice");
  ASSERT_TRUE(SpinUntil([&] { return FindAction(bar, "&Choice") != nullptr; }));
  EXPECT_FALSE(FindAction(bar, "&Choice")->isChecked());
  EXPECT_EQ(FindAction(bar, "&Option"), nullptr);
}

TEST_F(QtBackend, CloseBoxHidesASecondaryFormThroughTheCore) {
  TForm* main = NewForm("Main", 0, 0, 400, 300);
  Application->SetMainForm(main);
  main->Show();
  TForm* second = NewForm("Second", 50, 50, 200, 150);
  second->OnClose = MakeEvent<&TRecorder::Closed>(&FRec);
  second->Show();
  QWidget* w = NativeWidget(second);
  ASSERT_TRUE(w && SpinUntil([&] { return w->isVisible(); }));

  w->close();
  ASSERT_TRUE(SpinUntil([&] { return !w->isVisible(); }));
  EXPECT_EQ(FRec.Closes, 1);
  EXPECT_FALSE(second->Visible());
  second->Show();  // the same window comes back
  ASSERT_TRUE(SpinUntil([&] { return w->isVisible(); }));
  EXPECT_EQ(NativeWidget(second), w);

  NativeWidget(main)->close();  // the main form's close box ends the program
  EXPECT_TRUE(SpinUntil([] { return Application->Terminated(); }));
  EXPECT_TRUE(FPlatform.QuitRequested());
}

TEST_F(QtBackend, SurfaceShowsTheCoresPixelsAndClicksReachWindowlessControls) {
  TForm* form = NewForm("Paint", 10, 10, 300, 200);
  form->SetColor(clWhite);
  TPanel* panel = nullptr;
  TBlock* block = AddPanelWithBlock(form, panel);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clYellow);
  block->OnClick = MakeEvent<&TRecorder::Clicked>(&FRec);
  block->OnMouseMove = MakeEvent<&TRecorder::Moved>(&FRec);
  form->Show();
  QWidget* panelWidget = NativeWidget(panel);
  QWidget* client = ClientWidget(form);
  ASSERT_TRUE(panelWidget && client);
  ASSERT_TRUE(SpinUntil([&] { return panelWidget->isVisible() && !panel->SurfaceDirty(); }));
  EXPECT_EQ(panelWidget->geometry(), QRect(10, 20, 120, 70));

  QImage shot = client->grab().toImage();
  EXPECT_TRUE(SameColor(shot.pixel(5, 5), clWhite));
  EXPECT_TRUE(SameColor(shot.pixel(15, 25), clYellow));
  EXPECT_TRUE(SameColor(shot.pixel(10 + 35, 20 + 15), clBlue));
  EXPECT_TRUE(SameColor(shot.pixel(10 + 75, 20 + 15), clYellow));

  block->SetColor(clRed);  // invalidates the block's area of the panel's surface
  ASSERT_TRUE(SpinUntil([&] { return SameColor(panelWidget->grab().toImage().pixel(35, 15), clRed); }));

  // A click on the panel's widget is hit-tested by the core onto the windowless block.
  ASSERT_TRUE(SpinUntil([&] { return form->ClientOrigin().X == client->mapToGlobal(QPoint(0, 0)).x(); }));
  QTest::mouseMove(panelWidget, QPoint(40, 20));  // no button held, no mouse tracking asked
  ASSERT_TRUE(SpinUntil([&] { return FRec.Moves >= 1; }));
  QTest::mouseClick(panelWidget, Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
  ASSERT_TRUE(SpinUntil([&] { return FRec.Clicks == 1; }));
  QTest::mouseClick(panelWidget, Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));  // beside the block
  Spin();
  EXPECT_EQ(FRec.Clicks, 1);
}

TEST_F(QtBackend, AWindowMadeWhileOthersWaitForAFrameComesAfterTheirFrame) {
  // A hover lights a marker and opens a window in the same step: the lit marker must not
  // wait until the new window is made.
  TForm* form = NewForm("Board", 10, 10, 300, 200);
  TPanel* panel = nullptr;
  TBlock* block = AddPanelWithBlock(form, panel);
  form->Show();
  QWidget* panelWidget = NativeWidget(panel);
  ASSERT_TRUE(SpinUntil([&] { return panelWidget && panelWidget->isVisible() && !panel->SurfaceDirty(); }));

  int panelPaints = 0;
  TEventCounter counter(panelWidget, QEvent::Paint, &panelPaints);
  block->SetColor(clRed);
  ASSERT_TRUE(panel->SurfaceDirty());
  TForm* popup = NewForm("Popup", 400, 10, 200, 100);
  popup->Show();  // no turn of the loop between the change and the new window
  EXPECT_FALSE(panel->SurfaceDirty());
  EXPECT_GE(panelPaints, 1);
  EXPECT_EQ(panel->Surface()->Canvas().Pixels(35, 15), ColorToRGB(clRed));
}

TEST_F(QtBackend, LoopDeliversPostedMessagesIdleAndTimers) {
  HWND window = AllocateHWnd(MakeEvent<&TRecorder::Message>(&FRec));
  Application->OnIdle = MakeEvent<&TRecorder::Idle>(&FRec);
  ASSERT_TRUE(PostMessage(window, WM_USER + 7, 0, 0));
  ASSERT_TRUE(SpinUntil([&] { return FRec.Posted == 1 && FRec.Idles > 0; }));
  ASSERT_NE(SetTimer(window, 1, 10, nullptr), 0u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return FRec.Ticks >= 2; }, 5000));
  KillTimer(window, 1);
  DeallocateHWnd(window);
  Application->OnIdle = TIdleEvent();
}

// Looks at the message box once it is up and answers it with the button `answer` chooses.
void AnswerMessageBox(const std::function<QAbstractButton*(QMessageBox*)>& answer, int tries = 100) {
  QTimer::singleShot(0, [answer, tries] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      if (tries > 0) AnswerMessageBox(answer, tries - 1);
      return;
    }
    if (QAbstractButton* b = answer(box)) b->click();
  });
}

TEST_F(QtBackend, MessageBoxShowsTheButtonsAndIconTheFlagsAskFor) {
  QStringList seen;
  AnswerMessageBox([&](QMessageBox* box) {
    for (QAbstractButton* b : box->buttons()) seen << b->text();
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Calibration \u2013 Channel 1"));
    EXPECT_EQ(box->text(), "Put the probe on pin 2.");
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));  // MB_DEFBUTTON2
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(box->testAttribute(Qt::WA_X11NetWmWindowTypeToolBar));  // not under openbox
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
    return box->button(QMessageBox::Retry);
  });
  EXPECT_EQ(Application->MessageBox("Put the probe on pin 2.", "Calibration \x96 Channel 1",
                                    MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING | MB_TOPMOST),
            IDRETRY);
  seen.sort();
  EXPECT_EQ(seen, QStringList({"Cancel", "Retry"}));

  AnswerMessageBox([](QMessageBox* box) {
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    return box->button(QMessageBox::No);
  });
  EXPECT_EQ(Application->MessageBox("Again?", "Q", MB_YESNO | MB_ICONQUESTION), IDNO);
}

// Esc answers as the core says: Cancel where the box has one; in a Yes/No box it does
// nothing (Qt would take No for it) and the box stays open for a button.
TEST_F(QtBackend, EscInAMessageBoxAnswersOnlyWhereTheCoreSaysItDoes) {
  bool openAfterEsc = false;
  AnswerMessageBox([&](QMessageBox* box) -> QAbstractButton* {
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    QTest::keyClick(focused, Qt::Key_Escape);
    QTimer::singleShot(0, [&openAfterEsc, box = QPointer<QMessageBox>(box)] {
      openAfterEsc = box && box->isVisible() && QApplication::activeModalWidget() == box;
      if (box) box->button(QMessageBox::Yes)->click();
    });
    return nullptr;
  });
  EXPECT_EQ(Application->MessageBox("Overwrite?", "Q", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_TRUE(openAfterEsc);

  AnswerMessageBox([](QMessageBox* box) -> QAbstractButton* {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Escape);
    return nullptr;
  });
  EXPECT_EQ(Application->MessageBox("Go on?", "Q", MB_YESNOCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

// The lines of the program named "settings-test" in what went to stderr (Qt's own
// warnings left out).
std::string ProgramLines(const std::string& stderrText) {
  std::string lines, line;
  std::istringstream in(stderrText);
  while (std::getline(in, line))
    if (line.rfind("settings-test:", 0) == 0) lines += line + "\n";
  return lines;
}

// The error report is a window while the loop runs; while the program is still starting
// nobody could answer one, so the report goes to stderr, once, and the loop, when it comes,
// ends at once: the program ends with a failure status instead of waiting for ever.
TEST_F(QtBackend, AnErrorReportIsAWindowInTheLoopAndGoesToStderrBeforeIt) {
  FPlatform.SetProgramName("settings-test");
  QString shown;
  AnswerMessageBox([&](QMessageBox* box) {
    shown = box->text();
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    return box->button(QMessageBox::Ok);
  });
  QTimer::singleShot(0, [this] {
    FPlatform.Guard([] { throw Exception("A paint failed"); });
    FPlatform.Quit();
  });
  ::testing::internal::CaptureStderr();
  FPlatform.Run();
  EXPECT_EQ(ProgramLines(::testing::internal::GetCapturedStderr()), "");
  EXPECT_EQ(shown, "A paint failed.");
  EXPECT_FALSE(FPlatform.ErrorReportedOnStderr());

  TQtPlatform starting;
  starting.SetProgramName("settings-test");
  FinalizeToolkit();
  InitializeToolkit(&starting);
  ::testing::internal::CaptureStderr();
  starting.Guard([] { throw Exception("The board could not be drawn"); });
  starting.Guard([] { throw Exception("A second fault"); });
  EXPECT_EQ(ProgramLines(::testing::internal::GetCapturedStderr()), "settings-test: The board could not be drawn.\n");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(starting.ErrorReportedOnStderr());
  QTimer guard;  // were the loop to run, this would end it
  guard.setSingleShot(true);
  bool loopRan = false;
  QObject::connect(&guard, &QTimer::timeout, [&loopRan] {
    loopRan = true;
    QCoreApplication::exit(0);
  });
  guard.start(2000);
  starting.Run();
  EXPECT_FALSE(loopRan);
  FinalizeToolkit();
  InitializeToolkit(&FPlatform);
}

TEST_F(QtBackend, TextIsDrawnInTheFontColourInsideTheClipOnly) {
  TBitmap bitmap(80, 24);
  bitmap.Canvas().Brush().SetColor(clWhite);
  bitmap.Canvas().FillRect(Rect(0, 0, 80, 24));
  TFont font;
  font.SetHeight(-16);
  font.SetColor(clRed);
  TPixelBuffer buffer = bitmap.Buffer();
  FPlatform.Text().TextOut(buffer, Rect(0, 0, 40, 24), 2, 2, font, "WWWWWWWWWW");
  int reddish = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x) {
      const std::uint32_t px = bitmap.Bits()[y * 80 + x];
      EXPECT_EQ(px >> 24, 0xFFu) << "the fourth byte stays 0xFF at " << x << "," << y;
      if (x >= 40) {
        EXPECT_EQ(px, 0xFFFFFFFFu) << "drawn outside the clip at " << x << "," << y;
      }
      if (x < 40 && (px & 0xFF0000) > 0xC00000 && (px & 0xFF) < 0x60) ++reddish;
    }
  EXPECT_GT(reddish, 20);
  const TSize one = FPlatform.Text().TextExtent(font, "W");
  const TSize ten = FPlatform.Text().TextExtent(font, "WWWWWWWWWW");
  EXPECT_GT(one.cx, 0);
  EXPECT_GE(one.cy, 16);
  EXPECT_GT(ten.cx, 9 * one.cx);
}

}  // namespace

namespace {

// The stored sizes were laid out with the classic sans serif at 8 points (height -11),
// whose lines are 13 pixels high; the stand-in font measures the same, and a label in it
// keeps its stored 13-pixel height.
TEST_F(QtBackend, TheStoredFontMeasuresThirteenPixelsHigh) {
  TFont font;
  font.SetName("MS Sans Serif");
  font.SetHeight(-11);
  EXPECT_EQ(TextExtentOf(font, "RS485 Mode TX").cy, 13);
  EXPECT_EQ(TextExtentOf(font, "").cy, 13);
  auto* form = new TForm(Application);
  form->Font().Assign(&font);
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetCaption("RS 485 TxRx+");
  label->SetAutoSize(true);
  EXPECT_EQ(label->Height(), 13);
}

// The character format at the start of the first fragment holding the text.
QTextCharFormat FormatOf(QTextDocument* doc, const QString& text) {
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().text().contains(text)) return it.fragment().charFormat();
  ADD_FAILURE() << text.toStdString() << " not found";
  return {};
}

TEST_F(QtBackend, RichEditBuildsItsDocumentFromTheModel) {
  TForm* form = NewForm("Rich", 10, 10, 400, 300);
  auto* rich = new TRichEdit(form);
  rich->SetParent(form);
  rich->SetBounds(0, 0, 300, 200);
  rich->Font().SetName("Verdana");
  form->Show();
  TStringStream stream(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Verdana;}}{\\colortbl\\red64\\green64\\blue64;\\red64\\green64\\blue255;}"
      "\\fs32\\cf0{\\b Title}\\par\\fs24 Plain {\\cf1\\b Blue} \\emdash  end\\par}");
  rich->Lines().LoadFromStream(stream);
  auto* edit = qobject_cast<QTextEdit*>(NativeWidget(rich));
  ASSERT_TRUE(edit);
  QTextDocument* doc = edit->document();
  EXPECT_EQ(doc->blockCount(), 2);
  EXPECT_EQ(doc->toPlainText(), QString::fromUtf8("Title\nPlain Blue \u2014 end"));
  const QTextCharFormat title = FormatOf(doc, "Title");
  EXPECT_EQ(title.fontWeight(), QFont::Bold);
  EXPECT_DOUBLE_EQ(title.fontPointSize(), 16.0);
  EXPECT_EQ(title.foreground().color(), QColor(64, 64, 64));
  EXPECT_EQ(title.fontFamilies().toStringList().value(0), QtFontFamily("Verdana"));
  const QTextCharFormat blue = FormatOf(doc, "Blue");
  EXPECT_EQ(blue.fontWeight(), QFont::Bold);
  EXPECT_DOUBLE_EQ(blue.fontPointSize(), 12.0);
  EXPECT_EQ(blue.foreground().color(), QColor(64, 64, 255));
  EXPECT_NE(FormatOf(doc, "Plain").fontWeight(), QFont::Bold);
  // Lines set from code show as plain text.
  rich->Lines().SetText("one\r\ntwo");
  EXPECT_EQ(doc->toPlainText(), "one\ntwo");
}

TEST_F(QtBackend, WidgetsFollowFontChangesAndTheCoresTabOrder) {
  TForm* form = NewForm("Tabs", 10, 10, 400, 300);
  auto* first = new TButton(form);
  auto* second = new TButton(form);
  auto* memo = new TMemo(form);
  for (TWinControl* c : std::initializer_list<TWinControl*>{first, second, memo}) c->SetParent(form);
  first->SetTabOrder(2);
  second->SetTabOrder(0);
  memo->SetTabOrder(1);
  form->Show();
  QWidget* a = NativeWidget(first);
  QWidget* b = NativeWidget(second);
  QWidget* m = NativeWidget(memo);
  ASSERT_TRUE(a && b && m);
  // The three widgets in the order Tab visits them from the window on.
  auto chain = [&] {
    std::vector<QWidget*> order;
    QWidget* w = NativeWidget(form);
    for (QWidget* next = w->nextInFocusChain(); next != w; next = next->nextInFocusChain())
      if (next == a || next == b || next == m) order.push_back(next);
    return order;
  };
  EXPECT_EQ(chain(), (std::vector<QWidget*>{b, m, a}));
  // A change after the widgets exist reorders them.
  first->SetTabOrder(-1);
  second->SetTabOrder(3);
  EXPECT_EQ(chain(), (std::vector<QWidget*>{m, b, a}));

  memo->Font().SetSize(20);
  memo->Font().SetStyle(TFontStyles{fsBold});
  EXPECT_EQ(m->font().pixelSize(), ToQFont(memo->Font()).pixelSize());
  EXPECT_TRUE(m->font().bold());
  form->Font().SetName("Courier New");  // the buttons follow their parent's font
  EXPECT_EQ(a->font().family(), ToQFont(first->Font()).family());
  EXPECT_EQ(first->Font().Name(), "Courier New");
}

}  // namespace

namespace {

TEST_F(QtBackend, ToolWindowsAndDialogsAskForACloseButtonOnly) {
  struct Case {
    TFormBorderStyle Style;
    bool CloseOnly;
  };
  for (const Case& c : {Case{bsSizeToolWin, true}, Case{bsToolWindow, true}, Case{bsDialog, true},
                        Case{bsSizeable, false}, Case{bsSingle, false}}) {
    SCOPED_TRACE(static_cast<int>(c.Style));
    TForm* form = NewForm("Frame", 20, 20, 200, 150);
    form->SetBorderStyle(c.Style);
    form->Show();
    QWidget* w = NativeWidget(form);
    ASSERT_TRUE(w);
    // The toolbar type is asked for under openbox only (the X11 tests see it there): other
    // window managers take the flags, and some give a toolbar no title bar.
    EXPECT_FALSE(w->testAttribute(Qt::WA_X11NetWmWindowTypeToolBar));
    if (c.CloseOnly) {
      EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
      EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
      EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    }
    // A change of style after the window exists follows.
    form->SetBorderStyle(c.CloseOnly ? bsSizeable : bsSizeToolWin);
    EXPECT_EQ(w->windowType() == Qt::Tool, !c.CloseOnly);
    delete form;
  }
}

}  // namespace

namespace {

QStringList gMessagesSeen;

// An assistive technology that asks a text again and again for offsets past its end: Qt's
// warning about each is passed on once, saying so, and other messages all pass.
TEST(QtAccessibleText, AnOffsetPastTheEndIsWarnedAboutOnce) {
  gMessagesSeen.clear();
  const QtMessageHandler outer =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { gMessagesSeen << text; });
  {
    TQtPlatform platform;
    InitializeToolkit(&platform);
    auto* form = new TForm(Application);
    form->SetBounds(10, 10, 300, 200);
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetReadOnly(true);
    memo->Lines().Add("Three words here");
    form->Show();
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(NativeWidget(memo));
    ASSERT_TRUE(object && object->textInterface());
    for (int i = 0; i < 50; ++i) {
      int start = 0, end = 0;
      object->textInterface()->textAtOffset(1000 + i, QAccessible::WordBoundary, &start, &end);
      object->textInterface()->characterRect(2000 + i);
    }
    qWarning("another warning");
    FinalizeToolkit();
  }
  qInstallMessageHandler(outer);
  const QStringList offsets = gMessagesSeen.filter(QStringLiteral("out of range"));
  ASSERT_EQ(offsets.size(), 1) << gMessagesSeen.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(offsets.front().contains(QLatin1String("said once")));
  EXPECT_TRUE(gMessagesSeen.contains(QStringLiteral("another warning")));
}

}  // namespace
