#include "setupctrls/PopupForm.h"

#include <algorithm>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "setupctrls/RadioPanel.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/StdCtrls.h"

TK_IMPLEMENT_CLASS(TPopupForm, TForm, {WM_ACTIVATE, MessageHandler(&TPopupForm::WMActivate)},
                   {CM_MOUSELEAVE, MessageHandler(&TPopupForm::CMMouseLeave)},
                   {WM_DISPLAYCHANGE, MessageHandler(&TPopupForm::WMDisplayChange)})

namespace {

// One axis of KeepOnScreen, on the span [areaStart, areaStart + areaSize); a size of 0 is
// unknown.
int KeptOnScreen(int start, int size, int areaStart, int areaSize) {
  if (start < areaStart) return areaStart;
  if (areaSize > 0 && start + size > areaStart + areaSize) return std::max(areaStart, areaStart + areaSize - size);
  return start;
}

}  // namespace

TPopupForm::TPopupForm(TComponent* owner) : TForm(owner) {}

TPopupForm::~TPopupForm() = default;

void TPopupForm::BuildFrom(TBoardHighlight& highlight) {
  SetHighlight(&highlight);
  SetAutoScroll(false);
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);

  // The panel moves in at the top; its place on the main form places the popup.
  TRadioPanel* panel = highlight.RadioPanel();
  int memoHeight = kMemoHeight, panelLeft = 0, panelTop = 0;
  if (panel) {
    memoHeight = panel->MemoHeight();
    OnActivate = panel->OnActivate;
    OnDeactivate = panel->OnDeactivate;
    panelLeft = panel->Left();
    panelTop = panel->Top();
    panel->SetLeft(0);
    panel->SetTop(0);
    panel->SetVisible(true);
    SetClientWidth(panel->Width());
    SetClientHeight(panel->Height() + memoHeight + kBelowPanel);
    panel->SetParent(this);
    panel->SetAnchors(panel->FinalAnchors());
    panel->SetInPopup(true);
  } else {
    SetWidth(kPlainWidth);
    SetHeight(kPlainHeight);
  }

  // The caption without accelerators; at least the smallest size, and never smaller than
  // it opens; the kind in Tag, which ShowPopup looks for.
  SetCaption(highlight.CaptionText());
  SetWidth(std::max(kMinWidth, Width()));
  SetHeight(std::max(kMinHeight, Height()));
  Constraints().SetMinWidth(Width());
  Constraints().SetMinHeight(Height());
  SetTag(static_cast<LPARAM>(highlight.HighlightType()));
  SetPosition(poDesigned);

  // Placed at the panel's stored place, shifted as far as the board image has moved since
  // its preparation; without a panel, below the board image. These are coordinates in the
  // main form's client area, taken as offsets from the main form's outer corner, so the
  // popup keeps its place beside the board wherever the main form is and wherever the
  // board stands on it.
  TWinControl* parent = highlight.Parent();
  int dx = 0, dy = 0;
  if (const TBoardImage* board = ExactCast<TBoardImage>(parent)) {
    dx = board->DesignLeft() - panelLeft;
    dy = board->DesignTop() - panelTop;
  }
  if (!panel) {
    dx = 0;
    dy = -((parent ? parent->Height() : 0) + kBelowBoard);
  }
  FPrescribedOffset = Point(-dx, -dy);
  FBoardOffset = FPrescribedOffset;
  const TPoint corner = BoardCorner();
  FPlacedFor = Point(corner.X + FBoardOffset.X, corner.Y + FBoardOffset.Y);
  FPlacedKnown = true;
  SetLeft(FPlacedFor.X);
  SetTop(FPlacedFor.Y);
  FPlaced = true;

  OnClose = MakeEvent<&TBoardHighlight::PopupClose>(&highlight);

  const int cw = ClientWidth(), ch = ClientHeight();

  // Status bar along the bottom.
  auto* status = new TStatusBar(this);
  PopupStatus = status;
  status->SetName("PopupStatus");
  status->SetAlign(alNone);
  status->SetBounds(0, ch - kStatusHeight, cw, kStatusHeight);
  status->SetParent(this);
  status->SetAnchors(TAnchors{akLeft, akRight, akBottom});
  status->Panels().Add()->SetBevel(pbNone);

  // Previous at the left, Next centred, Done at the right, just above the status bar.
  auto addButton = [&](const char* caption, const char* name, TNotifyEvent click, int left, TAnchors anchors) {
    auto* button = new TButton(this);
    button->SetCaption(caption);
    button->SetName(name);
    button->OnClick = click;
    button->SetBounds(left, ch - kButtonsFromBottom, kButtonWidth, kButtonHeight);
    button->SetParent(this);
    button->SetAnchors(anchors);
    return button;
  };
  addButton("Previous", "PreviousButton", MakeEvent<&TBoardHighlight::PreviousClick>(&highlight), kMargin,
            TAnchors{akLeft, akBottom});
  addButton("Next", "NextButton", MakeEvent<&TBoardHighlight::NextClick>(&highlight), (cw - kButtonWidth) / 2,
            TAnchors{akBottom});
  TButton* done = addButton("Done", "DoneButton", MakeEvent<&TBoardHighlight::DoneClick>(&highlight),
                            cw - kButtonWidth - kMargin, TAnchors{akRight, akBottom});

  // The description between the panel and the buttons.
  auto* memo = new TMemo(this);
  memo->SetName("StatusMemo");
  memo->SetBounds(kMargin, done->Top() - kMargin - memoHeight, cw - 2 * kMargin, memoHeight);
  memo->SetReadOnly(true);
  memo->SetScrollBars(ssVertical);
  memo->SetText(String());
  memo->SetParent(this);
  memo->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  if (panel) memo->Lines().Assign(&panel->Lines());

  FFirstFocus = panel ? static_cast<TWinControl*>(panel) : done;

  // On the screen, each axis once.
  KeepOnScreen();
}

