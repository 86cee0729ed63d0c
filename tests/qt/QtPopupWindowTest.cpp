// Integration tests of highlight popups as real tool windows on Qt's offscreen platform:
// a radio panel that already had widgets on the main window moves into the popup with
// working widgets, the window lays out its widgets when the user resizes it, keeps its
// opening size as the smallest, hides on its close box and comes back as the user left
// it, and comes back onto the screen when Qt reports a screen change; and an activation
// that a click brings is reported as one (Active 2).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <vector>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "setupctrls/PopupForm.h"
#include "backends/qt/QtEnvironment.h"
#include "backends/qt/QtPlatform.h"
#include "tests/qt/QtTestSupport.h"
#include "setupctrls/RadioPanel.h"
#include "toolkit/StdCtrls.h"

namespace {

struct TNoted : TObject {
  void Changed(TObject*) { ++Changes; }
  int Changes = 0;
};

// The main window with a board image and one marker whose radio panel holds a label and
// an editable mode list; the panel is hidden on the main window, as a stored form keeps
// it, and has its widgets there before the popup takes it.
class QtPopup : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeToolkit(&FPlatform);
    Main = new TForm(Application);
    Main->SetCaption("Main");
    Main->SetPosition(poDesigned);
    Main->SetBounds(0, 0, 800, 600);
    Application->SetMainForm(Main);
    Board = new TBoardImage(Main);
    Board->SetCenterOnForm(false);
    Board->SetAutoSize(false);
    Board->SetBounds(20, 20, 300, 200);
    Board->SetParent(Main);
    Panel = new TRadioPanel(Main);
    Panel->SetBounds(400, 100, 201, 200);
    Panel->Lines().Add("About the modes");
    Panel->SetParent(Main);
    auto* label = new TLabel(Main);
    label->SetCaption("Mode");
    label->SetBounds(8, 8, 60, 13);
    label->SetParent(Panel);
    Combo = new TComboBox(Main);
    Combo->SetBounds(16, 160, 177, 21);
    for (const char* s : {"RS 232", "RS 422", "RS 485"}) Combo->Items().Add(s);
    Combo->SetItemIndex(0);
    Combo->OnChange = MakeEvent<&TNoted::Changed>(&Noted);
    Combo->SetParent(Panel);
    Marker = new TBoardHighlight(Main);
    Marker->SetTitle("Mode Settings");
    Marker->SetBounds(10, 10, 60, 40);
    Marker->SetRadioPanel(Panel);
    Marker->SetParent(Board);
    Main->Show();
    ASSERT_TRUE(SpinUntil([&] { return NativeWidget(Main)->isVisible() && Marker->Prepared(); }));
    ASSERT_NE(NativeWidget(Combo), nullptr);  // the list had its widget on the main window
  }
  void TearDown() override { FinalizeToolkit(); }

  // Opens the popup pinned, as a click on the marker does, and waits for its window.
  TPopupForm* OpenPinned() {
    Marker->Perform(CM_MOUSEENTER, 0, 0);
    Marker->PinPopups();
    TPopupForm* popup = Marker->Popup();
    EXPECT_NE(popup, nullptr);
    if (!popup) return nullptr;
    EXPECT_TRUE(SpinUntil([&] { return NativeWidget(popup) && NativeWidget(popup)->isVisible(); }));
    return popup;
  }
  static QWidget* Named(TPopupForm* popup, const char* name) {
    return NativeWidget(dynamic_cast<TWinControl*>(popup->FindComponent(name)));
  }
  static QRect Rect(const TControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); }

  TQtPlatform FPlatform;
  TNoted Noted;
  TForm* Main = nullptr;
  TBoardImage* Board = nullptr;
  TRadioPanel* Panel = nullptr;
  TComboBox* Combo = nullptr;
  TBoardHighlight* Marker = nullptr;
};

}  // namespace

