// The canvas: shapes, lines, pixels, block copies and text over a 32-bit pixel buffer.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "toolkit/Graphics.h"

namespace {

using Coord = long long;

// A rectangle with wide coordinates, so that translating by the origin cannot overflow.
struct TArea {
  Coord Left = 0;
  Coord Top = 0;
  Coord Right = 0;
  Coord Bottom = 0;
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  TArea Intersect(const TArea& o) const {
    return TArea{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
  }
  TArea Offset(Coord dx, Coord dy) const { return TArea{Left + dx, Top + dy, Right + dx, Bottom + dy}; }
};

TArea AreaOf(const TRect& r) { return TArea{r.Left, r.Top, r.Right, r.Bottom}; }

// The pixels a canvas may touch, in buffer coordinates: the clip rectangle within the buffer.
TArea BufferClip(const TCanvas& canvas) {
  const TPixelBuffer& t = canvas.Target();
  if (t.Bits == nullptr) return TArea{};
  return AreaOf(canvas.ClipRect()).Intersect(TArea{0, 0, t.Width, t.Height});
}

// The same, in the canvas's own coordinates.
TArea CanvasClip(const TCanvas& canvas) {
  return BufferClip(canvas).Offset(-canvas.Origin().X, -canvas.Origin().Y);
}

enum TShapeKind { skRectangle = 0, skRoundRect = 1, skEllipse = 2 };

// Whether a pixel belongs to a shape: a pixel is inside an ellipse when its centre lies in
// the ellipse inscribed in the ellipse's box. Computed on doubled coordinates so that pixel
// centres are whole numbers; exact for boxes up to 32767 pixels.
struct TShapeMask {
  TArea Box;
  int Kind = skRectangle;
  Coord EllipseWidth = 0;
  Coord EllipseHeight = 0;

  static bool InEllipse(Coord u, Coord v, Coord w, Coord h) {
    const long double uu = static_cast<long double>(u) * u, vv = static_cast<long double>(v) * v;
    const long double ww = static_cast<long double>(w) * w, hh = static_cast<long double>(h) * h;
    return uu * hh + vv * ww <= ww * hh;
  }

  bool Contains(Coord px, Coord py) const {
    if (px < Box.Left || px >= Box.Right || py < Box.Top || py >= Box.Bottom) return false;
    const Coord cx = 2 * px + 1, cy = 2 * py + 1;  // doubled pixel centre
    if (Kind == skEllipse) {
      return InEllipse(cx - (Box.Left + Box.Right), cy - (Box.Top + Box.Bottom), Box.Right - Box.Left,
                       Box.Bottom - Box.Top);
    }
    if (Kind == skRoundRect && EllipseWidth > 0 && EllipseHeight > 0) {
      const Coord ew = EllipseWidth, eh = EllipseHeight;
      const bool left = cx < 2 * Box.Left + ew, right = cx > 2 * Box.Right - ew;
      const bool top = cy < 2 * Box.Top + eh, bottom = cy > 2 * Box.Bottom - eh;
      if ((left || right) && (top || bottom)) {
        const Coord centreX = left ? 2 * Box.Left + ew : 2 * Box.Right - ew;
        const Coord centreY = top ? 2 * Box.Top + eh : 2 * Box.Bottom - eh;
        return InEllipse(cx - centreX, cy - centreY, ew, eh);
      }
    }
    return true;
  }
};

}  // namespace

TK_IMPLEMENT_CLASS(TCanvas, TPersistent)

TCanvas::TCanvas()
    : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>()) {}

TCanvas::~TCanvas() = default;

// The origin in device pixels; the clip goes through the canvas's own mapping (origin plus
// scaled offset), so that a canvas covers the same device pixels as a bitmap of its size.
void TCanvas::SetTarget(const TPixelBuffer& target, TPoint origin, const TRect& clip, double ratio) {
  FTarget = target;
  FRatio = ratio > 0 ? ratio : 1.0;
  FOrigin = TPoint{DeviceCoord(origin.X, FRatio), DeviceCoord(origin.Y, FRatio)};
  if (FRatio == 1.0) {
    FClip = clip;
    return;
  }
  const TRect c = ToDevice(TRect{clip.Left - origin.X, clip.Top - origin.Y, clip.Right - origin.X, clip.Bottom - origin.Y});
  FClip = TRect{c.Left + FOrigin.X, c.Top + FOrigin.Y, c.Right + FOrigin.X, c.Bottom + FOrigin.Y};
}

