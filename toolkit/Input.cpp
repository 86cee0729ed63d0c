// The backend's reports about windows and controls, and the active form. The mouse and
// the keys go to the input routing (InputRouter.cpp).
#include "toolkit/Forms.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"

// ---- reports ------------------------------------------------------------------------------

void TApplication::WindowActivated(TCustomForm* form, bool byClick) {
  ActivateForm(form, byClick ? WA_CLICKACTIVE : WA_ACTIVE, true);
}

void TApplication::WindowActivationReported(TCustomForm* form, bool buttonHeld) {
  if (FActivationAsked) {
    if (form != FActivationAsked && FActivationAsked->FTracker.AwaitsActivation(GetTickCount())) return;
    FActivationAsked = nullptr;
  }
  // An earlier window's activation is decided first: the events came in that order.
  if (FPendingActivation && FPendingActivation != form) EventsSettled();
  if (buttonHeld) {
    FPendingActivation = nullptr;
    WindowActivated(form, true);
    return;
  }
  FPendingActivation = form;
}

void TApplication::ButtonPressedInWindow(TCustomForm* form) {
  if (!form || FPendingActivation != form) return;
  FPendingActivation = nullptr;
  WindowActivated(form, true);
}

void TApplication::EventsSettled() {
  TCustomForm* form = FPendingActivation;
  if (!form) return;
  FPendingActivation = nullptr;
  WindowActivated(form, false);
}

void TApplication::WindowDeactivated(TCustomForm* form) {
  if (FPendingActivation == form) FPendingActivation = nullptr;
  if (Screen && Screen->ActiveForm() == form) ActivateForm(nullptr, WA_INACTIVE);
}

void TApplication::CloseBoxPressed(TCustomForm* form) {
  if (!Modal()) form->Close();
}

void TApplication::WindowMovedByUser(TCustomForm* form, const TRect& outer) {
  TControlWatch watch(form);
  const bool outerTaking = form->FTakingReport;
  form->FTakingReport = true;
  form->SetBounds(outer.Left, outer.Top, outer.Width(), outer.Height());
  if (watch.Alive()) form->FTakingReport = outerTaking;
}

bool TApplication::WindowReported(TCustomForm* form, const TRect& outer, bool frameChanged, TSize limitShift) {
  TWindowTracker& t = form->FTracker;
  const TRect kept = form->BoundsRect();
  bool keepPlace = frameChanged;
  if (t.FEchoPending) {
    if (outer.Left == kept.Left && outer.Top == kept.Top)
      t.FEchoPending = false;
    else if (GetTickCount() - t.FShownAt <= EchoTime)
      keepPlace = true;
    else
      t.FEchoPending = false;
  }
  const TRect bounds = keepPlace ? Bounds(kept.Left, kept.Top, outer.Width(), outer.Height()) : outer;
  // Nothing of what is taken from the report is pushed back to the window.
  TControlWatch watch(form);
  const bool outerTaking = form->FTakingReport;
  form->FTakingReport = true;
  if (frameChanged) WindowFrameChanged(form, limitShift);
  if (watch.Alive() && !(bounds == form->BoundsRect())) WindowMovedByUser(form, bounds);
  if (watch.Alive()) form->FTakingReport = outerTaking;
  return !keepPlace;
}

bool TWindowTracker::AwaitsActivation(unsigned now) const {
  return now - FActivationAskedAt <= TApplication::ActivationAnswerTime;
}

void TApplication::WindowNotYetOnScreen(TCustomForm* form) { form->FTracker.NotYetOnScreen(GetTickCount()); }

void TApplication::WindowSeen(TCustomForm* form, const TRect& outer, const TFrameMetrics& frame, bool frameTold,
                              unsigned time) {
  TWindowTracker& t = form->FTracker;
  t.FSeen = true;
  t.FOuter = outer;
  t.FFrame = frame;
  t.FFrameTold = frameTold;
  t.FRecheck = false;
  if (!form->Visible() || !form->HasNativeHandle()) return;
  // A window without a border has no frame to wait for; one the window system has not
  // framed a second after it came on the screen has no window manager around it.
  const bool framed = frameTold || form->BorderStyle() == bsNone || time - t.FShownAt > FrameWaitTime;
  if (!framed) {
    t.FRecheck = true;
    return;
  }
  const TFrameMetrics before = form->FrameMetrics();
  const bool first = !t.FFrameKnown;
  const bool changed = first || !(frame == before);
  t.FFrameKnown = true;
  TControlWatch watch(form);
  // A window placed by a guess of its frame, and not where the core put it now that the
  // real frame is known (another window manager's frame, or none), is put in place again.
  const bool replace = first && form->WindowState() == wsNormal && (outer.Left != form->Left() || outer.Top != form->Top());
  if (changed) form->FormHandle()->FrameTaken(frame, replace);
  if (!watch.Alive()) return;
  // The window keeps its client size through a change of the window manager's frame: the
  // outer size limits move with the frame (the guess corrected, or the window manager gone
  // or back).
  const TSize shift{frame.Left + frame.Right - before.Left - before.Right,
                    frame.Top + frame.Bottom - before.Top - before.Bottom};
  const bool taken = WindowReported(form, outer, changed, shift);
  // The place kept (the window not yet where the core put it, or a new frame): looked at
  // again once the time after the show is over.
  if (watch.Alive() && !taken) t.FRecheck = true;
}

