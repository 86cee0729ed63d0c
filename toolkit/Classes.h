// The object model: class information with exact class names and message tables, bound
// events, persistent objects, components with owners and names, and string lists.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "toolkit/Types.h"

// ---------------------------------------------------------------------------------------
// Exceptions

class Exception : public std::exception {
 public:
  explicit Exception(String message) : FMessage(std::move(message)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const String& Message() const { return FMessage; }
  virtual const char* ClassName() const { return "Exception"; }

 private:
  String FMessage;
};

#define TK_DECLARE_EXCEPTION(Name, Base)                          \
  class Name : public Base {                                      \
   public:                                                        \
    using Base::Base;                                             \
    const char* ClassName() const override { return #Name; }      \
  };

TK_DECLARE_EXCEPTION(EComponentError, Exception)
TK_DECLARE_EXCEPTION(EOutOfResources, Exception)
TK_DECLARE_EXCEPTION(EInvalidOperation, Exception)
TK_DECLARE_EXCEPTION(EConvertError, Exception)
TK_DECLARE_EXCEPTION(EListError, Exception)
TK_DECLARE_EXCEPTION(EReadError, Exception)
TK_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

// ---------------------------------------------------------------------------------------
// Messages

struct TMessage {
  Cardinal Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

constexpr Cardinal WM_ACTIVATE = 0x0006;
constexpr Cardinal WM_CLOSE = 0x0010;
// The screen's size changed: WParam bits per pixel, LParam the width in the low word and the
// height in the high word (0 when the size is unknown).
constexpr Cardinal WM_DISPLAYCHANGE = 0x007E;
constexpr Cardinal WM_TIMER = 0x0113;
constexpr Cardinal WM_USER = 0x0400;
constexpr Cardinal CM_BASE = 0xB000;
constexpr Cardinal CM_MOUSEENTER = CM_BASE + 19;  // 0xB013
constexpr Cardinal CM_MOUSELEAVE = CM_BASE + 20;  // 0xB014

constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

inline unsigned LoWord(WPARAM v) { return static_cast<unsigned>(v & 0xFFFF); }

class TObject;
using TMessageHandler = void (TObject::*)(TMessage&);
struct TMessageEntry {
  Cardinal Msg;
  TMessageHandler Handler;
};

// Run-time class information: the exact class name, the parent class and the message
// handlers the class declares itself.
struct TClassInfo {
  const char* Name;
  const TClassInfo* Parent;
  std::vector<TMessageEntry> Messages;
  bool InheritsFrom(const TClassInfo& other) const;
  TMessageHandler FindHandler(Cardinal msg) const;
};

template <typename C>
TMessageHandler MessageHandler(void (C::*handler)(TMessage&)) {
  return static_cast<TMessageHandler>(handler);
}

// In a class body: names the class and its parent for class information.
#define TK_CLASS(Name, Parent)                                              \
 public:                                                                    \
  using inherited = Parent;                                                 \
  static const TClassInfo& StaticClassInfo();                               \
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); } \
                                                                            \
 private:

// In a source file: the class information with the class's message handlers,
// e.g. TK_IMPLEMENT_CLASS(TFoo, TBar, {CM_MOUSEENTER, MessageHandler(&TFoo::CMMouseEnter)})
#define TK_IMPLEMENT_CLASS(Name, Parent, ...)                                  \
  const TClassInfo& Name::StaticClassInfo() {                                  \
    static const TClassInfo info{#Name, &Parent::StaticClassInfo(), {__VA_ARGS__}}; \
    return info;                                                               \
  }

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const TClassInfo& StaticClassInfo();
  virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
  const char* ClassName() const { return ClassInfo().Name; }
  // Exact class name: a derived class does not count.
  bool ClassNameIs(const String& name) const { return name == ClassName(); }
  bool InheritsFrom(const TClassInfo& info) const { return ClassInfo().InheritsFrom(info); }
  template <typename C>
  bool Is() const { return InheritsFrom(C::StaticClassInfo()); }

  // Sends the message to the handler of the most derived class that declares one for its
  // number, or to DefaultHandler.
  virtual void Dispatch(TMessage& message);
  virtual void DefaultHandler(TMessage& message) {}

 protected:
  // From a message handler: the handling the parent class of `from` gives this message.
  void DispatchInherited(const TClassInfo& from, TMessage& message);
};

// The object as a T when its class is exactly T, by ClassNameIs's rule (a class derived from
// T does not count); nullptr for any other class and for nullptr. Keeps const.
template <typename T, typename From>
auto ExactCast(From* object) -> std::conditional_t<std::is_const_v<From>, const T, T>* {
  static_assert(std::is_base_of_v<TObject, T> && std::is_base_of_v<std::remove_const_t<From>, T>,
                "ExactCast casts down the class tree of TObject");
  if (!object || !object->ClassNameIs(T::StaticClassInfo().Name)) return nullptr;
  return static_cast<std::conditional_t<std::is_const_v<From>, const T, T>*>(object);
}

// ---------------------------------------------------------------------------------------
// Events: a method bound to an object. Assigned when its code is set; two events are equal
// when object and code are.

struct TMethod {
  void* Data = nullptr;
  void (*Code)() = nullptr;
  const std::type_info* Signature = nullptr;
  bool operator==(const TMethod& o) const { return Data == o.Data && Code == o.Code; }
};

template <typename Sig>
class TEvent;

template <typename R, typename... Args>
class TEvent<R(Args...)> {
 public:
  using Thunk = R (*)(void*, Args...);
  TEvent() = default;
  TEvent(void* data, Thunk code) : FData(data), FCode(code) {}
  bool Assigned() const { return FCode != nullptr; }
  explicit operator bool() const { return Assigned(); }
  R operator()(Args... args) const { return FCode(FData, std::forward<Args>(args)...); }
  bool operator==(const TEvent& o) const { return FData == o.FData && FCode == o.FCode; }
  void* Data() const { return FData; }
  Thunk Code() const { return FCode; }

