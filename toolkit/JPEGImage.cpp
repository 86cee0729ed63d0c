// The JPEG graphic: decodes baseline and progressive JPEG with libjpeg into a bitmap.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "toolkit/Graphics.h"
#include "toolkit/JPEGImage.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

// libjpeg-turbo's extended colour spaces: decoding straight into 32-bit pixels.
#if !defined(JCS_ALPHA_EXTENSIONS)
#error "The JPEG graphic needs libjpeg-turbo (JCS_EXT_BGRA)"
#endif

namespace {

// Largest picture decoded, in pixels (TJPEGImage::SetMaxPixels): a broken or hostile
// header must not make us allocate and fill gigabytes.
std::uint64_t MaxPixelBudget = TJPEGImage::DefaultMaxPixels;

// libjpeg reports fatal errors through error_exit, which must not return. It jumps back to
// the stage that called libjpeg (see Guarded); exceptions must not cross libjpeg's C frames.
struct TJpegError {
  jpeg_error_mgr Manager;  // first member: libjpeg hands back a pointer to it
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  bool OverLimit;  // Message is our own: a limit of TJPEGImage was reached
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<TJpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->Message);
  std::longjmp(error->Jump, 1);
}

// Warnings: data that ends before the picture does is an error; other warnings (such as
// stray bytes between markers) are tolerated. Nothing is ever printed.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) JpegErrorExit(cinfo);
  ++cinfo->err->num_warnings;
}

void JpegOutputMessage(j_common_ptr) {}

// libjpeg calls the progress monitor before each step of reading a stream of several
// scans, so at the start of every scan: there the scans and their blocks are counted, and
// a stream beyond either limit stops before the scan's data is decoded.
struct TScanCounter {
  jpeg_progress_mgr Manager;  // first member: libjpeg hands back a pointer to it
  int Scan;                   // the last scan counted
  std::uint64_t Blocks;       // the blocks of the scans counted so far
};

// Ends the decoding with our own message; nothing on the way may need destroying (the jump
// skips destructors), so the message is formatted straight into the error's buffer.
[[noreturn]] void StopOverLimit(j_common_ptr cinfo, const char* format, unsigned long long limit) {
  auto* error = reinterpret_cast<TJpegError*>(cinfo->err);
  std::snprintf(error->Message, sizeof error->Message, format, limit);
  error->OverLimit = true;
  std::longjmp(error->Jump, 1);
}

void JpegProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor == 0) return;
  const auto* info = reinterpret_cast<j_decompress_ptr>(cinfo);
  auto* counter = reinterpret_cast<TScanCounter*>(cinfo->progress);
  if (info->input_scan_number == counter->Scan) return;
  counter->Scan = info->input_scan_number;
  if (counter->Scan > TJPEGImage::MaxScans)
    StopOverLimit(cinfo, "JPEG error: more than %llu scans, the limit for a picture", TJPEGImage::MaxScans);
  counter->Blocks += std::uint64_t{info->MCUs_per_row} * std::uint64_t{info->MCU_rows_in_scan} *
                     static_cast<std::uint64_t>(info->blocks_in_MCU);
  if (counter->Blocks > TJPEGImage::MaxScanBlocks())
    StopOverLimit(cinfo, "JPEG error: the scans pass over more than %llu blocks, the limit for a picture",
                  TJPEGImage::MaxScanBlocks());
}

// Runs `stage` (calls into libjpeg) and returns false when libjpeg failed in it. Between the
// setjmp and a jump back only `stage`'s frame and libjpeg's lie; `stage` must hold nothing
// that needs destroying.
template <typename F>
bool Guarded(TJpegError* error, F& stage) {
  if (setjmp(error->Jump) != 0) return false;
  stage();
  return true;
}

// Releases libjpeg's memory on every way out, including a failed stage.
struct TDecompressGuard {
  jpeg_decompress_struct* Info;
  ~TDecompressGuard() { jpeg_destroy_decompress(Info); }
};

[[noreturn]] void RaiseJpegError(const TJpegError& error) {
  if (error.OverLimit) throw EInvalidGraphic(error.Message);
  throw EInvalidGraphic(String("JPEG error #") + std::to_string(error.Manager.msg_code) + ": " + error.Message);
}

// Reads a stream's header into `info`, which reports its errors to `error` and, when
// `progress` is given, its progress there; raises EInvalidGraphic when the stream is empty
// or its header broken. The caller's TDecompressGuard releases `info`.
void ReadHeader(jpeg_decompress_struct& info, TJpegError& error, std::span<const std::uint8_t> data,
                jpeg_progress_mgr* progress) {
  if (data.empty()) throw EInvalidGraphic("JPEG error: empty stream");
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JpegErrorExit;
  error.Manager.emit_message = JpegEmitMessage;
  error.Manager.output_message = JpegOutputMessage;
  auto readHeader = [&] {
    jpeg_create_decompress(&info);
    info.progress = progress;
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
  };
  if (!Guarded(&error, readHeader)) RaiseJpegError(error);
}

