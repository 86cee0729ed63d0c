// The highlight's menu entries: building them under the kind's top-level menu, the check
// mark, choosing an entry, and the popup's Previous and Next, which step through them.
#include <algorithm>
#include <string>
#include <vector>

#include "setupctrls/BoardHighlight.h"
#include "toolkit/Menus.h"
#include "setupctrls/PopupForm.h"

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
