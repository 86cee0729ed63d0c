// A deterministic platform for tests: a virtual screen, cursor and clock, fixed window
// frames, scripted message-box answers, a record of error reports, and helpers that drive
// the core through the same entry points the Qt backend uses.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "toolkit/Forms.h"

class TMenuItem;

// A change notice for assistive technology, as the platform received it.
struct THeadlessAccessNotice {
  TControl* Control;
  TAccessChange Change;
  TAccessStates States;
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
  TSize ScreenSize() override { return FScreen; }
  TSize DesktopSize() override { return FDesktop; }
  TPoint CursorPos() override { return FCursor; }
  TFrameMetrics DefaultFrameMetrics(TFormBorderStyle style, bool hasMenu) override;
  TPoint DefaultWindowPosition(int index) override;
  std::unique_ptr<IFormHandle> CreateFormHandle(TCustomForm* form) override;
  std::unique_ptr<IWindowHandle> CreateSurfaceHandle(TWinControl* control, IWindowHandle* parent) override;
  std::unique_ptr<IButtonHandle> CreateButtonHandle(TButton* control, IWindowHandle* parent) override;
  std::unique_ptr<IMemoHandle> CreateMemoHandle(TMemo* control, IWindowHandle* parent) override;
  std::unique_ptr<IRichEditHandle> CreateRichEditHandle(TRichEdit* control, IWindowHandle* parent) override;
  std::unique_ptr<IComboBoxHandle> CreateComboBoxHandle(TComboBox* control, IWindowHandle* parent) override;
  std::unique_ptr<IStatusBarHandle> CreateStatusBarHandle(TStatusBar* control, IWindowHandle* parent) override;
  bool StartTimer(TTimerToken token, unsigned ms) override;
  void StopTimer(TTimerToken token) override;
  unsigned TickCount() override { return FNow; }
  void Run() override;
  void Quit() override { FQuitRequested = true; }
  void WakeUp() override {}
  int MessageBox(const String& text, const String& caption, unsigned flags) override;
  void ShowError(const String& message) override;
  ITextService& Text() override { return DefaultTextService(); }
  void AccessChanged(TControl* control, TAccessChange change, TAccessStates states) override {
    if (FRecordAccess && change != acDestroyed) FAccessNotices.push_back({control, change, states});
  }

  // ---- the virtual screen, clock and answers ----
  // The size the screen reports (the desktop keeps its own).
  void SetScreenSize(int width, int height) { FScreen = TSize{width, height}; }
  void SetDesktopSize(int width, int height) { FDesktop = TSize{width, height}; }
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
  // Runs while each message box or error report is open, before it is answered (a test may
  // move the clock or try input there); the box's record is complete but for its answer.
  void SetWhileModal(std::function<void(const THeadlessMessageBox&)> hook) { FWhileModal = std::move(hook); }
  const std::vector<THeadlessMessageBox>& MessageBoxes() const { return FBoxes; }
  const std::vector<String>& Errors() const { return FErrors; }
  bool QuitRequested() const { return FQuitRequested; }
  // The change notices for assistive technology since recording was switched on (it is off
  // at first, so long runs keep nothing), freed controls' notices included.
  void RecordAccessNotices(bool on) { FRecordAccess = on; }
  const std::vector<THeadlessAccessNotice>& AccessNotices() const { return FAccessNotices; }
  void ClearAccessNotices() { FAccessNotices.clear(); }

  // ---- the user ----
  // Moves the cursor to a screen point, reports the move and runs the loop.
  void MouseMove(TPoint screen);
  // The screen point of a control's client point.
  static TPoint ScreenPoint(TControl* control, int x, int y);
  void MoveTo(TControl* control, int x, int y) { MouseMove(ScreenPoint(control, x, y)); }
  void MoveToCentre(TControl* control);
  // The cursor leaves every window of the program.
  void LeaveWindows();
  void MouseDown(TPoint screen, TMouseButton button = mbLeft);
  void MouseUp(TPoint screen, TMouseButton button = mbLeft);
  // Press and release at one point; activates the window under it first, as a click does.
  void Click(TPoint screen);
  void ClickControl(TControl* control) { Click(CentreOf(control)); }
  static TPoint CentreOf(TControl* control);
  bool PressKey(unsigned key);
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
  struct Timer {
    TTimerToken Token;
    unsigned Period;
    unsigned Due;
    unsigned Order;
  };
  TSize FScreen;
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