TEST_F(QtPopup, IsAToolWindowAboveTheMainWindowWithThePanelsWidgetsInside) {
  TPopupForm* popup = OpenPinned();
  ASSERT_NE(popup, nullptr);
  QWidget* window = NativeWidget(popup);
  EXPECT_EQ(window->windowType(), Qt::Tool);
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(window->parentWidget(), NativeWidget(Main));
  EXPECT_EQ(window->windowTitle(), "Mode Settings");
  // The frame's corner at the panel's place, the client area as large as the panel asks.
  ASSERT_TRUE(SpinUntil([&] { return window->frameGeometry() == Rect(popup); }));
  Spin();
  EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(400, 100));
  EXPECT_EQ(ClientWidget(popup)->size(), QSize(201, 309));
  EXPECT_TRUE(SpinUntil([&] { return window->isActiveWindow(); }));

  // The list's widget now lives in the popup; none is left showing on the main window.
  auto* box = qobject_cast<QComboBox*>(NativeWidget(Combo));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->window(), window);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->count(), 3);
  EXPECT_EQ(box->geometry(), QRect(16, 160, 177, 21));
  for (QComboBox* left : NativeWidget(Main)->findChildren<QComboBox*>()) {
    if (left->window() == NativeWidget(Main)) {
      EXPECT_FALSE(left->isVisible());
    }
  }
  auto* memo = qobject_cast<QPlainTextEdit*>(Named(popup, "StatusMemo"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->toPlainText(), "About the modes");
  EXPECT_TRUE(memo->isReadOnly());
  auto* done = qobject_cast<QPushButton*>(Named(popup, "DoneButton"));
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->text(), "Done");

  // The user's choice and typing reach the core through the moved widget.
  QTest::keyClick(box, Qt::Key_Down);
  ASSERT_TRUE(SpinUntil([&] { return Noted.Changes == 1; }));
  EXPECT_EQ(Combo->ItemIndex(), 1);
  QTest::keyClicks(box->lineEdit(), "x");
  ASSERT_TRUE(SpinUntil([&] { return Noted.Changes == 2; }));
  EXPECT_EQ(Combo->Text(), "RS 422x");

  QTest::mouseClick(done, Qt::LeftButton);
  ASSERT_TRUE(SpinUntil([&] { return !window->isVisible(); }));
  EXPECT_FALSE(popup->Visible());
  EXPECT_FALSE(Marker->Lit());
}

TEST_F(QtPopup, TheUsersResizeLaysOutTheWidgetsAndStopsAtTheOpeningSize) {
  TPopupForm* popup = OpenPinned();
  ASSERT_NE(popup, nullptr);
  QWidget* window = NativeWidget(popup);
  const QSize opening = window->size();
  window->resize(opening.width() + 60, opening.height() + 40);
  ASSERT_TRUE(SpinUntil([&] { return popup->ClientWidth() == 261 && popup->ClientHeight() == 349; }));
  EXPECT_EQ(Named(popup, "DoneButton")->geometry(), QRect(261 - 64, 349 - 44, 58, 25));
  EXPECT_EQ(Named(popup, "PreviousButton")->geometry(), QRect(6, 349 - 44, 58, 25));
  EXPECT_EQ(Named(popup, "StatusMemo")->geometry(), QRect(6, 201, 261 - 12, 58 + 40));
  EXPECT_EQ(Named(popup, "PopupStatus")->geometry(), QRect(0, 349 - 19, 261, 19));
  EXPECT_EQ(NativeWidget(Panel)->geometry(), QRect(0, 0, 201, 200));

  window->resize(10, 10);
  Spin();
  EXPECT_EQ(window->size(), opening);
  EXPECT_EQ(popup->ClientWidth(), 201);
  EXPECT_EQ(popup->ClientHeight(), 309);
}

TEST_F(QtPopup, TheCloseBoxHidesItAndItComesBackWhereAndAsLargeAsTheUserLeftIt) {
  TPopupForm* popup = OpenPinned();
  ASSERT_NE(popup, nullptr);
  QWidget* window = NativeWidget(popup);
  window->move(window->x() + 30, window->y() + 20);
  window->resize(window->width() + 50, window->height() + 10);
  ASSERT_TRUE(SpinUntil([&] { return window->frameGeometry() == Rect(popup) && popup->ClientWidth() == 251; }));
  const QRect left = window->frameGeometry();

  window->close();
  ASSERT_TRUE(SpinUntil([&] { return !window->isVisible(); }));
  EXPECT_FALSE(popup->Visible());
  EXPECT_FALSE(Marker->Lit());

  Marker->Perform(CM_MOUSEENTER, 0, 0);
  ASSERT_TRUE(SpinUntil([&] { return window->isVisible(); }));
  EXPECT_EQ(NativeWidget(popup), window);
  ASSERT_TRUE(SpinUntil([&] { return window->frameGeometry() == left; }));
  EXPECT_EQ(Rect(popup), left);
  EXPECT_FALSE(Marker->Pinned());
}

