// Components: names, ownership, class names, events and string lists; the flag restorer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/Classes.h"
#include "toolkit/FlagRestorer.h"

namespace {

// Records its own destruction into a shared log.
class TLogged : public TComponent {
  TK_CLASS(TLogged, TComponent)
 public:
  // The log is borrowed and written to by the destructor, so it must outlive the component. With a
  // null owner the test itself has to end the component's life.
  TLogged(TComponent* owner, std::vector<std::string>* log, const char* tag) : TComponent(owner), FLog(log), FTag(tag) {}
  ~TLogged() override { FLog->push_back(FTag); }

 private:
  std::vector<std::string>* FLog;
  std::string FTag;
};
// The class and parent named here match those in TK_CLASS. TDerivedLogged has its own pair, and
// the tests below rely on the two classes being told apart.
TK_IMPLEMENT_CLASS(TLogged, TComponent)

class TDerivedLogged : public TLogged {
  TK_CLASS(TDerivedLogged, TLogged)
 public:
  using TLogged::TLogged;
};
TK_IMPLEMENT_CLASS(TDerivedLogged, TLogged)

}  // namespace

TEST(Components, OwnerFreesOwnedComponentsLastCreatedFirst) {
  std::vector<std::string> log;
  auto* root = new TLogged(nullptr, &log, "root");
  new TLogged(root, &log, "a");
  auto* b = new TLogged(root, &log, "b");
  new TLogged(b, &log, "b.1");
  new TLogged(root, &log, "c");
  // Only the root is deleted by hand, since it frees the rest. Its children go in the order c, b,
  // a, and b frees b.1 before a has its turn.
  delete root;
  // Each destructor body runs before the components it owns go.
  EXPECT_EQ(log, (std::vector<std::string>{"root", "c", "b", "b.1", "a"}));
}

TEST(Components, FreeingAnOwnedComponentRemovesItFromItsOwner) {
  std::vector<std::string> log;
  // Declared after the log, so at the end of the test root and the component it still owns are
  // destroyed while the log exists.
  TLogged root(nullptr, &log, "root");
  auto* a = new TLogged(&root, &log, "a");
  auto* b = new TLogged(&root, &log, "b");
  a->SetName("First");
  // The component leaves its owner's list as it is destroyed, so the owner does not free it again,
  // and b moves down to index 0.
  delete a;
  EXPECT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.Components(0), b);
  EXPECT_EQ(root.FindComponent("First"), nullptr);
}

TEST(Components, NamesAreCheckedIdentifiersUniqueWithoutRegardToCase) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("LEDinfo1");
  // A refused name leaves the component as it was: b is still unnamed afterwards.
  EXPECT_THROW(b->SetName("ledinfo1"), EComponentError);
  EXPECT_EQ(b->Name(), "");
  EXPECT_EQ(owner.FindComponent("LEDINFO1"), a);
  // Renaming a component to another spelling of its own name is no clash.
  EXPECT_NO_THROW(a->SetName("LedInfo1"));
  // The last literal is split because a hex escape takes in every hex digit that follows, and "b"
  // and "e" would count as such. It tests that a letter outside ASCII is refused.
  for (const char* bad : {"1st", "with space", "dash-ed", "\xDC" "ber"}) EXPECT_THROW(b->SetName(bad), EComponentError) << bad;
  EXPECT_NO_THROW(b->SetName("_ok2"));
  // An empty name is allowed, and many components may have it.
  auto* c = new TComponent(&owner);
  EXPECT_NO_THROW(c->SetName(""));
}

TEST(Components, InsertingANamedComponentIntoAnOwnerWithThatNameFails) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName("Same");
  TComponent other(nullptr);
  auto* b = new TComponent(&other);
  b->SetName("same");
  // The refusal must come before b leaves its old owner; after the failure, other still owns b and
  // frees it.
  EXPECT_THROW(owner.InsertComponent(b), EComponentError);
  EXPECT_EQ(b->Owner(), &other);
}

