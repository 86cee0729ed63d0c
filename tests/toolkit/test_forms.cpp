// Forms and the application: showing, closing, activation, the screen's form list,
// layout, timers, posted messages and utility windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/Bitmap.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"

namespace {

using TLog = std::vector<std::string>;

// A form that records its activation messages and events.
class TActivationForm : public TForm {
  TK_CLASS(TActivationForm, TForm)
 public:
  // The forms of a test share one log, so the order of its entries shows how messages and events
  // of different forms interleave. The tag tells the forms apart. poDesigned keeps the bounds a
  // test sets; otherwise the window system would choose the place.
  TActivationForm(TComponent* owner, TLog* log, const char* tag) : TForm(owner), FLog(log), FTag(tag) {
    OnActivate = MakeEvent<&TActivationForm::Activated>(this);
    OnDeactivate = MakeEvent<&TActivationForm::Deactivated>(this);
    SetPosition(poDesigned);
  }
  // The low word of WParam says how the activation changed: 0 for deactivated, 1 for activated, 2
  // for activated by a click. The handler passes nothing on to TForm, and the tests still expect
  // OnActivate or OnDeactivate right after the message, so those events must not come to depend on
  // an inherited handler.
  void WMActivate(TMessage& m) { FLog->push_back(FTag + ".WM_ACTIVATE " + std::to_string(LoWord(m.WParam))); }
  void Activated(TObject*) { FLog->push_back(FTag + ".OnActivate"); }
  void Deactivated(TObject*) { FLog->push_back(FTag + ".OnDeactivate"); }

 private:
  TLog* FLog;
  std::string FTag;
};
// This table entry routes WM_ACTIVATE to WMActivate. Without it the method would not be reached by
// dispatch, and the logs would hold the event entries alone.
TK_IMPLEMENT_CLASS(TActivationForm, TForm, {WM_ACTIVATE, MessageHandler(&TActivationForm::WMActivate)})

struct TCloseRecorder : TObject {
  // The answer OnClose gives through its reference parameter. A test changes it between two
  // closings to get another outcome from the same handler.
  TCloseAction Action = caHide;
  int Calls = 0;
  void OnClose(TObject*, TCloseAction& action) {
    ++Calls;
    action = Action;
  }
};

}  // namespace

TEST(Forms, ShowingActivatesAndHidingActivatesTheFormBelow) {
  THeadlessSession session;
  TLog log;
  auto* main = new TActivationForm(Application, &log, "main");
  auto* tool = new TActivationForm(Application, &log, "tool");
  Application->SetMainForm(main);
  main->Show();
  tool->Show();
  // The old form is told first: main gets its 0 and OnDeactivate before tool gets its 1 and
  // OnActivate. Within one form the message comes before the event.
  EXPECT_EQ(log, (TLog{"main.WM_ACTIVATE 1", "main.OnActivate", "main.WM_ACTIVATE 0", "main.OnDeactivate",
                       "tool.WM_ACTIVATE 1", "tool.OnActivate"}));
  log.clear();
  tool->Hide();
  EXPECT_EQ(log, (TLog{"tool.WM_ACTIVATE 0", "tool.OnDeactivate", "main.WM_ACTIVATE 1", "main.OnActivate"}));
  EXPECT_TRUE(main->Active());
}

// A form that hides gives the activation back to the form it was activated from (and its
// focused control gets the focus again), not to the topmost one: a window on top of the
// others (a help window) that the user did not come from stays inactive. When that form is
// gone from the screen too, the one it came from takes it; with none, the topmost form.
TEST(Forms, HidingGivesTheActivationBackToTheFormItCameFrom) {
  THeadlessSession session;
  TLog log;
  auto* main = new TActivationForm(Application, &log, "main");
  auto* onTop = new TActivationForm(Application, &log, "on top");
  auto* popup = new TActivationForm(Application, &log, "popup");
  auto* next = new TActivationForm(Application, &log, "next");
  // As a stay-on-top form this one is the topmost, so a rule that simply activated the topmost
  // form would give onTop in the first three cases and fail them.
  onTop->SetFormStyle(fsStayOnTop);
  Application->SetMainForm(main);
  auto* button = new TButton(main);
  button->SetParent(main);
  main->Show();
  onTop->Show();
  // Showing onTop made it the active form. Activating main again makes main the form the popups
  // are opened from.
  session.Platform().Activate(main);
  main->FocusControl(button);

  struct TCase {
    const char* Name;
    std::vector<TCustomForm*> Opened;  // each activated from the one before (main first)
    std::vector<TCustomForm*> Hidden;  // hidden in this order
    TCustomForm* Active;               // active at the end
  };
  // In the second case popup hides while next is active. When next hides, the form it came from
  // (popup) is off the screen, so the activation goes one step further back, to main. In the last
  // case main is hidden before popup, and onTop is the one form still shown.
  const TCase cases[] = {
      {"a popup closes", {popup}, {popup}, main},
      {"a popup from a popup, both close", {popup, next}, {popup, next}, main},
      {"a popup from a popup closes", {popup, next}, {next}, popup},
      {"the form it came from went away", {popup}, {main, popup}, onTop},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case has to start with main shown and active and with both popups hidden, because the
    // forms and their activation history are shared by all cases. The loop at the end of the body
    // hides what a case left open, such as popup in the third one.
    main->Show();
    session.Platform().Activate(main);
    for (TCustomForm* f : c.Opened) {
      f->Show();
      session.Platform().Activate(f);
    }
    for (TCustomForm* f : c.Hidden) f->Hide();
    EXPECT_EQ(Screen->ActiveForm(), c.Active);
    for (TCustomForm* f : {popup, next}) f->Hide();
  }
  // The last case left main hidden. Showing and activating it again must bring back the button as
  // its active control, so a form remembers its focused control while it is hidden.
  main->Show();
  session.Platform().Activate(main);
  EXPECT_EQ(main->ActiveControl(), button);
}

