// The names of the library's enumerations and the registration of all its classes.
#include "BoardHighlight.h"
#include "BoardImage.h"
#include "RadioPanel.h"
#include "SetupCtrls.h"
#include "SetupSupporter.h"
#include "ThreeJumper.h"
#include "TwoJumper.h"

template <>
const std::vector<String>& EnumNames<TOrientationType>() {
  static const std::vector<String> names{"otUp", "otDown", "otLeft", "otRight"};
  return names;
}

template <>
const std::vector<String>& EnumNames<TJumperState>() {
  static const std::vector<String> names{"jsOpen", "jsLeft", "jsRight"};
  return names;
}

template <>
const std::vector<String>& EnumNames<THighlightType>() {
  static const std::vector<String> names{"htOptions", "htSettings", "htCalibration"};
  return names;
}

void RegisterSetupCtrls() {
  TTwoJumper::Register();
  TThreeJumper::Register();
  TRadioPanel::Register();
  TBoardImage::Register();
  TBoardHighlight::Register();
  TSetupSupporter::Register();
}
