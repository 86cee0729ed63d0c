// Message dispatch, mouse enter/leave from idle processing, capture, clicks and double
// clicks, as the core decides them for every backend.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/StdCtrls.h"

namespace {

using TLog = std::vector<std::string>;

// A windowless control that records what reaches it.
class TProbe : public TGraphicControl {
  TK_CLASS(TProbe, TGraphicControl)
 public:
  TProbe(TComponent* owner, TLog* log, const char* tag) : TGraphicControl(owner), FLog(log), FTag(tag) {}
  void Click() override {
    FLog->push_back(FTag + ".click");
    TGraphicControl::Click();
  }
  void DblClick() override { FLog->push_back(FTag + ".dblclick"); }
  void Enter(TMessage& m) {
    FLog->push_back(FTag + ".enter w" + std::to_string(m.WParam) + " l" + (m.LParam ? "1" : "0"));
    if (PassOn) DispatchInherited(StaticClassInfo(), m);
  }
  void Leave(TMessage& m) {
    FLog->push_back(FTag + ".leave w" + std::to_string(m.WParam) + " l" + (m.LParam ? "1" : "0"));
    if (PassOn) DispatchInherited(StaticClassInfo(), m);
  }
  bool PassOn = false;

 private:
  TLog* FLog;
  std::string FTag;
};
TK_IMPLEMENT_CLASS(TProbe, TGraphicControl, {CM_MOUSEENTER, MessageHandler(&TProbe::Enter)},
                   {CM_MOUSELEAVE, MessageHandler(&TProbe::Leave)})

// A panel that records the notifications its children pass on.
class TListeningPanel : public TPanel {
  TK_CLASS(TListeningPanel, TPanel)
 public:
  TListeningPanel(TComponent* owner, TLog* log) : TPanel(owner), FLog(log) {}
  void Enter(TMessage& m) { FLog->push_back(std::string("panel.enter from ") + (m.LParam ? reinterpret_cast<TControl*>(m.LParam)->Name() : "-")); }
  void Leave(TMessage& m) { FLog->push_back(std::string("panel.leave from ") + (m.LParam ? reinterpret_cast<TControl*>(m.LParam)->Name() : "-")); }

 private:
  TLog* FLog;
};
TK_IMPLEMENT_CLASS(TListeningPanel, TPanel, {CM_MOUSEENTER, MessageHandler(&TListeningPanel::Enter)},
                   {CM_MOUSELEAVE, MessageHandler(&TListeningPanel::Leave)})

class TDerivedProbe : public TProbe {
  TK_CLASS(TDerivedProbe, TProbe)
 public:
  using TProbe::TProbe;
};
TK_IMPLEMENT_CLASS(TDerivedProbe, TProbe)

// A form 400 x 300 at (100, 100) with a panel and two probes on it.
struct InputFixture : ::testing::Test {
  THeadlessSession session;
  THeadlessPlatform& ui = session.Platform();
  TLog log;
  TForm* form = new TForm(Application);
  TListeningPanel* panel = new TListeningPanel(form, &log);
  TProbe* a = new TProbe(form, &log, "a");
  TProbe* b = new TProbe(form, &log, "b");
  TProbe* inner = new TProbe(form, &log, "inner");

  InputFixture() {
    form->SetBounds(100, 100, 400, 300);
    form->SetPosition(poDesigned);
    panel->SetName("Panel");
    panel->SetParent(form);
    panel->SetBounds(200, 0, 150, 150);
    a->SetName("A");
    a->SetParent(form);
    a->SetBounds(10, 10, 50, 50);
    b->SetName("B");
    b->SetParent(form);
    b->SetBounds(40, 40, 50, 50);  // overlaps a; b lies above a
    inner->SetName("Inner");
    inner->SetParent(panel);
    inner->SetBounds(10, 10, 30, 30);
    form->Show();
    ui.ProcessMessages();
    log.clear();
  }
  void Forget() { log.clear(); }
};

}  // namespace

