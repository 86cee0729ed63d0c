// Graphics, the 32-bit bitmap, pictures and the graphic class registry.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "toolkit/Graphics.h"
#include "toolkit/JPEGImage.h"

// ---------------------------------------------------------------------------------------
// TGraphic

TK_IMPLEMENT_CLASS(TGraphic, TPersistent)

void TGraphic::SetTransparent(bool v) {
  // Setting the value it already has raises no event, so a handler that sets it again to the same
  // value cannot loop.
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

// Makes `count` pixels white: every byte of a white pixel is 0xFF, so one byte fill does.
void FillNew(std::uint32_t* pixels, std::size_t count) {
  static_assert(kNewPixel == 0xFFFFFFFFu);
  // An empty vector may hand over a null pointer, which memset must not be given even for zero
  // bytes.
  if (count > 0) std::memset(pixels, 0xFF, count * sizeof(std::uint32_t));
}

// The bitmap's canvas draws on all of its pixels.
void TargetPixels(TBitmap& bitmap) {
  // The canvas is given a raw pointer into FPixels, so a method that replaces the pixel storage or
  // changes the size or ratio has to call this afterwards, and before Changed(), or handlers would
  // draw through a stale target.
  const TPixelBuffer buffer = bitmap.Buffer();
  if (buffer.Bits == nullptr)
    bitmap.Canvas().ClearTarget();
  else
    bitmap.Canvas().SetTarget(buffer, TPoint{0, 0}, TRect{0, 0, bitmap.Width(), bitmap.Height()}, bitmap.PixelRatio());
}

// Puts the value together byte by byte, lowest first, so the result does not depend on the host's
// byte order: 02 01 00 00 gives 258. There is no range check here; the caller makes sure that four
// bytes exist at `at`.
std::int32_t ReadInt32(const std::vector<std::uint8_t>& data, std::size_t at) {
  const std::uint32_t v = static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
                          (static_cast<std::uint32_t>(data[at + 2]) << 16) |
                          (static_cast<std::uint32_t>(data[at + 3]) << 24);
  return static_cast<std::int32_t>(v);
}

}  // namespace

TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>()) {}

TBitmap::TBitmap(int width, int height) : TBitmap() { Resize(width, height); }

TBitmap::TBitmap(int width, int height, TWrittenWhole) : TBitmap() { Resize(width, height, false); }

TBitmap::~TBitmap() = default;

// Builds the new pixel block beside the old one, copies the overlapping top-left part and then
// swaps. With `fill` false, whatever is not copied stays uninitialised, so the caller has to write
// it before anything reads it.
void TBitmap::Resize(int w, int h, bool fill) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == FWidth && h == FHeight) return;
  // The device pixels of the new size; those of the old one that remain are kept.
  const int pw = std::max(0, DeviceCoord(w, FRatio)), ph = std::max(0, DeviceCoord(h, FRatio));
  // Widened before multiplying, so that a large width times height does not overflow int.
  TPixels pixels(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph));
  const int keepW = std::min(pw, FPixelWidth), keepH = std::min(ph, FPixelHeight);
  if (fill) {
    // With nothing to keep, as for a fresh bitmap, one fill covers the whole block.
    if (keepW <= 0 || keepH <= 0)
      FillNew(pixels.data(), pixels.size());
    else
      for (int y = 0; y < ph; ++y) {
        std::uint32_t* row = pixels.data() + static_cast<std::ptrdiff_t>(y) * pw;
        // Growing 2 x 2 pixels to 4 x 3 whitens columns 2 and 3 of rows 0 and 1; row 2 lies below
        // the kept part, so `kept` is 0 and all four of its pixels are whitened.
        const int kept = y < keepH ? keepW : 0;
        FillNew(row + kept, static_cast<std::size_t>(pw - kept));
      }
  }
  // The two blocks have different row lengths, FPixelWidth in the old and pw in the new, so the
  // rows are copied one at a time.
  for (int y = 0; y < keepH; ++y)
    std::copy_n(FPixels.begin() + static_cast<std::ptrdiff_t>(y) * FPixelWidth, keepW,
                pixels.begin() + static_cast<std::ptrdiff_t>(y) * pw);
  FPixels.swap(pixels);
  FWidth = w;
  FHeight = h;
  FPixelWidth = pw;
  FPixelHeight = ph;
  TargetPixels(*this);
  Changed();
}

