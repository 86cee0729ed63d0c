// The input routing: the control under the cursor, mouse capture, clicks and double
// clicks, enter and leave, and the keys the forms use. The application owns one and passes
// the backend's mouse and key reports to it.
#pragma once

#include "toolkit/Controls.h"

class TApplication;
class TCustomForm;

class TInputRouter {
 public:
  explicit TInputRouter(const TApplication& application) : FApplication(application) {}

  // ---- reports (while a modal box is open the program's windows take no input) ----------
  void MouseMoved(TCustomForm* form, TPoint screen, TShiftState shift);
  void MouseLeftWindows() { FMouseOverProgram = false; }
  void MouseLeftWindow(TPoint screen);
  void MouseButtonDown(TCustomForm* form, TMouseButton button, TPoint screen, unsigned time, TShiftState shift);
  void MouseButtonUp(TCustomForm* form, TMouseButton button, TPoint screen, unsigned time, TShiftState shift);
  bool KeyPressed(TCustomForm* form, unsigned key, TShiftState shift);

  // The idle moment: the leave and enter the cursor's place calls for.
  void HandleMouseTracking();
  // A modal box opened: the cursor moves on unreported while it is open.
  void ModalOpened() { FCursorReported = false; }
  // The control is freed: it is neither under the cursor nor holding the capture any more.
  void ControlDestroyed(TControl* control);

  TControl* CaptureControl() const { return FCaptureControl; }
  void SetCaptureControl(TControl* control) { FCaptureControl = control; }
  // The control the mouse is over, as of the last idle moment.
  TControl* MouseControl() const { return FMouseControl; }
  unsigned DoubleClickTime() const { return FDoubleClickTime; }
  void SetDoubleClickTime(unsigned ms) { FDoubleClickTime = ms; }

 private:
  TControl* ControlAtScreen(TCustomForm* form, TPoint screen, bool allowDisabled) const;
  // Notes where the backend saw the cursor, for the next idle moment.
  void CursorReported(TPoint screen);
  // Sends the leave and enter that the cursor standing at this screen point calls for.
  void TrackMouseAt(TPoint screen);

  const TApplication& FApplication;
  TControl* FCaptureControl = nullptr;
  TControl* FMouseControl = nullptr;
  bool FMouseEntered = false;  // FMouseControl has had its CM_MOUSEENTER and no leave since
  bool FMouseOverProgram = false;
  // The cursor as the backend last reported it; FCursorReported: a report has come since
  // the last idle moment and no modal box has opened since.
  TPoint FReportedCursor;
  bool FCursorReported = false;
  unsigned FDoubleClickTime = 500;
  // The last press, for double clicks.
  TCustomForm* FLastPressForm = nullptr;
  TPoint FLastPressPoint;
  unsigned FLastPressTime = 0;
  bool FLastPressWasDouble = true;
};
