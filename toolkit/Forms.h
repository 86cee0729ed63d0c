// Forms, the screen and the application: showing, hiding, closing and activating
// top-level windows, the message queue, timers, idle processing and the input rules the
// core decides for every backend.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/InputRouter.h"
#include "toolkit/MessageQueue.h"
#include "toolkit/Reports.h"

class TMainMenu;
class TMenuItem;
class TButton;
class TComboBox;

using TCloseEvent = TEvent<void(TObject*, TCloseAction&)>;
using TCloseQueryEvent = TEvent<void(TObject*, bool&)>;
using TIdleEvent = TEvent<void(TObject*, bool&)>;

// What the core knows of a form's window from the window system's reports, and the one
// clock its rules share: when the window came on the screen. Right after a show the
// window system may tell of states in between (X11 while the window manager frames the
// window anew), and a window it has not framed yet may be one without a window manager.
class TWindowTracker {
 public:
  // The window was shown (by the core) at `now`.
  void Shown(unsigned now) {
    FEchoPending = true;
    FShownAt = now;
    FSeen = false;
  }
  // The window shown is not on the screen yet: the time after its show counts from `now`.
  void NotYetOnScreen(unsigned now) { FShownAt = now; }
  // The core asked the window system to activate the window at `now`; its answer may come
  // late (TApplication::ActivationAnswerTime at most).
  void ActivationAsked(unsigned now) { FActivationAskedAt = now; }
  bool AwaitsActivation(unsigned now) const;
  bool FrameKnown() const { return FFrameKnown; }

 private:
  // Shown, and not yet reported by the window system where the core put it.
  bool FEchoPending = false;
  unsigned FShownAt = 0;
  unsigned FActivationAskedAt = 0;
  bool FFrameKnown = false;
  // The last report, kept while the core's answer to it may change with time (an unframed
  // window, or one not where the core put it): the rules look at it again at the idle
  // moment.
  bool FSeen = false;
  bool FRecheck = false;
  TRect FOuter;
  TFrameMetrics FFrame;
  bool FFrameTold = false;
  friend class TApplication;
  friend class TCustomForm;
};