TEST(Messages, PerformReachesTheMostDerivedHandlerAndInheritedHandlingFallsBack) {
  THeadlessSession session;
  TLog log;
  TForm form(nullptr);
  TListeningPanel panel(nullptr, &log);
  panel.SetName("Panel");
  panel.SetParent(&form);
  auto* probe = new TDerivedProbe(nullptr, &log, "p");
  probe->SetName("Probe");
  probe->SetParent(&panel);
  probe->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(log, (TLog{"p.enter w0 l0"}));  // the probe's handler replaced the default one
  log.clear();
  probe->PassOn = true;
  probe->Perform(CM_MOUSELEAVE, 0, 0);
  // The default handling passes the notification to the parent with LParam = the control.
  EXPECT_EQ(log, (TLog{"p.leave w0 l0", "panel.leave from Probe"}));
  delete probe;
}

TEST(Messages, DefaultHandlingPassesNotificationsUpTheParentChainKeepingTheOrigin) {
  THeadlessSession session;
  TLog log;
  TForm form(nullptr);
  TListeningPanel outer(nullptr, &log);
  outer.SetName("Outer");
  outer.SetParent(&form);
  auto* middle = new TPanel(&outer);
  middle->SetParent(&outer);
  auto* label = new TLabel(middle);
  label->SetName("Lbl");
  label->SetParent(middle);
  label->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(log, (TLog{"panel.enter from Lbl"}));
}

TEST(Messages, UnknownMessagesGoToTheDefaultHandlerAndResultsComeBack) {
  struct TAnswering : TControl {
    using TControl::TControl;
    void DefaultHandler(TMessage& m) override { m.Result = static_cast<LRESULT>(m.WParam + 1); }
  };
  TAnswering c(nullptr);
  EXPECT_EQ(c.Perform(WM_USER + 7, 41, 0), 42);
}

TEST_F(InputFixture, EnterAndLeaveComeFromIdleProcessingLeaveFirst) {
  ui.MoveTo(form, 20, 20);  // over a only
  EXPECT_EQ(log, (TLog{"a.enter w0 l0"}));
  Forget();
  ui.MoveTo(form, 50, 50);  // over b, which lies above a
  EXPECT_EQ(log, (TLog{"a.leave w0 l0", "b.enter w0 l0"}));
  Forget();
  ui.MoveTo(form, 55, 55);  // still b: nothing
  EXPECT_TRUE(log.empty());
  ui.MoveTo(form, 300, 200);  // bare form: b leaves, the form is entered (nobody listens)
  EXPECT_EQ(log, (TLog{"b.leave w0 l0"}));
}

TEST_F(InputFixture, MovesAloneChangeNothingUntilTheIdleMoment) {
  ui.SetCursorPos(THeadlessPlatform::ScreenPoint(form, 20, 20));
  Application->MouseMoved(nullptr, THeadlessPlatform::ScreenPoint(form, 20, 20));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Application->MouseControl(), nullptr);
  Application->Idle();
  EXPECT_EQ(log, (TLog{"a.enter w0 l0"}));
  EXPECT_EQ(Application->MouseControl(), a);
}

// The idle moment tracks the point the reports taken so far tell, never the window
// system's present answer, which may be ahead of reports still on their way (a cursor that
// moves on unreported shows which of the two was used). Only where the reports tell
// nothing (a modal box was open) is the platform asked, once, and its answer is a report
// of its own: taken at a later turn, and dropped when a box opened since the question.
TEST_F(InputFixture, IdleTracksTheReportedPointAndAsksForTheCursorOnlyAfterABox) {
  const TPoint overA = THeadlessPlatform::ScreenPoint(form, 20, 20);
  const TPoint overB = THeadlessPlatform::ScreenPoint(form, 80, 80);
  ui.SetCursorPos(overA);
  Application->MouseMoved(nullptr, overA);
  ui.SetCursorPos(overB);  // the next report is still on its way
  Application->Idle();
  EXPECT_EQ(log, (TLog{"a.enter w0 l0"}));
  Forget();
  ui.CountCrossings(true);
  Application->Idle();  // nothing reported since: still over a
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(ui.Crossings().Down.count("CursorPos") + ui.Crossings().Down.count("AskCursor"), 0u);

  // The cursor moves on unreported while a box is open: once it closes, what the reports
  // told is old news.
  ui.SetWhileModal([&](const THeadlessMessageBox&) { ui.SetCursorPos(overB); });
  Application->MessageBox("Text", "Caption", MB_OK);
  Application->Idle();  // asks
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(ui.Crossings().Down.at("AskCursor"), 1);
  // Another box before the answer is taken: that answer is old news too.
  ui.SetWhileModal([&](const THeadlessMessageBox&) { ui.SetCursorPos(overA); });
  Application->MessageBox("Text", "Caption", MB_OK);
  ui.SetCursorPos(overB);
  Application->Idle();  // drops the first answer, asks again
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(ui.Crossings().Down.at("AskCursor"), 2);
  ui.SetCursorPos(overA);  // moves on after the question: the answer tells where it was asked
  Application->Idle();
  EXPECT_EQ(log, (TLog{"a.leave w0 l0", "b.enter w0 l0"}));
  EXPECT_EQ(ui.Crossings().Down.at("AskCursor"), 2);
  EXPECT_EQ(ui.Crossings().Down.count("CursorPos"), 0u);
}