void TCanvas::SetDeviceTarget(const TPixelBuffer& target, TPoint origin, const TRect& clip, double ratio) {
  FTarget = target;
  FRatio = ratio > 0 ? ratio : 1.0;
  FOrigin = origin;
  FClip = clip;
}

void TCanvas::CopyTarget(const TCanvas& other) {
  FTarget = other.FTarget;
  FOrigin = other.FOrigin;
  FClip = other.FClip;
  FRatio = other.FRatio;
}

void TCanvas::ClearTarget() {
  FTarget = TPixelBuffer{};
  FOrigin = TPoint{};
  FClip = TRect{};
  FRatio = 1.0;
}

TRect TCanvas::ToDevice(const TRect& r) const {
  if (FRatio == 1.0) return r;
  return DeviceRect(r, FRatio);
}

namespace {

// A device pixel (relative to the canvas origin) within the clip, or nullptr.
std::uint32_t* DeviceAt(const TCanvas& canvas, Coord x, Coord y) {
  const Coord bx = x + canvas.Origin().X, by = y + canvas.Origin().Y;
  const TArea clip = BufferClip(canvas);
  if (bx < clip.Left || bx >= clip.Right || by < clip.Top || by >= clip.Bottom) return nullptr;
  const TPixelBuffer& t = canvas.Target();
  return t.Bits + by * t.Stride + bx;
}

}  // namespace

std::uint32_t* TCanvas::PixelAt(int x, int y) { return DeviceAt(*this, DeviceLength(x), DeviceLength(y)); }

void TCanvas::PutPixel(int x, int y, std::uint32_t pixel) {
  if (std::uint32_t* p = DeviceAt(*this, x, y)) *p = pixel;
}

// Fills device pixels (relative to the origin), clipped.
void TCanvas::FillDevice(long long left, long long top, long long right, long long bottom, std::uint32_t pixel) {
  const TArea visible = TArea{left, top, right, bottom}.Intersect(CanvasClip(*this));
  if (visible.IsEmpty()) return;
  const auto n = static_cast<std::size_t>(visible.Right - visible.Left);
  for (Coord py = visible.Top; py < visible.Bottom; ++py) std::fill_n(RowAt(visible.Left, py), n, pixel);
}

TColor TCanvas::Pixels(int x, int y) const {
  const std::uint32_t* p = const_cast<TCanvas*>(this)->PixelAt(x, y);
  return p ? PixelToColor(*p) : -1;
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  if (FRatio == 1.0) {
    PutPixel(x, y, ColorToPixel(color));
    return;
  }
  if (!HasTarget()) return;
  const TRect d = ToDevice(Bounds(x, y, 1, 1));
  FillDevice(d.Left, d.Top, d.Right, d.Bottom, ColorToPixel(color));
}

// ---------------------------------------------------------------------------------------
// Shapes

// Draws the shape over `box` (normalised, canvas coordinates): mask pixels with a neighbour
// outside the mask take the pen, the others the brush. A pen wider than one pixel thickens
// the outline inward.
void TCanvas::FillMask(const TRect& box, int kind, int ew, int eh) {
  if (!HasTarget() || box.IsEmpty()) return;
  const bool pen = FPen->Style() != psClear;
  const bool brush = FBrush->Style() != TBrushStyle::bsClear;
  if (!pen && !brush) return;
  // The shape is made in device pixels: the box, the corner ellipse and the pen scaled.
  const TRect device = ToDevice(box);
  if (device.IsEmpty()) return;
  TShapeMask mask;
  mask.Box = AreaOf(device);
  mask.Kind = kind;
  mask.EllipseWidth = std::min<Coord>(DeviceLength(ew), device.Width());
  mask.EllipseHeight = std::min<Coord>(DeviceLength(eh), device.Height());
  const TArea visible = mask.Box.Intersect(CanvasClip(*this));
  if (visible.IsEmpty()) return;
  const std::uint32_t penPixel = ColorToPixel(FPen->Color());
  const std::uint32_t brushPixel = ColorToPixel(FBrush->Color());
  const Coord penWidth = std::max(1, DeviceLength(FPen->Width()));
  for (Coord py = visible.Top; py < visible.Bottom; ++py) {
    for (Coord px = visible.Left; px < visible.Right; ++px) {
      if (!mask.Contains(px, py)) continue;
      bool outline = false;
      for (Coord d = 1; pen && !outline && d <= penWidth; ++d)
        outline = !mask.Contains(px - d, py) || !mask.Contains(px + d, py) || !mask.Contains(px, py - d) ||
                  !mask.Contains(px, py + d);
      if (outline)
        PutPixel(static_cast<int>(px), static_cast<int>(py), penPixel);
      else if (brush)
        PutPixel(static_cast<int>(px), static_cast<int>(py), brushPixel);
    }
  }
}

