// Any byte stream given to the JPEG graphic either decodes or raises EInvalidGraphic; a
// decoded picture is then put into a TPicture, copied and drawn scaled onto a bitmap.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/Graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
