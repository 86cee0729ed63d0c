// Graphics (the base of every picture format), the 32-bit bitmap, pictures, resampling and
// the graphic class registry (implemented in Bitmap.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/Canvas.h"
#include "toolkit/Classes.h"
#include "toolkit/Graphics.h"

class TBitmap;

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
  // A width x height bitmap at ratio 1 whose pixels are left as they come, for a caller
  // that writes every one of them at once (a decoder): they are not made white first.
  enum TWrittenWhole { WrittenWhole };
  TBitmap(int width, int height, TWrittenWhole);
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
  // Storage whose new elements are left uninitialised: new pixels are made white with one
  // fill where they are not written whole at once.
  template <typename T>
  struct TUninitialised : std::allocator<T> {
    template <typename U>
    struct rebind {
      using other = TUninitialised<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... A>
    void construct(U* p, A&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
  };
  using TPixels = std::vector<std::uint32_t, TUninitialised<std::uint32_t>>;
  void Resize(int w, int h, bool fill = true);
  int FWidth = 0;
  int FHeight = 0;
  int FPixelWidth = 0;
  int FPixelHeight = 0;
  double FRatio = 1.0;
  TPixelFormat FPixelFormat = pfDevice;
  TPixels FPixels;
  std::unique_ptr<TCanvas> FCanvas;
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
