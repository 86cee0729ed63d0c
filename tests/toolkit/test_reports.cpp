// The backend's reports: records that wait in the core's queue until a loop turn takes them,
// dropped when their control goes first; an entry into the core from inside it is counted;
// and the window tracker's rules for an unframed window and one the window system put
// elsewhere, looked at again as time passes.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"

namespace {

struct TClicks : TObject {
  int Count = 0;
  void Click(TObject*) { ++Count; }
};

TForm* ShownForm(const TRect& bounds) {
  auto* form = new TForm(Application);
  form->SetPosition(poDesigned);
  form->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  form->Show();
  return form;
}

TEST(Reports, WaitForTheLoopTurnAndGoWithTheirControl) {
  THeadlessSession session;
  TForm* form = ShownForm(Bounds(10, 10, 300, 200));
  session.Platform().ProcessMessages();
  TClicks clicks;
  auto* kept = new TButton(form);
  kept->SetParent(form);
  kept->OnClick = MakeEvent<&TClicks::Click>(&clicks);
  auto* freed = new TButton(form);
  freed->SetParent(form);
  freed->OnClick = MakeEvent<&TClicks::Click>(&clicks);

  Application->Reports().Post(TReport::ButtonPressed(kept));
  Application->Reports().Post(TReport::ButtonPressed(freed));
  Application->Reports().Post(TReport::CloseBox(form));
  EXPECT_EQ(clicks.Count, 0);  // posting decides nothing
  EXPECT_TRUE(form->Visible());
  delete freed;  // its record goes with it
  EXPECT_EQ(Application->Reports().Count(), 2u);
  Application->DeliverReports();
  EXPECT_EQ(clicks.Count, 1);
  EXPECT_FALSE(form->Visible());  // in order: the click, then the close box
  EXPECT_TRUE(Application->Reports().Empty());
}

TEST(Reports, AMenuItemThatLeftItsFormsMenuIsNotChosen) {
  THeadlessSession session;
  TForm* form = ShownForm(Bounds(10, 10, 300, 200));
  auto* menu = new TMainMenu(form);
  auto* top = new TMenuItem(menu);
  menu->Items()->Add(top);
  auto* item = new TMenuItem(menu);
  top->Add(item);
  form->SetMenu(menu);
  TClicks clicks;
  item->OnClick = MakeEvent<&TClicks::Click>(&clicks);

  Application->Reports().Post(TReport::MenuItemChosen(form, item));
  Application->DeliverReports();
  EXPECT_EQ(clicks.Count, 1);
  Application->Reports().Post(TReport::MenuItemChosen(form, item));
  top->Remove(item);
  Application->DeliverReports();
  EXPECT_EQ(clicks.Count, 1);
  delete item;
}

// A report sent (a key, whose answer the backend needs) takes the records waiting first.
struct TDisabler : TObject {
  TButton* Target = nullptr;
  void Click(TObject*) { Target->SetEnabled(false); }
};

TEST(Reports, ASentReportTakesTheWaitingOnesFirst) {
  THeadlessSession session;
  TForm* form = ShownForm(Bounds(10, 10, 300, 200));
  TClicks clicks;
  auto* ok = new TButton(form);
  ok->SetParent(form);
  ok->SetDefault(true);
  ok->OnClick = MakeEvent<&TClicks::Click>(&clicks);
  TDisabler disabler;
  disabler.Target = ok;
  auto* other = new TButton(form);
  other->SetParent(form);
  other->OnClick = MakeEvent<&TDisabler::Click>(&disabler);
  EXPECT_TRUE(Application->SendReport(TReport::KeyPressed(form, VK_RETURN)));
  EXPECT_EQ(clicks.Count, 1);
  // The press waiting disables the Default button before Enter is judged.
  Application->Reports().Post(TReport::ButtonPressed(other));
  EXPECT_FALSE(Application->SendReport(TReport::KeyPressed(form, VK_RETURN)));
  EXPECT_EQ(clicks.Count, 1);
}

// A platform that enters the core while the core is inside a call to it is counted; one that
// posts instead is not, and its record is taken at the next loop turn.
struct TShower : TObject {
  TForm* Form = nullptr;
  void Click(TObject*) { Form->Show(); }
};

TEST(Reports, AnEntryFromInsideTheCoreIsCountedAndAPostedReportWaits) {
  THeadlessSession session;
  THeadlessPlatform& ui = session.Platform();
  TForm* main = ShownForm(Bounds(0, 0, 400, 300));
  Application->SetMainForm(main);
  TShower shower;
  auto* button = new TButton(main);
  button->SetParent(main);
  button->OnClick = MakeEvent<&TShower::Click>(&shower);
  ui.ProcessMessages();
  bool enter = false;
  ui.SetWhilePresenting([&] {
    if (!shower.Form) return;
    if (enter) Application->DeliverReports();
    Application->Reports().Post(TReport::CloseBox(shower.Form));
  });
  for (const bool entering : {false, true}) {
    SCOPED_TRACE(entering ? "entering" : "posting");
    enter = entering;
    const int before = Application->NestedEntries();
    // A window made while another is on the screen has the frames shown first: the
    // platform's hook runs inside that call, inside the core's handling of the press.
    shower.Form = new TForm(Application);
    shower.Form->SetPosition(poDesigned);
    shower.Form->SetBounds(50, 50, 200, 100);
    main->Invalidate();
    ui.Post(TReport::ButtonPressed(button));
    Application->DeliverReports();
    EXPECT_EQ(Application->NestedEntries(), before + (entering ? 1 : 0));
    ui.ProcessMessages();  // the close box posted meanwhile is taken by now
    EXPECT_FALSE(shower.Form->Visible());
    delete shower.Form;
    shower.Form = nullptr;
  }
}

// What the core takes of a window's report as time passes: an unframed window's frame once
// a second has gone (no window manager), and a place the window system chose once the second
// after the show is over, without the window being reported again.
TEST(WindowTracker, ReportsAreLookedAtAgainAsTimePasses) {
  struct TCase {
    const char* Name;
    bool FrameTold;
    unsigned After;  // ms the clock moves on after the report
    TPoint Place;    // the form's place then
  };
  const TRect shownAt = Bounds(100, 100, 300, 200);
  const TRect reported = Bounds(140, 130, 300, 200);
  for (const TCase& c : {TCase{"framed, at once", true, 0, {100, 100}},
                         TCase{"framed, a second later", true, 1100, {140, 130}},
                         TCase{"unframed, at once", false, 0, {100, 100}},
                         TCase{"unframed, half a second later", false, 500, {100, 100}},
                         TCase{"unframed, a second later", false, 1100, {140, 130}}}) {
    SCOPED_TRACE(c.Name);
    THeadlessSession session;
    THeadlessPlatform& ui = session.Platform();
    TForm* form = ShownForm(shownAt);
    ui.ProcessMessages();
    const TFrameMetrics frame = THeadlessPlatform::FrameOf(bsSizeable, false);
    ui.Post(TReport::WindowGeometry(form, reported, frame, c.FrameTold, GetTickCount()));
    ui.ProcessMessages();
    EXPECT_EQ(form->Tracker().FrameKnown(), c.FrameTold);
    // The idle moments of that time (the one that takes the frame, then the one that
    // judges the place with it).
    ui.AdvanceTime(c.After);
    ui.ProcessMessages();
    EXPECT_EQ(TPoint(form->Left(), form->Top()), c.Place);
    EXPECT_EQ(form->Width(), 300);
  }
}

}  // namespace
