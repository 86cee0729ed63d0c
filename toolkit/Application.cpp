// The application: running and ending the loop, the work of a loop turn (the backend's
// reports and the posted messages taken, invalid surfaces painted, frames presented), message
// boxes and the error report, the idle moment, fired timers handed to the message queue, the
// bookkeeping controls and surfaces report to, the toolkit's start and end, the window
// functions that go to the application (windows, timers, posted and sent messages, the
// cursor and the clock), and the platform in use. The queue itself is MessageQueue.cpp, the
// report records and the core's entry guards Reports.cpp.
#include "toolkit/Forms.h"

#include <algorithm>

#include "toolkit/FlagRestorer.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

// ---------------------------------------------------------------------------------------

TK_IMPLEMENT_CLASS(TApplication, TComponent)

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  // A report that lands in an empty queue wakes the loop, which takes it at its next turn.
  FReports.OnFirst = [] {
    if (Platform()) Platform()->WakeUp();
  };
}

TApplication::~TApplication() {
  Destroying();
  DestroyComponents();
}

void TApplication::Run() {
  {
    TEntry entry(*this, "Run");
    if (FMainForm) FMainForm->Show();
  }
  if (!FTerminated && Platform()) {
    TLoop loop(*this);
    Platform()->Run();
  }
}

void TApplication::Terminate() {
  FTerminated = true;
  if (Platform()) Platform()->Quit();
}

int TApplication::MessageBox(const String& text, const String& caption, unsigned flags) {
  if (!Platform()) return IDCANCEL;
  TFlagRestorer<int> modal(FModalLevel, FModalLevel + 1);
  FInput.ModalOpened();  // the cursor moves on unreported while the box is open
  TLoop loop(*this);
  const int answer = Platform()->MessageBox(text, caption, flags);
  return answer != 0 ? answer : MessageBoxClosedAnswer(flags);
}

void TApplication::HandleException(const std::exception& e) { ShowException(e); }

void TApplication::HandleUnknownException() {
  ShowException(Exception("An unknown error occurred."));
}

void TApplication::ShowException(const std::exception& e) {
  String msg = e.what();
  if (!msg.empty() && msg.back() != '.') msg += '.';
  if (!Platform()) return;
  // The report is modal like a message box.
  TFlagRestorer<int> modal(FModalLevel, FModalLevel + 1);
  FInput.ModalOpened();
  TLoop loop(*this);
  Platform()->ShowError(msg);
}

void TApplication::ProcessMessages() {
  TEntry entry(*this, "ProcessMessages");
  for (int round = 0; round < 100; ++round) {
    DeliverPostedNow();
    PaintInvalidSurfaces();
    if (FQueue.Empty() && FReports.Empty()) break;
  }
  IdleNow();
  for (int round = 0; round < 100; ++round) {
    DeliverPostedNow();
    PaintInvalidSurfaces();
    if (FQueue.Empty() && FReports.Empty()) break;
  }
}

void TApplication::ProcessPostedMessages() {
  TEntry entry(*this, "ProcessPostedMessages");
  DeliverPostedNow();
}

void TApplication::DeliverPostedNow() {
  TakeReports();
  FQueue.DeliverPosted([this](const std::exception& e) { HandleException(e); });
}

void TApplication::PaintBeforeFrame() {
  TEntry entry(*this, "PaintBeforeFrame");
  TakeReports();
  PaintInvalidSurfaces();
}

void TApplication::PresentPendingFrames() {
  IPlatform* platform = Platform();
  if (!platform || !FPaintList.empty() || !platform->WindowOnScreen()) return;
  PaintInvalidSurfaces();
  platform->PresentFrames();
}

void TApplication::PaintInvalidSurfaces() {
  // Re-entered from a paint handler (a message box it opens runs the loop): the outer
  // round goes on with its own list.
  if (!FPaintList.empty()) return;
  PrepareInvalidSurfaces();
  for (int round = 0; round < 8 && !FDirtySurfaces.empty(); ++round) {
    FPaintList.swap(FDirtySurfaces);
    for (size_t i = 0; i < FPaintList.size(); ++i) {
      // A surface freed by an earlier paint of this round is null here (SurfaceDestroyed).
      TWinControl* c = FPaintList[i];
      if (!c) continue;
      if (std::find(FDirtySurfaces.begin(), FDirtySurfaces.end(), c) != FDirtySurfaces.end()) continue;
      if (!c->SurfaceDirty() || !c->HasNativeHandle() || !c->Showing()) {
        if (c->SurfaceDirty()) FDirtySurfaces.push_back(c);  // painted once it is shown
        continue;
      }
      try {
        c->PaintSurface();
      } catch (const std::exception& e) {
        HandleException(e);
      }
    }
    FPaintList.clear();
    bool pending = false;
    for (TWinControl* c : FDirtySurfaces)
      if (c->HasNativeHandle() && c->Showing()) pending = true;
    if (!pending) break;
  }
}

