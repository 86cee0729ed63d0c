// The backend's report records, their queue, and the core's delivery of them.
#include "toolkit/Reports.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"

// ---- records ------------------------------------------------------------------------------

namespace {
// Sets only the kind and the sender. The other fields keep TReport's defaults (0, false, empty),
// so a handler must read only the fields that this kind's maker fills in.
TReport Make(TReportKind kind, TCustomForm* form = nullptr, TControl* control = nullptr) {
  TReport r;
  r.Kind = kind;
  r.Form = form;
  r.Control = control;
  return r;
}
}  // namespace

TReport TReport::MouseMoved(TCustomForm* form, TPoint screen, TShiftState shift) {
  TReport r = Make(rkMouseMoved, form);
  r.Point = screen;
  r.Shift = shift;
  return r;
}

TReport TReport::MouseButtonDown(TCustomForm* form, TMouseButton button, TPoint screen, unsigned time,
                                 TShiftState shift) {
  TReport r = Make(rkMouseButtonDown, form);
  r.Button = button;
  r.Point = screen;
  r.Time = time;
  r.Shift = shift;
  return r;
}

TReport TReport::MouseButtonUp(TCustomForm* form, TMouseButton button, TPoint screen, unsigned time,
                               TShiftState shift) {
  // Both button records carry the same fields, so the release is built as a press and only its
  // kind is changed. A field added to the press reaches the release too.
  TReport r = MouseButtonDown(form, button, screen, time, shift);
  r.Kind = rkMouseButtonUp;
  return r;
}

TReport TReport::CursorLeftWindows(TPoint screen) {
  TReport r = Make(rkCursorLeftWindows);
  r.Point = screen;
  return r;
}

TReport TReport::CursorAt(TPoint screen, unsigned token) {
  TReport r = Make(rkCursorAt);
  r.Point = screen;
  // Key holds the question's token here, not a key. Deliver hands it back with the point, so the
  // answer can be matched to its question.
  r.Key = token;
  return r;
}

TReport TReport::KeyPressed(TCustomForm* form, unsigned key, TShiftState shift, bool inMenuBar) {
  TReport r = Make(rkKey, form);
  r.Key = key;
  r.Shift = shift;
  // Flag is shared by several kinds with different meanings: in the menu bar here, tab direction,
  // button held, by click or frame told in others. Only Kind tells which one applies.
  r.Flag = inMenuBar;
  return r;
}

TReport TReport::ItemFocusTabbed(TWinControl* control, bool forward) {
  // Form stays null in the records about a control. ControlDestroyed can still drop them, because
  // it compares the Control field as well.
  TReport r = Make(rkItemFocusTabbed, nullptr, control);
  r.Flag = forward;
  return r;
}

TReport TReport::ItemFocusLeft(TWinControl* control) { return Make(rkItemFocusLeft, nullptr, control); }

TReport TReport::ItemKey(TWinControl* control, unsigned key, TShiftState shift) {
  TReport r = Make(rkItemKey, nullptr, control);
  r.Key = key;
  r.Shift = shift;
  return r;
}

TReport TReport::ActivationReported(TCustomForm* form, bool buttonHeld) {
  TReport r = Make(rkActivationReported, form);
  r.Flag = buttonHeld;
  return r;
}

TReport TReport::WindowActivated(TCustomForm* form, bool byClick) {
  TReport r = Make(rkWindowActivated, form);
  r.Flag = byClick;
  return r;
}

TReport TReport::ButtonPressedInWindow(TCustomForm* form) { return Make(rkButtonPressedInWindow, form); }
TReport TReport::EventsSettled() { return Make(rkEventsSettled); }
TReport TReport::WindowDeactivated(TCustomForm* form) { return Make(rkWindowDeactivated, form); }
TReport TReport::CloseBox(TCustomForm* form) { return Make(rkCloseBox, form); }

TReport TReport::WindowState(TCustomForm* form, TWindowState state) {
  TReport r = Make(rkWindowState, form);
  r.State = state;
  return r;
}

TReport TReport::WindowNotYetOnScreen(TCustomForm* form, unsigned time) {
  TReport r = Make(rkWindowNotYetOnScreen, form);
  r.Time = time;
  return r;
}

TReport TReport::WindowGeometry(TCustomForm* form, const TRect& outer, const TFrameMetrics& frame, bool frameTold,
                                unsigned time) {
  TReport r = Make(rkWindowGeometry, form);
  r.Rect = outer;
  r.Frame = frame;
  r.Flag = frameTold;
  r.Time = time;
  return r;
}

TReport TReport::WindowMovedByUser(TCustomForm* form, const TRect& outer) {
  TReport r = Make(rkWindowMovedByUser, form);
  r.Rect = outer;
  return r;
}

TReport TReport::MenuBarChanged(TCustomForm* form) { return Make(rkMenuBarChanged, form); }

