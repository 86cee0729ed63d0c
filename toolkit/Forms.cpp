#include "Forms.h"

#include <algorithm>
#include <cstdlib>

#include "Menus.h"
#include "StdCtrls.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

// ---------------------------------------------------------------------------------------

TK_IMPLEMENT_CLASS(TCustomForm, TWinControl, {WM_ACTIVATE, MessageHandler(&TCustomForm::WMActivate)})

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  FVisible = false;
  FColor = clBtnFace;
  FParentFont = false;
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  FRestoredBounds = BoundsRect();
  FLastClientSize = TSize{ClientWidth(), ClientHeight()};
  FConstraints->OnChange = MakeEvent<&TCustomForm::ConstraintsChanged>(this);
  if (Screen) Screen->AddForm(this);
}

void TCustomForm::ConstraintsChanged(TObject*) {
  FLimitShift = TSize{0, 0};
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

TCustomForm::~TCustomForm() {
  Destroying();
  if (OnDestroy) {
    // A destructor cannot pass the error on: it is reported and the form goes anyway.
    try {
      OnDestroy(this);
    } catch (const std::exception& e) {
      if (Application) Application->HandleException(e);
    } catch (...) {
      if (Application) Application->HandleUnknownException();
    }
  }
  if (Screen) {
    if (Screen->FActiveForm == this) Screen->FActiveForm = nullptr;
    Screen->RemoveForm(this);
  }
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  if (FMenu && FMenu->WindowForm() == this) FMenu->SetWindowForm(nullptr);
}

IFormHandle* TCustomForm::FormHandle() const { return dynamic_cast<IFormHandle*>(FNative.get()); }

std::unique_ptr<IWindowHandle> TCustomForm::MakeNativeHandle(IPlatform& platform, IWindowHandle*) {
  return platform.CreateFormHandle(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
  if (FBorderStyle == v) return;
  FBorderStyle = v;
  if (FNative) FormHandle()->StyleChanged();
  BoundsChanged(false, false);
}

void TCustomForm::SetFormStyle(TFormStyle v) {
  if (FFormStyle == v) return;
  FFormStyle = v;
  if (FNative) FormHandle()->StyleChanged();
}

void TCustomForm::SetWindowState(TWindowState v) {
  if (FWindowState == v) return;
  FWindowState = v;
  if (FVisible) {
    if (v == wsMaximized) {
      TSize s = Platform() ? Platform()->ScreenSize() : TSize{FWidth, FHeight};
      TControl::SetBounds(0, 0, s.cx, s.cy);
    } else if (v == wsNormal) {
      TControl::SetBounds(FRestoredBounds.Left, FRestoredBounds.Top, FRestoredBounds.Width(), FRestoredBounds.Height());
    }
  }
  if (FNative) FormHandle()->StyleChanged();
}

void TCustomForm::SetMenu(TMainMenu* menu) {
  if (FMenu == menu) return;
  if (FMenu && FMenu->WindowForm() == this) FMenu->SetWindowForm(nullptr);
  FMenu = menu;
  if (FMenu) FMenu->SetWindowForm(this);
  if (FNative) FormHandle()->MenuChanged();
  BoundsChanged(false, false);
}

void TCustomForm::MenuChanged() {
  if (FNative) FormHandle()->MenuChanged();
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == FMenu) {
    FMenu = nullptr;
    if (FNative && !ComponentState().Contains(csDestroying)) FormHandle()->MenuChanged();
  }
}

void TCustomForm::SetText(const String& v) {
  if (FText == v) return;
  FText = v;
  if (FNative) FormHandle()->CaptionChanged();
}

TFrameMetrics TCustomForm::FrameMetrics() const {
  if (FNative) return FormHandle()->FrameMetrics();
  if (Platform()) return Platform()->DefaultFrameMetrics(FBorderStyle, FMenu != nullptr);
  return TFrameMetrics{};
}

int TCustomForm::ClientWidth() const {
  TFrameMetrics m = FrameMetrics();
  return std::max(0, FWidth - m.Left - m.Right);
}

int TCustomForm::ClientHeight() const {
  TFrameMetrics m = FrameMetrics();
  return std::max(0, FHeight - m.Top - m.Bottom);
}

TPoint TCustomForm::ClientOrigin() const {
  TFrameMetrics m = FrameMetrics();
  return Point(FLeft + m.Left, FTop + m.Top);
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
  if (!(FVisible && FWindowState == wsMaximized)) {
    int w = width, h = height;
    ApplyConstraints(w, h);
    FRestoredBounds = Bounds(left, top, w, h);
  }
  TWinControl::SetBounds(left, top, width, height);
}

void TCustomForm::ApplyConstraints(int& width, int& height) const {
  TSizeConstraints::ApplyLimits(width, height, LimitMinWidth(), LimitMinHeight(), LimitMaxWidth(), LimitMaxHeight());
}

void TCustomForm::SetAutoSize(bool v) {
  TWinControl::SetAutoSize(v);
  if (v) FitToControls();
}

void TCustomForm::ApplyPosition() {
  FPositioned = true;
  TSize screen = Platform() ? Platform()->ScreenSize() : TSize{};
  switch (FPosition) {
    case poDesigned:
      break;
    case poDefault:
    case poDefaultPosOnly: {
      const int placed = Screen ? Screen->FDefaultPlaced++ : 0;
      TPoint p = Platform() ? Platform()->DefaultWindowPosition(placed) : TPoint{};
      SetBounds(p.X, p.Y, FWidth, FHeight);
      break;
    }
    case poDefaultSizeOnly:
      break;
    case poScreenCenter:
    case poDesktopCenter:
      SetBounds((screen.cx - FWidth) / 2, (screen.cy - FHeight) / 2, FWidth, FHeight);
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* center = Application ? Application->MainForm() : nullptr;
      if (FPosition == poOwnerFormCenter)
        if (auto* owner = dynamic_cast<TCustomForm*>(Owner())) center = owner;
      if (center && center != this)
        SetBounds(center->Left() + (center->Width() - FWidth) / 2, center->Top() + (center->Height() - FHeight) / 2, FWidth, FHeight);
      else
        SetBounds((screen.cx - FWidth) / 2, (screen.cy - FHeight) / 2, FWidth, FHeight);
      break;
    }
  }
}

