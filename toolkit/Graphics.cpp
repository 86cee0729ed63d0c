// Colours, fonts, pens, brushes and the text service.
#include "toolkit/Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

// ---------------------------------------------------------------------------------------
// Colours

namespace {

// The system colours, indexed by the low byte of a system colour: the values of the
// classic desktop scheme. Indices past the end resolve to black.
constexpr TColor kSystemColors[] = {
    RGB(200, 200, 200),  //  0 scroll bar
    RGB(0, 0, 0),        //  1 desktop background
    RGB(153, 180, 209),  //  2 active caption
    RGB(191, 205, 219),  //  3 inactive caption
    RGB(240, 240, 240),  //  4 menu
    RGB(255, 255, 255),  //  5 window
    RGB(100, 100, 100),  //  6 window frame
    RGB(0, 0, 0),        //  7 menu text
    RGB(0, 0, 0),        //  8 window text
    RGB(0, 0, 0),        //  9 caption text
    RGB(180, 180, 180),  // 10 active border
    RGB(244, 247, 252),  // 11 inactive border
    RGB(171, 171, 171),  // 12 application work space
    RGB(0, 120, 215),    // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(240, 240, 240),  // 15 button face
    RGB(160, 160, 160),  // 16 button shadow
    RGB(109, 109, 109),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(0, 0, 0),        // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(105, 105, 105),  // 21 3D dark shadow
    RGB(227, 227, 227),  // 22 3D light
    RGB(0, 0, 0),        // 23 info text
    RGB(255, 255, 225),  // 24 info background
    RGB(0, 0, 0),        // 25 (unused)
    RGB(0, 102, 204),    // 26 hot light
    RGB(185, 209, 234),  // 27 gradient active caption
    RGB(215, 228, 242),  // 28 gradient inactive caption
    RGB(0, 120, 215),    // 29 menu highlight
    RGB(240, 240, 240),  // 30 menu bar
};

}  // namespace

TColor ColorToRGB(TColor color) {
  if (color >= 0) return color;
  const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(color) & 0xFFu);
  if (index < std::size(kSystemColors)) return kSystemColors[index];
  return clBlack;
}

std::uint32_t ColorToPixel(TColor color) {
  const auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
  const std::uint32_t r = rgb & 0xFFu;
  const std::uint32_t g = (rgb >> 8) & 0xFFu;
  const std::uint32_t b = (rgb >> 16) & 0xFFu;
  return kOpaque | (r << 16) | (g << 8) | b;
}

TColor PixelToColor(std::uint32_t pixel) {
  return RGB(static_cast<int>((pixel >> 16) & 0xFFu), static_cast<int>((pixel >> 8) & 0xFFu),
             static_cast<int>(pixel & 0xFFu));
}

// ---------------------------------------------------------------------------------------
// Fonts, pens and brushes

TK_IMPLEMENT_CLASS(TGraphicsObject, TPersistent)
TK_IMPLEMENT_CLASS(TFont, TGraphicsObject)
TK_IMPLEMENT_CLASS(TPen, TGraphicsObject)
TK_IMPLEMENT_CLASS(TBrush, TGraphicsObject)

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

TFont::TFont() = default;

