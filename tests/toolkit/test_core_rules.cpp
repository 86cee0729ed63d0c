// Rules users see that the core decides for every backend: where the window system puts a
// window that leaves its place to it, the shortest timer period, what a message box closed
// without a button answers, whether an activation is a click's or a late answer to an
// earlier request, what a report of a window's place right after its show is taken for,
// and what is shown before a window is made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Forms.h"

namespace {

// The cascade goes 24 pixels a step and starts again at the corner after eight windows;
// windows placed by the program do not count.
TEST(CoreRules, DefaultPlacementCascadesAndStartsAgainAfterEight) {
  THeadlessSession session;
  auto* designed = new TForm(Application);
  designed->SetPosition(poDesigned);
  designed->SetBounds(500, 400, 100, 100);
  designed->Show();
  std::vector<TPoint> places;
  for (int i = 0; i < 10; ++i) {
    auto* form = new TForm(Application);
    form->Show();
    places.push_back(Point(form->Left(), form->Top()));
  }
  const std::vector<TPoint> expected{Point(24, 24),   Point(48, 48),   Point(72, 72),   Point(96, 96), Point(120, 120),
                                     Point(144, 144), Point(168, 168), Point(192, 192), Point(24, 24), Point(48, 48)};
  EXPECT_EQ(places, expected);
  EXPECT_EQ(designed->BoundsRect(), Bounds(500, 400, 100, 100));
}

class TTicks : public TObject {
 public:
  void Message(TMessage& m) {
    if (m.Msg == WM_TIMER) ++Count;
  }
  int Count = 0;
};

// A timer asked for with a period shorter than the shortest one ticks at the shortest.
TEST(CoreRules, TimersTickNoFasterThanTheShortestPeriod) {
  struct TCase {
    unsigned Asked;
    unsigned Period;
  };
  for (const TCase c : {TCase{0, 10}, TCase{1, 10}, TCase{9, 10}, TCase{10, 10}, TCase{25, 25}}) {
    SCOPED_TRACE(c.Asked);
    THeadlessSession session;
    TTicks ticks;
    const HWND wnd = AllocateHWnd(MakeEvent<&TTicks::Message>(&ticks));
    ASSERT_NE(SetTimer(wnd, 1, c.Asked, nullptr), 0u);
    session.Platform().AdvanceTime(c.Period - 1);
    EXPECT_EQ(ticks.Count, 0);
    session.Platform().AdvanceTime(1);
    EXPECT_EQ(ticks.Count, 1);
    session.Platform().AdvanceTime(c.Period * 3);
    EXPECT_EQ(ticks.Count, 4);
    DeallocateHWnd(wnd);
  }
}

// A box closed by the window's close box without a button answers Cancel, or OK where OK is
// its only button; a button pressed answers itself.
TEST(CoreRules, MessageBoxClosedWithoutAButtonAnswersCancelOrTheLoneOk) {
  struct TCase {
    unsigned Flags;
    int Answer;
  };
  const TCase cases[] = {{MB_OK, IDOK},
                         {MB_OK | MB_ICONERROR, IDOK},
                         {MB_OKCANCEL, IDCANCEL},
                         {MB_ABORTRETRYIGNORE, IDCANCEL},
                         {MB_YESNOCANCEL | MB_DEFBUTTON2, IDCANCEL},
                         {MB_YESNO | MB_ICONQUESTION, IDCANCEL},
                         {MB_RETRYCANCEL, IDCANCEL},
                         {0xF, IDOK}};
  THeadlessSession session;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Flags);
    session.Platform().QueueMessageBoxClosed();
    EXPECT_EQ(Application->MessageBox("Text", "Caption", c.Flags), c.Answer);
  }
  session.Platform().QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Application->MessageBox("Text", "Caption", MB_YESNO), IDNO);
}

// A form that notes the Active word of each WM_ACTIVATE that makes it active.
class TActivations : public TForm {
  TK_CLASS(TActivations, TForm)
 public:
  TActivations(TComponent* owner, std::vector<std::string>* log, const char* tag) : TForm(owner), FLog(log), FTag(tag) {
    SetPosition(poDesigned);
  }
  void WMActivate(TMessage& m) {
    if (LoWord(m.WParam) != WA_INACTIVE) FLog->push_back(FTag + " " + std::to_string(LoWord(m.WParam)));
  }

 private:
  std::vector<std::string>* FLog;
  std::string FTag;
};
TK_IMPLEMENT_CLASS(TActivations, TForm, {WM_ACTIVATE, MessageHandler(&TActivations::WMActivate)})

