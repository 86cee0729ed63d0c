#include "backends/qt/QtPlatform.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "toolkit/ComCtrls.h"
#include "toolkit/FlagRestorer.h"
#include "backends/qt/QtAccessible.h"
#include "backends/qt/QtFormHandle.h"
#include "backends/qt/QtHandles.h"
#include "toolkit/StdCtrls.h"

// ---- text -------------------------------------------------------------------------------

const QFont& TQtTextService::FontFor(const TFont& font) {
  auto key = std::make_tuple(font.Name(), font.Height(), font.Style().Raw());
  auto it = FCache.find(key);
  if (it == FCache.end()) it = FCache.emplace(key, ToQFont(font)).first;
  return it->second;
}

TSize TQtTextService::TextExtent(const TFont& font, const String& text) {
  QFontMetrics fm(FontFor(font));
  return TSize{fm.horizontalAdvance(ToQString(text)), fm.height()};
}

void TQtTextService::TextOut(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont& font, const String& text) {
  TextOutScaled(target, clip, x, y, font, text, 1.0);
}

void TQtTextService::TextOutScaled(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont& font,
                                   const String& text, double ratio) {
  if (target.Bits == nullptr || target.Width <= 0 || target.Height <= 0 || text.empty()) return;
  const QRect area = ToQRect(clip) & QRect(0, 0, target.Width, target.Height);
  if (area.isEmpty()) return;
  // The core's pixels are Qt's RGB32 pixels (0xFFrrggbb): Qt draws on them in place.
  QImage image(reinterpret_cast<uchar*>(target.Bits), target.Width, target.Height, target.Stride * 4, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setClipRect(area);
  if (ratio != 1.0) {
    // The logical text scaled at its place: the glyphs are drawn at the device size.
    painter.translate(x, y);
    painter.scale(ratio, ratio);
    x = 0;
    y = 0;
  }
  const QFont& qf = FontFor(font);
  painter.setFont(qf);
  painter.setPen(ToQColor(font.Color()));
  painter.drawText(x, y + QFontMetrics(qf).ascent(), ToQString(text));
}

// ---- the platform -----------------------------------------------------------------------

class TQtPlatform::TEventFilter : public QObject {
 public:
  explicit TEventFilter(TQtPlatform& platform) : FPlatform(platform) {}
  bool eventFilter(QObject* watched, QEvent* event) override { return FPlatform.FilterEvent(watched, event); }

 private:
  TQtPlatform& FPlatform;
};

TQtPlatform::TQtPlatform() : FContext(std::make_unique<QObject>()), FFilter(std::make_unique<TEventFilter>(*this)) {
  FClock.start();
  // The core decides when the program ends.
  QApplication::setQuitOnLastWindowClosed(false);
  // A tool window belongs to its owner's widget; making the tool window's native window
  // must not turn the owner's menu bar and client area into native windows of their own.
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  qApp->installEventFilter(FFilter.get());
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, FContext.get(), [this] { AboutToBlock(); });
  QObject::connect(qApp, &QApplication::focusChanged, FContext.get(), [this](QWidget*, QWidget* now) { FocusMoved(now); });
  WatchScreens();
  FIdleAgain = new QTimer(FContext.get());
  FIdleAgain->setSingleShot(true);
  FIdleAgain->setInterval(0);
  QObject::connect(FIdleAgain, &QTimer::timeout, FContext.get(), [this] { RunIdle(); });
  InstallQtAccessibility(*this);
}

