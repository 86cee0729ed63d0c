// The class registry for form descriptions: which classes a description may name, how to
// create them, their published properties (with declared defaults), the published
// methods of form classes that events are bound to by name and the published fields of
// form classes that the reader points at their components by name.
//
// A class registers itself once, e.g. in its source file:
//
//   static const TClassRegistration reg = RegisterComponentClass<TTwoJumper, TGraphicControl>({
//       BoolProp("Closed", &TTwoJumper::Closed, &TTwoJumper::SetClosed, "False"),
//       ColorProp("BaseColor", &TTwoJumper::BaseColor, &TTwoJumper::SetBaseColor, "clGray"),
//       EnumProp<TOrientationType>("Orientation", &TTwoJumper::Orientation, &TTwoJumper::SetOrientation, "otUp"),
//       EventProp("OnClick", &TControl::OnClick),
//   });
//
// Properties are looked up in the class's own table, then in its parent classes' tables.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "toolkit/Classes.h"
#include "toolkit/Graphics.h"

class TReader;

// One value of a description.
struct TValue {
  enum TKind { vaInteger, vaString, vaIdent, vaSet, vaList, vaBinary, vaCollection };
  TKind Kind = vaInteger;
  long long Int = 0;                 // vaInteger
  String Str;                        // vaString, vaIdent
  std::vector<String> Items;         // vaSet: identifiers; vaList: strings
  std::vector<std::uint8_t> Bytes;   // vaBinary
  std::vector<std::vector<std::pair<String, TValue>>> Collection;  // vaCollection
  int Line = 0;
};

// Raised for a value of the wrong kind or range; the reader adds the line.
TK_DECLARE_EXCEPTION(EPropertyError, Exception)

struct TPropInfo {
  String Name;           // may be dotted: "Font.Name", "Items.Strings", "Picture.Data"
  String Default;        // the declared default as it would be written, "" when none
  enum TKind { pkPlain, pkReference, pkEvent } Kind = pkPlain;
  // Plain properties: stores the value. References: the value names a component; the
  // reader calls SetReference after all plain properties are read. Events: the value names
  // a published method of the root; the reader calls SetEvent.
  std::function<void(TObject*, const TValue&)> Write;
  std::function<void(TObject*, TComponent*)> SetReference;
  std::function<void(TObject*, const TMethod&)> SetEvent;
};

struct TClassEntry {
  const TClassInfo* Info = nullptr;
  std::function<TComponent*(TComponent* owner)> Create;  // null for abstract classes
  std::vector<TPropInfo> Props;
  // The class's whole published list, inherited properties included, when it publishes
  // only some of what its parent classes offer (a jumper has no Caption). Empty: every
  // property of the parent classes is published. A dotted property ("Font.Name") is
  // published with its first part ("Font").
  std::vector<String> Published;
};

struct TMethodEntry {
  String Name;
  // The method bound to the given root object.
  std::function<TMethod(TObject* root)> Bind;
};

// A field of a form class that holds one of the form's components, named as the field.
struct TFieldEntry {
  String Name;
  // The class the component must be of, or derive from.
  const TClassInfo* Class = nullptr;
  // Stores the component in the root's field; false, storing nothing, when the component
  // is not of the field's class.
  std::function<bool(TObject* root, TComponent* component)> Assign;
};

class TClassRegistry {
 public:
  static void Register(TClassEntry entry);
  static const TClassEntry* Find(const String& className);
  // The published property of the class or of one of its parents; nullptr when unknown or
  // not published by the class.
  static const TPropInfo* FindProperty(const TClassInfo& info, const String& name);
  // The property exists in a parent class, but this class does not publish it.
  static bool Unpublished(const TClassInfo& info, const String& name);
  static void RegisterMethods(const TClassInfo& info, std::vector<TMethodEntry> methods);
  // A published method of the class or its parents; nullptr when unknown.
  static const TMethodEntry* FindMethod(const TClassInfo& info, const String& name);
  // Registering a field again under its name replaces it.
  static void RegisterFields(const TClassInfo& info, std::vector<TFieldEntry> fields);
  // The published fields of the class and its parents, the parents' first, each class's
  // in the order it registered them; valid until the next registration.
  static std::vector<const TFieldEntry*> PublishedFields(const TClassInfo& info);
};

struct TClassRegistration {};

