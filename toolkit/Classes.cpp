/*
 * Routes messages through class information, copies persistent objects, edits string lists and
 * maintains the tree of owned components. Dispatch and inheritance tests climb the Parent pointers
 * from the object's own class. String list edits end in Changed, whose event BeginUpdate holds
 * back until the outermost EndUpdate. An owner's FComponents and FNames must agree with each
 * child's FOwner and FName, so ownership and names change only through InsertComponent,
 * RemoveComponent and SetName. Two rectangle helpers stand apart from the rest.
 */
#include "toolkit/Classes.h"

#include <algorithm>
#include <iterator>
#include <cctype>

TRect IntersectRect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  // Disjoint inputs give crossed edges: spans 0 to 10 and 20 to 30 yield Left 20 and Right 10.
  // Such a result becomes a default TRect, so callers see one form of empty.
  if (r.IsEmpty()) return TRect{};
  return r;
}

TRect UnionRect(const TRect& a, const TRect& b) {
  // An empty rectangle must not stretch the result with its coordinates, so the other one is
  // returned unchanged.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

// ---------------------------------------------------------------------------------------

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  // Compares addresses, not names, which works because StaticClassInfo returns one static object
  // per class. A class counts as inheriting from itself.
  for (const TClassInfo* c = this; c; c = c->Parent)
    if (c == &other) return true;
  return false;
}

TMessageHandler TClassInfo::FindHandler(Cardinal msg) const {
  for (const TMessageEntry& e : Messages)
    if (e.Msg == msg) return e.Handler;
  return nullptr;
}

const TClassInfo& TObject::StaticClassInfo() {
  static const TClassInfo info{"TObject", nullptr, {}};
  return info;
}

void TObject::Dispatch(TMessage& message) {
  // At most one handler runs from here; a handler that also wants its parent's handling calls
  // DispatchInherited.
  for (const TClassInfo* c = &ClassInfo(); c; c = c->Parent) {
    if (TMessageHandler h = c->FindHandler(message.Msg)) {
      (this->*h)(message);
      return;
    }
  }
  DefaultHandler(message);
}

void TObject::DispatchInherited(const TClassInfo& from, TMessage& message) {
  // The search starts above `from`, so a handler passes its own class. Passing ClassInfo() instead
  // could find the same handler again on an object of a derived class and recurse without end.
  for (const TClassInfo* c = from.Parent; c; c = c->Parent) {
    if (TMessageHandler h = c->FindHandler(message.Msg)) {
      (this->*h)(message);
      return;
    }
  }
  DefaultHandler(message);
}

// ---------------------------------------------------------------------------------------

TK_IMPLEMENT_CLASS(TPersistent, TObject)

void TPersistent::Assign(TPersistent* source) {
  if (source) {
    source->AssignTo(this);
    return;
  }
  // With a null source the target calls its own AssignTo, where dest == this makes the error text
  // say "nil".
  AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) {
  String from = "nil";
  if (dest != this) from = ClassName();
  throw EConvertError("Cannot assign a " + from + " to a " + dest->ClassName());
}

TK_IMPLEMENT_CLASS(TStrings, TPersistent)

int TStrings::IndexOf(const String& s) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Get(i), s)) return i;
  return -1;
}

String TStrings::Text() const {
  String r;
  for (int i = 0; i < Count(); ++i) {
    r += Get(i);
    r += "\r\n";
  }
  return r;
}

void TStrings::SetText(const String& text) {
  BeginUpdate();
  Clear();
  size_t i = 0;
  // CR LF is consumed as one break, and a final break adds no empty line. "a\r\n\nb" gives "a", ""
  // and "b"; "a\r\n" gives just "a".
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
    Add(text.substr(i, j - i));
    if (j < text.size() && text[j] == '\r') ++j;
    if (j < text.size() && text[j] == '\n') ++j;
    i = j;
  }
  EndUpdate();
}

void TStrings::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TStrings*>(source)) {
    // Without this test, Clear would empty the source before its lines were copied.
    if (other == this) return;
    BeginUpdate();
    Clear();
    AddStrings(*other);
    EndUpdate();
    return;
  }
  TPersistent::Assign(source);
}

void TStrings::AddStrings(const TStrings& other) {
  BeginUpdate();
  // The snapshot lets a list be added to itself; reading it live, Count() would grow with every
  // Add and the loop would not end.
  std::vector<String> copy = other.ToVector();
  for (const String& s : copy) Add(s);
  EndUpdate();
}

std::vector<String> TStrings::ToVector() const {
  std::vector<String> r;
  r.reserve(static_cast<size_t>(Count()));
  for (int i = 0; i < Count(); ++i) r.push_back(Get(i));
  return r;
}

void TStrings::BeginUpdate() { ++FUpdateCount; }