TQtPlatform::~TQtPlatform() {
  RemoveQtAccessibility();
  qApp->removeEventFilter(FFilter.get());
  FTimers.clear();
  FContext.reset();  // timers and connections
  // Widgets of handles that went meanwhile wait for the loop to delete them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TPoint TQtPlatform::CursorPos() { return ToCorePoint(QCursor::pos()); }

int TQtPlatform::MenuBarHeight() {
  if (FMenuBarHeight < 0) {
    QMenuBar bar;
    bar.setNativeMenuBar(false);
    bar.addMenu(QStringLiteral("&File"));
    FMenuBarHeight = std::max(1, bar.sizeHint().height());
  }
  return FMenuBarHeight;
}

TFrameMetrics TQtPlatform::DefaultFrameMetrics(TFormBorderStyle style, bool hasMenu) {
  const bool tool = style == bsToolWindow || style == bsSizeToolWin;
  TFrameMetrics m;
  if (style != bsNone) {
    if (FLearned[tool])
      m = FLearnedFrame[tool];
    else if (QGuiApplication::platformName() == QLatin1String("xcb"))
      m = TFrameMetrics{1, 20, 1, 5};  // the frame of a common X11 window manager (openbox)
    else
      m = TFrameMetrics{0, 0, 0, 0};
  }
  if (hasMenu) m.Top += MenuBarHeight();
  return m;
}

void TQtPlatform::FrameLearned(bool toolWindow, const TFrameMetrics& frame) {
  FLearned[toolWindow] = true;
  FLearnedFrame[toolWindow] = frame;
}

std::unique_ptr<IFormHandle> TQtPlatform::CreateFormHandle(TCustomForm* form) {
  return std::make_unique<TQtFormHandle>(*this, form);
}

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
std::unique_ptr<IWindowHandle> TQtPlatform::CreateSurfaceHandle(TWinControl* control, IWindowHandle* parent) {
  return MakeQtSurfaceHandle(*this, control, parent);
}
std::unique_ptr<IButtonHandle> TQtPlatform::CreateButtonHandle(TButton* control, IWindowHandle* parent) {
  return MakeQtButtonHandle(*this, control, parent);
}
std::unique_ptr<IMemoHandle> TQtPlatform::CreateMemoHandle(TMemo* control, IWindowHandle* parent) {
  return MakeQtMemoHandle(*this, control, parent);
}
std::unique_ptr<IRichEditHandle> TQtPlatform::CreateRichEditHandle(TRichEdit* control, IWindowHandle* parent) {
  return MakeQtRichEditHandle(*this, control, parent);
}
std::unique_ptr<IComboBoxHandle> TQtPlatform::CreateComboBoxHandle(TComboBox* control, IWindowHandle* parent) {
  return MakeQtComboBoxHandle(*this, control, parent);
}

// ---- timers and the loop ----------------------------------------------------------------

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

// ---- input ------------------------------------------------------------------------------

TQtFormHandle* TQtPlatform::FormOfWidget(QWidget* widget) const {
  if (!widget) return nullptr;
  auto* window = dynamic_cast<TQtFormWindow*>(widget->window());
  return window ? window->Handle() : nullptr;
}

bool TQtPlatform::FilterEvent(QObject* watched, QEvent* event) {
  if (!Application) return false;
  switch (event->type()) {
    case QEvent::UpdateRequest:
    case QEvent::Expose:
      // Qt is about to compose a frame of one of the program's windows (a repaint asked
      // for, or the window system showing the window): the core paints first.
      if (IsFormWindow(watched)) PaintBeforeFrame();
      return false;
    case QEvent::MouseMove: {
      // Seen here for every widget, tracked or not: the core knows what is under the cursor
      // across all the program's windows.
      TQtFormHandle* handle = FormOfWidget(qobject_cast<QWidget*>(watched));
      if (!handle) return false;
      auto* me = static_cast<QMouseEvent*>(event);
      const TPoint screen = ToCorePoint(me->globalPosition().toPoint());
      if (me->timestamp() == FLastMoveStamp && screen == FLastMovePoint) return false;  // passed on to a parent
      FLastMoveStamp = me->timestamp();
      FLastMovePoint = screen;
      const TShiftState shift = ShiftStateOf(me->modifiers(), me->buttons());
      Application->Reports().Post(TReport::MouseMoved(handle->Form(), screen, shift));
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // Seen before the widget handles it: an activation the window system reported just
      // before is one by a click.
      if (TQtFormHandle* handle = FormOfWidget(qobject_cast<QWidget*>(watched))) handle->ButtonPressedInWindow();
      return false;
    }
    case QEvent::Leave: {
      // Leaving a window, not moving into one of its child widgets (those do not send the
      // window a Leave).
      auto* window = dynamic_cast<TQtFormWindow*>(watched);
      if (window && window->Handle()) CheckMouseLeft();
      return false;
    }
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      unsigned key = 0;
      if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) key = VK_RETURN;
      if (ke->key() == Qt::Key_Escape) key = VK_ESCAPE;
      if (key == 0) return false;
      auto* widget = qobject_cast<QWidget*>(watched);
      TQtFormHandle* handle = FormOfWidget(widget);
      if (!handle) return false;
      // The core decides whether the key is the form's (Default and Cancel buttons) or the
      // focused control's (an editable memo keeps its Enter), or the menu bar's or a
      // shortcut; a key it leaves goes on.
      TCustomForm* form = handle->Form();
      const TShiftState shift = ShiftStateOf(ke->modifiers(), Qt::NoButton);
      const bool inMenuBar = qobject_cast<QMenuBar*>(widget) != nullptr;
      bool used = false;
      if (!Application->Busy())
        Guard([&] { used = Application->SendReport(TReport::KeyPressed(form, key, shift, inMenuBar)); });
      return used;
    }
    default:
      return false;
  }
}

