#include "setupctrls/RadioPanel.h"

#include "toolkit/ClassRegistry.h"
#include "toolkit/StandardClasses.h"
#include "setupctrls/JumperLabels.h"
#include "setupctrls/ThreeJumper.h"
#include "setupctrls/TwoJumper.h"
#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"

#include <algorithm>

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

std::vector<const TControl*> TRadioPanel::PatternJumpers() const {
  std::vector<const TControl*> twos, threes;
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    if (!c->Visible()) continue;
    if (ExactCast<TTwoJumper>(c))
      twos.push_back(c);
    else if (ExactCast<TThreeJumper>(c))
      threes.push_back(c);
  }
  const auto reading = [](const TControl* a, const TControl* b) {
    return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
  };
  std::stable_sort(twos.begin(), twos.end(), reading);
  std::stable_sort(threes.begin(), threes.end(), reading);
  twos.insert(twos.end(), threes.begin(), threes.end());
  return twos;
}

String TRadioPanel::PatternWords(const TControl& jumper) {
  if (const auto* two = ExactCast<TTwoJumper>(&jumper)) return two->AccessInfo().Name + (two->Closed() ? " on" : " off");
  if (const auto* three = ExactCast<TThreeJumper>(&jumper))
    return three->JumperState() == jsOpen ? String("selector open") : "selector on the " + three->ShuntSide();
  return String();
}

String TRadioPanel::JumperPattern() const {
  String text;
  for (const TControl* jumper : PatternJumpers()) text += (text.empty() ? "" : ", ") + PatternWords(*jumper);
  return text;
}

void TRadioPanel::DescribeAccess(TAccessInfo& info) const {
  info.Role = arPanel;
  if (FInPopup)
    if (TCustomForm* form = ParentForm()) info.Name = form->Caption();
  // With a mode list: the mode's name before the pattern ("RS 485 Two Wire Mode: RS485
  // Mode TX on, ..."). Without jumpers: what the popup's description memo says about it.
  info.Description = JumperPattern();
  if (!info.Description.empty())
    for (int i = 0; i < ControlCount(); ++i) {
      const auto* list = dynamic_cast<const TComboBox*>(Controls(i));
      if (list && list->Visible() && !list->Text().empty()) {
        info.Description = list->Text() + ": " + info.Description;
        break;
      }
    }
  if (info.Description.empty())
    for (const String& line : FLines->ToVector()) info.Description += (info.Description.empty() ? "" : " ") + line;
}

void TRadioPanel::DescribeChildAccess(const TControl& child, TAccessInfo& info) const {
  // A list on a panel with jumpers is its mode list; a list on a panel without them (a
  // card's channel list) is no mode list and keeps what it says itself.
  if (dynamic_cast<const TComboBox*>(&child)) {
    const String pattern = JumperPattern();
    if (!pattern.empty()) {
      info.Name = "Mode";
      info.Description = pattern;
    }
  }
  // A label names the jumpers it stands beside, so a reader reads it with them only.
  if (child.ClassNameIs("TLabel"))
    for (int i = 0; i < ControlCount(); ++i) {
      const TControl* c = Controls(i);
      if (!ExactCast<TTwoJumper>(c) && !ExactCast<TThreeJumper>(c)) continue;
      const std::vector<const TControl*> labels = JumperLabelControls(*c);
      if (std::find(labels.begin(), labels.end(), &child) != labels.end()) info.LabelFor.push_back(c);
    }
}

void TRadioPanel::ChildAccessChanged(TControl& child, TAccessChange change) {
  if (change == acName || !(ExactCast<TTwoJumper>(&child) || ExactCast<TThreeJumper>(&child))) return;
  AccessChanged(acDescription);
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TComboBox*>(Controls(i))) Controls(i)->AccessChanged(acDescription);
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
