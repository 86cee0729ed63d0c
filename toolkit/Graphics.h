// Colours, fonts, pens, brushes, the canvas with GDI drawing rules, 32-bit bitmaps,
// graphics, pictures and the JPEG graphic.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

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

// ---------------------------------------------------------------------------------------

class TGraphic;
class TBitmap;

enum class TCopyMode : Byte { cmSrcCopy };
constexpr Cardinal SRCCOPY = 0x00CC0020;

// Draws into a pixel buffer with the GDI rules: a shape's box (X1, Y1, X2, Y2) covers
// X1..X2-1 and Y1..Y2-1; a solid pen of width 1 draws the outline on the outermost pixels
// of the box and the brush fills the inside; with the clear pen a shape is only filled,
// one pixel smaller in width and height. Coordinates are relative to the canvas origin,
// drawing is clipped to the clip rectangle.
//
// A canvas over device pixels (PixelRatio above 1) takes the same logical coordinates and
// draws each primitive at device resolution: a logical pixel covers the device pixels from
// DeviceCoord(x) to DeviceCoord(x + 1) relative to the origin, outlines and lines are
// about the ratio thick, ellipses are round in device pixels and text is drawn at its
// device size. At ratio 1 nothing differs from a plain canvas.
class TCanvas : public TPersistent {
  TK_CLASS(TCanvas, TPersistent)
 public:
  TCanvas();
  ~TCanvas() override;

  TPen& Pen() { return *FPen; }
  TBrush& Brush() { return *FBrush; }
  TFont& Font() { return *FFont; }

  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight);
  void Ellipse(int x1, int y1, int x2, int y2);
  // Fills Left..Right-1, Top..Bottom-1 with the brush; no outline.
  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  TColor Pixels(int x, int y) const;   // -1 outside the clip rectangle or the buffer
  void SetPixels(int x, int y, TColor color);
  // Copies `source`'s rectangle into this canvas's rectangle, scaling when sizes differ.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& src);
  void Draw(int x, int y, TGraphic* graphic);
  void StretchDraw(const TRect& r, TGraphic* graphic);
  // Text as the text service draws it. Unless the brush is clear, the background is first
  // filled with the brush: the text's extent for TextOut (which then moves the pen position
  // to the text's end), the whole rectangle for TextRect, which also clips to it.
  void TextOut(int x, int y, const String& text);
  void TextRect(const TRect& r, int x, int y, const String& text);
  TSize TextExtent(const String& text);
  int TextWidth(const String& text) { return TextExtent(text).cx; }
  int TextHeight(const String& text) { return TextExtent(text).cy; }

  // The canvas is its own device context handle.
  TCanvas* Handle() { return this; }
  bool HasTarget() const { return FTarget.Bits != nullptr; }

  // Where the canvas draws: a buffer, the origin of the canvas's coordinates within it and
  // the clip rectangle, in the buffer's logical coordinates (its pixels at ratio 1), and
  // the buffer's device pixels per logical pixel.
  void SetTarget(const TPixelBuffer& target, TPoint origin, const TRect& clip, double ratio = 1.0);
  // The same with the origin and the clip rectangle already in the buffer's device pixels
  // (as Origin and ClipRect give them): a buffer that holds a part of a larger one is drawn
  // on exactly as that part of the larger one would be.
  void SetDeviceTarget(const TPixelBuffer& target, TPoint origin, const TRect& clip, double ratio);
  // Draws where `other` draws: its buffer, origin, clip rectangle and ratio.
  void CopyTarget(const TCanvas& other);
  void ClearTarget();
  const TPixelBuffer& Target() const { return FTarget; }
  // The origin and the clip rectangle in the buffer's pixels (device pixels).
  TPoint Origin() const { return FOrigin; }
  const TRect& ClipRect() const { return FClip; }
  double PixelRatio() const { return FRatio; }
  // A rectangle of canvas coordinates in device pixels, still relative to the origin.
  TRect ToDevice(const TRect& r) const;
  // Raw pixel access in canvas coordinates, clipped; for blits. At a ratio above 1 the
  // top-left device pixel of the logical one.
  std::uint32_t* PixelAt(int x, int y);

 private:
  int DeviceLength(int logical) const { return DeviceCoord(logical, FRatio); }
  void FillMask(const TRect& box, int kind, int ew, int eh);
  // Device pixels relative to the origin.
  void PutPixel(int x, int y, std::uint32_t pixel);
  void FillDevice(long long left, long long top, long long right, long long bottom, std::uint32_t pixel);
  // Row `py` of the target from column `left` (canvas coordinates, already clipped).
  std::uint32_t* RowAt(long long left, long long py);
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TFont> FFont;
  TPixelBuffer FTarget;
  TPoint FOrigin;
  TRect FClip;
  TPoint FPenPos;
  double FRatio = 1.0;
};

