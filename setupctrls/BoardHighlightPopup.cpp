// The highlight's popup window (building, placing and showing it, Done) and its menu
// entries (building them, the check mark, choosing an entry, Previous and Next).
#include <algorithm>
#include <string>
#include <vector>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/Menus.h"
#include "setupctrls/PopupForm.h"
#include "setupctrls/RadioPanel.h"
#include "toolkit/StdCtrls.h"

namespace {

// The top-level menu of a highlight kind: its caption, the stem of its component name and
// the captions of the top-level items a new one is inserted before.
struct TKindMenu {
  const char* Caption;
  const char* Prefix;
  std::vector<String> InsertBefore;
};

const TKindMenu& KindMenu(THighlightType kind) {
  static const TKindMenu options{"&Options", "Options", {"&Help"}};
  static const TKindMenu settings{"&Settings", "Settings", {"&Calibration", "&Options", "&Help"}};
  static const TKindMenu calibration{"&Calibration", "Calibration", {"&Options", "&Help"}};
  switch (kind) {
    case htSettings: return settings;
    case htCalibration: return calibration;
    case htOptions: break;
  }
  return options;
}

// The stem followed by the smallest number from 1 that no component of `owner` carries
// (names compare without regard to case).
String FreeName(const TComponent* owner, const String& stem) {
  for (int n = 1;; ++n) {
    String name = stem + std::to_string(n);
    if (!owner || !owner->FindComponent(name)) return name;
  }
}

// The first item under `parent` captioned exactly `caption`, or nullptr.
TMenuItem* ItemCaptioned(TMenuItem* parent, const String& caption) {
  for (int i = 0; i < parent->Count(); ++i)
    if (parent->Items(i)->Caption() == caption) return parent->Items(i);
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The popup window

void TBoardHighlight::ShowPopup() {
  // Made already: shown again as the user left it; a hidden one comes back unpinned.
  if (FPopup) {
    if (!FPopup->Visible()) FPinned = false;
    FPopup->Show();
    return;
  }
  // A linked highlight (or any window of the program with this caption and kind, hidden
  // or not) has the group's popup already.
  const LPARAM kindTag = static_cast<LPARAM>(FHighlightType);
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    if (form->Caption() == FCaptionText && form->Tag() == kindTag) return;
  }

  auto* popup = new TPopupForm(this);
  FPopup = popup;
  popup->SetHighlight(this);
  popup->SetAutoScroll(false);
  popup->SetBorderStyle(bsSizeToolWin);
  popup->SetFormStyle(fsStayOnTop);
  FPinned = false;

  // The panel moves in at the top; its place on the main form places the popup.
  TRadioPanel* panel = FRadioPanel;
  int memoHeight = 58, panelLeft = 0, panelTop = 0;
  if (panel) {
    memoHeight = panel->MemoHeight();
    popup->OnActivate = panel->OnActivate;
    popup->OnDeactivate = panel->OnDeactivate;
    panelLeft = panel->Left();
    panelTop = panel->Top();
    panel->SetLeft(0);
    panel->SetTop(0);
    panel->SetVisible(true);
    popup->SetClientWidth(panel->Width());
    popup->SetClientHeight(panel->Height() + memoHeight + 51);
    panel->SetParent(popup);
    panel->SetAnchors(panel->FinalAnchors());
    panel->SetInPopup(true);
  } else {
    popup->SetWidth(194);
    popup->SetHeight(141);
  }

  // The caption without accelerators; at least 194 x 122, and never smaller than it
  // opens; the kind in Tag, which the guard above looks for.
  popup->SetCaption(FCaptionText);
  popup->SetWidth(std::max(194, popup->Width()));
  popup->SetHeight(std::max(122, popup->Height()));
  popup->Constraints().SetMinWidth(popup->Width());
  popup->Constraints().SetMinHeight(popup->Height());
  popup->SetTag(kindTag);
  popup->SetPosition(poDesigned);

  // Placed at the panel's stored place, shifted as far as the board image has moved since
  // its first paint; without a panel, below the board image. These are coordinates in the
  // main form's client area, taken as offsets from the main form's outer corner, so the
  // popup keeps its place beside the board wherever the main form is.
  TWinControl* parent = Parent();
  int dx = 0, dy = 0;
  if (TWinControl* board = BoardImageParent()) {
    dx = static_cast<TBoardImage*>(board)->DesignLeft() - panelLeft;
    dy = static_cast<TBoardImage*>(board)->DesignTop() - panelTop;
  }
  if (!panel) {
    dx = 0;
    dy = -((parent ? parent->Height() : 0) + 38);
  }
  const TPoint host = popup->HostCorner();
  popup->SetLeft(host.X + (parent ? parent->Left() : 0) - dx);
  popup->SetTop(host.Y + (parent ? parent->Top() : 0) - dy);

  popup->OnClose = MakeEvent<&TBoardHighlight::PopupClose>(this);

  const int cw = popup->ClientWidth(), ch = popup->ClientHeight();

  // Status bar along the bottom.
  auto* status = new TStatusBar(popup);
  popup->PopupStatus = status;
  status->SetName("PopupStatus");
  status->SetAlign(alNone);
  status->SetBounds(0, ch - 19, cw, 19);
  status->SetParent(popup);
  status->SetAnchors(TAnchors{akLeft, akRight, akBottom});
  status->Panels().Add()->SetBevel(pbNone);

  // Previous at the left, Next centred, Done at the right, just above the status bar.
  auto addButton = [&](const char* caption, const char* name, TNotifyEvent click, int left, TAnchors anchors) {
    auto* button = new TButton(popup);
    button->SetCaption(caption);
    button->SetName(name);
    button->OnClick = click;
    button->SetBounds(left, ch - 44, 58, 25);
    button->SetParent(popup);
    button->SetAnchors(anchors);
    return button;
  };
  addButton("Previous", "PreviousButton", MakeEvent<&TBoardHighlight::PreviousClick>(this), 6, TAnchors{akLeft, akBottom});
  addButton("Next", "NextButton", MakeEvent<&TBoardHighlight::NextClick>(this), (cw - 58) / 2, TAnchors{akBottom});
  TButton* done = addButton("Done", "DoneButton", MakeEvent<&TBoardHighlight::DoneClick>(this), cw - 64,
                            TAnchors{akRight, akBottom});

  // The description between the panel and the buttons.
  auto* memo = new TMemo(popup);
  memo->SetName("StatusMemo");
  memo->SetBounds(6, done->Top() - 6 - memoHeight, cw - 12, memoHeight);
  memo->SetReadOnly(true);
  memo->SetScrollBars(ssVertical);
  memo->SetText(String());
  memo->SetParent(popup);
  memo->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  if (panel) memo->Lines().Assign(&panel->Lines());

  // On the screen, each axis once.
  popup->KeepOnScreen();

  popup->Show();
  if (panel)
    popup->FocusControl(panel);
  else
    popup->FocusControl(done);
}

void TBoardHighlight::DoneClick(TObject*) {
  // The buttons' handlers belong to the highlight that made the popup: FPopup is the
  // popup that holds the button.
  if (FPopup) FPopup->Close();
}

// ---------------------------------------------------------------------------------------
// Menu entries

void TBoardHighlight::BuildMenu() {
  if (!FMenu) return;
  const TKindMenu& kind = KindMenu(FHighlightType);
  TMenuItem* bar = FMenu->Items();
  TComponent* owner = FMenu->Owner();

  // The entry: the title as caption ('&' kept as the accelerator), named after the
  // identifier text. A title without any letter or '_' leaves no identifier text; its
  // entry is then named after the kind, e.g. 'OptionsEntry1'.
  auto addEntry = [&](TMenuItem* top) {
    const String stem = FIdentText.empty() ? String(kind.Prefix) + "Entry" : FIdentText;
    auto* entry = new TMenuItem(owner);
    entry->SetName(FreeName(owner, stem));
    entry->SetCaption(FTitle);
    entry->OnClick = MakeEvent<&TBoardHighlight::MenuItemClick>(this);
    top->Add(entry);
  };

  if (TMenuItem* top = ItemCaptioned(bar, kind.Caption)) {
    // A highlight of the same kind and title (a linked one) built the entry already.
    if (ItemCaptioned(top, FTitle)) return;
    if (FTitle.empty()) return;
    addEntry(top);
    return;
  }

  auto* top = new TMenuItem(owner);
  top->SetName(FreeName(owner, kind.Prefix));
  top->SetCaption(kind.Caption);
  int index = bar->Count();
  for (int i = 0; i < bar->Count(); ++i) {
    const String& caption = bar->Items(i)->Caption();
    if (std::find(kind.InsertBefore.begin(), kind.InsertBefore.end(), caption) != kind.InsertBefore.end()) {
      index = i;
      break;
    }
  }
  bar->Insert(index, top);
  if (!FTitle.empty()) addEntry(top);
}

void TBoardHighlight::CheckMenuItem(bool value) {
  if (!FMenu) return;
  const String caption = KindMenu(FHighlightType).Caption;
  TMenuItem* bar = FMenu->Items();
  for (int i = 0; i < bar->Count(); ++i) {
    TMenuItem* top = bar->Items(i);
    if (top->Caption() != caption) continue;
    if (TMenuItem* entry = ItemCaptioned(top, FTitle)) {
      entry->SetChecked(value);
      return;
    }
  }
}

void TBoardHighlight::MenuItemClick(TObject* sender) {
  const TMenuItem* item = ExactCast<TMenuItem>(sender);
  if (item && item->Checked()) {
    // The popup is pinned open: choosing the entry closes it, wherever in the group it is.
    if (FPopup) {
      FPopup->Close();
    } else {
      ForEachLinked([sender](TBoardHighlight* linked) {
        if (linked->FPopup) linked->MenuItemClick(sender);
      });
    }
    return;
  }
  // Open and pin: the group lights and shows its popup, which is then held open; the leave
  // reaches the linked highlights and leaves the pinned popup alone.
  Perform(CM_MOUSEENTER, 0, 0);
  PinPopups();
  Perform(CM_MOUSELEAVE, 0, 0);
}

namespace {

// Previous and Next: the entry of the highlight's title under its kind's menu is found, the
// highlight's own popup closes and the neighbouring entry (wrapping at both ends) is chosen
// on the highlight's behalf. Without an entry nothing happens and the popup stays open.
void StepToNeighbour(TBoardHighlight* highlight, bool next) {
  TMainMenu* menu = highlight->Menu();
  if (!menu) return;
  const String caption = KindMenu(highlight->HighlightType()).Caption;
  TMenuItem* bar = menu->Items();
  for (int i = 0; i < bar->Count(); ++i) {
    TMenuItem* top = bar->Items(i);
    if (top->Caption() != caption) continue;
    for (int j = 0, n = top->Count(); j < n; ++j) {
      if (top->Items(j)->Caption() != highlight->Title()) continue;
      if (highlight->Popup()) highlight->Popup()->Close();
      const int target = next ? (j == n - 1 ? 0 : j + 1) : (j == 0 ? n - 1 : j - 1);
      TMenuItem* entry = top->Items(target);
      if (entry->OnClick) entry->OnClick(highlight);
      return;
    }
  }
}

}  // namespace

void TBoardHighlight::PreviousClick(TObject*) { StepToNeighbour(this, false); }

void TBoardHighlight::NextClick(TObject*) { StepToNeighbour(this, true); }