void TBitmap::SetPixelRatio(double ratio) {
  // Written as a negated test so that NaN falls back to 1 as well.
  if (!(ratio > 0)) ratio = 1.0;
  if (ratio == FRatio) return;
  FRatio = ratio;
  FPixelWidth = std::max(0, DeviceCoord(FWidth, FRatio));
  FPixelHeight = std::max(0, DeviceCoord(FHeight, FRatio));
  // Clearing first spares copying old pixels if the storage has to grow. The allocator leaves the
  // new elements uninitialised, hence the fill that follows.
  FPixels.clear();
  FPixels.resize(static_cast<std::size_t>(FPixelWidth) * static_cast<std::size_t>(FPixelHeight));
  FillNew(FPixels.data(), FPixels.size());
  TargetPixels(*this);
  Changed();
}

void TBitmap::SetLogicalSize(int w, int h, double ratio) {
  // Only the interpretation of the pixels changes, never their number: 150 x 150 pixels may become
  // 100 x 100 at ratio 1.5. A mismatch throws before any field is touched.
  if (!(ratio > 0) || w < 0 || h < 0 || DeviceCoord(w, ratio) != FPixelWidth || DeviceCoord(h, ratio) != FPixelHeight)
    throw EInvalidGraphic("Bitmap of " + std::to_string(FPixelWidth) + " x " + std::to_string(FPixelHeight) +
                          " pixels taken for " + std::to_string(w) + " x " + std::to_string(h) + " at another ratio");
  FWidth = w;
  FHeight = h;
  FRatio = ratio;
  TargetPixels(*this);
  Changed();
}

void TBitmap::SetWidth(int w) { Resize(w, FHeight); }
void TBitmap::SetHeight(int h) { Resize(FWidth, h); }
void TBitmap::SetSize(int w, int h) { Resize(w, h); }

std::uint8_t* TBitmap::ScanLine(int row) {
  // Shares the range check of the const overload; casting const away is sound because this object
  // is not const.
  return const_cast<std::uint8_t*>(static_cast<const TBitmap*>(this)->ScanLine(row));
}

const std::uint8_t* TBitmap::ScanLine(int row) const {
  if (row < 0 || row >= FPixelHeight || FPixelWidth == 0)
    throw EInvalidGraphic("Scan line index out of range (" + std::to_string(row) + ")");
  return reinterpret_cast<const std::uint8_t*>(FPixels.data() + static_cast<std::size_t>(row) * FPixelWidth);
}

TPixelBuffer TBitmap::Buffer() {
  // The default buffer has null Bits, which TargetPixels takes as the sign to clear the canvas's
  // target.
  if (FPixels.empty()) return TPixelBuffer{};
  // Rows are stored without padding, so the stride, counted in pixels, equals the width.
  return TPixelBuffer{FPixels.data(), FPixelWidth, FPixelHeight, FPixelWidth};
}

