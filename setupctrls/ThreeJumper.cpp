/*
 * Keeps the position of a three-pin jumper's shunt, draws it and describes it to screen readers.
 * Clicks and the accessible press action both end in SetJumperState, which stores the position,
 * asks for a repaint and announces the change. Drawing works with left and right along the header;
 * the spoken texts translate these through OrientedEnd into the end where the shunt appears, then
 * use that end's label.
 */
#include "setupctrls/ThreeJumper.h"

#include <algorithm>

#include "toolkit/Canvas.h"
#include "toolkit/ClassRegistry.h"
#include "setupctrls/JumperImage.h"
#include "setupctrls/JumperLabels.h"
#include "toolkit/StandardClasses.h"

TK_IMPLEMENT_CLASS(TThreeJumper, TGraphicControl)

TThreeJumper::TThreeJumper(TComponent* owner) : TJumper(owner, 43, 18) {
  FJumperState = jsOpen;
  FAllowOpen = true;
}

TThreeJumper::~TThreeJumper() = default;

// Refusing jsOpen leaves the old state without a repaint. Name and description are both announced
// because both contain the shunt's side.
void TThreeJumper::SetJumperState(TJumperState value) {
  if (FJumperState == value || (value == jsOpen && !FAllowOpen)) return;
  FJumperState = value;
  Invalidate();
  AccessChanged(acName);
  AccessChanged(acDescription);
}

void TThreeJumper::SetAllowOpen(bool value) {
  if (FAllowOpen == value) return;
  FAllowOpen = value;
  // FAllowOpen is already false here, so the shunt has to leave jsOpen to keep the rule that this
  // state needs AllowOpen.
  if (!FAllowOpen && FJumperState == jsOpen) SetJumperState(jsLeft);
  Invalidate();
}

// At 43 x 18, spacing is 9, cx 10, r 3, mx 21 and reach 13. The left shunt spans 0 to 27 and
// covers the pins centred at 10 and 21; the right one spans 15 to 43 and covers those at 21 and
// 33.
void TThreeJumper::DrawHeader(TCanvas& canvas, int w, int h) {
  const int spacing = Round((w - 2) / 4.5);
  const int cx = spacing + 1;
  const int r = std::min(spacing / 3, Round((h - 2) / 4.0));
  const int cy = h / 2;
  const int mx = w / 2;
  const int reach = mx - cx + 2;

  // The body is always there; the shunt lies over part of it.
  canvas.Pen().SetColor(FBorderStyle == bsSingle ? clBlack : FBaseColor);
  canvas.Brush().SetColor(FBaseColor);
  canvas.RoundRect(1, 1, w - 1, h - 1, h / 2, h / 2);

  canvas.Pen().SetColor(clBlack);
  canvas.Brush().SetColor(FJumperColor);
  if (FJumperState == jsLeft)
    canvas.Rectangle(0, 0, mx + reach / 2, h);
  else if (FJumperState == jsRight)
    canvas.Rectangle(mx - reach / 2, 0, w, h);

  // Pins come last so they stay visible on the shunt, and the clear pen leaves them without an
  // outline.
  canvas.Pen().SetStyle(psClear);
  canvas.Brush().SetColor(FPinColor);
  canvas.Ellipse(cx - r, cy - r, cx + r, cy + r);
  canvas.Ellipse(mx - r, cy - r, mx + r, cy + r);
  canvas.Ellipse(w - cx - r, cy - r, w - cx + r, cy + r);
}

void TThreeJumper::Click() {
  switch (FJumperState) {
    case jsOpen:
      SetJumperState(jsLeft);
      break;
    case jsLeft:
      SetJumperState(jsRight);
      break;
    case jsRight:
      // Asking for jsOpen while it is not allowed would be refused and leave the shunt stuck on
      // the right.
      SetJumperState(FAllowOpen ? jsOpen : jsLeft);
      break;
  }
  // Runs after the change, so an OnClick handler reads the new state.
  inherited::Click();
}

namespace {

// The text at one end of the jumper: its label, or the side's own name without one.
String EndText(const TControl& jumper, TLabelSide side) {
  String text = EndLabel(jumper, side);
  if (!text.empty()) return text;
  switch (side) {
    case lsLeft: return "left";
    case lsRight: return "right";
    case lsAbove: return "upper";
    case lsBelow: return "lower";
  }
  return String();
}

}  // namespace

String TThreeJumper::ShuntSide() const {
  if (FJumperState == jsOpen) return "open";
  return EndText(*this, OrientedEnd(FOrientation, FJumperState == jsLeft)) + " side";
}

// One label is enough: with only "RS232" at the right end the result is "left or RS232".
String TThreeJumper::EndsName() const {
  const bool across = IsHorizontalOrientation(FOrientation);
  const TLabelSide first = across ? lsLeft : lsAbove, second = across ? lsRight : lsBelow;
  if (EndLabel(*this, first).empty() && EndLabel(*this, second).empty()) return Name();
  return EndText(*this, first) + " or " + EndText(*this, second);
}

void TThreeJumper::DescribeAccess(TAccessInfo& info) const {
  info.Role = arButton;
  // The name tells the side too: a reader's flat review reads names, not descriptions.
  info.Name = EndsName() + ", " + ShuntSide();
  if (FJumperState == jsOpen)
    info.Description = "Open, no shunt";
  else
    info.Description = "Shunt on the " + EndText(*this, OrientedEnd(FOrientation, FJumperState == jsLeft)) + " side";
  info.Actions = {aaPress};
}

// Actions other than press are declined with false; a press takes the same path as a click,
// OnClick included.
bool TThreeJumper::DoAccessAction(TAccessAction action) {
  if (action != aaPress) return false;
  Click();
  return true;
}

// The default texts for JumperState and AllowOpen agree with the constructor's values and must
// change together with them.
void TThreeJumper::Register() {
  RegisterComponentClass<TThreeJumper, TGraphicControl>({
      EnumProp<TJumperState>("JumperState", &TThreeJumper::SetJumperState, "jsOpen"),
      ColorProp("BaseColor", &TThreeJumper::SetBaseColor, "clGray"),
      ColorProp("PinColor", &TThreeJumper::SetPinColor, "clYellow"),
      ColorProp("JumperColor", &TThreeJumper::SetJumperColor, "clMaroon"),
      EnumProp<TOrientationType>("Orientation", &TThreeJumper::SetOrientation, "otUp"),
      EnumProp<TBorderStyle>("BorderStyle", &TThreeJumper::SetBorderStyle, "bsSingle"),
      BoolProp("AllowOpen", &TThreeJumper::SetAllowOpen, "True"),
      EventProp("OnClick", &TControl::OnClick),
  },
      // Published, in this order (the rest of what the parent classes offer is not):
      {"JumperState", "BaseColor", "PinColor", "JumperColor", "Orientation", "BorderStyle", "AllowOpen",
       "Align", "Anchors", "Enabled", "Constraints", "ParentShowHint", "ShowHint", "Visible",
       "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnClick"});
}