template <typename T, typename Parent>
TClassRegistration RegisterComponentClass(std::vector<TPropInfo> props, std::vector<String> published = {}) {
  TClassEntry e;
  e.Info = &T::StaticClassInfo();
  if constexpr (std::is_constructible_v<T, TComponent*> && !std::is_abstract_v<T>)
    e.Create = [](TComponent* owner) -> TComponent* { return new T(owner); };
  e.Props = std::move(props);
  e.Published = std::move(published);
  TClassRegistry::Register(std::move(e));
  return {};
}

// Registers the published methods of a form class:
//   RegisterPublishedMethods<TMainForm>({PublishedMethod<&TMainForm::FormCreate>("FormCreate"), ...});
template <auto Method>
TMethodEntry PublishedMethod(const String& name) {
  using Traits = detail::MethodTraits<Method>;
  return TMethodEntry{name, [](TObject* root) {
                        auto* obj = dynamic_cast<typename Traits::Class*>(root);
                        if (!obj) return TMethod{};
                        return MakeEvent<Method>(obj).ToMethod();
                      }};
}
template <typename T>
TClassRegistration RegisterPublishedMethods(std::vector<TMethodEntry> methods) {
  TClassRegistry::RegisterMethods(T::StaticClassInfo(), std::move(methods));
  return {};
}

// Registers the published fields of a form class, each holding the form's component of
// the same name; the reader fills them once the description is read:
//   RegisterPublishedFields<TMainForm>({PublishedField<&TMainForm::BoardImage1>("BoardImage1"), ...});
namespace detail {
template <typename F>
struct FieldTraits;
template <typename C, typename T>
struct FieldTraits<T* C::*> {
  using Class = C;
  using Type = T;
};
}  // namespace detail
template <auto Field>
TFieldEntry PublishedField(const String& name) {
  using Traits = detail::FieldTraits<decltype(Field)>;
  using T = typename Traits::Type;
  static_assert(std::is_base_of_v<TComponent, T>, "a published field holds a component");
  return TFieldEntry{name, &T::StaticClassInfo(), [](TObject* root, TComponent* component) {
                       auto* obj = dynamic_cast<typename Traits::Class*>(root);
                       auto* value = dynamic_cast<T*>(component);
                       if (!obj || !value) return false;
                       obj->*Field = value;
                       return true;
                     }};
}
template <typename T>
TClassRegistration RegisterPublishedFields(std::vector<TFieldEntry> fields) {
  TClassRegistry::RegisterFields(T::StaticClassInfo(), std::move(fields));
  return {};
}

// ---------------------------------------------------------------------------------------
// Enumeration names. Each enumeration used in descriptions provides its names in order:
//   template <> const std::vector<String>& EnumNames<TAlign>();

template <typename E>
const std::vector<String>& EnumNames();

template <typename E>
E EnumFromIdent(const String& ident) {
  const auto& names = EnumNames<E>();
  for (size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], ident)) return static_cast<E>(i);
  throw EPropertyError("Invalid property value " + ident);
}

template <typename E>
String EnumToIdent(E value) {
  const auto& names = EnumNames<E>();
  size_t i = static_cast<size_t>(value);
  return i < names.size() ? names[i] : String();
}

// Value readers: raise EPropertyError for the wrong kind.
long long ValueInteger(const TValue& v);
bool ValueBoolean(const TValue& v);
String ValueString(const TValue& v);
// A colour: a number or a colour name (clBlack, clBtnFace, ...).
TColor ValueColor(const TValue& v);
String ColorToIdent(TColor c);

// ---------------------------------------------------------------------------------------
// Property table helpers. Getters are only kept for documentation; the reader writes.

template <typename T, typename V>
TPropInfo MakePlainProp(const String& name, const String& def, std::function<void(T*, const TValue&)> set) {
  TPropInfo p;
  p.Name = name;
  p.Default = def;
  p.Write = [set, name](TObject* o, const TValue& v) {
    auto* obj = dynamic_cast<T*>(o);
    if (!obj) throw EPropertyError("Property " + name + " does not apply to " + o->ClassName());
    set(obj, v);
  };
  return p;
}

