// The Qt 6 Widgets platform: realises the toolkit's windows and native controls as
// widgets, runs the toolkit's loop on Qt's event loop and posts what the user and the
// window system do as reports to the core's queue.
//
// The loop (QtLoop.cpp): a report that lands in an empty queue wakes the loop, which has
// the core take it from a queued call (ProcessPostedMessages); when Qt's event dispatcher is
// about to block the platform reports the windows' places and ratios and runs
// Application->Idle (again through a 0 ms timer while it answers Done = false); just before
// Qt composes a frame the core paints (PaintBeforeFrame). Mouse moves over any widget of
// the program's windows reach the core through one application event filter (QtInput.cpp),
// as do Enter and Esc; presses and releases come from the surface widgets; activation,
// close boxes and moves by the user from the form windows (see QtFormHandle.h). Nothing is
// called in the core while it is busy (TApplication::Busy).
#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "backends/qt/QtText.h"
#include "toolkit/Forms.h"

class QEvent;
class QObject;
class QTimer;
class QWidget;
class TQtFormHandle;
class TQtFormWindow;

class TQtPlatform : public IPlatform {
 public:
  // Needs the QApplication to exist, and to outlive the platform.
  TQtPlatform();
  ~TQtPlatform() override;
  TQtPlatform(const TQtPlatform&) = delete;
  TQtPlatform& operator=(const TQtPlatform&) = delete;

  // ---- IPlatform ----
  TSize ScreenSize() override;
  TSize DesktopSize() override;
  std::vector<TMonitor> Monitors() override;
  TPoint CursorPos() override;
  void AskCursor(unsigned token) override;
  TFrameMetrics DefaultFrameMetrics(TFormBorderStyle style, bool hasMenu) override;
  std::unique_ptr<IFormHandle> CreateFormHandle(TCustomForm* form) override;
  bool WindowOnScreen() override;
  void PresentFrames() override;
  std::unique_ptr<IWindowHandle> CreateSurfaceHandle(TWinControl* control, IWindowHandle* parent) override;
  std::unique_ptr<IButtonHandle> CreateButtonHandle(TButton* control, IWindowHandle* parent) override;
  std::unique_ptr<IMemoHandle> CreateMemoHandle(TMemo* control, IWindowHandle* parent) override;
  std::unique_ptr<IRichEditHandle> CreateRichEditHandle(TRichEdit* control, IWindowHandle* parent) override;
  std::unique_ptr<IComboBoxHandle> CreateComboBoxHandle(TComboBox* control, IWindowHandle* parent) override;
  bool StartTimer(TTimerToken token, unsigned ms) override;
  void StopTimer(TTimerToken token) override;
  unsigned TickCount() override;
  void Run() override;
  void Quit() override;
  void WakeUp() override;
  int MessageBox(const String& text, const String& caption, unsigned flags) override;
  void ShowError(const String& message) override;
  ITextService& Text() override { return FText; }
  void AccessChanged(TControl* control, TAccessChange change, TAccessStates states) override;

  // The idle moment now: the windows' geometry taken in, then Application->Idle. Nothing
  // is painted here: surfaces are painted just before Qt draws a frame (PaintBeforeFrame).
  void RunIdle();
  // Paints every invalid surface through the core, at each window's pixel ratio as it is
  // now. Runs before Qt composes a window's frame, so the frame shows what the core painted
  // for it.
  void PaintBeforeFrame();
  bool QuitRequested() const { return FQuitRequested; }
  // The name the program's lines on stderr begin with.
  void SetProgramName(const std::string& name) { FProgramName = name; }
  // An error report could not be shown as a window (see ShowError): it went to stderr and
  // the loop was ended, so the program ends with a failure status.
  bool ErrorReportedOnStderr() const { return FErrorOnStderr; }

  // ---- for the handles ----
  // Runs a call into the core; an exception goes to the toolkit's error report.
  void Guard(const std::function<void()>& call);
  // The same, but the error report waits for the loop (for calls made while Qt paints).
  void GuardDeferred(const std::function<void()>& call);
  void FormCreated(TQtFormHandle* handle);
  void FormDestroyed(TQtFormHandle* handle);
  // The window of the application's main form, when it has one.
  QWidget* MainWindow() const;
  // The frame the window system gave a window of this kind, once one has been seen.
  void FrameLearned(bool toolWindow, const TFrameMetrics& frameWithoutMenu);
  // Tells the core when the loop gets to it that the events that came together have been
  // handled (TApplication::EventsSettled).
  void SettleEventsLater();
  int MenuBarHeight();
  // A popup's kind of window (a stay-on-top tool window of the main window), made with its
  // native window a moment after the main window is on the screen, so the first popup
  // shown does not wait for the window system. A form handle asking for that kind of
  // window takes it (and a new one is made a moment later); otherwise nullptr.
  TQtFormWindow* TakeSpareWindow(TQtFormHandle* handle, QWidget* parent, Qt::WindowFlags flags);
  static constexpr int SpareWindowPause = 500;
  // The widgets of the program's windows: a widget inside a form's window, or nullptr.
  TQtFormHandle* FormOfWidget(QWidget* widget) const;

 private:
  class TEventFilter;
  friend class TEventFilter;
  void AboutToBlock();
  // Idle time: the spare window, when one is wanted and the main window is shown.
  void PrepareSpareWindow();
  // A spare window wanted after SpareWindowPause.
  void ScheduleSpareWindow();
  void SyncWindows();
  void SyncPixelRatios();
  bool IsFormWindow(QObject* object) const;
  bool FilterEvent(QObject* watched, QEvent* event);
  void CheckMouseLeft();
  // The core's questions where the cursor is, answered in the order of the X server's
  // events (QtInput.cpp).
  class TCursorQuestions;
  void FocusMoved(QWidget* now);
  // Screens that come, go or change their size are reported to the core once the window
  // system has told all of it (one queued report per burst of Qt's screen signals).
  // (QtScreens.cpp.)
  class TScreenEvents;
  void WatchScreens();
  void ScreensChanged();

  TQtTextService FText;
  QElapsedTimer FClock;
  std::unique_ptr<QObject> FContext;
  std::unique_ptr<TEventFilter> FFilter;
  std::map<TTimerToken, QTimer*> FTimers;
  std::vector<TQtFormHandle*> FForms;
  QTimer* FIdleAgain = nullptr;
  QPointer<TQtFormWindow> FSpare;
  bool FSpareWanted = false;
  bool FSpareScheduled = false;
  bool FWakePending = false;
  bool FScreensChangePending = false;
  std::unique_ptr<QAbstractNativeEventFilter> FScreenEvents;
  std::unique_ptr<QAbstractNativeEventFilter> FCursorQuestions;  // a TCursorQuestions
  std::string FProgramName = "Settings";
  bool FErrorOnStderr = false;
  bool FQuitRequested = false;
  bool FRunning = false;
  int FModal = 0;
  bool FLearned[2] = {false, false};
  TFrameMetrics FLearnedFrame[2];
  int FMenuBarHeight = -1;
  // The last mouse move reported, to report each move once.
  TPoint FLastMovePoint{-100000, -100000};
  unsigned long long FLastMoveStamp = 0;
};

// The widget of a control realised by the Qt platform (for a form: its top-level window),
// or nullptr.
QWidget* NativeWidget(const TWinControl* control);
// The client area widget of a form realised by the Qt platform, or nullptr.
QWidget* ClientWidget(const TCustomForm* form);