TEST(Forms, ActivationByAClickCarriesActiveWordTwo) {
  THeadlessSession session;
  TLog log;
  auto* main = new TActivationForm(Application, &log, "main");
  auto* other = new TActivationForm(Application, &log, "other");
  main->SetBounds(0, 0, 300, 300);
  // The two forms do not overlap: main covers x from 0 to 300 and other starts at 500. The click
  // at (100, 100) can therefore hit main alone, although other was shown later and is active.
  other->SetBounds(500, 0, 200, 200);
  main->Show();
  other->Show();
  log.clear();
  session.Platform().Click(Point(100, 100));  // on main, which is not active
  EXPECT_EQ(log, (TLog{"other.WM_ACTIVATE 0", "other.OnDeactivate", "main.WM_ACTIVATE 2", "main.OnActivate"}));
  log.clear();
  session.Platform().Click(Point(110, 110));  // already active: no new activation
  EXPECT_TRUE(log.empty());
}

TEST(Forms, CloseHidesSecondaryFormsAndEndsTheProgramForTheMainForm) {
  THeadlessSession session;
  auto* main = new TForm(Application);
  auto* second = new TForm(Application);
  Application->SetMainForm(main);
  main->Show();
  second->Show();
  TCloseRecorder rec;
  second->OnClose = MakeEvent<&TCloseRecorder::OnClose>(&rec);
  // The close box takes the same way as Close: OnClose is asked first, and its caHide answer hides
  // the form but leaves it in the screen's list.
  session.Platform().CloseBox(second);
  EXPECT_EQ(rec.Calls, 1);
  EXPECT_FALSE(second->Visible());
  EXPECT_EQ(Screen->FormCount(), 2);  // hidden, not freed
  EXPECT_FALSE(Application->Terminated());
  // With caNone the handler refuses, and the form stays visible after Close. The main form has no
  // handler here, and closing it both marks the application as terminated and asks the platform to
  // quit.
  rec.Action = caNone;
  second->Show();
  second->Close();
  EXPECT_TRUE(second->Visible());
  main->Close();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(session.Platform().QuitRequested());
}

TEST(Forms, ScreenListsEveryFormUntilItIsFreed) {
  THeadlessSession session;
  auto* a = new TForm(Application);
  // The three forms have different owners: Application, another form and none. Deleting a takes b
  // with it, so the count drops from 3 to 1 and c moves from index 2 to index 0. As c has no
  // owner, the test has to delete it itself.
  auto* b = new TForm(a);
  auto* c = new TForm(nullptr);
  ASSERT_EQ(Screen->FormCount(), 3);
  EXPECT_EQ(Screen->Forms(0), a);
  EXPECT_EQ(Screen->Forms(2), c);
  delete a;  // frees b, which it owns
  ASSERT_EQ(Screen->FormCount(), 1);
  EXPECT_EQ(Screen->Forms(0), c);
  delete c;
  (void)b;
}

// Windows the window system places come one below the other, counted from the first
// again in every run of the toolkit.
TEST(Forms, DefaultPlacementCountsTheWindowsOfThisRunOnly) {
  // Each run opens a new session. If the placement counter outlived a session, the first form of
  // the second run would not be at (24, 24) again.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    THeadlessSession session;
    auto* first = new TForm(Application);
    auto* second = new TForm(Application);
    auto* designed = new TForm(Application);
    designed->SetPosition(poDesigned);
    designed->SetBounds(500, 400, 100, 100);
    // The form with designed bounds is shown first on purpose: it must not use up a place in the
    // row, so the next form still gets (24, 24) and the one after it (48, 48).
    designed->Show();
    first->Show();
    second->Show();
    EXPECT_EQ(designed->BoundsRect(), Bounds(500, 400, 100, 100));
    EXPECT_EQ(Point(first->Left(), first->Top()), Point(24, 24));
    EXPECT_EQ(Point(second->Left(), second->Top()), Point(48, 48));
  }
}

TEST(Forms, OuterAndClientSizesDifferByTheFrame) {
  THeadlessSession session;
  auto* form = new TForm(Application);
  // The second argument is false here, while the form has no menu, and true further down, once it
  // has one. The metrics then include the menu bar, which is why ClientOrigin can be checked
  // against t.Top alone.
  TFrameMetrics m = session.Platform().DefaultFrameMetrics(bsSizeable, false);
  // Setting a client size changes the outer size: a client width of 201 gives an outer width of
  // 201 plus the left and right frame.
  form->SetClientWidth(201);
  form->SetClientHeight(309);
  EXPECT_EQ(form->Width(), 201 + m.Left + m.Right);
  EXPECT_EQ(form->Height(), 309 + m.Top + m.Bottom);
  auto* menu = new TMainMenu(form);
  form->SetMenu(menu);
  EXPECT_EQ(form->ClientHeight(), 309 - 19);  // the menu bar takes client height
  form->SetBorderStyle(bsSizeToolWin);
  TFrameMetrics t = session.Platform().DefaultFrameMetrics(bsSizeToolWin, true);
  EXPECT_EQ(form->ClientWidth(), form->Width() - t.Left - t.Right);
  EXPECT_EQ(form->ClientOrigin(), Point(form->Left() + t.Left, form->Top() + t.Top));
}

