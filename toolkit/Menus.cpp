/*
 * Keeps menu items as a tree of parent and child pointers and sends each change up through it. A
 * setter that really alters a value calls Changed, which climbs to the root item, takes the main
 * menu stored there and lets it notify its form. Items in a detached tree or under a popup menu's
 * root find no main menu, so their changes reach no form. Two separate functions read the '&'
 * marks in captions.
 */
#include "toolkit/Menus.h"

#include <algorithm>
#include <vector>

#include "toolkit/Forms.h"

TK_IMPLEMENT_CLASS(TMenuItem, TComponent)

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// Destroying comes first so that Remove sends no change notice for each child. Every child is
// unlinked before it is deleted; its own destructor then finds no parent to call back into.
TMenuItem::~TMenuItem() {
  Destroying();
  while (!FItems.empty()) {
    TMenuItem* last = FItems.back();
    Remove(last);
    delete last;
  }
  if (FParent) FParent->Remove(this);
}

void TMenuItem::SetCaption(const String& v) {
  if (FCaption == v) return;
  FCaption = v;
  Changed();
}

void TMenuItem::SetChecked(bool v) {
  if (FChecked == v) return;
  FChecked = v;
  Changed();
}

void TMenuItem::SetEnabled(bool v) {
  if (FEnabled == v) return;
  FEnabled = v;
  Changed();
}

void TMenuItem::SetVisible(bool v) {
  if (FVisible == v) return;
  FVisible = v;
  Changed();
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("Menu index out of range (" + std::to_string(index) + ")");
  return FItems[static_cast<size_t>(index)];
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Both checks come before any change, so a refused insert leaves the two items as they were. An
// index equal to Count() appends.
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (item->FParent) throw EInvalidOperation("Menu inserted twice");
  if (index < 0 || index > Count()) throw EListError("Menu index out of range (" + std::to_string(index) + ")");
  FItems.insert(FItems.begin() + index, item);
  item->FParent = this;
  Changed();
}

// Only unlinks the item, which the caller may insert elsewhere or free; an item that is not a
// child is ignored.
void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  item->FParent = nullptr;
  if (!ComponentState().Contains(csDestroying)) Changed();
}

// Unlinks without freeing, as Remove does; a bad index raises EListError from Items.
void TMenuItem::Delete(int index) { Remove(Items(index)); }

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

TMainMenu* TMenuItem::Menu() const {
  const TMenuItem* root = this;
  while (root->FParent) root = root->FParent;
  return root->FMenu;
}

void TMenuItem::Changed() {
  if (TMainMenu* menu = Menu()) menu->Changed();
}

TK_IMPLEMENT_CLASS(TMainMenu, TComponent)

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), FItems(new TMenuItem(this)) { FItems->FMenu = this; }

TMainMenu::~TMainMenu() {
  // Marks the menu as going before its items are freed, so that their removal no longer reaches
  // the form.
  Destroying();
  // The root item is owned by the menu and freed with its components.
  FItems->FMenu = nullptr;
}

TK_IMPLEMENT_CLASS(TPopupMenu, TComponent)

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), FItems(new TMenuItem(this)) {}

TPopupMenu::~TPopupMenu() { Destroying(); }

void TMainMenu::Changed() {
  if (FForm && !ComponentState().Contains(csDestroying)) FForm->MenuChanged();
}

// "&Save && E&xit" becomes "Save & Exit"; a lone '&' at the end is dropped.
String StripHotkey(const String& caption) {
  String r;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        r += '&';
        ++i;
      }
      continue;
    }
    r += caption[i];
  }
  return r;
}

// Skips "&&" as a pair, so "A&&B&c" gives 'c'. The character comes back in the case it was
// written, and a final '&' has nothing to mark.
char GetHotkey(const String& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (caption[i + 1] == '&') {
        ++i;
        continue;
      }
      return caption[i + 1];
    }
  }
  return 0;
}

// Walks the tree with its own stack instead of recursion; the root item counts as held too.
bool TMainMenu::Holds(const TMenuItem* item) const {
  std::vector<const TMenuItem*> stack{FItems};
  while (!stack.empty()) {
    const TMenuItem* m = stack.back();
    stack.pop_back();
    if (m == item) return true;
    for (int i = 0; i < m->Count(); ++i) stack.push_back(m->Items(i));
  }
  return false;
}
