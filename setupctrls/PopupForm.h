// TPopupForm: the small tool window a highlight opens over the board view, with the
// highlight's radio panel, its description and the Previous, Next and Done buttons. Made
// in code (no stored description): TBoardHighlight::ShowPopup creates it, owned by the
// highlight, and it builds itself from the highlight (BuildFrom); hidden, never freed,
// when it closes.
#pragma once

#include "toolkit/Forms.h"

class TBoardHighlight;
class TStatusBar;

class TPopupForm : public TForm {
  TK_CLASS(TPopupForm, TForm)
 public:
  // A new window without a stored description; BuildFrom gives it its controls.
  explicit TPopupForm(TComponent* owner);
  ~TPopupForm() override;

  // Makes the window for `highlight`, which made it: a sizeable stay-on-top tool window
  // captioned with the title without accelerators, the kind in Tag. The highlight's radio
  // panel moves in at the top (the window then fits it and its memo), or the window takes
  // its plain size without one; it is never smaller than kMinWidth x kMinHeight nor than
  // it opens. Placed at the panel's stored place, shifted as far as the board image has
  // moved since its preparation (below the board without a panel), reckoned from the
  // board's corner (BoardCorner), and kept on the screen. Below the panel: the description (the panel's lines),
  // Previous, Next and Done, and the status bar; the buttons and OnClose are the
  // highlight's.
  void BuildFrom(TBoardHighlight& highlight);
  // Shows the window with the keyboard focus on the highlight's panel, or on Done without
  // one.
  void ShowFocused();
  // Shown again: when the focus was left on the panel (not on a button the mouse used), the
  // panel has it again with no jumper focused, so a reader hears the popup as a new one.
  void ShowAgain();

  // The sizes the window is built with.
  static constexpr int kPlainWidth = 194;       // without a panel
  static constexpr int kPlainHeight = 141;
  static constexpr int kMinWidth = 194;         // never opened smaller
  static constexpr int kMinHeight = 122;
  static constexpr int kMemoHeight = 58;        // the description without a panel
  static constexpr int kBelowPanel = 51;        // client height below panel and memo
  static constexpr int kBelowBoard = 38;        // the gap to the board without a panel
  static constexpr int kStatusHeight = 19;
  static constexpr int kButtonWidth = 58;
  static constexpr int kButtonHeight = 25;
  static constexpr int kButtonsFromBottom = 44;  // the buttons' top above the client bottom
  static constexpr int kMargin = 6;

  // The status bar at the bottom of the window.
  TStatusBar* PopupStatus = nullptr;
  // The highlight that made the popup.
  TBoardHighlight* Highlight() const { return FHighlight; }
  void SetHighlight(TBoardHighlight* value) { FHighlight = value; }
  // Set when the cursor went from the marker into the popup: the popup then closes as soon
  // as the cursor leaves its window.
  bool CloseOnLeave() const { return FCloseOnLeave; }
  void SetCloseOnLeave(bool value) { FCloseOnLeave = value; }
  // Keeps the window on the work area of its host's monitor (TScreen::MonitorOf), each
  // axis once: a window that starts left of (above) it starts at its edge; otherwise one
  // that ends beyond it is moved back to end at its edge, but not past its start, so a
  // window larger than the monitor starts at its corner. On a screen of unknown size only
  // the first test applies, from 0.
  void KeepOnScreen();
  // The form the highlight's board is on (the main form without a highlight).
  TCustomForm* HostForm() const;
  TPoint HostCorner() const;
  // The corner the popup's place is reckoned from: the host's outer corner moved by the
  // board image's place on the host (the highlight's parent; the host's corner without
  // one). It follows the board when the host moves, is resized or changes monitor and the
  // board re-centres.
  TPoint BoardCorner() const;
  // Where the popup stands relative to BoardCorner: its prescribed place until the user
  // moves the window, then where the user left it. A popup hidden while it stood on
  // another monitor than its host goes back to its prescribed place.
  TPoint BoardOffset() const { return FBoardOffset; }
  TPoint PrescribedOffset() const { return FPrescribedOffset; }
  // Shown (again), the popup stands at BoardCorner + BoardOffset, kept on the work area of
  // its host's monitor.
  void SetVisible(bool v) override;
  // A move the window system reports (the user's) is where the user wants the popup
  // relative to the board.
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  // The highlight and its linked highlights are active while the window is (Active 1 or
  // 2), inactive otherwise. Result 0; the form's own handling does not run.
  void WMActivate(TMessage& message);
  // Also reached when the cursor leaves any control inside the popup (a child passes the
  // notification on). With the cursor outside the outer window rectangle and
  // CloseOnLeave set the popup closes; otherwise the inherited handling runs.
  void CMMouseLeave(TMessage& message);
  // The screen grew or shrank: the window, shown or hidden, is kept on it.
  void WMDisplayChange(TMessage& message);
  // Esc closes the window as its Done button does.
  bool EscapeWithoutCancel() override;

 private:
  TBoardHighlight* FHighlight = nullptr;
  TWinControl* FFirstFocus = nullptr;  // the panel, or Done
  bool FCloseOnLeave = false;
  bool FPlaced = false;  // BuildFrom has given it its place
  TPoint FPrescribedOffset;
  TPoint FBoardOffset;
  TPoint FPlacedFor;  // BoardCorner + BoardOffset when it was last placed
  bool FPlacedKnown = false;
  // Puts the window at BoardCorner + BoardOffset and keeps it on its host's monitor.
  void PlaceBesideBoard();
};