TEST(Forms, MaximisedFormsFillTheScreenAndKeepTheirRestoredBounds) {
  THeadlessSession session(1024, 768);
  auto* form = new TForm(Application);
  form->SetPosition(poDesigned);
  // These bounds reach beyond the screen on purpose: 207 + 929 = 1136 is more than 1024, and 160 +
  // 817 = 977 is more than 768. Restoring must bring them back exactly, without fitting them to
  // the screen.
  form->SetBounds(207, 160, 929, 817);
  form->SetWindowState(wsMaximized);
  EXPECT_EQ(form->Width(), 929);  // nothing happens while hidden
  form->Show();
  EXPECT_EQ(form->BoundsRect(), Rect(0, 0, 1024, 768));
  form->SetWindowState(wsNormal);
  EXPECT_EQ(form->BoundsRect(), Bounds(207, 160, 929, 817));
}

// The screen's size as the core uses it: the screen's own when it is sane, else the whole
// desktop's, else unknown (0). A maximised form fills it, a centred one is centred on it;
// on an unknown screen both keep their own size and start at the corner.
TEST(Screen, AnEmptyOrAbsurdScreenGivesWayToTheDesktop) {
  struct Case {
    const char* Name;
    TSize Screen, Desktop;
    TSize Expected;
  };
  // One bad dimension rejects the whole size: a screen of 0 x 768 gives 1280 x 1024 from the
  // desktop, not 1280 x 768. The desktop has to pass the same test, so 70000 x 1024 counts as
  // unknown. 32767 is still accepted and 40000 is not.
  const Case cases[] = {
      {"sane screen", {1024, 768}, {2048, 768}, {1024, 768}},
      {"empty screen", {0, 0}, {1280, 1024}, {1280, 1024}},
      {"screen without width", {0, 768}, {1280, 1024}, {1280, 1024}},
      {"negative screen", {-1024, 768}, {1280, 1024}, {1280, 1024}},
      {"absurd screen", {1024, 40000}, {1280, 1024}, {1280, 1024}},
      {"largest real screen", {32767, 32767}, {1280, 1024}, {32767, 32767}},
      {"both empty", {0, 0}, {0, 0}, {0, 0}},
      {"both absurd", {-5, -5}, {70000, 1024}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    THeadlessSession session;
    session.Platform().SetScreenSize(c.Screen.cx, c.Screen.cy);
    session.Platform().SetDesktopSize(c.Desktop.cx, c.Desktop.cy);
    EXPECT_EQ(Screen->Width(), c.Expected.cx);
    EXPECT_EQ(Screen->Height(), c.Expected.cy);
    // A width above 0 is enough to tell a known size, because width and height are accepted or
    // dropped together.
    EXPECT_EQ(Screen->SizeKnown(), c.Expected.cx > 0);

    auto* maximised = new TForm(Application);
    maximised->SetPosition(poDesigned);
    maximised->SetBounds(207, 160, 929, 817);
    maximised->SetWindowState(wsMaximized);
    maximised->Show();
    auto* centred = new TForm(Application);
    centred->SetPosition(poScreenCenter);
    centred->SetBounds(0, 0, 300, 200);
    centred->Show();
    // On a 1024 x 768 screen the centred form lands at ((1024 - 300) / 2, (768 - 200) / 2) = (362,
    // 284). Without a known size the same formula would give negative places, hence the separate
    // expectations.
    if (c.Expected.cx > 0) {
      EXPECT_EQ(maximised->BoundsRect(), Rect(0, 0, c.Expected.cx, c.Expected.cy));
      EXPECT_EQ(centred->BoundsRect(), Bounds((c.Expected.cx - 300) / 2, (c.Expected.cy - 200) / 2, 300, 200));
    } else {
      EXPECT_EQ(maximised->BoundsRect(), Bounds(0, 0, 929, 817));
      EXPECT_EQ(centred->BoundsRect(), Bounds(0, 0, 300, 200));
    }
  }
}

// A form that records the screen size each WM_DISPLAYCHANGE brings.
class TDisplayForm : public TForm {
  TK_CLASS(TDisplayForm, TForm)
 public:
  using TForm::TForm;
  void WMDisplayChange(TMessage& m) {
    // The message packs both sizes into LParam, the width in the low 16 bits and the height in the
    // next 16. For 1024 x 768 that is 768 * 65536 + 1024 = 50332672.
    Sizes.push_back(std::to_string(m.LParam & 0xFFFF) + "x" + std::to_string((m.LParam >> 16) & 0xFFFF));
  }
  std::vector<std::string> Sizes;
};
TK_IMPLEMENT_CLASS(TDisplayForm, TForm, {WM_DISPLAYCHANGE, MessageHandler(&TDisplayForm::WMDisplayChange)})

TEST(Screen, AChangeReachesEveryFormShownOrHiddenWithTheSizeTheCoreUses) {
  THeadlessSession session;
  auto* shown = new TDisplayForm(Application);
  auto* hidden = new TDisplayForm(Application);
  shown->Show();
  session.Platform().ResizeScreen(1024, 768);
  // SetScreenSize only changes the numbers, so the change has to be announced with DisplayChanged;
  // ResizeScreen announces it by itself. The size in use is still 1024x768, now taken from the
  // desktop, and the forms are told all the same: an unchanged size does not suppress the message.
  session.Platform().SetScreenSize(0, 0);  // the output gone; the desktop stays
  Application->DisplayChanged();
  session.Platform().ResizeScreen(0, 0);
  const std::vector<std::string> expected{"1024x768", "1024x768", "0x0"};
  EXPECT_EQ(shown->Sizes, expected);
  EXPECT_EQ(hidden->Sizes, expected);
}

TEST(Forms, FitToControlsMovesChildrenToTheOriginAndSizesTheClientArea) {
  THeadlessSession session;
  auto* form = new TForm(Application);
  auto* memo = new TMemo(form);
  memo->SetParent(form);
  memo->SetBounds(8, 8, 305, 89);
  auto* button = new TButton(form);
  button->SetParent(form);
  // The visible children span x from 8 to 313 (8 + 305, as the button ends at 238) and y from 8 to
  // 130 (105 + 25). That makes a client area of 305 x 122, and each child moves by (-8, -8), which
  // puts the button at (157, 97).
  button->SetBounds(165, 105, 73, 25);
  auto* hidden = new TButton(form);
  hidden->SetParent(form);
  hidden->SetBounds(500, 500, 10, 10);
  // Hidden controls do not count for the size; otherwise this one would stretch the client area to
  // 502 x 502.
  hidden->SetVisible(false);
  // Switching AutoSize on fits the form at once. Switching it off again must leave the result as
  // it is.
  form->SetAutoSize(true);
  form->SetAutoSize(false);
  EXPECT_EQ(form->ClientWidth(), 305);
  EXPECT_EQ(form->ClientHeight(), 122);
  EXPECT_EQ(memo->BoundsRect(), Bounds(0, 0, 305, 89));
  EXPECT_EQ(button->BoundsRect(), Bounds(157, 97, 73, 25));
  EXPECT_EQ(hidden->BoundsRect(), Bounds(492, 492, 10, 10));  // moved by the same offset
}

TEST(Forms, AnchorsKeepDistancesWhenTheParentResizes) {
  THeadlessSession session;
  auto* form = new TForm(Application);
  form->SetClientWidth(201);
  form->SetClientHeight(309);
  struct Case {
    TAnchors anchors;
    TRect start;
    TRect after;  // after the client grows by 100 x 50
  };
  // An edge with an anchor keeps its distance to that side of the parent. With left and right both
  // anchored the width takes the growth, 189 + 100 = 289. With neither, the control moves by half
  // of it, 71 + 100 / 2 = 121.
  const Case cases[] = {
      {{akLeft, akTop}, Bounds(6, 201, 189, 58), Bounds(6, 201, 189, 58)},
      {{akLeft, akTop, akRight, akBottom}, Bounds(6, 201, 189, 58), Bounds(6, 201, 289, 108)},
      {{akLeft, akBottom}, Bounds(6, 265, 58, 25), Bounds(6, 315, 58, 25)},
      {{akRight, akBottom}, Bounds(137, 265, 58, 25), Bounds(237, 315, 58, 25)},
      {{akBottom}, Bounds(71, 265, 58, 25), Bounds(121, 315, 58, 25)},  // stays centred
      {{akLeft, akRight, akBottom}, Bounds(0, 290, 201, 19), Bounds(0, 340, 301, 19)},
  };
  std::vector<TControl*> controls;
  for (const Case& c : cases) {
    auto* b = new TButton(form);
    b->SetParent(form);
    b->SetBoundsRect(c.start);
    // The anchors come after the bounds, so the distances to keep are those of the start rectangle
    // in the 201 x 309 client area.
    b->SetAnchors(c.anchors);
    controls.push_back(b);
  }
  // The frame does not change, so adding 100 x 50 to the outer size adds as much to the client
  // area.
  form->SetBounds(form->Left(), form->Top(), form->Width() + 100, form->Height() + 50);
  for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->BoundsRect(), cases[i].after) << "case " << i;
  // Shrinking by the same amount must give the start rectangles again, so no rounding error or
  // drift may build up over a resize and its reverse.
  form->SetBounds(form->Left(), form->Top(), form->Width() - 100, form->Height() - 50);
  for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->BoundsRect(), cases[i].start) << "back, case " << i;
}

