#include "setupctrls/PopupForm.h"

#include "setupctrls/BoardHighlight.h"

TK_IMPLEMENT_CLASS(TPopupForm, TForm, {WM_ACTIVATE, MessageHandler(&TPopupForm::WMActivate)},
                   {CM_MOUSELEAVE, MessageHandler(&TPopupForm::CMMouseLeave)})

TPopupForm::TPopupForm(TComponent* owner) : TForm(owner) {}

TPopupForm::~TPopupForm() = default;

void TPopupForm::WMActivate(TMessage& message) {
  if (FHighlight) FHighlight->SetActive(LoWord(message.WParam) != 0, true);
  message.Result = 0;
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
