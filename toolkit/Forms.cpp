// The form: its border, style and state, its size limits and position rule, showing,
// hiding, closing and focus, and the Default and Cancel buttons.
#include "toolkit/Forms.h"

#include <algorithm>

#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"

namespace {

// The monitor a form is placed on: the primary for the main form's first place, else the
// main form's monitor (see TScreen). Empty while the screen's size is unknown.
TMonitor PlacingMonitor(const TCustomForm* form) {
  if (!Screen) return TMonitor{};
  const bool main = Application && Application->MainForm() == form;
  if (!main) return Screen->MainMonitor();
  const std::vector<TMonitor> monitors = Screen->Monitors();
  return monitors.empty() ? TMonitor{} : monitors.front();
}

// The bounds of a maximised form: its monitor's, or its own size at 0,0 on a screen of
// unknown size.
TRect MaximisedBounds(const TMonitor& monitor, int width, int height) {
  return monitor.Bounds.IsEmpty() ? Bounds(0, 0, width, height) : monitor.Bounds;
}

}  // namespace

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
    Screen->RemoveForm(this);
  }
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  if (FMenu && FMenu->WindowForm() == this) FMenu->SetWindowForm(nullptr);
}

IFormHandle* TCustomForm::FormHandle() const { return dynamic_cast<IFormHandle*>(FNative.get()); }

std::unique_ptr<IWindowHandle> TCustomForm::MakeNativeHandle(IPlatform& platform, IWindowHandle*) {
  if (Application) Application->PresentPendingFrames();
  std::unique_ptr<IFormHandle> handle = platform.CreateFormHandle(this);
  // The window paints at the ratio of the screen it is made on from its first frame.
  if (const double ratio = handle ? handle->PixelRatio() : 0.0; ratio > 0.0) SetPixelRatio(ratio);
  return handle;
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
      const TRect r = MaximisedBounds(Screen ? Screen->MonitorOf(this) : TMonitor{}, FWidth, FHeight);
      TControl::SetBounds(r.Left, r.Top, r.Width(), r.Height());
    } else if (v == wsNormal) {
      TControl::SetBounds(FRestoredBounds.Left, FRestoredBounds.Top, FRestoredBounds.Width(), FRestoredBounds.Height());
    }
  }
  // A state the window system reported is where the window is already.
  if (FNative) FTakingReport ? FormHandle()->StateTaken() : FormHandle()->StyleChanged();
}

void TCustomForm::TellHandleBounds() {
  if (FTakingReport)
    FormHandle()->BoundsTaken();
  else
    TWinControl::TellHandleBounds();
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

void TCustomForm::DescribeAccess(TAccessInfo& info) const {
  info.Role = Application && Application->MainForm() == this ? arWindow : arDialog;
  info.Name = Caption();
}

namespace {

void InvalidateSurfaces(TWinControl* control) {
  control->Invalidate();
  for (int i = 0; i < control->ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(control->Controls(i))) InvalidateSurfaces(child);
}

}  // namespace

void TCustomForm::SetPixelRatio(double ratio) {
  if (!(ratio > 0.0 && ratio <= 8.0) || ratio == FPixelRatio) return;
  FPixelRatio = ratio;
  // Each surface finds its ratio changed when it paints and is made anew.
  InvalidateSurfaces(this);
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
  // The core placing a shown window anew is a new request: what the window system tells
  // after it is its answer to that, or the user's.
  if (FVisible && !FTakingReport && FWindowState == wsNormal && (left != Left() || top != Top()))
    FTracker.FEchoPending = false;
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
  // Places are reckoned on the main form's monitor (the main form's own on the primary);
  // on a screen of unknown size a centred window starts at its corner.
  const TMonitor monitor = PlacingMonitor(this);
  const TRect screen = monitor.Bounds.IsEmpty() ? Bounds(0, 0, FWidth, FHeight) : monitor.Bounds;
  switch (FPosition) {
    case poDesigned:
      break;
    case poDefault:
    case poDefaultPosOnly: {
      const TPoint p = Screen ? Screen->NextDefaultPosition() : TPoint{24, 24};
      SetBounds(monitor.WorkArea.Left + p.X, monitor.WorkArea.Top + p.Y, FWidth, FHeight);
      break;
    }
    case poDefaultSizeOnly:
      break;
    case poScreenCenter:
    case poDesktopCenter:
      SetBounds(screen.Left + (screen.Width() - FWidth) / 2, screen.Top + (screen.Height() - FHeight) / 2, FWidth, FHeight);
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* center = Application ? Application->MainForm() : nullptr;
      if (FPosition == poOwnerFormCenter)
        if (auto* owner = dynamic_cast<TCustomForm*>(Owner())) center = owner;
      if (center && center != this)
        SetBounds(center->Left() + (center->Width() - FWidth) / 2, center->Top() + (center->Height() - FHeight) / 2, FWidth, FHeight);
      else
        SetBounds(screen.Left + (screen.Width() - FWidth) / 2, screen.Top + (screen.Height() - FHeight) / 2, FWidth, FHeight);
      break;
    }
  }
  // A secondary window placed by its rule stays on the work area of the monitor it is
  // placed on, on each axis where it fits (centred on a main form that stands partly off
  // its monitor, say).
  const bool main = Application && Application->MainForm() == this;
  const TRect work = monitor.WorkArea;
  if (!main && FPosition != poDesigned && FPosition != poDefaultSizeOnly && !work.IsEmpty()) {
    const int left = FWidth <= work.Width() ? std::clamp(FLeft, work.Left, work.Right - FWidth) : FLeft;
    const int top = FHeight <= work.Height() ? std::clamp(FTop, work.Top, work.Bottom - FHeight) : FTop;
    if (left != FLeft || top != FTop) SetBounds(left, top, FWidth, FHeight);
  }
}

void TCustomForm::SetVisible(bool v) {
  if (FVisible == v) return;
  if (v) {
    // A secondary window shown again while the main form is on another monitor than the
    // one it was left on is placed anew by its rule, on the main form's monitor.
    if (!FPositioned || LeftOffMainMonitor()) ApplyPosition();
    FVisible = true;
    FTracker.Shown(GetTickCount());
    if (FWindowState == wsMaximized) {
      const TMonitor monitor = FShownBefore ? (Screen ? Screen->MonitorOf(this) : TMonitor{}) : PlacingMonitor(this);
      // The window system maximises a window on the monitor its normal place is on: with
      // several monitors, a first normal place not wholly on the chosen one starts at its
      // work area's corner.
      const TRect work = monitor.WorkArea;
      if (!FShownBefore && Screen && Screen->Monitors().size() > 1 && !work.IsEmpty() &&
          !(IntersectRect(FRestoredBounds, work) == FRestoredBounds))
        FRestoredBounds = Bounds(work.Left, work.Top, FRestoredBounds.Width(), FRestoredBounds.Height());
      const TRect r = MaximisedBounds(monitor, FWidth, FHeight);
      TControl::SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }
    FShownBefore = true;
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

bool TCustomForm::LeftOffMainMonitor() const {
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!FPositioned || !Screen || !main || main == this || !main->Visible()) return false;
  return !(Screen->MonitorOf(this) == Screen->MonitorOf(main));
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
  return key == VK_ESCAPE && EscapeWithoutCancel();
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