TEST(Components, ClassNameIsExactAndInheritanceIsSeparate) {
  std::vector<std::string> log;
  // ClassNameIs compares with the object's own class only, while Is also accepts the classes it
  // inherits from.
  TDerivedLogged d(nullptr, &log, "d");
  EXPECT_TRUE(d.ClassNameIs("TDerivedLogged"));
  EXPECT_FALSE(d.ClassNameIs("TLogged"));
  EXPECT_TRUE(d.Is<TLogged>());
  EXPECT_TRUE(d.Is<TComponent>());
  EXPECT_STREQ(d.ClassName(), "TDerivedLogged");
}

TEST(Components, ExactCastTakesOnlyTheExactClass) {
  std::vector<std::string> log;
  TLogged base(nullptr, &log, "base");
  TDerivedLogged derived(nullptr, &log, "derived");
  TComponent* asComponent = &base;
  EXPECT_EQ(ExactCast<TLogged>(asComponent), &base);
  const TObject* asConstObject = &base;
  EXPECT_EQ(ExactCast<TLogged>(asConstObject), &base);
  // A derived class is not the class, though it inherits from it.
  asComponent = &derived;
  EXPECT_EQ(ExactCast<TLogged>(asComponent), nullptr);
  EXPECT_EQ(ExactCast<TDerivedLogged>(asComponent), &derived);
  asComponent = nullptr;
  EXPECT_EQ(ExactCast<TLogged>(asComponent), nullptr);
}

// The undo step runs when the scope ends by an exception, not when it ends normally, nor
// when the guard lives in a destructor that runs while another exception is under way.
TEST(OnFailure, UndoesOnlyWhenItsOwnScopeFails) {
  int undone = 0;
  { TOnFailure undo([&] { ++undone; }); }
  EXPECT_EQ(undone, 0);
  EXPECT_THROW(
      {
        TOnFailure undo([&] { ++undone; });
        throw EInvalidOperation("failed inside");
      },
      EInvalidOperation);
  EXPECT_EQ(undone, 1);
  struct TCleanup {
    int& Undone;
    // This destructor runs while the outer exception unwinds the stack, yet its own scope ends
    // normally. A guard that only asked whether some exception was under way would raise the count
    // to 2.
    ~TCleanup() {
      TOnFailure undo([&] { ++Undone; });
    }
  };
  EXPECT_THROW(
      {
        TCleanup cleanup{undone};
        throw EInvalidOperation("failed outside");
      },
      EInvalidOperation);
  EXPECT_EQ(undone, 1);
}

