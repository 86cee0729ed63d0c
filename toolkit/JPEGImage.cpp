// The JPEG graphic: decodes baseline and progressive JPEG with libjpeg into a bitmap.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "toolkit/Graphics.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

// libjpeg-turbo's extended colour spaces: decoding straight into 32-bit pixels.
#if !defined(JCS_ALPHA_EXTENSIONS)
#error "The JPEG graphic needs libjpeg-turbo (JCS_EXT_BGRA)"
#endif

namespace {

// Largest picture decoded, in pixels: a broken or hostile header must not make us allocate
// gigabytes.
constexpr unsigned long long kMaxPixels = 1ull << 26;

// libjpeg reports fatal errors through error_exit, which must not return. It jumps back to
// the stage that called libjpeg (see Guarded); exceptions must not cross libjpeg's C frames.
struct TJpegError {
  jpeg_error_mgr Manager;  // first member: libjpeg hands back a pointer to it
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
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
  throw EInvalidGraphic(String("JPEG error #") + std::to_string(error.Manager.msg_code) + ": " + error.Message);
}

// Decodes a whole stream into a new bitmap; raises EInvalidGraphic when it is broken.
std::unique_ptr<TBitmap> Decode(const std::vector<std::uint8_t>& data, bool& progressive) {
  if (data.empty()) throw EInvalidGraphic("JPEG error: empty stream");
  jpeg_decompress_struct info{};
  TJpegError error{};
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JpegErrorExit;
  error.Manager.emit_message = JpegEmitMessage;
  error.Manager.output_message = JpegOutputMessage;
  TDecompressGuard guard{&info};

  auto readHeader = [&] {
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
  };
  if (!Guarded(&error, readHeader)) RaiseJpegError(error);
  const unsigned long long pixels =
      static_cast<unsigned long long>(info.image_width) * static_cast<unsigned long long>(info.image_height);
  if (pixels == 0 || pixels > kMaxPixels)
    throw EInvalidGraphic("JPEG error: unsupported picture size " + std::to_string(info.image_width) + " x " +
                          std::to_string(info.image_height));
  progressive = info.progressive_mode != 0;

  // The decoder writes the bitmap's own layout (blue, green, red, 0xFF) straight into its rows.
  constexpr J_COLOR_SPACE kOutSpace = JCS_EXT_BGRA;
  constexpr int kOutComponents = 4;
  auto start = [&] {
    info.out_color_space = kOutSpace;
    jpeg_start_decompress(&info);
  };
  if (!Guarded(&error, start)) RaiseJpegError(error);
  if (info.output_components != kOutComponents) throw EInvalidGraphic("JPEG error: unexpected output components");

  auto bitmap = std::make_unique<TBitmap>(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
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

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const { return FWidth; }

int TJPEGImage::Height() const { return FHeight; }

// A stream that decoded once decodes again; only memory can fail then.
TBitmap& TJPEGImage::Bitmap() {
  if (!FBitmap) {
    if (FData.empty()) {
      FBitmap = std::make_unique<TBitmap>();
    } else {
      bool progressive = false;
      FBitmap = Decode(FData, progressive);
    }
  }
  return *FBitmap;
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& dest) {
  if (!Empty()) Bitmap().Draw(canvas, dest);
}

bool TJPEGImage::MovePixelsTo(TBitmap& target) {
  if (Empty()) return false;
  target.TakePixels(Bitmap());
  FBitmap.reset();
  return true;
}

void TJPEGImage::Assign(TPersistent* source) {
  if (source == nullptr) {
    FData.clear();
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

// Decodes to RGB (grey pictures too) into a new bitmap; the image changes only when the
// whole stream decoded.
void TJPEGImage::LoadFromBytes(const std::vector<std::uint8_t>& data) {
  bool progressive = false;
  std::unique_ptr<TBitmap> bitmap = Decode(data, progressive);
  FData = data;
  FWidth = bitmap->Width();
  FHeight = bitmap->Height();
  FBitmap = std::move(bitmap);
  FProgressive = progressive;
  Changed();
}