TEST(Forms, ConstraintsKeepAFormFromShrinkingBelowItsMinimum) {
  THeadlessSession session;
  auto* form = new TForm(Application);
  form->SetBounds(10, 10, 209, 342);
  form->Constraints().SetMinWidth(209);
  form->Constraints().SetMinHeight(342);
  form->Show();
  // The size is raised to the minimum, but the new position is accepted as it is: a request for
  // 150 x 150 at (50, 60) ends as 209 x 342 at (50, 60).
  session.Platform().MoveWindow(form, Bounds(50, 60, 150, 150));
  EXPECT_EQ(form->BoundsRect(), Bounds(50, 60, 209, 342));
  session.Platform().MoveWindow(form, Bounds(50, 60, 400, 500));
  EXPECT_EQ(form->BoundsRect(), Bounds(50, 60, 400, 500));
}

// The window system's real frame differs from the guess the limits were given with: the
// limits move with the frame, so the client area keeps them; the user's Constraints stay.
TEST(Forms, SizeLimitsFollowTheRealFrameAndLeaveTheConstraintsAlone) {
  THeadlessSession session;
  auto* form = new TForm(Application);
  form->SetBounds(10, 10, 209, 342);
  form->Constraints().SetMinWidth(209);
  form->Constraints().SetMinHeight(342);
  form->Show();
  // The frame turns out 4 wider and 10 higher than guessed; the window kept its client
  // area, so its outer size grew by as much.
  Application->WindowFrameChanged(form, TSize{4, 10});
  // The window now reports the outer size that its unchanged client area gives: 209 + 4 = 213 and
  // 342 + 10 = 352. The limits in force have grown by the same 4 and 10, so this size is exactly
  // the smallest one allowed.
  Application->WindowMovedByUser(form, Bounds(10, 10, 213, 352));
  EXPECT_EQ(form->Constraints().MinWidth(), 209);
  EXPECT_EQ(form->Constraints().MinHeight(), 342);
  EXPECT_EQ(form->LimitMinWidth(), 213);
  EXPECT_EQ(form->LimitMinHeight(), 352);
  session.Platform().MoveWindow(form, Bounds(10, 10, 100, 100));
  EXPECT_EQ(form->BoundsRect(), Bounds(10, 10, 213, 352));
  // New constraints are given with the frame as it is now.
  form->Constraints().SetMinWidth(300);
  // Setting one constraint computes both limits anew from the Constraints, so the height limit
  // goes back from 352 to 342 although only the width was given. The form is widened at once, from
  // 213 to 300.
  EXPECT_EQ(form->LimitMinWidth(), 300);
  EXPECT_EQ(form->LimitMinHeight(), 342);
  EXPECT_EQ(form->Width(), 300);
}

