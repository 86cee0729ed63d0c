// TBoardHighlight: a ring marker over one spot of the board picture, a windowless child of
// a TBoardImage. Its type sets the ring colour and blend strengths; its title names its
// popup and menu entry; its radio panel is what its popup shows.
#pragma once

#include <memory>

#include "Controls.h"
#include "SetupCtrls.h"

class TMainMenu;
class TPopupForm;
class TRadioPanel;

class TBoardHighlight : public TGraphicControl {
  TK_CLASS(TBoardHighlight, TGraphicControl)
 public:
  // 65 x 65, htSettings (yellow ring), CreatePopup on, unlit, no popup, no menu.
  explicit TBoardHighlight(TComponent* owner);
  ~TBoardHighlight() override;

  bool CreatePopup() const { return FCreatePopup; }
  void SetCreatePopup(bool value) { FCreatePopup = value; }
  // Writing a new type sets the ring colour and the three blend strengths and repaints;
  // writing the stored type does nothing.
  THighlightType HighlightType() const { return FHighlightType; }
  void SetHighlightType(THighlightType value);
  // A plain reference, neither owned nor watched.
  TRadioPanel* RadioPanel() const { return FRadioPanel; }
  void SetRadioPanel(TRadioPanel* value);
  // Compared exactly; an equal text changes nothing.
  const String& Title() const { return FTitle; }
  void SetTitle(const String& value);

  TColor RingColor() const { return FRingColor; }
  float NormalAlpha() const { return FNormalAlpha; }
  float BrightAlpha() const { return FBrightAlpha; }
  float HotAlpha() const { return FHotAlpha; }

  // The mouse enter and leave notifications as the board image hands them on for its First
  // marker. They take the toolkit's default handling.
  void CMMouseEnter(TMessage& message) { TGraphicControl::CMMouseEnter(message); }
  void CMMouseLeave(TMessage& message) { TGraphicControl::CMMouseLeave(message); }

  // The class and its published properties for form descriptions.
  static void Register();

 private:
  std::unique_ptr<TBitmap> FNormalImage;
  std::unique_ptr<TBitmap> FBrightImage;
  std::unique_ptr<TBitmap> FHotImage;
  float FNormalAlpha = 0.5f;
  float FBrightAlpha = 1.0f;
  float FHotAlpha = 0.75f;
  TColor FRingColor = clYellow;
  THighlightType FHighlightType = htOptions;
  bool FLit = false;
  TPopupForm* FPopup = nullptr;
  String FTitle;
  String FCaptionText;
  String FIdentText;
  TMainMenu* FMenu = nullptr;
  bool FPrepared = false;
  bool FCreatePopup = true;
  bool FPinned = false;
  TRadioPanel* FRadioPanel = nullptr;
  bool FActive = false;
};