void TPopupForm::ShowFocused() {
  Show();
  if (FFirstFocus) FocusControl(FFirstFocus);
}

void TPopupForm::ShowAgain() {
  if (Visible() || !FFirstFocus || ActiveControl() != FFirstFocus) {
    Show();
    return;
  }
  FFirstFocus->SetFocusedItem(nullptr);
  ShowFocused();
}

void TPopupForm::WMActivate(TMessage& message) {
  if (FHighlight) FHighlight->SetActive(LoWord(message.WParam) != 0, true);
  message.Result = 0;
}

TCustomForm* TPopupForm::HostForm() const {
  if (TCustomForm* form = FHighlight ? FHighlight->ParentForm() : nullptr) return form;
  return Application ? Application->MainForm() : nullptr;
}

TPoint TPopupForm::HostCorner() const {
  const TCustomForm* host = HostForm();
  return host ? Point(host->Left(), host->Top()) : Point(0, 0);
}

void TPopupForm::KeepOnScreen() {
  // The host's monitor, or the screen from 0,0 while no monitor is known.
  const TRect area = Screen ? Screen->MonitorOf(HostForm()).WorkArea : TRect{};
  const int left = KeptOnScreen(Left(), Width(), area.Left, area.Width());
  const int top = KeptOnScreen(Top(), Height(), area.Top, area.Height());
  if (left != Left() || top != Top()) SetBounds(left, top, Width(), Height());
}

TPoint TPopupForm::BoardCorner() const {
  const TPoint host = HostCorner();
  const TWinControl* board = FHighlight ? FHighlight->Parent() : nullptr;
  return board ? Point(host.X + board->Left(), host.Y + board->Top()) : host;
}

void TPopupForm::PlaceBesideBoard() {
  const TPoint corner = BoardCorner();
  const TPoint place = Point(corner.X + FBoardOffset.X, corner.Y + FBoardOffset.Y);
  // Where the last placing put it (and kept it since, a changed screen included): nothing
  // to do.
  if (FPlacedKnown && place == FPlacedFor) return;
  FPlacedFor = place;
  FPlacedKnown = true;
  if (place.X != Left() || place.Y != Top()) SetBounds(place.X, place.Y, Width(), Height());
  KeepOnScreen();
}

void TPopupForm::SetVisible(bool v) {
  if (v != Visible() && FPlaced) {
    if (v) {
      PlaceBesideBoard();
    } else if (Screen) {
      // Left on another monitor than its host, the user's place means nothing beside the
      // board: it comes back at its prescribed place.
      const TCustomForm* host = HostForm();
      if (host && !(Screen->MonitorOf(this) == Screen->MonitorOf(host))) FBoardOffset = FPrescribedOffset;
    }
  }
  TForm::SetVisible(v);
}

void TPopupForm::SetBounds(int left, int top, int width, int height) {
  const bool moved = left != Left() || top != Top();
  TForm::SetBounds(left, top, width, height);
  if (moved && FTakingReport && Visible() && FPlaced) {
    const TPoint corner = BoardCorner();
    FBoardOffset = Point(Left() - corner.X, Top() - corner.Y);
    FPlacedKnown = false;  // the user's place is kept on the monitor at the next show
  }
}

void TPopupForm::WMDisplayChange(TMessage& message) {
  KeepOnScreen();
  DispatchInherited(StaticClassInfo(), message);
}

void TPopupForm::CMMouseLeave(TMessage& message) {
  TPoint cursor;
  GetCursorPos(cursor);
  const TPoint inside = Point(cursor.X - Left(), cursor.Y - Top());
  if (!PtInRect(Rect(0, 0, Width(), Height()), inside) && FCloseOnLeave) {
    Close();
    return;
  }
  DispatchInherited(StaticClassInfo(), message);
}

bool TPopupForm::EscapeWithoutCancel() {
  Close();
  return true;
}