TEST(Forms, WindowStateAndFocusReportedByTheWindowSystemAreTheCoresToApply) {
  THeadlessSession session(1024, 768);
  auto* form = new TForm(Application);
  form->SetPosition(poDesigned);
  form->SetBounds(100, 50, 400, 300);
  auto* first = new TButton(form);
  first->SetParent(form);
  auto* second = new TButton(form);
  second->SetParent(form);
  form->Show();
  // The window system reports only the new state. The core works out the bounds itself, the full
  // screen for wsMaximized and the remembered rectangle for wsNormal.
  Application->WindowStateChanged(form, wsMaximized);
  EXPECT_EQ(form->WindowState(), wsMaximized);
  EXPECT_EQ(form->BoundsRect(), Rect(0, 0, 1024, 768));
  Application->WindowStateChanged(form, wsNormal);
  EXPECT_EQ(form->BoundsRect(), Bounds(100, 50, 400, 300));
  // A focus change that comes from the window system must end up in the form's ActiveControl, just
  // as one made by FocusControl does.
  Application->ControlFocused(second);
  EXPECT_EQ(form->ActiveControl(), second);
  EXPECT_TRUE(second->Focused());
}

TEST(Forms, AlignedControlsShareTheClientArea) {
  THeadlessSession session;
  auto* form = new TForm(Application);
  form->SetClientWidth(300);
  form->SetClientHeight(200);
  auto* top = new TPanel(form);
  top->SetParent(form);
  top->SetHeight(30);
  top->SetAlign(alTop);
  auto* bottom = new TStatusBar(form);  // a status bar aligns to the bottom by default
  bottom->SetParent(form);
  auto* client = new TPanel(form);
  client->SetParent(form);
  client->SetAlign(alClient);
  EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 300, 30));
  EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 181, 300, 19));
  // Rect takes two corners and Bounds a corner and a size. The client panel gets what the others
  // leave: from y = 30, below the top panel, to 200 - 19 = 181, where the status bar starts, so it
  // is 151 high.
  EXPECT_EQ(client->BoundsRect(), Rect(0, 30, 300, 181));
}

namespace {
// A form with a Default and a Cancel button that log their clicks as "ok" and "cancel".
struct TDialogButtons : TObject {
  TForm* Form;
  TLog Log;
  // The form owns the buttons, but their events call into this object. It must therefore stay
  // alive as long as a button can still be clicked.
  explicit TDialogButtons(TForm* form) : Form(form) {
    auto* ok = new TButton(form);
    ok->SetParent(form);
    ok->SetDefault(true);
    ok->OnClick = MakeEvent<&TDialogButtons::Ok>(this);
    auto* cancel = new TButton(form);
    cancel->SetParent(form);
    cancel->SetCancel(true);
    cancel->OnClick = MakeEvent<&TDialogButtons::Cancel>(this);
  }
  void Ok(TObject*) { Log.push_back("ok"); }
  void Cancel(TObject*) { Log.push_back("cancel"); }
};
}  // namespace

TEST(Forms, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  THeadlessSession session;
  auto* form = new TForm(Application);
  TDialogButtons buttons(form);
  TLog& log = buttons.Log;
  form->Show();
  // PressKey returns whether the key was used. Enter and Esc find their buttons although neither
  // button was given the focus by the test; a letter finds no taker and returns false.
  EXPECT_TRUE(session.Platform().PressKey(VK_RETURN));
  EXPECT_TRUE(session.Platform().PressKey(VK_ESCAPE));
  EXPECT_FALSE(session.Platform().PressKey('A'));
  EXPECT_EQ(log, (TLog{"ok", "cancel"}));

  // Enter belongs to an editable memo that wants its returns; otherwise it presses the
  // Default button.
  auto* memo = new TMemo(form);
  memo->SetParent(form);
  form->FocusControl(memo);
  struct TCase {
    bool ReadOnly, WantReturns, Pressed;
  };
  // Both conditions are needed for the memo to keep Enter. A read-only memo gives it up even with
  // WantReturns on, and an editable one gives it up with WantReturns off.
  for (const TCase& c : {TCase{false, true, false}, TCase{true, true, true}, TCase{false, false, true}}) {
    SCOPED_TRACE(std::string("ReadOnly ") + (c.ReadOnly ? "on" : "off") + ", WantReturns " + (c.WantReturns ? "on" : "off"));
    log.clear();
    memo->SetReadOnly(c.ReadOnly);
    memo->SetWantReturns(c.WantReturns);
    EXPECT_EQ(session.Platform().PressKey(VK_RETURN), c.Pressed);
    EXPECT_EQ(log, c.Pressed ? TLog{"ok"} : TLog{});
  }
}

