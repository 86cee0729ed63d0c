// TBoardHighlight: a ring marker over one spot of the board picture, a windowless child of
// a TBoardImage. It shows one of three looks rendered at its first paint from the picture
// beneath it: normal when idle, hot when lit (the mouse came over it) or active (its popup
// is the active window), bright when both hold. Highlights of one board image with equal
// Title and HighlightType are linked: they light, pin, activate and go dark together and
// share one popup and one menu entry.
#pragma once

#include <memory>

#include "toolkit/Controls.h"
#include "setupctrls/SetupCtrls.h"

class TMainMenu;
class TPopupForm;
class TRadioPanel;

// Blends an elliptical ring of `colour` into a 32-bit image in place. xMax and yMax are
// the largest column and row index of its device pixels; pixels on or outside the inscribed ellipse are left
// alone. Inside radius 0.77 the picture takes 0.16 x strength of the colour; the ring
// peaks at radius 0.875 with the full strength. With `bright` the ring weight is doubled
// and the band around radius 0.875 is mixed into white instead of into the picture.
// An image narrower or lower than 2 pixels has no ellipse and stays as it is.
void ShadeRing(TBitmap& image, int xMax, int yMax, float strength, TColor colour, bool bright);

class TBoardHighlight : public TGraphicControl {
  TK_CLASS(TBoardHighlight, TGraphicControl)
 public:
  // 65 x 65, htSettings (yellow ring), CreatePopup on, unlit, no popup, no menu; the
  // looks are empty until the first paint.
  explicit TBoardHighlight(TComponent* owner);
  ~TBoardHighlight() override;

  // ---- published ------------------------------------------------------------------------
  // Entering the marker opens its popup.
  bool CreatePopup() const { return FCreatePopup; }
  void SetCreatePopup(bool value) { FCreatePopup = value; }
  // Writing a new type sets the ring colour and the three blend strengths and repaints;
  // writing the stored type does nothing. Looks rendered already are kept.
  THighlightType HighlightType() const { return FHighlightType; }
  void SetHighlightType(THighlightType value);
  // The panel the popup shows; a plain reference, neither owned nor watched. A panel that
  // a sibling highlight uses is refused silently unless that highlight is linked to this
  // one (equal Title and HighlightType as they stand at the write).
  TRadioPanel* RadioPanel() const { return FRadioPanel; }
  void SetRadioPanel(TRadioPanel* value);
  // Compared exactly; a new text also sets the popup caption (without '&') and the menu
  // identifier. Nothing is repainted, and a popup or menu entry built earlier keeps its
  // caption and name.
  const String& Title() const { return FTitle; }
  void SetTitle(const String& value);

  // ---- state, read-only -----------------------------------------------------------------
  bool Lit() const { return FLit; }
  bool Active() const { return FActive; }
  bool Pinned() const { return FPinned; }
  bool Prepared() const { return FPrepared; }
  TPopupForm* Popup() const { return FPopup; }
  // The main menu taken from the parent board image at the first paint, or none.
  TMainMenu* Menu() const { return FMenu; }
  const String& CaptionText() const { return FCaptionText; }
  const String& IdentText() const { return FIdentText; }
  TColor RingColor() const { return FRingColor; }
  float NormalAlpha() const { return FNormalAlpha; }
  float BrightAlpha() const { return FBrightAlpha; }
  float HotAlpha() const { return FHotAlpha; }
  // The three looks as rendered at the first paint (0 x 0 before it), at the pixel ratio
  // of the surface they were made on (again when that ratio changes).
  const TBitmap& NormalImage() const { return Look(0); }
  const TBitmap& BrightImage() const { return Look(1); }
  const TBitmap& HotImage() const { return Look(2); }

  // Copies the look that FLit and FActive choose (the preparation before the first paint
  // made the looks).
  void Paint() override;
  // Once prepared, a paint covers the whole marker with a look as long as the marker keeps
  // the size its looks were made at.
  bool PaintsOpaque() const override;
  // The inherited click (OnClick), then PinPopups.
  void Click() override;

  // ---- assistive technology ---------------------------------------------------------------
  // A button named with the title and described by its kind: checkable, checked while the
  // popup of its linked group is pinned and shown, hot while lit, expanded while that popup
  // shows. Its press action is a click as a user makes one: the marker is entered,
  // clicked and left, so its popup opens pinned.
  void DescribeAccess(TAccessInfo& info) const override;
  bool DoAccessAction(TAccessAction action) override;
  // A marker takes the keyboard focus on its board picture: Enter and Space press it.
  bool TakesItemFocus() const override { return true; }