namespace {

// The box of a shape: corners in either order; with the clear pen one pixel smaller at the
// right and bottom.
TRect ShapeBox(int x1, int y1, int x2, int y2, bool clearPen) {
  TRect r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  if (clearPen) {
    --r.Right;
    --r.Bottom;
  }
  return r;
}

}  // namespace

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  FillMask(ShapeBox(x1, y1, x2, y2, FPen->Style() == psClear), skRectangle, 0, 0);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight) {
  FillMask(ShapeBox(x1, y1, x2, y2, FPen->Style() == psClear), skRoundRect, ellipseWidth, ellipseHeight);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  FillMask(ShapeBox(x1, y1, x2, y2, FPen->Style() == psClear), skEllipse, 0, 0);
}

// A clipped area's row `py` (canvas coordinates) from column `left`, in the target buffer.
std::uint32_t* TCanvas::RowAt(long long left, long long py) {
  return FTarget.Bits + (py + FOrigin.Y) * FTarget.Stride + (left + FOrigin.X);
}

void TCanvas::FillRect(const TRect& r) {
  if (!HasTarget() || FBrush->Style() == TBrushStyle::bsClear) return;
  const TRect d = ToDevice(r);
  FillDevice(d.Left, d.Top, d.Right, d.Bottom, ColorToPixel(FBrush->Color()));
}

void TCanvas::FrameRect(const TRect& r) {
  if (!HasTarget() || FBrush->Style() == TBrushStyle::bsClear || r.IsEmpty()) return;
  if (FRatio != 1.0) {
    // The outermost logical pixels: the device pixels between the box and the box one
    // logical pixel smaller.
    const TRect outer = ToDevice(r), inner = ToDevice(TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
    const std::uint32_t pixel = ColorToPixel(FBrush->Color());
    if (inner.IsEmpty()) {
      FillDevice(outer.Left, outer.Top, outer.Right, outer.Bottom, pixel);
      return;
    }
    FillDevice(outer.Left, outer.Top, outer.Right, inner.Top, pixel);
    FillDevice(outer.Left, inner.Bottom, outer.Right, outer.Bottom, pixel);
    FillDevice(outer.Left, inner.Top, inner.Left, inner.Bottom, pixel);
    FillDevice(inner.Right, inner.Top, outer.Right, inner.Bottom, pixel);
    return;
  }
  const TArea visible = AreaOf(r).Intersect(CanvasClip(*this));
  if (visible.IsEmpty()) return;
  const std::uint32_t pixel = ColorToPixel(FBrush->Color());
  const auto n = static_cast<std::size_t>(visible.Right - visible.Left);
  for (Coord py = visible.Top; py < visible.Bottom; ++py) {
    std::uint32_t* row = RowAt(visible.Left, py);
    if (py == r.Top || py == r.Bottom - 1) {
      std::fill_n(row, n, pixel);
      continue;
    }
    if (visible.Left == r.Left) row[0] = pixel;
    if (visible.Right == r.Right) row[n - 1] = pixel;
  }
}

void TCanvas::MoveTo(int x, int y) { FPenPos = TPoint{x, y}; }

namespace {

// Bresenham's walk from (px, py) towards (ex, ey): `plot` gets every point but the end.
template <typename F>
void WalkLine(Coord px, Coord py, Coord ex, Coord ey, F plot) {
  const Coord dx = std::abs(ex - px), dy = -std::abs(ey - py);
  const Coord sx = px < ex ? 1 : -1, sy = py < ey ? 1 : -1;
  Coord err = dx + dy;
  while (px != ex || py != ey) {
    plot(px, py);
    const Coord e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      px += sx;
    }
    if (e2 <= dx) {
      err += dx;
      py += sy;
    }
  }
}

}  // namespace