// Copies a w x h block; only SRCCOPY is supported. Returns false for any other operation.
bool BitBlt(TCanvas* dest, int x, int y, int w, int h, TCanvas* src, int sx, int sy, Cardinal rop);

// ---------------------------------------------------------------------------------------

enum class TPixelFormat : Byte { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
using enum TPixelFormat;

class TGraphic : public TPersistent {
  TK_CLASS(TGraphic, TPersistent)
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool v);
  // Palettes have no counterpart on this display system: graphics have none.
  std::uintptr_t Palette() const { return 0; }
  bool PaletteModified() const { return FPaletteModified; }
  void SetPaletteModified(bool v) { FPaletteModified = v; }
  // Draws the graphic scaled into `dest` of the canvas.
  virtual void Draw(TCanvas& canvas, const TRect& dest) = 0;
  virtual void LoadFromBytes(const std::vector<std::uint8_t>& data) = 0;
  // A graphic that can make its pixels again from its own data moves them into `target`
  // (which takes the graphic's size) instead of keeping a second copy, and answers true;
  // it makes them again when next drawn. Others leave `target` alone and answer false.
  virtual bool MovePixelsTo(TBitmap& /*target*/) { return false; }
  TNotifyEvent OnChange;

 protected:
  void Changed();
  bool FTransparent = false;
  bool FPaletteModified = false;
};

class TBitmap : public TGraphic {
  TK_CLASS(TBitmap, TGraphic)
 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;
  void Assign(TPersistent* source) override;
  // The size in logical pixels; the bitmap holds PixelWidth x PixelHeight device pixels
  // (DeviceCoord of the size at PixelRatio), and its canvas draws on them at that ratio.
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetWidth(int w);
  void SetHeight(int h);
  void SetSize(int w, int h);
  int PixelWidth() const { return FPixelWidth; }
  int PixelHeight() const { return FPixelHeight; }
  double PixelRatio() const { return FRatio; }
  // A new ratio keeps the logical size; the pixels are made anew (white).
  void SetPixelRatio(double ratio);
  // Takes the pixels it holds for those of a w x h bitmap at `ratio`; the pixel size must
  // be that size's device size, else EInvalidGraphic.
  void SetLogicalSize(int w, int h, double ratio);
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat f) { FPixelFormat = f; }  // always 32 bits per pixel here
  // Row `row` (0 is the top row) of device pixels: PixelWidth pixels, each blue, green, red
  // and the fourth byte (0xFF as the core writes it) in memory.
  std::uint8_t* ScanLine(int row);
  const std::uint8_t* ScanLine(int row) const;
  std::uint32_t* Bits() { return FPixels.data(); }
  const std::uint32_t* Bits() const { return FPixels.data(); }
  TCanvas& Canvas() { return *FCanvas; }
  TPixelBuffer Buffer();
  // Nearest neighbour into `dest` (device pixels to device pixels: 1:1 where the bitmap's
  // device size is the destination's); a transparent bitmap leaves out the pixels that
  // have the colour of its bottom-left pixel.
  void Draw(TCanvas& canvas, const TRect& dest) override;
  // Raw data: width and height as little-endian 32-bit integers, then Width x Height pixels
  // of 4 bytes each (blue, green, red, unused), rows top-down; the unused byte is stored
  // as 0xFF. Raises EInvalidGraphic when the length does not match the size. The bitmap
  // then has pixel ratio 1.
  void LoadFromBytes(const std::vector<std::uint8_t>& data) override;
  // Takes `source`'s pixels, size, pixel ratio and pixel format without copying them;
  // `source` is left empty (0 x 0).
  void TakePixels(TBitmap& source);

 private:
  void Resize(int w, int h);
  int FWidth = 0;
  int FHeight = 0;
  int FPixelWidth = 0;
  int FPixelHeight = 0;
  double FRatio = 1.0;
  TPixelFormat FPixelFormat = pfDevice;
  std::vector<std::uint32_t> FPixels;
  std::unique_ptr<TCanvas> FCanvas;
};

class TJPEGImage : public TGraphic {
  TK_CLASS(TJPEGImage, TGraphic)
 public:
  TJPEGImage();
  ~TJPEGImage() override;

