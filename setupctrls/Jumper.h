// TJumper: what the two-pin and the three-pin jumper share: the colours, the border, the
// orientation with its pending exchange of the bounds, and the paint frame around the
// drawing of the header (JumperImage.h holds the steps of that frame).
//
// The base is a C++ class only, without class information of its own: TTwoJumper and
// TThreeJumper keep TGraphicControl as their parent class for ClassNameIs, InheritsFrom, the
// form reader and the published-property lookup, as if the base were not there.
#pragma once

#include <memory>

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "toolkit/Controls.h"
#include "setupctrls/SetupCtrls.h"

class TJumper : public TGraphicControl {
 public:
  ~TJumper() override;

  // Setters store and invalidate only when the value changes; none fires OnClick.
  TColor BaseColor() const { return FBaseColor; }
  void SetBaseColor(TColor value);
  TColor PinColor() const { return FPinColor; }
  void SetPinColor(TColor value);
  TColor JumperColor() const { return FJumperColor; }
  void SetJumperColor(TColor value);
  // A change between the horizontal pair (otUp, otDown) and the vertical pair (otLeft,
  // otRight) exchanges Width and Height at the next paint (in the preparation pass right
  // before it), if the jumper has been painted before; a change before the first paint
  // (while loading) keeps the stored bounds.
  TOrientationType Orientation() const { return FOrientation; }
  void SetOrientation(TOrientationType value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);

  // Fills the work image with the background, has DrawHeader draw the header upright into
  // it, turns it and copies it onto the parent. The bounds stay as they are.
  void Paint() override;
  // A jumper takes the keyboard focus on its panel: Space does what a click does.
  bool TakesItemFocus() const override { return true; }

 protected:
  // Replicatable, the given size; upright, single border, grey body, yellow pins, maroon
  // shunt.
  TJumper(TComponent* owner, int width, int height);
  // Draws the header upright on the work image's canvas (w x h), whose background is
  // filled and whose pen is solid; pen and brush are put back afterwards.
  virtual void DrawHeader(TCanvas& canvas, int w, int h) = 0;
  // Before the first paint: an orientation written until then belongs to the stored
  // bounds, and nothing is exchanged.
  void PrepareFirstPaint() override;
  // Before a later paint: a pending exchange of Width and Height (Width first).
  void PrepareRepaint() override;

  TOrientationType FOrientation = otUp;
  TColor FBaseColor = clGray;
  TColor FJumperColor = clMaroon;
  TColor FPinColor = clYellow;
  TBorderStyle FBorderStyle = bsSingle;

 private:
  std::unique_ptr<TBitmap> FOrientedImage;
  std::unique_ptr<TBitmap> FWorkImage;
  bool FSwapPending = false;
};