// Qt's screen signals reach the core: a pinned popup the user pushed past the screen's
// right edge is moved back onto the screen when Qt reports the screen's geometry anew (as
// it does when the screen is resized), by the same rule that places a new popup.
TEST_F(QtPopup, AScreenChangeMovesAPopupPastTheEdgeBackOntoTheScreen) {
  TPopupForm* popup = OpenPinned();
  ASSERT_NE(popup, nullptr);
  QWidget* window = NativeWidget(popup);
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect geometry = screen->geometry();
  window->move(geometry.width() - 100, 50);
  ASSERT_TRUE(SpinUntil([&] { return popup->Left() == geometry.width() - 100 && popup->Top() == 50; }));

  emit screen->geometryChanged(geometry);
  const int left = geometry.width() - popup->Width();
  ASSERT_TRUE(SpinUntil([&] { return popup->Left() == left && window->frameGeometry().left() == left; }));
  EXPECT_EQ(popup->Top(), 50);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(Marker->Pinned());
}

namespace {

// A form that notes the Active word of every WM_ACTIVATE it receives.
class TActivationLog : public TForm {
  TK_CLASS(TActivationLog, TForm)
 public:
  using TForm::TForm;
  void WMActivate(TMessage& m) { Words.push_back(static_cast<int>(LoWord(m.WParam))); }
  std::vector<int> Words;
};
TK_IMPLEMENT_CLASS(TActivationLog, TForm, {WM_ACTIVATE, MessageHandler(&TActivationLog::WMActivate)})

}  // namespace

// The window system activates a window that is clicked before it delivers the press: the
// activation is reported as one by a click (2). Activated without a click, it is 1.
TEST(QtActivation, AnActivationThatAClickBringsIsReportedAsOne) {
  TQtPlatform platform;
  InitializeToolkit(&platform);
  auto* main = new TActivationLog(Application);
  main->SetPosition(poDesigned);
  main->SetBounds(0, 0, 400, 300);
  Application->SetMainForm(main);
  auto* tool = new TActivationLog(Application);
  tool->SetPosition(poDesigned);
  tool->SetBounds(500, 100, 200, 150);
  tool->SetBorderStyle(bsSizeToolWin);
  auto* button = new TButton(tool);
  button->SetBounds(10, 10, 80, 25);
  button->SetParent(tool);
  main->Show();
  tool->Show();
  QWidget* toolWindow = NativeWidget(tool);
  ASSERT_TRUE(SpinUntil([&] { return toolWindow->isActiveWindow() && tool->Active(); }));
  Spin(20);  // answers to earlier activation requests are over

  struct Case {
    const char* Name;
    bool Click;
    int Word;
  };
  for (const Case& c : {Case{"by a click", true, WA_CLICKACTIVE}, Case{"without a click", false, WA_ACTIVE}}) {
    SCOPED_TRACE(c.Name);
    main->SetFocus();
    ASSERT_TRUE(SpinUntil([&] { return NativeWidget(main)->isActiveWindow() && main->Active(); }));
    tool->Words.clear();
    // The window system's order: the activation first, then (for a click) the press.
    toolWindow->windowHandle()->requestActivate();
    QCoreApplication::processEvents();  // delivers the activation, not yet its report
    if (c.Click) QTest::mouseClick(NativeWidget(button), Qt::LeftButton);
    ASSERT_TRUE(SpinUntil([&] { return tool->Active(); }));
    EXPECT_EQ(tool->Words, std::vector<int>{c.Word});
  }
  FinalizeToolkit();
}
