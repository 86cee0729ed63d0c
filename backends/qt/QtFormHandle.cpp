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
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowStateChange:
      FHandle->SyncFromWindow();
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
  SyncPixelRatio();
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
  FApplyingState = true;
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
  FApplyingState = false;
}

int TQtFormHandle::MenuHeight() const { return FForm->Menu() ? FMenuHeight : 0; }

TFrameMetrics TQtFormHandle::CurrentMetrics() const {
  if (FFrameKnown) return FMetrics;
  TFrameMetrics m = FPlatform.DefaultFrameMetrics(FForm->BorderStyle(), false);
  m.Top += MenuHeight();
  return m;
}

TFrameMetrics TQtFormHandle::FrameMetrics() { return CurrentMetrics(); }

bool TQtFormHandle::MeasureFrame(TFrameMetrics& metrics, QRect& outer) const {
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
  // On X11 the frame is known once the window manager has framed the window; a window
  // that stays unframed for a second after it is shown has no window manager around it.
  const bool framed = !margins.isNull() || FForm->BorderStyle() == bsNone || !x11 ||
                      FPlatform.TickCount() - FShownAt > 1000;
  if (!framed) return false;
  metrics = TFrameMetrics{margins.left(), margins.top() + MenuHeight(), margins.right(), margins.bottom()};
  outer = inner.marginsAdded(margins);
  return true;
}

void TQtFormHandle::SyncPixelRatio() {
  if (!FWindow || !Application) return;
  const double ratio = FWindow->devicePixelRatio();
  if (ratio == FForm->PixelRatio()) return;
  TCustomForm* form = FForm;
  FPlatform.Guard([form, ratio] { Application->PixelRatioChanged(form, ratio); });
}

void TQtFormHandle::SyncFromWindow() {
  // While the core's geometry is being pushed, the window passes through states that are
  // neither the old nor the new bounds: those are not the user's.
  if (!FWindow || FReporting || FPushing || !Application || !FWindow->isVisible()) return;
  std::weak_ptr<int> alive = FAlive;
  TCustomForm* form = FForm;
  // A change of state by the user (maximise, restore, minimise) is reported to the core,
  // which takes the state and, below, the rectangle; nothing is pushed back meanwhile.
  if (!FApplyingState) {
    TWindowState state = FWindow->isMinimized() ? wsMinimized : FWindow->isMaximized() ? wsMaximized : wsNormal;
    if (state != FForm->WindowState()) {
      FReporting = true;
      FPlatform.Guard([form, state] { Application->WindowStateChanged(form, state); });
      if (alive.expired()) return;
      FReporting = false;
    }
  }
  if (FWindow->isMinimized()) return;
  TFrameMetrics metrics;
  QRect outer;
  if (!MeasureFrame(metrics, outer)) {
    // The time after a show counts from when the window is shown on the screen.
    QWindow* window = FWindow->windowHandle();
    if (FMapPending || (window && !window->isExposed())) {
      FShownAt = FPlatform.TickCount();
      FPlatform.Guard([form] { Application->WindowNotYetOnScreen(form); });
    }
    return;
  }
  const TFrameMetrics before = CurrentMetrics();
  const bool guessed = !FFrameKnown;
  const bool changed = !FFrameKnown || !(metrics == FMetrics);
  FFrameKnown = true;
  FMetrics = metrics;
  if (changed && !FWindow->isMaximized()) {
    TFrameMetrics bare = metrics;
    bare.Top -= MenuHeight();
    FPlatform.FrameLearned(FForm->BorderStyle() == bsToolWindow || FForm->BorderStyle() == bsSizeToolWin, bare);
  }
  // The window keeps its client size through a change of the window manager's frame: the
  // outer size limits move with the frame (the guess corrected, or the window manager gone
  // or back).
  const TSize shift{metrics.Left + metrics.Right - before.Left - before.Right,
                    metrics.Top + metrics.Bottom - before.Top - before.Bottom};
  // The core decides what of the report it takes (TApplication::WindowReported: right
  // after a show the window system may still tell of states in between); the place it
  // takes is where the window is now, and is not pushed back to it.
  const TRect reported = ToCoreRect(outer);
  bool taken = false;
  FReporting = true;
  FPlatform.Guard([&] { taken = Application->WindowReported(form, reported, changed, shift); });
  if (alive.expired()) return;
  FReporting = false;
  if (taken) {
    FPlacedAt = QPoint(reported.Left, reported.Top);
    FPlaced = true;
  } else if (guessed && !FWindow->isMaximized() && (reported.Left != FForm->Left() || reported.Top != FForm->Top())) {
    // The window was placed by a guess of its frame, and the window manager's real frame
    // differs (another window manager, or none): now that the frame is known, the client
    // area is put where the frame's corner lies at the core's place. (Qt's own idea of the
    // frame may still be the guess, so the client area is placed, not the frame.)
    const QMargins margins = FWindow->windowHandle()->frameMargins();
    const QPoint corner = ToQtPoint(TPoint{FForm->Left(), FForm->Top()});
    FWindow->windowHandle()->setPosition(corner + QPoint(margins.left(), margins.top()));
    FPlacedAt = QPoint(FForm->Left(), FForm->Top());
    FPlaced = true;
  }
}