TEST_F(InputFixture, NotificationsOfChildrenReachWindowedParents) {
  ui.MoveTo(panel, 20, 20);
  EXPECT_EQ(log, (TLog{"inner.enter w0 l0"}));
  Forget();
  inner->PassOn = true;
  ui.MoveTo(panel, 100, 100);
  EXPECT_EQ(log, (TLog{"inner.leave w0 l0", "panel.leave from Inner", "panel.enter from -"}));
}

TEST_F(InputFixture, LeavingEveryWindowLeavesTheControl) {
  ui.MoveTo(form, 20, 20);
  Forget();
  ui.LeaveWindows();
  EXPECT_EQ(log, (TLog{"a.leave w0 l0"}));
  EXPECT_EQ(Application->MouseControl(), nullptr);
}

// Leaving a window for a point of the screen: the cursor has left the program only where no
// visible, unminimised form's outer rectangle (its frame and caption included) holds the
// point; elsewhere the control there is entered (the form itself on its frame).
TEST_F(InputFixture, TheCursorLeavesTheProgramWhereNoFormsOuterRectangleHoldsIt) {
  auto* other = new TForm(Application);
  other->SetPosition(poDesigned);
  other->SetBounds(600, 100, 200, 150);
  other->Show();
  auto* hidden = new TForm(Application);
  hidden->SetPosition(poDesigned);
  hidden->SetBounds(100, 500, 200, 150);
  hidden->Show();
  hidden->Hide();
  auto* minimised = new TForm(Application);
  minimised->SetPosition(poDesigned);
  minimised->SetBounds(400, 500, 200, 150);
  minimised->Show();
  minimised->SetWindowState(wsMinimized);
  const TPoint frameCorner = Point(form->BoundsRect().Left + 2, form->BoundsRect().Top + 2);
  ASSERT_NE(form->ScreenToClient(frameCorner), Point(0, 0));  // the form has a frame
  struct TCase {
    const char* Name;
    TPoint Where;
    TControl* Under;  // nullptr: the cursor left the program
  };
  const TCase cases[] = {{"the form's frame", frameCorner, form},
                         {"another form", Point(700, 200), other},
                         {"a hidden form", Point(150, 550), nullptr},
                         {"a minimised form", Point(450, 550), nullptr},
                         {"the desktop", Point(900, 900), nullptr}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ui.MoveTo(form, 20, 20);
    ASSERT_EQ(Application->MouseControl(), a);
    Forget();
    ui.LeaveWindowTo(c.Where);
    EXPECT_EQ(log, (TLog{"a.leave w0 l0"}));
    EXPECT_EQ(Application->MouseControl(), c.Under);
  }
}

TEST_F(InputFixture, WhileAControlHoldsTheCaptureOnlyItGetsEnterAndLeave) {
  ui.MoveTo(form, 20, 20);
  TPoint overA = THeadlessPlatform::ScreenPoint(form, 20, 20);
  ui.MouseDown(overA);
  ASSERT_EQ(Application->CaptureControl(), a);
  Forget();
  ui.MoveTo(form, 50, 50);  // over b while a holds the capture: a leaves, b is not entered
  EXPECT_EQ(log, (TLog{"a.leave w0 l0"}));
  Forget();
  ui.MoveTo(form, 20, 20);  // back over a: a is entered again
  EXPECT_EQ(log, (TLog{"a.enter w0 l0"}));
  Forget();
  ui.MouseUp(overA);
  EXPECT_EQ(log, (TLog{"a.click"}));
}