class TCustomForm : public TWinControl {
  TK_CLASS(TCustomForm, TWinControl)
 public:
  // A new form without a stored description: 320 x 240, hidden, sizeable.
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle v);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle v);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition v) { FPosition = v; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState v);
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* menu);
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool v) { FAutoScroll = v; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool v) { FKeyPreview = v; }
  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool v) { FOldCreateOrder = v; }
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int v) { FPixelsPerInch = v; }
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int v) { FTextHeight = v; }
  // Device pixels per logical pixel of the screen the window shows on: 1 until the backend
  // tells another (TApplication::PixelRatioChanged). A new ratio (above 0, at most 8) has
  // every surface of the form painted again at it; sizes and places stay as they are.
  double PixelRatio() const { return FPixelRatio; }
  void SetPixelRatio(double ratio);
  // The bounds the window returns to when it is not maximised.
  TRect RestoredBounds() const { return FRestoredBounds; }

  void SetText(const String& v) override;
  // A window: the main form's, or a secondary one (a dialog), named with the caption.
  void DescribeAccess(TAccessInfo& info) const override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  TPoint ClientOrigin() const override;
  TFrameMetrics FrameMetrics() const;
  bool Showing() const override { return FVisible; }
  void SetBounds(int left, int top, int width, int height) override;
  // One-off fit of the client area to the visible controls when switched on.
  void SetAutoSize(bool v) override;

  void SetVisible(bool v) override;
  // Makes the form visible, brings it to the front and activates it.
  void Show();
  void Hide() override;
  // Runs OnCloseQuery and OnClose; the action decides: hide a secondary form, end the
  // program for the main form.
  void Close();
  bool CloseQuery();
  bool Active() const;
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* control);
  // The control receives the focus when the form is or becomes active.
  void FocusControl(TWinControl* control);
  void SetFocus() override;
  void BringToFront() override;
  // Enter presses the Default button, Esc the Cancel button (without one: see
  // EscapeWithoutCancel).
  bool DialogKey(unsigned key);
  // Esc in a form without a Cancel button: answers whether the form used it. Nothing
  // happens by default.
  virtual bool EscapeWithoutCancel() { return false; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

  // Called once the whole component tree has been loaded.
  virtual void DoCreate();
  virtual void DoActivate();
  virtual void DoDeactivate();
  void MenuChanged();
  // Position rule applied at the first show (and at a later one when the window was left
  // on another monitor than the main form's).
  void ApplyPosition();
  // A secondary window, placed before, whose monitor is not the shown main form's.
  bool LeftOffMainMonitor() const;
  // Size limits in outer terms as they hold now: the user's Constraints, moved by as much
  // as the window system's real frame differs from the frame they were given with, so the
  // client area keeps the limits it was given.
  int LimitMinWidth() const { return Shifted(FConstraints->MinWidth(), FLimitShift.cx); }
  int LimitMinHeight() const { return Shifted(FConstraints->MinHeight(), FLimitShift.cy); }
  int LimitMaxWidth() const { return Shifted(FConstraints->MaxWidth(), FLimitShift.cx); }
  int LimitMaxHeight() const { return Shifted(FConstraints->MaxHeight(), FLimitShift.cy); }
  void ApplyConstraints(int& width, int& height) const override;
  const TWindowTracker& Tracker() const { return FTracker; }

 protected:
  // Bounds taken from the window system's report are not pushed back to the window.
  void TellHandleBounds() override;
  std::unique_ptr<IWindowHandle> MakeNativeHandle(IPlatform& platform, IWindowHandle* parent) override;
  void Notification(TComponent* component, TOperation operation) override;
  // Default WM_ACTIVATE handling: the message is noted, nothing else.
  void WMActivate(TMessage& message);
  IFormHandle* FormHandle() const;
  static int Shifted(int limit, int by) { return limit > 0 ? std::max(1, limit + by) : 0; }
  // New Constraints are given with the frame the window has now.
  void ConstraintsChanged(TObject* sender);

  TFormBorderStyle FBorderStyle = bsSizeable;
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDefaultPosOnly;
  TWindowState FWindowState = wsNormal;
  TMainMenu* FMenu = nullptr;
  bool FAutoScroll = true;
  bool FKeyPreview = false;
  bool FOldCreateOrder = false;
  int FPixelsPerInch = 96;
  int FTextHeight = 13;
  double FPixelRatio = 1.0;
  TWinControl* FActiveControl = nullptr;
  // The form that was active when this one was activated: it is active again when this one
  // hides (TApplication::FormHidden), so the keyboard's focus goes back where it came from.
  TCustomForm* FActivatedFrom = nullptr;
  TRect FRestoredBounds;
  bool FPositioned = false;
  bool FShownBefore = false;  // the form has been shown once
  TSize FLimitShift{0, 0};
  TWindowTracker FTracker;
  // The bounds or state being set come from the window system's report.
  bool FTakingReport = false;

  friend class TApplication;
};

class TForm : public TCustomForm {
  TK_CLASS(TForm, TCustomForm)
 public:
  using TCustomForm::TCustomForm;
};

// Tells whether a control still exists after a call that may free it: a click, mouse or
// paint handler may free its own control, or the form that holds it.
class TControlWatch {
 public:
  explicit TControlWatch(TControl* control);
  ~TControlWatch();
  TControlWatch(const TControlWatch&) = delete;
  TControlWatch& operator=(const TControlWatch&) = delete;
  bool Alive() const { return FControl != nullptr; }

 private:
  TControl* FControl;
  TControlWatch* FNext = nullptr;
  friend class TApplication;
};

class TScreen : public TComponent {
  TK_CLASS(TScreen, TComponent)
 public:
  explicit TScreen(TComponent* owner);
  // The largest side a real screen has (X11 coordinates are 16-bit); a larger, an empty or
  // a negative size reported for a screen counts as unknown.
  static constexpr int MaxSide = 32767;
  static bool SaneSize(TSize size) { return size.cx > 0 && size.cy > 0 && size.cx <= MaxSide && size.cy <= MaxSide; }
  // The screen's size: the primary screen's when the window system reports a sane one,
  // else the whole desktop's when that is sane, else unknown ({0, 0}).
  TSize Size() const;
  bool SizeKnown() const { return Size().cx > 0; }
  // 0 when the size is unknown.
  int Width() const;
  int Height() const;
  int FormCount() const { return static_cast<int>(FForms.size()); }
  TCustomForm* Forms(int index) const { return FForms.at(static_cast<size_t>(index)); }
  TCustomForm* ActiveForm() const { return FActiveForm; }
  // Visible forms from the bottom to the top of the window order; stay-on-top forms above
  // the others.
  std::vector<TCustomForm*> ZOrder() const;
  // The topmost visible form whose outer rectangle holds the screen point.
  TCustomForm* FormAt(TPoint screen) const;
  // The forms in the order they were made (copy it before calling handlers that may free
  // forms).
  const std::vector<TCustomForm*>& FormList() const { return FForms; }
  bool HasForm(const TCustomForm* form) const;

