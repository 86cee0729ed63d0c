/*
 * Paints a jumper by drawing it upright, turning the result and copying it out, and keeps the
 * bounds in line with the orientation. A new orientation only marks an exchange of width and
 * height as pending; the preparation before the next paint drops or performs it, so the bounds are
 * settled when the work image is sized from them.
 */
#include "setupctrls/Jumper.h"

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "setupctrls/JumperImage.h"

TJumper::TJumper(TComponent* owner, int width, int height) : TGraphicControl(owner) {
  SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
  SetBounds(Left(), Top(), width, height);
  FOrientation = otUp;
  FOrientedImage = std::make_unique<TBitmap>();
  FWorkImage = std::make_unique<TBitmap>();
  FSwapPending = false;
  FBaseColor = clGray;
  FPinColor = clYellow;
  FJumperColor = clMaroon;
  FBorderStyle = bsSingle;
}

TJumper::~TJumper() = default;

void TJumper::SetBaseColor(TColor value) {
  if (FBaseColor == value) return;
  FBaseColor = value;
  Invalidate();
}

void TJumper::SetPinColor(TColor value) {
  if (FPinColor == value) return;
  FPinColor = value;
  Invalidate();
}

void TJumper::SetJumperColor(TColor value) {
  if (FJumperColor == value) return;
  FJumperColor = value;
  Invalidate();
}

void TJumper::SetOrientation(TOrientationType value) {
  if (ChangeJumperOrientation(FOrientation, value, FSwapPending)) Invalidate();
}

void TJumper::SetBorderStyle(TBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  Invalidate();
}

void TJumper::Paint() {
  // With otLeft or otRight a 20 x 60 control gets a 60 x 20 work image, so DrawHeader needs no
  // turned case.
  SizeJumperWorkImage(*FWorkImage, FOrientation, Width(), Height(), Canvas().PixelRatio());
  const int w = FWorkImage->Width(), h = FWorkImage->Height();
  TCanvas& canvas = FWorkImage->Canvas();
  {
    TSavedPenAndBrush saved(canvas);

    // Pen and brush take the same colour, so the filling rectangle shows no outline.
    const TColor background = JumperBackground(*this);
    canvas.Pen().SetColor(background);
    canvas.Brush().SetColor(background);
    canvas.Rectangle(0, 0, w, h);
    canvas.Pen().SetStyle(psSolid);

    DrawHeader(canvas, w, h);
  }
  OrientJumperImage(*FWorkImage, *FOrientedImage, FOrientation);
  ShowJumperImage(*this, *FOrientedImage);
}

void TJumper::PrepareFirstPaint() { FSwapPending = false; }

void TJumper::PrepareRepaint() {
  if (!FSwapPending) return;
  FSwapPending = false;
  // Both sizes are read first, since SetWidth changes what Width() returns: 60 x 20 becomes 20 x
  // 60.
  const int oldWidth = Width(), oldHeight = Height();
  SetWidth(oldHeight);
  SetHeight(oldWidth);
}
