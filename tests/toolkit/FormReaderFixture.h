// The fixture of the form reader's tests: classes with published properties, methods and
// fields, and a test base that loads descriptions into root forms it frees.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/ComCtrls.h"
#include "toolkit/FormReader.h"
#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Menus.h"
#include "toolkit/StandardClasses.h"
#include "toolkit/StdCtrls.h"

namespace {

using TLog = std::vector<std::string>;
// Null except while a FormReaderTest runs: SetUp points it at the fixture's FLog and TearDown
// clears it. It owns nothing. Being in an unnamed namespace, each source file that includes this
// header has its own copy.
TLog* gLog = nullptr;

// Lines are dropped while no log is set, so components may be used or destroyed outside a running
// test.
inline void Log(const std::string& line) {
  if (gLog) gLog->push_back(line);
}

// The setters below add this to their lines, so a test can tell whether the reader called them
// before or after csLoading was removed.
inline String LoadingTag(const TComponent* c) { return c->ComponentState().Contains(csLoading) ? "loading" : "live"; }

// A form with published methods for events to bind to.
class TReaderTestForm : public TForm {
  TK_CLASS(TReaderTestForm, TForm)
 public:
  using TForm::TForm;
  // Keeps each sender in call order, repeats included; the pointers are not owned.
  void ItemClick(TObject* sender) { Clicks.push_back(sender); }
  void FormCreate(TObject*) { ++Creates; }
  // The inherited Loaded runs before the line is logged, so the line marks a form whose own
  // loading step is done.
  void Loaded() override {
    TForm::Loaded();
    Log("loaded " + Name());
  }
  std::vector<TObject*> Clicks;
  int Creates = 0;
};
TK_IMPLEMENT_CLASS(TReaderTestForm, TForm)

class TDerivedReaderForm : public TReaderTestForm {
  // RegisterReaderTestClasses lists nothing for this class; ItemClick and FormCreate are listed
  // there under its base.
  TK_CLASS(TDerivedReaderForm, TReaderTestForm)
 public:
  using TReaderTestForm::TReaderTestForm;
};
TK_IMPLEMENT_CLASS(TDerivedReaderForm, TReaderTestForm)

// A control whose setters record what they see when the reader calls them.
class TReaderProbe : public TGraphicControl {
  TK_CLASS(TReaderProbe, TGraphicControl)
 public:
  using TGraphicControl::TGraphicControl;
  void SetValue(int v) {
    Value = v;
    Log("value " + Name() + " " + LoadingTag(this));
  }
  void SetLater(const String& s) { Later = s; }
  void SetText2(const String& s) { Text2 = s; }
  // Logs both probes' Later as they stand at the moment of the call, for example "partner of A
  // sees x/y loading". This shows whether the strings were already set when the reference was
  // resolved; a null partner is logged as "-".
  void SetPartner(TReaderProbe* p) {
    Partner = p;
    Log("partner of " + Name() + " sees " + Later + "/" + (p ? p->Later : String("-")) + " " + LoadingTag(this));
  }
  void SetOwnerRef(TComponent* c) { OwnerRef = c; }
  void Loaded() override {
    TGraphicControl::Loaded();
    Log("loaded " + Name());
  }
  int Value = 0;
  String Later, Text2;
  TReaderProbe* Partner = nullptr;
  TComponent* OwnerRef = nullptr;
  std::vector<std::uint8_t> Data;
  String Rows;
};
TK_IMPLEMENT_CLASS(TReaderProbe, TGraphicControl)

// A form whose published fields the reader fills: one of an exact class, one that takes
// any control, and one declared by its derived class.
class TFieldForm : public TForm {
  TK_CLASS(TFieldForm, TForm)
 public:
  using TForm::TForm;
  void Loaded() override {
    TForm::Loaded();
    // Outer is read during Loaded, so "-" in the log means that the field had not been filled by
    // then.
    Log(String("loaded sees ") + (Outer ? Outer->Name() : String("-")));
  }
  TPanel* Outer = nullptr;
  TControl* Anything = nullptr;
};
TK_IMPLEMENT_CLASS(TFieldForm, TForm)

class TDerivedFieldForm : public TFieldForm {
  TK_CLASS(TDerivedFieldForm, TFieldForm)
 public:
  using TFieldForm::TFieldForm;
  TMainMenu* Menu1 = nullptr;
};
TK_IMPLEMENT_CLASS(TDerivedFieldForm, TFieldForm)

inline void RegisterReaderTestClasses() {
  // SetUp calls this function before each test, so the same registrations are repeated within one
  // process and have to stand that.
  RegisterStandardClasses();
  RegisterComponentClass<TReaderProbe, TGraphicControl>({
      IntProp<TReaderProbe>("Value", &TReaderProbe::SetValue),
      StringProp<TReaderProbe>("Later", &TReaderProbe::SetLater),
      StringProp<TReaderProbe>("Text2", &TReaderProbe::SetText2),
      RefProp<TReaderProbe, TReaderProbe>("Partner", &TReaderProbe::SetPartner),
      RefProp<TReaderProbe, TComponent>("OwnerRef", &TReaderProbe::SetOwnerRef),
      CustomProp<TReaderProbe>("Data",
                               [](TReaderProbe* p, const TValue& v) {
                                 // The kind is checked before Data is touched, so a rejected value
                                 // leaves the old bytes in place.
                                 if (v.Kind != TValue::vaBinary) throw EPropertyError("Binary data expected");
                                 p->Data = v.Bytes;
                               }),
      CustomProp<TReaderProbe>("Rows",
                               [](TReaderProbe* p, const TValue& v) {
                                 if (v.Kind != TValue::vaCollection) throw EPropertyError("A collection expected");
                                 // An item with A = 'x' and B = 3 adds "{A=x;B=3;}", and an empty
                                 // item adds "{}". Values that are not strings are written through
                                 // Int. Rows is appended to, not replaced.
                                 for (const auto& item : v.Collection) {
                                   p->Rows += "{";
                                   for (const auto& [name, value] : item)
                                     p->Rows += name + "=" + (value.Kind == TValue::vaString ? value.Str : std::to_string(value.Int)) + ";";
                                   p->Rows += "}";
                                 }
                               }),
  });
  RegisterComponentClass<TReaderTestForm, TForm>({});
  RegisterPublishedMethods<TReaderTestForm>({
      PublishedMethod<&TReaderTestForm::ItemClick>("ItemClick"),
      PublishedMethod<&TReaderTestForm::FormCreate>("FormCreate"),
  });
  RegisterComponentClass<TFieldForm, TForm>({});
  RegisterPublishedFields<TFieldForm>({
      PublishedField<&TFieldForm::Outer>("Outer"),
      PublishedField<&TFieldForm::Anything>("Anything"),
  });
  // Only Menu1 is listed here; Outer and Anything are listed for the base class, so filling all
  // three needs the lookup to walk up the ancestors.
  RegisterComponentClass<TDerivedFieldForm, TFieldForm>({});
  RegisterPublishedFields<TDerivedFieldForm>({PublishedField<&TDerivedFieldForm::Menu1>("Menu1")});
}

class FormReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterReaderTestClasses();
    gLog = &FLog;
  }
  // FLog still exists here, but the forms are freed later with the fixture; whatever they log then
  // is dropped.
  void TearDown() override { gLog = nullptr; }
  // A fresh root form of the given class, freed at the end of the test.
  template <typename F = TReaderTestForm>
  F* Load(const String& text) {
    auto* form = new F(nullptr);
    // The form has no owner, so this list is what frees it. It is added before reading, so a
    // description that makes the reader throw does not leak the form.
    FForms.emplace_back(form);
    TReader::ReadRootComponent(form, text);
    return form;
  }
  template <typename T>
  T* Find(TComponent* root, const String& name) {
    // A missing component and one of another type both give null. The expectation does not stop
    // the test, so a caller that dereferences the result still has to allow for null.
    auto* c = dynamic_cast<T*>(root->FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  // Members are destroyed in reverse order, so the forms in FForms go first, while the session
  // still exists. Keep FSession ahead of them.
  THeadlessSession FSession;
  TLog FLog;
  std::vector<std::unique_ptr<TComponent>> FForms;
};

inline std::vector<String> OwnedNames(const TComponent* c) {
  std::vector<String> names;
  for (int i = 0; i < c->ComponentCount(); ++i) names.push_back(c->Components(i)->Name());
  return names;
}

// Direct children only: for the form in kTreeDescription, Inner is not listed, since its parent is
// Outer.
inline std::vector<String> ChildNames(const TWinControl* c) {
  std::vector<String> names;
  for (int i = 0; i < c->ControlCount(); ++i) names.push_back(c->Controls(i)->Name());
  return names;
}

inline std::vector<String> ItemCaptions(const TMenuItem* item) {
  std::vector<String> captions;
  for (int i = 0; i < item->Count(); ++i) captions.push_back(item->Items(i)->Caption());
  return captions;
}

// Menu = Menu1 names a component that is declared only at the end, so the reference cannot be
// resolved when it is read. Caption1's text is "It's", a carriage return and line feed, then "two
// lines". Choice has three items: "one", "two halves", joined by the plus sign, and an empty one.
const char* const kTreeDescription = R"(object TestForm: TReaderTestForm
  Left = 10
  Top = 20
  Width = 300
  Height = 200
  Caption = 'Probe form'
  Color = clWhite
  Font.Height = -13
  Font.Name = 'Tahoma'
  Font.Style = [fsBold, fsItalic]
  Menu = Menu1
  OnCreate = FormCreate
  object Outer: TPanel
    Left = 5
    Top = 6
    Width = 200
    Height = 100
    Anchors = [akLeft, akTop, akRight]
    BevelOuter = bvNone
    TabOrder = 2
    object Caption1: TLabel
      Left = 1
      Top = 2
      Caption = 'It''s'#13#10'two lines'
      Tag = -7
    end
    object Inner: TPanel
      Left = 3
      Top = 4
      object Deep: TLabel
        Caption = 'deep'
        OnClick = ItemClick
      end
    end
    object Choice: TComboBox
      Left = 10
      Items.Strings = (
        'one'
        'two' +
          ' halves'
        '')
      OnChange = ItemClick
    end
  end
  object Second: TLabel
    Caption = 'second'
  end
  object Menu1: TMainMenu
    object FileItem: TMenuItem
      Caption = '&File'
      object ExitItem: TMenuItem
        Caption = 'E&xit'
        OnClick = ItemClick
      end
    end
    object HelpItem: TMenuItem
      Caption = '&Help'
    end
  end
end
)";

}  // namespace
