#include "setupctrls/PopupForm.h"

#include <algorithm>

#include "setupctrls/BoardHighlight.h"

TK_IMPLEMENT_CLASS(TPopupForm, TForm, {WM_ACTIVATE, MessageHandler(&TPopupForm::WMActivate)},
                   {CM_MOUSELEAVE, MessageHandler(&TPopupForm::CMMouseLeave)},
                   {WM_DISPLAYCHANGE, MessageHandler(&TPopupForm::WMDisplayChange)})

namespace {

// One axis of KeepOnScreen; a screen size of 0 is unknown.
int KeptOnScreen(int start, int size, int screenSize) {
  if (start < 0) return 0;
  if (screenSize > 0 && start + size > screenSize) return std::max(0, screenSize - size);
  return start;
}

}  // namespace

TPopupForm::TPopupForm(TComponent* owner) : TForm(owner) {}

TPopupForm::~TPopupForm() = default;

void TPopupForm::WMActivate(TMessage& message) {
  if (FHighlight) FHighlight->SetActive(LoWord(message.WParam) != 0, true);
  message.Result = 0;
}

void TPopupForm::KeepOnScreen() {
  const int left = KeptOnScreen(Left(), Width(), Screen->Width());
  const int top = KeptOnScreen(Top(), Height(), Screen->Height());
  if (left != Left() || top != Top()) SetBounds(left, top, Width(), Height());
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
