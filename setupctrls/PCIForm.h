// TPCIForm: the cards window the setup supporter builds when its host supplies a text for
// each installed card: one line per card, or "No Card Found".
#pragma once

#include "toolkit/Forms.h"

class TButton;
class TMemo;

class TPCIForm : public TForm {
  TK_CLASS(TPCIForm, TForm)
 public:
  // A new window without a stored description (TSetupSupporter::BuildWindows fills it).
  explicit TPCIForm(TComponent* owner) : TForm(owner) {}

  TMemo* PCIMemo = nullptr;
  TButton* CloseButton = nullptr;
};