template <typename T>
TPropInfo IntProp(const String& name, void (T::*setter)(int), const String& def = "") {
  return MakePlainProp<T, int>(name, def, [setter](T* o, const TValue& v) { (o->*setter)(static_cast<int>(ValueInteger(v))); });
}
template <typename T, typename I>
TPropInfo IntPropAs(const String& name, void (T::*setter)(I), const String& def = "") {
  return MakePlainProp<T, int>(name, def, [setter](T* o, const TValue& v) { (o->*setter)(static_cast<I>(ValueInteger(v))); });
}
template <typename T>
TPropInfo BoolProp(const String& name, void (T::*setter)(bool), const String& def = "") {
  return MakePlainProp<T, bool>(name, def, [setter](T* o, const TValue& v) { (o->*setter)(ValueBoolean(v)); });
}
template <typename T>
TPropInfo StringProp(const String& name, void (T::*setter)(const String&), const String& def = "") {
  return MakePlainProp<T, String>(name, def, [setter](T* o, const TValue& v) { (o->*setter)(ValueString(v)); });
}
template <typename T>
TPropInfo ColorProp(const String& name, void (T::*setter)(TColor), const String& def = "") {
  return MakePlainProp<T, TColor>(name, def, [setter](T* o, const TValue& v) { (o->*setter)(ValueColor(v)); });
}
template <typename E, typename T>
TPropInfo EnumProp(const String& name, void (T::*setter)(E), const String& def = "") {
  return MakePlainProp<T, E>(name, def, [setter](T* o, const TValue& v) {
    if (v.Kind != TValue::vaIdent) throw EPropertyError("Invalid property value");
    (o->*setter)(EnumFromIdent<E>(v.Str));
  });
}
template <typename E, typename T>
TPropInfo SetProp(const String& name, void (T::*setter)(TSet<E>), const String& def = "") {
  return MakePlainProp<T, TSet<E>>(name, def, [setter](T* o, const TValue& v) {
    if (v.Kind != TValue::vaSet) throw EPropertyError("Invalid property value");
    TSet<E> s;
    for (const String& id : v.Items) s.Include(EnumFromIdent<E>(id));
    (o->*setter)(s);
  });
}
// A string list property written as "Name.Strings = ( 'a' 'b' )": the strings are assigned.
template <typename T>
TPropInfo StringsProp(const String& name, TStrings& (T::*getter)()) {
  return MakePlainProp<T, TStrings*>(name, "", [getter](T* o, const TValue& v) {
    if (v.Kind != TValue::vaList) throw EPropertyError("Invalid property value");
    TStringList list;
    for (const String& s : v.Items) list.Add(s);
    (o->*getter)().Assign(&list);
  });
}
// A reference to another component of the description, by name.
template <typename T, typename R>
TPropInfo RefProp(const String& name, void (T::*setter)(R*)) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TPropInfo::pkReference;
  p.SetReference = [setter, name](TObject* o, TComponent* target) {
    auto* obj = dynamic_cast<T*>(o);
    R* ref = target ? dynamic_cast<R*>(target) : nullptr;
    if (!obj || (target && !ref)) throw EPropertyError("Invalid reference for property " + name);
    (obj->*setter)(ref);
  };
  return p;
}
// An event: the value names a published method of the root.
template <typename T, typename Ev>
TPropInfo EventProp(const String& name, Ev T::*field) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TPropInfo::pkEvent;
  p.SetEvent = [field, name](TObject* o, const TMethod& m) {
    auto* obj = dynamic_cast<T*>(o);
    Ev ev;
    if (!obj || !Ev::FromMethod(m, ev)) throw EPropertyError("Incompatible method for event " + name);
    obj->*field = ev;
  };
  return p;
}
template <typename T, typename Ev>
TPropInfo EventPropSetter(const String& name, void (T::*setter)(Ev)) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TPropInfo::pkEvent;
  p.SetEvent = [setter, name](TObject* o, const TMethod& m) {
    auto* obj = dynamic_cast<T*>(o);
    Ev ev;
    if (!obj || !Ev::FromMethod(m, ev)) throw EPropertyError("Incompatible method for event " + name);
    (obj->*setter)(ev);
  };
  return p;
}
// A property whose value is handled by a free function (pictures, fonts, collections).
template <typename T>
TPropInfo CustomProp(const String& name, std::function<void(T*, const TValue&)> write, const String& def = "") {
  return MakePlainProp<T, int>(name, def, std::move(write));
}
