// settings-x11-soak: long use of the real program in a real X server (Xvfb with openbox),
// driven from outside with XTest as a user's mouse.
//
//   settings-x11-soak [--hover N] [--popup M] [--program PATH] [--every K] [--verbose]
//                     [--tolerate-moves] [--help]
//                                           (defaults 10000, 1000, the built program, 1000)
//
// A hover cycle moves the pointer onto the first mode block's marker ("Mode Settings" is
// shown) and off it below the board (it is hidden). A popup cycle hovers, clicks the marker
// (the popup is pinned: it stays shown when the pointer leaves) and closes it as the window
// manager's close box does. Printed: the program's resident memory (VmRSS) at the start and
// every K cycles, the time per cycle over those K, and the popup's outer place (its frame on
// the screen) each time it is shown: every show with --verbose, otherwise every show at a
// place other than the show before, and at the end each distinct place with its count.
// Exit status 1 when the popup did not show, did not hide, or was shown anywhere else than
// the first time (unless --tolerate-moves); 77 when Xvfb or openbox is missing. Stopped by
// SIGTERM or SIGINT, or by a broken pipe on its output (`| head`), it ends Xvfb, openbox
// and the program first, then dies of that signal.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "tests/support/x11/X11Session.h"
#include "tools/SoakReport.h"

namespace {

constexpr int kScreenW = 1280, kScreenH = 1024;
// The board picture and, on it, the first mode block's marker (picture pixels).
constexpr int kBoardW = 600, kBoardH = 622;
constexpr int kMarkerX = 152, kMarkerY = 136, kMarkerW = 121, kMarkerH = 63;
// The menu bar's height is not known from outside; the pointer aims this far below the
// marker's centre, so that it lands on the marker for any menu bar from 0 to 2 * this.
constexpr int kMenuBarGuess = 28;
constexpr const char* kPopupTitle = "Mode Settings";
// How long after a click the pointer leaves, and how long a pinned popup must then stay.
constexpr int kClickToLeaveMs = 50, kPinnedCheckMs = 50;

using Clock = std::chrono::steady_clock;

struct TPlace {
  int X = 0, Y = 0;
  bool operator<(const TPlace& o) const { return std::make_pair(X, Y) < std::make_pair(o.X, o.Y); }
  bool operator==(const TPlace& o) const { return X == o.X && Y == o.Y; }
};

class TX11Soak {
 public:
  TX11Soak(TX11Session& x, int every, bool verbose) : FX(x), FEvery(every), FVerbose(verbose) {}

  // Starts the program, closes the help window that opens by itself, finds the popup's
  // window with a first hover. False (with a message) when any of that fails.
  bool Start(const std::string& program) {
    FX.Launch({program});
    const Window main = FX.WaitForWindow("Setup", 30000);
    if (!main) return Fail("no window \"Setup\"");
    const char* help = "Instructions for Settings utility";
    const Window helpWindow = FX.WaitForWindow(help, 30000);
    if (!helpWindow) return Fail("the help window did not open");
    FX.Close(helpWindow);
    if (!FX.WaitForWindowGone(help, 10000)) return Fail("the help window did not close");
    for (int i = 0; i < 100 && !FX.Maximized(main); ++i) TX11Session::Pause(50);
    TX11Session::Pause(500);  // the board re-centres in the maximised window
    const TXRect client = FX.ClientRect(main), frame = FX.FrameRect(main);
    const int boardX = client.X + (frame.W - kBoardW) / 2, boardY = client.Y + (frame.H - kBoardH) / 2;
    FOn = TPlace{boardX + kMarkerX + kMarkerW / 2, boardY + kMarkerY + kMarkerH / 2 + kMenuBarGuess};
    FOnOther = TPlace{FOn.X + 20, FOn.Y};
    FOff = TPlace{FOn.X, boardY + kBoardH + kMenuBarGuess * 2 + 20};
    FX.MoveMouse(FOff.X, FOff.Y);
    TX11Session::Pause(100);
    FX.MoveMouse(FOn.X, FOn.Y);
    FPopup = FX.WaitForWindow(kPopupTitle, 20000);
    if (!FPopup) return Fail("hovering the mode block showed no \"Mode Settings\"");
    XSelectInput(FX.Dpy(), FPopup, StructureNotifyMask);
    XSync(FX.Dpy(), False);
    XWindowAttributes a;
    XGetWindowAttributes(FX.Dpy(), FPopup, &a);
    FMapped = a.map_state != IsUnmapped;
    if (!Shown("first hover", 0)) return false;
    FX.MoveMouse(FOff.X, FOff.Y);
    if (!WaitMapped(false, 10000)) return Fail("the popup did not hide when the pointer left the mode block");
    FReport = std::make_unique<TSoakReport>(FX.ProgramPid(), FEvery);
    FReport->Start();
    return true;
  }

  bool Hover(int n) {
    FX.MoveMouse(FOn.X, FOn.Y);
    if (!Shown("hover", n)) return false;
    FX.MoveMouse(FOff.X, FOff.Y);
    return Hidden("hover", n);
  }

  bool PopupCycle(int n) {
    FX.MoveMouse(FOn.X, FOn.Y);
    if (!Shown("popup", n)) return false;
    // Clicks alternate between two points on the marker, so that no two make a double click.
    const TPlace at = n % 2 ? FOnOther : FOn;
    FX.Click(at.X, at.Y);
    // A user's pace: the program follows the pointer where the X server has it now (as
    // it goes idle), so a pointer that leaves within a few milliseconds of the release
    // can be seen gone before the click is.
    TX11Session::Pause(kClickToLeaveMs);
    FX.MoveMouse(FOff.X, FOff.Y);
    if (WaitMapped(false, kPinnedCheckMs)) {
      std::printf("popup cycle %d: the clicked popup hid when the pointer left\n", n);
      return false;
    }
    FX.Close(FPopup);
    return Hidden("popup", n);
  }