  // Limits of what is decoded, so that no stream, however made, takes more than bounded
  // time and memory. Each raises EInvalidGraphic naming the limit.
  // * A picture of more pixels than MaxPixels is refused from its header, before any of its
  //   data is decoded. The host may change the budget (SetMaxPixels; 0 takes the default).
  // * A stream of more than MaxScans scans is refused when the next scan starts. A
  //   progressive picture from an ordinary encoder has about ten scans (one or two per band
  //   of coefficients and per refinement bit); tools that split the bands further stay well
  //   below a hundred.
  // * Each scan passes over the 8 x 8 blocks of the components it carries, even when its
  //   data is a few bytes, so the blocks of all scans together are bounded as well: at most
  //   ScanPasses times the blocks of a one-component picture of MaxPixels pixels. An
  //   ordinary progressive colour picture passes over its blocks about fourteen times.
  static constexpr std::uint64_t DefaultMaxPixels = 4096ull * 4096ull;  // 16 megapixels
  static constexpr int MaxScans = 100;
  static constexpr std::uint64_t ScanPasses = 32;
  static std::uint64_t MaxScanBlocks() { return MaxPixels() / 64 * ScanPasses; }
  static std::uint64_t MaxPixels();
  static void SetMaxPixels(std::uint64_t pixels);

  void Assign(TPersistent* source) override;
  int Width() const override;
  int Height() const override;
  // Decodes baseline and progressive JPEG; raises EInvalidGraphic on a broken stream.
  void LoadFromBytes(const std::vector<std::uint8_t>& data) override;
  void Draw(TCanvas& canvas, const TRect& dest) override;
  // Hands the decoded pixels over at the target's pixel ratio; the stream is decoded again
  // when next needed.
  bool MovePixelsTo(TBitmap& target) override;
  // The same picture drawn for screens of `scale` (2, 3) device pixels per pixel: a stream
  // of scale times the size. The bytes are not copied and must outlive the graphic and its
  // copies (pictures built into the program). Only its header is read now; it is decoded
  // when the picture is drawn at a ratio above 1. Raises EInvalidGraphic for a broken
  // header, a picture of another size, a scale below 2 or a graphic without a picture.
  void AddResolution(int scale, std::span<const std::uint8_t> data);
  // The decoded picture at a pixel ratio: from the stream of the nearest scale not below
  // the ratio (the largest there is above all of them), scaled down to the ratio with an
  // area filter where the scales differ. The graphic keeps one decoded copy, of the ratio
  // last asked for.
  TBitmap& BitmapAt(double ratio);
  bool ProgressiveEncoding() const { return FProgressive; }
  const std::vector<std::uint8_t>& Data() const { return FData; }
  // The decoded picture, decoded again first when its pixels were handed over (or are held
  // at another ratio).
  TBitmap& Bitmap();
  // Whether the graphic holds its decoded pixels now.
  bool HoldsPixels() const { return FBitmap != nullptr; }

 private:
  struct TResolution {
    int Scale;
    std::span<const std::uint8_t> Data;
  };
  std::vector<std::uint8_t> FData;
  std::vector<TResolution> FResolutions;  // larger ones, by rising scale
  std::unique_ptr<TBitmap> FBitmap;  // the decoded pixels; none while handed over
  int FWidth = 0;
  int FHeight = 0;
  bool FProgressive = false;
};

class TPicture : public TPersistent {
  TK_CLASS(TPicture, TPersistent)
 public:
  TPicture();
  ~TPicture() override;
  void Assign(TPersistent* source) override;  // a TPicture, a TGraphic or nullptr
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Takes a copy of the graphic (nullptr empties the picture).
  void SetGraphic(TGraphic* graphic);
  // Takes ownership of a new graphic.
  void AdoptGraphic(std::unique_ptr<TGraphic> graphic);
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }
  TBitmap& Bitmap();  // makes the graphic a bitmap when it is none
  TNotifyEvent OnChange;

 private:
  void GraphicChanged(TObject* sender);
  void Changed();
  std::unique_ptr<TGraphic> FGraphic;
};

// Scales the device pixels of `source` into those of `target` (both kept at their sizes)
// with an area filter: each target pixel is the mean of the source area it covers.
void ResamplePixels(const TPixelBuffer& source, TPixelBuffer& target);

// Class registry for graphics by class name (used when pictures are read from descriptions).
std::unique_ptr<TGraphic> CreateGraphicByClassName(const String& className);