  // ---- activation: the active form is set by the application's activation rules ------
  // Makes the form the active one and raises it in the window order; returns the form that
  // was active before.
  TCustomForm* ChangeActiveForm(TCustomForm* form);

  // Where the window system puts the next window that leaves its position to it: a cascade
  // from the screen's corner, 24 pixels a step, that starts again after eight windows.
  TPoint NextDefaultPosition();

  // ---- monitors: screen coordinates start at the primary monitor's corner -------------
  // The monitors the platform tells of, primary first, less any of absurd size; when none
  // is left, the screen (Size) from 0,0 stands for the only one (none at all while the
  // size is unknown).
  std::vector<TMonitor> Monitors() const;
  // The monitor that holds a window: the one its outer rectangle overlaps most (the first
  // of equals), else the one nearest to it; the primary for no window. An empty monitor
  // when none is known.
  TMonitor MonitorOf(const TCustomForm* form) const;
  // The monitor of the main form, which every secondary window's place is reckoned on.
  TMonitor MainMonitor() const;

 private:
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  void RaiseForm(TCustomForm* form);
  std::vector<TCustomForm*> FForms;
  std::vector<TCustomForm*> FOrder;  // bottom to top
  TCustomForm* FActiveForm = nullptr;
  int FDefaultPlaced = 0;  // windows placed by the window system so far
  friend class TCustomForm;
};

