// Reading form descriptions: the component tree, values, references, events, the loading
// order and the standard classes' property tables.
#include "tests/toolkit/FormReaderFixture.h"


// ---------------------------------------------------------------------------------------
// The tree

TEST_F(FormReaderTest, BuildsTheTreeWithOwnerParentsAndChildOrder) {
  // The two tests after this one load the same kTreeDescription, so a change made to it for one of
  // them can shift what the others expect.
  TReaderTestForm* form = Load(kTreeDescription);
  EXPECT_EQ(form->Name(), "TestForm");
  // Everything belongs to the root, in creation order.
  EXPECT_EQ(OwnedNames(form), (std::vector<String>{"Outer", "Caption1", "Inner", "Deep", "Choice", "Second", "Menu1",
                                                   "FileItem", "ExitItem", "HelpItem"}));
  auto* outer = Find<TPanel>(form, "Outer");
  auto* inner = Find<TPanel>(form, "Inner");
  // Owner and parent part ways from here on: the list above has the form owning every component,
  // while the parent is the object that encloses it in the text. Deep, for instance, is owned by
  // the form but sits in Inner, which sits in Outer.
  EXPECT_EQ(outer->Parent(), form);
  EXPECT_EQ(inner->Parent(), outer);
  EXPECT_EQ(Find<TLabel>(form, "Deep")->Parent(), inner);
  EXPECT_EQ(Find<TLabel>(form, "Second")->Parent(), form);
  // Windowless children come before windowed ones, each group in reading order.
  EXPECT_EQ(ChildNames(outer), (std::vector<String>{"Caption1", "Inner", "Choice"}));
  // Second was created after Outer, as the owned names show, yet it comes first here because a
  // label has no window and a panel has one. Menu1 is owned by the form too but is no control, so
  // it is not among the children.
  EXPECT_EQ(ChildNames(form), (std::vector<String>{"Second", "Outer"}));

  auto* menu = Find<TMainMenu>(form, "Menu1");
  EXPECT_EQ(ItemCaptions(menu->Items()), (std::vector<String>{"&File", "&Help"}));
  EXPECT_EQ(ItemCaptions(Find<TMenuItem>(form, "FileItem")), (std::vector<String>{"E&xit"}));
  // An item nested in another item hangs from that item and not from the menu, so ExitItem is
  // missing from the menu's top captions above and shows up under FileItem.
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
  // Outer is the only windowed child of the form, yet the tab order reads back as 2: the number is
  // kept as given and not cut down to fit the count of siblings.
  EXPECT_EQ(outer->TabOrder(), 2);
  auto* caption1 = Find<TLabel>(form, "Caption1");
  EXPECT_EQ(caption1->Caption(), "It's\r\ntwo lines");
  EXPECT_EQ(caption1->Tag(), -7);
  // The empty string at the end is an item in its own right. A reader that skipped empty strings
  // would give two items here.
  EXPECT_EQ(Find<TComboBox>(form, "Choice")->Items().ToVector(), (std::vector<String>{"one", "two halves", ""}));
}

TEST_F(FormReaderTest, BindsEventsToThePublishedMethodsOfTheRootButLeavesOnCreate) {
  TReaderTestForm* form = Load(kTreeDescription);
  auto* exitItem = Find<TMenuItem>(form, "ExitItem");
  auto* deep = Find<TLabel>(form, "Deep");
  exitItem->Click();
  deep->Click();
  Find<TComboBox>(form, "Choice")->UserChoose(1);
  // Clicks keeps the senders in the order of the calls, so this checks that each of the three
  // events reached the form and that each component passed itself as the sender.
  EXPECT_EQ(form->Clicks, (std::vector<TObject*>{exitItem, deep, form->FindComponent("Choice")}));
  EXPECT_FALSE(Find<TMenuItem>(form, "HelpItem")->OnClick.Assigned());
  // Loading must not fire OnCreate. The count stays 0 after the load and goes to 1 with the
  // explicit DoCreate, so whoever reads a form has to make that call when the tree is complete.
  EXPECT_EQ(form->Creates, 0);
  form->DoCreate();
  EXPECT_EQ(form->Creates, 1);
}

