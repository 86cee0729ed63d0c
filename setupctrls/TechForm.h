// TTechForm: the technical-support window the setup supporter builds: how to reach the
// maker's support, and a Close button.
#pragma once

#include "toolkit/Forms.h"

class TButton;
class TMemo;

class TTechForm : public TForm {
  TK_CLASS(TTechForm, TForm)
 public:
  // A new window without a stored description (TSetupSupporter::BuildWindows fills it).
  explicit TTechForm(TComponent* owner) : TForm(owner) {}

  TMemo* TechMemo = nullptr;
  TButton* CloseButton = nullptr;
};