  TMethod ToMethod() const {
    return TMethod{FData, reinterpret_cast<void (*)()>(FCode), &typeid(TEvent)};
  }
  // Null when the method's signature is not this event's.
  static bool FromMethod(const TMethod& m, TEvent& out) {
    if (m.Code != nullptr && m.Signature != nullptr && *m.Signature != typeid(TEvent)) return false;
    out = TEvent(m.Data, reinterpret_cast<Thunk>(m.Code));
    return true;
  }

 private:
  void* FData = nullptr;
  Thunk FCode = nullptr;
};

namespace detail {
template <auto Method>
struct MethodTraits;
template <typename C, typename R, typename... Args, R (C::*M)(Args...)>
struct MethodTraits<M> {
  using Class = C;
  using Event = TEvent<R(Args...)>;
  static R Call(void* data, Args... args) {
    return (static_cast<C*>(data)->*M)(std::forward<Args>(args)...);
  }
};
}  // namespace detail

// MakeEvent<&TFoo::Bar>(foo): the event that calls foo->Bar.
template <auto Method, typename Obj>
auto MakeEvent(Obj* object) {
  using Traits = detail::MethodTraits<Method>;
  typename Traits::Class* target = object;
  return typename Traits::Event(static_cast<void*>(target), &Traits::Call);
}

using TNotifyEvent = TEvent<void(TObject*)>;

// ---------------------------------------------------------------------------------------
// Persistent objects and string lists

class TPersistent : public TObject {
  TK_CLASS(TPersistent, TObject)
 public:
  // Copies the source into this object; raises EConvertError when the classes don't fit.
  virtual void Assign(TPersistent* source);

 protected:
  virtual void AssignTo(TPersistent* dest);
};

class TStream;

class TStrings : public TPersistent {
  TK_CLASS(TStrings, TPersistent)
 public:
  virtual int Count() const = 0;
  virtual String Get(int index) const = 0;
  virtual void Put(int index, const String& s) = 0;
  virtual void Insert(int index, const String& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  String operator[](int index) const { return Get(index); }
  int Add(const String& s) { Insert(Count(), s); return Count() - 1; }
  int IndexOf(const String& s) const;
  // Every line followed by CR LF.
  String Text() const;
  // Splits at CR LF, LF or CR.
  void SetText(const String& text);
  // Reads the lines from the stream's position to its end (as SetText).
  virtual void LoadFromStream(TStream& stream);
  void Assign(TPersistent* source) override;
  void AddStrings(const TStrings& other);
  std::vector<String> ToVector() const;
  // Groups several changes into one change notification.
  void BeginUpdate();
  void EndUpdate();

 protected:
  virtual void Changed() {}
  int FUpdateCount = 0;
};

class TStringList : public TStrings {
  TK_CLASS(TStringList, TStrings)
 public:
  TStringList() = default;
  TStringList(std::initializer_list<String> lines) : FItems(lines) {}
  int Count() const override { return static_cast<int>(FItems.size()); }
  String Get(int index) const override;
  void Put(int index, const String& s) override;
  void Insert(int index, const String& s) override;
  void Delete(int index) override;
  void Clear() override;
  TNotifyEvent OnChange;

 protected:
  void Changed() override;

 private:
  void CheckIndex(int index, bool allowEnd) const;
  std::vector<String> FItems;
};

// ---------------------------------------------------------------------------------------
// Components

enum class TComponentStateKind : Byte { csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, csFixups };
using enum TComponentStateKind;
using TComponentState = TSet<TComponentStateKind>;

enum class TOperation : Byte { opInsert, opRemove };
using enum TOperation;

bool IsValidIdent(const String& ident);
bool SameText(const String& a, const String& b);

class TComponent : public TPersistent {
  TK_CLASS(TComponent, TPersistent)
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const { return FComponents.at(static_cast<size_t>(index)); }
  // Case-insensitive lookup among the owned components.
  TComponent* FindComponent(const String& name) const;

  const String& Name() const { return FName; }
  // Raises EComponentError for an invalid identifier or a name already used in the owner.
  virtual void SetName(const String& name);
  LPARAM Tag() const { return FTag; }
  void SetTag(LPARAM tag) { FTag = tag; }
  TComponentState ComponentState() const { return FComponentState; }

  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Frees the owned components, the last created first.
  void DestroyComponents();
  void Destroying();

  // Form loading: csLoading while plain properties are read, Loaded afterwards.
  void BeginLoading();
  virtual void Loaded();

 protected:
  virtual void Notification(TComponent* component, TOperation operation) {}
  void SetComponentStateFlag(TComponentStateKind kind, bool on);
  void ValidateRename(TComponent* component, const String& currentName, const String& newName) const;

 private:
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  // The owned components by name, folded to upper case: names are found in constant time,
  // so building a tree stays linear in its size.
  std::unordered_map<String, TComponent*> FNames;
  String FName;
  LPARAM FTag = 0;
  TComponentState FComponentState;
};

