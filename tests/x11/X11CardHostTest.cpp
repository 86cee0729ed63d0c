// The example host in a real X server with its simulated driver library, driven with the
// real mouse and keyboard: the cards window, Start in a group's popup, and a dead
// converter's prompt with Retry (the cycle goes on and asks again) and Cancel (it ends).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/x11/X11Session.h"

namespace {

// Waits until the window of that title is another one than `old` (0: any); 0 on timeout.
Window WaitForAnother(TX11Session& x, const std::string& title, Window old, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    const Window w = x.WaitForWindow(title, 0);
    if (w != 0 && w != old) return w;
    TX11Session::Pause(50);
  }
  return 0;
}

TEST(X11CardHost, StartRunsTheCycleAndADeadConverterAsksRetryOrCancel) {
  const std::string why = TX11Session::Unavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  TX11Session x(1024, 768);
  ASSERT_TRUE(x.Started()) << "Xvfb with openbox did not start";
  x.Launch({"env", "LD_LIBRARY_PATH=" SETTINGS_CARDHOST_DRIVER_DIR, SETTINGS_CARDHOST, "--cards", "2", "--adc", "dead"});
  ASSERT_NE(x.WaitForWindow("Corvel-AD4 Setup", 30000), 0u);
  EXPECT_NE(x.WaitForWindow("Corvel-AD4 Cards installed", 30000), 0u) << "no cards window";
  ASSERT_NE(x.WaitForWindow("Instructions for Settings utility", 30000), 0u) << "no help window";
  x.GrabSettled(20000);

  // The help window's Start opens the first group's popup; its own Start runs the cycle.
  x.PressKey("Return");
  const Window popup = x.WaitForWindow("Inputs A", 20000);
  ASSERT_NE(popup, 0u) << "Start opened no \"Inputs A\"";
  x.GrabSettled(20000);
  const TXRect client = x.ClientRect(popup);
  x.MoveMouse(client.X + 8 + 37, client.Y + 56 + 12);  // the group's Start button
  TX11Session::Pause(200);
  x.Click();
  const Window box = x.WaitForWindow("Total A/D failure", 20000);
  ASSERT_NE(box, 0u) << "the dead converter brought no prompt";
  const std::vector<std::string> actions = x.AtomNames(box, "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "_NET_WM_ACTION_MINIMIZE"), 0);

  // Retry (one Shift+Tab from Cancel, the default): the next pass asks again.
  x.GrabSettled(20000);
  x.PressKey("Tab", "Shift_L");
  x.PressKey("space");
  ASSERT_NE(WaitForAnother(x, "Total A/D failure", box, 20000), 0u) << "Retry did not resume the cycle";

  // Esc answers Cancel: the cycle ends and asks no more.
  x.GrabSettled(20000);
  x.PressKey("Escape");
  for (int i = 0; i < 100 && x.WaitForWindow("Total A/D failure", 0) != 0; ++i) TX11Session::Pause(50);
  EXPECT_EQ(x.WaitForWindow("Total A/D failure", 0), 0u);
  TX11Session::Pause(1000);
  EXPECT_EQ(x.WaitForWindow("Total A/D failure", 0), 0u) << "the cycle went on after Cancel";
}

}  // namespace
