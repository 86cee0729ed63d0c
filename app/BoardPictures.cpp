#include "app/BoardPictures.h"

#include "setupctrls/BoardImage.h"

void AddBoardPictureResolutions(TBoardImage* image) {
  if (!image) return;
  auto* jpeg = dynamic_cast<TJPEGImage*>(image->Picture()->Graphic());
  if (!jpeg || jpeg->Empty()) return;
  for (int scale : {2, 3}) jpeg->AddResolution(scale, BoardPictureAtScale(scale));
}