TReport TReport::PixelRatio(TCustomForm* form, double ratio) {
  TReport r = Make(rkPixelRatio, form);
  r.Ratio = ratio;
  return r;
}

TReport TReport::DisplayChanged() { return Make(rkDisplayChanged); }

TReport TReport::Timer(TTimerToken token) {
  TReport r = Make(rkTimer);
  // The timer token travels in Key, as the cursor token does, and Deliver passes it to TimerFired.
  r.Key = token;
  return r;
}

TReport TReport::ControlFocused(TWinControl* control) { return Make(rkControlFocused, nullptr, control); }
TReport TReport::ButtonPressed(TControl* button) { return Make(rkButtonPressed, nullptr, button); }

TReport TReport::ComboItemChosen(TControl* combo, int index) {
  TReport r = Make(rkComboItemChosen, nullptr, combo);
  r.Index = index;
  return r;
}

TReport TReport::TextEdited(TWinControl* control, const String& text) {
  TReport r = Make(rkTextEdited, nullptr, control);
  r.Text = text;
  return r;
}

TReport TReport::MenuItemChosen(TCustomForm* form, TMenuItem* item) {
  TReport r = Make(rkMenuItemChosen, form);
  // ControlDestroyed doesn't look at Item, so this pointer may be out of date when the record is
  // taken. Deliver therefore searches the form's menu for it before use.
  r.Item = item;
  return r;
}

TReport TReport::AccessAction(TControl* control, TAccessAction action) {
  TReport r = Make(rkAccessAction, nullptr, control);
  r.Action = action;
  return r;
}

// ---- the queue ------------------------------------------------------------------------------

void TReportQueue::Post(TReport report) {
  // Must be read before the push, since afterwards the queue is never empty. Three posts into an
  // empty queue call OnFirst once, for the first. The call comes after the push, so the callback
  // already finds the record in the queue.
  const bool first = FRecords.empty();
  FRecords.push_back(std::move(report));
  if (first && OnFirst) OnFirst();
}

// The queue must not be empty: front() on an empty deque is undefined. TakeReports tests Empty()
// before each call.
TReport TReportQueue::Take() {
  TReport r = std::move(FRecords.front());
  FRecords.pop_front();
  return r;
}

// Drops each waiting record that names the control, as its sender or as its form, and keeps the
// order of the rest. A form is a control too, so freeing one removes the window records as well.
// The argument must not be null, because records such as EventsSettled have both pointers null and
// would match.
void TReportQueue::ControlDestroyed(const TControl* control) {
  std::erase_if(FRecords, [control](const TReport& r) {
    return r.Control == control || static_cast<const TControl*>(r.Form) == control;
  });
}

// ---- delivery ---------------------------------------------------------------------------------

namespace {
bool ReentryAborts() {
  // The variable is read once, at the first nested entry, and later changes to it have no effect.
  // Unset, empty or starting with '0' means off, so "0" and "01" are off and "1" is on.
  static const bool aborts = [] {
    const char* v = std::getenv("CORVEL2_ABORT_ON_REENTRY");
    return v && *v && *v != '0';
  }();
  return aborts;
}
}  // namespace

// Marks the core as busy for the life of this object. A depth above zero on arrival means a call
// came in while another was still running. It is counted, and ends the program if the environment
// asks for that. Example: SendReport inside DeliverReports adds one to FNestedEntries and raises
// the depth from 1 to 2.
TApplication::TEntry::TEntry(TApplication& app, const char* name) : FApp(app) {
  if (FApp.FEntryDepth > 0) {
    ++FApp.FNestedEntries;
    if (ReentryAborts()) {
      std::fprintf(stderr, "core entered from inside itself: %s inside %s\n", name, FApp.FEntryName);
      std::abort();
    }
  }
  // The outer name is kept so that the destructor can put it back. The message above needs it too,
  // so FEntryName changes only after that test.
  FOuterName = FApp.FEntryName;
  FApp.FEntryName = name;
  ++FApp.FEntryDepth;
}

// Runs when an exception leaves the scope as well, so depth and name stay balanced.
TApplication::TEntry::~TEntry() {
  --FApp.FEntryDepth;
  FApp.FEntryName = FOuterName;
}

// For a message loop run from inside a handler. With the depth at 0, the deliveries that loop
// makes don't count as nested entries. The destructor puts the old depth back: 1 before, 0 during
// the loop, 1 after.
TApplication::TLoop::TLoop(TApplication& app) : FApp(app), FDepth(app.FEntryDepth) { FApp.FEntryDepth = 0; }
TApplication::TLoop::~TLoop() { FApp.FEntryDepth = FDepth; }

void TApplication::DeliverReports() {
  TEntry entry(*this, "DeliverReports");
  TakeReports();
}

