// The input rules the core decides for every backend: the control under the cursor, mouse
// capture, clicks and double clicks, enter and leave, Enter and Esc, and the active form.
#include "toolkit/Forms.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"

// ---- input ------------------------------------------------------------------------------

void TApplication::MouseMoved(TCustomForm* form, TPoint screen, TShiftState shift) {
  if (Modal()) return;  // the program's windows take no input while a modal box is open
  FMouseOverProgram = true;
  CursorReported(screen);
  if (!form && Screen) form = Screen->FormAt(screen);
  TControl* target = FCaptureControl ? FCaptureControl : ControlAtScreen(form, screen, false);
  if (!target) return;
  TPoint p = target->ScreenToClient(screen);
  target->MouseMove(shift, p.X, p.Y);
}

void TApplication::MouseLeftWindows() { FMouseOverProgram = false; }

void TApplication::MouseButtonDown(TCustomForm* form, TMouseButton button, TPoint screen, unsigned time, TShiftState shift) {
  if (Modal()) return;
  FMouseOverProgram = true;
  CursorReported(screen);
  // A move and a press that reach the program together (a quick user, a busy machine):
  // the leave and enter that the move calls for run before the press, as if the loop had
  // had its idle moment in between, so the press meets the control the user sees entered.
  {
    TControlWatch watch(form);
    TrackMouseAt(screen);
    if (form && !watch.Alive()) form = nullptr;
  }
  if (!form && Screen) form = Screen->FormAt(screen);
  TControl* target = FCaptureControl ? FCaptureControl : ControlAtScreen(form, screen, false);
  bool dbl = false;
  if (button == mbLeft) {
    dbl = !FLastPressWasDouble && form == FLastPressForm && time - FLastPressTime <= FDoubleClickTime &&
          std::abs(screen.X - FLastPressPoint.X) <= 2 && std::abs(screen.Y - FLastPressPoint.Y) <= 2;
    FLastPressWasDouble = dbl;
    FLastPressForm = form;
    FLastPressPoint = screen;
    FLastPressTime = time;
  }
  if (!target) return;
  if (dbl && !target->ControlStyle().Contains(csDoubleClicks)) dbl = false;
  TPoint p = target->ScreenToClient(screen);
  if (target->ControlStyle().Contains(csCaptureMouse)) FCaptureControl = target;
  if (button == mbLeft) {
    if (dbl) {
      shift.Include(ssDouble);
      if (target->ControlStyle().Contains(csClickEvents)) {
        TControlWatch watch(target);
        target->DblClick();
        if (!watch.Alive()) return;  // the handler freed its control
      }
    } else if (target->ControlStyle().Contains(csClickEvents)) {
      target->SetControlState(target->ControlState() + TControlState{csClicked});
    }
  }
  target->MouseDown(button, shift, p.X, p.Y);
}

void TApplication::MouseButtonUp(TCustomForm* form, TMouseButton button, TPoint screen, unsigned, TShiftState shift) {
  if (Modal()) {
    FCaptureControl = nullptr;  // a press made before the box opened ends without a click
    return;
  }
  CursorReported(screen);
  if (!form && Screen) form = Screen->FormAt(screen);
  TControl* target = FCaptureControl ? FCaptureControl : ControlAtScreen(form, screen, false);
  FCaptureControl = nullptr;
  if (!target) return;
  TPoint p = target->ScreenToClient(screen);
  if (button == mbLeft && target->ControlState().Contains(csClicked)) {
    target->SetControlState(target->ControlState() - TControlState{csClicked});
    if (PtInRect(target->ClientRect(), p)) {
      TControlWatch watch(target);
      target->Click();
      if (!watch.Alive()) return;  // the handler freed its control
    }
  }
  target->MouseUp(button, shift, p.X, p.Y);
}

bool TApplication::KeyPressed(TCustomForm* form, unsigned key, TShiftState) {
  if (Modal()) return false;
  if (!form && Screen) form = Screen->ActiveForm();
  return form && form->DialogKey(key);
}

void TApplication::WindowActivated(TCustomForm* form, bool byClick) {
  ActivateForm(form, byClick ? WA_CLICKACTIVE : WA_ACTIVE);
}

void TApplication::WindowDeactivated(TCustomForm* form) {
  if (Screen && Screen->ActiveForm() == form) ActivateForm(nullptr, WA_INACTIVE);
}

void TApplication::CloseBoxPressed(TCustomForm* form) {
  if (!Modal()) form->Close();
}