void TCustomForm::SetVisible(bool v) {
  if (FVisible == v) return;
  if (v) {
    if (!FPositioned) ApplyPosition();
    FVisible = true;
    if (FWindowState == wsMaximized) {
      TSize s = Platform() ? Platform()->ScreenSize() : TSize{FWidth, FHeight};
      TControl::SetBounds(0, 0, s.cx, s.cy);
    }
    if (!FNative) CreateNativeHandles();
    if (Screen) Screen->RaiseForm(this);
    if (FNative) FNative->VisibleChanged();
    Invalidate();
    if (OnShow) OnShow(this);
    if (Application && Visible()) Application->ActivateForm(this, WA_ACTIVE);
  } else {
    FVisible = false;
    if (FNative) FNative->VisibleChanged();
    if (OnHide) OnHide(this);
    if (Application) Application->FormHidden(this);
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::BringToFront() {
  if (!FVisible) return;
  if (Screen) Screen->RaiseForm(this);
  if (FNative) FNative->ZOrderChanged();
  if (Application) Application->ActivateForm(this, WA_ACTIVE);
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    Hide();  // caFree: the owner frees the form; it is only hidden here
  }
}

bool TCustomForm::Active() const { return Screen && Screen->ActiveForm() == this; }

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control && control->ParentForm() != this) throw EInvalidOperation("Invalid focus control");
  FActiveControl = control;
  if (control && control->NativeHandle() && Active()) control->NativeHandle()->FocusChanged();
}

void TCustomForm::FocusControl(TWinControl* control) { SetActiveControl(control); }

void TCustomForm::SetFocus() {
  if (!FVisible || !Application) return;
  Application->ActivateForm(this, WA_ACTIVE);
}

bool TCustomForm::DialogKey(unsigned key) {
  if (key != VK_RETURN && key != VK_ESCAPE) return false;
  // An editable memo that wants its returns keeps Enter for a new line.
  if (key == VK_RETURN)
    if (auto* memo = dynamic_cast<TCustomMemo*>(FActiveControl); memo && memo->WantReturns() && !memo->ReadOnly())
      return false;
  if (key == VK_RETURN)
    if (auto* b = dynamic_cast<TButton*>(FActiveControl); b && b->CanFocus()) {
      b->Click();
      return true;
    }
  std::vector<TWinControl*> stack{this};
  while (!stack.empty()) {
    TWinControl* w = stack.back();
    stack.pop_back();
    for (int i = 0; i < w->ControlCount(); ++i) {
      auto* child = dynamic_cast<TWinControl*>(w->Controls(i));
      if (!child || !child->Visible() || !child->Enabled()) continue;
      if (auto* b = dynamic_cast<TButton*>(child)) {
        if ((key == VK_RETURN && b->Default()) || (key == VK_ESCAPE && b->Cancel())) {
          b->Click();
          return true;
        }
      }
      stack.push_back(child);
    }
  }
  return false;
}

