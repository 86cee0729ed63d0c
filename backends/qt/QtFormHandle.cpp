#include "backends/qt/QtFormHandle.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QWindow>
#include <algorithm>

#include "toolkit/Menus.h"
#include "backends/qt/QtPlatform.h"

namespace {
// Platforms without a window stack (offscreen, minimal) only warn about raise().
bool CanRaise() {
  static const bool can = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                          QGuiApplication::platformName() != QLatin1String("minimal");
  return can;
}
}  // namespace

// ---------------------------------------------------------------------------------------

TQtFormWindow::TQtFormWindow(TQtFormHandle* handle, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), FHandle(handle) {
  setAttribute(Qt::WA_DeleteOnClose, false);
}

bool TQtFormWindow::event(QEvent* event) {
  // The event may be the window's own deferred deletion.
  const QEvent::Type type = event->type();
  const bool spontaneous = event->spontaneous();
  QPointer<TQtFormWindow> self(this);
  const bool result = QWidget::event(event);
  if (!self || !FHandle || !Application) return result;
  switch (type) {
    case QEvent::WindowActivate:
      FHandle->WindowActivated();
      break;
    case QEvent::WindowDeactivate:
      FHandle->WindowDeactivated();
      break;
    case QEvent::Show:
      FHandle->SyncFromWindow();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
      // What the window system tells; the window's own moves made for the core (not
      // spontaneous) are no news, and what they end in is reported at the idle moment.
      if (spontaneous) FHandle->SyncFromWindow();
      break;
    default:
      break;
  }
  return result;
}

bool TQtFormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && FHandle && watched == windowHandle())
    FHandle->ExposureChanged(windowHandle()->isExposed());
  return QWidget::eventFilter(watched, event);
}

void TQtFormWindow::closeEvent(QCloseEvent* event) {
  // The core decides: a secondary form hides, the main form ends the program.
  event->ignore();
  if (FHandle && Application) FHandle->CloseBox();
}

void TQtFormWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (FHandle) FHandle->LayoutChildren();
}

// ---------------------------------------------------------------------------------------

TQtFormHandle::TQtFormHandle(TQtPlatform& platform, TCustomForm* form) : TQtWindowHandle(platform, form), FForm(form) {
  FFlags = FlagsForStyle();
  FWindow = FPlatform.TakeSpareWindow(this, QtParentForStyle(), FFlags);
  FMadeAhead = FWindow != nullptr;
  if (!FWindow) FWindow = new TQtFormWindow(this, QtParentForStyle(), FFlags);
  FWidget = FWindow;
  FClient = new TQtSurfaceWidget(platform, form, FWindow);
  FPlatform.FormCreated(this);
  FWindow->setWindowTitle(ToQString(form->Caption()));
  FWindow->setEnabled(form->Enabled());
  FMenuHeight = form->Menu() ? FPlatform.MenuBarHeight() : 0;
  RebuildMenu();
  PushGeometry();
  LayoutChildren();
  if (form->Visible()) VisibleChanged();
}

TQtFormHandle::~TQtFormHandle() {
  FPlatform.FormDestroyed(this);
  if (FClient) FClient->Detach();
  if (FWindow) FWindow->Detach();
  for (auto& m : FMenus)
    if (m) m->deleteLater();
  // The window itself goes with the base handle.
}

Qt::WindowFlags TQtFormHandle::FlagsForStyle() const { return FlagsFor(FForm->BorderStyle(), FForm->FormStyle()); }

