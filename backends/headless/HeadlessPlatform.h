// A deterministic platform for tests: a virtual screen, cursor and clock, fixed window
// frames, scripted message-box answers, a record of error reports, and helpers that drive
// the core through the same entry points the Qt backend uses.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolkit/Forms.h"

class TMenuItem;
class THeadlessForm;

// A change notice for assistive technology, as the platform received it.
struct THeadlessAccessNotice {
  TControl* Control;
  TAccessChange Change;
  TAccessStates States;
};

// The crossings between the core and the platform while counting is on: the calls down
// (the platform's and the handles' methods) and the entries into the core (the
// application's entry points the platform calls), by name.
struct THeadlessCrossings {
  std::map<std::string, int> Down;
  std::map<std::string, int> Up;
  int DownTotal() const;
  int UpTotal() const;
};

struct THeadlessMessageBox {
  String Text;
  String Caption;
  unsigned Flags;
  int Answer;
};

class THeadlessPlatform : public IPlatform {
 public:
  explicit THeadlessPlatform(int screenWidth = 1280, int screenHeight = 1024);
  ~THeadlessPlatform() override;

  // ---- IPlatform ----
  TSize ScreenSize() override { return Down("ScreenSize"), FScreen; }
  TSize DesktopSize() override { return Down("DesktopSize"), FDesktop; }
  std::vector<TMonitor> Monitors() override { return Down("Monitors"), FMonitors; }
  TPoint CursorPos() override { return Down("CursorPos"), FCursor; }
  // Answered with the cursor as it is now, behind the reports held back (HoldReports).
  void AskCursor(unsigned token) override;
  TFrameMetrics DefaultFrameMetrics(TFormBorderStyle style, bool hasMenu) override;
  // The frame a window of this style has here.
  static TFrameMetrics FrameOf(TFormBorderStyle style, bool hasMenu);
  std::unique_ptr<IFormHandle> CreateFormHandle(TCustomForm* form) override;
  // A window is on the screen once a loop turn has ended while it was shown.
  bool WindowOnScreen() override;
  void PresentFrames() override;
  std::unique_ptr<IWindowHandle> CreateSurfaceHandle(TWinControl* control, IWindowHandle* parent) override;
  std::unique_ptr<IButtonHandle> CreateButtonHandle(TButton* control, IWindowHandle* parent) override;
  std::unique_ptr<IMemoHandle> CreateMemoHandle(TMemo* control, IWindowHandle* parent) override;
  std::unique_ptr<IRichEditHandle> CreateRichEditHandle(TRichEdit* control, IWindowHandle* parent) override;
  std::unique_ptr<IComboBoxHandle> CreateComboBoxHandle(TComboBox* control, IWindowHandle* parent) override;
  bool StartTimer(TTimerToken token, unsigned ms) override;
  void StopTimer(TTimerToken token) override;
  unsigned TickCount() override { return Down("TickCount"), FNow; }
  void Run() override;
  void Quit() override { FQuitRequested = true; }
  void WakeUp() override { Down("WakeUp"); }
  int MessageBox(const String& text, const String& caption, unsigned flags) override;
  void ShowError(const String& message) override;
  ITextService& Text() override { return Down("Text"), DefaultTextService(); }
  void AccessChanged(TControl* control, TAccessChange change, TAccessStates states) override {
    Down("AccessChanged");
    if (FRecordAccess && change != acDestroyed) FAccessNotices.push_back({control, change, states});
  }

  // ---- the virtual screen, clock and answers ----
  // The size the screen reports (the desktop keeps its own).
  void SetScreenSize(int width, int height) { FScreen = TSize{width, height}; }
  void SetDesktopSize(int width, int height) { FDesktop = TSize{width, height}; }
  // The monitors, primary first, in screen coordinates (none told apart at first: the
  // screen is the only one).
  void SetMonitors(std::vector<TMonitor> monitors) { FMonitors = std::move(monitors); }
  // The screen and the desktop take a new size while the program runs, and the core is
  // told (as the Qt backend tells it of a screen resized with xrandr); then the loop runs.
  void ResizeScreen(int width, int height);
  // Device pixels per logical pixel of the virtual screen (1 at first). Forms with a handle
  // are told at once and forms are told when their handle is made, as the Qt backend
  // tells them of their screen's ratio; then the loop runs.
  void SetPixelRatio(double ratio);
  double PixelRatio() const { return FPixelRatio; }
  // Puts the cursor somewhere without telling the core (a move the loop has not seen yet).
  void SetCursorPos(TPoint p) { FCursor = p; }
  // Moves the clock; due timers fire in time order, and the loop runs after each tick.
  void AdvanceTime(unsigned ms);
  // At most this many timers at once (-1: no limit).
  void SetTimerLimit(int limit) { FTimerLimit = limit; }
  int RunningTimers() const { return static_cast<int>(FTimers.size()); }
  // Answers for the next message boxes, in order; without one a box answers its default
  // button.
  void QueueMessageBoxAnswer(int answer) { FAnswers.push_back(answer); }
  // The next message box is answered with Esc (MessageBoxEscapeAnswer; a box that Esc does
  // not close answers its default button).
  void QueueMessageBoxEscape() { FAnswers.push_back(kEscapeAnswer); }
  // The next message box is closed without a button (the window's close box where Esc does
  // not close it): the platform answers 0 and the core decides the answer.
  void QueueMessageBoxClosed() { FAnswers.push_back(0); }
  // Runs while each message box or error report is open, before it is answered (a test may
  // move the clock or try input there); the box's record is complete but for its answer.
  void SetWhileModal(std::function<void(const THeadlessMessageBox&)> hook) { FWhileModal = std::move(hook); }
  const std::vector<THeadlessMessageBox>& MessageBoxes() const { return FBoxes; }
  // The virtual window system makes a window active at once when asked, and tells nothing
  // (at first); with `later` it answers like a real one, afterwards, with a report the test
  // sends (Application->WindowActivationReported).
  void AnswerActivationsLater(bool later) { FActivationAnsweredLater = later; }
  // How often the core had the frames on the screen shown at once, and what runs each time.
  int FramesPresented() const { return FFramesPresented; }
  void SetWhilePresenting(std::function<void()> hook) { FWhilePresenting = std::move(hook); }
  const std::vector<String>& Errors() const { return FErrors; }
  bool QuitRequested() const { return FQuitRequested; }
  // The change notices for assistive technology since recording was switched on (it is off
  // at first, so long runs keep nothing), freed controls' notices included.
  void RecordAccessNotices(bool on) { FRecordAccess = on; }
  const std::vector<THeadlessAccessNotice>& AccessNotices() const { return FAccessNotices; }
  void ClearAccessNotices() { FAccessNotices.clear(); }
  // Counts the crossings between the core and this platform from now on (off: stops and
  // forgets them).
  // Posts a report as a window system would (the core takes it at the next loop turn), and
  // has the core take the reports waiting now.
  void Post(const TReport& report);
  // The program's loop is busy elsewhere: what the user does from now on waits in the
  // window system's queue, in order, while the loop may still turn (ProcessMessages);
  // ReleaseReports hands it all on and runs the loop.
  void HoldReports() { FHolding = true; }
  void ReleaseReports();
  void Deliver();
  void CountCrossings(bool on);
  const THeadlessCrossings& Crossings() const { return FCrossings; }

