#include "setupctrls/PopupForm.h"

#include <algorithm>

#include "setupctrls/BoardHighlight.h"

TK_IMPLEMENT_CLASS(TPopupForm, TForm, {WM_ACTIVATE, MessageHandler(&TPopupForm::WMActivate)},
                   {CM_MOUSELEAVE, MessageHandler(&TPopupForm::CMMouseLeave)},
                   {WM_DISPLAYCHANGE, MessageHandler(&TPopupForm::WMDisplayChange)})

namespace {

// One axis of KeepOnScreen, on the span [areaStart, areaStart + areaSize); a size of 0 is
// unknown.
int KeptOnScreen(int start, int size, int areaStart, int areaSize) {
  if (start < areaStart) return areaStart;
  if (areaSize > 0 && start + size > areaStart + areaSize) return std::max(areaStart, areaStart + areaSize - size);
  return start;
}

}  // namespace

TPopupForm::TPopupForm(TComponent* owner) : TForm(owner) {}

TPopupForm::~TPopupForm() = default;

void TPopupForm::WMActivate(TMessage& message) {
  if (FHighlight) FHighlight->SetActive(LoWord(message.WParam) != 0, true);
  message.Result = 0;
}

TCustomForm* TPopupForm::HostForm() const {
  if (TCustomForm* form = FHighlight ? FHighlight->ParentForm() : nullptr) return form;
  return Application ? Application->MainForm() : nullptr;
}

TPoint TPopupForm::HostCorner() const {
  const TCustomForm* host = HostForm();
  return host ? Point(host->Left(), host->Top()) : Point(0, 0);
}

void TPopupForm::KeepOnScreen() {
  // The host's monitor, or the screen from 0,0 while no monitor is known.
  const TRect area = Screen ? Screen->MonitorOf(HostForm()).WorkArea : TRect{};
  const int left = KeptOnScreen(Left(), Width(), area.Left, area.Width());
  const int top = KeptOnScreen(Top(), Height(), area.Top, area.Height());
  if (left != Left() || top != Top()) SetBounds(left, top, Width(), Height());
}

void TPopupForm::SetVisible(bool v) {
  if (v != Visible()) {
    if (!v) {
      FHostCornerAtHide = HostCorner();
      FHiddenOnce = true;
    } else if (FHiddenOnce) {
      // Back where it was left relative to its host, which may have moved meanwhile.
      const TPoint corner = HostCorner();
      const int dx = corner.X - FHostCornerAtHide.X, dy = corner.Y - FHostCornerAtHide.Y;
      if (dx != 0 || dy != 0) {
        SetBounds(Left() + dx, Top() + dy, Width(), Height());
        KeepOnScreen();
      }
    }
  }
  TForm::SetVisible(v);
}

void TPopupForm::WMDisplayChange(TMessage& message) {
  KeepOnScreen();
  DispatchInherited(StaticClassInfo(), message);
}

void TPopupForm::CMMouseLeave(TMessage& message) {
  TPoint cursor;
  GetCursorPos(cursor);
  const TPoint inside = Point(cursor.X - Left(), cursor.Y - Top());
  if (!PtInRect(Rect(0, 0, Width(), Height()), inside) && FCloseOnLeave) {
    Close();
    return;
  }
  DispatchInherited(StaticClassInfo(), message);
}

bool TPopupForm::EscapeWithoutCancel() {
  Close();
  return true;
}
