// The core's side of assistive technology: a control's description with the states every
// control has, change notices to the platform, and actions asked for by a screen reader.
#include "toolkit/Accessibility.h"

#include <algorithm>

#include "toolkit/Canvas.h"
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/Platform.h"

// Builds a control's description afresh on each call and lets screen readers and the keyboard act
// on windowless children through it. The control adds its own part after the common states, and
// its parent speaks last, so it can amend what the child said. A windowed parent holds at most one
// focused item in FFocusedItem, and the application's Tab and arrow handling moves it through
// SetFocusedItem. Keys reach the focused item first and go on to ordinary input when neither it
// nor its parent uses them.
TAccessInfo TControl::AccessInfo() const {
  TAccessInfo info;
  if (!FVisible) info.States.Include(asInvisible);
  if (!FEnabled) info.States.Include(asUnavailable);
  if (TakesItemFocus()) info.States.Include(asFocusable);
  if (FParent && FParent->FocusedItem() == this) info.States.Include(asFocused);
  DescribeAccess(info);
  if (FParent) FParent->DescribeChildAccess(*this, info);
  return info;
}

// The platform hears of the change before the parent does. A parent is not told of a child's
// destruction, nor of anything while it is itself being destroyed.
void TControl::AccessChanged(TAccessChange change, TAccessStates states) {
  if (IPlatform* platform = Platform()) platform->AccessChanged(this, change, states);
  if (change != acDestroyed && FParent && !FParent->ComponentState().Contains(csDestroying))
    FParent->ChildAccessChanged(*this, change);
}

bool TApplication::AccessActionRequested(TControl* control, TAccessAction action) {
  if (!control || Modal()) return false;
  if (!control->Showing() || !control->Enabled()) return false;
  const TAccessInfo info = control->AccessInfo();
  // The list is built at the moment of the request, so an action the control no longer offers is
  // refused.
  if (std::find(info.Actions.begin(), info.Actions.end(), action) == info.Actions.end()) return false;
  return control->DoAccessAction(action);
}

std::vector<TControl*> TWinControl::AccessChildren() const {
  std::vector<TControl*> list;
  for (TControl* c : FControls)
    if (c->AccessInfo().Role != arNone) list.push_back(c);
  // Windowed children follow the windowless ones and are listed whatever their role, even arNone.
  list.insert(list.end(), FWinControls.begin(), FWinControls.end());
  return list;
}

TControl* TWinControl::AccessChildAt(TPoint p) const { return ChildAtPos(p, true, true); }

// ---- the keyboard focus among windowless children ----------------------------------------------

bool TControl::ItemKeyDown(unsigned key) {
  if (key != VK_SPACE && key != VK_RETURN) return false;
  const TAccessInfo info = AccessInfo();
  return !info.Actions.empty() && DoAccessAction(info.Actions.front());
}

std::vector<TControl*> TWinControl::FocusItems() const {
  std::vector<TControl*> items;
  for (TControl* c : FControls)
    if (c->Visible() && c->Enabled() && c->TakesItemFocus()) items.push_back(c);
  // Reading order: an item at top 10, left 50 comes before one at top 12, left 0. Items at the
  // same position keep their order in FControls.
  std::stable_sort(items.begin(), items.end(), [](const TControl* a, const TControl* b) {
    return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
  });
  return items;
}

namespace {

// The area the focus indicator of an item covers: the item's own rectangle.
TRect IndicatorArea(const TControl* item) { return item->BoundsRect(); }

}  // namespace

void TWinControl::SetFocusedItem(TControl* item) {
  // Null passes this test and clears the focus; another parent's child is ignored.
  if (item == FFocusedItem || (item && item->Parent() != this)) return;
  if (FFocusedItem) InvalidateRect(IndicatorArea(FFocusedItem));
  FFocusedItem = item;
  if (item) {
    InvalidateRect(IndicatorArea(item));
    item->AccessChanged(acFocus);
  }
}

