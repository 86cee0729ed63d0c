// THelpForm: the help window the setup supporter builds at the first idle moment. Its rich
// text explains the board view's coloured circles; its Start button hides the window and
// asks the main form's board image to open its first marker.
#pragma once

#include "toolkit/Forms.h"

class TButton;
class TLabel;
class TRichEdit;

class THelpForm : public TForm {
  TK_CLASS(THelpForm, TForm)
 public:
  // A new window without a stored description (TSetupSupporter::BuildWindows fills it).
  explicit THelpForm(TComponent* owner) : TForm(owner) {}

  TRichEdit* HelpRich = nullptr;
  TLabel* HelpLabel = nullptr;
  TButton* StartButton = nullptr;

  // OnClick of StartButton: hides the window, then sends CM_ACTIVATEFIRST (WParam 0) to the
  // first direct child of the main form that is a TBoardImage or derives from one.
  void StartButtonClick(TObject* sender);
};