void TQtFormHandle::PushGeometry() {
  // What the core takes in from the window is never pushed back: right after a change the
  // window system may still tell of an earlier state, and pushing that would make it real.
  // (The size limits the core applies are the window's own size hints as well.)
  if (!FWindow || FReporting) return;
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
  FPushing = true;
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
  FPushing = false;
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
  if (!FWindow->isVisible()) {
    FMadeAhead = false;
    FShownAt = FPlatform.TickCount();
    // Qt hears of a hide only later: a window still exposed now is to be hidden first.
    QWindow* window = FWindow->windowHandle();
    FMapPending = true;
    FUnmapPending = window && window->isExposed();
    const TFormBorderStyle style = FForm->BorderStyle();
    AskForCloseButtonOnly(FWindow, style == bsToolWindow || style == bsSizeToolWin || style == bsDialog);
  }
  FApplyingState = true;
  switch (FForm->WindowState()) {
    case wsMaximized: FWindow->showMaximized(); break;
    case wsMinimized: FWindow->showMinimized(); break;
    case wsNormal: FWindow->show(); break;
  }
  FApplyingState = false;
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
  TCustomForm* form = FForm;
  const bool held = QGuiApplication::mouseButtons() != Qt::NoButton;
  FPlatform.Guard([form, held] { Application->WindowActivationReported(form, held); });
  if (!held) FPlatform.SettleEventsLater();
}

void TQtFormHandle::ButtonPressedInWindow() {
  TCustomForm* form = FForm;
  FPlatform.Guard([form] { Application->ButtonPressedInWindow(form); });
}

void TQtFormHandle::WindowDeactivated() {
  TCustomForm* form = FForm;
  FPlatform.Guard([form] { Application->WindowDeactivated(form); });
}

void TQtFormHandle::CloseBox() {
  TCustomForm* form = FForm;
  FPlatform.Guard([form] { Application->CloseBoxPressed(form); });
}

// ---- menu -------------------------------------------------------------------------------

void TQtFormHandle::MenuChanged() {
  const bool hasMenu = FForm->Menu() != nullptr;
  if (hasMenu != (FMenuHeight > 0)) FMenuHeight = hasMenu ? FPlatform.MenuBarHeight() : 0;
  if (FMenuQueued) return;
  // Rebuilt from the loop: the change may come from inside a handler of the menu itself.
  FMenuQueued = true;
  QMetaObject::invokeMethod(
      Context(),
      [this] {
        FMenuQueued = false;
        RebuildMenu();
      },
      Qt::QueuedConnection);
}

void TQtFormHandle::RebuildMenu() {
  if (!FWindow) return;
  for (auto& m : FMenus)
    if (m) m->deleteLater();
  FMenus.clear();
  if (FMenuBar) FMenuBar->clear();
  TMainMenu* menu = FForm->Menu();
  int height = 0;
  if (menu) {
    if (!FMenuBar) {
      FMenuBar = new QMenuBar(FWindow);
      FMenuBar->setNativeMenuBar(false);
    }
    TMenuItem* root = menu->Items();
    for (int i = 0; i < root->Count(); ++i) {
      TMenuItem* item = root->Items(i);
      if (!item->Visible()) continue;
      QMenu* sub = FMenuBar->addMenu(ToQString(item->Caption()));
      sub->setEnabled(item->Enabled());
      FMenus.emplace_back(sub);
      AddItems(sub, item);
    }
    height = std::max(1, FMenuBar->sizeHint().height());
  }
  if (height != FMenuHeight) {
    // The frame's top changes with the menu bar: the window keeps its outer size and the
    // client area gives way, as the core reckons it.
    if (FFrameKnown) FMetrics.Top += height - FMenuHeight;
    FMenuHeight = height;
    LayoutChildren();
    std::weak_ptr<int> alive = FAlive;
    TCustomForm* form = FForm;
    FPlatform.Guard([form] { Application->WindowFrameChanged(form, TSize{0, 0}); });
    if (alive.expired()) return;
  }
  LayoutChildren();
}

void TQtFormHandle::AddItems(QMenu* menu, TMenuItem* parent) {
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (!item->Visible()) continue;
    if (item->Caption() == "-") {
      menu->addSeparator();
      continue;
    }
    if (item->Count() > 0) {
      QMenu* sub = menu->addMenu(ToQString(item->Caption()));
      sub->setEnabled(item->Enabled());
      AddItems(sub, item);
      continue;
    }
    QAction* action = menu->addAction(ToQString(item->Caption()));
    action->setEnabled(item->Enabled());
    if (item->Checked()) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    QObject::connect(action, &QAction::triggered, Context(), [this, item] { ChooseItem(item); });
  }
}

bool TQtFormHandle::ItemInMenu(TMenuItem* item) const {
  TMainMenu* menu = FForm->Menu();
  if (!menu) return false;
  std::vector<TMenuItem*> stack{menu->Items()};
  while (!stack.empty()) {
    TMenuItem* m = stack.back();
    stack.pop_back();
    if (m == item) return true;
    for (int i = 0; i < m->Count(); ++i) stack.push_back(m->Items(i));
  }
  return false;
}

void TQtFormHandle::ChooseItem(TMenuItem* item) {
  // The item may have left the menu since the bar was built: only items still in it count.
  if (!ItemInMenu(item)) return;
  std::weak_ptr<int> alive = FAlive;
  FPlatform.Guard([item] { Application->MenuItemChosen(item); });
  // A checkable entry toggles itself in Qt; the core's check marks are the ones to show.
  if (!alive.expired()) MenuChanged();
}