void TCustomForm::WMActivate(TMessage& message) { message.Result = 0; }

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoActivate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::DoDeactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

TK_IMPLEMENT_CLASS(TForm, TCustomForm)

// ---------------------------------------------------------------------------------------

TK_IMPLEMENT_CLASS(TScreen, TComponent)

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

int TScreen::Width() const { return Platform() ? Platform()->ScreenSize().cx : 0; }
int TScreen::Height() const { return Platform() ? Platform()->ScreenSize().cy : 0; }

void TScreen::AddForm(TCustomForm* form) {
  FForms.push_back(form);
  FOrder.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
  FOrder.erase(std::remove(FOrder.begin(), FOrder.end(), form), FOrder.end());
  if (FActiveForm == form) FActiveForm = nullptr;
}

void TScreen::RaiseForm(TCustomForm* form) {
  auto it = std::find(FOrder.begin(), FOrder.end(), form);
  if (it == FOrder.end()) return;
  FOrder.erase(it);
  FOrder.push_back(form);
}

std::vector<TCustomForm*> TScreen::ZOrder() const {
  std::vector<TCustomForm*> r;
  for (TCustomForm* f : FOrder)
    if (f->Visible() && f->FormStyle() != fsStayOnTop) r.push_back(f);
  for (TCustomForm* f : FOrder)
    if (f->Visible() && f->FormStyle() == fsStayOnTop) r.push_back(f);
  return r;
}

TCustomForm* TScreen::FormAt(TPoint p) const {
  std::vector<TCustomForm*> order = ZOrder();
  for (size_t i = order.size(); i-- > 0;)
    if (PtInRect(order[i]->BoundsRect(), p)) return order[i];
  return nullptr;
}

// ---------------------------------------------------------------------------------------

TK_IMPLEMENT_CLASS(TApplication, TComponent)

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() {
  Destroying();
  DestroyComponents();
  if (Platform())
    for (const Timer& t : FTimers) Platform()->StopTimer(t.Token);
  FTimers.clear();
}

void TApplication::Run() {
  if (FMainForm) FMainForm->Show();
  if (!FTerminated && Platform()) Platform()->Run();
}

void TApplication::Terminate() {
  FTerminated = true;
  if (Platform()) Platform()->Quit();
}

int TApplication::MessageBox(const String& text, const String& caption, unsigned flags) {
  if (!Platform()) return IDCANCEL;
  ++FModalLevel;
  int r;
  try {
    r = Platform()->MessageBox(text, caption, flags);
  } catch (...) {
    --FModalLevel;
    throw;
  }
  --FModalLevel;
  return r;
}

void TApplication::HandleException(const std::exception& e) { ShowException(e); }

void TApplication::HandleUnknownException() {
  ShowException(Exception("An unknown error occurred."));
}

void TApplication::ShowException(const std::exception& e) {
  String msg = e.what();
  if (!msg.empty() && msg.back() != '.') msg += '.';
  if (!Platform()) return;
  // The report is modal like a message box.
  ++FModalLevel;
  try {
    Platform()->ShowError(msg);
  } catch (...) {
    --FModalLevel;
    throw;
  }
  --FModalLevel;
}

void TApplication::ProcessMessages() {
  for (int round = 0; round < 100; ++round) {
    ProcessPostedMessages();
    PaintInvalidSurfaces();
    if (FQueue.empty()) break;
  }
  Idle();
  for (int round = 0; round < 100; ++round) {
    ProcessPostedMessages();
    PaintInvalidSurfaces();
    if (FQueue.empty()) break;
  }
}

void TApplication::ProcessPostedMessages() {
  // Messages posted while delivering wait for the next call.
  size_t n = FQueue.size();
  for (size_t i = 0; i < n && !FQueue.empty(); ++i) {
    Posted p = FQueue.front();
    FQueue.pop_front();
    try {
      Deliver(p.Window, p.Message);
    } catch (const std::exception& e) {
      HandleException(e);
    }
  }
}