// Bresenham's line from the pen position; the end point is not drawn. Over device pixels
// the line runs between the device pixels of its ends, each of its points a square about
// one logical pixel wide; the squares stop where they would reach into the end point.
void TCanvas::LineTo(int x, int y) {
  const TPoint from = FPenPos;
  FPenPos = TPoint{x, y};
  if (!HasTarget() || FPen->Style() == psClear) return;
  const std::uint32_t pixel = ColorToPixel(FPen->Color());
  if (FRatio != 1.0) {
    const Coord t = std::max(1, DeviceLength(1));
    const Coord ex = DeviceLength(x), ey = DeviceLength(y);
    WalkLine(DeviceLength(from.X), DeviceLength(from.Y), ex, ey, [&](Coord px, Coord py) {
      if (std::max(std::abs(ex - px), std::abs(ey - py)) >= t) FillDevice(px, py, px + t, py + t, pixel);
    });
    return;
  }
  WalkLine(from.X, from.Y, x, y,
           [&](Coord px, Coord py) { PutPixel(static_cast<int>(px), static_cast<int>(py), pixel); });
}

// ---------------------------------------------------------------------------------------
// Block copies

// Nearest neighbour: destination pixel i of n takes source pixel i * m / n of m. Equal
// sizes copy row by row.
// Both rectangles are taken to their canvases' device pixels first: between canvases of one
// ratio, equal logical sizes copy 1:1.
void TCanvas::CopyRect(const TRect& destRect, TCanvas& source, const TRect& srcRect) {
  if (!HasTarget() || !source.HasTarget() || destRect.IsEmpty() || srcRect.IsEmpty()) return;
  const TRect dest = ToDevice(destRect), src = source.ToDevice(srcRect);
  if (dest.IsEmpty() || src.IsEmpty()) return;
  const TArea visible = AreaOf(dest).Intersect(CanvasClip(*this));
  if (visible.IsEmpty()) return;
  const Coord dw = dest.Width(), dh = dest.Height(), sw = src.Width(), sh = src.Height();
  const TPixelBuffer& sb = source.Target();
  const Coord offX = static_cast<Coord>(src.Left) + source.Origin().X;  // source buffer x of relative 0
  const Coord offY = static_cast<Coord>(src.Top) + source.Origin().Y;
  // The two canvases may share pixels: the source is then read before anything is written.
  const std::uint32_t* sourceEnd = sb.Bits + static_cast<std::size_t>(sb.Height) * static_cast<std::size_t>(sb.Stride);
  const std::uint32_t* targetEnd =
      FTarget.Bits + static_cast<std::size_t>(FTarget.Height) * static_cast<std::size_t>(FTarget.Stride);
  const bool shared = sb.Bits < targetEnd && FTarget.Bits < sourceEnd;

  if (dw == sw && dh == sh) {
    // 1:1: the visible part whose source pixels lie within the source buffer.
    const TArea part = visible.Intersect(TArea{-offX, -offY, sb.Width - offX, sb.Height - offY}.Offset(dest.Left, dest.Top));
    if (part.IsEmpty()) return;
    const auto n = static_cast<std::size_t>(part.Right - part.Left);
    auto sourceRow = [&](Coord py) { return sb.Bits + (py - dest.Top + offY) * sb.Stride + (part.Left - dest.Left + offX); };
    if (!shared) {
      for (Coord py = part.Top; py < part.Bottom; ++py) std::memcpy(RowAt(part.Left, py), sourceRow(py), n * 4);
      return;
    }
    std::vector<std::uint32_t> block(n * static_cast<std::size_t>(part.Bottom - part.Top));
    for (Coord py = part.Top; py < part.Bottom; ++py)
      std::memcpy(block.data() + static_cast<std::size_t>(py - part.Top) * n, sourceRow(py), n * 4);
    for (Coord py = part.Top; py < part.Bottom; ++py)
      std::memcpy(RowAt(part.Left, py), block.data() + static_cast<std::size_t>(py - part.Top) * n, n * 4);
    return;
  }

  auto sourceX = [&](Coord px) { return (px - dest.Left) * sw / dw; };  // relative to src.Left
  auto sourceY = [&](Coord py) { return (py - dest.Top) * sh / dh; };
  // The source pixels the visible part needs, read first.
  const TArea needed = TArea{sourceX(visible.Left), sourceY(visible.Top), sourceX(visible.Right - 1) + 1,
                             sourceY(visible.Bottom - 1) + 1}
                           .Intersect(TArea{-offX, -offY, sb.Width - offX, sb.Height - offY});
  if (needed.IsEmpty()) return;
  const Coord bw = needed.Right - needed.Left;
  std::vector<std::uint32_t> block;
  const std::uint32_t* blockBits = nullptr;
  Coord blockStride = 0;
  if (shared) {
    block.resize(static_cast<std::size_t>(bw * (needed.Bottom - needed.Top)));
    for (Coord y = needed.Top; y < needed.Bottom; ++y)
      std::memcpy(block.data() + (y - needed.Top) * bw, sb.Bits + (y + offY) * sb.Stride + offX + needed.Left,
                  static_cast<std::size_t>(bw) * 4);
    blockBits = block.data();
    blockStride = bw;
  } else {
    blockBits = sb.Bits + (needed.Top + offY) * sb.Stride + offX + needed.Left;
    blockStride = sb.Stride;
  }
  // The columns the visible part takes, worked out once.
  std::vector<Coord> columns;
  columns.reserve(static_cast<std::size_t>(visible.Right - visible.Left));
  Coord first = visible.Right;
  for (Coord px = visible.Left; px < visible.Right; ++px) {
    const Coord sx = sourceX(px);
    if (sx < needed.Left || sx >= needed.Right) {
      if (first != visible.Right) break;
      continue;
    }
    if (first == visible.Right) first = px;
    columns.push_back(sx - needed.Left);
  }
  for (Coord py = visible.Top; py < visible.Bottom; ++py) {
    const Coord sy = sourceY(py);
    if (sy < needed.Top || sy >= needed.Bottom) continue;
    const std::uint32_t* from = blockBits + (sy - needed.Top) * blockStride;
    std::uint32_t* to = RowAt(first, py);
    for (std::size_t i = 0; i < columns.size(); ++i) to[i] = from[columns[i]];
  }
}

