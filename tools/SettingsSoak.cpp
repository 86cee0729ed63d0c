// settings-soak: long use of the real main form on the headless platform, driven through
// the toolkit's own input entry points (the ones a backend calls).
//
//   settings-soak [--hover N] [--popup M]        (defaults 10000 and 1000)
//
// A hover cycle moves the cursor onto the first mode block's marker (it lights and opens its
// popup) and off it onto the bare board (the popup closes). A popup cycle hovers, clicks the
// marker (the popup stays open, pinned) and closes the popup with its close box. Printed:
// the resident memory at the start and every 1000 cycles, the time per cycle over those
// 1000, the popup's place (outer frame, as the component model keeps it) every 1000 cycles,
// and at once every cycle in which the popup opened anywhere else than the first time.
// Exit status 1 when the popup moved or did not open.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/HelpForm.h"
#include "setupctrls/PopupForm.h"
#include "setupctrls/SetupSupporter.h"
#include "app/MainForm.h"
#include "tools/SoakReport.h"

namespace {

class TSoak {
 public:
  TSoak() {
    RegisterProgramClasses();
    Application->Initialize();
    Application->CreateForm(MainForm);
    Application->Run();  // the headless loop: runs what is queued (first paints, idle work)
    // The help window opens by itself over the board; the user closes it first.
    Ui().AdvanceTime(100);
    if (MainForm->SetSup->HelpForm()) Ui().CloseBox(MainForm->SetSup->HelpForm());
    FMarker = MainForm->ModeHLT;
    FOff = THeadlessPlatform::ScreenPoint(MainForm->BoardImage1, 2, 2);
    FReport.Start();
  }

  bool Hover(int n) {
    Ui().MouseMove(THeadlessPlatform::CentreOf(FMarker));
    if (!CheckPopup("hover", n)) return false;
    Ui().MouseMove(FOff);
    return CheckClosed("hover", n);
  }

  bool PopupCycle(int n) {
    Ui().MouseMove(THeadlessPlatform::CentreOf(FMarker));
    Ui().AdvanceTime(1000);  // a user's pace: this click is no double click with the last
    Ui().Click(THeadlessPlatform::CentreOf(FMarker));
    if (!CheckPopup("popup", n)) return false;
    Ui().MouseMove(FOff);
    if (!FMarker->Popup()->Visible()) {
      std::printf("popup cycle %d: the pinned popup closed when the cursor left\n", n);
      return false;
    }
    Ui().CloseBox(FMarker->Popup());
    return CheckClosed("popup", n);
  }

  // Runs `count` cycles of one kind, reporting every 1000.
  template <typename F>
  void Run(const char* kind, int count, F cycle) {
    FReport.BeginRun();
    for (int n = 1; n <= count; ++n) {
      if (!cycle(n)) FFailed = true;
      FReport.CycleDone(kind, n, count, FPlace.X, FPlace.Y);
    }
  }

  int Finish() {
    std::printf("popup shown %d times, at %d,%d the first time; %d times elsewhere%s\n", FShows, FFirst.X, FFirst.Y,
                FMoves, FFailed ? "; FAILED" : "");
    return FFailed || FMoves ? 1 : 0;
  }

 private:
  THeadlessPlatform& Ui() { return FSession.Platform(); }

  bool CheckPopup(const char* kind, int n) {
    TPopupForm* popup = FMarker->Popup();
    if (!popup || !popup->Visible()) {
      std::printf("%s cycle %d: the popup did not open\n", kind, n);
      return false;
    }
    const TPoint place{popup->Left(), popup->Top()};
    if (FShows++ == 0) {
      FFirst = FPlace = place;
    } else if (!(place == FFirst)) {
      ++FMoves;
      std::printf("%s cycle %d: popup at %d,%d, not at %d,%d\n", kind, n, place.X, place.Y, FFirst.X, FFirst.Y);
    }
    FPlace = place;
    return true;
  }

  bool CheckClosed(const char* kind, int n) {
    if (FMarker->Popup()->Visible() || FMarker->Lit()) {
      std::printf("%s cycle %d: the popup did not close\n", kind, n);
      return false;
    }
    return true;
  }

  THeadlessSession FSession;
  TBoardHighlight* FMarker = nullptr;
  TPoint FOff;
  TPoint FFirst, FPlace;
  int FShows = 0, FMoves = 0;
  bool FFailed = false;
  TSoakReport FReport{getpid(), 1000};
};

int Count(int argc, char** argv, const char* option, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], option) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int hovers = Count(argc, argv, "--hover", 10000);
  const int popups = Count(argc, argv, "--popup", 1000);
  TSoak soak;
  soak.Run("hover", hovers, [&](int n) { return soak.Hover(n); });
  soak.Run("popup", popups, [&](int n) { return soak.PopupCycle(n); });
  return soak.Finish();
}
