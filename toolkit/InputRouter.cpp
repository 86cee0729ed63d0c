// The input rules the core decides for every backend: the control under the cursor, mouse
// capture, clicks and double clicks, enter and leave, Enter and Esc.
#include "toolkit/InputRouter.h"

#include <cstdlib>

#include "toolkit/Forms.h"

void TInputRouter::MouseMoved(TCustomForm* form, TPoint screen, TShiftState shift) {
  if (FApplication.Modal()) return;  // the program's windows take no input while a modal box is open
  FMouseOverProgram = true;
  CursorReported(screen);
  if (!form && Screen) form = Screen->FormAt(screen);
  TControl* target = FCaptureControl ? FCaptureControl : ControlAtScreen(form, screen, false);
  if (!target) return;
  TPoint p = target->ScreenToClient(screen);
  target->MouseMove(shift, p.X, p.Y);
}

void TInputRouter::MouseButtonDown(TCustomForm* form, TMouseButton button, TPoint screen, unsigned time, TShiftState shift) {
  if (FApplication.Modal()) return;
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

void TInputRouter::MouseButtonUp(TCustomForm* form, TMouseButton button, TPoint screen, unsigned, TShiftState shift) {
  if (FApplication.Modal()) {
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

void TInputRouter::MouseLeftWindow(TPoint screen) {
  // The window system tells of leaving one window: the cursor may have gone on to another
  // of the program's windows, or be on the frame and caption the window manager draws
  // around one (they lie within the form's outer rectangle). A minimised form is nowhere.
  if (!FApplication.Modal()) CursorReported(screen);  // while a box is open the cursor moves unreported
  if (Screen)
    for (TCustomForm* f : Screen->ZOrder())
      if (f->WindowState() != wsMinimized && PtInRect(f->BoundsRect(), screen)) return;
  MouseLeftWindows();
}

bool TInputRouter::KeyPressed(TCustomForm* form, unsigned key, TShiftState) {
  if (FApplication.Modal()) return false;
  if (!form && Screen) form = Screen->ActiveForm();
  return form && form->DialogKey(key);
}

TControl* TInputRouter::ControlAtScreen(TCustomForm* form, TPoint screen, bool allowDisabled) const {
  if (!form || !form->Visible() || !PtInRect(form->BoundsRect(), screen)) return nullptr;
  TPoint client = form->ScreenToClient(screen);
  if (!PtInRect(form->ClientRect(), client)) return form;
  return form->FindControlAt(client, allowDisabled);
}

void TInputRouter::CursorReported(TPoint screen) {
  FCursor = screen;
  FCursorKnown = true;
  FTrackPending = true;
}

void TInputRouter::HandleMouseTracking() {
  // Enter and leave follow the reports in the order the user acted: the window system's
  // present answer is ahead of the reports still on their way (a click, then a move away,
  // on a busy machine), and a leave decided from it would come before the click. Where the
  // cursor is unknown and matters (it was over the program's windows), the answer comes as
  // a report behind them; meanwhile nothing is entered or left.
  if (!FCursorKnown) {
    if (FMouseOverProgram && !FCursorAsked && Platform()) {
      FCursorAsked = true;
      Platform()->AskCursor(++FCursorQuestion);
    }
    return;
  }
  TrackMouseAt(FCursor);
}

void TInputRouter::TrackBeforeReport() {
  if (FTrackPending && !FApplication.Modal()) TrackMouseAt(FCursor);
}

void TInputRouter::CursorAnswered(TPoint screen, unsigned token) {
  if (FApplication.Modal() || !FCursorAsked || token != FCursorQuestion) return;
  FCursorAsked = false;
  CursorReported(screen);
}

void TInputRouter::TrackMouseAt(TPoint p) {
  FTrackPending = false;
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

void TInputRouter::ControlDestroyed(TControl* control) {
  if (FMouseControl == control) {
    FMouseControl = nullptr;
    FMouseEntered = false;
  }
  if (FCaptureControl == control) FCaptureControl = nullptr;
}