void TWinControl::PaintFocusIndicator(TCanvas& canvas, const TRect& clip) {
  if (!FFocusedItem || !FFocusedItem->Visible()) return;
  const TRect r = IndicatorArea(FFocusedItem);
  // In a rectangle one pixel high the top and bottom edges are the same row, so the second flip
  // would undo the first.
  if (IntersectRect(r, clip).IsEmpty() || r.Width() < 2 || r.Height() < 2) return;
  // A dotted frame on the item's outermost pixels, each other pixel turned to its
  // opposite colour, as a focus rectangle is drawn.
  const auto flip = [&canvas](int x, int y) {
    const TColor c = canvas.Pixels(x, y);
    if (c != static_cast<TColor>(-1)) canvas.SetPixels(x, y, c ^ 0xFFFFFF);
  };
  for (int x = r.Left; x < r.Right; x += 2) {
    flip(x, r.Top);
    flip(x, r.Bottom - 1);
  }
  // Corner rows belong to the loop above. In a 5 by 5 item at 0,0 it flips x 0, 2 and 4 in rows 0
  // and 4, leaving only y 2 here; flipping row 4 again would restore its corners.
  for (int y = r.Top + 2; y < r.Bottom - 1; y += 2) {
    flip(r.Left, y);
    flip(r.Right - 1, y);
  }
}

bool TApplication::KeyPressed(TCustomForm* form, unsigned key, TShiftState shift, bool inMenuBar) {
  if (!KeyIsTheForms(shift, inMenuBar)) return false;
  if (!Modal()) {
    TCustomForm* target = form ? form : Screen ? Screen->ActiveForm() : nullptr;
    TWinControl* active = target ? target->ActiveControl() : nullptr;
    if (active && active->FocusedItem() && ItemKeyPressed(active, key)) return true;
  }
  return FInput.KeyPressed(form, key, shift);
}

// False means no item took the focus, and any earlier one has lost it. With items A, B and C, Tab
// goes from A to B, and from C to none. Where arrows move the focus, Tab enters at the first item
// in either direction and leaves from whichever has it.
bool TApplication::ItemFocusTabbed(TWinControl* control, bool forward) {
  if (!control || Modal()) return false;
  const std::vector<TControl*> items = control->FocusItems();
  TControl* now = control->FocusedItem();
  const auto at = std::find(items.begin(), items.end(), now);
  TControl* next = nullptr;
  if (items.empty()) {
    next = nullptr;
  } else if (at == items.end()) {
    next = forward || control->ArrowsMoveItemFocus() ? items.front() : items.back();
  } else if (!control->ArrowsMoveItemFocus()) {
    if (forward && at + 1 != items.end()) next = *(at + 1);
    if (!forward && at != items.begin()) next = *(at - 1);
  }
  control->SetFocusedItem(next);
  return next != nullptr;
}

void TApplication::ItemFocusLeft(TWinControl* control) {
  if (control) control->SetFocusedItem(nullptr);
}

bool TApplication::ItemKeyPressed(TWinControl* control, unsigned key, TShiftState shift) {
  if (!control || Modal() || !KeyIsTheForms(shift, false)) return false;
  // The item's action may free the control. The watch notices, and the key then counts as used so
  // that the control is not touched again.
  TControlWatch watch(control);
  if (TControl* item = control->FocusedItem()) {
    if (item->ItemKeyDown(key)) return true;
    if (!watch.Alive()) return true;
  }
  if (!control->ArrowsMoveItemFocus()) return false;
  const std::vector<TControl*> items = control->FocusItems();
  if (items.empty()) return false;
  const auto at = std::find(items.begin(), items.end(), control->FocusedItem());
  const size_t n = items.size();
  const size_t i = at == items.end() ? 0 : static_cast<size_t>(at - items.begin());
  size_t next;
  switch (key) {
    case VK_RIGHT:
    case VK_DOWN: next = at == items.end() ? 0 : (i + 1) % n; break;
    case VK_LEFT:
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: with three
    // items, Left from 0 gives (0 + 3 - 1) % 3 = 2.
    case VK_UP: next = at == items.end() ? n - 1 : (i + n - 1) % n; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = n - 1; break;
    default: return false;
  }
  control->SetFocusedItem(items[next]);
  return true;
}
