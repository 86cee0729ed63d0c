// The platform's loop on Qt's event loop: timers, waking, the idle moment, the frames
// composed after the core has painted, and the popup window made ahead.
#include "backends/qt/QtPlatform.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "backends/qt/QtAccessible.h"
#include "backends/qt/QtFormHandle.h"

namespace {
// Shown, and drawn by the window system.
bool OnScreen(const QWidget* w) { return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); }
}  // namespace

bool TQtPlatform::WindowOnScreen() {
  return std::any_of(FForms.begin(), FForms.end(), [](TQtFormHandle* f) { return OnScreen(f->Widget()); });
}

void TQtPlatform::PresentFrames() {
  std::vector<QPointer<QWidget>> shown;
  for (TQtFormHandle* f : FForms)
    if (OnScreen(f->Widget())) shown.emplace_back(f->Widget());
  // The core has just painted: the frames are composed from that, without asking it again
  // (the core is busy, so the frame does not enter it).
  for (const QPointer<QWidget>& w : shown)
    if (w) QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest);
}


bool TQtPlatform::StartTimer(TTimerToken token, unsigned ms) {
  StopTimer(token);
  auto* timer = new QTimer(FContext.get());
  timer->setInterval(static_cast<int>(std::clamp(ms, 1u, 0x7FFFFFFFu)));
  QObject::connect(timer, &QTimer::timeout, FContext.get(), [token] {
    if (Application) Application->Reports().Post(TReport::Timer(token));
  });
  timer->start();
  FTimers[token] = timer;
  return true;
}

void TQtPlatform::StopTimer(TTimerToken token) {
  auto it = FTimers.find(token);
  if (it == FTimers.end()) return;
  // The timer may be the one whose tick is running now.
  it->second->stop();
  it->second->deleteLater();
  FTimers.erase(it);
}

unsigned TQtPlatform::TickCount() { return static_cast<unsigned>(FClock.elapsed()); }

void TQtPlatform::Run() {
  if (FQuitRequested) return;
  FRunning = true;
  QApplication::exec();
  FRunning = false;
}

void TQtPlatform::Quit() {
  FQuitRequested = true;
  // Qt remembers an exit asked for outside its loop and would end every loop started
  // later; outside Run the request is only noted (Run then returns at once).
  if (FRunning) QCoreApplication::exit(0);
}

void TQtPlatform::WakeUp() {
  if (FWakePending) return;
  FWakePending = true;
  QMetaObject::invokeMethod(
      FContext.get(),
      [this] {
        FWakePending = false;
        Guard([] {
          if (Application) Application->ProcessPostedMessages();
        });
      },
      Qt::QueuedConnection);
}

void TQtPlatform::AboutToBlock() {
  // A modal message box runs its own loop: the program's idle processing waits for it.
  if (FModal > 0) return;
  RunIdle();
}

void TQtPlatform::SyncPixelRatios() {
  std::vector<TQtFormHandle*> forms = FForms;
  for (TQtFormHandle* f : forms)
    if (std::find(FForms.begin(), FForms.end(), f) != FForms.end()) f->SyncPixelRatio();
}

void TQtPlatform::SyncWindows() {
  SyncPixelRatios();
  // Frames the window system has drawn meanwhile (it tells of them without an event).
  std::vector<TQtFormHandle*> forms = FForms;
  for (TQtFormHandle* f : forms)
    if (std::find(FForms.begin(), FForms.end(), f) != FForms.end()) f->SyncFromWindow();
}

void TQtPlatform::RunIdle() {
  // A loop run by Qt inside the core's work (none but message boxes, which wait above)
  // leaves the idle moment to the core's own loop.
  if (!Application || Application->Busy()) return;
  SyncWindows();
  bool done = true;
  Guard([&done] {
    if (Application) done = Application->Idle();
  });
  if (!done)
    FIdleAgain->start();
  else
    PrepareSpareWindow();
}

namespace {
Qt::WindowFlags SpareWindowFlags() { return TQtFormHandle::FlagsFor(bsSizeToolWin, fsStayOnTop); }
}  // namespace

void TQtPlatform::PrepareSpareWindow() {
  // Only X11 makes a native window dearly (round trips to the server, which the window
  // manager is kept waiting on).
  static const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  if (!x11 || FSpare || FModal > 0) return;
  QWidget* main = MainWindow();
  if (!OnScreen(main)) return;
  // The first one is made a moment after the main window is on the screen, so that it does
  // not compete with the first frame.
  if (!FSpareWanted) {
    ScheduleSpareWindow();
    return;
  }
  FSpareWanted = false;
  FSpare = new TQtFormWindow(nullptr, main, SpareWindowFlags());
  FSpare->winId();
}

void TQtPlatform::ScheduleSpareWindow() {
  if (FSpareScheduled) return;
  FSpareScheduled = true;
  QTimer::singleShot(SpareWindowPause, FContext.get(), [this] {
    FSpareScheduled = false;
    FSpareWanted = true;
    PrepareSpareWindow();
  });
}

TQtFormWindow* TQtPlatform::TakeSpareWindow(TQtFormHandle* handle, QWidget* parent, Qt::WindowFlags flags) {
  // Compared with the flags asked for: Qt adds hints of its own to the flags it reports.
  if (!FSpare || parent != FSpare->parentWidget() || flags != SpareWindowFlags()) return nullptr;
  // The window is placed by its client area with the frame the core expects (see
  // TQtFormHandle::PushGeometry), which is whole logical pixels only at ratio 1: at other
  // ratios the popup gets a window made at its first show, placed by its frame.
  if (FSpare->devicePixelRatio() != 1.0) return nullptr;
  TQtFormWindow* window = FSpare;
  FSpare = nullptr;
  window->Attach(handle);
  QtAccessWindowTaken(window);
  // The next one is made once the window just taken is on the screen and painted, when the
  // pause ends: left to a later idle moment, it would be made in the middle of the next
  // hover.
  ScheduleSpareWindow();
  return window;
}

void TQtPlatform::PaintBeforeFrame() {
  // While the core is busy (it paints, or has the frames shown at once) the frame is
  // composed from what it painted.
  if (!Application || Application->Busy()) return;
  // Painted at the ratio of the screen each window is on now.
  SyncPixelRatios();
  Guard([] {
    if (Application) Application->PaintBeforeFrame();
  });
}

bool TQtPlatform::IsFormWindow(QObject* object) const {
  for (TQtFormHandle* f : FForms)
    if (QWidget* w = f->Widget(); w && (w == object || static_cast<QObject*>(w->windowHandle()) == object)) return true;
  return false;
}
