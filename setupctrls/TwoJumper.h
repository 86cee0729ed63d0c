// TTwoJumper: a drawn two-pin jumper header, open or closed by a shunt, in four
// orientations; a click toggles it and, on a radio panel with RadioEnabled, makes it the
// panel's only closed two-pin jumper.
#pragma once

#include <memory>

#include "toolkit/Controls.h"
#include "setupctrls/SetupCtrls.h"

class TTwoJumper : public TGraphicControl {
  TK_CLASS(TTwoJumper, TGraphicControl)
 public:
  // 34 x 18, open, upright, single border, grey body, yellow pins, maroon shunt.
  explicit TTwoJumper(TComponent* owner);
  ~TTwoJumper() override;

  // Setters store and invalidate only when the value changes; none fires OnClick.
  bool Closed() const { return FClosed; }
  void SetClosed(bool value);
  TColor BaseColor() const { return FBaseColor; }
  void SetBaseColor(TColor value);
  TColor PinColor() const { return FPinColor; }
  void SetPinColor(TColor value);
  TColor JumperColor() const { return FJumperColor; }
  void SetJumperColor(TColor value);
  // A change between the horizontal pair (otUp, otDown) and the vertical pair (otLeft,
  // otRight) exchanges Width and Height at the next paint, if the jumper has been painted
  // before; a change before the first paint (while loading) keeps the stored bounds.
  TOrientationType Orientation() const { return FOrientation; }
  void SetOrientation(TOrientationType value);
  // bsSingle: black outline around body or shunt; bsNone: outline in the fill colour.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);

  // Draws the header upright into the work image, turns it and copies it onto the parent.
  void Paint() override;
  // Toggles, repaints, takes the radio step of a TRadioPanel parent with RadioEnabled,
  // then fires OnClick.
  void Click() override;
  // A check box named after the label on its row, checked while the shunt is on; its
  // toggle action is a click.
  void DescribeAccess(TAccessInfo& info) const override;
  bool DoAccessAction(TAccessAction action) override;

  // The class and its published properties for form descriptions.
  static void Register();

 private:
  TOrientationType FOrientation = otUp;
  bool FClosed = false;
  std::unique_ptr<TBitmap> FOrientedImage;
  std::unique_ptr<TBitmap> FWorkImage;
  bool FSwapPending = false;
  bool FPaintedOnce = false;
  TColor FBaseColor = clGray;
  TColor FJumperColor = clMaroon;
  TColor FPinColor = clYellow;
  TBorderStyle FBorderStyle = bsSingle;
};
