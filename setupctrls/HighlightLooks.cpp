#include "setupctrls/HighlightLooks.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "toolkit/Bitmap.h"

// ---------------------------------------------------------------------------------------
// The ring

// The shading is defined in single precision: every quantity is rounded to 32 bits where
// it is computed. Excess precision would keep intermediates wider, and fused multiply-add
// would skip the rounding of a product; both would move some channel values by one.
static_assert(FLT_EVAL_METHOD == 0, "the ring shading needs float arithmetic without excess precision");
#if defined(__clang__)
#define TK_NO_FP_CONTRACT
#elif defined(__GNUC__)
#define TK_NO_FP_CONTRACT __attribute__((optimize("fp-contract=off")))
#else
#define TK_NO_FP_CONTRACT
#endif

namespace {
// std::lrint in the default rounding mode (to nearest, halves to even), without a call per
// channel where the processor converts so itself.
inline long RoundToNearest(float value) {
#if defined(__SSE__) || defined(__x86_64__)
  return _mm_cvtss_si32(_mm_set_ss(value));
#else
  return std::lrint(value);
#endif
}
}  // namespace

TK_NO_FP_CONTRACT void ShadeRing(TBitmap& image, int xMax, int yMax, float strength, TColor colour, bool bright) {
#if defined(__clang__)
#pragma clang fp contract(off)
#endif
  if (xMax < 1 || yMax < 1 || image.PixelWidth() <= xMax || image.PixelHeight() <= yMax) return;
  // Pixel order is blue, green, red, spare byte; a TColor holds red in its low byte.
  const float ring[3] = {static_cast<float>((colour >> 16) & 0xFF), static_cast<float>((colour >> 8) & 0xFF),
                         static_cast<float>(colour & 0xFF)};
  const float sx = 2.0f / static_cast<float>(xMax);
  const float sy = 2.0f / static_cast<float>(yMax);
  // Inside radius 0.77 every pixel takes the same weight: its channels are looked up, made
  // by the same arithmetic as below for each of the 256 values.
  const float innerH = 0.16f;
  const float innerL = innerH * strength;
  const float innerM = 1.0f - innerL;
  std::uint8_t inner[3][256];
  for (int c = 0; c < 3; ++c)
    for (int b = 0; b < 256; ++b) {
      const float kept = innerM * static_cast<float>(b);
      const float added = innerL * ring[c];
      const float sum = kept + added;
      inner[c][b] = static_cast<std::uint8_t>(RoundToNearest(sum) & 0xFF);
    }
  for (int y = 0; y <= yMax; ++y) {
    std::uint8_t* row = image.ScanLine(y);
    const float ys = static_cast<float>(y) * sy;
    const float v = ys - 1.0f;
    const float vv = v * v;
    for (int x = 0; x <= xMax; ++x) {
      const float xs = static_cast<float>(x) * sx;
      const float u = xs - 1.0f;
      const float uu = u * u;
      const float d = uu + vv;
      if (d >= 1.0f) continue;
      std::uint8_t* pixel = row + 4 * x;
      if (d < 0.5929f) {
        for (int c = 0; c < 3; ++c) pixel[c] = inner[c][pixel[c]];
        continue;
      }
      std::uint8_t base[4] = {pixel[0], pixel[1], pixel[2], pixel[3]};
      float h;
      {
        const float r = std::sqrt(d);
        const float off = std::fabs(r - 0.875f);
        const float tent = 8.0f * off;
        h = 1.0f - tent;
        if (bright) {
          h = 2.0f * h;
          if (h > 1.0f) {
            // White as the canvas stores it: the fourth byte too is 0xFF.
            base[0] = base[1] = base[2] = base[3] = 255;
            h = 2.0f - h;
          }
        }
      }
      const float l = h * strength;
      const float m = 1.0f - l;
      for (int c = 0; c < 3; ++c) {
        const float kept = m * static_cast<float>(base[c]);
        const float added = l * ring[c];
        const float sum = kept + added;
        pixel[c] = static_cast<std::uint8_t>(RoundToNearest(sum) & 0xFF);  // halves to even
      }
      pixel[3] = base[3];
    }
  }
}

#undef TK_NO_FP_CONTRACT

// ---------------------------------------------------------------------------------------
// The looks

void THighlightLooks::SetShading(TColor colour, float normal, float bright, float hot) {
  FShade[lkNormal] = TShade{normal, colour, false};
  FShade[lkBright] = TShade{bright, colour, true};
  FShade[lkHot] = TShade{hot, colour, false};
  for (std::unique_ptr<TBitmap>& look : FRead) look.reset();
}

void THighlightLooks::TakeBackground(const TControl& control) {
  // The device pixels beneath: the looks are shaded at the surface's ratio.
  if (!FBackground) FBackground = std::make_unique<TBitmap>();
  if (TWinControl* parent = control.Parent()) {
    parent->PaintBeneath(control, *FBackground);
  } else {
    FBackground->SetSize(control.Width(), control.Height());
  }
  FSize = TSize{FBackground->Width(), FBackground->Height()};
  FRatio = FBackground->PixelRatio();
  for (std::unique_ptr<TBitmap>& look : FRead) look.reset();
}

std::unique_ptr<TBitmap> THighlightLooks::Make(TLook look) const {
  auto image = std::make_unique<TBitmap>();
  image->SetPixelFormat(pf32bit);
  if (!FBackground) return image;
  const TShade& shade = FShade[look];
  const int w = FBackground->Width(), h = FBackground->Height();
  image->SetPixelRatio(FBackground->PixelRatio());
  image->SetSize(w, h);
  const TRect area = Rect(0, 0, w, h);
  image->Canvas().CopyRect(area, FBackground->Canvas(), area);
  // The ring over the device pixels: the same rule per pixel, the geometry scaled.
  ShadeRing(*image, image->PixelWidth() - 1, image->PixelHeight() - 1, shade.Strength, shade.Colour, shade.Bright);
  return image;
}

const TBitmap& THighlightLooks::Read(TLook look) const {
  std::unique_ptr<TBitmap>& made = FRead[look];
  if (!made) made = Make(look);
  return *made;
}