TEST_F(FormReaderTest, MethodsOfTheRootsParentClassesBind) {
  auto* form = Load<TDerivedReaderForm>("object F: TDerivedReaderForm\n  object L: TLabel\n    OnClick = ItemClick\n  end\nend\n");
  Find<TLabel>(form, "L")->Click();
  // The handler's name is given in the description of a derived form, so binding it means going up
  // from the root's own class to its parents; a lookup in the derived class alone would leave the
  // label without a handler.
  EXPECT_EQ(form->Clicks.size(), 1u);
}

// ---------------------------------------------------------------------------------------
// Loading order

TEST_F(FormReaderTest, PlainValuesWhileLoadingThenReferencesThenLoadedOncePerComponentRootFirst) {
  // A and B point at each other, so no order of creation would let both references be set at once
  // when they are read. Later stands after Partner in the text on purpose: it shows whether
  // references wait for the plain values that follow them.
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
  // Three passes show in the log. Values go in first, for A and then B. Then the partners are set,
  // and A's setter already sees both Later texts although they are written below the reference.
  // Last come the Loaded calls, the root's before its children's. The first two passes run with
  // csLoading still set, which setters can rely on to put off work.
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
  // The text says root while the object is called Root, so a reference finds its component
  // whatever the case of the letters.
  EXPECT_EQ(a->OwnerRef, form);
  // The word nil is taken as an empty reference and not looked for as a component of that name,
  // which would fail, as there is none.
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
    // Picks TDerivedFieldForm, which has the field Menu1 on top of the parent's Outer and
    // Anything.
    bool Derived;
    const char* Children;
    const char* Message;  // "" when every field is bound
  };
  // In the second case Anything lies inside Outer and is still bound, so the search covers the
  // whole tree and not just the form's direct children. The messages have two shapes: the part in
  // brackets is added when a component of that name exists but has the wrong class, and left out
  // when there is none.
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
    // The log is shared by all rounds of the loop; without this the check of its first entry would
    // look at an earlier case.
    FLog.clear();
    // The form has no owner, so the unique_ptr alone frees it, also after a read that threw
    // halfway.
    std::unique_ptr<TFieldForm> form(c.Derived ? new TDerivedFieldForm(nullptr) : new TFieldForm(nullptr));
    // ClassName gives the class of the object actually made, so the derived cases name
    // TDerivedFieldForm here and in the error, even where the field at fault is declared in the
    // parent class.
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
    // Stops the test on an empty log, since front() on an empty vector is undefined.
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
  // The minus sign goes before the hexadecimal mark: -$10 is -16.
  EXPECT_EQ(p->Top(), -16);
  EXPECT_EQ(p->Value, 127);
  // The pieces join without separators: 'a'#9'b' gives a, a tab and b; the plus sign carries the
  // value on to the next line; a doubled quote inside quotes stands for one; #$41 is A by its
  // hexadecimal code and #66 is B by its decimal one.
  EXPECT_EQ(p->Later, "a\tb'quoted'AB");
  EXPECT_EQ(p->Text2, "");
  // Spaces and line breaks between the digit pairs do not count, and both cases of letters are
  // accepted, so the two lines give five bytes.
  EXPECT_EQ(p->Data, (std::vector<std::uint8_t>{0x00, 0xFF, 0x10, 0xAB, 0x7C}));
  // The second item sets no Size and shows none, so nothing is carried over from the item before
  // it.
  EXPECT_EQ(p->Rows, "{Name=x;Size=-3;}{Name=y;}");
}