  // ---- the user ----
  // Moves the cursor to a screen point, reports the move and runs the loop.
  void MouseMove(TPoint screen);
  // The screen point of a control's client point.
  static TPoint ScreenPoint(TControl* control, int x, int y);
  void MoveTo(TControl* control, int x, int y) { MouseMove(ScreenPoint(control, x, y)); }
  void MoveToCentre(TControl* control);
  // The cursor leaves every window of the program.
  void LeaveWindows();
  // The cursor leaves a window for this point, which may lie in another window or in a
  // window's frame.
  void LeaveWindowTo(TPoint screen);
  void MouseDown(TPoint screen, TMouseButton button = mbLeft);
  void MouseUp(TPoint screen, TMouseButton button = mbLeft);
  // Press and release at one point; activates the window under it first, as a click does.
  void Click(TPoint screen);
  void ClickControl(TControl* control) { Click(CentreOf(control)); }
  static TPoint CentreOf(TControl* control);
  // A key pressed in the active form, held with `shift`; `inMenuBar`: while its menu bar has
  // the keyboard.
  bool PressKey(unsigned key, TShiftState shift = {}, bool inMenuBar = false);
  void Activate(TCustomForm* form, bool byClick = false);
  void CloseBox(TCustomForm* form);
  void MoveWindow(TCustomForm* form, const TRect& outer);
  void ChooseComboItem(TComboBox* combo, int index);
  void TypeComboText(TComboBox* combo, const String& text);
  void PressButton(TButton* button);
  void ChooseMenuItem(TMenuItem* item);
  // Runs the loop once: posted messages, painting, the idle moment.
  void ProcessMessages();

 private:
  void StopTimerNow(TTimerToken token);
  void Down(const char* what) {
    if (FCounting) ++FCrossings.Down[what];
  }
  void Up(const char* what) {
    if (FCounting) ++FCrossings.Up[what];
  }
  struct Timer {
    TTimerToken Token;
    unsigned Period;
    unsigned Due;
    unsigned Order;
  };
  TSize FScreen;
  std::vector<TMonitor> FMonitors;
  double FPixelRatio = 1.0;
  TSize FDesktop;
  TPoint FCursor{-1, -1};
  unsigned FNow = 1000;
  unsigned FTimerOrder = 0;
  std::vector<Timer> FTimers;
  int FTimerLimit = -1;
  static constexpr int kEscapeAnswer = -1;
  std::deque<int> FAnswers;
  std::function<void(const THeadlessMessageBox&)> FWhileModal;
  std::vector<THeadlessMessageBox> FBoxes;
  std::vector<String> FErrors;
  std::vector<THeadlessAccessNotice> FAccessNotices;
  bool FRecordAccess = false;
  bool FQuitRequested = false;
  bool FCounting = false;
  THeadlessCrossings FCrossings;
  std::vector<THeadlessForm*> FForms;
  int FFramesPresented = 0;
  bool FActivationAnsweredLater = false;
  std::function<void()> FWhilePresenting;
  bool FHolding = false;
  std::vector<TReport> FHeld;
};

// Sets up the toolkit on a headless platform for one test and tears it down afterwards.
class THeadlessSession {
 public:
  explicit THeadlessSession(int screenWidth = 1280, int screenHeight = 1024);
  ~THeadlessSession();
  THeadlessSession(const THeadlessSession&) = delete;
  THeadlessSession& operator=(const THeadlessSession&) = delete;
  THeadlessPlatform& Platform() { return FPlatform; }

 private:
  THeadlessPlatform FPlatform;
};