void TQtPlatform::CheckMouseLeft() {
  // The core decides whether the cursor is still over one of the program's windows.
  Application->Reports().Post(TReport::CursorLeftWindows(ToCorePoint(QCursor::pos())));
}

void TQtPlatform::FocusMoved(QWidget* now) {
  // The focus moved to a control by the user (click, Tab): the core makes it the form's
  // active control.
  if (!now || !Application) return;
  TWinControl* control = ControlOfWidget(now);
  if (!control) return;
  Application->Reports().Post(TReport::ControlFocused(control));
}

void TQtPlatform::SettleEventsLater() {
  QMetaObject::invokeMethod(
      FContext.get(),
      [] {
        if (Application) Application->Reports().Post(TReport::EventsSettled());
      },
      Qt::QueuedConnection);
}

void TQtPlatform::FormCreated(TQtFormHandle* handle) { FForms.push_back(handle); }

void TQtPlatform::FormDestroyed(TQtFormHandle* handle) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), handle), FForms.end());
}

QWidget* TQtPlatform::MainWindow() const {
  if (!Application || !Application->MainForm()) return nullptr;
  return NativeWidget(Application->MainForm());
}

// ---- errors and message boxes -----------------------------------------------------------

void TQtPlatform::Guard(const std::function<void()>& call) {
  // Nothing may pass into Qt's event handling: every error is reported through the
  // toolkit's error report, and the program goes on.
  try {
    call();
  } catch (const std::exception& e) {
    if (Application) Application->HandleException(e);
  } catch (...) {
    if (Application) Application->HandleUnknownException();
  }
}

void TQtPlatform::GuardDeferred(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    const String message = e.what();
    QMetaObject::invokeMethod(
        FContext.get(),
        [this, message] { Guard([&message] { throw Exception(message); }); },
        Qt::QueuedConnection);
  } catch (...) {
    QMetaObject::invokeMethod(
        FContext.get(),
        [this] { Guard([] { Application->HandleUnknownException(); }); },
        Qt::QueuedConnection);
  }
}

void QtGuard(TQtPlatform& platform, const std::function<void()>& call) { platform.Guard(call); }
void QtGuardDeferred(TQtPlatform& platform, const std::function<void()>& call) { platform.GuardDeferred(call); }
unsigned QtTickCount(TQtPlatform& platform) { return platform.TickCount(); }

