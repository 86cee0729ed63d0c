// Graphics, the 32-bit bitmap, pictures and the graphic class registry.
#include <algorithm>
#include <cstring>
#include <utility>

#include "toolkit/Graphics.h"

// ---------------------------------------------------------------------------------------
// TGraphic

TK_IMPLEMENT_CLASS(TGraphic, TPersistent)

void TGraphic::SetTransparent(bool v) {
  if (FTransparent == v) return;
  FTransparent = v;
  Changed();
}

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------
// TBitmap

TK_IMPLEMENT_CLASS(TBitmap, TGraphic)

namespace {

constexpr std::uint32_t kNewPixel = 0xFFFFFFFF;  // new bitmaps and new areas are white

// The bitmap's canvas draws on all of its pixels.
void TargetPixels(TBitmap& bitmap) {
  const TPixelBuffer buffer = bitmap.Buffer();
  if (buffer.Bits == nullptr)
    bitmap.Canvas().ClearTarget();
  else
    bitmap.Canvas().SetTarget(buffer, TPoint{0, 0}, TRect{0, 0, buffer.Width, buffer.Height});
}

std::int32_t ReadInt32(const std::vector<std::uint8_t>& data, std::size_t at) {
  const std::uint32_t v = static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
                          (static_cast<std::uint32_t>(data[at + 2]) << 16) |
                          (static_cast<std::uint32_t>(data[at + 3]) << 24);
  return static_cast<std::int32_t>(v);
}

}  // namespace

TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>()) {}

TBitmap::TBitmap(int width, int height) : TBitmap() { Resize(width, height); }

TBitmap::~TBitmap() = default;

void TBitmap::Resize(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == FWidth && h == FHeight) return;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kNewPixel);
  const int keepW = std::min(w, FWidth), keepH = std::min(h, FHeight);
  for (int y = 0; y < keepH; ++y)
    std::copy_n(FPixels.begin() + static_cast<std::ptrdiff_t>(y) * FWidth, keepW,
                pixels.begin() + static_cast<std::ptrdiff_t>(y) * w);
  FPixels.swap(pixels);
  FWidth = w;
  FHeight = h;
  TargetPixels(*this);
  Changed();
}

void TBitmap::SetWidth(int w) { Resize(w, FHeight); }
void TBitmap::SetHeight(int h) { Resize(FWidth, h); }
void TBitmap::SetSize(int w, int h) { Resize(w, h); }

std::uint8_t* TBitmap::ScanLine(int row) {
  return const_cast<std::uint8_t*>(static_cast<const TBitmap*>(this)->ScanLine(row));
}

const std::uint8_t* TBitmap::ScanLine(int row) const {
  if (row < 0 || row >= FHeight || FWidth == 0)
    throw EInvalidGraphic("Scan line index out of range (" + std::to_string(row) + ")");
  return reinterpret_cast<const std::uint8_t*>(FPixels.data() + static_cast<std::size_t>(row) * FWidth);
}

TPixelBuffer TBitmap::Buffer() {
  if (FPixels.empty()) return TPixelBuffer{};
  return TPixelBuffer{FPixels.data(), FWidth, FHeight, FWidth};
}