void TApplication::PaintInvalidSurfaces() {
  // Re-entered from a paint handler (a message box it opens runs the loop): the outer
  // round goes on with its own list.
  if (!FPaintList.empty()) return;
  for (int round = 0; round < 8 && !FDirtySurfaces.empty(); ++round) {
    FPaintList.swap(FDirtySurfaces);
    for (size_t i = 0; i < FPaintList.size(); ++i) {
      // A surface freed by an earlier paint of this round is null here (SurfaceDestroyed).
      TWinControl* c = FPaintList[i];
      if (!c) continue;
      if (std::find(FDirtySurfaces.begin(), FDirtySurfaces.end(), c) != FDirtySurfaces.end()) continue;
      if (!c->SurfaceDirty() || !c->HasNativeHandle() || !c->Showing()) {
        if (c->SurfaceDirty()) FDirtySurfaces.push_back(c);  // painted once it is shown
        continue;
      }
      try {
        c->PaintSurface();
      } catch (const std::exception& e) {
        HandleException(e);
      }
    }
    FPaintList.clear();
    bool pending = false;
    for (TWinControl* c : FDirtySurfaces)
      if (c->HasNativeHandle() && c->Showing()) pending = true;
    if (!pending) break;
  }
}

bool TApplication::Idle() {
  try {
    if (!Modal()) HandleMouseTracking();
  } catch (const std::exception& e) {
    HandleException(e);
  }
  bool done = true;
  if (OnIdle) {
    try {
      OnIdle(this, done);
    } catch (const std::exception& e) {
      HandleException(e);
    }
  }
  return done;
}

TControl* TApplication::ControlAtScreen(TCustomForm* form, TPoint screen, bool allowDisabled) const {
  if (!form || !form->Visible() || !PtInRect(form->BoundsRect(), screen)) return nullptr;
  TPoint client = form->ScreenToClient(screen);
  if (!PtInRect(form->ClientRect(), client)) return form;
  return form->FindControlAt(client, allowDisabled);
}

void TApplication::HandleMouseTracking() {
  TPoint p;
  GetCursorPos(p);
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

// ---- windows, messages, timers ----------------------------------------------------------

HWND TApplication::RegisterWindow(TWinControl* control) {
  HWND h = FNextHWnd++;
  FWindows[h] = control;
  return h;
}

void TApplication::UnregisterWindow(HWND hwnd) {
  FWindows.erase(hwnd);
  for (size_t i = FTimers.size(); i-- > 0;)
    if (FTimers[i].Window == hwnd) {
      if (Platform()) Platform()->StopTimer(FTimers[i].Token);
      FTimers.erase(FTimers.begin() + static_cast<long>(i));
    }
  FQueue.erase(std::remove_if(FQueue.begin(), FQueue.end(), [hwnd](const Posted& p) { return p.Window == hwnd; }), FQueue.end());
}

HWND TApplication::AllocateHWnd(TWndMethod method) {
  HWND h = FNextHWnd++;
  FUtilityWindows[h] = method;
  return h;
}

void TApplication::DeallocateHWnd(HWND hwnd) {
  FUtilityWindows.erase(hwnd);
  UnregisterWindow(hwnd);
}

void TApplication::Deliver(HWND hwnd, TMessage& message) {
  if (auto it = FWindows.find(hwnd); it != FWindows.end()) {
    it->second->WndProc(message);
    return;
  }
  if (auto it = FUtilityWindows.find(hwnd); it != FUtilityWindows.end()) {
    TWndMethod method = it->second;
    if (method) method(message);
  }
}

bool TApplication::PostMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam) {
  if (!FWindows.count(hwnd) && !FUtilityWindows.count(hwnd)) return false;
  FQueue.push_back(Posted{hwnd, TMessage{msg, wparam, lparam, 0}});
  if (Platform()) Platform()->WakeUp();
  return true;
}

LRESULT TApplication::SendMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam) {
  TMessage m{msg, wparam, lparam, 0};
  Deliver(hwnd, m);
  return m.Result;
}

std::uintptr_t TApplication::SetTimer(HWND hwnd, std::uintptr_t id, unsigned ms) {
  if (!FWindows.count(hwnd) && !FUtilityWindows.count(hwnd)) return 0;
  KillTimer(hwnd, id);
  TTimerToken token = FNextToken++;
  if (!Platform() || !Platform()->StartTimer(token, ms)) return 0;
  FTimers.push_back(Timer{hwnd, id, token});
  return id == 0 ? 1 : id;
}

bool TApplication::KillTimer(HWND hwnd, std::uintptr_t id) {
  for (size_t i = 0; i < FTimers.size(); ++i)
    if (FTimers[i].Window == hwnd && FTimers[i].Id == id) {
      if (Platform()) Platform()->StopTimer(FTimers[i].Token);
      FTimers.erase(FTimers.begin() + static_cast<long>(i));
      return true;
    }
  return false;
}