// Handles one record at once and returns its answer. Waiting records go first, so a key meets the
// state that earlier clicks and focus changes led to.
bool TApplication::SendReport(const TReport& report) {
  TEntry entry(*this, "SendReport");
  TakeReports();
  // Stays false if the handler throws, so a failed record counts as not used.
  bool answer = false;
  try {
    answer = Deliver(report);
  } catch (const std::exception& e) {
    HandleException(e);
  }
  // Takes what the handler itself posted, so that these records don't wait for the next loop turn.
  TakeReports();
  return answer;
}

void TApplication::TakeReports() {
  // Records that come in meanwhile are taken in the same round, in order; a record is out
  // of the queue before it is handled, so a loop run by a handler (a message box) takes
  // the next ones and nothing is handled twice.
  while (!FReports.Empty()) {
    const TReport report = FReports.Take();
    // The try block is inside the loop, so one failing handler doesn't hold up the records behind
    // it. Only exceptions derived from std::exception are caught. Deliver's answer is dropped,
    // since nobody waits for a posted record.
    try {
      Deliver(report);
    } catch (const std::exception& e) {
      HandleException(e);
    }
  }
}

// Calls the one handler for the record's kind. Only keys, item keys, tabbed item focus and
// accessibility actions give a real answer; the other kinds return false.
bool TApplication::Deliver(const TReport& r) {
  // Records that only tell where the cursor went skip this call. All others, button presses
  // included, have it run before their handler.
  if (r.Kind != rkMouseMoved && r.Kind != rkCursorLeftWindows && r.Kind != rkCursorAt) FInput.TrackBeforeReport();
  switch (r.Kind) {
    case rkMouseMoved: MouseMoved(r.Form, r.Point, r.Shift); return false;
    case rkMouseButtonDown: MouseButtonDown(r.Form, r.Button, r.Point, r.Time, r.Shift); return false;
    case rkMouseButtonUp: MouseButtonUp(r.Form, r.Button, r.Point, r.Time, r.Shift); return false;
    case rkCursorLeftWindows: MouseLeftWindow(r.Point); return false;
    case rkCursorAt: FInput.CursorAnswered(r.Point, r.Key); return false;
    case rkKey: return KeyPressed(r.Form, r.Key, r.Shift, r.Flag);
    // The cast is unchecked. It holds because the makers of these item records accept only a
    // TWinControl.
    case rkItemFocusTabbed: return ItemFocusTabbed(static_cast<TWinControl*>(r.Control), r.Flag);
    case rkItemFocusLeft: ItemFocusLeft(static_cast<TWinControl*>(r.Control)); return false;
    case rkItemKey: return ItemKeyPressed(static_cast<TWinControl*>(r.Control), r.Key, r.Shift);
    case rkActivationReported: WindowActivationReported(r.Form, r.Flag); return false;
    case rkWindowActivated: WindowActivated(r.Form, r.Flag); return false;
    case rkButtonPressedInWindow: ButtonPressedInWindow(r.Form); return false;
    case rkEventsSettled: EventsSettled(); return false;
    case rkWindowDeactivated: WindowDeactivated(r.Form); return false;
    case rkCloseBox: CloseBoxPressed(r.Form); return false;
    case rkWindowState: WindowStateChanged(r.Form, r.State); return false;
    // The form is dereferenced right here, so this kind needs a non-null Form.
    case rkWindowNotYetOnScreen: r.Form->FTracker.NotYetOnScreen(r.Time); return false;
    case rkWindowGeometry: WindowSeen(r.Form, r.Rect, r.Frame, r.Flag, r.Time); return false;
    case rkWindowMovedByUser: WindowMovedByUser(r.Form, r.Rect); return false;
    // The record carries no size, so the change goes through the general frame handler with a size
    // of 0 by 0.
    case rkMenuBarChanged: WindowFrameChanged(r.Form, TSize{0, 0}); return false;
    case rkPixelRatio: PixelRatioChanged(r.Form, r.Ratio); return false;
    case rkDisplayChanged: DisplayChanged(); return false;
    case rkTimer: TimerFired(r.Key); return false;
    case rkControlFocused: ControlFocused(static_cast<TWinControl*>(r.Control)); return false;
    // ButtonPressed and ComboItemChosen accept a plain TControl, so whoever posts them must pass a
    // real TButton or TComboBox. Nothing checks it here.
    case rkButtonPressed: ButtonPressed(static_cast<TButton*>(r.Control)); return false;
    case rkComboItemChosen: ComboItemChosen(static_cast<TComboBox*>(r.Control), r.Index); return false;
    case rkTextEdited: ControlTextEdited(static_cast<TWinControl*>(r.Control), r.Text); return false;
    case rkMenuItemChosen:
      // The item may have left the form's menu (or been freed) since the backend saw it.
      if (!r.Form || (r.Form->Menu() && r.Form->Menu()->Holds(r.Item))) MenuItemChosen(r.Item);
      return false;
    case rkAccessAction: return AccessActionRequested(r.Control, r.Action);
  }
  // Reached only by a value outside the enum, as each case returns. Without a default label,
  // compilers can warn when a new kind has no case.
  return false;
}