void TBitmap::Assign(TPersistent* source) {
  if (source == nullptr) {
    Resize(0, 0);
    return;
  }
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(source)) {
    Assign(&jpeg->Bitmap());
    return;
  }
  if (auto* other = dynamic_cast<TBitmap*>(source)) {
    if (other == this) return;
    FPixels = other->FPixels;
    FWidth = other->FWidth;
    FHeight = other->FHeight;
    FPixelFormat = other->FPixelFormat;
    FTransparent = other->FTransparent;
    TargetPixels(*this);
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

void TBitmap::TakePixels(TBitmap& source) {
  if (&source == this) return;
  FPixels = std::exchange(source.FPixels, {});
  FWidth = std::exchange(source.FWidth, 0);
  FHeight = std::exchange(source.FHeight, 0);
  FPixelFormat = source.FPixelFormat;
  TargetPixels(*this);
  TargetPixels(source);
  Changed();
  source.Changed();
}

// Nearest neighbour into `dest`. A transparent bitmap leaves the pixels of its bottom-left
// pixel's colour undrawn.
void TBitmap::Draw(TCanvas& canvas, const TRect& dest) {
  if (Empty() || dest.IsEmpty() || !canvas.HasTarget()) return;
  const TPixelBuffer& target = canvas.Target();
  const TRect clip = IntersectRect(canvas.ClipRect(), TRect{0, 0, target.Width, target.Height});
  if (clip.IsEmpty()) return;
  const long long ox = canvas.Origin().X, oy = canvas.Origin().Y;
  const long long left = std::max<long long>(dest.Left, clip.Left - ox);
  const long long top = std::max<long long>(dest.Top, clip.Top - oy);
  const long long right = std::min<long long>(dest.Right, clip.Right - ox);
  const long long bottom = std::min<long long>(dest.Bottom, clip.Bottom - oy);
  if (right <= left || bottom <= top) return;

  // Drawing a bitmap onto itself reads from a copy.
  std::vector<std::uint32_t> copy;
  const std::uint32_t* pixels = FPixels.data();
  if (target.Bits == FPixels.data()) {
    copy = FPixels;
    pixels = copy.data();
  }
  const bool keyed = FTransparent;
  const std::uint32_t key = pixels[static_cast<std::size_t>(FHeight - 1) * FWidth] & 0x00FFFFFFu;
  const long long dw = dest.Width(), dh = dest.Height();
  const auto n = static_cast<std::size_t>(right - left);
  auto targetRow = [&](long long py) { return target.Bits + (py + oy) * target.Stride + (left + ox); };
  if (dw == FWidth && dh == FHeight) {
    // 1:1: whole rows, or the pixels off the key.
    for (long long py = top; py < bottom; ++py) {
      const std::uint32_t* from = pixels + (py - dest.Top) * FWidth + (left - dest.Left);
      std::uint32_t* to = targetRow(py);
      if (!keyed) {
        std::memcpy(to, from, n * 4);
        continue;
      }
      for (std::size_t i = 0; i < n; ++i)
        if ((from[i] & 0x00FFFFFFu) != key) to[i] = from[i];
    }
    return;
  }
  std::vector<long long> columns(n);
  for (std::size_t i = 0; i < n; ++i) columns[i] = (left + static_cast<long long>(i) - dest.Left) * FWidth / dw;
  for (long long py = top; py < bottom; ++py) {
    const long long sy = (py - dest.Top) * FHeight / dh;
    const std::uint32_t* from = pixels + sy * FWidth;
    std::uint32_t* to = targetRow(py);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t pixel = from[columns[i]];
      if (keyed && (pixel & 0x00FFFFFFu) == key) continue;
      to[i] = pixel;
    }
  }
}

void TBitmap::LoadFromBytes(const std::vector<std::uint8_t>& data) {
  if (data.size() < 8) throw EInvalidGraphic("Bitmap data too short");
  const std::int32_t w = ReadInt32(data, 0), h = ReadInt32(data, 4);
  if (w < 0 || h < 0) throw EInvalidGraphic("Bitmap size is negative");
  const unsigned long long count = static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h);
  if (count != (data.size() - 8) / 4 || (data.size() - 8) % 4 != 0)
    throw EInvalidGraphic("Bitmap data does not match its size");
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint32_t>(ReadInt32(data, 8 + 4 * i)) | kOpaque;
  FPixels.swap(pixels);
  FWidth = w;
  FHeight = h;
  TargetPixels(*this);
  Changed();
}

// ---------------------------------------------------------------------------------------
// TPicture

TK_IMPLEMENT_CLASS(TPicture, TPersistent)

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::GraphicChanged(TObject*) { Changed(); }

void TPicture::AdoptGraphic(std::unique_ptr<TGraphic> graphic) {
  if (graphic) graphic->OnChange = MakeEvent<&TPicture::GraphicChanged>(this);
  FGraphic = std::move(graphic);
  Changed();
}

void TPicture::SetGraphic(TGraphic* graphic) {
  if (graphic == nullptr) {
    AdoptGraphic(nullptr);
    return;
  }
  std::unique_ptr<TGraphic> copy = CreateGraphicByClassName(graphic->ClassName());
  if (!copy) throw EInvalidGraphic(String("Unsupported graphic class ") + graphic->ClassName());
  copy->Assign(graphic);
  AdoptGraphic(std::move(copy));
}

void TPicture::Assign(TPersistent* source) {
  if (source == nullptr) {
    SetGraphic(nullptr);
    return;
  }
  if (auto* picture = dynamic_cast<TPicture*>(source)) {
    if (picture != this) SetGraphic(picture->Graphic());
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    SetGraphic(graphic);
    return;
  }
  TPersistent::Assign(source);
}

TBitmap& TPicture::Bitmap() {
  if (!FGraphic || !FGraphic->Is<TBitmap>()) AdoptGraphic(std::make_unique<TBitmap>());
  return static_cast<TBitmap&>(*FGraphic);
}

std::unique_ptr<TGraphic> CreateGraphicByClassName(const String& className) {
  if (className == "TBitmap") return std::make_unique<TBitmap>();
  if (className == "TJPEGImage") return std::make_unique<TJPEGImage>();
  return nullptr;
}
