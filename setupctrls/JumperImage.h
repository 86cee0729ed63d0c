// The drawing pipeline the two-pin and the three-pin jumper share. Each jumper draws its
// picture upright into a work image, turns it into an oriented image and copies that onto
// its parent's surface; these free functions hold the steps that do not depend on the
// kind of jumper: sizing the work image, the background colour, saving the drawing tools,
// the orientation turn and the final copy.
#pragma once

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "toolkit/Controls.h"
#include "setupctrls/SetupCtrls.h"

// otUp and otDown draw across the control; otLeft and otRight along it.
constexpr bool IsHorizontalOrientation(TOrientationType orientation) {
  return orientation == otUp || orientation == otDown;
}

// Sizes the work image for the orientation: the control's width x height for otUp and
// otDown, height x width for otLeft and otRight (the upright drawing is always the wide one),
// at the pixel ratio of the surface the jumper paints on, so that it is drawn at device
// resolution.
void SizeJumperWorkImage(TBitmap& work, TOrientationType orientation, int controlWidth, int controlHeight,
                         double ratio = 1.0);

// The colour behind a jumper's drawing: the parent's Color when the parent is exactly a
// TRadioPanel (by class name; a derived class does not count), else clBtnFace.
TColor JumperBackground(const TControl& jumper);

// Keeps a copy of a canvas's pen and brush and puts them back when it goes out of scope,
// so every paint finds the canvas as the previous one found it.
class TSavedPenAndBrush {
 public:
  explicit TSavedPenAndBrush(TCanvas& canvas);
  ~TSavedPenAndBrush();
  TSavedPenAndBrush(const TSavedPenAndBrush&) = delete;
  TSavedPenAndBrush& operator=(const TSavedPenAndBrush&) = delete;

 private:
  TCanvas& FCanvas;
  TPen FPen;
  TBrush FBrush;
};

// Turns the upright work image (W x H device pixels) into `oriented` (of the same pixel
// ratio), pixel values unchanged:
//   otUp    W x H, (x, y) -> (x, y)
//   otDown  W x H, (x, y) -> (W-1-x, H-1-y)       turned by 180 degrees
//   otLeft  H x W, (x, y) -> (y, W-1-x)           90 degrees counter-clockwise
//   otRight H x W, (x, y) -> (H-1-y, x)           90 degrees clockwise
void OrientJumperImage(TBitmap& work, TBitmap& oriented, TOrientationType orientation);

// Writing a jumper's Orientation: nothing when the value is the stored one. Otherwise a
// move between the horizontal and the vertical pair flips `swapPending` (two such moves
// before a paint cancel out, so the bounds only change when the net orientation crossed
// pairs), the value is stored and the result is true: the caller invalidates.
bool ChangeJumperOrientation(TOrientationType& stored, TOrientationType value, bool& swapPending);

// The last step of a jumper's paint: the oriented image is copied onto the control's
// canvas over the control's bounds with SRCCOPY.
void ShowJumperImage(TGraphicControl& jumper, TBitmap& oriented);
