// The ring a highlight marker shows over the board picture: the shading rule (ShadeRing)
// and THighlightLooks, the marker's three looks made from the picture beneath it.
#pragma once

#include <memory>

#include "toolkit/Bitmap.h"
#include "toolkit/Controls.h"

// Blends an elliptical ring of `colour` into a 32-bit image in place. xMax and yMax are
// the largest column and row index of its device pixels; pixels on or outside the inscribed ellipse are left
// alone. Inside radius 0.77 the picture takes 0.16 x strength of the colour; the ring
// peaks at radius 0.875 with the full strength. With `bright` the ring weight is doubled
// and the band around radius 0.875 is mixed into white instead of into the picture.
// An image narrower or lower than 2 pixels has no ellipse and stays as it is.
void ShadeRing(TBitmap& image, int xMax, int yMax, float strength, TColor colour, bool bright);

// A marker's three looks: normal when idle, bright when lit and active, hot when one of the
// two holds. They are made from the picture beneath the marker, kept as their background,
// with the shading they were given once: every look is made from these whenever it is
// painted or read, with the same pixels as if it had been made at once, and only the
// background is held.
class THighlightLooks {
 public:
  enum TLook { lkNormal = 0, lkBright = 1, lkHot = 2 };

  // The colour and the strength of each look; set once, at the marker's first preparation.
  // Until the background is taken the looks are empty (0 x 0) whatever the shading.
  void SetShading(TColor colour, float normal, float bright, float hot);
  // Has `control`'s parent paint what lies beneath it (TWinControl::PaintBeneath), at the
  // parent surface's pixel ratio, as the background of every look; the shading stays.
  void TakeBackground(const TControl& control);
  bool Taken() const { return FBackground != nullptr; }
  // The size and the pixel ratio of the background (0 x 0 and 1 before it is taken).
  TSize Size() const { return FSize; }
  double Ratio() const { return FRatio; }

  // A look made now, for one paint (0 x 0 before the background is taken).
  std::unique_ptr<TBitmap> Make(TLook look) const;
  // The look as read through the marker's NormalImage and the like, made at its first read
  // and kept until the background is taken again.
  const TBitmap& Read(TLook look) const;

 private:
  struct TShade {
    float Strength = 0.0f;
    TColor Colour = clBlack;
    bool Bright = false;
  };
  std::unique_ptr<TBitmap> FBackground;
  TShade FShade[3];
  mutable std::unique_ptr<TBitmap> FRead[3];
  TSize FSize{};
  double FRatio = 1.0;
};
