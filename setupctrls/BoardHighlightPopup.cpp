// The highlight's popup window: made by TPopupForm::BuildFrom when the marker is first
// entered, shown again afterwards, closed by Done.
#include "setupctrls/BoardHighlight.h"
#include "toolkit/Forms.h"
#include "setupctrls/PopupForm.h"

void TBoardHighlight::ShowPopup() {
  // Made already: shown again as the user left it; a hidden one comes back unpinned.
  if (FPopup) {
    if (!FPopup->Visible()) FPinned = false;
    FPopup->ShowAgain();
    return;
  }
  // A linked highlight (or any window of the program with this caption and kind, hidden
  // or not) has the group's popup already.
  const LPARAM kindTag = static_cast<LPARAM>(FHighlightType);
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    if (form->Caption() == FCaptionText && form->Tag() == kindTag) return;
  }

  auto* popup = new TPopupForm(this);
  FPopup = popup;
  FPinned = false;
  popup->BuildFrom(*this);
  popup->ShowFocused();
}

void TBoardHighlight::DoneClick(TObject*) {
  // The buttons' handlers belong to the highlight that made the popup: FPopup is the
  // popup that holds the button.
  if (FPopup) FPopup->Close();
}
