#include "BoardHighlight.h"

#include "ClassRegistry.h"
#include "RadioPanel.h"

TK_IMPLEMENT_CLASS(TBoardHighlight, TGraphicControl)

TBoardHighlight::TBoardHighlight(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle.Include(csReplicatable);
  SetWidth(65);
  SetHeight(65);
  FLit = false;
  FPrepared = false;
  FPopup = nullptr;
  FMenu = nullptr;
  FCreatePopup = true;
  FNormalImage = std::make_unique<TBitmap>();
  FNormalImage->SetPixelFormat(pf32bit);
  FBrightImage = std::make_unique<TBitmap>();
  FBrightImage->SetPixelFormat(pf32bit);
  FHotImage = std::make_unique<TBitmap>();
  FHotImage->SetPixelFormat(pf32bit);
  // The type field starts at htOptions, so the setter runs and fills colour and strengths.
  SetHighlightType(htSettings);
}

TBoardHighlight::~TBoardHighlight() = default;

void TBoardHighlight::SetHighlightType(THighlightType value) {
  if (value == FHighlightType) return;
  FHighlightType = value;
  switch (value) {
    case htOptions:
      FRingColor = clBlue;
      FNormalAlpha = 0.25f;
      FHotAlpha = 0.5f;
      FBrightAlpha = 1.0f;
      break;
    case htSettings:
      FRingColor = clYellow;
      FNormalAlpha = 0.5f;
      FHotAlpha = 0.75f;
      FBrightAlpha = 1.0f;
      break;
    case htCalibration:
      FRingColor = clRed;
      FNormalAlpha = 0.5f;
      FHotAlpha = 0.75f;
      FBrightAlpha = 1.0f;
      break;
  }
  Invalidate();
}

void TBoardHighlight::SetRadioPanel(TRadioPanel* value) {
  if (value == FRadioPanel) return;
  FRadioPanel = value;
}

void TBoardHighlight::SetTitle(const String& value) {
  if (value == FTitle) return;
  FTitle = value;
}

void TBoardHighlight::Register() {
  // Align, Anchors, Enabled, Constraints, ParentShowHint, ShowHint, Visible and the mouse
  // events come from the toolkit's TControl table.
  RegisterComponentClass<TBoardHighlight, TGraphicControl>({
      BoolProp("CreatePopup", &TBoardHighlight::SetCreatePopup, "True"),
      EnumProp<THighlightType>("HighlightType", &TBoardHighlight::SetHighlightType, "htSettings"),
      RefProp("RadioPanel", &TBoardHighlight::SetRadioPanel),
      StringProp("Title", &TBoardHighlight::SetTitle),
  });
}
