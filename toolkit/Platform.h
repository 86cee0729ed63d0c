// The platform interface: what a backend realises for the toolkit core. The core owns all
// behaviour; a backend only realises native things and posts what the user and the window
// system do as report records to the core's queue (toolkit/Reports.h).
#pragma once

#include <memory>
#include <vector>

#include "toolkit/Accessibility.h"
#include "toolkit/Graphics.h"

class TControl;
class TWinControl;
class TCustomForm;
class TButton;
class TMemo;
class TRichEdit;
class TComboBox;
class TMainMenu;

// Frame of a top-level window around its client area; Top includes caption and menu bar.
struct TFrameMetrics {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TFrameMetrics&) const = default;
};

// ---------------------------------------------------------------------------------------
// Handles: one small object per native thing, one interface per kind. A handle is made
// when its window is first shown (or when a control joins a parent that has one), pulls
// every property from its core object when made, and is told of later changes.

class IWindowHandle {
 public:
  virtual ~IWindowHandle() = default;
  // Bounds in the parent's client coordinates (for forms: outer bounds on the screen).
  virtual void BoundsChanged() = 0;
  virtual void VisibleChanged() = 0;
  virtual void EnabledChanged() {}
  virtual void FocusChanged() {}
  // The control's font changed.
  virtual void FontChanged() {}
  // The tab order of the control's windowed children changed.
  virtual void TabOrderChanged() {}
  // A rectangle of the control's surface (client coordinates) needs painting.
  virtual void Invalidate(const TRect& rect) {}
  // The control was moved in its parent's child order.
  virtual void ZOrderChanged() {}
};

class IFormHandle : public virtual IWindowHandle {
 public:
  virtual void CaptionChanged() = 0;
  virtual void StyleChanged() = 0;        // BorderStyle, FormStyle, Constraints, WindowState
  virtual void MenuChanged() = 0;         // the main menu's items, captions or check marks
  // Makes the window the active one. Answers true when that was asked of the window system
  // and its answer comes later as a report (TApplication::WindowActivationReported); false
  // when the window was active already or is not shown.
  virtual bool Activate() = 0;
  // The frame around the client area as the window system draws it.
  virtual TFrameMetrics FrameMetrics() = 0;
  // The core took the window's place or size from the window system's report: the window
  // is there already, and nothing is pushed back to it (a report may tell of a moment
  // before, and pushing that would make it real again).
  virtual void BoundsTaken() {}
  // The core took the window's state (maximised, restored, minimised) from its report.
  virtual void StateTaken() {}
  // The core took this frame (menu bar included) from the window system's report: from now
  // on FrameMetrics answers it. `replace` when the window was placed by a guess of its
  // frame and is not where the core put it: its frame's corner is to be put at the form's
  // place again, with the frame now known.
  virtual void FrameTaken(const TFrameMetrics& frame, bool replace) {}
  // Device pixels per logical pixel of the screen the window is on, asked once when the
  // handle is made (later changes come as reports); 0 when not known.
  virtual double PixelRatio() { return 0.0; }
};

class IButtonHandle : public virtual IWindowHandle {
 public:
  virtual void CaptionChanged() = 0;
  virtual void DefaultChanged() {}
};

class IMemoHandle : public virtual IWindowHandle {
 public:
  virtual void TextChanged() = 0;
  virtual void OptionsChanged() = 0;  // ReadOnly, ScrollBars, WordWrap, Color
};

class IRichEditHandle : public virtual IWindowHandle {
 public:
  virtual void TextChanged() = 0;
  virtual void OptionsChanged() = 0;
};

class IComboBoxHandle : public virtual IWindowHandle {
 public:
  virtual void ItemsChanged() = 0;
  virtual void SelectionChanged() = 0;  // ItemIndex and Text
};

// ---------------------------------------------------------------------------------------

using TTimerToken = unsigned;

// A monitor: its rectangle, and what of it windows may cover (less the desktop's panels).
struct TMonitor {
  TRect Bounds;
  TRect WorkArea;
  bool operator==(const TMonitor&) const = default;
};

// The shortest period of a timer, in milliseconds: a timer asked for with a shorter one
// ticks at this period.
constexpr unsigned ShortestTimerPeriod = 10;

class IPlatform {
 public:
  virtual ~IPlatform() = default;

  // The primary screen's size as the window system reports it. An empty, negative or
  // absurd size is taken for unknown by the core (TScreen), which then asks DesktopSize.
  virtual TSize ScreenSize() = 0;
  // The size of the whole desktop: all screens together, or the root window.
  virtual TSize DesktopSize() = 0;
  // The monitors, the primary one first, in the core's screen coordinates: the primary
  // monitor's corner is 0,0, the others lie around it. Empty when the window system tells
  // none apart; the core then takes the screen (ScreenSize) from 0,0 for the only one.
  virtual std::vector<TMonitor> Monitors() = 0;
  // Where the cursor is now. The core asks it only when the reports it has taken tell
  // nothing of the cursor (see GetCursorPos); its input decisions wait for AskCursor.
  virtual TPoint CursorPos() = 0;
  // Where the cursor is, answered as a report (TReport::CursorAt with this token) that
  // comes after the reports of everything the window system did before the question: an
  // answer that overtook a click still on its way would have the click land after the
  // cursor had gone.
  virtual void AskCursor(unsigned token) = 0;
  // The frame a window of this style would get, for windows that have no handle yet.
  virtual TFrameMetrics DefaultFrameMetrics(TFormBorderStyle style, bool hasMenu) = 0;