Qt::WindowFlags TQtFormHandle::FlagsFor(TFormBorderStyle borderStyle, TFormStyle formStyle) {
  Qt::WindowFlags f;
  switch (borderStyle) {
    case bsNone:
      f = Qt::Window | Qt::FramelessWindowHint;
      break;
    case bsSingle:
      f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
      break;
    case bsDialog:
      f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      break;
    case bsToolWindow:
    case bsSizeToolWin:
      f = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
      break;
    case bsSizeable:
    default:
      f = Qt::Window;
      break;
  }
  if (formStyle == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
  return f;
}

QWidget* TQtFormHandle::QtParentForStyle() const {
  // Every other window belongs to the main window (transient for it): window systems keep
  // it above the main window, those without a "stay on top" state too.
  if (!Application || Application->MainForm() == FForm) return nullptr;
  QWidget* main = FPlatform.MainWindow();
  return main == FWindow ? nullptr : main;
}

void TQtFormHandle::ApplyStyle() {
  if (!FWindow) return;
  // Compared with what was asked for: Qt adds hints of its own to the flags it reports.
  const Qt::WindowFlags flags = FlagsForStyle();
  QWidget* parent = QtParentForStyle();
  if (flags != FFlags || parent != FWindow->parentWidget()) {
    FFlags = flags;
    const bool visible = FWindow->isVisible();
    const QPoint pos = FWindow->pos();
    FWindow->setParent(parent, flags);  // hides the window
    FWindow->move(pos);
    if (visible) VisibleChanged();
  }
}

void TQtFormHandle::ApplyWindowState() {
  if (!FWindow || !FWindow->isVisible()) return;
  FReported = false;
  switch (FForm->WindowState()) {
    case wsMaximized:
      if (!FWindow->isMaximized()) FWindow->showMaximized();
      break;
    case wsMinimized:
      if (!FWindow->isMinimized()) FWindow->showMinimized();
      break;
    case wsNormal:
      if (FWindow->isMaximized() || FWindow->isMinimized()) FWindow->showNormal();
      break;
  }
}

int TQtFormHandle::MenuHeight() const { return FForm->Menu() ? FMenuHeight : 0; }

TFrameMetrics TQtFormHandle::CurrentMetrics() const {
  if (FFrameKnown) return FMetrics;
  TFrameMetrics m = FPlatform.DefaultFrameMetrics(FForm->BorderStyle(), false);
  m.Top += MenuHeight();
  return m;
}

TFrameMetrics TQtFormHandle::FrameMetrics() { return CurrentMetrics(); }

bool TQtFormHandle::MeasureFrame(TFrameMetrics& metrics, QRect& outer, bool& told) const {
  QWindow* window = FWindow ? FWindow->windowHandle() : nullptr;
  if (!window || !FWindow->isVisible()) return false;
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  // On X11 a window shown again passes through states in between until the window manager
  // has framed and mapped it anew: Qt still tells the place it had before it was hidden,
  // then the window lies unframed at its frame's old corner, then at 0,0 inside a new frame
  // not yet placed (with the frame margins read at any of these times). Only a window the
  // X server shows (exposed) tells where it is and what frame it has.
  if (x11 && (FMapPending || !window->isExposed())) return false;
  const QMargins margins = window->frameMargins();
  const QRect inner = window->geometry();
  // On X11 the frame is told once the window manager has framed the window (the core
  // decides how long to wait for one); other window systems tell it with the window.
  told = !margins.isNull() || !x11;
  metrics = TFrameMetrics{margins.left(), margins.top() + MenuHeight(), margins.right(), margins.bottom()};
  outer = inner.marginsAdded(margins);
  return true;
}

double TQtFormHandle::PixelRatio() { return FWindow ? FWindow->devicePixelRatio() : 0.0; }

void TQtFormHandle::SyncPixelRatio() {
  if (!FWindow || !Application) return;
  const double ratio = FWindow->devicePixelRatio();
  if (ratio == FForm->PixelRatio()) return;
  Application->Reports().Post(TReport::PixelRatio(FForm, ratio));
}

void TQtFormHandle::SyncFromWindow() {
  // Runs at the idle moment and tells the core what the window system says of the window
  // now: its state, and where it is with what frame. The core decides what it takes.
  if (!FWindow || !Application || !FWindow->isVisible()) return;
  const TWindowState state = FWindow->isMinimized()   ? wsMinimized
                             : FWindow->isMaximized() ? wsMaximized
                                                      : wsNormal;
  if (state != FForm->WindowState()) {
    Application->Reports().Post(TReport::WindowState(FForm, state));
    FReported = false;
  }
  if (FWindow->isMinimized()) return;
  TFrameMetrics metrics;
  QRect outer;
  bool told = false;
  if (!MeasureFrame(metrics, outer, told)) {
    // The time after a show counts from when the window is shown on the screen: told once
    // while it waits (a window that never comes on the screen, lying off a tiny screen, is
    // not told at every turn of the loop, which would keep waking it) and once when it
    // comes.
    QWindow* window = FWindow->windowHandle();
    if (FMapPending || (window && !window->isExposed())) {
      if (!FNotOnScreenTold) Application->Reports().Post(TReport::WindowNotYetOnScreen(FForm, FPlatform.TickCount()));
      FNotOnScreenTold = true;
      FReported = false;
    }
    return;
  }
  if (FNotOnScreenTold) {
    FNotOnScreenTold = false;
    Application->Reports().Post(TReport::WindowNotYetOnScreen(FForm, FPlatform.TickCount()));
  }
  // What was told before is not told again: the core looks at its last report again as
  // time passes.
  const TRect reported = ToCoreRect(outer);
  if (FReported && reported == FReportedOuter && metrics == FReportedFrame && told == FReportedTold) return;
  FReported = true;
  FReportedOuter = reported;
  FReportedFrame = metrics;
  FReportedTold = told;
  Application->Reports().Post(TReport::WindowGeometry(FForm, reported, metrics, told, FPlatform.TickCount()));
}

void TQtFormHandle::BoundsTaken() {
  // The window is where the core now has it: no move is made to get it there.
  FPlacedAt = QPoint(FForm->Left(), FForm->Top());
  FPlaced = true;
  // Bounds the core reckoned while taking a report (a new state's) may not be the
  // window's: where it really is is told again at the next idle moment.
  if (!(FForm->BoundsRect() == FReportedOuter)) FReported = false;
}

void TQtFormHandle::StateTaken() { FReported = false; }

void TQtFormHandle::FrameTaken(const TFrameMetrics& frame, bool replace) {
  FFrameKnown = true;
  FMetrics = frame;
  if (!FWindow) return;
  if (!FWindow->isMaximized()) {
    TFrameMetrics bare = frame;
    bare.Top -= MenuHeight();
    FPlatform.FrameLearned(FForm->BorderStyle() == bsToolWindow || FForm->BorderStyle() == bsSizeToolWin, bare);
  }
  if (!replace || FWindow->isMaximized() || !FWindow->windowHandle()) return;
  // Qt's own idea of the frame may still be the guess, so the client area is placed, not
  // the frame.
  const QMargins margins = FWindow->windowHandle()->frameMargins();
  const QPoint corner = ToQtPoint(TPoint{FForm->Left(), FForm->Top()});
  FWindow->windowHandle()->setPosition(corner + QPoint(margins.left(), margins.top()));
  FPlacedAt = QPoint(FForm->Left(), FForm->Top());
  FPlaced = true;
  FReported = false;
}

void TQtFormHandle::PushGeometry() {
  // What the core takes in from the window is never pushed back: right after a change the
  // window system may still tell of an earlier state, and pushing that would make it real.
  // (The size limits the core applies are the window's own size hints as well.)
  if (!FWindow) return;
  const TFrameMetrics m = CurrentMetrics();
  const int captionTop = m.Top - MenuHeight();
  // While the core has the form maximised, the window's normal geometry is the one the
  // form returns to.
  const TRect outer = FForm->WindowState() == wsMaximized ? FForm->RestoredBounds() : FForm->BoundsRect();
  const QSize inner(std::max(1, outer.Width() - m.Left - m.Right), std::max(1, outer.Height() - captionTop - m.Bottom));
  const TFormBorderStyle style = FForm->BorderStyle();
  const bool sizeable = style == bsSizeable || style == bsSizeToolWin || style == bsNone;
  if (sizeable) {
    const TCustomForm& f = *FForm;
    const int minW = f.LimitMinWidth() > 0 ? std::max(0, f.LimitMinWidth() - m.Left - m.Right) : 0;
    const int minH = f.LimitMinHeight() > 0 ? std::max(0, f.LimitMinHeight() - captionTop - m.Bottom) : 0;
    const int maxW = f.LimitMaxWidth() > 0 ? std::max(1, f.LimitMaxWidth() - m.Left - m.Right) : QWIDGETSIZE_MAX;
    const int maxH = f.LimitMaxHeight() > 0 ? std::max(1, f.LimitMaxHeight() - captionTop - m.Bottom) : QWIDGETSIZE_MAX;
    if (FWindow->minimumSize() != QSize(minW, minH)) FWindow->setMinimumSize(minW, minH);
    if (FWindow->maximumSize() != QSize(maxW, maxH)) FWindow->setMaximumSize(maxW, maxH);
  } else {
    if (FWindow->minimumSize() != inner) FWindow->setMinimumSize(inner);
    if (FWindow->maximumSize() != inner) FWindow->setMaximumSize(inner);
  }
  if (FWindow->isMaximized() || FWindow->isMinimized() || FWindow->isFullScreen()) return;
  const QPoint framePos(outer.Left, outer.Top);
  // What the window system tells after a push is news again.
  FReported = false;
  // A window never moved explicitly is placed by the window manager: the first move is
  // made even to the position the widget already reports.
  // The window is compared with the place it was put at or reported at, not with Qt's
  // position of it: around a show or hide Qt may reckon the frame's corner from a frame
  // of a moment before, and a move made from that lands the window a frame's size away.
  if (!FPlaced || FPlacedAt != framePos || !FWindow->testAttribute(Qt::WA_Moved)) {
    // A native window made ahead and not yet shown is placed by its client area; the window
    // manager keeps that in place when it frames it. So is a hidden window that was shown
    // before: Qt reckons the frame a move adds from what the window system last told, which
    // after the window manager has let the window go may be no frame at all.
    const QPoint at = ToQtPoint(TPoint{outer.Left, outer.Top});
    if (FMadeAhead)
      FWindow->move(at + QPoint(m.Left, captionTop));
    else if (!FWindow->isVisible() && FWindow->testAttribute(Qt::WA_WState_Created))
      FWindow->move(at + QPoint(m.Left, captionTop) - (FWindow->geometry().topLeft() - FWindow->pos()));
    else
      FWindow->move(at);
    FPlacedAt = framePos;
    FPlaced = true;
  }
  if (FWindow->size() != inner || !FWindow->testAttribute(Qt::WA_Resized)) FWindow->resize(inner);
}

void TQtFormHandle::LayoutChildren() {
  if (!FWindow) return;
  const int w = FWindow->width(), h = FWindow->height();
  const int mh = MenuHeight();
  if (FMenuBar) {
    FMenuBar->setVisible(mh > 0);
    FMenuBar->setGeometry(0, 0, w, mh);
  }
  if (FClient) FClient->setGeometry(0, mh, w, std::max(0, h - mh));
}

void TQtFormHandle::BoundsChanged() { PushGeometry(); }

void TQtFormHandle::VisibleChanged() {
  if (!FWindow) return;
  if (!FForm->Visible()) {
    FWindow->hide();
    return;
  }
  PushGeometry();
  LayoutChildren();
  // The time of the first show counts before the window is shown: showing sends the
  // window's Show event at once, and an unframed window must not pass for one without a
  // window manager then.
  // Counted at every show: a window shown again is unframed until the window manager has
  // framed it anew, and its position is not taken from it meanwhile.
  FReported = false;
  if (!FWindow->isVisible()) {
    FMadeAhead = false;
    // Qt hears of a hide only later: a window still exposed now is to be hidden first.
    QWindow* window = FWindow->windowHandle();
    FMapPending = true;
    FUnmapPending = window && window->isExposed();
    const TFormBorderStyle style = FForm->BorderStyle();
    AskForCloseButtonOnly(FWindow, style == bsToolWindow || style == bsSizeToolWin || style == bsDialog);
  }
  switch (FForm->WindowState()) {
    case wsMaximized: FWindow->showMaximized(); break;
    case wsMinimized: FWindow->showMinimized(); break;
    case wsNormal: FWindow->show(); break;
  }
  // The window's exposure is followed from its first show on (the native window exists).
  if (QWindow* window = FWindow->windowHandle(); window && window != FWatched) {
    FWatched = window;
    window->installEventFilter(FWindow);
  }
}

void TQtFormHandle::ExposureChanged(bool exposed) {
  if (!exposed)
    FUnmapPending = false;
  else if (!FUnmapPending)
    FMapPending = false;
}

void TQtFormHandle::EnabledChanged() {
  if (FWindow) FWindow->setEnabled(FForm->Enabled());
}

void TQtFormHandle::ZOrderChanged() {
  if (FWindow && FWindow->isVisible() && CanRaise()) FWindow->raise();
}

void TQtFormHandle::Invalidate(const TRect& rect) {
  if (FClient) FClient->update(ToQRect(rect));
}

void TQtFormHandle::CaptionChanged() {
  if (FWindow) FWindow->setWindowTitle(ToQString(FForm->Caption()));
}

void TQtFormHandle::StyleChanged() {
  ApplyStyle();
  ApplyWindowState();
  PushGeometry();
}

bool TQtFormHandle::Activate() {
  if (!FWindow || !FWindow->isVisible()) return false;
  if (CanRaise()) FWindow->raise();
  if (FWindow->isActiveWindow()) return false;
  FWindow->activateWindow();
  return true;
}

void TQtFormHandle::WindowActivated() {
  // Whether the activation is a click's is the core's to decide: it hears of the press, if
  // any, and of the end of the batch of events the activation came in, when the loop gets
  // to the queued call.
  const bool held = QGuiApplication::mouseButtons() != Qt::NoButton;
  Application->Reports().Post(TReport::ActivationReported(FForm, held));
  if (!held) FPlatform.SettleEventsLater();
}

void TQtFormHandle::ButtonPressedInWindow() { Application->Reports().Post(TReport::ButtonPressedInWindow(FForm)); }

void TQtFormHandle::WindowDeactivated() { Application->Reports().Post(TReport::WindowDeactivated(FForm)); }

void TQtFormHandle::CloseBox() { Application->Reports().Post(TReport::CloseBox(FForm)); }