void TApplication::RecheckWindows() {
  if (!Screen) return;
  const std::vector<TCustomForm*> forms = Screen->FormList();
  for (TCustomForm* form : forms) {
    if (!Screen->HasForm(form)) continue;
    TWindowTracker& t = form->FTracker;
    if (!t.FRecheck || !t.FSeen) continue;
    const unsigned elapsed = GetTickCount() - t.FShownAt;
    if (elapsed <= std::max(EchoTime, FrameWaitTime)) continue;
    WindowSeen(form, t.FOuter, t.FFrame, t.FFrameTold, GetTickCount());
  }
}

void TApplication::WindowStateChanged(TCustomForm* form, TWindowState state) {
  TControlWatch watch(form);
  form->FTakingReport = true;
  form->SetWindowState(state);
  if (watch.Alive()) form->FTakingReport = false;
}

void TApplication::WindowFrameChanged(TCustomForm* form, TSize limitShift) {
  form->FLimitShift.cx += limitShift.cx;
  form->FLimitShift.cy += limitShift.cy;
  // The client size is reckoned anew from the new frame; the outer rectangle follows from
  // the backend's next report.
  form->BoundsChanged(false, false);
}

void TApplication::DisplayChanged() {
  if (!Screen) return;
  // Not input: it reaches the forms while a message box is open too. A handler may free a
  // form; the ones gone meanwhile are skipped.
  const TSize size = Screen->Size();
  const LPARAM sizeParam = static_cast<LPARAM>((static_cast<unsigned>(size.cy) & 0xFFFF) << 16 |
                                               (static_cast<unsigned>(size.cx) & 0xFFFF));
  const std::vector<TCustomForm*> forms = Screen->FormList();
  for (TCustomForm* form : forms)
    if (Screen->HasForm(form)) form->Perform(WM_DISPLAYCHANGE, 32, sizeParam);
}

void TApplication::PixelRatioChanged(TCustomForm* form, double ratio) {
  if (form && !form->ComponentState().Contains(csDestroying)) form->SetPixelRatio(ratio);
}

void TApplication::ControlFocused(TWinControl* control) {
  if (!control || control->ComponentState().Contains(csDestroying)) return;
  TCustomForm* form = control->ParentForm();
  if (!form || form == control || form->ComponentState().Contains(csDestroying)) return;
  // The focus is there already (or has moved on since, and a later report tells so):
  // nothing is pushed back to the window system.
  form->FActiveControl = control;
}

void TApplication::ButtonPressed(TButton* button) {
  if (!Modal()) button->Click();
}

void TApplication::ComboItemChosen(TComboBox* combo, int index) {
  if (!Modal()) combo->UserChoose(index);
}

void TApplication::ControlTextEdited(TWinControl* control, const String& text) {
  if (Modal()) return;
  if (auto* combo = dynamic_cast<TComboBox*>(control))
    combo->UserEdited(text);
  else if (auto* memo = dynamic_cast<TCustomMemo*>(control))
    memo->UserEdited(text);
}

void TApplication::MenuItemChosen(TMenuItem* item) {
  if (!Modal()) item->Click();
}

// ---- activation -------------------------------------------------------------------------

void TApplication::ActivateForm(TCustomForm* form, WPARAM how, bool reported) {
  if (!Screen) return;
  if (Screen->ActiveForm() == form) return;
  if (form && !form->Visible()) return;
  TCustomForm* old = Screen->ChangeActiveForm(form);
  if (form && old && old != form) form->FActivatedFrom = old;
  if (old) {
    old->Perform(WM_ACTIVATE, WA_INACTIVE, form ? static_cast<LPARAM>(form->Handle()) : 0);
    old->DoDeactivate();
  }
  if (form && Screen->ActiveForm() == form) {
    if (!reported && form->FNative && form->FormHandle()->Activate()) {
      FActivationAsked = form;
      form->FTracker.ActivationAsked(GetTickCount());
    }
    form->Perform(WM_ACTIVATE, how, old ? static_cast<LPARAM>(old->Handle()) : 0);
    form->DoActivate();
    if (form->FActiveControl && form->FActiveControl->NativeHandle()) form->FActiveControl->NativeHandle()->FocusChanged();
  }
}

void TApplication::FormHidden(TCustomForm* form) {
  if (!Screen || Screen->ActiveForm() != form) return;
  std::vector<TCustomForm*> order = Screen->ZOrder();
  TCustomForm* next = nullptr;
  // The form this one was activated from, or the one that form came from, when it is still
  // shown (a popup opened from another popup that closed meanwhile); else the topmost form.
  const auto shown = [&order](const TCustomForm* f) { return std::find(order.begin(), order.end(), f) != order.end(); };
  TCustomForm* from = form->FActivatedFrom;
  for (size_t steps = 0; from && steps < order.size() + Screen->FormList().size() && Screen->HasForm(from); ++steps) {
    if (from != form && shown(from)) {
      next = from;
      break;
    }
    from = from->FActivatedFrom;
  }
  for (size_t i = order.size(); !next && i-- > 0;)
    if (order[i] != form) next = order[i];
  ActivateForm(next, WA_ACTIVE);
  if (Screen->ActiveForm() == form) ActivateForm(nullptr, WA_INACTIVE);
}
