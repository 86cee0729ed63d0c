/*
 * Keeps the program-wide tables of registered classes, methods and fields behind TClassRegistry,
 * and turns description values into C++ values. The three tables are separate and are joined
 * through TClassInfo: a lookup for a property, method or field starts from the given class and
 * follows Parent upwards, so a class and its parents may register in any order, but before the
 * lookups that rely on them. Registering a name again replaces what was stored under it. The value
 * readers do not touch the tables; they check a value's kind and throw EPropertyError when it does
 * not fit.
 */
#include "toolkit/ClassRegistry.h"

#include <memory>

// The tables live in function-local statics: classes register themselves from static
// initialisers of other translation units, whose order is unknown.
namespace {

struct TClassTables {
  // Entries keep their address for the program's life; registering a class again
  // replaces the entry's contents in place.
  std::vector<std::unique_ptr<TClassEntry>> Classes;
  // Methods are held by pointer, so an address handed out by FindMethod stays good when this
  // vector or MethodTables itself grows.
  struct TMethodTable {
    const TClassInfo* Info;
    std::vector<std::unique_ptr<TMethodEntry>> Methods;
  };
  std::vector<TMethodTable> MethodTables;
  // Fields are held by value, so adding one may move the others; this is what limits the life of
  // the pointers PublishedFields returns.
  struct TFieldTable {
    const TClassInfo* Info;
    std::vector<TFieldEntry> Fields;
  };
  std::vector<TFieldTable> FieldTables;
};

TClassTables& Tables() {
  static TClassTables tables;
  return tables;
}

// Two passes, so that an exact match wins over an earlier entry differing only in case. Both can
// be present, because Register compares names exactly.
TClassEntry* FindEntry(const String& className) {
  for (auto& e : Tables().Classes)
    if (e->Info && e->Info->Name == className) return e.get();
  // Names in descriptions are identifiers, which compare without regard to case.
  for (auto& e : Tables().Classes)
    if (e->Info && SameText(e->Info->Name, className)) return e.get();
  return nullptr;
}

// The result points into a vector of tables and is good only until another class's table is added.
TClassTables::TMethodTable* FindMethodTable(const TClassInfo& info) {
  for (auto& t : Tables().MethodTables)
    if (t.Info == &info || String(t.Info->Name) == info.Name) return &t;
  return nullptr;
}

TClassTables::TFieldTable* FindFieldTable(const TClassInfo& info) {
  for (auto& t : Tables().FieldTables)
    if (t.Info == &info || String(t.Info->Name) == info.Name) return &t;
  return nullptr;
}

}  // namespace

// Replacing an entry keeps its address but not those of its properties: a TPropInfo pointer
// obtained earlier must not be used after its class is registered again.
void TClassRegistry::Register(TClassEntry entry) {
  if (!entry.Info) throw EComponentError("A class entry needs its class information");
  for (auto& e : Tables().Classes)
    if (e->Info == entry.Info || String(e->Info->Name) == entry.Info->Name) {
      *e = std::move(entry);
      return;
    }
  Tables().Classes.push_back(std::make_unique<TClassEntry>(std::move(entry)));
}

const TClassEntry* TClassRegistry::Find(const String& className) { return FindEntry(className); }

namespace {

// Where a property is declared, and whether the class hides it: the nearest class with a
// published list decides what is published; the declaration may lie further up.
struct TLookup {
  const TPropInfo* Prop = nullptr;
  bool Hidden = false;
};

// Walks from the class upwards and stops at the first declaration of the name. A class's own
// properties are searched before its published list is consulted, so a list can hide only what is
// declared further up. Example: a class lists only "Font" and its parent declares "Caption" and
// "Font.Name". "Caption" is found with Hidden set, while "Font.Name" is checked by its head "Font"
// and stays visible.
TLookup Lookup(const TClassInfo& info, const String& name) {
  TLookup r;
  bool filtered = false;
  for (const TClassInfo* c = &info; c; c = c->Parent) {
    const TClassEntry* e = FindEntry(c->Name);
    // An unregistered class in the chain is skipped, and the search goes on with its parent.
    if (!e) continue;
    for (const TPropInfo& p : e->Props)
      if (SameText(p.Name, name)) {
        r.Prop = &p;
        return r;
      }
    // Only the first non-empty list counts; lists of classes further up are ignored.
    if (filtered || e->Published.empty()) continue;
    filtered = true;
    // Without a dot, find gives npos and the head is the whole name.
    const String head = name.substr(0, name.find('.'));
    // Every control publishes its place and size, and every component its Tag.
    static const char* const always[] = {"Left", "Top", "Width", "Height", "Hint", "Tag"};
    bool listed = false;
    for (const char* a : always) listed = listed || SameText(head, a);
    for (const String& p : e->Published) listed = listed || SameText(head, p);
    r.Hidden = !listed;
  }
  return r;
}

}  // namespace

const TPropInfo* TClassRegistry::FindProperty(const TClassInfo& info, const String& name) {
  const TLookup l = Lookup(info, name);
  return l.Hidden ? nullptr : l.Prop;
}

bool TClassRegistry::Unpublished(const TClassInfo& info, const String& name) {
  const TLookup l = Lookup(info, name);
  // Both tests are needed: Hidden is also set for an unlisted name that no class declares.
  return l.Hidden && l.Prop;
}