class TApplication : public TComponent {
  TK_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  void Initialize() {}
  // Creates a form owned by the application; the first one becomes the main form.
  template <typename T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    if (!FMainForm) FMainForm = form;
  }
  void SetMainForm(TCustomForm* form) { FMainForm = form; }
  TCustomForm* MainForm() const { return FMainForm; }
  // Shows the main form and runs the loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& v) { FTitle = v; }

  // The application-modal message box: while it is open the program's windows take no
  // input (timers and posted messages keep running). Returns the button pressed (IDOK,
  // IDCANCEL, ...; Esc answers MessageBoxEscapeAnswer).
  int MessageBox(const String& text, const String& caption, unsigned flags);
  // A message box or an error report is open.
  bool Modal() const { return FModalLevel > 0; }
  // The standard error report of an exception (modal like a message box).
  void HandleException(const std::exception& e);
  // An exception that is not a std::exception, caught at the loop's boundary.
  void HandleUnknownException();
  void ShowException(const std::exception& e);

  TIdleEvent OnIdle;

  // ---- the loop ------------------------------------------------------------------------
  // Delivers posted messages, paints what is invalid and runs the idle processing once.
  void ProcessMessages();
  void ProcessPostedMessages();
  // Paints every invalid surface (surfaces invalidated while painting are painted in a
  // further round), after the preparation pass.
  void PaintInvalidSurfaces();
  // The preparation pass, ahead of painting any surface: every invalid surface that is
  // shown runs TWinControl::PrepareSurface, and so do those its preparation invalidates.
  void PrepareInvalidSurfaces();
  // Before a window is made (which takes a while): when windows are on the screen, paints
  // what is invalid and has the platform show those frames at once, so that what the
  // user's last action changed (a marker lit by the hover that opens the window) is seen
  // first. Nothing inside a paint, nor before any window is on the screen: a window still
  // waiting for its first frame gets it at its final size, as usual.
  void PresentPendingFrames();
  // The idle moment: mouse enter/leave tracking, then OnIdle. Returns Done.
  bool Idle();

  // ---- windows, messages and timers: the queue (TMessageQueue) ---------------------------
  HWND RegisterWindow(TWinControl* control) { return FQueue.RegisterWindow(control); }
  void UnregisterWindow(HWND hwnd) { FQueue.UnregisterWindow(hwnd); }
  HWND AllocateHWnd(TWndMethod method) { return FQueue.AllocateHWnd(method); }
  void DeallocateHWnd(HWND hwnd) { FQueue.DeallocateHWnd(hwnd); }
  bool PostMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam) {
    return FQueue.PostMessage(hwnd, msg, wparam, lparam);
  }
  LRESULT SendMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam) {
    return FQueue.SendMessage(hwnd, msg, wparam, lparam);
  }
  size_t PostedMessageCount() const { return FQueue.PostedCount(); }
  // Returns the id, or 0 when no timer can be had.
  std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, unsigned ms) { return FQueue.SetTimer(hwnd, id, ms); }
  bool KillTimer(HWND hwnd, std::uintptr_t id) { return FQueue.KillTimer(hwnd, id); }
  void TimerFired(TTimerToken token);
  bool TimerRunning(HWND hwnd, std::uintptr_t id) const { return FQueue.TimerRunning(hwnd, id); }

  // ---- state the core keeps for input: the input routing (TInputRouter) ----------------
  TInputRouter& Input() { return FInput; }
  TControl* CaptureControl() const { return FInput.CaptureControl(); }
  void SetCaptureControl(TControl* control) { FInput.SetCaptureControl(control); }
  // The control the mouse is over, as of the last idle moment.
  TControl* MouseControl() const { return FInput.MouseControl(); }
  unsigned DoubleClickTime() const { return FInput.DoubleClickTime(); }
  void SetDoubleClickTime(unsigned ms) { FInput.SetDoubleClickTime(ms); }

  // ---- the backend's reports ----------------------------------------------------------
  // A backend posts its reports here (Reports().Post) and the core takes them at the start
  // of each loop turn: ProcessPostedMessages, Idle and PaintBeforeFrame take every record
  // waiting first. The loop is woken when a record lands in an empty queue.
  TReportQueue& Reports() { return FReports; }
  // Takes every record waiting, in order.
  void DeliverReports();
  // A report whose answer the backend needs at once (a key: whether the program used it):
  // the records waiting are taken first, then this one. Answers what its handler answers.
  bool SendReport(const TReport& report);
  // The backend is about to compose a frame of the program's windows: the reports waiting
  // are taken (a new pixel ratio among them), then every invalid surface is painted.
  void PaintBeforeFrame();
  // Entries into the core (the loop's calls, DeliverReports, SendReport, PaintBeforeFrame)
  // made while the core was already inside one, other than from a loop it runs (the event
  // loop, a message box). Zero by construction; with CORVEL2_ABORT_ON_REENTRY set in the
  // environment the program aborts on the first one, naming both.
  int NestedEntries() const { return FNestedEntries; }
  // The core is working (inside an entry): a backend reports by posting then, and does not
  // enter. A frame Qt composes meanwhile shows what the core painted last.
  bool Busy() const { return FEntryDepth > 0; }

  // ---- the handling of each report (also called directly by tests) ---------------------
  // `form` is the window the backend saw the event in; nullptr lets the core find the
  // topmost form at the point.
  void MouseMoved(TCustomForm* form, TPoint screen, TShiftState shift = {}) { FInput.MouseMoved(form, screen, shift); }
  // The cursor is over no window of the program.
  void MouseLeftWindows() { FInput.MouseLeftWindows(); }
  // The cursor left one of the program's windows and is at `screen`: the core finds whether
  // it is over another of them (the visible forms' outer rectangles, frames included), and
  // only where it is over none does the cursor leave all windows (MouseLeftWindows).
  void MouseLeftWindow(TPoint screen) { FInput.MouseLeftWindow(screen); }
  void MouseButtonDown(TCustomForm* form, TMouseButton button, TPoint screen, unsigned time, TShiftState shift = {}) {
    FInput.MouseButtonDown(form, button, screen, time, shift);
  }
  void MouseButtonUp(TCustomForm* form, TMouseButton button, TPoint screen, unsigned time, TShiftState shift = {}) {
    FInput.MouseButtonUp(form, button, screen, time, shift);
  }
  // Returns true when the key was used: by the windowless item with the keyboard focus
  // (ItemKeyPressed), else Enter/Esc on Default/Cancel buttons. `inMenuBar`: the key came
  // while the form's menu bar had the keyboard (only the backend knows). Neither such a key
  // nor one held with Ctrl, Alt or Meta is the form's (KeyIsTheForms).
  bool KeyPressed(TCustomForm* form, unsigned key, TShiftState shift = {}, bool inMenuBar = false);
  // A key held with Ctrl, Alt or Meta is a shortcut, and one in the menu bar is the menu
  // bar's (Enter opens a menu there, Esc leaves it): only other keys go to the form's
  // Default and Cancel buttons and to its windowless items.
  static bool KeyIsTheForms(TShiftState shift, bool inMenuBar) {
    return !inMenuBar && (shift * TShiftState{ssCtrl, ssAlt, ssMeta}).Empty();
  }
  void WindowActivated(TCustomForm* form, bool byClick);
  // The window system activated the window, and may not yet have told of the press that
  // did it: with a mouse button held the activation is the click's; otherwise it waits. A
  // press in the same window (ButtonPressedInWindow) before the end of the batch of events
  // the activation came in (EventsSettled) makes it an activation by a click, and without
  // one it is a plain activation. The window deactivated meanwhile drops it. While an
  // activation the core asked of the window system waits for its answer (ActivationAnswerTime
  // at most), a report of another window is a late answer to an earlier request, not the
  // user's choice, and is let go.
  void WindowActivationReported(TCustomForm* form, bool buttonHeld);
  static constexpr unsigned ActivationAnswerTime = 1000;
  // A mouse button went down in the window, before anything else hears of the press.
  void ButtonPressedInWindow(TCustomForm* form);
  // The batch of window system events that came together has been handled.
  void EventsSettled();
  void WindowDeactivated(TCustomForm* form);
  void CloseBoxPressed(TCustomForm* form);
  // The user (or the window manager) moved or resized the window to this outer rectangle.
  void WindowMovedByUser(TCustomForm* form, const TRect& outer);
  // Where the window system tells the window is now, with `frameChanged` when its frame
  // differs from the one told before (`limitShift` as for WindowFrameChanged). Right after
  // a show the window system may tell of states in between (X11 while the window manager
  // frames the window anew): until the window is reported where the core put it, or
  // EchoTime has passed since the window came on the screen, and in any report with a new
  // frame, the place stays the core's and only the size is taken, so a popup shown again
  // and again never creeps. Answers whether the reported place was taken.
  bool WindowReported(TCustomForm* form, const TRect& outer, bool frameChanged, TSize limitShift);
  // A window shown has not come on the screen yet: the time after its show counts from now.
  void WindowNotYetOnScreen(TCustomForm* form);
  static constexpr unsigned EchoTime = 1000;
  // The window system's raw report of a window on the screen (TReport::WindowGeometry): the
  // frame is taken once the window system tells one, or once the window has stayed
  // unframed for FrameWaitTime after it came on the screen (no window manager frames it);
  // the handle hears of the frame (IFormHandle::FrameTaken), then the place and size are
  // judged by WindowReported. A report the answer to which may change with time is looked
  // at again at the idle moment.
  void WindowSeen(TCustomForm* form, const TRect& outer, const TFrameMetrics& frame, bool frameTold, unsigned time);
  static constexpr unsigned FrameWaitTime = 1000;
  // The window system put the window in this state (the user maximised or restored it).
  void WindowStateChanged(TCustomForm* form, TWindowState state);
  // The frame around the client area changed (the window manager framed the window, went
  // away or came back, or the menu bar changed height). `limitShift` is how much the
  // outer size limits move with it: the change of the window manager's frame, which the
  // window keeps its client size through; 0 for a menu bar, which takes from the client.
  void WindowFrameChanged(TCustomForm* form, TSize limitShift);
  // The screen's size changed, or a screen came or went: every form gets WM_DISPLAYCHANGE
  // with the size TScreen now tells.
  void DisplayChanged();
  // The window shows on a screen of this many device pixels per logical pixel (the screen
  // it first shows on, or another it was moved to): the form paints at that ratio.
  void PixelRatioChanged(TCustomForm* form, double ratio);
  // The user moved the keyboard focus to this control (by a click or Tab).
  void ControlFocused(TWinControl* control);
  // The keyboard focus inside a control with focus items (TWinControl::FocusItems): Tab
  // (`forward`) or Shift+Tab moved into the control or on inside it. Tab into it gives the
  // focus to the first item (Shift+Tab: the last; the first where the arrow keys step),
  // Tab inside to the next one where Tab steps; answers false, with no item focused, when
  // the focus leaves the control in that direction.
  bool ItemFocusTabbed(TWinControl* control, bool forward);
  // The control lost the keyboard focus to another control: no item keeps it.
  void ItemFocusLeft(TWinControl* control);
  // A key while the control has the keyboard focus: the arrow keys, Home and End move
  // among the items of a control that steps so (wrapping around); any key goes to the
  // focused item first (TControl::ItemKeyDown). Answers whether the key was used; a key
  // held with Ctrl, Alt or Meta is no item's (KeyIsTheForms).
  bool ItemKeyPressed(TWinControl* control, unsigned key, TShiftState shift = {});
  void ButtonPressed(TButton* button);
  void ComboItemChosen(TComboBox* combo, int index);
  void ControlTextEdited(TWinControl* control, const String& text);
  void MenuItemChosen(TMenuItem* item);
  // Assistive technology asked a control for one of its actions (TControl::AccessInfo):
  // refused (false) while a modal box is open, for a control not showing or disabled and
  // for an action the control does not list.
  bool AccessActionRequested(TControl* control, TAccessAction action);

  // ---- bookkeeping called by controls --------------------------------------------------
  void SurfaceInvalidated(TWinControl* control);
  void SurfaceDestroyed(TWinControl* control);
  void ControlDestroyed(TControl* control);
  void ControlRemoved(TControl* control);
  // Makes the form the active one (nullptr: none of the program's windows is active). The
  // window system is asked to activate its window, unless the activation is one it
  // reported (`reported`): that is where it is already, or was before a later activation
  // whose own report follows, and asking again would make the older one real (a window
  // manager that prevents focus stealing then keeps the focus from the newer window).
  void ActivateForm(TCustomForm* form, WPARAM how, bool reported = false);
  void FormHidden(TCustomForm* form);

 private:
  // One entry into the core from the backend, for the nesting check.
  class TEntry {
   public:
    TEntry(TApplication& app, const char* name);
    ~TEntry();
    TEntry(const TEntry&) = delete;
    TEntry& operator=(const TEntry&) = delete;

   private:
    TApplication& FApp;
    const char* FOuterName;
  };
  // A loop the core runs through the platform (the event loop, a modal box): entries from
  // it are the loop's, not nested.
  class TLoop {
   public:
    explicit TLoop(TApplication& app);
    ~TLoop();
    TLoop(const TLoop&) = delete;
    TLoop& operator=(const TLoop&) = delete;

   private:
    TApplication& FApp;
    int FDepth;
  };
  void TakeReports();
  bool Deliver(const TReport& report);
  // Reports looked at again as time passes (TWindowTracker).
  void RecheckWindows();
  void DeliverPostedNow();
  bool IdleNow();

  TReportQueue FReports;
  int FEntryDepth = 0;
  int FNestedEntries = 0;
  const char* FEntryName = "";
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  String FTitle;
  TMessageQueue FQueue;
  std::vector<TWinControl*> FDirtySurfaces;
  std::vector<TWinControl*> FPaintList;  // the round being painted; freed ones become null
  TControlWatch* FWatches = nullptr;
  TInputRouter FInput{*this};
  int FModalLevel = 0;
  // An activation reported and not yet decided (WindowActivationReported).
  TCustomForm* FPendingActivation = nullptr;
  // The window whose activation was asked of the window system, and when.
  TCustomForm* FActivationAsked = nullptr;
  friend class TControlWatch;
};

extern TApplication* Application;
extern TScreen* Screen;

// Makes the application and screen objects for a platform, and frees them again.
void InitializeToolkit(IPlatform* platform);
void FinalizeToolkit();

// Services with the names of the window system.
bool GetCursorPos(TPoint& p);
HWND AllocateHWnd(TWndMethod method);
void DeallocateHWnd(HWND hwnd);
std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, unsigned ms, void* unused);
bool KillTimer(HWND hwnd, std::uintptr_t id);
bool PostMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam);
LRESULT SendMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam);
LRESULT DefWindowProc(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam);
unsigned GetTickCount();