// Enter and leave come in pairs: a control passed over while another holds the capture is
// entered once the capture ends with the cursor still over it, and the control entered
// before a press elsewhere (a move and a press reported before the next idle moment) is
// left. Each case starts with the cursor over a, entered.
TEST_F(InputFixture, EnterAndLeaveComeInPairsAroundTheCapture) {
  const TPoint overA = THeadlessPlatform::ScreenPoint(form, 15, 15);
  const TPoint overB = THeadlessPlatform::ScreenPoint(form, 80, 80);
  const TPoint bare = THeadlessPlatform::ScreenPoint(form, 300, 200);
  struct Case {
    const char* Name;
    std::function<void()> Steps;
    TLog Expected;
  };
  const Case cases[] = {
      {"pressed on a, released over b",
       [&] {
         ui.MouseDown(overA);
         ui.MouseMove(overB);
         ui.MouseUp(overB);
         ui.MouseMove(bare);
       },
       {"a.leave w0 l0", "b.enter w0 l0", "b.leave w0 l0"}},
      {"pressed on a, dragged over b, released on the bare form",
       [&] {
         ui.MouseDown(overA);
         ui.MouseMove(overB);
         ui.MouseMove(bare);
         ui.MouseUp(bare);
       },
       {"a.leave w0 l0"}},
      {"clicked on b straight from a", [&] { ui.Click(overB); }, {"a.leave w0 l0", "b.enter w0 l0", "b.click"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ui.AdvanceTime(1000);
    ui.MouseMove(bare);
    ui.MouseMove(overA);
    Forget();
    c.Steps();
    EXPECT_EQ(log, c.Expected);
  }
}

TEST_F(InputFixture, ClickNeedsPressAndReleaseInsideTheSameControl) {
  TPoint overA = THeadlessPlatform::ScreenPoint(form, 15, 15);
  ui.Click(overA);
  EXPECT_EQ(log, (TLog{"a.enter w0 l0", "a.click"}));
  Forget();
  ui.AdvanceTime(1000);
  ui.MouseDown(overA);
  ui.MouseUp(THeadlessPlatform::ScreenPoint(form, 300, 200));  // released outside: no click
  EXPECT_TRUE(std::find(log.begin(), log.end(), "a.click") == log.end());
}

TEST_F(InputFixture, ASecondPressWithinTheDoubleClickTimeIsADoubleClick) {
  TPoint overA = THeadlessPlatform::ScreenPoint(form, 15, 15);
  ui.Click(overA);
  ui.AdvanceTime(Application->DoubleClickTime());
  ui.Click(overA);
  ui.AdvanceTime(Application->DoubleClickTime() + 1);
  ui.Click(overA);
  TLog clicks;
  for (const auto& e : log)
    if (e.find("click") != std::string::npos) clicks.push_back(e);
  EXPECT_EQ(clicks, (TLog{"a.click", "a.dblclick", "a.click"}));
}

TEST_F(InputFixture, ControlsWithoutDoubleClicksGetTwoClicks) {
  a->SetControlStyle(a->ControlStyle() - TControlStyle{csDoubleClicks});
  TPoint overA = THeadlessPlatform::ScreenPoint(form, 15, 15);
  ui.Click(overA);
  ui.Click(overA);
  ui.Click(overA);  // a third press after a double click starts a new pair
  TLog clicks;
  for (const auto& e : log)
    if (e.find("click") != std::string::npos) clicks.push_back(e);
  EXPECT_EQ(clicks, (TLog{"a.click", "a.click", "a.click"}));
}

TEST_F(InputFixture, DisabledControlsAreNotClickedButStillTracked) {
  a->SetEnabled(false);
  ui.MoveTo(form, 15, 15);
  ui.Click(THeadlessPlatform::ScreenPoint(form, 15, 15));
  EXPECT_EQ(log, (TLog{"a.enter w0 l0"}));
}

TEST_F(InputFixture, HiddenFormsAndControlsAreNotUnderTheCursor) {
  b->SetVisible(false);
  ui.MoveTo(form, 50, 50);
  EXPECT_EQ(Application->MouseControl(), a);
  TPoint p = THeadlessPlatform::ScreenPoint(form, 50, 50);
  form->Hide();
  ui.MouseMove(p);
  EXPECT_EQ(Application->MouseControl(), nullptr);
}

TEST_F(InputFixture, FreeingTheControlUnderTheCursorForgetsIt) {
  ui.MoveTo(form, 20, 20);
  ASSERT_EQ(Application->MouseControl(), a);
  delete a;
  a = nullptr;
  EXPECT_EQ(Application->MouseControl(), nullptr);
  ui.MoveTo(form, 300, 200);  // no leave to a freed control
  EXPECT_TRUE(std::find(log.begin(), log.end(), "a.leave w0 l0") == log.end());
}

// A move and a press that reach the program together, before its idle moment: the press
// meets a control that has had its enter, as a user sees it.
TEST_F(InputFixture, APressRightAfterAMoveComesAfterTheEnterAndLeaveItCallsFor) {
  ui.MoveTo(form, 300, 200);
  Forget();
  const TPoint overA = THeadlessPlatform::ScreenPoint(form, 20, 20);
  ui.SetCursorPos(overA);
  Application->MouseMoved(form, overA);
  Application->MouseButtonDown(form, mbLeft, overA, 5000);
  EXPECT_EQ(log, (TLog{"a.enter w0 l0"}));
  EXPECT_EQ(Application->CaptureControl(), a);
  Application->MouseButtonUp(form, mbLeft, overA, 5010);
  EXPECT_EQ(log, (TLog{"a.enter w0 l0", "a.click"}));
  ui.ProcessMessages();  // the idle moment finds nothing more to send
  EXPECT_EQ(log.size(), 2u);
}

namespace {
// Handlers that free what they were called on.
struct TFreer : TObject {
  TControl* Victim = nullptr;
  void Free(TObject*) {
    delete Victim;
    Victim = nullptr;
  }
};

class TSelfFreeingPaint : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  TControl* Victim = nullptr;  // freed at the first paint
  void Paint() override {
    Canvas().Brush().SetColor(clRed);
    Canvas().FillRect(ClientRect());
    TControl* victim = Victim;
    Victim = nullptr;
    delete victim;
  }
};
}  // namespace

// A handler may free its own control, or the form that holds it: the core uses neither
// afterwards (the sanitizer build sees any use).
TEST_F(InputFixture, AClickOrDoubleClickHandlerMayFreeItsOwnControl) {
  TFreer freer;
  freer.Victim = b;
  b->OnClick = MakeEvent<&TFreer::Free>(&freer);
  ui.ClickControl(b);
  b = nullptr;
  EXPECT_EQ(freer.Victim, nullptr);
  EXPECT_EQ(Application->CaptureControl(), nullptr);
  ui.MoveTo(form, 300, 200);
  EXPECT_EQ(form->ControlCount(), 2);  // the panel and a
}

TEST_F(InputFixture, AClickHandlerMayFreeTheFormThatHoldsItsControl) {
  TFreer freer;
  freer.Victim = form;
  a->OnClick = MakeEvent<&TFreer::Free>(&freer);
  ui.Click(THeadlessPlatform::ScreenPoint(form, 15, 15));
  form = nullptr;
  EXPECT_EQ(Screen->FormCount(), 0);
  ui.ProcessMessages();
}

TEST(Painting, APaintHandlerMayFreeItsControlOrTheSurfaceItPaintsOn) {
  for (bool freePanel : {false, true}) {
    SCOPED_TRACE(freePanel ? "frees the panel it paints on" : "frees itself");
    THeadlessSession session;
    auto* form = new TForm(Application);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 100, 100);
    auto* painter = new TSelfFreeingPaint(panel);
    painter->SetParent(panel);
    painter->SetBounds(10, 10, 20, 20);
    auto* after = new TSelfFreeingPaint(panel);  // painted after it, when it is still there
    after->SetParent(panel);
    painter->Victim = freePanel ? static_cast<TControl*>(panel) : painter;
    form->Show();
    session.Platform().ProcessMessages();
    EXPECT_EQ(form->ControlCount(), freePanel ? 0 : 1);
    if (!freePanel) {
      EXPECT_EQ(panel->ControlCount(), 1);
    }
    form->Invalidate();
    session.Platform().ProcessMessages();  // painting goes on with what is left
  }
}
