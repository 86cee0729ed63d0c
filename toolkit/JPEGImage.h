// The JPEG graphic: baseline and progressive JPEG decoded within bounded time and memory,
// with pictures for larger pixel ratios (implemented in JPEGImage.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "toolkit/Classes.h"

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
  // Takes a stream whose header reads (its size within MaxPixels) without decoding its
  // pixels: they are decoded when the picture is first drawn at ratio 1 (or when no larger
  // resolution serves the ratio), and a stream broken beyond its header raises
  // EInvalidGraphic then. For pictures that may never be drawn from this stream (a form's
  // picture that has larger resolutions for screens of more device pixels).
  void LoadHeaderFromBytes(std::vector<std::uint8_t> data);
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