bool BitBlt(TCanvas* dest, int x, int y, int w, int h, TCanvas* src, int sx, int sy, Cardinal rop) {
  if (rop != SRCCOPY || dest == nullptr || src == nullptr) return false;
  if (w > 0 && h > 0) dest->CopyRect(Bounds(x, y, w, h), *src, Bounds(sx, sy, w, h));
  return true;
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (graphic == nullptr || graphic->Empty()) return;
  graphic->Draw(*this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
  if (graphic == nullptr || graphic->Empty()) return;
  graphic->Draw(*this, r);
}

// ---------------------------------------------------------------------------------------
// Text

TSize TCanvas::TextExtent(const String& text) { return TextExtentOf(*FFont, text); }

namespace {

// The text service's drawing: over device pixels at the text's device size.
void ServiceTextOut(TPixelBuffer& target, const TArea& clip, TPoint origin, int x, int y, const TFont& font,
                    const String& text, double ratio) {
  const TRect area{static_cast<int>(clip.Left), static_cast<int>(clip.Top), static_cast<int>(clip.Right),
                   static_cast<int>(clip.Bottom)};
  if (ratio == 1.0)
    TextService().TextOut(target, area, x + origin.X, y + origin.Y, font, text);
  else
    TextService().TextOutScaled(target, area, DeviceCoord(x, ratio) + origin.X, DeviceCoord(y, ratio) + origin.Y, font,
                                text, ratio);
}

}  // namespace

void TCanvas::TextOut(int x, int y, const String& text) {
  const TSize extent = TextExtent(text);
  if (HasTarget()) {
    FillRect(Bounds(x, y, extent.cx, extent.cy));  // the text's background, unless the brush is clear
    const TArea clip = BufferClip(*this);
    if (!clip.IsEmpty()) ServiceTextOut(FTarget, clip, FOrigin, x, y, *FFont, text, FRatio);
  }
  MoveTo(x + extent.cx, y);
}

void TCanvas::TextRect(const TRect& r, int x, int y, const String& text) {
  if (!HasTarget()) return;
  const TArea clip = BufferClip(*this).Intersect(AreaOf(ToDevice(r)).Offset(FOrigin.X, FOrigin.Y));
  if (clip.IsEmpty()) return;
  FillRect(r);  // the rectangle's background, unless the brush is clear
  ServiceTextOut(FTarget, clip, FOrigin, x, y, *FFont, text, FRatio);
}
