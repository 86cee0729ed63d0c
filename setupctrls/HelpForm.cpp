#include "setupctrls/HelpForm.h"

#include "setupctrls/BoardImage.h"
#include "setupctrls/SetupCtrls.h"

TK_IMPLEMENT_CLASS(THelpForm, TForm)

void THelpForm::StartButtonClick(TObject*) {
  Hide();
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main) return;
  for (int i = 0; i < main->ControlCount(); ++i) {
    if (auto* image = dynamic_cast<TBoardImage*>(main->Controls(i))) {
      image->Perform(CM_ACTIVATEFIRST, 0, 0);
      return;
    }
  }
}
