// The names of the library's enumerations and the registration of all its classes.
#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "setupctrls/RadioPanel.h"
#include "setupctrls/SetupCtrls.h"
#include "setupctrls/SetupSupporter.h"
#include "setupctrls/ThreeJumper.h"
#include "setupctrls/TwoJumper.h"

// Each name sits at its enumerator's value: otLeft is 2 and names[2] is "otLeft", so a reordered
// enumeration needs its list reordered too.
template <>
const std::vector<String>& EnumNames<TOrientationType>() {
  // Built on the first call and kept, so the returned reference stays valid.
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

// TPopupForm and TPCIForm are not registered here: they are built in code, without a stored
// description.
void RegisterSetupCtrls() {
  TTwoJumper::Register();
  TThreeJumper::Register();
  TRadioPanel::Register();
  TBoardImage::Register();
  TBoardHighlight::Register();
  TSetupSupporter::Register();
}