void TStrings::EndUpdate() {
  // A surplus EndUpdate is ignored. The count is already zero when Changed runs, so
  // TStringList::Changed lets the event through.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

TK_IMPLEMENT_CLASS(TStringList, TStrings)

void TStringList::CheckIndex(int index, bool allowEnd) const {
  // With three items, Insert accepts 0 to 3, while Get, Put and Delete accept 0 to 2.
  int limit = Count() + (allowEnd ? 1 : 0);
  if (index < 0 || index >= limit)
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

String TStringList::Get(int index) const {
  CheckIndex(index, false);
  return FItems[static_cast<size_t>(index)];
}

void TStringList::Put(int index, const String& s) {
  CheckIndex(index, false);
  FItems[static_cast<size_t>(index)] = s;
  Changed();
}

void TStringList::Insert(int index, const String& s) {
  CheckIndex(index, true);
  FItems.insert(FItems.begin() + index, s);
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index, false);
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void TStringList::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------

bool IsValidIdent(const String& ident) {
  if (ident.empty()) return false;
  auto alpha = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto alnum = [&](unsigned char c) { return alpha(c) || (c >= '0' && c <= '9'); };
  if (!alpha(static_cast<unsigned char>(ident[0]))) return false;
  for (size_t i = 1; i < ident.size(); ++i)
    if (!alnum(static_cast<unsigned char>(ident[i]))) return false;
  return true;
}

bool SameText(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Only ASCII letters are folded; bytes from 128 up must match exactly, which leaves multi-byte
    // characters intact.
    if (x < 128) x = static_cast<unsigned char>(std::tolower(x));
    if (y < 128) y = static_cast<unsigned char>(std::tolower(y));
    if (x != y) return false;
  }
  return true;
}

TK_IMPLEMENT_CLASS(TComponent, TPersistent)

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Derived parts are already gone here, so the removals notify only TComponent's own empty
  // Notification, not an override.
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

namespace {
// Component names are identifiers: ASCII, compared without regard to case.
String NameKey(const String& name) {
  String key = name;
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}
}  // namespace

TComponent* TComponent::FindComponent(const String& name) const {
  if (name.empty()) return nullptr;
  auto it = FNames.find(NameKey(name));
  return it == FNames.end() ? nullptr : it->second;
}

void TComponent::ValidateRename(TComponent* component, const String& currentName,
                                const String& newName) const {
  // A change of case alone skips the lookup. InsertComponent passes an empty current name, so any
  // named newcomer is checked.
  if (!newName.empty() && !SameText(currentName, newName)) {
    TComponent* other = FindComponent(newName);
    if (other && other != component)
      throw EComponentError("A component named " + newName + " already exists");
  }
}

void TComponent::SetName(const String& name) {
  if (FName == name) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError("\"" + name + "\" is not a valid component name");
  if (FOwner) {
    FOwner->ValidateRename(this, FName, name);
    // The old key goes before the new one is written: "Button1" and "BUTTON1" share a key, and the
    // reverse order would erase the fresh entry.
    if (!FName.empty()) FOwner->FNames.erase(NameKey(FName));
    if (!name.empty()) FOwner->FNames[NameKey(name)] = this;
  }
  FName = name;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component->FOwner == this) return;
  // Checked before the old owner lets go, so a name clash raises with the component still where it
  // was.
  ValidateRename(component, String(), component->FName);
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  FComponents.push_back(component);
  if (!component->FName.empty()) FNames[NameKey(component->FName)] = component;
  component->FOwner = this;
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  // Searched from the end: components mostly go last created first.
  auto find = [this, component] {
    auto r = std::find(FComponents.rbegin(), FComponents.rend(), component);
    // base() points one past the element found, hence the step back.
    return r == FComponents.rend() ? FComponents.end() : std::prev(r.base());
  };
  if (find() == FComponents.end()) return;
  // Sent while the component is still listed, named and owned, so an override can look it up.
  Notification(component, opRemove);
  // The notification may have removed it already.
  auto it = find();
  if (it != FComponents.end()) FComponents.erase(it);
  if (!component->FName.empty()) {
    // The pointer comparison spares an entry that the notification may have given to another
    // component.
    auto named = FNames.find(NameKey(component->FName));
    if (named != FNames.end() && named->second == component) FNames.erase(named);
  }
  component->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  // The list is read afresh on each pass, since notifications and destructors may change it.
  // RemoveComponent clears FOwner first, so the child's destructor does not call back into this
  // owner.
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    RemoveComponent(last);
    delete last;
  }
}

void TComponent::Destroying() { FComponentState.Include(csDestroying); }

// A flag, not a count: one Loaded ends any number of BeginLoading calls.
void TComponent::BeginLoading() { FComponentState.Include(csLoading); }

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::SetComponentStateFlag(TComponentStateKind kind, bool on) {
  if (on)
    FComponentState.Include(kind);
  else
    FComponentState.Exclude(kind);
}
