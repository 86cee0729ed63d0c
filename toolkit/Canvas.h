// The canvas: draws shapes, lines, pixels, block copies and text into a 32-bit pixel
// buffer with the GDI rules, at any pixel ratio (implemented in Canvas.cpp).
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/Classes.h"
#include "toolkit/Graphics.h"

class TGraphic;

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