// The size a stream's header declares; raises EInvalidGraphic when the header is broken.
TSize ReadSize(std::span<const std::uint8_t> data, bool* progressive = nullptr) {
  jpeg_decompress_struct info{};
  TJpegError error{};
  TDecompressGuard guard{&info};
  ReadHeader(info, error, data, nullptr);
  if (progressive) *progressive = info.progressive_mode != 0;
  return TSize{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
}

// Raises EInvalidGraphic for a size that is not decoded: none, or beyond the budget.
void CheckSize(std::uint64_t width, std::uint64_t height) {
  const String size = std::to_string(width) + " x " + std::to_string(height);
  if (width * height == 0) throw EInvalidGraphic("JPEG error: unsupported picture size " + size);
  if (width * height > MaxPixelBudget)
    throw EInvalidGraphic("JPEG error: a picture of " + size + " pixels is beyond the limit of " +
                          std::to_string(MaxPixelBudget) + " pixels");
}

// Decodes a whole stream into a new bitmap; raises EInvalidGraphic when it is broken.
// `eighths` below 8 has libjpeg scale the picture down to that many eighths of its size
// as it decodes (each side rounded up).
std::unique_ptr<TBitmap> Decode(std::span<const std::uint8_t> data, bool& progressive, unsigned eighths = 8) {
  jpeg_decompress_struct info{};
  TJpegError error{};
  TScanCounter progress{};
  progress.Manager.progress_monitor = JpegProgress;
  TDecompressGuard guard{&info};
  ReadHeader(info, error, data, &progress.Manager);
  // The header alone declares the size; nothing of the picture's data is decoded before
  // this check.
  CheckSize(info.image_width, info.image_height);
  progressive = info.progressive_mode != 0;

  // The decoder writes the bitmap's own layout (blue, green, red, 0xFF) straight into its rows.
  constexpr J_COLOR_SPACE kOutSpace = JCS_EXT_BGRA;
  constexpr int kOutComponents = 4;
  auto start = [&] {
    info.out_color_space = kOutSpace;
    info.scale_num = eighths;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
  };
  if (!Guarded(&error, start)) RaiseJpegError(error);
  if (info.output_components != kOutComponents) throw EInvalidGraphic("JPEG error: unexpected output components");

  // Every row is written below (or the bitmap is dropped with the error).
  auto bitmap = std::make_unique<TBitmap>(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                                          TBitmap::WrittenWhole);
  std::uint32_t* const out = bitmap->Bits();
  auto readPixels = [&] {
    const JDIMENSION width = info.output_width;
    while (info.output_scanline < info.output_height) {
      JSAMPROW rows[4];
      const JDIMENSION first = info.output_scanline;
      const JDIMENSION count = std::min<JDIMENSION>(4, info.output_height - first);
      for (JDIMENSION i = 0; i < count; ++i)
        rows[i] = reinterpret_cast<JSAMPROW>(out + static_cast<std::size_t>(first + i) * width);
      jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
  };
  if (!Guarded(&error, readPixels)) RaiseJpegError(error);
  return bitmap;
}

}  // namespace

TK_IMPLEMENT_CLASS(TJPEGImage, TGraphic)

std::uint64_t TJPEGImage::MaxPixels() { return MaxPixelBudget; }

void TJPEGImage::SetMaxPixels(std::uint64_t pixels) { MaxPixelBudget = pixels == 0 ? DefaultMaxPixels : pixels; }

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const { return FWidth; }

int TJPEGImage::Height() const { return FHeight; }

// A stream that decoded once decodes again; only memory can fail then.
TBitmap& TJPEGImage::Bitmap() { return BitmapAt(1.0); }

TBitmap& TJPEGImage::BitmapAt(double ratio) {
  if (!(ratio > 0)) ratio = 1.0;
  if (FBitmap && FBitmap->PixelRatio() == ratio) return *FBitmap;
  FBitmap.reset();  // one decoded copy at a time
  if (FData.empty()) {
    FBitmap = std::make_unique<TBitmap>();
    FBitmap->SetPixelRatio(ratio);
    return *FBitmap;
  }
  // The stream of the nearest scale not below the ratio, else the largest.
  int scale = 1;
  std::span<const std::uint8_t> data(FData);
  for (const TResolution& r : FResolutions) {
    if (scale >= ratio) break;
    scale = r.Scale;
    data = r.Data;
  }
  // A ratio that is a whole number of eighths of the stream's scale (1.5, 1.25, 1.75 from
  // 2) is scaled down by libjpeg as it decodes, without the larger picture in memory.
  const int pw = DeviceCoord(FWidth, ratio), ph = DeviceCoord(FHeight, ratio);
  unsigned eighths = 8;
  const long long sw = static_cast<long long>(FWidth) * scale, sh = static_cast<long long>(FHeight) * scale;
  for (unsigned m = 1; m < 8 && scale > 1; ++m) {
    if (static_cast<double>(scale) * m == ratio * 8.0 && (sw * m + 7) / 8 == pw && (sh * m + 7) / 8 == ph) {
      eighths = m;
      break;
    }
  }
  bool progressive = false;
  std::unique_ptr<TBitmap> decoded = Decode(data, progressive, eighths);
  if (decoded->PixelWidth() == pw && decoded->PixelHeight() == ph) {
    decoded->SetLogicalSize(FWidth, FHeight, ratio);
    FBitmap = std::move(decoded);
    return *FBitmap;
  }
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelRatio(ratio);
  bitmap->SetSize(FWidth, FHeight);
  TPixelBuffer target = bitmap->Buffer();
  ResamplePixels(decoded->Buffer(), target);
  FBitmap = std::move(bitmap);
  return *FBitmap;
}

void TJPEGImage::AddResolution(int scale, std::span<const std::uint8_t> data) {
  if (scale < 2) throw EInvalidGraphic("JPEG error: a resolution of scale " + std::to_string(scale) + " (want 2 or more)");
  if (Empty()) throw EInvalidGraphic("JPEG error: a resolution for a graphic without a picture");
  const TSize size = ReadSize(data);
  if (size.cx != FWidth * scale || size.cy != FHeight * scale)
    throw EInvalidGraphic("JPEG error: the picture at scale " + std::to_string(scale) + " is " + std::to_string(size.cx) +
                          " x " + std::to_string(size.cy) + " pixels, want " + std::to_string(FWidth * scale) + " x " +
                          std::to_string(FHeight * scale));
  auto at = std::find_if(FResolutions.begin(), FResolutions.end(), [&](const TResolution& r) { return r.Scale >= scale; });
  if (at != FResolutions.end() && at->Scale == scale)
    at->Data = data;
  else
    FResolutions.insert(at, TResolution{scale, data});
  // Pixels held at a ratio the new stream serves better are made again when next needed.
  if (FBitmap && FBitmap->PixelRatio() > 1.0) FBitmap.reset();
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& dest) {
  if (!Empty()) BitmapAt(canvas.PixelRatio()).Draw(canvas, dest);
}

bool TJPEGImage::MovePixelsTo(TBitmap& target) {
  if (Empty()) return false;
  target.TakePixels(BitmapAt(target.PixelRatio()));
  FBitmap.reset();
  return true;
}

void TJPEGImage::Assign(TPersistent* source) {
  if (source == nullptr) {
    FData.clear();
    FResolutions.clear();
    FBitmap.reset();
    FWidth = FHeight = 0;
    FProgressive = false;
    Changed();
    return;
  }
  if (auto* other = dynamic_cast<TJPEGImage*>(source)) {
    if (other == this) return;
    std::unique_ptr<TBitmap> bitmap;
    if (other->FBitmap) {
      bitmap = std::make_unique<TBitmap>();
      bitmap->Assign(other->FBitmap.get());
    }
    FData = other->FData;
    FResolutions = other->FResolutions;
    FBitmap = std::move(bitmap);
    FWidth = other->FWidth;
    FHeight = other->FHeight;
    FProgressive = other->FProgressive;
    FTransparent = other->FTransparent;
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

void TJPEGImage::LoadHeaderFromBytes(std::vector<std::uint8_t> data) {
  bool progressive = false;
  const TSize size = ReadSize(data, &progressive);
  CheckSize(static_cast<std::uint64_t>(size.cx), static_cast<std::uint64_t>(size.cy));
  FData = std::move(data);
  FResolutions.clear();
  FBitmap.reset();
  FWidth = size.cx;
  FHeight = size.cy;
  FProgressive = progressive;
  Changed();
}

// Decodes to RGB (grey pictures too) into a new bitmap; the image changes only when the
// whole stream decoded.
void TJPEGImage::LoadFromBytes(const std::vector<std::uint8_t>& data) {
  bool progressive = false;
  std::unique_ptr<TBitmap> bitmap = Decode(data, progressive);
  FData = data;
  FResolutions.clear();
  FWidth = bitmap->Width();
  FHeight = bitmap->Height();
  FBitmap = std::move(bitmap);
  FProgressive = progressive;
  Changed();
}
