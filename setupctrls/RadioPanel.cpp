#include "setupctrls/RadioPanel.h"

#include "toolkit/ClassRegistry.h"
#include "toolkit/StandardClasses.h"
#include "setupctrls/TwoJumper.h"

TK_IMPLEMENT_CLASS(TRadioPanel, TCustomPanel)

TRadioPanel::TRadioPanel(TComponent* owner) : TCustomPanel(owner) {
  SetAnchors(TAnchors{akLeft, akTop});
  FFinalAnchors = TAnchors{akLeft, akTop};
  FInPopup = false;
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  FRadioEnabled = false;
  SetBevelOuter(bvNone);
  SetHeight(100);
  SetWidth(194);
  FLines = std::make_unique<TStringList>();
  FMemoHeight = 58;
  SetVisible(false);
}

TRadioPanel::~TRadioPanel() = default;

void TRadioPanel::SetLines(TStrings* value) { FLines->Assign(value); }

void TRadioPanel::SetFinalAnchors(TAnchors value) {
  if (FInPopup) SetAnchors(value);
  FFinalAnchors = value;
}

void TRadioPanel::RadioClick(TTwoJumper* sender) {
  bool changed = false;
  // Jumpers are found anew in the child list; only the exact class counts.
  for (int i = 0; i < ControlCount(); ++i) {
    TTwoJumper* jumper = ExactCast<TTwoJumper>(Controls(i));
    if (!jumper) continue;
    if (jumper == sender) {
      if (!jumper->Closed()) changed = true;
      jumper->SetClosed(true);
    } else {
      if (jumper->Closed()) changed = true;
      jumper->SetClosed(false);
    }
  }
  if (changed && OnRadioChange) OnRadioChange(sender);
}

void TRadioPanel::Register() {
  // The inherited properties the panel re-publishes keep the defaults of the toolkit's
  // tables (TControl, TWinControl, TCustomPanel), except Visible, which starts false.
  RegisterComponentClass<TRadioPanel, TCustomPanel>({
      BoolProp("RadioEnabled", &TRadioPanel::SetRadioEnabled, "False"),
      StringsProp("Lines.Strings", &TRadioPanel::Lines),
      IntProp("MemoHeight", &TRadioPanel::SetMemoHeight, "58"),
      SetProp<TAnchorKind>("FinalAnchors", &TRadioPanel::SetFinalAnchors, "[akLeft, akTop]"),
      BoolProp("Visible", &TControl::SetVisible, "False"),
      EventProp("OnRadioChange", &TRadioPanel::OnRadioChange),
      EventProp("OnActivate", &TRadioPanel::OnActivate),
      EventProp("OnDeactivate", &TRadioPanel::OnDeactivate),
  },
      // Published, in this order (the rest of what the parent classes offer is not):
      {"RadioEnabled", "Lines", "MemoHeight", "Align", "FinalAnchors", "BevelInner", "BevelOuter",
       "BevelWidth", "BiDiMode", "BorderWidth", "BorderStyle", "Color", "Constraints", "Ctl3D", "Enabled",
       "FullRepaint", "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
       "PopupMenu", "ShowHint", "TabOrder", "TabStop", "Visible", "OnRadioChange", "OnActivate",
       "OnDeactivate", "OnCanResize", "OnClick", "OnConstrainedResize", "OnDblClick", "OnEnter", "OnExit",
       "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnResize"});
}