// The window system tells of an activation before the press that made it: a press in the
// same window before the batch of events is handled makes it a click's (Active word 2),
// otherwise it is a plain one (1); a button held makes it a click's at once, and a window
// deactivated or freed meanwhile is not activated.
TEST(CoreRules, AnActivationIsAClicksWhenAPressInItsWindowFollowsInTheSameBatch) {
  struct TCase {
    const char* Name;
    std::function<void(TCustomForm* main, TCustomForm* other)> Events;
    std::vector<std::string> BeforeSettled, After;
  };
  const TCase cases[] = {
      {"press in the window",
       [](TCustomForm* main, TCustomForm*) {
         Application->WindowActivationReported(main, false);
         Application->ButtonPressedInWindow(main);
       },
       {"main 2"}, {"main 2"}},
      {"no press", [](TCustomForm* main, TCustomForm*) { Application->WindowActivationReported(main, false); }, {}, {"main 1"}},
      {"press in another window",
       [](TCustomForm* main, TCustomForm* other) {
         Application->WindowActivationReported(main, false);
         Application->ButtonPressedInWindow(other);
       },
       {}, {"main 1"}},
      {"button held", [](TCustomForm* main, TCustomForm*) { Application->WindowActivationReported(main, true); }, {"main 2"}, {"main 2"}},
      {"deactivated first",
       [](TCustomForm* main, TCustomForm*) {
         Application->WindowActivationReported(main, false);
         Application->WindowDeactivated(main);
       },
       {}, {}},
      {"a second window reported",
       [](TCustomForm* main, TCustomForm* other) {
         Application->WindowActivationReported(main, false);
         Application->WindowActivationReported(other, false);
         Application->ButtonPressedInWindow(other);
       },
       {"main 1", "other 2"}, {"main 1", "other 2"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeadlessSession session;
    std::vector<std::string> log;
    auto* main = new TActivations(Application, &log, "main");
    auto* other = new TActivations(Application, &log, "other");
    auto* third = new TActivations(Application, &log, "third");
    for (TCustomForm* f : {static_cast<TCustomForm*>(main), static_cast<TCustomForm*>(other), static_cast<TCustomForm*>(third)}) f->Show();
    ASSERT_TRUE(third->Active());
    log.clear();
    c.Events(main, other);
    EXPECT_EQ(log, c.BeforeSettled);
    Application->EventsSettled();
    EXPECT_EQ(log, c.After);
  }
  // The window freed before the batch is handled.
  THeadlessSession session;
  std::vector<std::string> log;
  auto* main = new TActivations(Application, &log, "main");
  auto* other = new TActivations(Application, &log, "other");
  main->Show();
  other->Show();
  log.clear();
  Application->WindowActivationReported(main, false);
  delete main;
  Application->EventsSettled();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(other->Active());
}

// While the window system has not answered an activation the core asked of it (a second
// at most), a report of another window is a late answer to an earlier request and is let
// go; the asked window's own answer, the second gone by, or the window freed end the wait.
// A window system that activates at once leaves nothing to wait for.
TEST(CoreRules, AnotherWindowsActivationIsLetGoWhileTheCoresRequestWaitsForItsAnswer) {
  struct TCase {
    const char* Name;
    bool AnswersLater;
    std::function<void(THeadlessPlatform& ui, TCustomForm*& asked)> Before;
    std::vector<std::string> Log;
  };
  const TCase cases[] = {
      {"within the second", true, [](THeadlessPlatform& ui, TCustomForm*&) { ui.AdvanceTime(1000); }, {}},
      {"the second gone by", true, [](THeadlessPlatform& ui, TCustomForm*&) { ui.AdvanceTime(1001); }, {"main 1"}},
      {"the asked window answered",
       true,
       [](THeadlessPlatform&, TCustomForm*& asked) {
         Application->WindowActivationReported(asked, false);
         Application->EventsSettled();
       },
       {"main 1"}},
      {"the asked window freed",
       true,
       [](THeadlessPlatform&, TCustomForm*& asked) {
         delete asked;
         asked = nullptr;
       },
       {"main 1"}},
      {"activated at once", false, [](THeadlessPlatform&, TCustomForm*&) {}, {"main 1"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeadlessSession session;
    session.Platform().AnswerActivationsLater(c.AnswersLater);
    std::vector<std::string> log;
    auto* main = new TActivations(Application, &log, "main");
    main->Show();
    TCustomForm* asked = new TActivations(Application, &log, "asked");
    asked->Show();
    ASSERT_TRUE(asked->Active());
    c.Before(session.Platform(), asked);
    log.clear();
    Application->WindowActivationReported(main, false);
    Application->EventsSettled();
    EXPECT_EQ(log, c.Log);
  }
}

// An activation the window system reported is where it is already (or was, before a later
// activation whose report follows): the core takes it without asking the window system to
// activate that window again. Asking would make the older activation real: a window manager
// that prevents focus stealing then keeps the focus from the newer window. The window
// system's order at a start: the main window's focus and the help window's, told twice.
TEST(CoreRules, AReportedActivationIsNotAskedOfTheWindowSystemAgain) {
  THeadlessSession session;
  THeadlessPlatform& ui = session.Platform();
  ui.AnswerActivationsLater(true);
  std::vector<std::string> log;
  auto* main = new TActivations(Application, &log, "main");
  main->Show();
  auto* help = new TActivations(Application, &log, "help");
  help->Show();
  ASSERT_TRUE(help->Active());
  log.clear();
  ui.CountCrossings(true);
  for (TCustomForm* form : {static_cast<TCustomForm*>(main), static_cast<TCustomForm*>(help), static_cast<TCustomForm*>(main),
                            static_cast<TCustomForm*>(help)})
    ui.Post(TReport::ActivationReported(form, false));
  ui.Post(TReport::EventsSettled());
  ui.ProcessMessages();
  ui.CountCrossings(false);
  EXPECT_EQ(ui.Crossings().Down.count("Activate"), 0u) << "an activation was asked of the window system again";
  EXPECT_TRUE(help->Active());
  EXPECT_EQ(log, (std::vector<std::string>{"main 1", "help 1"}));
}

// Right after a show the window system may tell of places in between: until the window is
// reported where the core put it, or a second has passed since it came on the screen, and
// in any report with a new frame, the place stays the core's and only the size is taken.
TEST(CoreRules, AReportRightAfterAShowKeepsTheCoresPlaceUntilTheWindowIsSeenThere) {
  struct TCase {
    const char* Name;
    std::function<void(THeadlessPlatform&, TCustomForm*)> Before;
    bool FrameChanged;
    bool Taken;
  };
  const TRect elsewhere = Bounds(130, 120, 250, 160);
  const TCase cases[] = {
      {"within the second", [](THeadlessPlatform&, TCustomForm*) {}, false, false},
      {"after the second", [](THeadlessPlatform& ui, TCustomForm*) { ui.AdvanceTime(TApplication::EchoTime + 1); }, false, true},
      {"seen where the core put it first",
       [](THeadlessPlatform&, TCustomForm* f) { EXPECT_TRUE(Application->WindowReported(f, f->BoundsRect(), false, {})); },
       false, true},
      {"seen there, then a new frame",
       [](THeadlessPlatform&, TCustomForm* f) { EXPECT_TRUE(Application->WindowReported(f, f->BoundsRect(), false, {})); },
       true, false},
      {"not on the screen for a while",
       [](THeadlessPlatform& ui, TCustomForm* f) {
         ui.AdvanceTime(900);
         Application->WindowNotYetOnScreen(f);
         ui.AdvanceTime(900);
       },
       false, false},
      {"placed anew by the core", [](THeadlessPlatform&, TCustomForm* f) { f->SetBounds(300, 300, 200, 150); }, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeadlessSession session;
    auto* form = new TForm(Application);
    form->SetPosition(poDesigned);
    form->SetBounds(100, 100, 200, 150);
    form->Show();
    c.Before(session.Platform(), form);
    const TRect kept = form->BoundsRect();
    EXPECT_EQ(Application->WindowReported(form, elsewhere, c.FrameChanged, {}), c.Taken);
    const TRect expected = c.Taken ? elsewhere : Bounds(kept.Left, kept.Top, elsewhere.Width(), elsewhere.Height());
    EXPECT_EQ(form->BoundsRect(), expected);
  }
}

// A window is made only after the frames already waiting on the screen are painted and
// shown; before any window is on the screen (the first windows of a start, shown in one
// turn) nothing is painted ahead of the loop.
TEST(CoreRules, FramesWaitingOnTheScreenAreShownBeforeAWindowIsMade) {
  THeadlessSession session;
  THeadlessPlatform& ui = session.Platform();
  auto* first = new TForm(Application);
  auto* second = new TForm(Application);
  auto* third = new TForm(Application);
  std::vector<bool> firstPainted;
  ui.SetWhilePresenting([&] { firstPainted.push_back(!first->SurfaceDirty()); });
  first->Show();
  second->Show();
  EXPECT_EQ(ui.FramesPresented(), 0);
  EXPECT_TRUE(first->SurfaceDirty());
  ui.ProcessMessages();
  first->Invalidate();
  third->Show();
  EXPECT_EQ(firstPainted, std::vector<bool>{true});
  // Shown again, a window is not made again.
  third->Hide();
  third->Show();
  EXPECT_EQ(ui.FramesPresented(), 1);
}

}  // namespace
