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

  // The idle moment: the leave and enter the cursor's place calls for, at the place the
  // reports taken so far tell. Where they tell none (a modal box was open meanwhile) the
  // platform is asked, and its answer comes as a report behind those still on their way.
  void HandleMouseTracking();
  // Another report comes after moves that no idle moment has followed yet (the loop took
  // them together): the leave and enter those moves call for run first, in the order the
  // user acted (off a marker, then its popup closed by the close box, then back on it).
  void TrackBeforeReport();
  // The platform's answer to the question of the idle moment (an answer to an older
  // question, or one that comes while a modal box is open, is old news).
  void CursorAnswered(TPoint screen, unsigned token);
  // Where the reports taken so far have the cursor; false when they tell nothing (before
  // the first, or since a modal box opened).
  bool KnownCursor(TPoint& p) const {
    if (FCursorKnown) p = FCursor;
    return FCursorKnown;
  }
  // A modal box opened: the cursor moves on unreported while it is open.
  void ModalOpened() {
    FCursorKnown = false;
    ++FCursorQuestion;  // an answer to a question asked before is old news
    FCursorAsked = false;
  }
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
  // The cursor as the reports taken so far have it (FCursorKnown: they tell it, and no
  // modal box has opened since); FCursorAsked: the platform has been asked (question
  // FCursorQuestion) and has not answered yet.
  TPoint FCursor;
  bool FCursorKnown = false;
  bool FCursorAsked = false;
  unsigned FCursorQuestion = 0;
  bool FTrackPending = false;  // the cursor was reported since the enter and leave were last decided
  unsigned FDoubleClickTime = 500;
  // The last press, for double clicks.
  TCustomForm* FLastPressForm = nullptr;
  TPoint FLastPressPoint;
  unsigned FLastPressTime = 0;
  bool FLastPressWasDouble = true;
};