// Each line is one property of the root form or of a control on it; the check reads it back
// through the control's own getter, so a wrong name table or a wrong setter shows.
TEST_F(FormReaderTest, StandardClassesAcceptTheirPublishedProperties) {
  struct Case {
    const char* ClassName;  // nullptr: the property is the form's own
    const char* Line;
    // The checks cast down with static_cast, which verifies nothing at run time. A case must
    // therefore name the class its check casts to, or be the form's own where the check casts to
    // TForm.
    std::function<bool(TControl*)> Check;
  };
  // Some lines are read back through another value. Font.Size = 10 is seen as Height -13, as 10
  // points at 96 pixels an inch make 10 * 96 / 72 = 13.3. Color = -2147483633 is $8000000F as a
  // signed number, which is clBtnFace. Constraints.MinWidth must also have widened the form to
  // 400, not just have been stored.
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
    // A form's own line goes straight into the root object; a control's line goes into a child
    // called C, the name it is looked up by below.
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
  // Owns both forms and frees them when the test ends. It also gives them a common owner, without
  // which their equal names would not clash.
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
  // The new table replaces the old one whole and is not merged with it: Value was registered for
  // the probe before and is now gone, while the inherited properties are still found through the
  // parent classes.
  EXPECT_EQ(TClassRegistry::FindProperty(info, "Value"), nullptr);
  EXPECT_NE(TClassRegistry::FindProperty(info, "Left"), nullptr);  // TControl's
  EXPECT_NE(TClassRegistry::FindProperty(info, "Tag"), nullptr);   // TComponent's
  EXPECT_EQ(TClassRegistry::FindProperty(info, "TabOrder"), nullptr);  // a windowed control's
  EXPECT_EQ(TClassRegistry::Find("treaderprobe"), TClassRegistry::Find("TReaderProbe"));
  // Puts the full table back, which is itself one more replacement. The registry is reached
  // through static calls and not through the fixture, so the cut-down table could otherwise stay
  // for tests that set Value.
  RegisterReaderTestClasses();
  EXPECT_NE(TClassRegistry::FindProperty(info, "Value"), nullptr);
}

TEST(FormReaderValues, ColoursByNameOrNumberAndWrongKindsRaise) {
  // These three build values by hand, so the helpers are tested without any text being parsed.
  auto ident = [](const char* s) { TValue v; v.Kind = TValue::vaIdent; v.Str = s; return v; };
  auto number = [](long long n) { TValue v; v.Kind = TValue::vaInteger; v.Int = n; return v; };
  auto text = [](const char* s) { TValue v; v.Kind = TValue::vaString; v.Str = s; return v; };
  // Red is the lowest byte of a colour: clMaroon is $000080, which is 128, and clBlue further down
  // is $FF0000, which is 16711680.
  EXPECT_EQ(ValueColor(ident("clMaroon")), 128);
  EXPECT_EQ(ValueColor(ident("clbtnface")), -2147483633);
  EXPECT_EQ(ValueColor(ident("clWindowText")), clWindowText);
  EXPECT_EQ(ValueColor(number(16711680)), clBlue);
  EXPECT_EQ(ValueColor(number(-2147483633)), clBtnFace);
  EXPECT_EQ(ColorToIdent(clYellow), "clYellow");
  // A colour without a name gives an empty string and does not raise, so a caller has to write the
  // number itself in that case.
  EXPECT_EQ(ColorToIdent(0x123456), "");
  EXPECT_TRUE(ValueBoolean(ident("TRUE")));
  EXPECT_THROW(ValueColor(ident("clPink")), EPropertyError);
  // The name is a known one, but it comes as a quoted string and not as an identifier. The helpers
  // go by the kind of the value and convert nothing, so the number 1 is no Boolean and the string
  // '1' is no integer either.
  EXPECT_THROW(ValueColor(text("clRed")), EPropertyError);
  EXPECT_THROW(ValueBoolean(ident("Yes")), EPropertyError);
  EXPECT_THROW(ValueBoolean(number(1)), EPropertyError);
  EXPECT_THROW(ValueInteger(text("1")), EPropertyError);
  EXPECT_THROW(ValueString(ident("abc")), EPropertyError);
}

// ---------------------------------------------------------------------------------------
// Errors