namespace {

struct TBoxButton {
  QMessageBox::StandardButton Button;
  int Answer;
};

// The core's buttons (MessageBoxButtons) as Qt's standard buttons.
std::vector<TBoxButton> ButtonsFor(unsigned flags) {
  static const std::pair<int, QMessageBox::StandardButton> standard[] = {
      {IDOK, QMessageBox::Ok},     {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry},
      {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},       {IDNO, QMessageBox::No}};
  const TMessageBoxButtons core = MessageBoxButtons(flags);
  std::vector<TBoxButton> buttons;
  for (int i = 0; i < core.Count; ++i)
    for (const auto& [answer, button] : standard)
      if (answer == core.Answers[i]) buttons.push_back({button, answer});
  return buttons;
}

// Eats Esc in a box where the core says Esc does nothing: a QMessageBox without an escape
// button picks one itself (No, Abort). The key reaches the box from its focused button.
class TEscapeEater : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Cancel);
  }
};

QMessageBox::Icon IconFor(unsigned flags) {
  switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int TQtPlatform::MessageBox(const String& text, const String& caption, unsigned flags) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(ToQString(caption));
  box.setText(ToQString(text));
  box.setIcon(IconFor(flags));
  const std::vector<TBoxButton> buttons = ButtonsFor(flags);
  for (const TBoxButton& b : buttons) box.addButton(b.Button);
  for (const TBoxButton& b : buttons)
    if (b.Answer == MessageBoxDefaultAnswer(flags)) box.setDefaultButton(b.Button);
  // Esc and the close box answer what the core says Esc answers (Cancel or a lone OK).
  for (const TBoxButton& b : buttons)
    if (b.Answer == MessageBoxEscapeAnswer(flags)) box.setEscapeButton(b.Button);
  TEscapeEater escapeEater;
  if (MessageBoxEscapeAnswer(flags) == 0) box.installEventFilter(&escapeEater);
  box.setWindowModality(Qt::ApplicationModal);
  // After the modality, which sets the window flags anew.
  if (flags & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  AskForCloseButtonOnly(&box, true);
  ++FModal;
  box.exec();
  --FModal;
  const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
  for (const TBoxButton& b : buttons)
    if (b.Button == clicked) return b.Answer;
  return 0;  // closed without a button
}

void TQtPlatform::ShowError(const String& message) {
  QString title = Application ? ToQString(Application->Title()) : QString();
  if (title.isEmpty()) title = QCoreApplication::applicationName();
  QMessageBox box(QMessageBox::Critical, title, ToQString(message), QMessageBox::Ok, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  AskForCloseButtonOnly(&box, true);
  // A report nobody can see would wait for its answer for ever: while the program is
  // still starting (the loop does not run yet), without a screen of a usable size, or when
  // the box itself has no valid size, the report goes to stderr and the program ends.
  const QSize size = box.sizeHint();
  const bool showable = FRunning && QGuiApplication::primaryScreen() && Screen && Screen->SizeKnown() &&
                        TScreen::SaneSize(TSize{size.width(), size.height()});
  if (!showable) {
    // Once the program is ending, later reports are the first one's consequences.
    if (FErrorOnStderr) return;
    std::fprintf(stderr, "%s: %s\n", FProgramName.c_str(), ToQString(message).toLocal8Bit().constData());
    std::fflush(stderr);
    FErrorOnStderr = true;
    Quit();
    return;
  }
  ++FModal;
  box.exec();
  --FModal;
}

// ---------------------------------------------------------------------------------------

void TQtPlatform::AccessChanged(TControl* control, TAccessChange change, TAccessStates states) {
  QtAccessChanged(control, change, states);
}

// ---------------------------------------------------------------------------------------

QWidget* NativeWidget(const TWinControl* control) {
  auto* h = dynamic_cast<TQtWindowHandle*>(control ? control->NativeHandle() : nullptr);
  return h ? h->Widget() : nullptr;
}

QWidget* ClientWidget(const TCustomForm* form) {
  auto* h = dynamic_cast<TQtWindowHandle*>(form ? form->NativeHandle() : nullptr);
  return h ? h->Container() : nullptr;
}
