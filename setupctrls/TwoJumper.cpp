/*
 * Keeps whether a two-pin jumper is closed, draws it and presents it to screen readers as a check
 * box. SetClosed changes the state quietly for code, while Click, also used by the toggle action,
 * informs an enclosing radio panel and fires OnClick as well. Both repaint and announce the
 * checked state.
 */
#include "setupctrls/TwoJumper.h"

#include <algorithm>

#include "toolkit/Canvas.h"
#include "toolkit/ClassRegistry.h"
#include "setupctrls/JumperLabels.h"
#include "setupctrls/RadioPanel.h"
#include "toolkit/StandardClasses.h"

TK_IMPLEMENT_CLASS(TTwoJumper, TGraphicControl)

TTwoJumper::TTwoJumper(TComponent* owner) : TJumper(owner, 34, 18) { FClosed = false; }

TTwoJumper::~TTwoJumper() = default;

void TTwoJumper::SetClosed(bool value) {
  if (FClosed == value) return;
  FClosed = value;
  Invalidate();
  AccessChanged(acState, {asChecked});
}

// At 34 x 18, spacing is 10, cx 11 and r 3, so the pins are centred at 11 and 23. Without a border
// the outline takes the fill colour and disappears.
void TTwoJumper::DrawHeader(TCanvas& canvas, int w, int h) {
  if (FClosed) {
    // The shunt covers the whole header.
    canvas.Pen().SetColor(FBorderStyle == bsSingle ? clBlack : FJumperColor);
    canvas.Brush().SetColor(FJumperColor);
    canvas.Rectangle(0, 0, w, h);
  } else {
    canvas.Pen().SetColor(FBorderStyle == bsSingle ? clBlack : FBaseColor);
    canvas.Brush().SetColor(FBaseColor);
    canvas.RoundRect(1, 1, w - 1, h - 1, h / 2, h / 2);
  }

  // Two pins, the second mirroring the first about the middle.
  canvas.Pen().SetStyle(psClear);
  canvas.Brush().SetColor(FPinColor);
  const int spacing = Round(w / 3.5);
  const int cx = spacing + 1;
  const int r = std::min(spacing / 3, Round(h / 4.0));
  const int cy = h / 2;
  canvas.Ellipse(cx - r, cy - r, cx + r, cy + r);
  canvas.Ellipse(w - cx - r, cy - r, w - cx + r, cy + r);
}

// Flips the state first, so the panel and then the OnClick handler both find the new value.
void TTwoJumper::Click() {
  FClosed = !FClosed;
  Invalidate();
  AccessChanged(acState, {asChecked});
  // The panel is told only when the parent passes this cast and has its radio behaviour enabled;
  // under other parents the jumper toggles on its own.
  if (TRadioPanel* panel = ExactCast<TRadioPanel>(Parent()))
    if (panel->RadioEnabled()) panel->RadioClick(this);
  inherited::Click();
}

void TTwoJumper::DescribeAccess(TAccessInfo& info) const {
  info.Role = arCheckBox;
  info.Name = JumperName(*this);
  // Without labels the component name stands in, and LabelledBy stays unset because no label
  // supplied the name.
  if (info.Name.empty())
    info.Name = Name();
  else
    info.LabelledBy = JumperLabelControls(*this);
  info.Description = "Jumper: checked where a shunt joins its two pins";
  info.States.Include(asCheckable);
  if (FClosed) info.States.Include(asChecked);
  info.Actions = {aaToggle};
}

// Only the toggle offered in DescribeAccess is accepted; it acts as a full click.
bool TTwoJumper::DoAccessAction(TAccessAction action) {
  if (action != aaToggle) return false;
  Click();
  return true;
}

void TTwoJumper::Register() {
  RegisterComponentClass<TTwoJumper, TGraphicControl>({
      BoolProp("Closed", &TTwoJumper::SetClosed, "False"),
      ColorProp("BaseColor", &TTwoJumper::SetBaseColor, "clGray"),
      ColorProp("PinColor", &TTwoJumper::SetPinColor, "clYellow"),
      ColorProp("JumperColor", &TTwoJumper::SetJumperColor, "clMaroon"),
      EnumProp<TOrientationType>("Orientation", &TTwoJumper::SetOrientation, "otUp"),
      EnumProp<TBorderStyle>("BorderStyle", &TTwoJumper::SetBorderStyle, "bsSingle"),
      EventProp("OnClick", &TControl::OnClick),
  },
      // Published, in this order (the rest of what the parent classes offer is not):
      {"Closed", "BaseColor", "PinColor", "JumperColor", "Orientation", "BorderStyle", "OnClick",
       "Align", "Anchors", "Enabled", "Constraints", "ParentShowHint", "ShowHint", "Visible",
       "OnMouseDown", "OnMouseMove", "OnMouseUp"});
}