void TFont::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TFont*>(source)) {
    const bool differs = FName != other->FName || FHeight != other->FHeight || FColor != other->FColor ||
                         FStyle != other->FStyle || FCharset != other->FCharset;
    FName = other->FName;
    FHeight = other->FHeight;
    FColor = other->FColor;
    FStyle = other->FStyle;
    FCharset = other->FCharset;
    if (differs) Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

void TFont::SetName(const String& v) {
  if (FName == v) return;
  FName = v;
  Changed();
}

void TFont::SetHeight(int v) {
  if (FHeight == v) return;
  FHeight = v;
  Changed();
}

int TFont::Size() const { return Round(-static_cast<double>(FHeight) * 72.0 / PixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-Round(static_cast<double>(points) * PixelsPerInch / 72.0)); }

void TFont::SetColor(TColor v) {
  if (FColor == v) return;
  FColor = v;
  Changed();
}

void TFont::SetStyle(TFontStyles v) {
  if (FStyle == v) return;
  FStyle = v;
  Changed();
}

void TFont::SetCharset(Byte v) {
  if (FCharset == v) return;
  FCharset = v;
  Changed();
}

void TPen::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TPen*>(source)) {
    const bool differs = FColor != other->FColor || FStyle != other->FStyle || FWidth != other->FWidth;
    FColor = other->FColor;
    FStyle = other->FStyle;
    FWidth = other->FWidth;
    if (differs) Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

void TPen::SetColor(TColor v) {
  if (FColor == v) return;
  FColor = v;
  Changed();
}

void TPen::SetStyle(TPenStyle v) {
  if (FStyle == v) return;
  FStyle = v;
  Changed();
}

void TPen::SetWidth(int v) {
  if (FWidth == v) return;
  FWidth = v;
  Changed();
}

void TBrush::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TBrush*>(source)) {
    const bool differs = FColor != other->FColor || FStyle != other->FStyle;
    FColor = other->FColor;
    FStyle = other->FStyle;
    if (differs) Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

void TBrush::SetColor(TColor v) {
  if (FColor == v) return;
  FColor = v;
  Changed();
}

void TBrush::SetStyle(TBrushStyle v) {
  if (FStyle == v) return;
  FStyle = v;
  Changed();
}

int FontPixelSize(const TFont& font) {
  const int h = font.Height();
  if (h < 0) return -h;
  if (h > 0) return std::max(1, Round(h * 0.8));
  return 0;
}

int FontLineHeight(const TFont& font, int measured) {
  const String name = font.Name();
  const bool classic = SameText(name, "MS Sans Serif") || SameText(name, "Microsoft Sans Serif");
  if (classic && font.Height() < 0) return std::max(measured, (-font.Height() * 13 + 5) / 11);
  return measured;
}

TSize TextExtentOf(const TFont& font, const String& text) {
  TSize s = TextService().TextExtent(font, text);
  s.cy = FontLineHeight(font, s.cy);
  return s;
}

void ITextService::TextOutScaled(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont& font,
                                 const String& text, double ratio) {
  if (ratio == 1.0) {
    TextOut(target, clip, x, y, font, text);
    return;
  }
  TFont scaled;
  scaled.Assign(const_cast<TFont*>(&font));
  scaled.SetHeight(Round(font.Height() * ratio));
  TextOut(target, clip, x, y, scaled, text);
}

// ---------------------------------------------------------------------------------------
// The built-in text service: fixed metrics, the same on every machine. Every character
// takes a cell 6 pixels wide (7 when bold) and |Height| + 2 pixels high; a character other
// than a blank is drawn as a block of the font's colour, one pixel inside its cell.

namespace {

class TFixedTextService final : public ITextService {
 public:
  static int CellWidth(const TFont& font) { return font.Style().Contains(fsBold) ? 7 : 6; }
  static int CellHeight(const TFont& font) { return std::abs(font.Height()) + 2; }

  TSize TextExtent(const TFont& font, const String& text) override {
    return TSize{static_cast<int>(text.size()) * CellWidth(font), CellHeight(font)};
  }

  void TextOut(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont& font,
               const String& text) override {
    TextOutScaled(target, clip, x, y, font, text, 1.0);
  }

  // Over device pixels each cell and its block are the logical ones scaled.
  void TextOutScaled(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont& font, const String& text,
                     double ratio) override {
    if (target.Bits == nullptr) return;
    const TRect area = IntersectRect(clip, TRect{0, 0, target.Width, target.Height});
    if (area.IsEmpty()) return;
    const int w = CellWidth(font);
    const int h = CellHeight(font);
    const std::uint32_t pixel = ColorToPixel(font.Color());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ') continue;
      const int cellLeft = static_cast<int>(i) * w;
      const long long left = std::max<long long>(x + static_cast<long long>(DeviceCoord(cellLeft + 1, ratio)), area.Left);
      const long long right =
          std::min<long long>(x + static_cast<long long>(DeviceCoord(cellLeft + w - 1, ratio)), area.Right);
      const long long top = std::max<long long>(static_cast<long long>(y) + DeviceCoord(1, ratio), area.Top);
      const long long bottom = std::min<long long>(static_cast<long long>(y) + DeviceCoord(h - 1, ratio), area.Bottom);
      for (long long py = top; py < bottom; ++py)
        for (long long px = left; px < right; ++px)
          target.Bits[py * target.Stride + px] = pixel;
    }
  }
};

TFixedTextService& FixedTextService() {
  static TFixedTextService service;
  return service;
}

ITextService* gTextService = nullptr;

}  // namespace

ITextService& TextService() { return gTextService ? *gTextService : FixedTextService(); }

void SetTextService(ITextService* service) { gTextService = service; }

ITextService& DefaultTextService() { return FixedTextService(); }