bool TApplication::Idle() {
  TEntry entry(*this, "Idle");
  return IdleNow();
}

bool TApplication::IdleNow() {
  TakeReports();
  try {
    RecheckWindows();
    if (!Modal()) FInput.HandleMouseTracking();
  } catch (const std::exception& e) {
    HandleException(e);
  }
  bool done = true;
  if (OnIdle) {
    try {
      OnIdle(this, done);
    } catch (const std::exception& e) {
      HandleException(e);
    }
  }
  return done;
}

// ---- timers -----------------------------------------------------------------------------

void TApplication::TimerFired(TTimerToken token) {
  FQueue.TimerFired(token, [this](const std::exception& e) { HandleException(e); });
}

// ---- bookkeeping ------------------------------------------------------------------------

void TApplication::SurfaceInvalidated(TWinControl* control) {
  if (std::find(FDirtySurfaces.begin(), FDirtySurfaces.end(), control) == FDirtySurfaces.end())
    FDirtySurfaces.push_back(control);
}

void TApplication::SurfaceDestroyed(TWinControl* control) {
  FDirtySurfaces.erase(std::remove(FDirtySurfaces.begin(), FDirtySurfaces.end(), control), FDirtySurfaces.end());
  std::replace(FPaintList.begin(), FPaintList.end(), control, static_cast<TWinControl*>(nullptr));
}

TControlWatch::TControlWatch(TControl* control) : FControl(control) {
  if (Application) {
    FNext = Application->FWatches;
    Application->FWatches = this;
  }
}

TControlWatch::~TControlWatch() {
  if (!Application) return;
  for (TControlWatch** p = &Application->FWatches; *p; p = &(*p)->FNext)
    if (*p == this) {
      *p = FNext;
      break;
    }
}

void TApplication::ControlDestroyed(TControl* control) {
  FReports.ControlDestroyed(control);
  if (control == FPendingActivation) FPendingActivation = nullptr;
  if (control == FActivationAsked) FActivationAsked = nullptr;
  for (TControlWatch* w = FWatches; w; w = w->FNext)
    if (w->FControl == control) w->FControl = nullptr;
  FInput.ControlDestroyed(control);
  if (Screen)
    for (TCustomForm* f : Screen->FormList())
      if (f->FActiveControl == control) f->FActiveControl = nullptr;
}

void TApplication::ControlRemoved(TControl* control) {
  if (!Screen) return;
  for (TCustomForm* f : Screen->FormList())
    if (f->FActiveControl && f != control && f->FActiveControl->ParentForm() != f) f->FActiveControl = nullptr;
}

// ---------------------------------------------------------------------------------------

void InitializeToolkit(IPlatform* platform) {
  SetPlatform(platform);
  if (platform) SetTextService(&platform->Text());
  Application = new TApplication(nullptr);
  Screen = new TScreen(nullptr);
}

void FinalizeToolkit() {
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  SetTextService(nullptr);
  SetPlatform(nullptr);
}

bool GetCursorPos(TPoint& p) {
  // Where the reports taken so far have the cursor: what the core decides from it (a
  // popup left for the popup itself) keeps to the order the user acted in. The window
  // system is asked only when they tell nothing.
  if (Application && Application->Input().KnownCursor(p)) return true;
  p = Platform() ? Platform()->CursorPos() : TPoint{};
  return Platform() != nullptr;
}

HWND AllocateHWnd(TWndMethod method) { return Application ? Application->AllocateHWnd(method) : 0; }
void DeallocateHWnd(HWND hwnd) {
  if (Application) Application->DeallocateHWnd(hwnd);
}
std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, unsigned ms, void*) {
  return Application ? Application->SetTimer(hwnd, id, ms) : 0;
}
bool KillTimer(HWND hwnd, std::uintptr_t id) { return Application && Application->KillTimer(hwnd, id); }
bool PostMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam) {
  return Application && Application->PostMessage(hwnd, msg, wparam, lparam);
}
LRESULT SendMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam) {
  return Application ? Application->SendMessage(hwnd, msg, wparam, lparam) : 0;
}
LRESULT DefWindowProc(HWND, Cardinal, WPARAM, LPARAM) { return 0; }
unsigned GetTickCount() { return Platform() ? Platform()->TickCount() : 0; }

// ---------------------------------------------------------------------------------------

namespace {
IPlatform* gPlatform = nullptr;
}
IPlatform* Platform() { return gPlatform; }
void SetPlatform(IPlatform* platform) { gPlatform = platform; }
