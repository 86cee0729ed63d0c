// The canvas: shapes, lines, pixels, block copies and text over a 32-bit pixel buffer.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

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

void TCanvas::SetTarget(const TPixelBuffer& target, TPoint origin, const TRect& clip) {
  FTarget = target;
  FOrigin = origin;
  FClip = clip;
}

void TCanvas::ClearTarget() {
  FTarget = TPixelBuffer{};
  FOrigin = TPoint{};
  FClip = TRect{};
}

std::uint32_t* TCanvas::PixelAt(int x, int y) {
  const Coord bx = static_cast<Coord>(x) + FOrigin.X, by = static_cast<Coord>(y) + FOrigin.Y;
  const TArea clip = BufferClip(*this);
  if (bx < clip.Left || bx >= clip.Right || by < clip.Top || by >= clip.Bottom) return nullptr;
  return FTarget.Bits + by * FTarget.Stride + bx;
}

void TCanvas::PutPixel(int x, int y, std::uint32_t pixel) {
  if (std::uint32_t* p = PixelAt(x, y)) *p = pixel;
}

TColor TCanvas::Pixels(int x, int y) const {
  const std::uint32_t* p = const_cast<TCanvas*>(this)->PixelAt(x, y);
  return p ? PixelToColor(*p) : -1;
}

void TCanvas::SetPixels(int x, int y, TColor color) { PutPixel(x, y, ColorToPixel(color)); }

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
  TShapeMask mask;
  mask.Box = AreaOf(box);
  mask.Kind = kind;
  mask.EllipseWidth = std::min<Coord>(ew, box.Width());
  mask.EllipseHeight = std::min<Coord>(eh, box.Height());
  const TArea visible = mask.Box.Intersect(CanvasClip(*this));
  if (visible.IsEmpty()) return;
  const std::uint32_t penPixel = ColorToPixel(FPen->Color());
  const std::uint32_t brushPixel = ColorToPixel(FBrush->Color());
  const Coord penWidth = std::max(1, FPen->Width());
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
  const TArea visible = AreaOf(r).Intersect(CanvasClip(*this));
  if (visible.IsEmpty()) return;
  const std::uint32_t pixel = ColorToPixel(FBrush->Color());
  const auto n = static_cast<std::size_t>(visible.Right - visible.Left);
  for (Coord py = visible.Top; py < visible.Bottom; ++py) std::fill_n(RowAt(visible.Left, py), n, pixel);
}

void TCanvas::FrameRect(const TRect& r) {
  if (!HasTarget() || FBrush->Style() == TBrushStyle::bsClear || r.IsEmpty()) return;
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

// Bresenham's line from the pen position; the end point is not drawn.
void TCanvas::LineTo(int x, int y) {
  const TPoint from = FPenPos;
  FPenPos = TPoint{x, y};
  if (!HasTarget() || FPen->Style() == psClear) return;
  const std::uint32_t pixel = ColorToPixel(FPen->Color());
  Coord px = from.X, py = from.Y;
  const Coord dx = std::abs(static_cast<Coord>(x) - px), dy = -std::abs(static_cast<Coord>(y) - py);
  const Coord sx = px < x ? 1 : -1, sy = py < y ? 1 : -1;
  Coord err = dx + dy;
  while (px != x || py != y) {
    PutPixel(static_cast<int>(px), static_cast<int>(py), pixel);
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

// ---------------------------------------------------------------------------------------
// Block copies

// Nearest neighbour: destination pixel i of n takes source pixel i * m / n of m. Equal
// sizes copy row by row.
void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& src) {
  if (!HasTarget() || !source.HasTarget() || dest.IsEmpty() || src.IsEmpty()) return;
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

TSize TCanvas::TextExtent(const String& text) { return TextService().TextExtent(*FFont, text); }

void TCanvas::TextOut(int x, int y, const String& text) {
  const TSize extent = TextExtent(text);
  if (HasTarget()) {
    FillRect(Bounds(x, y, extent.cx, extent.cy));  // the text's background, unless the brush is clear
    const TArea clip = BufferClip(*this);
    if (!clip.IsEmpty())
      TextService().TextOut(FTarget, TRect{static_cast<int>(clip.Left), static_cast<int>(clip.Top),
                                           static_cast<int>(clip.Right), static_cast<int>(clip.Bottom)},
                            x + FOrigin.X, y + FOrigin.Y, *FFont, text);
  }
  MoveTo(x + extent.cx, y);
}

void TCanvas::TextRect(const TRect& r, int x, int y, const String& text) {
  if (!HasTarget()) return;
  const TArea clip = BufferClip(*this).Intersect(AreaOf(r).Offset(FOrigin.X, FOrigin.Y));
  if (clip.IsEmpty()) return;
  FillRect(r);  // the rectangle's background, unless the brush is clear
  TextService().TextOut(FTarget, TRect{static_cast<int>(clip.Left), static_cast<int>(clip.Top),
                                       static_cast<int>(clip.Right), static_cast<int>(clip.Bottom)},
                        x + FOrigin.X, y + FOrigin.Y, *FFont, text);
}