bool TApplication::TimerRunning(HWND hwnd, std::uintptr_t id) const {
  for (const Timer& t : FTimers)
    if (t.Window == hwnd && t.Id == id) return true;
  return false;
}

void TApplication::TimerFired(TTimerToken token) {
  for (const Timer& t : FTimers)
    if (t.Token == token) {
      TMessage m{WM_TIMER, t.Id, 0, 0};
      try {
        Deliver(t.Window, m);
      } catch (const std::exception& e) {
        HandleException(e);
      }
      return;
    }
}

// ---- input ------------------------------------------------------------------------------

void TApplication::MouseMoved(TCustomForm* form, TPoint screen, TShiftState shift) {
  if (Modal()) return;  // the program's windows take no input while a modal box is open
  FMouseOverProgram = true;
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

// ---- bookkeeping ------------------------------------------------------------------------

void TApplication::SurfaceInvalidated(TWinControl* control) {
  if (std::find(FDirtySurfaces.begin(), FDirtySurfaces.end(), control) == FDirtySurfaces.end())
    FDirtySurfaces.push_back(control);
}

void TApplication::SurfaceDestroyed(TWinControl* control) {
  FDirtySurfaces.erase(std::remove(FDirtySurfaces.begin(), FDirtySurfaces.end(), control), FDirtySurfaces.end());
  std::replace(FPaintList.begin(), FPaintList.end(), control, static_cast<TWinControl*>(nullptr));
}

TControlWatch::TControlWatch(TControl* control) : FControl(control) {
  if (Application) {
    FNext = Application->FWatches;
    Application->FWatches = this;
  }
}

TControlWatch::~TControlWatch() {
  if (!Application) return;
  for (TControlWatch** p = &Application->FWatches; *p; p = &(*p)->FNext)
    if (*p == this) {
      *p = FNext;
      break;
    }
}

void TApplication::ControlDestroyed(TControl* control) {
  for (TControlWatch* w = FWatches; w; w = w->FNext)
    if (w->FControl == control) w->FControl = nullptr;
  if (FMouseControl == control) {
    FMouseControl = nullptr;
    FMouseEntered = false;
  }
  if (FCaptureControl == control) FCaptureControl = nullptr;
  if (Screen)
    for (TCustomForm* f : Screen->FForms)
      if (f->FActiveControl == control) f->FActiveControl = nullptr;
}

void TApplication::ControlRemoved(TControl* control) {
  if (!Screen) return;
  for (TCustomForm* f : Screen->FForms)
    if (f->FActiveControl && f != control && f->FActiveControl->ParentForm() != f) f->FActiveControl = nullptr;
}

void TApplication::ControlHidden(TControl*) {}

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

// ---------------------------------------------------------------------------------------

void InitializeToolkit(IPlatform* platform) {
  SetPlatform(platform);
  if (platform) SetTextService(&platform->Text());
  Application = new TApplication(nullptr);
  Screen = new TScreen(nullptr);
}

void FinalizeToolkit() {
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  SetTextService(nullptr);
  SetPlatform(nullptr);
}

bool GetCursorPos(TPoint& p) {
  p = Platform() ? Platform()->CursorPos() : TPoint{};
  return Platform() != nullptr;
}

HWND AllocateHWnd(TWndMethod method) { return Application ? Application->AllocateHWnd(method) : 0; }
void DeallocateHWnd(HWND hwnd) {
  if (Application) Application->DeallocateHWnd(hwnd);
}
std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, unsigned ms, void*) {
  return Application ? Application->SetTimer(hwnd, id, ms) : 0;
}
bool KillTimer(HWND hwnd, std::uintptr_t id) { return Application && Application->KillTimer(hwnd, id); }
bool PostMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam) {
  return Application && Application->PostMessage(hwnd, msg, wparam, lparam);
}
LRESULT SendMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam) {
  return Application ? Application->SendMessage(hwnd, msg, wparam, lparam) : 0;
}
LRESULT DefWindowProc(HWND, Cardinal, WPARAM, LPARAM) { return 0; }
unsigned GetTickCount() { return Platform() ? Platform()->TickCount() : 0; }

// ---------------------------------------------------------------------------------------

namespace {
IPlatform* gPlatform = nullptr;
}
IPlatform* Platform() { return gPlatform; }
void SetPlatform(IPlatform* platform) { gPlatform = platform; }
