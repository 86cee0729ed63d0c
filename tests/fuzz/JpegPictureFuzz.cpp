// Any byte stream given to the JPEG graphic either decodes or raises EInvalidGraphic; a
// decoded picture is then put into a TPicture, copied and drawn scaled onto a bitmap.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/Bitmap.h"
#include "toolkit/JPEGImage.h"

// Pictures of the default budget (16 megapixels) take seconds under the sanitizers, all of
// it honest decoding; a smaller budget keeps each input cheap, so that one slow for its size
// stands out against the per-input time limit. The limits scale with the budget.
constexpr std::uint64_t kFuzzMaxPixels = 1024 * 1024;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool budget = (TJPEGImage::SetMaxPixels(kFuzzMaxPixels), true);
  (void)budget;
  auto jpeg = std::make_unique<TJPEGImage>();
  try {
    jpeg->LoadFromBytes(std::vector<std::uint8_t>(data, data + size));
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  TPicture picture;
  picture.AdoptGraphic(std::move(jpeg));
  TPicture copy;
  copy.Assign(&picture);
  TBitmap target(17, 11);
  target.Canvas().StretchDraw(TRect{0, 0, 17, 11}, copy.Graphic());
  return 0;
}
