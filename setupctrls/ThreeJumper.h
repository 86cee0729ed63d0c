// TThreeJumper: a drawn three-pin jumper header whose shunt joins the left pair of pins,
// the right pair or nothing, in four orientations; a click steps the shunt on. A sibling
// of TTwoJumper that shares its drawing pipeline (JumperImage.h).
#pragma once

#include "toolkit/Canvas.h"
#include "setupctrls/Jumper.h"

// The class tree the toolkit sees: TThreeJumper -> TGraphicControl (see Jumper.h).
class TThreeJumper : public TJumper {
  TK_CLASS(TThreeJumper, TGraphicControl)
 public:
  // 43 x 18, no shunt, upright, single border, grey body, yellow pins, maroon shunt,
  // AllowOpen true.
  explicit TThreeJumper(TComponent* owner);
  ~TThreeJumper() override;

  // Setters store and invalidate only when the value changes; none fires OnClick.
  // jsOpen is refused while AllowOpen is false. The colours, Orientation and BorderStyle
  // are TJumper's; bsSingle draws a black outline around the body, bsNone the body
  // outline in BaseColor; the shunt's outline is black either way.
  TJumperState JumperState() const { return FJumperState; }
  void SetJumperState(TJumperState value);
  // Switching it off while the state is jsOpen moves the shunt to jsLeft.
  bool AllowOpen() const { return FAllowOpen; }
  void SetAllowOpen(bool value);

  // Steps jsOpen -> jsLeft -> jsRight -> jsOpen (jsLeft when AllowOpen is false), then
  // fires OnClick.
  void Click() override;
  // Where the shunt is, as a screen reader tells it: "<label> side" after the label at the
  // end whose pair it joins (the end's own name without a label), or "open".
  String ShuntSide() const;
  // What the jumper chooses between, from the labels at its two ends ("RS422/RS485 or
  // RS232"); its component name when neither end has a label.
  String EndsName() const;
  // A button named after the labels at its two ends and where the shunt is ("RS422/RS485
  // or RS232, RS232 side"), described by where the shunt is (the side of one end's label,
  // or open); its press action is a click.
  void DescribeAccess(TAccessInfo& info) const override;
  bool DoAccessAction(TAccessAction action) override;

  // The class and its published properties for form descriptions.
  static void Register();

 protected:
  // The body, the shunt over the left or the right pair, and the three pins.
  void DrawHeader(TCanvas& canvas, int w, int h) override;

 private:
  TJumperState FJumperState = jsOpen;
  bool FAllowOpen = true;
};
