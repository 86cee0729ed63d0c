// Colours, fonts, pens and brushes, device pixels and the text service that measures and
// draws text (all implemented in Graphics.cpp). The canvas is in Canvas.h, graphics,
// bitmaps and pictures in Bitmap.h, the JPEG graphic in JPEGImage.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "toolkit/Classes.h"

// ---------------------------------------------------------------------------------------
// Colours: 0x00BBGGRR; system colours have the top bit set and their index in the low byte.

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);  // -2147483633
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

// The RGB value (0x00BBGGRR) of any colour; system colours through the one table.
TColor ColorToRGB(TColor color);
// A 32-bit pixel as stored: blue in the low byte, then green, red and a fourth byte that
// holds no colour. The core keeps that byte 0xFF (kOpaque), as display systems take
// 32-bit RGB pixels, so that surfaces can be shown as they are; colours ignore it.
constexpr std::uint32_t kOpaque = 0xFF000000u;
std::uint32_t ColorToPixel(TColor color);
TColor PixelToColor(std::uint32_t pixel);
constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

// ---------------------------------------------------------------------------------------

enum class TFontStyle : Byte { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyle;
using TFontStyles = TSet<TFontStyle>;
constexpr Byte DEFAULT_CHARSET = 1;
constexpr Byte ANSI_CHARSET = 0;

class TGraphicsObject : public TPersistent {
  TK_CLASS(TGraphicsObject, TPersistent)
 public:
  TNotifyEvent OnChange;

 protected:
  void Changed();
};

class TFont : public TGraphicsObject {
  TK_CLASS(TFont, TGraphicsObject)
 public:
  TFont();
  void Assign(TPersistent* source) override;
  const String& Name() const { return FName; }
  void SetName(const String& v);
  // Negative: character height in pixels; positive: cell height.
  int Height() const { return FHeight; }
  void SetHeight(int v);
  // Points at the toolkit's 96 pixels per inch.
  int Size() const;
  void SetSize(int points);
  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles v);
  Byte Charset() const { return FCharset; }
  void SetCharset(Byte v);
  int PixelsPerInch = 96;

 private:
  String FName = "MS Sans Serif";
  int FHeight = -11;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  Byte FCharset = DEFAULT_CHARSET;
};

enum class TPenStyle : Byte { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
using enum TPenStyle;
enum class TBrushStyle : Byte { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
// Brush styles are written TBrushStyle::bsSolid / TBrushStyle::bsClear: their short names
// collide with the border styles.

class TPen : public TGraphicsObject {
  TK_CLASS(TPen, TGraphicsObject)
 public:
  void Assign(TPersistent* source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle v);
  int Width() const { return FWidth; }
  void SetWidth(int v);

 private:
  TColor FColor = clBlack;
  TPenStyle FStyle = psSolid;
  int FWidth = 1;
};

class TBrush : public TGraphicsObject {
  TK_CLASS(TBrush, TGraphicsObject)
 public:
  void Assign(TPersistent* source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle v);

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = TBrushStyle::bsSolid;
};

// ---------------------------------------------------------------------------------------
// Text: measured and drawn by the platform's text service.

struct TSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const TSize&) const = default;
};

// Pixels a canvas draws into: 32-bit, rows top-down, `Stride` pixels apart.
struct TPixelBuffer {
  std::uint32_t* Bits = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;
};

// ---------------------------------------------------------------------------------------
// Device pixels. Sizes and places are logical pixels everywhere; a surface or bitmap of
// pixel ratio r holds r x r device pixels for each of them (r is the screen's scale: 1,
// 1.25, 1.5, 2, ...). A logical coordinate becomes a device coordinate scaled and rounded
// half up; at ratio 1 the two are the same.
inline int DeviceCoord(int logical, double ratio) {
  if (ratio == 1.0) return logical;
  const double v = std::floor(static_cast<double>(logical) * ratio + 0.5);
  return static_cast<int>(std::clamp(v, -1073741824.0, 1073741824.0));
}
// The device pixels that cover a logical rectangle (each edge through DeviceCoord).
inline TRect DeviceRect(const TRect& r, double ratio) {
  return TRect{DeviceCoord(r.Left, ratio), DeviceCoord(r.Top, ratio), DeviceCoord(r.Right, ratio),
               DeviceCoord(r.Bottom, ratio)};
}

// How large the core has a font's text drawn, and how high its lines are: a text service
// draws the characters at FontPixelSize and measures them; the core lays text out with
// TextExtentOf.
//
// The characters' pixel size: a negative font height is the character height in pixels, a
// positive one the cell height, of which the characters take four fifths (at least a
// pixel); 0 leaves the size to the text service.
int FontPixelSize(const TFont& font);
// The line height the core lays a font's text out with, from the one the text service
// measured. The classic sans serif that stored layouts name is drawn with a stand-in of
// similar width whose lines are a pixel or two lower; its character height h (a negative
// font height) had lines h x 13 / 11 high (13 at 8 points), and labels sized to the text
// keep their stored heights only with that line height.
int FontLineHeight(const TFont& font, int measured);
// The text's extent as the core lays it out: the service's width, FontLineHeight high.
TSize TextExtentOf(const TFont& font, const String& text);

class ITextService {
 public:
  virtual ~ITextService() = default;
  // The text's width and the line height of the font, drawn at FontPixelSize (the core
  // takes the line height through FontLineHeight).
  virtual TSize TextExtent(const TFont& font, const String& text) = 0;
  // Draws the text with its top-left corner at (x, y) of the buffer, clipped to `clip`
  // (buffer coordinates), in the font's colour, with a transparent background.
  virtual void TextOut(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont& font,
                       const String& text) = 0;
  // The same text on a buffer of device pixels at `ratio` device pixels per logical pixel:
  // (x, y) and `clip` in device pixels, the text as large as its logical extent times
  // the ratio. At ratio 1 this is TextOut; by default TextOut with the font's height
  // scaled, for services whose text follows the font's height.
  virtual void TextOutScaled(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont& font,
                             const String& text, double ratio);
};

// The text service in use; the platform installs it. A simple fixed-metric one is used
// until a platform sets another.
ITextService& TextService();
void SetTextService(ITextService* service);
// The built-in text service with fixed metrics.
ITextService& DefaultTextService();
