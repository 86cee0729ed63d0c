#include "app/BoardPictures.h"

#include "app/BuiltInData.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/JPEGImage.h"

void AddBoardPictureResolutions(TBoardImage* image) {
  if (!image) return;
  auto* jpeg = dynamic_cast<TJPEGImage*>(image->Picture()->Graphic());
  if (!jpeg || jpeg->Empty()) return;
  for (int scale : {2, 3}) {
    const std::span<const std::uint8_t> bytes = BoardPictureAtScale(scale);
    jpeg->AddResolution(scale, bytes);
    // Read again only when a screen of that scale asks for the picture.
    ReleaseBuiltInData(bytes.data(), bytes.size());
  }
}
