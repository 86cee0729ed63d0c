// TBoardHighlight: a ring marker over one spot of the board picture, a windowless child of
// a TBoardImage. It shows one of three looks (HighlightLooks.h) made at its preparation,
// before its first paint, from the picture beneath it: normal when idle, hot when lit (the
// mouse came over it) or active (its popup is the active window), bright when both hold.
// Highlights of one board image with equal Title and HighlightType are linked: they light,
// pin, activate and go dark together and share one popup (PopupForm.h builds it) and one
// menu entry (BoardHighlightMenu.cpp).
#pragma once

#include "toolkit/Bitmap.h"
#include "toolkit/Controls.h"
#include "setupctrls/HighlightLooks.h"
#include "setupctrls/SetupCtrls.h"

class TMainMenu;
class TPopupForm;
class TRadioPanel;

class TBoardHighlight : public TGraphicControl {
  TK_CLASS(TBoardHighlight, TGraphicControl)
 public:
  // 65 x 65, htSettings (yellow ring), CreatePopup on, unlit, no popup, no menu; the
  // looks are empty until the first preparation.
  explicit TBoardHighlight(TComponent* owner);
  ~TBoardHighlight() override;

  // ---- published ------------------------------------------------------------------------
  // Entering the marker opens its popup.
  bool CreatePopup() const { return FCreatePopup; }
  void SetCreatePopup(bool value) { FCreatePopup = value; }
  // Writing a new type sets the ring colour and the three blend strengths and repaints;
  // writing the stored type does nothing. Looks rendered already keep the shading they
  // were first made with, at every pixel ratio.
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
  // The main menu taken from the parent board image at the preparation, or none.
  TMainMenu* Menu() const { return FMenu; }
  const String& CaptionText() const { return FCaptionText; }
  const String& IdentText() const { return FIdentText; }
  TColor RingColor() const { return FRingColor; }
  float NormalAlpha() const { return FNormalAlpha; }
  float BrightAlpha() const { return FBrightAlpha; }
  float HotAlpha() const { return FHotAlpha; }
  // The three looks as made at the preparation (0 x 0 before it), at the pixel ratio of
  // the surface beneath (made again when that ratio changes).
  const TBitmap& NormalImage() const { return FLooks.Read(THighlightLooks::lkNormal); }
  const TBitmap& BrightImage() const { return FLooks.Read(THighlightLooks::lkBright); }
  const TBitmap& HotImage() const { return FLooks.Read(THighlightLooks::lkHot); }

  // Copies the look that FLit and FActive choose; nothing before the preparation. Changes
  // nothing.
  void Paint() override;
  // Once prepared, a paint covers the whole marker with a look as long as the marker keeps
  // the size and the pixel ratio its looks were made at.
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

  // ---- popup window -----------------------------------------------------------------------
  // Shows the popup, made (TPopupForm::BuildFrom) the first time unless a window of the
  // group (this caption and kind) exists already.
  void ShowPopup();
  // The popup's buttons: Done closes the popup; Previous and Next close it and choose the
  // neighbouring entry of the kind's menu (wrapping at both ends).
  void DoneClick(TObject* sender);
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
  // In the preparation pass, before the first paint: the looks take the shading of the
  // type as it stands now and the picture beneath (painted by the parent); the menu is
  // taken from a parent board image and the menu entry added, or no menu is taken under
  // any other parent.
  void PrepareFirstPaint() override;
  // In the pass before a later paint: on a surface of another pixel ratio the looks are
  // made again from the picture beneath as it is now, with the shading of the first.
  void PrepareRepaint() override;
  // ---- menu entries (BoardHighlightMenu.cpp) ------------------------------------------------
  // Adds the entry under the kind's menu (made and inserted when missing) unless a linked
  // highlight added it.
  void BuildMenu();
  void CheckMenuItem(bool value);
  // The entry's OnClick: closes a pinned popup of the group, else opens and pins it.
  void MenuItemClick(TObject* sender);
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

  THighlightLooks FLooks;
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
