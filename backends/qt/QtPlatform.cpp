// The Qt platform: the handles it makes, the frames of windows, the program's forms, and
// errors reported without letting them pass into Qt. Its loop, input, message boxes, text
// and screens are in QtLoop.cpp, QtInput.cpp, QtMessageBoxes.cpp, QtText.cpp and
// QtScreens.cpp; a form's menu bar is in QtMenuBar.cpp.

#include "backends/qt/QtPlatform.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QMenuBar>
#include <QTimer>

#include "backends/qt/QtAccessible.h"
#include "backends/qt/QtFormHandle.h"
#include "backends/qt/QtHandles.h"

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