TEST(FlagRestorer, GivesBackThePreviousValueOnEveryWayOutUnlessTheOwnerWentFirst) {
  bool flag = false;
  int level = 2;
  {
    TFlagRestorer<bool> setting(flag, true);
    // The restorer keeps the value it found, so level goes from 2 to 3 and back to 2.
    TFlagRestorer<int> nested(level, level + 1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(level, 3);
  }
  EXPECT_FALSE(flag);
  EXPECT_EQ(level, 2);
  EXPECT_THROW(
      {
        TFlagRestorer<int> nested(level, 7);
        throw EInvalidOperation("failed inside");
      },
      EInvalidOperation);
  EXPECT_EQ(level, 2);
  // With an owner watch: restored while the owner lives, left alone once it is gone.
  struct TOwnerWatch {
    bool Live = true;
    // The watch is consulted when the scope ends, not just at the start: below, Live turns false
    // after the restorer is made and still prevents the write.
    bool Alive() const { return Live; }
  } owner;
  { TFlagRestorer<bool> painting(flag, true, owner); }
  EXPECT_FALSE(flag);
  {
    TFlagRestorer<bool> painting(flag, true, owner);
    owner.Live = false;
  }
  // Still true, because the restorer did not write. This matters when the flag is a member of an
  // owner that has been destroyed.
  EXPECT_TRUE(flag);
}

TEST(Components, DestroyingStateIsSetWhileOwnedComponentsGo) {
  struct TWatcher : TComponent {
    TComponent* Watched;
    bool* Seen;
    TWatcher(TComponent* owner, TComponent* watched, bool* seen) : TComponent(owner), Watched(watched), Seen(seen) {}
    // Reading the watched component here works only because the owner frees its components from
    // within its own destruction, while its state still exists.
    ~TWatcher() override { *Seen = Watched->ComponentState().Contains(csDestroying); }
  };
  bool seen = false;
  auto* root = new TComponent(nullptr);
  new TWatcher(root, root, &seen);
  delete root;
  EXPECT_TRUE(seen);
}

namespace {
struct TTarget : TObject {
  int Calls = 0;
  TObject* LastSender = nullptr;
  void Handler(TObject* sender) {
    ++Calls;
    LastSender = sender;
  }
  // Has the same signature as Handler, so an event made from it on the same object differs in code
  // alone.
  void Other(TObject*) {}
  int Twice(int v) { return 2 * v; }
};
}  // namespace

TEST(Events, AssignedOnlyWithCodeCalledWithArgumentsComparedByObjectAndCode) {
  TTarget t1, t2;
  TNotifyEvent none;
  EXPECT_FALSE(none.Assigned());
  TNotifyEvent e = MakeEvent<&TTarget::Handler>(&t1);
  ASSERT_TRUE(e.Assigned());
  // The argument is the sender, not the receiver: t1 handles the call and records t2.
  e(&t2);
  EXPECT_EQ(t1.Calls, 1);
  EXPECT_EQ(t1.LastSender, &t2);
  EXPECT_TRUE(e == MakeEvent<&TTarget::Handler>(&t1));
  EXPECT_FALSE(e == MakeEvent<&TTarget::Handler>(&t2));
  EXPECT_FALSE(e == MakeEvent<&TTarget::Other>(&t1));
  // Code without an object still counts as assigned.
  TNotifyEvent codeOnly(nullptr, e.Code());
  EXPECT_TRUE(codeOnly.Assigned());
  auto twice = MakeEvent<&TTarget::Twice>(&t1);
  EXPECT_EQ(twice(21), 42);
}

TEST(Events, MethodRecordsKeepTheirSignature) {
  TTarget t;
  // The untyped record still knows its signature. FromMethod reports a mismatch by returning
  // false, as for int(int) below, so its result must be checked before the event is called.
  TMethod m = MakeEvent<&TTarget::Handler>(&t).ToMethod();
  TNotifyEvent back;
  ASSERT_TRUE(TNotifyEvent::FromMethod(m, back));
  back(nullptr);
  EXPECT_EQ(t.Calls, 1);
  TEvent<int(int)> wrong;
  EXPECT_FALSE(TEvent<int(int)>::FromMethod(m, wrong));
}

TEST(Strings, TextUsesCrLfAfterEveryLineAndSplitsAnyLineBreak) {
  TStringList list;
  list.Add("one");
  list.Add("");
  list.Add("three");
  EXPECT_EQ(list.Text(), "one\r\n\r\nthree\r\n");
  TStringList parsed;
  // The pair "\r\n" counts as one break, a lone "\n" or "\r" as one each, and the last line needs
  // none.
  parsed.SetText("a\r\nb\nc\rd");
  EXPECT_EQ(parsed.ToVector(), (std::vector<String>{"a", "b", "c", "d"}));
  // Empty text gives no lines at all, not one empty line.
  parsed.SetText("");
  EXPECT_EQ(parsed.Count(), 0);
}

TEST(Strings, AssignCopiesAndLaterChangesOfTheSourceStayThere) {
  TStringList source{"x", "y"};
  TStringList copy;
  copy.Add("old");
  // Assign replaces the contents, so "old" is gone and the valid indexes are 0 and 1.
  copy.Assign(&source);
  source.Put(0, "changed");
  source.Add("z");
  EXPECT_EQ(copy.ToVector(), (std::vector<String>{"x", "y"}));
  EXPECT_THROW(copy.Get(2), EListError);
  EXPECT_THROW(copy.Insert(5, "far"), EListError);
}

TEST(Strings, OnChangeFiresOncePerUpdateGroup) {
  TStringList list;
  int changes = 0;
  struct TCounter : TObject {
    int* N;
    void Changed(TObject*) { ++*N; }
  } counter;
  // Must be set before the first change, because the handler writes through this pointer.
  counter.N = &changes;
  list.OnChange = MakeEvent<&TCounter::Changed>(&counter);
  list.Add("a");
  EXPECT_EQ(changes, 1);
  // Replacing one line by three changes the list several times but is reported once, so the count
  // goes from 1 to 2.
  list.SetText("b\r\nc\r\nd");
  EXPECT_EQ(changes, 2);
  list.Clear();
  list.Clear();  // already empty: nothing changes
  EXPECT_EQ(changes, 3);
}
