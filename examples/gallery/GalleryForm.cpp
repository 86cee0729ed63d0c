#include "GalleryForm.h"

#include <string>

#include "RadioPanel.h"
#include "StdCtrls.h"
#include "ThreeJumper.h"
#include "TwoJumper.h"
#include "template.h"

TK_IMPLEMENT_CLASS(TGalleryForm, TForm)

namespace {
const char* const kOrientationNames[] = {"otUp", "otDown", "otLeft", "otRight"};
const char* const kStateNames[] = {"jsOpen", "jsLeft", "jsRight"};
}  // namespace

TLabel* TGalleryForm::AddLabel(TWinControl* parent, int left, int top, const String& caption, bool bold) {
  auto* label = new TLabel(this);
  label->SetParent(parent);
  if (bold) label->Font().SetStyle(TFontStyles{fsBold});
  label->SetLeft(left);
  label->SetTop(top);
  label->SetCaption(caption);
  return label;
}

TGalleryForm::TGalleryForm(TComponent* owner) : TForm(owner) {
  SetCaption("Control gallery");
  SetPosition(poScreenCenter);
  SetClientWidth(760);
  SetClientHeight(470);

  // Two-pin jumpers: a row per orientation, open and closed, with and without outline.
  AddLabel(this, 12, 8, "Two-pin jumpers (click to toggle)", true);
  const char* const columns[] = {"open", "closed", "open, bsNone", "closed, bsNone"};
  for (int c = 0; c < 4; ++c) AddLabel(this, 80 + c * 70, 28, columns[c]);
  for (int o = 0; o < 4; ++o) {
    int top = 48 + o * 44;
    AddLabel(this, 12, top + 4, kOrientationNames[o]);
    for (int c = 0; c < 4; ++c) {
      auto* j = new TTwoJumper(this);
      bool vertical = o >= 2;
      j->SetBounds(80 + c * 70, top, vertical ? 18 : 34, vertical ? 34 : 18);
      j->SetOrientation(static_cast<TOrientationType>(o));
      j->SetClosed(c % 2 == 1);
      j->SetBorderStyle(c >= 2 ? bsNone : bsSingle);
      j->SetParent(this);
    }
  }

  // Three-pin jumpers: a row per orientation, one per state.
  AddLabel(this, 12, 232, "Three-pin jumpers (click to step)", true);
  for (int s = 0; s < 3; ++s) AddLabel(this, 80 + s * 70, 252, kStateNames[s]);
  for (int o = 0; o < 4; ++o) {
    int top = 272 + o * 50;
    AddLabel(this, 12, top + 4, kOrientationNames[o]);
    for (int s = 0; s < 3; ++s) {
      auto* j = new TThreeJumper(this);
      bool vertical = o >= 2;
      j->SetBounds(80 + s * 70, top, vertical ? 18 : 43, vertical ? 43 : 18);
      j->SetOrientation(static_cast<TOrientationType>(o));
      j->SetJumperState(static_cast<TJumperState>(s));
      j->SetParent(this);
    }
  }

  // A radio group: the clicked two-pin jumper ends up the only closed one.
  AddLabel(this, 380, 8, "Radio panel (RadioEnabled)", true);
  RadioGroup = new TRadioPanel(this);
  RadioGroup->SetBounds(380, 28, 170, 190);
  RadioGroup->SetBevelOuter(bvLowered);
  RadioGroup->SetRadioEnabled(true);
  RadioGroup->OnRadioChange = MakeEvent<&TGalleryForm::RadioChanged>(this);
  RadioGroup->SetParent(this);
  RadioGroup->SetVisible(true);
  for (int i = 0; i < 4; ++i) {
    auto* j = new TTwoJumper(this);
    j->SetBounds(16, 16 + i * 28, 34, 18);
    j->SetClosed(i == 0);
    j->SetParent(RadioGroup);
    AddLabel(RadioGroup, 60, 18 + i * 28, "Option " + std::to_string(i + 1));
  }
  auto* three = new TThreeJumper(this);
  three->SetBounds(16, 130, 43, 18);
  three->SetJumperState(jsLeft);
  three->SetParent(RadioGroup);
  AddLabel(RadioGroup, 68, 132, "not in the group");
  RadioStatus = AddLabel(RadioGroup, 16, 162, "No change yet");

  // The program's mode panel, shown here so the mode list can be tried by hand. Its
  // handlers belong to a hidden main form.
  AddLabel(this, 560, 8, "Mode panel", true);
  ModeHost = new TMainForm(this);
  Application->OnIdle = TIdleEvent();  // the host form's supporter stays unbuilt here
  TRadioPanel* mode = ModeHost->ModePNL;
  mode->SetParent(this);
  mode->SetBounds(555, 28, mode->Width(), mode->Height());
  mode->SetBevelOuter(bvLowered);
  mode->SetVisible(true);
}

void TGalleryForm::RadioChanged(TObject* sender) {
  ++FRadioChanges;
  String name = "a jumper";
  if (auto* control = dynamic_cast<TControl*>(sender))
    for (int i = 0; i < RadioGroup->ControlCount(); ++i)
      if (RadioGroup->Controls(i) == control) name = "jumper " + std::to_string(i + 1);
  RadioStatus->SetCaption("Change " + std::to_string(FRadioChanges) + ": " + name);
}