namespace {
// A picture whose markers take the keyboard focus one by one with the arrow keys.
class TMarker : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  // Marks the control as a stop for the item focus. A windowless control has no native focus, so
  // its parent keeps track of the focused one in FocusedItem.
  bool TakesItemFocus() const override { return true; }
};
class TMarkerPicture : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  bool ArrowsMoveItemFocus() const override { return true; }
};
}  // namespace

// Enter and Esc held with Ctrl, Alt or Meta are shortcuts and those in the menu bar are the
// menu bar's: the core leaves them (the backend passes them on); Shift changes nothing. The
// arrow keys among windowless items follow the same rule.
TEST(Forms, KeysWithCtrlAltMetaOrInTheMenuBarAreNotTheForms) {
  THeadlessSession session;
  auto* form = new TForm(Application);
  TDialogButtons buttons(form);
  TLog& log = buttons.Log;
  auto* picture = new TMarkerPicture(form);
  picture->SetParent(form);
  picture->SetBounds(0, 40, 100, 40);
  TMarker* markers[2];
  for (int i = 0; i < 2; ++i) {
    markers[i] = new TMarker(form);
    markers[i]->SetParent(picture);
    // The markers stand side by side at x = 10 and x = 50 on the same line, so the right arrow
    // leads from the first to the second.
    markers[i]->SetBounds(10 + 40 * i, 10, 20, 20);
  }
  form->Show();

  struct TCase {
    const char* Name;
    TShiftState Shift;
    bool InMenuBar, Used;
  };
  // Shift+Ctrl shows that Shift does not cancel the effect of Ctrl, and the last row that it does
  // not take a key away from the menu bar.
  const TCase cases[] = {{"plain", {}, false, true},
                         {"Shift", {ssShift}, false, true},
                         {"Ctrl", {ssCtrl}, false, false},
                         {"Alt", {ssAlt}, false, false},
                         {"Meta", {ssMeta}, false, false},
                         {"Shift+Ctrl", {ssShift, ssCtrl}, false, false},
                         {"in the menu bar", {}, true, false},
                         {"Shift in the menu bar", {ssShift}, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    log.clear();
    EXPECT_EQ(session.Platform().PressKey(VK_RETURN, c.Shift, c.InMenuBar), c.Used);
    EXPECT_EQ(session.Platform().PressKey(VK_ESCAPE, c.Shift, c.InMenuBar), c.Used);
    EXPECT_EQ(log, (c.Used ? TLog{"ok", "cancel"} : TLog{}));
    // ItemKeyPressed has no argument for the menu bar, so those cases have nothing to check for
    // the arrow keys.
    if (c.InMenuBar) continue;
    // Every case starts from the first marker again, because a case whose key was used has moved
    // the focus to the second.
    picture->SetFocusedItem(markers[0]);
    EXPECT_EQ(Application->ItemKeyPressed(picture, VK_RIGHT, c.Shift), c.Used);
    EXPECT_EQ(picture->FocusedItem(), c.Used ? markers[1] : markers[0]);
  }
}

namespace {
struct TTimerHost : TObject {
  TLog Log;
  HWND Wnd = 0;
  // For WM_TIMER, WParam is the timer's number. The tick count is logged with it, so a test can
  // check when each tick came and not just how many there were.
  void WndProc(TMessage& m) {
    if (m.Msg == WM_TIMER)
      Log.push_back("timer " + std::to_string(m.WParam) + " at " + std::to_string(GetTickCount()));
    else
      Log.push_back("msg " + std::to_string(m.Msg) + " " + std::to_string(m.WParam));
  }
};
}  // namespace

TEST(Timers, FireEveryPeriodOnTheVirtualClockUntilKilled) {
  THeadlessSession session;
  TTimerHost host;
  host.Wnd = AllocateHWnd(MakeEvent<&TTimerHost::WndProc>(&host));
  unsigned start = GetTickCount();
  ASSERT_EQ(SetTimer(host.Wnd, 1, 100, nullptr), 1u);
  session.Platform().AdvanceTime(99);
  EXPECT_TRUE(host.Log.empty());
  // 99 + 201 = 300, so this one step passes three due times. Each must give a tick of its own,
  // seen at its own time (100, 200 and 300 after the start), not three ticks at the end or a
  // single merged one.
  session.Platform().AdvanceTime(201);
  EXPECT_EQ(host.Log, (TLog{"timer 1 at " + std::to_string(start + 100), "timer 1 at " + std::to_string(start + 200),
                            "timer 1 at " + std::to_string(start + 300)}));
  // Setting the same timer again restarts its period.
  session.Platform().AdvanceTime(50);
  // Set again 350 after the start, the timer is next due at 450 instead of 400. The following 60
  // lead to 410, past the old due time, and nothing may fire.
  SetTimer(host.Wnd, 1, 100, nullptr);
  host.Log.clear();
  session.Platform().AdvanceTime(60);
  EXPECT_TRUE(host.Log.empty());
  EXPECT_TRUE(KillTimer(host.Wnd, 1));
  // The timer is already gone, so killing it a second time reports false.
  EXPECT_FALSE(KillTimer(host.Wnd, 1));
  session.Platform().AdvanceTime(500);
  EXPECT_TRUE(host.Log.empty());
  DeallocateHWnd(host.Wnd);
}

TEST(Timers, NoTimerWhenThePlatformHasNoneLeftAndNoneAfterTheWindowIsGone) {
  THeadlessSession session;
  TTimerHost host;
  host.Wnd = AllocateHWnd(MakeEvent<&TTimerHost::WndProc>(&host));
  session.Platform().SetTimerLimit(0);
  EXPECT_EQ(SetTimer(host.Wnd, 1, 100, nullptr), 0u);
  // A limit of -1 lifts the restriction, after which the same call succeeds.
  session.Platform().SetTimerLimit(-1);
  ASSERT_NE(SetTimer(host.Wnd, 1, 100, nullptr), 0u);
  DeallocateHWnd(host.Wnd);
  // The window takes its timers with it: nobody called KillTimer, and still none is running.
  EXPECT_EQ(session.Platform().RunningTimers(), 0);
  EXPECT_EQ(SetTimer(host.Wnd, 1, 100, nullptr), 0u);  // the window no longer exists
}

TEST(Timers, AnExceptionInATickGoesToTheErrorReport) {
  THeadlessSession session;
  struct TThrower : TObject {
    void WndProc(TMessage&) { throw EInvalidOperation("tick failed"); }
  } thrower;
  HWND wnd = AllocateHWnd(MakeEvent<&TThrower::WndProc>(&thrower));
  SetTimer(wnd, 1, 100, nullptr);
  session.Platform().AdvanceTime(100);
  // The exception must not leave AdvanceTime. It is caught around the tick and reported, and the
  // report adds a full stop to the message.
  EXPECT_EQ(session.Platform().Errors(), (std::vector<String>{"tick failed."}));
  DeallocateHWnd(wnd);
}

TEST(Messages, PostedMessagesWaitForTheLoopAndSentOnesDoNot) {
  THeadlessSession session;
  TTimerHost host;
  host.Wnd = AllocateHWnd(MakeEvent<&TTimerHost::WndProc>(&host));
  EXPECT_TRUE(PostMessage(host.Wnd, WM_USER, 1, 0));
  // SendMessage calls the window procedure before it returns, so message 2 is logged first
  // although message 1 was posted earlier. The result is 0 because the handler sets none. WM_USER
  // is 1024, the number seen in the log.
  EXPECT_EQ(SendMessage(host.Wnd, WM_USER, 2, 0), 0);
  EXPECT_EQ(host.Log, (TLog{"msg 1024 2"}));
  session.Platform().ProcessMessages();
  EXPECT_EQ(host.Log, (TLog{"msg 1024 2", "msg 1024 1"}));
  DeallocateHWnd(host.Wnd);
  // Once the window is gone posting fails with false, while DefWindowProc still answers with 0.
  EXPECT_FALSE(PostMessage(host.Wnd, WM_USER, 3, 0));
  EXPECT_EQ(DefWindowProc(host.Wnd, WM_USER, 0, 0), 0);
}

TEST(Messages, IdleHandlerRunsAtTheIdleMomentAndMayUnhookItself) {
  THeadlessSession session;
  struct TIdler : TObject {
    int Runs = 0;
    void Idle(TObject* sender, bool& done) {
      ++Runs;
      EXPECT_TRUE(done);
      // The handler clears the very event that is calling it, so the caller must cope with OnIdle
      // changing during the call. The second ProcessMessages then finds no handler, and the count
      // stays at 1.
      static_cast<TApplication*>(sender)->OnIdle = TIdleEvent();
    }
  } idler;
  Application->OnIdle = MakeEvent<&TIdler::Idle>(&idler);
  session.Platform().ProcessMessages();
  session.Platform().ProcessMessages();
  EXPECT_EQ(idler.Runs, 1);
}

TEST(Forms, ControlsCreatedBeforeTheHandleShowTheSameStateAfterIt) {
  THeadlessSession session;
  auto* form = new TForm(Application);
  form->SetCaption("Before");
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  combo->Items().Add("one");
  combo->Items().Add("two");
  combo->SetItemIndex(1);
  // Until the form is shown there is no native control, and items and index live in the core
  // alone. Creating the handle must carry them over, so that the text is still "two" afterwards.
  EXPECT_EQ(combo->NativeHandle(), nullptr);
  form->Show();
  ASSERT_NE(combo->NativeHandle(), nullptr);
  EXPECT_EQ(combo->Text(), "two");
  // A native child added to a realised form gets its handle at once.
  auto* late = new TButton(form);
  late->SetParent(form);
  EXPECT_NE(late->NativeHandle(), nullptr);
}

TEST(ComboBox, OnlyAUserChoiceFiresOnChange) {
  THeadlessSession session;
  auto* form = new TForm(Application);
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  for (const char* s : {"a", "b", "c"}) combo->Items().Add(s);
  struct TRec : TObject {
    std::vector<int> Seen;
    TComboBox* Combo;
    // Records the index as it is during the event, which shows that ItemIndex is already up to
    // date when OnChange fires.
    void Changed(TObject*) { Seen.push_back(Combo->ItemIndex()); }
  } rec;
  rec.Combo = combo;
  combo->OnChange = MakeEvent<&TRec::Changed>(&rec);
  combo->SetItemIndex(2);
  EXPECT_TRUE(rec.Seen.empty());
  session.Platform().ChooseComboItem(combo, 1);
  // Typed text that matches no item leaves no item selected, so the second recorded index is -1.
  session.Platform().TypeComboText(combo, "typed");
  EXPECT_EQ(rec.Seen, (std::vector<int>{1, -1}));
  EXPECT_EQ(combo->Text(), "typed");
}

TEST(Menus, ItemsInsertAtAnIndexAndClickFiresOnClick) {
  THeadlessSession session;
  auto* form = new TForm(Application);
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption("&File");
  auto* help = new TMenuItem(form);
  help->SetCaption("&Help");
  menu->Items()->Add(file);
  menu->Items()->Add(help);
  auto* settings = new TMenuItem(form);
  settings->SetCaption("&Settings");
  // Inserting at 1 puts the item between the two others and moves help from index 1 to 2.
  menu->Items()->Insert(1, settings);
  ASSERT_EQ(menu->Items()->Count(), 3);
  EXPECT_EQ(menu->Items()->Items(1), settings);
  EXPECT_EQ(help->MenuIndex(), 2);
  // Index 9 lies beyond the 3 items and is refused with EListError. The new item is owned by the
  // form, so it does not stay without an owner when the insertion throws.
  EXPECT_THROW(menu->Items()->Insert(9, new TMenuItem(form)), EListError);
  struct TRec : TObject {
    int Clicks = 0;
    void Click(TObject*) { ++Clicks; }
  } rec;
  settings->OnClick = MakeEvent<&TRec::Click>(&rec);
  session.Platform().ChooseMenuItem(settings);
  EXPECT_EQ(rec.Clicks, 1);
  // A doubled '&' stands for a real one, while a single one only marks the hotkey and disappears.
  // GetHotkey returns the letter after the mark.
  EXPECT_EQ(StripHotkey("A && &B"), "A & B");
  EXPECT_EQ(GetHotkey("H&ow to use"), 'o');
  delete settings;  // leaves the menu
  EXPECT_EQ(menu->Items()->Count(), 2);
}

TEST(Surfaces, ReachOnlyAsFarAsTheWindowlessChildrenWhereTheRestIsPlainColour) {
  THeadlessSession session;
  auto* form = new TForm(Application);
  form->SetPosition(poDesigned);
  form->SetBounds(10, 10, 300, 200);
  form->SetColor(clBtnFace);
  form->Show();
  Application->ProcessMessages();
  // Nothing but the colour: no bitmap behind it, and the picture is the same.
  EXPECT_FALSE(form->SurfaceDirty());
  // No bitmap is not the same as an outdated one: the width is 0, yet the surface counts as
  // current. PaintTo must still fill the whole client area with the colour, which the two opposite
  // corners show.
  EXPECT_EQ(form->Surface()->Width(), 0);
  EXPECT_TRUE(form->SurfaceCurrent());
  TBitmap shot;
  form->PaintTo(shot);
  ASSERT_EQ(shot.Width(), form->ClientWidth());
  EXPECT_EQ(shot.Canvas().Pixels(5, 5), ColorToRGB(clBtnFace));
  EXPECT_EQ(shot.Canvas().Pixels(form->ClientWidth() - 1, form->ClientHeight() - 1), ColorToRGB(clBtnFace));

  // A label: the bitmap reaches to its far corner, and the label is drawn in it.
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(4, 4, 60, 13);
  label->Font().SetColor(clRed);
  label->SetCaption("MMMMMMMM");
  Application->ProcessMessages();
  // The bitmap is measured from the form's corner, so it includes the empty strip of 4 before the
  // label. The label's own width is used here rather than the 60 it was given.
  EXPECT_EQ(form->Surface()->Width(), label->Left() + label->Width());
  EXPECT_EQ(form->Surface()->Height(), label->Top() + label->Height());
  EXPECT_LT(form->Surface()->Width(), 100);
  form->PaintTo(shot);
  bool drawn = false;
  // The rows 4 to 16 are the label's 13 lines. One red pixel anywhere in them is enough, as the
  // exact shape of the letters depends on the font.
  for (int y = 4; y < 17; ++y)
    for (int x = 4; x < label->Left() + label->Width(); ++x) drawn = drawn || shot.Canvas().Pixels(x, y) == ColorToRGB(clRed);
  EXPECT_TRUE(drawn);
  // This point lies outside the small bitmap, so its colour has to come from the plain fill.
  EXPECT_EQ(shot.Canvas().Pixels(150, 100), ColorToRGB(clBtnFace));

  // Moved further out, it takes the bitmap with it; hidden, it lets the bitmap go.
  label->SetBounds(200, 150, 60, 13);
  Application->ProcessMessages();
  EXPECT_EQ(form->Surface()->Width(), 200 + label->Width());
  EXPECT_EQ(form->Surface()->Height(), 150 + label->Height());
  // With its only windowless child hidden, the form is back to plain colour, and its bitmap
  // shrinks to nothing instead of keeping the largest size it had.
  label->SetVisible(false);
  Application->ProcessMessages();
  EXPECT_EQ(form->Surface()->Width(), 0);

  // A panel paints bevels of its own: its bitmap is the whole client area.
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(100, 50, 80, 40);
  Application->ProcessMessages();
  // The panel has no children, so a width of 80 can only come from its own painting. The shortcut
  // for plain colour must not apply to controls that draw something themselves.
  EXPECT_EQ(panel->Surface()->Width(), 80);
}