  template <typename F>
  bool Run(const char* kind, int count, F cycle) {
    FReport->BeginRun();
    for (int n = 1; n <= count; ++n) {
      if (!cycle(n)) return false;
      FReport->CycleDone(kind, n, count, FLast.X, FLast.Y);
    }
    return true;
  }

  // The summary: every distinct place with how often the popup was shown there.
  int Finish(bool completed, bool tolerateMoves) {
    std::printf("popup shown %d times at %zu place(s):", FShows, FPlaces.size());
    for (const auto& [place, count] : FPlaces) std::printf(" %d,%d (%d)", place.X, place.Y, count);
    std::printf("%s\n", completed ? "" : "; STOPPED EARLY");
    return completed && (tolerateMoves || FPlaces.size() <= 1) ? 0 : 1;
  }

 private:
  bool Fail(const char* why) {
    std::printf("%s\n", why);
    return false;
  }

  // Reads the popup's map and unmap notices until it is (or is not) mapped; false after
  // timeoutMs.
  bool WaitMapped(bool mapped, int timeoutMs) {
    Display* d = FX.Dpy();
    const auto start = Clock::now();
    for (;;) {
      while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.xany.window != FPopup) continue;
        if (e.type == MapNotify) FMapped = true;
        if (e.type == UnmapNotify) FMapped = false;
      }
      if (FMapped == mapped) return true;
      const auto left = timeoutMs - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      if (left <= 0) return false;
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, static_cast<int>(left));
    }
  }

  bool Shown(const char* kind, int n) {
    if (!WaitMapped(true, 10000)) {
      std::printf("%s cycle %d: \"Mode Settings\" was not shown (the program %s)\n", kind, n,
                  FX.ProgramRunning() ? "still runs" : "has ended");
      return false;
    }
    const TXRect frame = FX.FrameRect(FPopup);
    const TPlace place{frame.X, frame.Y};
    if (FShows++ == 0) FFirst = FLast = place;
    ++FPlaces[place];
    if (FVerbose || !(place == FLast))
      std::printf("%s cycle %d: popup at %d,%d%s\n", kind, n, place.X, place.Y,
                  place == FFirst ? "" : " (not where it was first)");
    FLast = place;
    return true;
  }

  bool Hidden(const char* kind, int n) {
    if (WaitMapped(false, 10000)) return true;
    std::printf("%s cycle %d: \"Mode Settings\" was not hidden (the program %s)\n", kind, n,
                FX.ProgramRunning() ? "still runs" : "has ended");
    return false;
  }

  TX11Session& FX;
  int FEvery;
  bool FVerbose;
  Window FPopup = 0;
  bool FMapped = false;
  TPlace FOn, FOnOther, FOff, FFirst, FLast;
  int FShows = 0;
  std::map<TPlace, int> FPlaces;
  std::unique_ptr<TSoakReport> FReport;
};

const char* Option(int argc, char** argv, const char* option, const char* fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], option) == 0) return argv[i + 1];
  return fallback;
}

bool Flag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0) return true;
  return false;
}

void EndAndDie(int signal) {
  TX11Session::EndStartedProcesses();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

void EndWhatWasStartedOnSignals() {
  struct sigaction action {};
  action.sa_handler = EndAndDie;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGPIPE}) sigaddset(&action.sa_mask, signal);
  for (int signal : {SIGTERM, SIGINT, SIGPIPE}) sigaction(signal, &action, nullptr);
}

const char* const kUsage =
    "Usage: settings-x11-soak [--hover N] [--popup M] [--program PATH] [--every K] [--verbose]\n"
    "                         [--tolerate-moves]\n"
    "Long use of the Settings program in Xvfb with openbox, driven with XTest: N hover cycles\n"
    "(default 10000), then M popup cycles (default 1000) on the first mode block. Prints the\n"
    "program's resident memory and the time per cycle every K cycles (default 1000) and the\n"
    "popup's places (each show with --verbose). Fails when the popup does not show or hide, or\n"
    "shows anywhere else than the first time (unless --tolerate-moves).\n";

}  // namespace

int main(int argc, char** argv) {
  if (Flag(argc, argv, "--help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Each line as it is printed, also into a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  EndWhatWasStartedOnSignals();
  const int hovers = std::atoi(Option(argc, argv, "--hover", "10000"));
  const int popups = std::atoi(Option(argc, argv, "--popup", "1000"));
  const int every = std::max(1, std::atoi(Option(argc, argv, "--every", "1000")));
  const std::string program = Option(argc, argv, "--program", SETTINGS_PROGRAM);
  const std::string why = TX11Session::Unavailable();
  if (!why.empty()) {
    std::printf("%s\n", why.c_str());
    return 77;
  }
  TX11Session x(kScreenW, kScreenH);
  if (!x.Started()) {
    std::printf("Xvfb with openbox did not start\n");
    return 1;
  }
  TX11Soak soak(x, every, Flag(argc, argv, "--verbose"));
  if (!soak.Start(program)) return 1;
  const bool completed = soak.Run("hover", hovers, [&](int n) { return soak.Hover(n); }) &&
                         soak.Run("popup", popups, [&](int n) { return soak.PopupCycle(n); });
  return soak.Finish(completed, Flag(argc, argv, "--tolerate-moves"));
}
