// TThreeJumper: a drawn three-pin jumper header whose shunt joins the left pair of pins,
// the right pair or nothing, in four orientations; a click steps the shunt on. A sibling
// of TTwoJumper that shares its drawing pipeline (JumperImage.h).
#pragma once

#include <memory>

#include "toolkit/Controls.h"
#include "setupctrls/SetupCtrls.h"

class TThreeJumper : public TGraphicControl {
  TK_CLASS(TThreeJumper, TGraphicControl)
 public:
  // 43 x 18, no shunt, upright, single border, grey body, yellow pins, maroon shunt,
  // AllowOpen true.
  explicit TThreeJumper(TComponent* owner);
  ~TThreeJumper() override;

  // Setters store and invalidate only when the value changes; none fires OnClick.
  // jsOpen is refused while AllowOpen is false.
  TJumperState JumperState() const { return FJumperState; }
  void SetJumperState(TJumperState value);
  TColor BaseColor() const { return FBaseColor; }
  void SetBaseColor(TColor value);
  TColor PinColor() const { return FPinColor; }
  void SetPinColor(TColor value);
  TColor JumperColor() const { return FJumperColor; }
  void SetJumperColor(TColor value);
  // As for the two-pin jumper: a change between the horizontal and the vertical pair
  // exchanges Width and Height at the next paint, unless the jumper was never painted.
  TOrientationType Orientation() const { return FOrientation; }
  void SetOrientation(TOrientationType value);
  // bsSingle: black outline around the body; bsNone: body outline in BaseColor. The
  // shunt's outline is black either way.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  // Switching it off while the state is jsOpen moves the shunt to jsLeft.
  bool AllowOpen() const { return FAllowOpen; }
  void SetAllowOpen(bool value);

  void Paint() override;
  // Steps jsOpen -> jsLeft -> jsRight -> jsOpen (jsLeft when AllowOpen is false), then
  // fires OnClick.
  void Click() override;
  // A button named after the labels at its two ends, described by where the shunt is
  // (the side of one end's label, or open); its press action is a click.
  void DescribeAccess(TAccessInfo& info) const override;
  bool DoAccessAction(TAccessAction action) override;

  // The class and its published properties for form descriptions.
  static void Register();

 private:
  TOrientationType FOrientation = otUp;
  TJumperState FJumperState = jsOpen;
  std::unique_ptr<TBitmap> FOrientedImage;
  std::unique_ptr<TBitmap> FWorkImage;
  bool FSwapPending = false;
  bool FPaintedOnce = false;
  TColor FBaseColor = clGray;
  TColor FJumperColor = clMaroon;
  TColor FPinColor = clYellow;
  TBorderStyle FBorderStyle = bsSingle;
  bool FAllowOpen = true;
};