void TBitmap::Assign(TPersistent* source) {
  if (source == nullptr) {
    Resize(0, 0);
    return;
  }
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(source)) {
    // Comes back into this method and takes the bitmap branch below.
    Assign(&jpeg->Bitmap());
    return;
  }
  if (auto* other = dynamic_cast<TBitmap*>(source)) {
    if (other == this) return;
    // Copies the pixels themselves; the canvas stays this bitmap's own and is pointed at the new
    // storage below.
    FPixels = other->FPixels;
    FWidth = other->FWidth;
    FHeight = other->FHeight;
    FPixelWidth = other->FPixelWidth;
    FPixelHeight = other->FPixelHeight;
    FRatio = other->FRatio;
    FPixelFormat = other->FPixelFormat;
    // Set directly, as SetTransparent would raise OnChange before the canvas has its new target.
    FTransparent = other->FTransparent;
    TargetPixels(*this);
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

void TBitmap::TakePixels(TBitmap& source) {
  if (&source == this) return;
  // The storage moves over, so the source's canvas would still point at pixels that now belong to
  // this bitmap; that is why both canvases are retargeted, and both before either event is raised.
  // Unlike Assign, this leaves FTransparent as it was.
  FPixels = std::exchange(source.FPixels, {});
  FWidth = std::exchange(source.FWidth, 0);
  FHeight = std::exchange(source.FHeight, 0);
  FPixelWidth = std::exchange(source.FPixelWidth, 0);
  FPixelHeight = std::exchange(source.FPixelHeight, 0);
  FRatio = source.FRatio;
  FPixelFormat = source.FPixelFormat;
  TargetPixels(*this);
  TargetPixels(source);
  Changed();
  source.Changed();
}

// Nearest neighbour into `dest`, device pixels to device pixels. A transparent bitmap
// leaves the pixels of its bottom-left pixel's colour undrawn.
void TBitmap::Draw(TCanvas& canvas, const TRect& destRect) {
  if (Empty() || destRect.IsEmpty() || !canvas.HasTarget() || FPixels.empty()) return;
  const TRect dest = canvas.ToDevice(destRect);
  if (dest.IsEmpty()) return;
  const TPixelBuffer& target = canvas.Target();
  const TRect clip = IntersectRect(canvas.ClipRect(), TRect{0, 0, target.Width, target.Height});
  if (clip.IsEmpty()) return;
  // `dest` is relative to the canvas origin while the clip is in buffer coordinates, so the clip
  // is shifted back by the origin. With origin 10, clip 0 to 100 and dest 80 to 120, columns 80 to
  // 90 are drawn.
  const long long ox = canvas.Origin().X, oy = canvas.Origin().Y;
  const long long left = std::max<long long>(dest.Left, clip.Left - ox);
  const long long top = std::max<long long>(dest.Top, clip.Top - oy);
  const long long right = std::min<long long>(dest.Right, clip.Right - ox);
  const long long bottom = std::min<long long>(dest.Bottom, clip.Bottom - oy);
  if (right <= left || bottom <= top) return;

  // Drawing a bitmap onto itself reads from a copy.
  TPixels copy;
  const std::uint32_t* pixels = FPixels.data();
  // Without the copy, later rows could read pixels this call has already overwritten.
  if (target.Bits == FPixels.data()) {
    copy = FPixels;
    pixels = copy.data();
  }
  const bool keyed = FTransparent;
  const int sw = FPixelWidth, sh = FPixelHeight;
  // First pixel of the last row; the fourth byte is masked off so that only the colour counts.
  const std::uint32_t key = pixels[static_cast<std::size_t>(sh - 1) * sw] & 0x00FFFFFFu;
  const long long dw = dest.Width(), dh = dest.Height();
  const auto n = static_cast<std::size_t>(right - left);
  auto targetRow = [&](long long py) { return target.Bits + (py + oy) * target.Stride + (left + ox); };
  if (dw == sw && dh == sh) {
    // 1:1: whole rows, or the pixels off the key.
    for (long long py = top; py < bottom; ++py) {
      const std::uint32_t* from = pixels + (py - dest.Top) * sw + (left - dest.Left);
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
  // The source column for each drawn column is the same in every row, so it is worked out once.
  // Two source pixels across four give 0, 0, 1, 1; four across two give 0, 2. Measuring from
  // dest.Left, not from the clipped edge, makes a partly clipped draw pick the same pixels as a
  // full one.
  std::vector<long long> columns(n);
  for (std::size_t i = 0; i < n; ++i) columns[i] = (left + static_cast<long long>(i) - dest.Left) * sw / dw;
  for (long long py = top; py < bottom; ++py) {
    const long long sy = (py - dest.Top) * sh / dh;
    const std::uint32_t* from = pixels + sy * sw;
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
  // The 64-bit product cannot overflow, and it is checked against the real data length before
  // anything is allocated. A 2 x 1 bitmap needs exactly 16 bytes; with 17 the division still gives
  // 2, and the remainder test rejects it.
  const unsigned long long count = static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h);
  if (count != (data.size() - 8) / 4 || (data.size() - 8) % 4 != 0)
    throw EInvalidGraphic("Bitmap data does not match its size");
  TPixels pixels(static_cast<std::size_t>(count));  // every pixel written below
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint32_t>(ReadInt32(data, 8 + 4 * i)) | kOpaque;
  // Fields change only from here on, so data rejected above leaves the bitmap as it was.
  FPixels.swap(pixels);
  FWidth = w;
  FHeight = h;
  FPixelWidth = w;
  FPixelHeight = h;
  FRatio = 1.0;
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

// Passes a change inside the graphic on as a change of the picture, which names itself as the
// sender.
void TPicture::GraphicChanged(TObject*) { Changed(); }

void TPicture::AdoptGraphic(std::unique_ptr<TGraphic> graphic) {
  if (graphic) graphic->OnChange = MakeEvent<&TPicture::GraphicChanged>(this);
  // Destroys the previous graphic, so pointers and references obtained from Graphic() or Bitmap()
  // end here.
  FGraphic = std::move(graphic);
  Changed();
}

void TPicture::SetGraphic(TGraphic* graphic) {
  if (graphic == nullptr) {
    AdoptGraphic(nullptr);
    return;
  }
  // The copy is complete before the old graphic is released. The picture therefore keeps its
  // content if this throws, and may be given its own graphic.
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
  // A graphic of another class is not converted: it is dropped for an empty 0 x 0 bitmap, and
  // OnChange is raised.
  if (!FGraphic || !FGraphic->Is<TBitmap>()) AdoptGraphic(std::make_unique<TBitmap>());
  return static_cast<TBitmap&>(*FGraphic);
}

// Names must match exactly. SetGraphic copies through this function, so a graphic class not listed
// here cannot be put into a picture that way.
std::unique_ptr<TGraphic> CreateGraphicByClassName(const String& className) {
  if (className == "TBitmap") return std::make_unique<TBitmap>();
  if (className == "TJPEGImage") return std::make_unique<TJPEGImage>();
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Resampling

namespace {

// The source pixels a target pixel takes along one axis, and how much of each. Reducing,
// a target pixel covers `step` source pixels; enlarging, it takes the one-pixel area
// around its centre (which blends the two nearest linearly).
struct TFilterSpan {
  // Weights[k] belongs to source pixel First + k. AreaFilter leaves at least one weight in each
  // span, and they add up to 1 but for rounding.
  int First = 0;
  std::vector<float> Weights;
};

std::vector<TFilterSpan> AreaFilter(int sourceLength, int targetLength) {
  std::vector<TFilterSpan> spans(static_cast<std::size_t>(targetLength));
  // Reducing 3 pixels to 2 gives a step of 1.5: target 0 covers 0 to 1.5 and takes pixels 0 and 1
  // at 2/3 and 1/3, target 1 takes pixels 1 and 2 at 1/3 and 2/3. Both lengths must be above zero.
  const double step = static_cast<double>(sourceLength) / targetLength;
  for (int i = 0; i < targetLength; ++i) {
    double a = i * step, b = (i + 1) * step;
    if (step < 1.0) {
      // Enlarging 2 pixels to 4, target 1 covers 0.25 to 1.25 and so takes 0.75 of pixel 0 and
      // 0.25 of pixel 1.
      a = (i + 0.5) * step - 0.5;
      b = a + 1.0;
    }
    a = std::clamp(a, 0.0, static_cast<double>(sourceLength));
    b = std::clamp(b, 0.0, static_cast<double>(sourceLength));
    TFilterSpan& span = spans[static_cast<std::size_t>(i)];
    const int first = std::min(static_cast<int>(a), sourceLength - 1);
    // `b` is exclusive: an end at exactly 2.0 makes pixel 1 the last. The limits keep rounding
    // from reaching past the source or leaving the span empty.
    const int last = std::max(first, std::min(static_cast<int>(std::ceil(b)) - 1, sourceLength - 1));
    span.First = first;
    double total = 0;
    for (int s = first; s <= last; ++s) {
      const double w = std::max(0.0, std::min(b, s + 1.0) - std::max(a, static_cast<double>(s)));
      span.Weights.push_back(static_cast<float>(w));
      total += w;
    }
    // Falls back to the first pixel alone instead of dividing by zero.
    if (total <= 0) {
      span.Weights.assign(span.Weights.size(), 0.0f);
      span.Weights[0] = 1.0f;
      continue;
    }
    // Areas cut off at the edges add up to less than one pixel; scaling them back to 1 keeps the
    // borders from darkening.
    for (float& w : span.Weights) w = static_cast<float>(w / total);
  }
  return spans;
}

}  // namespace

void ResamplePixels(const TPixelBuffer& source, TPixelBuffer& target) {
  // Target rows are written while later source rows are still to be read, so the two buffers must
  // not share pixels.
  if (source.Bits == nullptr || target.Bits == nullptr || source.Width <= 0 || source.Height <= 0 ||
      target.Width <= 0 || target.Height <= 0)
    return;
  const std::vector<TFilterSpan> columns = AreaFilter(source.Width, target.Width);
  const std::vector<TFilterSpan> rows = AreaFilter(source.Height, target.Height);
  // Per target row: the source rows it takes, blended, then the columns of that blend.
  std::vector<float> blend(static_cast<std::size_t>(source.Width) * 3);
  for (int ty = 0; ty < target.Height; ++ty) {
    // The row blend is a running sum, so what the previous target row left has to be cleared.
    std::fill(blend.begin(), blend.end(), 0.0f);
    const TFilterSpan& row = rows[static_cast<std::size_t>(ty)];
    for (std::size_t k = 0; k < row.Weights.size(); ++k) {
      const float w = row.Weights[k];
      const std::uint32_t* from = source.Bits + static_cast<std::size_t>(row.First + static_cast<int>(k)) * source.Stride;
      for (int x = 0; x < source.Width; ++x) {
        const std::uint32_t p = from[x];
        float* b = &blend[static_cast<std::size_t>(x) * 3];
        b[0] += w * static_cast<float>(p & 0xFFu);
        b[1] += w * static_cast<float>((p >> 8) & 0xFFu);
        b[2] += w * static_cast<float>((p >> 16) & 0xFFu);
      }
    }
    std::uint32_t* to = target.Bits + static_cast<std::size_t>(ty) * target.Stride;
    for (int tx = 0; tx < target.Width; ++tx) {
      const TFilterSpan& column = columns[static_cast<std::size_t>(tx)];
      float c[3] = {0, 0, 0};
      for (std::size_t k = 0; k < column.Weights.size(); ++k) {
        const float* b = &blend[static_cast<std::size_t>(column.First + static_cast<int>(k)) * 3];
        for (int i = 0; i < 3; ++i) c[i] += column.Weights[k] * b[i];
      }
      // The source's fourth byte takes no part in the blend; each result starts out opaque and
      // gets its three colour bytes rounded to nearest and held within 0 to 255.
      std::uint32_t pixel = kOpaque;
      for (int i = 0; i < 3; ++i)
        pixel |= static_cast<std::uint32_t>(std::clamp(std::lrint(c[i]), 0L, 255L)) << (8 * i);
      to[tx] = pixel;
    }
  }
}