void TClassRegistry::RegisterMethods(const TClassInfo& info, std::vector<TMethodEntry> methods) {
  TClassTables::TMethodTable* table = FindMethodTable(info);
  if (!table) {
    Tables().MethodTables.push_back(TClassTables::TMethodTable{&info, {}});
    // Stays valid through the loop below, which adds methods but no tables.
    table = &Tables().MethodTables.back();
  }
  for (TMethodEntry& m : methods) {
    bool replaced = false;
    for (auto& existing : table->Methods)
      if (SameText(existing->Name, m.Name)) {
        *existing = std::move(m);
        replaced = true;
        break;
      }
    if (!replaced) table->Methods.push_back(std::make_unique<TMethodEntry>(std::move(m)));
  }
}

// The nearest class wins, so a method hides one of the same name in a parent.
const TMethodEntry* TClassRegistry::FindMethod(const TClassInfo& info, const String& name) {
  for (const TClassInfo* c = &info; c; c = c->Parent) {
    TClassTables::TMethodTable* table = FindMethodTable(*c);
    if (!table) continue;
    for (auto& m : table->Methods)
      if (SameText(m->Name, name)) return m.get();
  }
  return nullptr;
}

void TClassRegistry::RegisterFields(const TClassInfo& info, std::vector<TFieldEntry> fields) {
  TClassTables::TFieldTable* table = FindFieldTable(info);
  if (!table) {
    Tables().FieldTables.push_back(TClassTables::TFieldTable{&info, {}});
    table = &Tables().FieldTables.back();
  }
  for (TFieldEntry& f : fields) {
    // Checked field by field, so those ahead of a rejected one are already stored when this
    // throws.
    if (!f.Class || !f.Assign) throw EComponentError("The published field " + f.Name + " needs its class and store");
    bool replaced = false;
    for (TFieldEntry& existing : table->Fields)
      if (SameText(existing.Name, f.Name)) {
        existing = std::move(f);
        replaced = true;
        break;
      }
    if (!replaced) table->Fields.push_back(std::move(f));
  }
}

// The chain is collected from the class up and then read backwards to put parents first. A name
// registered by both parent and child appears twice, the child's entry later.
std::vector<const TFieldEntry*> TClassRegistry::PublishedFields(const TClassInfo& info) {
  std::vector<const TClassInfo*> chain;
  for (const TClassInfo* c = &info; c; c = c->Parent) chain.push_back(c);
  std::vector<const TFieldEntry*> fields;
  for (auto c = chain.rbegin(); c != chain.rend(); ++c)
    if (const TClassTables::TFieldTable* table = FindFieldTable(**c))
      for (const TFieldEntry& f : table->Fields) fields.push_back(&f);
  return fields;
}

// ---------------------------------------------------------------------------------------

namespace {

const char* KindName(TValue::TKind kind) {
  switch (kind) {
    case TValue::vaInteger: return "an integer";
    case TValue::vaString: return "a string";
    case TValue::vaIdent: return "an identifier";
    case TValue::vaSet: return "a set";
    case TValue::vaList: return "a list";
    case TValue::vaBinary: return "binary data";
    case TValue::vaCollection: return "a collection";
  }
  return "a value";
}

// Being noreturn, it lets ValueBoolean and ValueColor end with this call and no return value. A
// string given to ValueInteger reads "An integer expected, found a string".
[[noreturn]] void WrongKind(const TValue& v, const char* expected) {
  throw EPropertyError(String(expected) + " expected, found " + KindName(v.Kind));
}

struct TColorName {
  TColor Value;
  const char* Name;
};

const TColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
};

}  // namespace

// Gives the full long long; narrowing is left to the caller, as IntProp does with its cast to int.
long long ValueInteger(const TValue& v) {
  if (v.Kind != TValue::vaInteger) WrongKind(v, "An integer");
  return v.Int;
}

// Accepts only the two identifiers, in any case; the number 1 is refused as the wrong kind.
bool ValueBoolean(const TValue& v) {
  if (v.Kind == TValue::vaIdent) {
    if (SameText(v.Str, "True")) return true;
    if (SameText(v.Str, "False")) return false;
    throw EPropertyError("True or False expected, found " + v.Str);
  }
  WrongKind(v, "True or False");
}

String ValueString(const TValue& v) {
  if (v.Kind != TValue::vaString) WrongKind(v, "A string");
  return v.Str;
}

TColor ValueColor(const TValue& v) {
  if (v.Kind == TValue::vaInteger) {
    // Colours are 32-bit; system colours are stored as negative numbers.
    if (v.Int < INT32_MIN || v.Int > UINT32_MAX) throw EPropertyError("Colour value out of range");
    // The cast wraps negative numbers modulo 2^32, so -16777201 and 4278190095 both become
    // 0xFF00000F.
    return static_cast<TColor>(static_cast<std::uint32_t>(v.Int));
  }
  if (v.Kind == TValue::vaIdent) {
    for (const TColorName& c : kColorNames)
      if (SameText(c.Name, v.Str)) return c.Value;
    throw EPropertyError("Unknown colour " + v.Str);
  }
  WrongKind(v, "A colour");
}

// The colour's name, or an empty string for a colour without one.
String ColorToIdent(TColor c) {
  // The first match wins, so the table's order would decide between names that share a value.
  for (const TColorName& n : kColorNames)
    if (n.Value == c) return n.Name;
  return String();
}
