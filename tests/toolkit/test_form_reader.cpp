// Reading form descriptions: the component tree, values, references, events, the loading
// order, the standard classes' property tables and the errors of malformed descriptions.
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
TLog* gLog = nullptr;

void Log(const std::string& line) {
  if (gLog) gLog->push_back(line);
}

String LoadingTag(const TComponent* c) { return c->ComponentState().Contains(csLoading) ? "loading" : "live"; }

// A form with published methods for events to bind to.
class TReaderTestForm : public TForm {
  TK_CLASS(TReaderTestForm, TForm)
 public:
  using TForm::TForm;
  void ItemClick(TObject* sender) { Clicks.push_back(sender); }
  void FormCreate(TObject*) { ++Creates; }
  void Loaded() override {
    TForm::Loaded();
    Log("loaded " + Name());
  }
  std::vector<TObject*> Clicks;
  int Creates = 0;
};
TK_IMPLEMENT_CLASS(TReaderTestForm, TForm)

class TDerivedReaderForm : public TReaderTestForm {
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

void RegisterReaderTestClasses() {
  RegisterStandardClasses();
  RegisterComponentClass<TReaderProbe, TGraphicControl>({
      IntProp<TReaderProbe>("Value", &TReaderProbe::SetValue),
      StringProp<TReaderProbe>("Later", &TReaderProbe::SetLater),
      StringProp<TReaderProbe>("Text2", &TReaderProbe::SetText2),
      RefProp<TReaderProbe, TReaderProbe>("Partner", &TReaderProbe::SetPartner),
      RefProp<TReaderProbe, TComponent>("OwnerRef", &TReaderProbe::SetOwnerRef),
      CustomProp<TReaderProbe>("Data",
                               [](TReaderProbe* p, const TValue& v) {
                                 if (v.Kind != TValue::vaBinary) throw EPropertyError("Binary data expected");
                                 p->Data = v.Bytes;
                               }),
      CustomProp<TReaderProbe>("Rows",
                               [](TReaderProbe* p, const TValue& v) {
                                 if (v.Kind != TValue::vaCollection) throw EPropertyError("A collection expected");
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
  RegisterComponentClass<TDerivedFieldForm, TFieldForm>({});
  RegisterPublishedFields<TDerivedFieldForm>({PublishedField<&TDerivedFieldForm::Menu1>("Menu1")});
}

class FormReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterReaderTestClasses();
    gLog = &FLog;
  }
  void TearDown() override { gLog = nullptr; }
  // A fresh root form of the given class, freed at the end of the test.
  template <typename F = TReaderTestForm>
  F* Load(const String& text) {
    auto* form = new F(nullptr);
    FForms.emplace_back(form);
    TReader::ReadRootComponent(form, text);
    return form;
  }
  template <typename T>
  T* Find(TComponent* root, const String& name) {
    auto* c = dynamic_cast<T*>(root->FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  THeadlessSession FSession;
  TLog FLog;
  std::vector<std::unique_ptr<TComponent>> FForms;
};

std::vector<String> OwnedNames(const TComponent* c) {
  std::vector<String> names;
  for (int i = 0; i < c->ComponentCount(); ++i) names.push_back(c->Components(i)->Name());
  return names;
}

std::vector<String> ChildNames(const TWinControl* c) {
  std::vector<String> names;
  for (int i = 0; i < c->ControlCount(); ++i) names.push_back(c->Controls(i)->Name());
  return names;
}

std::vector<String> ItemCaptions(const TMenuItem* item) {
  std::vector<String> captions;
  for (int i = 0; i < item->Count(); ++i) captions.push_back(item->Items(i)->Caption());
  return captions;
}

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

// ---------------------------------------------------------------------------------------
// The tree

TEST_F(FormReaderTest, BuildsTheTreeWithOwnerParentsAndChildOrder) {
  TReaderTestForm* form = Load(kTreeDescription);
  EXPECT_EQ(form->Name(), "TestForm");
  // Everything belongs to the root, in creation order.
  EXPECT_EQ(OwnedNames(form), (std::vector<String>{"Outer", "Caption1", "Inner", "Deep", "Choice", "Second", "Menu1",
                                                   "FileItem", "ExitItem", "HelpItem"}));
  auto* outer = Find<TPanel>(form, "Outer");
  auto* inner = Find<TPanel>(form, "Inner");
  EXPECT_EQ(outer->Parent(), form);
  EXPECT_EQ(inner->Parent(), outer);
  EXPECT_EQ(Find<TLabel>(form, "Deep")->Parent(), inner);
  EXPECT_EQ(Find<TLabel>(form, "Second")->Parent(), form);
  // Windowless children come before windowed ones, each group in reading order.
  EXPECT_EQ(ChildNames(outer), (std::vector<String>{"Caption1", "Inner", "Choice"}));
  EXPECT_EQ(ChildNames(form), (std::vector<String>{"Second", "Outer"}));

  auto* menu = Find<TMainMenu>(form, "Menu1");
  EXPECT_EQ(ItemCaptions(menu->Items()), (std::vector<String>{"&File", "&Help"}));
  EXPECT_EQ(ItemCaptions(Find<TMenuItem>(form, "FileItem")), (std::vector<String>{"E&xit"}));
  EXPECT_EQ(Find<TMenuItem>(form, "ExitItem")->Parent(), Find<TMenuItem>(form, "FileItem"));
  // A reference to a component declared further down.
  EXPECT_EQ(form->Menu(), menu);
}

TEST_F(FormReaderTest, WritesValuesOfEveryKind) {
  TReaderTestForm* form = Load(kTreeDescription);
  EXPECT_EQ(form->BoundsRect(), Bounds(10, 20, 300, 200));
  EXPECT_EQ(form->Caption(), "Probe form");
  EXPECT_EQ(form->Color(), clWhite);
  EXPECT_EQ(form->Font().Name(), "Tahoma");
  EXPECT_EQ(form->Font().Height(), -13);
  EXPECT_EQ(form->Font().Style(), (TFontStyles{fsBold, fsItalic}));
  auto* outer = Find<TPanel>(form, "Outer");
  EXPECT_EQ(outer->Anchors(), (TAnchors{akLeft, akTop, akRight}));
  EXPECT_EQ(outer->BevelOuter(), bvNone);
  EXPECT_EQ(outer->TabOrder(), 2);
  auto* caption1 = Find<TLabel>(form, "Caption1");
  EXPECT_EQ(caption1->Caption(), "It's\r\ntwo lines");
  EXPECT_EQ(caption1->Tag(), -7);
  EXPECT_EQ(Find<TComboBox>(form, "Choice")->Items().ToVector(), (std::vector<String>{"one", "two halves", ""}));
}

TEST_F(FormReaderTest, BindsEventsToThePublishedMethodsOfTheRootButLeavesOnCreate) {
  TReaderTestForm* form = Load(kTreeDescription);
  auto* exitItem = Find<TMenuItem>(form, "ExitItem");
  auto* deep = Find<TLabel>(form, "Deep");
  exitItem->Click();
  deep->Click();
  Find<TComboBox>(form, "Choice")->UserChoose(1);
  EXPECT_EQ(form->Clicks, (std::vector<TObject*>{exitItem, deep, form->FindComponent("Choice")}));
  EXPECT_FALSE(Find<TMenuItem>(form, "HelpItem")->OnClick.Assigned());
  EXPECT_EQ(form->Creates, 0);
  form->DoCreate();
  EXPECT_EQ(form->Creates, 1);
}

TEST_F(FormReaderTest, MethodsOfTheRootsParentClassesBind) {
  auto* form = Load<TDerivedReaderForm>("object F: TDerivedReaderForm\n  object L: TLabel\n    OnClick = ItemClick\n  end\nend\n");
  Find<TLabel>(form, "L")->Click();
  EXPECT_EQ(form->Clicks.size(), 1u);
}

// ---------------------------------------------------------------------------------------
// Loading order

TEST_F(FormReaderTest, PlainValuesWhileLoadingThenReferencesThenLoadedOncePerComponentRootFirst) {
  TReaderTestForm* form = Load(R"(object Root: TReaderTestForm
  object A: TReaderProbe
    Value = 1
    Partner = B
    Later = 'a-later'
  end
  object B: TReaderProbe
    Value = 2
    Partner = A
    Later = 'b-later'
  end
end
)");
  EXPECT_EQ(FLog, (TLog{"value A loading", "value B loading", "partner of A sees a-later/b-later loading",
                        "partner of B sees b-later/a-later loading", "loaded Root", "loaded A", "loaded B"}));
  for (TComponent* c : {static_cast<TComponent*>(form), form->FindComponent("A"), form->FindComponent("B")})
    EXPECT_FALSE(c->ComponentState().Contains(csLoading)) << c->Name();
}

TEST_F(FormReaderTest, ReferencesMayNameTheRootOrNil) {
  TReaderTestForm* form = Load(R"(object Root: TReaderTestForm
  object A: TReaderProbe
    OwnerRef = root
    Partner = nil
  end
end
)");
  auto* a = Find<TReaderProbe>(form, "A");
  EXPECT_EQ(a->OwnerRef, form);
  EXPECT_EQ(a->Partner, nullptr);
}

// ---------------------------------------------------------------------------------------
// Published fields

// Each published field of the root's class and its parents takes the component of its
// name, which must be of the field's class or derive from it, before Loaded runs; a
// missing component or one of another class is an error naming the field.
TEST_F(FormReaderTest, PublishedFieldsTakeTheirComponentsOrNameTheOneThatCannotBeBound) {
  struct Case {
    const char* What;
    bool Derived;
    const char* Children;
    const char* Message;  // "" when every field is bound
  };
  const Case cases[] = {
      {"bound; a derived class fits a field of its parent class", false,
       "  object Outer: TPanel\n  end\n  object Anything: TLabel\n  end\n", ""},
      {"bound, the derived form's own field too", true,
       "  object Outer: TPanel\n    object Anything: TPanel\n    end\n  end\n  object Menu1: TMainMenu\n  end\n", ""},
      {"missing component", false, "  object Outer: TPanel\n  end\n",
       "The description of TFieldForm has no TControl named Anything"},
      {"component of another class", false, "  object Outer: TLabel\n  end\n  object Anything: TLabel\n  end\n",
       "The description of TFieldForm has no TPanel named Outer (Outer is a TLabel)"},
      {"the derived form's field missing", true, "  object Outer: TPanel\n  end\n  object Anything: TLabel\n  end\n",
       "The description of TDerivedFieldForm has no TMainMenu named Menu1"},
      {"a component, not a control, for a control field", true,
       "  object Outer: TPanel\n  end\n  object Anything: TMainMenu\n  end\n  object Menu1: TMainMenu\n  end\n",
       "The description of TDerivedFieldForm has no TControl named Anything (Anything is a TMainMenu)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    FLog.clear();
    std::unique_ptr<TFieldForm> form(c.Derived ? new TDerivedFieldForm(nullptr) : new TFieldForm(nullptr));
    const String text = String("object F: ") + form->ClassName() + "\n" + c.Children + "end\n";
    if (*c.Message) {
      try {
        TReader::ReadRootComponent(form.get(), text);
        ADD_FAILURE() << "no error";
      } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), c.Message);
      }
      continue;
    }
    TReader::ReadRootComponent(form.get(), text);
    EXPECT_EQ(form->Outer, form->FindComponent("Outer"));
    EXPECT_EQ(form->Anything, form->FindComponent("Anything"));
    if (c.Derived) {
      EXPECT_EQ(static_cast<TDerivedFieldForm*>(form.get())->Menu1, form->FindComponent("Menu1"));
    }
    ASSERT_FALSE(FLog.empty());
    EXPECT_EQ(FLog.front(), "loaded sees Outer");
  }
}

// ---------------------------------------------------------------------------------------
// Values

TEST_F(FormReaderTest, ReadsNumbersStringsBinaryDataAndCollections) {
  TReaderTestForm* form = Load(R"(object Root: TReaderTestForm
  object P: TReaderProbe
    Left = -12
    Value = $7F
    Top = -$10
    Later = 'a'#9'b' +
      '''quoted''' + #$41#66
    Text2 =
      ''
    Data = {
      00FF10
      ab  7c}
    Rows = <
      item
        Name = 'x'
        Size = -3
      end
      item
        Name = 'y'
      end>
  end
end
)");
  auto* p = Find<TReaderProbe>(form, "P");
  EXPECT_EQ(p->Left(), -12);
  EXPECT_EQ(p->Top(), -16);
  EXPECT_EQ(p->Value, 127);
  EXPECT_EQ(p->Later, "a\tb'quoted'AB");
  EXPECT_EQ(p->Text2, "");
  EXPECT_EQ(p->Data, (std::vector<std::uint8_t>{0x00, 0xFF, 0x10, 0xAB, 0x7C}));
  EXPECT_EQ(p->Rows, "{Name=x;Size=-3;}{Name=y;}");
}

// Each line is one property of the root form or of a control on it; the check reads it back
// through the control's own getter, so a wrong name table or a wrong setter shows.
TEST_F(FormReaderTest, StandardClassesAcceptTheirPublishedProperties) {
  struct Case {
    const char* ClassName;  // nullptr: the property is the form's own
    const char* Line;
    std::function<bool(TControl*)> Check;
  };
  const Case cases[] = {
      {nullptr, "Align = alClient", [](TControl* c) { return c->Align() == alClient; }},
      {nullptr, "BorderStyle = bsSizeToolWin", [](TControl* c) { return static_cast<TForm*>(c)->BorderStyle() == bsSizeToolWin; }},
      {nullptr, "FormStyle = fsStayOnTop", [](TControl* c) { return static_cast<TForm*>(c)->FormStyle() == fsStayOnTop; }},
      {nullptr, "Position = poOwnerFormCenter", [](TControl* c) { return static_cast<TForm*>(c)->Position() == poOwnerFormCenter; }},
      {nullptr, "WindowState = wsMaximized", [](TControl* c) { return static_cast<TForm*>(c)->WindowState() == wsMaximized; }},
      {nullptr, "Color = -2147483633", [](TControl* c) { return c->Color() == clBtnFace; }},
      {nullptr, "Color = clInfoBk", [](TControl* c) { return c->Color() == clInfoBk; }},
      {nullptr, "Font.Charset = ANSI_CHARSET", [](TControl* c) { return c->Font().Charset() == ANSI_CHARSET; }},
      {nullptr, "Font.Charset = 238", [](TControl* c) { return c->Font().Charset() == 238; }},
      {nullptr, "Font.Color = clWindowText", [](TControl* c) { return c->Font().Color() == clWindowText; }},
      {nullptr, "Font.Size = 10", [](TControl* c) { return c->Font().Height() == -13; }},
      {nullptr, "Constraints.MinWidth = 400", [](TControl* c) { return c->Constraints().MinWidth() == 400 && c->Width() == 400; }},
      {nullptr, "KeyPreview = True", [](TControl* c) { return static_cast<TForm*>(c)->KeyPreview(); }},
      {nullptr, "PixelsPerInch = 120", [](TControl* c) { return static_cast<TForm*>(c)->PixelsPerInch() == 120; }},
      {nullptr, "Hint = 'tip'", [](TControl* c) { return c->Hint() == "tip"; }},
      {"TLabel", "Alignment = taRightJustify", [](TControl* c) { return static_cast<TLabel*>(c)->Alignment() == taRightJustify; }},
      {"TLabel", "AutoSize = False", [](TControl* c) { return !static_cast<TLabel*>(c)->AutoSize(); }},
      {"TLabel", "Visible = False", [](TControl* c) { return !c->Visible(); }},
      {"TPanel", "BevelInner = bvLowered", [](TControl* c) { return static_cast<TPanel*>(c)->BevelInner() == bvLowered; }},
      {"TPanel", "BorderStyle = bsSingle", [](TControl* c) { return static_cast<TPanel*>(c)->BorderStyle() == bsSingle; }},
      {"TPanel", "Alignment = taLeftJustify", [](TControl* c) { return static_cast<TPanel*>(c)->Alignment() == taLeftJustify; }},
      {"TPanel", "Enabled = False", [](TControl* c) { return !c->Enabled(); }},
      {"TButton", "ModalResult = 2", [](TControl* c) { return static_cast<TButton*>(c)->ModalResult() == 2; }},
      {"TButton", "Cancel = True", [](TControl* c) { return static_cast<TButton*>(c)->Cancel(); }},
      {"TMemo", "ScrollBars = ssVertical", [](TControl* c) { return static_cast<TMemo*>(c)->ScrollBars() == ssVertical; }},
      {"TMemo", "Lines.Strings = ('a' 'b')",
       [](TControl* c) { return static_cast<TMemo*>(c)->Lines().ToVector() == std::vector<String>{"a", "b"}; }},
      {"TComboBox", "Style = csDropDownList", [](TControl* c) { return static_cast<TComboBox*>(c)->Style() == csDropDownList; }},
      {"TComboBox", "DropDownCount = 12", [](TControl* c) { return static_cast<TComboBox*>(c)->DropDownCount() == 12; }},
      {"TStatusBar", "SimplePanel = True", [](TControl* c) { return static_cast<TStatusBar*>(c)->SimplePanel(); }},
  };
  for (const Case& c : cases) {
    String text = "object F: TReaderTestForm\n";
    if (c.ClassName)
      text += String("  object C: ") + c.ClassName + "\n    " + c.Line + "\n  end\n";
    else
      text += String("  ") + c.Line + "\n";
    text += "end\n";
    TReaderTestForm* form = Load(text);
    TControl* target = c.ClassName ? static_cast<TControl*>(form->FindComponent("C")) : form;
    EXPECT_TRUE(c.Check(target)) << c.Line;
  }
}

TEST_F(FormReaderTest, MenuItemPropertiesAndTheRootNameMadeUniqueInItsOwner) {
  TComponent owner(nullptr);
  const char* text = "object Dialog: TReaderTestForm\n  object M: TMainMenu\n    object I: TMenuItem\n"
                     "      Checked = True\n      Enabled = False\n      Visible = False\n    end\n  end\nend\n";
  auto* first = new TReaderTestForm(&owner);
  auto* second = new TReaderTestForm(&owner);
  TReader::ReadRootComponent(first, text);
  TReader::ReadRootComponent(second, text);
  EXPECT_EQ(first->Name(), "Dialog");
  EXPECT_EQ(second->Name(), "Dialog_1");
  auto* item = Find<TMenuItem>(second, "I");
  EXPECT_TRUE(item->Checked());
  EXPECT_FALSE(item->Enabled());
  EXPECT_FALSE(item->Visible());
}

// ---------------------------------------------------------------------------------------
// The registry and the value helpers

TEST_F(FormReaderTest, RegisteringAgainReplacesTheClassAndPropertiesComeFromParents) {
  RegisterComponentClass<TReaderProbe, TGraphicControl>({IntProp<TReaderProbe>("Other", &TReaderProbe::SetValue)});
  const TClassInfo& info = TReaderProbe::StaticClassInfo();
  EXPECT_NE(TClassRegistry::FindProperty(info, "other"), nullptr);
  EXPECT_EQ(TClassRegistry::FindProperty(info, "Value"), nullptr);
  EXPECT_NE(TClassRegistry::FindProperty(info, "Left"), nullptr);  // TControl's
  EXPECT_NE(TClassRegistry::FindProperty(info, "Tag"), nullptr);   // TComponent's
  EXPECT_EQ(TClassRegistry::FindProperty(info, "TabOrder"), nullptr);  // a windowed control's
  EXPECT_EQ(TClassRegistry::Find("treaderprobe"), TClassRegistry::Find("TReaderProbe"));
  RegisterReaderTestClasses();
  EXPECT_NE(TClassRegistry::FindProperty(info, "Value"), nullptr);
}

TEST(FormReaderValues, ColoursByNameOrNumberAndWrongKindsRaise) {
  auto ident = [](const char* s) { TValue v; v.Kind = TValue::vaIdent; v.Str = s; return v; };
  auto number = [](long long n) { TValue v; v.Kind = TValue::vaInteger; v.Int = n; return v; };
  auto text = [](const char* s) { TValue v; v.Kind = TValue::vaString; v.Str = s; return v; };
  EXPECT_EQ(ValueColor(ident("clMaroon")), 128);
  EXPECT_EQ(ValueColor(ident("clbtnface")), -2147483633);
  EXPECT_EQ(ValueColor(ident("clWindowText")), clWindowText);
  EXPECT_EQ(ValueColor(number(16711680)), clBlue);
  EXPECT_EQ(ValueColor(number(-2147483633)), clBtnFace);
  EXPECT_EQ(ColorToIdent(clYellow), "clYellow");
  EXPECT_EQ(ColorToIdent(0x123456), "");
  EXPECT_TRUE(ValueBoolean(ident("TRUE")));
  EXPECT_THROW(ValueColor(ident("clPink")), EPropertyError);
  EXPECT_THROW(ValueColor(text("clRed")), EPropertyError);
  EXPECT_THROW(ValueBoolean(ident("Yes")), EPropertyError);
  EXPECT_THROW(ValueBoolean(number(1)), EPropertyError);
  EXPECT_THROW(ValueInteger(text("1")), EPropertyError);
  EXPECT_THROW(ValueString(ident("abc")), EPropertyError);
}

// ---------------------------------------------------------------------------------------
// Errors

TEST_F(FormReaderTest, MalformedDescriptionsNameTheProblemAndItsLine) {
  struct Case {
    const char* What;
    const char* Text;
    const char* Message;
  };
  const Case cases[] = {
      {"unknown class", "object F: TReaderTestForm\n  object X: TNoSuchClass\n  end\nend\n",
       "Line 2: unknown class 'TNoSuchClass'"},
      {"unknown property", "object F: TReaderTestForm\n  object L: TLabel\n    Colour = clRed\n  end\nend\n",
       "Line 3: unknown property 'Colour' of TLabel"},
      {"unknown component", "object F: TReaderTestForm\n  Caption = 'x'\n  Menu = MainMenu2\nend\n",
       "Line 3: unknown component 'MainMenu2' for Menu of F"},
      {"unknown method", "object F: TReaderTestForm\n  object L: TLabel\n\n    OnClick = LabelKlick\n  end\nend\n",
       "Line 4: unknown method 'LabelKlick' of TReaderTestForm for OnClick of L"},
      {"method of another signature", "object F: TReaderTestForm\n  object L: TLabel\n    OnMouseDown = ItemClick\n  end\nend\n",
       "Line 3: method 'ItemClick' does not fit OnMouseDown of L"},
      {"unknown member of a set", "object F: TReaderTestForm\n  Font.Style = [fsBold, fsHeavy]\nend\n",
       "Line 2: invalid value for Font.Style of F: Invalid property value fsHeavy"},
      {"set without commas", "object F: TReaderTestForm\n  Anchors = [akLeft akTop]\nend\n",
       "Line 2: ',' or ']' expected in set, found 'akTop'"},
      {"unknown enumerator", "object F: TReaderTestForm\n  Align = alMiddle\nend\n",
       "Line 2: invalid value for Align of F: Invalid property value alMiddle"},
      {"wrong kind of value", "object F: TReaderTestForm\n  Left = 'ten'\nend\n",
       "Line 2: invalid value for Left of F: An integer expected, found a string"},
      {"unterminated string", "object F: TReaderTestForm\n  Caption = 'abc\n  Left = 1\nend\n", "Line 2: unterminated string"},
      {"missing end", "object F: TReaderTestForm\n  object L: TLabel\n    Left = 1\nend\n",
       "Line 5: 'end' expected for F, found end of text"},
      {"wrong root class", "object F: TForm\nend\n", "Line 1: the description is of class 'TForm', not of TReaderTestForm"},
      {"text after the root", "object F: TReaderTestForm\nend\nobject G: TReaderTestForm\nend\n",
       "Line 3: end of text expected, found 'object'"},
      {"duplicate name", "object F: TReaderTestForm\n  object L: TLabel\n  end\n  object l: TLabel\n  end\nend\n",
       "Line 4: A component named l already exists"},
      {"control outside a windowed control", "object F: TReaderTestForm\n  object M: TMainMenu\n    object L: TLabel\n    end\n  end\nend\n",
       "Line 3: L (TLabel) cannot be placed on M (TMainMenu)"},
      {"odd binary data", "object F: TReaderTestForm\n  object P: TReaderProbe\n    Data = {\n      0A1}\n  end\nend\n",
       "Line 4: odd number of hex digits in binary data"},
      {"not a hex digit", "object F: TReaderTestForm\n  object P: TReaderProbe\n    Data = {0G}\n  end\nend\n",
       "Line 3: invalid character 'G' in binary data"},
      {"missing value", "object F: TReaderTestForm\n  Left =\nend\n", "Line 3: value expected, found 'end'"},
      {"'+' without a string", "object F: TReaderTestForm\n  Caption = 'a' +\n    Left = 1\nend\n",
       "Line 3: string expected after '+', found 'Left'"},
      {"number with a fraction", "object F: TReaderTestForm\n  Left = 1.5\nend\n", "Line 2: invalid number '1.5'"},
      {"place beyond any screen", "object F: TReaderTestForm\n  Top = 2147483647\nend\n",
       "Line 2: invalid value for Top of F: Coordinate out of range (-1000000 to 1000000)"},
      {"empty text", "", "Line 1: 'object' expected, found end of text"},
  };
  for (const Case& c : cases) {
    auto form = std::make_unique<TReaderTestForm>(nullptr);
    try {
      TReader::ReadRootComponent(form.get(), c.Text);
      ADD_FAILURE() << c.What << ": no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.What;
    }
  }
}

TEST_F(FormReaderTest, AfterAnErrorTheComponentsReadSoFarStayWithTheRoot) {
  auto form = std::make_unique<TReaderTestForm>(nullptr);
  EXPECT_THROW(TReader::ReadRootComponent(form.get(), "object F: TReaderTestForm\n  object P: TPanel\n"
                                                      "    object L: TLabel\n      Colour = 1\n    end\n  end\nend\n"),
               EReadError);
  ASSERT_EQ(OwnedNames(form.get()), (std::vector<String>{"P", "L"}));
  EXPECT_EQ(form->FindComponent("L")->Owner(), form.get());
  EXPECT_EQ(static_cast<TControl*>(form->FindComponent("L"))->Parent(), form->FindComponent("P"));
  // The form frees them; the sanitizer run shows nothing is left behind.
}

// ---------------------------------------------------------------------------------------
// Nesting depth

namespace {

// A description whose deepest point is `depth` (at least 4) levels down, the root object
// being level 1. Of kind "panels": nested panels. Otherwise level 2 is a probe whose Rows
// are collections nested down to level depth-1, each with one item holding the next, and
// the innermost level is one more collection, a set or a list. Every opening is on a line
// of its own; `*openLine` gets the line of the innermost one.
String NestedDescription(const std::string& kind, int depth, int* openLine) {
  std::string text = "object F: TReaderTestForm\n";
  std::string closing = "end\n";
  int line = 1;
  if (kind == "panels") {
    for (int level = 2; level <= depth; ++level, ++line) {
      text += "object P" + std::to_string(level) + ": TPanel\n";
      closing += "end\n";
    }
    *openLine = line;
    return text + closing;
  }
  text += "object P: TReaderProbe\n";
  closing.clear();
  std::string name = "Rows";
  for (int level = 3; level < depth; ++level, line += 2) {
    text += name + " = <\nitem\n";
    closing += "end\n>\n";
    name = "Sub";
  }
  closing += "end\nend\n";
  *openLine = line + 2;
  if (kind == "collections") return text + "Sub = <\n>\n" + closing;
  if (kind == "set") return text + "S = [\nakLeft]\n" + closing;
  return text + "L = (\n'x')\n" + closing;
}

int Depth(const TControl* c) {
  int depth = 1;
  for (; c->Parent(); c = c->Parent()) ++depth;
  return depth;
}

}  // namespace

// Up to the limit everything loads; one level more is refused at the line of the opening
// that goes too deep, and so is a far deeper text, long before the stack could run out
// (the sanitizer build has the least to spare).
TEST_F(FormReaderTest, NestingUpToTheLimitLoadsAndDeeperIsRefusedAtItsLine) {
  const int limit = TReader::MaxNestingDepth;
  for (std::string kind : {"panels", "collections", "set", "list"}) {
    int tooDeepLine = 0;
    NestedDescription(kind, limit + 1, &tooDeepLine);
    for (int depth : {limit - 1, limit, limit + 1, 200000}) {
      SCOPED_TRACE(kind + " " + std::to_string(depth));
      int openLine = 0;
      String text = NestedDescription(kind, depth, &openLine);
      auto form = std::make_unique<TReaderTestForm>(nullptr);
      if (depth <= limit) {
        ASSERT_NO_THROW(TReader::ReadRootComponent(form.get(), text));
        if (kind == "panels") {
          ASSERT_EQ(form->ComponentCount(), depth - 1);
          EXPECT_EQ(Depth(static_cast<TControl*>(form->Components(depth - 2))), depth);
        } else {
          EXPECT_EQ(Find<TReaderProbe>(form.get(), "P")->Rows, "{Sub=0;}");
        }
        continue;
      }
      try {
        TReader::ReadRootComponent(form.get(), text);
        ADD_FAILURE() << "no error";
      } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Line " + std::to_string(tooDeepLine) + ": nested deeper than " + std::to_string(limit) + " levels");
      }
    }
  }
}
