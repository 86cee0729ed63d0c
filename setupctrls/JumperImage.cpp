/*
 * Carries out the steps of a jumper's paint that do not depend on its kind. The work image is
 * sized upright, with the sides exchanged for the vertical pair, and the turn exchanges them back,
 * so the oriented image has the control's own size when it is copied out. An orientation change
 * touches no bounds here; it only flips a flag for the caller to act on.
 */
#include "setupctrls/JumperImage.h"

#include <cstddef>
#include <cstdint>

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"

void SizeJumperWorkImage(TBitmap& work, TOrientationType orientation, int controlWidth, int controlHeight,
                         double ratio) {
  work.SetPixelRatio(ratio);
  if (IsHorizontalOrientation(orientation))
    work.SetSize(controlWidth, controlHeight);
  else
    work.SetSize(controlHeight, controlWidth);
}

TColor JumperBackground(const TControl& jumper) {
  const TWinControl* parent = jumper.Parent();
  if (parent && parent->ClassNameIs("TRadioPanel")) return parent->Color();
  return clBtnFace;
}

// The canvas is held by reference and must outlive this object.
TSavedPenAndBrush::TSavedPenAndBrush(TCanvas& canvas) : FCanvas(canvas) {
  FPen.Assign(&canvas.Pen());
  FBrush.Assign(&canvas.Brush());
}

TSavedPenAndBrush::~TSavedPenAndBrush() {
  FCanvas.Pen().Assign(&FPen);
  FCanvas.Brush().Assign(&FBrush);
}

void OrientJumperImage(TBitmap& work, TBitmap& oriented, TOrientationType orientation) {
  oriented.SetPixelRatio(work.PixelRatio());
  if (IsHorizontalOrientation(orientation))
    oriented.SetSize(work.Width(), work.Height());
  else
    oriented.SetSize(work.Height(), work.Width());
  const int w = work.PixelWidth(), h = work.PixelHeight();
  if (w == 0 || h == 0) return;
  const std::uint32_t* source = work.Bits();
  std::uint32_t* target = oriented.Bits();
  const int stride = oriented.PixelWidth();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int tx = x, ty = y;
      switch (orientation) {
        case otUp:
          break;
        case otDown:
          tx = w - 1 - x;
          ty = h - 1 - y;
          break;
        // With w = 3 and h = 2 the top right pixel (2, 0) goes to (0, 0) and the top left one to
        // (0, 2).
        case otLeft:
          tx = y;
          ty = w - 1 - x;
          break;
        case otRight:
          tx = h - 1 - y;
          ty = x;
          break;
      }
      // Row lengths differ after a quarter turn: the source's is w, the target's is h.
      target[static_cast<std::size_t>(ty) * stride + tx] = source[static_cast<std::size_t>(y) * w + x];
    }
  }
}

bool ChangeJumperOrientation(TOrientationType& stored, TOrientationType value, bool& swapPending) {
  if (stored == value) return false;
  // Going from otUp to otLeft and on to otDown sets the flag and clears it again; otUp straight to
  // otDown leaves it alone.
  if (IsHorizontalOrientation(stored) != IsHorizontalOrientation(value)) swapPending = !swapPending;
  stored = value;
  return true;
}

void ShowJumperImage(TGraphicControl& jumper, TBitmap& oriented) {
  BitBlt(&jumper.Canvas(), 0, 0, jumper.Width(), jumper.Height(), &oriented.Canvas(), 0, 0, SRCCOPY);
}
