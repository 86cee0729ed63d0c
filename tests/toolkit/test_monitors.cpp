// Monitors in the core: screen coordinates start at the primary monitor's corner; the main
// form opens on the primary; the places of secondary windows (the cascade, centring) are
// reckoned on the main form's monitor; a window maximised fills its own monitor.
#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Forms.h"

namespace {

const TMonitor kPrimary{Bounds(0, 0, 1280, 1024), Bounds(0, 0, 1280, 1024)};
const TMonitor kLeft{Bounds(-1920, -56, 1920, 1080), Bounds(-1920, -26, 1920, 1050)};  // a panel on top

TForm* MainForm(const TRect& stored) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetPosition(poDesigned);
  main->SetBounds(stored.Left, stored.Top, stored.Width(), stored.Height());
  return main;
}

}  // namespace

TEST(Monitors, WhichHoldsAWindow) {
  struct Case {
    const char* Name;
    std::vector<TMonitor> Told;
    TRect Window;
    TMonitor Expected;
  };
  const TMonitor screenOnly{Bounds(0, 0, 1280, 1024), Bounds(0, 0, 1280, 1024)};
  const TMonitor workOutside{Bounds(1280, 0, 800, 600), Bounds(0, 0, 10, 10)};
  const Case cases[] = {
      {"none told: the screen from 0,0", {}, Bounds(-500, 0, 100, 100), screenOnly},
      {"inside the primary", {kPrimary, kLeft}, Bounds(100, 100, 300, 200), kPrimary},
      {"inside the left one", {kPrimary, kLeft}, Bounds(-800, 100, 300, 200), kLeft},
      {"straddling, mostly left", {kPrimary, kLeft}, Bounds(-200, 100, 300, 200), kLeft},
      {"straddling, mostly primary", {kPrimary, kLeft}, Bounds(-100, 100, 300, 200), kPrimary},
      {"straddling evenly: the first told", {kPrimary, kLeft}, Bounds(-150, 100, 300, 200), kPrimary},
      {"on none: the nearest", {kPrimary, kLeft}, Bounds(-900, 1100, 100, 100), kLeft},
      {"an absurd monitor is passed over", {kPrimary, TMonitor{Bounds(1280, 0, 40000, 10), {}}}, Bounds(2000, 0, 10, 10),
       kPrimary},
      {"a work area outside its monitor is the whole monitor", {kPrimary, workOutside}, Bounds(1300, 10, 10, 10),
       TMonitor{Bounds(1280, 0, 800, 600), Bounds(1280, 0, 800, 600)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    THeadlessSession session;
    session.Platform().SetMonitors(c.Told);
    auto* form = new TForm(Application);
    form->SetBounds(c.Window.Left, c.Window.Top, c.Window.Width(), c.Window.Height());
    EXPECT_EQ(Screen->MonitorOf(form), c.Expected);
  }
}

// The main form opens maximised on the primary, wherever it was stored; maximised again on
// the other monitor it fills that one.
TEST(Monitors, TheMainFormOpensMaximisedOnThePrimary) {
  THeadlessSession session;
  session.Platform().SetMonitors({kPrimary, kLeft});
  TForm* main = MainForm(Bounds(-1500, 100, 900, 700));
  main->SetWindowState(wsMaximized);
  main->Show();
  EXPECT_EQ(main->BoundsRect(), kPrimary.Bounds);

  session.Platform().MoveWindow(main, Bounds(0, 0, 1280, 1024));
  main->SetWindowState(wsNormal);
  session.Platform().MoveWindow(main, Bounds(-1500, 100, 900, 700));
  main->SetWindowState(wsMaximized);
  EXPECT_EQ(main->BoundsRect(), kLeft.Bounds);
}

// Secondary windows are placed on the main form's monitor: the cascade from its work area's
// corner, centring on it; one left on another monitor is placed anew when shown again.
TEST(Monitors, SecondaryWindowsArePlacedOnTheMainFormsMonitor) {
  THeadlessSession session;
  THeadlessPlatform& ui = session.Platform();
  ui.SetMonitors({kPrimary, kLeft});
  TForm* main = MainForm(Bounds(100, 0, 1000, 800));
  main->Show();
  ASSERT_EQ(Screen->MainMonitor(), kPrimary);
  ui.MoveWindow(main, Bounds(-1800, 0, 1000, 800));  // by the user
  ASSERT_EQ(Screen->MainMonitor(), kLeft);

  auto* cascaded = new TForm(main);
  cascaded->SetBounds(0, 0, 300, 200);
  cascaded->Show();
  EXPECT_EQ(cascaded->BoundsRect(), Bounds(-1920 + 24, -26 + 24, 300, 200));

  auto* centred = new TForm(main);
  centred->SetPosition(poScreenCenter);
  centred->SetBounds(0, 0, 400, 300);
  centred->Show();
  EXPECT_EQ(centred->BoundsRect(), Bounds(-1920 + 760, -56 + 390, 400, 300));

  auto* onMain = new TForm(main);
  onMain->SetPosition(poMainFormCenter);
  onMain->SetBounds(0, 0, 400, 300);
  onMain->Show();
  EXPECT_EQ(onMain->BoundsRect(), Bounds(-1800 + 300, 0 + 250, 400, 300));

  // The main form moves to the primary: a window hidden on the left monitor comes back
  // centred on the main form; one the main form's move leaves on its monitor stays.
  onMain->Hide();
  ui.MoveWindow(cascaded, Bounds(-1000, 500, 300, 200));
  cascaded->Hide();
  ui.MoveWindow(main, Bounds(100, 50, 1000, 800));
  onMain->Show();
  EXPECT_EQ(onMain->BoundsRect(), Bounds(100 + 300, 50 + 250, 400, 300));
  ui.MoveWindow(onMain, Bounds(200, 200, 400, 300));
  onMain->Hide();
  onMain->Show();
  EXPECT_EQ(onMain->BoundsRect(), Bounds(200, 200, 400, 300));
}

// A secondary window placed by its rule stays wholly on the work area of the main form's
// monitor where it fits: centred on a main form that stands partly off the monitor, it is
// moved onto it; one larger than the work area keeps its place on that axis.
TEST(Monitors, SecondaryWindowsPlacedByTheirRuleStayOnTheMonitorsWorkArea) {
  THeadlessSession session;
  THeadlessPlatform& ui = session.Platform();
  ui.SetMonitors({kPrimary, kLeft});
  TForm* main = MainForm(Bounds(100, 0, 1000, 800));
  main->Show();
  ui.MoveWindow(main, Bounds(-400, 500, 1000, 800));  // mostly on the primary, partly left and below
  ASSERT_EQ(Screen->MainMonitor(), kPrimary);

  auto* onMain = new TForm(main);
  onMain->SetPosition(poMainFormCenter);
  onMain->SetBounds(0, 0, 400, 300);
  onMain->Show();
  EXPECT_EQ(onMain->BoundsRect(), Bounds(0, 1024 - 300, 400, 300));  // centred: -100, 750

  auto* tall = new TForm(main);
  tall->SetPosition(poMainFormCenter);
  tall->SetBounds(0, 0, 400, 2000);
  tall->Show();
  EXPECT_EQ(tall->BoundsRect(), Bounds(0, 500 + (800 - 2000) / 2, 400, 2000));
}