  // ---- mouse notifications ----------------------------------------------------------------
  // Both replace the toolkit's default handling: nothing is passed on to the parent. A
  // WParam of 1 marks a notification forwarded by a linked highlight, which is handled
  // but not forwarded again. The board image calls both directly for its First marker.
  //
  // Enter: a lit marker ignores it. Otherwise it lights, shows its popup (CreatePopup)
  // and forwards the notification to its linked highlights.
  void CMMouseEnter(TMessage& message);
  // Leave: an unlit marker ignores it. With an unpinned popup: the cursor inside the
  // popup's window holds the popup (it closes when the cursor leaves it), outside closes
  // it. Then the notification goes to the linked highlights. Leaving never unlights.
  void CMMouseLeave(TMessage& message);

  // ---- pinning, activation, closing --------------------------------------------------------
  // Pins its own popup (and checks the menu entry), then PinPopup on every linked
  // highlight, itself included.
  void PinPopups();
  // With a popup: pins it, checks the menu entry and focuses the popup.
  void PinPopup();
  // Marks the marker active or not, brings it to the front of its siblings and repaints;
  // with `propagate`, every linked highlight follows once.
  void SetActive(bool value, bool propagate);
  void Unlight();
  // The popup's OnClose: unchecks the menu entry, ends the popup's close-on-leave and
  // unlights this marker and every linked one. The close action is left as it is.
  void PopupClose(TObject* sender, TCloseAction& action);

  // ---- popup window and menus -------------------------------------------------------------
  void ShowPopup();
  void DoneClick(TObject* sender);
  void BuildMenu();
  void CheckMenuItem(bool value);
  void MenuItemClick(TObject* sender);
  void PreviousClick(TObject* sender);
  void NextClick(TObject* sender);

  // ---- text -----------------------------------------------------------------------------
  // The text without any '&' (each of a doubled "&&" too).
  static String StripAccelerators(const String& text);
  // A valid identifier or an empty text: leading characters up to the first ASCII letter
  // or '_' go, then every character that is not an ASCII letter, digit or '_'. Bytes 128
  // to 255 count as other characters. Valid identifiers and the empty text come back as
  // they are.
  static String MakeIdentifier(const String& text);

  // The class and its published properties for form descriptions.
  static void Register();

 protected:
  // Right before the first paint, with the picture beneath on the canvas: renders the
  // looks; takes the menu from a parent board image and adds the menu entry, or takes no
  // menu under any other parent.
  void PrepareFirstPaint() override;
  // Copies the picture beneath (the marker's canvas during its paint) as the background of
  // the looks, with the colour and strengths of now: every look is made from these when it
  // is painted or read, with the same pixels as if it had been made at once, and only the
  // background is kept.
  void RenderImages();
  // Look 0 normal, 1 bright, 2 hot, made from the background (0 x 0 before the first
  // paint).
  std::unique_ptr<TBitmap> MakeLook(int index) const;
  // The look as read through NormalImage and the like, made at its first read.
  const TBitmap& Look(int index) const;
  // The parent, when it is a board image (by exact class name); nullptr otherwise.
  TWinControl* BoardImageParent() const;
  // The control as a highlight linked to this one: exact class TBoardHighlight, equal
  // Title, equal HighlightType. Answers this highlight itself too.
  TBoardHighlight* AsLinked(TControl* control) const;
  // Calls `action` on every linked highlight of a board image parent, itself included,
  // in child order; the count is read again at every step, as the actions may reorder the
  // children. Nothing under any other parent.
  template <typename F>
  void ForEachLinked(F action);

  // The picture beneath as copied at the first paint (again when the pixel ratio changes),
  // and the shading of each look as it stood then.
  std::unique_ptr<TBitmap> FBackground;
  struct TShade {
    float Strength = 0.0f;
    TColor Colour = clBlack;
    bool Bright = false;
  };
  TShade FShade[3];
  mutable std::unique_ptr<TBitmap> FReadLooks[3];
  TSize FLookSize{};  // the size the looks are made at
  double FLookRatio = 1.0;  // and the pixel ratio
  float FNormalAlpha = 0.5f;
  float FBrightAlpha = 1.0f;
  float FHotAlpha = 0.75f;
  TColor FRingColor = clYellow;
  THighlightType FHighlightType = htOptions;  // the constructor sets htSettings through the setter
  bool FLit = false;
  TPopupForm* FPopup = nullptr;  // owned as a component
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

template <typename F>
void TBoardHighlight::ForEachLinked(F action) {
  TWinControl* board = BoardImageParent();
  if (!board) return;
  for (int i = 0; i < board->ControlCount(); ++i)
    if (TBoardHighlight* linked = AsLinked(board->Controls(i))) action(linked);
}
