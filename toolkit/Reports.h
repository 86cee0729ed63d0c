// What a backend reports to the core: plain records in one queue. A backend posts a record
// and returns; the core takes the records in order at one place of each loop turn
// (TApplication::DeliverReports) and decides everything there. A record posted while the
// core is busy (inside a call to the platform: a window made, shown or moved) waits in the
// queue, so the core is never entered from inside itself. A key needs its answer at once
// (whether the program used it, so the window system does not act on it too): it is sent
// instead (TApplication::SendReport), which first takes every record waiting.
#pragma once

#include <deque>
#include <functional>

#include "toolkit/Accessibility.h"
#include "toolkit/Platform.h"

class TControl;
class TCustomForm;
class TMenuItem;
class TWinControl;

enum class TReportKind : Byte {
  rkMouseMoved,
  rkMouseButtonDown,
  rkMouseButtonUp,
  rkCursorLeftWindows,
  rkCursorAt,
  rkKey,
  rkItemFocusTabbed,
  rkItemFocusLeft,
  rkItemKey,
  rkActivationReported,
  rkWindowActivated,
  rkButtonPressedInWindow,
  rkEventsSettled,
  rkWindowDeactivated,
  rkCloseBox,
  rkWindowState,
  rkWindowNotYetOnScreen,
  rkWindowGeometry,
  rkWindowMovedByUser,
  rkMenuBarChanged,
  rkPixelRatio,
  rkDisplayChanged,
  rkTimer,
  rkControlFocused,
  rkButtonPressed,
  rkComboItemChosen,
  rkTextEdited,
  rkMenuItemChosen,
  rkAccessAction,
};
using enum TReportKind;

// One report. Which fields count depends on the kind (see the makers below).
struct TReport {
  TReportKind Kind = rkEventsSettled;
  TCustomForm* Form = nullptr;
  TControl* Control = nullptr;
  TMenuItem* Item = nullptr;
  TPoint Point{};
  TRect Rect{};
  TFrameMetrics Frame{};
  unsigned Time = 0;
  unsigned Key = 0;
  int Index = 0;
  double Ratio = 1.0;
  bool Flag = false;
  TShiftState Shift{};
  TMouseButton Button = mbLeft;
  TWindowState State = wsNormal;
  TAccessAction Action{};
  String Text;

  // ---- the mouse and the keys -----------------------------------------------------------
  // `form` is the window the backend saw the event in; nullptr lets the core find it.
  static TReport MouseMoved(TCustomForm* form, TPoint screen, TShiftState shift = {});
  static TReport MouseButtonDown(TCustomForm* form, TMouseButton button, TPoint screen, unsigned time,
                                 TShiftState shift = {});
  static TReport MouseButtonUp(TCustomForm* form, TMouseButton button, TPoint screen, unsigned time,
                               TShiftState shift = {});
  // The cursor left a window of the program, and is now at `screen`.
  static TReport CursorLeftWindows(TPoint screen);
  // The answer to the core's question where the cursor is (IPlatform::AskCursor).
  static TReport CursorAt(TPoint screen, unsigned token);
  // `inMenuBar`: the key came in the window's menu bar.
  static TReport KeyPressed(TCustomForm* form, unsigned key, TShiftState shift = {}, bool inMenuBar = false);
  static TReport ItemFocusTabbed(TWinControl* control, bool forward);
  static TReport ItemFocusLeft(TWinControl* control);
  static TReport ItemKey(TWinControl* control, unsigned key, TShiftState shift = {});
  // ---- windows --------------------------------------------------------------------------
  static TReport ActivationReported(TCustomForm* form, bool buttonHeld);
  static TReport WindowActivated(TCustomForm* form, bool byClick);
  static TReport ButtonPressedInWindow(TCustomForm* form);
  static TReport EventsSettled();
  static TReport WindowDeactivated(TCustomForm* form);
  static TReport CloseBox(TCustomForm* form);
  static TReport WindowState(TCustomForm* form, TWindowState state);
  // A window shown is not on the screen yet (at `time`).
  static TReport WindowNotYetOnScreen(TCustomForm* form, unsigned time);
  // Where a window on the screen is (`outer`, its frame included) and the frame around its
  // client area (menu bar included). `frameTold` is false while the window system has told
  // no frame at all: on X11 that is a window the window manager has not framed yet, or one
  // without a window manager. `time` is when it was seen.
  static TReport WindowGeometry(TCustomForm* form, const TRect& outer, const TFrameMetrics& frame, bool frameTold,
                                unsigned time);
  // The user moved or resized the window to this outer rectangle (no frame news).
  static TReport WindowMovedByUser(TCustomForm* form, const TRect& outer);
  // The menu bar changed height: the client area gives way.
  static TReport MenuBarChanged(TCustomForm* form);
  static TReport PixelRatio(TCustomForm* form, double ratio);
  static TReport DisplayChanged();
  static TReport Timer(TTimerToken token);
  // ---- controls -------------------------------------------------------------------------
  static TReport ControlFocused(TWinControl* control);
  static TReport ButtonPressed(TControl* button);
  static TReport ComboItemChosen(TControl* combo, int index);
  static TReport TextEdited(TWinControl* control, const String& text);
  // A menu item of the form's menu bar was chosen.
  static TReport MenuItemChosen(TCustomForm* form, TMenuItem* item);
  static TReport AccessAction(TControl* control, TAccessAction action);
};

// The queue. Posting only appends (and wakes the loop when the queue was empty); the
// records of a control or form that is freed meanwhile are dropped.
class TReportQueue {
 public:
  void Post(TReport report);
  bool Empty() const { return FRecords.empty(); }
  size_t Count() const { return FRecords.size(); }
  // The oldest record, taken out of the queue.
  TReport Take();
  void ControlDestroyed(const TControl* control);
  // Called when a record lands in an empty queue (the application wakes the loop).
  std::function<void()> OnFirst;

 private:
  std::deque<TReport> FRecords;
};