void TApplication::WindowMovedByUser(TCustomForm* form, const TRect& outer) {
  form->SetBounds(outer.Left, outer.Top, outer.Width(), outer.Height());
}

void TApplication::WindowStateChanged(TCustomForm* form, TWindowState state) { form->SetWindowState(state); }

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
  const std::vector<TCustomForm*> forms = Screen->FForms;
  for (TCustomForm* form : forms)
    if (std::find(Screen->FForms.begin(), Screen->FForms.end(), form) != Screen->FForms.end())
      form->Perform(WM_DISPLAYCHANGE, 32, sizeParam);
}

void TApplication::PixelRatioChanged(TCustomForm* form, double ratio) {
  if (form && !form->ComponentState().Contains(csDestroying)) form->SetPixelRatio(ratio);
}

void TApplication::ControlFocused(TWinControl* control) {
  if (!control || control->ComponentState().Contains(csDestroying)) return;
  TCustomForm* form = control->ParentForm();
  if (!form || form == control || form->ComponentState().Contains(csDestroying)) return;
  if (form->ActiveControl() != control) form->SetActiveControl(control);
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

// ---- the control under the cursor; enter and leave --------------------------------------

TControl* TApplication::ControlAtScreen(TCustomForm* form, TPoint screen, bool allowDisabled) const {
  if (!form || !form->Visible() || !PtInRect(form->BoundsRect(), screen)) return nullptr;
  TPoint client = form->ScreenToClient(screen);
  if (!PtInRect(form->ClientRect(), client)) return form;
  return form->FindControlAt(client, allowDisabled);
}

void TApplication::CursorReported(TPoint screen) {
  FReportedCursor = screen;
  FCursorReported = true;
}

void TApplication::HandleMouseTracking() {
  // The point the backend has just reported is where the cursor is; the window system is
  // asked only when nothing has been reported since the last idle moment (a modal box was
  // open, or the program has only just started).
  TPoint p = FReportedCursor;
  if (!FCursorReported) GetCursorPos(p);
  FCursorReported = false;
  TrackMouseAt(p);
}

void TApplication::TrackMouseAt(TPoint p) {
  TControl* target = nullptr;
  if (FMouseOverProgram && Screen) target = ControlAtScreen(Screen->FormAt(p), p, true);
  // Enter and leave come in pairs. While a control holds the capture no other control is
  // entered; one the cursor rests on when the capture ends is entered then. A control that
  // was entered is left as soon as the cursor is no longer over it.
  if (FMouseControl != target) {
    TControl* old = FMouseControl;
    const bool oldEntered = FMouseEntered;
    FMouseControl = target;
    FMouseEntered = false;
    if (old && oldEntered) old->Perform(CM_MOUSELEAVE, 0, 0);
  }
  TControl* capture = FCaptureControl;
  if (FMouseControl && !FMouseEntered && (!capture || FMouseControl == capture)) {
    FMouseEntered = true;
    FMouseControl->Perform(CM_MOUSEENTER, 0, 0);
  }
}

// ---- activation -------------------------------------------------------------------------

void TApplication::ActivateForm(TCustomForm* form, WPARAM how) {
  if (!Screen) return;
  TCustomForm* old = Screen->FActiveForm;
  if (old == form) return;
  if (form && !form->Visible()) return;
  Screen->FActiveForm = form;
  if (form) Screen->RaiseForm(form);
  if (old) {
    old->Perform(WM_ACTIVATE, WA_INACTIVE, form ? static_cast<LPARAM>(form->Handle()) : 0);
    old->DoDeactivate();
  }
  if (form && Screen->FActiveForm == form) {
    if (form->FNative) form->FormHandle()->Activate();
    form->Perform(WM_ACTIVATE, how, old ? static_cast<LPARAM>(old->Handle()) : 0);
    form->DoActivate();
    if (form->FActiveControl && form->FActiveControl->NativeHandle()) form->FActiveControl->NativeHandle()->FocusChanged();
  }
}

void TApplication::FormHidden(TCustomForm* form) {
  if (!Screen || Screen->FActiveForm != form) return;
  std::vector<TCustomForm*> order = Screen->ZOrder();
  TCustomForm* next = nullptr;
  for (size_t i = order.size(); i-- > 0;)
    if (order[i] != form) {
      next = order[i];
      break;
    }
  ActivateForm(next, WA_ACTIVE);
  if (Screen->FActiveForm == form) ActivateForm(nullptr, WA_INACTIVE);
}