  virtual std::unique_ptr<IFormHandle> CreateFormHandle(TCustomForm* form) = 0;
  // Whether any of the program's windows is on the screen: shown, and drawn by the window
  // system (a window still waiting for its first frame is not).
  virtual bool WindowOnScreen() = 0;
  // Shows at once the frames the windows on the screen wait for (the core has painted
  // their surfaces), before a piece of work that keeps the loop away for a while.
  virtual void PresentFrames() = 0;
  // Windowed containers that show their surface (panels, board images).
  virtual std::unique_ptr<IWindowHandle> CreateSurfaceHandle(TWinControl* control, IWindowHandle* parent) = 0;
  virtual std::unique_ptr<IButtonHandle> CreateButtonHandle(TButton* control, IWindowHandle* parent) = 0;
  virtual std::unique_ptr<IMemoHandle> CreateMemoHandle(TMemo* control, IWindowHandle* parent) = 0;
  virtual std::unique_ptr<IRichEditHandle> CreateRichEditHandle(TRichEdit* control, IWindowHandle* parent) = 0;
  virtual std::unique_ptr<IComboBoxHandle> CreateComboBoxHandle(TComboBox* control, IWindowHandle* parent) = 0;

  // Timers: the platform posts TReport::Timer(token) every `ms` milliseconds
  // (never less than the core's ShortestTimerPeriod) until stopped. Returns false when no
  // timer can be had.
  virtual bool StartTimer(TTimerToken token, unsigned ms) = 0;
  virtual void StopTimer(TTimerToken token) = 0;
  virtual unsigned TickCount() = 0;  // milliseconds

  // The loop: runs until Quit; calls Application's ProcessPostedMessages when WakeUp was
  // called, and Application's Idle when its queue has run empty.
  virtual void Run() = 0;
  virtual void Quit() = 0;
  virtual void WakeUp() = 0;

  // Application-modal message box; returns the answer of the button pressed (IDOK, IDCANCEL,
  // IDRETRY, ...), or 0 when the box was closed without one (the core then answers
  // MessageBoxClosedAnswer).
  virtual int MessageBox(const String& text, const String& caption, unsigned flags) = 0;
  // The standard error report of an exception.
  virtual void ShowError(const String& message) = 0;

  virtual ITextService& Text() = 0;

  // A control's description for assistive technology changed (TControl::AccessChanged);
  // acDestroyed comes while the control is freed. Backends without such technology ignore it.
  virtual void AccessChanged(TControl* control, TAccessChange change, TAccessStates states) {}
};

// Message box flags and answers.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON1 = 0x0;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_SETFOREGROUND = 0x10000;
constexpr unsigned MB_TOPMOST = 0x40000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The buttons of a message box of these flags, by their answers, in order; flags of no
// known set show OK alone.
struct TMessageBoxButtons {
  int Answers[3];
  int Count;
};
constexpr TMessageBoxButtons MessageBoxButtons(unsigned flags) {
  switch (flags & 0xF) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL, 0}, 2};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}, 3};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, 3};
    case MB_YESNO: return {{IDYES, IDNO, 0}, 2};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL, 0}, 2};
    default: return {{IDOK, 0, 0}, 1};
  }
}

// The default button of a message box of these flags (Enter presses it): the one the
// MB_DEFBUTTON flag names, the last button where the box has fewer.
constexpr int MessageBoxDefaultAnswer(unsigned flags) {
  const TMessageBoxButtons buttons = MessageBoxButtons(flags);
  const int wanted = static_cast<int>((flags >> 8) & 0xF);
  return buttons.Answers[wanted < buttons.Count ? wanted : buttons.Count - 1];
}

// What Esc answers in a message box of these flags: Cancel where the box has one, OK in a
// box with OK alone, 0 where Esc does nothing (Yes/No, Abort/Retry/Ignore).
constexpr int MessageBoxEscapeAnswer(unsigned flags) {
  switch (flags & 0xF) {
    case MB_OK: return IDOK;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    default: return 0;
  }
}

// What a message box closed without a button answers: Cancel, or OK in a box whose only
// button is OK.
constexpr int MessageBoxClosedAnswer(unsigned flags) {
  const unsigned kind = flags & 0xF;
  return kind >= MB_OKCANCEL && kind <= MB_RETRYCANCEL ? IDCANCEL : IDOK;
}

// Virtual key codes the core acts on.
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;

IPlatform* Platform();
void SetPlatform(IPlatform* platform);
