// The main form as its stored description makes it: the state right after start, the
// references, and the stored component tree with every value.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/JPEGImage.h"
#include "toolkit/Menus.h"
#include "setupctrls/RadioPanel.h"
#include "setupctrls/SetupSupporter.h"
#include "toolkit/StdCtrls.h"
#include "setupctrls/ThreeJumper.h"
#include "setupctrls/TwoJumper.h"
#include "app/MainForm.h"

namespace {

// A mode list that counts every firing of its change event.
class TCountingComboBox : public TComboBox {
 public:
  using TComboBox::TComboBox;
  // The count is static because the registry, not the test, creates the instance, so the test has
  // no object to set up beforehand. All instances add to the same number, and it stays as it was
  // left until the next TCountingComboScope sets it to zero.
  static int Changes;

 protected:
  // Counts first and then hands over to the base class, so the list still behaves as a plain
  // TComboBox and the form's own handling of the event is not cut off by the counting.
  void Change() override {
    ++Changes;
    TComboBox::Change();
  }
};
int TCountingComboBox::Changes = 0;

// While alive, descriptions that name TComboBox get a TCountingComboBox.
class TCountingComboScope {
 public:
  // Takes a copy of the registered entry before replacing it. Find's result is dereferenced at
  // once, so TComboBox must already be registered: RegisterProgramClasses has to run before this
  // object is made.
  TCountingComboScope() : FOriginal(*TClassRegistry::Find("TComboBox")) {
    // Only the factory is exchanged; the rest of the entry, including the name that descriptions
    // look up, stays that of TComboBox. That is why a stored description yields the counting class
    // without being altered.
    TClassEntry counting = FOriginal;
    counting.Create = [](TComponent* owner) -> TComponent* { return new TCountingComboBox(owner); };
    TClassRegistry::Register(counting);
    TCountingComboBox::Changes = 0;
  }
  // Registers the saved entry again, so forms created later in the same process get the ordinary
  // list. Lists already created through the scope keep their counting class.
  ~TCountingComboScope() { TClassRegistry::Register(FOriginal); }

 private:
  TClassEntry FOriginal;
};

// Creates the main form from its description but neither shows it nor runs the message loop. Tests
// therefore see the state loading left behind; a test that needs maximising, centring or painting
// has to call Application->Run itself.
class MainFormTest : public ::testing::Test {
 protected:
  MainFormTest() {
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    Form = MainForm;
  }
  // As a member it is constructed before the constructor's body runs, so the headless platform is
  // in place when Application creates the form. Moving that work into an earlier initialiser would
  // break this order.
  THeadlessSession FSession;
  TMainForm* Form = nullptr;
};

// Gives the name of the visual parent for a control and of the enclosing entry for a menu item,
// with "-" when there is none. Components of other kinds, such as the menu itself or the
// supporter, also give "-".
String ParentName(TComponent* c) {
  if (auto* control = dynamic_cast<TControl*>(c)) return control->Parent() ? control->Parent()->Name() : "-";
  if (auto* item = dynamic_cast<TMenuItem*>(c)) {
    TMenuItem* parent = item->Parent();
    if (!parent) return "-";
    // The top entries hang under a root item that the menu owns, and that root is reported by the
    // menu's name. So File1 gives "MainMenu1", while Exit2, whose parent is an ordinary item,
    // gives "File1".
    return parent->Menu() && parent == parent->Menu()->Items() ? parent->Menu()->Name() : parent->Name();
  }
  return "-";
}

// Lists the direct children in the parent's control order. This is a different list from the
// owner's components, so the tree test checks both.
std::vector<String> ChildNames(const TWinControl* c) {
  std::vector<String> names;
  for (int i = 0; i < c->ControlCount(); ++i) names.push_back(c->Controls(i)->Name());
  return names;
}

}  // namespace

// The order of the set-up matters: the session first, then the classes, then the counting scope
// that needs them, and the form last so that its list is made by the replaced factory.
TEST(MainFormStart, ShowsRs232ModeAndNoChangeEventRuns) {
  THeadlessSession session;
  RegisterProgramClasses();
  TCountingComboScope counting;
  Application->CreateForm(MainForm);
  // Without this check a zero count would prove nothing, since an ordinary TComboBox would leave
  // the counter at zero as well.
  ASSERT_NE(dynamic_cast<TCountingComboBox*>(MainForm->modeCOMBO), nullptr);
  // The list already has an item selected and a text at this point, so loading must set both
  // without firing the change event.
  EXPECT_EQ(TCountingComboBox::Changes, 0);
  EXPECT_EQ(MainForm->modeCOMBO->ItemIndex(), 0);
  EXPECT_EQ(MainForm->modeCOMBO->Text(), "RS 232 Mode");
  EXPECT_EQ(MainForm->modeJMP->JumperState(), jsLeft);
  for (TTwoJumper* j : {MainForm->ModeTx, MainForm->ModeRx, MainForm->Term, MainForm->TxRxPlus, MainForm->TxRxMinus})
    EXPECT_FALSE(j->Closed()) << j->Name();
  EXPECT_EQ(Application->MainForm(), MainForm);
  // The instrument does see a choice in the list.
  session.Platform().ChooseComboItem(MainForm->modeCOMBO, 0);
  // The item chosen, 0, was the selected one already, so the event follows the act of choosing and
  // not a difference in the index. It also shows that the earlier zero did not come from a counter
  // that cannot count.
  EXPECT_EQ(TCountingComboBox::Changes, 1);
}

// Checks two things for each of the 35 references: that the field points to the component of the
// same name, and that the fields lie in memory in the order of this table.
TEST_F(MainFormTest, ReferencesNameTheirComponentsInDeclarationOrder) {
  struct Ref {
    const char* Name;
    std::function<std::pair<const void*, TComponent*>(TMainForm&)> Get;
  };
// One token yields the name to look up, the address of the field and the pointer stored in it, so
// the three cannot drift apart. The lambda captures nothing and receives the form when the row is
// checked.
#define REF(n) {#n, [](TMainForm& f) { return std::pair<const void*, TComponent*>(&f.n, f.n); }}
  const Ref refs[] = {
      REF(MainMenu1),  REF(File1),    REF(Help1),          REF(Howtousethisprogram1), REF(Exit2),
      REF(TechnicalSupport1), REF(BoardImage1), REF(SetSup), REF(ModeHLT),            REF(ModePNL),
      REF(ModeTx),     REF(Label3),   REF(modeJMP),        REF(modeCOMBO),            REF(ledHLT),
      REF(ledPNL),     REF(usbHLT),   REF(usbPNL),         REF(ModeRx),               REF(Term),
      REF(TxRxPlus),   REF(TxRxMinus), REF(Label2),        REF(Label4),               REF(Label5),
      REF(Label6),     REF(Label1),   REF(Label7),         REF(Label8),               REF(ModeHLT2),
      REF(commLedHighlight), REF(commLedPanel), REF(connecterHighlight1), REF(connectorHighlight2),
      REF(serialConnectorPanel),
  };
#undef REF
  const void* previous = nullptr;
  for (const Ref& r : refs) {
    auto [field, value] = r.Get(*Form);
    TComponent* named = Form->FindComponent(r.Name);
    ASSERT_NE(named, nullptr) << r.Name;
    EXPECT_EQ(named, value) << r.Name;
    // Members declared later in a class lie at higher addresses, so rising addresses mean
    // declaration order. std::less is used because it orders any two pointers, which the built-in
    // comparison does not promise. Moving a field in TMainForm fails here even when every
    // reference is still right.
    EXPECT_TRUE(std::less<const void*>()(previous, field)) << r.Name << " is out of declaration order";
    previous = field;
  }
}

TEST_F(MainFormTest, TreeHoldsTheStoredComponentsInCreationAndChildOrder) {
  struct Row {
    const char* Name;
    const char* Class;
    const char* Parent;
  };
  // The rows stand in creation order, with each parent ahead of its children: the board image and
  // its markers, the panels, then the menu and the supporter. A component added to the description
  // needs a row at its matching place.
  const Row rows[] = {
      {"BoardImage1", "TBoardImage", "MainForm"},
      {"ModeHLT", "TBoardHighlight", "BoardImage1"},
      {"ledHLT", "TBoardHighlight", "BoardImage1"},
      {"usbHLT", "TBoardHighlight", "BoardImage1"},
      {"ModeHLT2", "TBoardHighlight", "BoardImage1"},
      {"commLedHighlight", "TBoardHighlight", "BoardImage1"},
      {"connecterHighlight1", "TBoardHighlight", "BoardImage1"},
      {"connectorHighlight2", "TBoardHighlight", "BoardImage1"},
      {"ModePNL", "TRadioPanel", "MainForm"},
      {"ModeTx", "TTwoJumper", "ModePNL"},
      {"Label3", "TLabel", "ModePNL"},
      {"modeJMP", "TThreeJumper", "ModePNL"},
      {"ModeRx", "TTwoJumper", "ModePNL"},
      {"Term", "TTwoJumper", "ModePNL"},
      {"TxRxPlus", "TTwoJumper", "ModePNL"},
      {"TxRxMinus", "TTwoJumper", "ModePNL"},
      {"Label2", "TLabel", "ModePNL"},
      {"Label4", "TLabel", "ModePNL"},
      {"Label5", "TLabel", "ModePNL"},
      {"Label6", "TLabel", "ModePNL"},
      {"Label1", "TLabel", "ModePNL"},
      {"Label7", "TLabel", "ModePNL"},
      {"Label8", "TLabel", "ModePNL"},
      {"modeCOMBO", "TComboBox", "ModePNL"},
      {"ledPNL", "TRadioPanel", "MainForm"},
      {"usbPNL", "TRadioPanel", "MainForm"},
      {"commLedPanel", "TRadioPanel", "MainForm"},
      {"serialConnectorPanel", "TRadioPanel", "MainForm"},
      {"MainMenu1", "TMainMenu", "-"},
      {"File1", "TMenuItem", "MainMenu1"},
      {"Exit2", "TMenuItem", "File1"},
      {"Help1", "TMenuItem", "MainMenu1"},
      {"Howtousethisprogram1", "TMenuItem", "Help1"},
      {"TechnicalSupport1", "TMenuItem", "Help1"},
      {"SetSup", "TSetupSupporter", "-"},
  };
  EXPECT_EQ(Form->Name(), "MainForm");
  // This has to stop the test on a mismatch, because the loop below runs over the form's
  // components and uses the same index into the table.
  ASSERT_EQ(Form->ComponentCount(), static_cast<int>(std::size(rows)));
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* c = Form->Components(i);
    EXPECT_EQ(c->Name(), rows[i].Name) << "component " << i;
    EXPECT_STREQ(c->ClassName(), rows[i].Class) << rows[i].Name;
    EXPECT_EQ(ParentName(c), rows[i].Parent) << rows[i].Name;
  }
  EXPECT_EQ(ChildNames(Form->BoardImage1), (std::vector<String>{"ModeHLT", "ledHLT", "usbHLT", "ModeHLT2", "commLedHighlight",
                                                                "connecterHighlight1", "connectorHighlight2"}));
  EXPECT_EQ(ChildNames(Form->ModePNL),
            (std::vector<String>{"ModeTx", "Label3", "modeJMP", "ModeRx", "Term", "TxRxPlus", "TxRxMinus", "Label2", "Label4",
                                 "Label5", "Label6", "Label1", "Label7", "Label8", "modeCOMBO"}));
  // The menu and the supporter belong to the form as components but are not controls, so they are
  // missing from this list.
  EXPECT_EQ(ChildNames(Form), (std::vector<String>{"BoardImage1", "ModePNL", "ledPNL", "usbPNL", "commLedPanel",
                                                   "serialConnectorPanel"}));
}

TEST_F(MainFormTest, ControlsHaveTheirStoredBounds) {
  // Labels keep AutoSize: their size follows their caption in the font, so only their
  // position is the stored one (Width -1).
  struct Row {
    const char* Name;
    int Left, Top, Width, Height;
  };
  // Positions are relative to the parent, so those of the markers count from the board image's
  // corner. A marker may reach past the image: ledHLT ends at 560 + 64 = 624, two pixels below the
  // image's height of 622.
  const Row rows[] = {
      {"BoardImage1", 134, 10, 600, 622},
      {"ModeHLT", 152, 136, 121, 63},       {"ledHLT", 52, 560, 33, 64},
      {"usbHLT", 148, 520, 81, 104},        {"ModeHLT2", 379, 143, 129, 57},
      {"commLedHighlight", 264, 24, 73, 57}, {"connecterHighlight1", 56, 0, 201, 121},
      {"connectorHighlight2", 344, 0, 217, 121},
      {"ModePNL", 624, 193, 201, 200},      {"ledPNL", 88, 392, 194, 9},
      {"usbPNL", 288, 392, 194, 9},         {"commLedPanel", 664, 40, 169, 9},
      {"serialConnectorPanel", 16, 136, 257, 9},
      {"ModeTx", 96, 56, 34, 18},           {"modeJMP", 88, 16, 43, 18},
      {"ModeRx", 96, 72, 34, 18},           {"Term", 96, 88, 34, 18},
      {"TxRxPlus", 96, 104, 34, 18},        {"TxRxMinus", 96, 120, 34, 18},
      {"modeCOMBO", 16, 160, 177, 21},
      {"Label3", 8, 56, -1, -1},            {"Label2", 8, 72, -1, -1},
      {"Label4", 8, 88, -1, -1},            {"Label5", 8, 104, -1, -1},
      {"Label6", 8, 120, -1, -1},           {"Label1", 136, 16, -1, -1},
      {"Label7", 48, 8, -1, -1},            {"Label8", 48, 24, -1, -1},
  };
  for (const Row& r : rows) {
    // The cast gives null both for a missing name and for a component that is not a control, so
    // the next check covers either case.
    auto* c = dynamic_cast<TControl*>(Form->FindComponent(r.Name));
    ASSERT_NE(c, nullptr) << r.Name;
    EXPECT_EQ(c->Left(), r.Left) << r.Name;
    EXPECT_EQ(c->Top(), r.Top) << r.Name;
    if (r.Width >= 0) {
      EXPECT_EQ(c->Width(), r.Width) << r.Name;
      EXPECT_EQ(c->Height(), r.Height) << r.Name;
    }
  }
}

TEST_F(MainFormTest, FormBoardImageAndSupporterHaveTheirStoredValues) {
  EXPECT_EQ(Form->Caption(), "Setup");
  // Bounds takes a position and a size, unlike Rect, which takes edges: the right edge here is 207
  // + 929 = 1136. The form is set to start maximised, yet it keeps the stored rectangle until it
  // is shown.
  EXPECT_EQ(Form->BoundsRect(), Bounds(207, 160, 929, 817));
  EXPECT_EQ(Form->RestoredBounds(), Bounds(207, 160, 929, 817));
  EXPECT_EQ(Form->Align(), alClient);
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  EXPECT_EQ(Form->Color(), clWhite);
  EXPECT_EQ(Form->Font().Name(), "MS Sans Serif");
  EXPECT_EQ(Form->Font().Height(), -11);
  EXPECT_EQ(Form->Font().Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(Form->Font().Color(), clWindowText);
  EXPECT_TRUE(Form->Font().Style().Empty());
  EXPECT_EQ(Form->Menu(), Form->MainMenu1);
  EXPECT_FALSE(Form->OldCreateOrder());
  EXPECT_EQ(Form->PixelsPerInch(), 96);
  EXPECT_EQ(Form->TextHeight(), 13);
  // Events compare equal when built from the same method and the same object, so this also proves
  // that the handler is bound to this form.
  EXPECT_EQ(Form->OnCreate, MakeEvent<&TMainForm::FormCreate>(Form));
  EXPECT_FALSE(Form->Visible());

  TBoardImage* board = Form->BoardImage1;
  EXPECT_FALSE(board->AutoSize());
  EXPECT_TRUE(board->Stretch());
  // The marker and the menu named here are created after the board image, so both references can
  // only be filled in once those later components exist.
  EXPECT_EQ(board->First(), Form->ModeHLT);
  EXPECT_EQ(board->Menu(), Form->MainMenu1);
  EXPECT_TRUE(board->CenterOnForm());
  EXPECT_TRUE(board->Scale());
  EXPECT_FALSE(board->Center());
  EXPECT_FALSE(board->Transparent());
  auto* jpeg = dynamic_cast<TJPEGImage*>(board->Picture()->Graphic());
  ASSERT_NE(jpeg, nullptr);
  // The picture has the same 600 by 622 pixels as the board image's stored size, so stretching
  // leaves it at its natural scale.
  EXPECT_EQ(jpeg->Width(), 600);
  EXPECT_EQ(jpeg->Height(), 622);
  EXPECT_TRUE(jpeg->ProgressiveEncoding());

  TSetupSupporter* sup = Form->SetSup;
  EXPECT_EQ(sup->CompanyName(), "Vandrel");
  EXPECT_EQ(sup->CardNameA(), "Corvel-2");
  EXPECT_EQ(sup->CardNameB(), "Corvel-2");
  EXPECT_FALSE(sup->UseCardNameB());
  EXPECT_EQ(sup->CallHow(), "between 8 am and 5 pm Pacific Time at 1-800-555-0143");
  EXPECT_TRUE(sup->MultiPort());
  EXPECT_EQ(sup->Channels(), 4);
  EXPECT_TRUE(sup->ChangeButtons());
  EXPECT_TRUE(sup->bSeries());
  EXPECT_FALSE(sup->OnGetCardString.Assigned());
  EXPECT_FALSE(sup->OnGetCalibString.Assigned());
  EXPECT_FALSE(sup->OnBeginCalib().Assigned());
  EXPECT_FALSE(sup->OnStartButtonClick.Assigned());
  EXPECT_FALSE(sup->OnStopButtonClick.Assigned());
}

TEST_F(MainFormTest, HighlightsAndRadioPanelsHaveTheirStoredValues) {
  // Pointers to members let a row name a field of the form without holding the object; Form->*
  // resolves them when the row is checked.
  struct Highlight {
    TBoardHighlight* TMainForm::*Field;
    THighlightType Type;
    TRadioPanel* TMainForm::*Panel;
    const char* Title;
    int Tag;
  };
  // Seven markers share five panels: both "Mode Settings" markers use ModePNL and both "Serial
  // Connector" markers use serialConnectorPanel. The panel check compares pointers, so a pair must
  // refer to the very same object.
  const Highlight highlights[] = {
      {&TMainForm::ModeHLT, htSettings, &TMainForm::ModePNL, "Mode Settings", 0},
      {&TMainForm::ledHLT, htOptions, &TMainForm::ledPNL, "LED info", 1},
      {&TMainForm::usbHLT, htOptions, &TMainForm::usbPNL, "USB Connector", 0},
      {&TMainForm::ModeHLT2, htSettings, &TMainForm::ModePNL, "Mode Settings", 0},
      {&TMainForm::commLedHighlight, htOptions, &TMainForm::commLedPanel, "Comm LEDs", 0},
      {&TMainForm::connecterHighlight1, htOptions, &TMainForm::serialConnectorPanel, "Serial Connector", 0},
      {&TMainForm::connectorHighlight2, htOptions, &TMainForm::serialConnectorPanel, "Serial Connector", 0},
  };
  for (const Highlight& h : highlights) {
    TBoardHighlight* hl = Form->*h.Field;
    EXPECT_EQ(hl->HighlightType(), h.Type) << hl->Name();
    // The colour follows from the type: blue for htOptions, yellow for htSettings. A further type
    // would be expected yellow here until it gets a case of its own.
    EXPECT_EQ(hl->RingColor(), h.Type == htOptions ? clBlue : clYellow) << hl->Name();
    EXPECT_EQ(hl->RadioPanel(), Form->*h.Panel) << hl->Name();
    EXPECT_EQ(hl->Title(), h.Title) << hl->Name();
    EXPECT_EQ(hl->Tag(), h.Tag) << hl->Name();
    EXPECT_TRUE(hl->CreatePopup()) << hl->Name();
    EXPECT_TRUE(hl->Visible()) << hl->Name();
  }

  struct Panel {
    TRadioPanel* TMainForm::*Field;
    int TabOrder;
    std::vector<String> Lines;
  };
  // The tab orders 1 to 5 match the panels' places among the form's children, where the board
  // image is at 0. Neighbouring literals join into one string, so ModePNL has two lines, not
  // three.
  const Panel panels[] = {
      {&TMainForm::ModePNL, 1,
       {"You may click on the jumpers or use the drop down list to select the mode for operation. When you have found "
        "the configuration for the mode you want, place the jumpers on the board in the same manner shown on screen.",
        "Each Channel may be configured independantly."}},
      {&TMainForm::ledPNL, 2, {"LED Power indicator", ""}},
      {&TMainForm::usbPNL, 3, {"The USB connector on this board is a USB type B socket."}},
      {&TMainForm::commLedPanel, 4, {"These LEDs indicate activity on the serial ports."}},
      {&TMainForm::serialConnectorPanel, 5, {"These are standard DB9 connectors for the serial ports."}},
  };
  for (const Panel& p : panels) {
    TRadioPanel* panel = Form->*p.Field;
    EXPECT_EQ(panel->Lines().ToVector(), p.Lines) << panel->Name();
    EXPECT_EQ(panel->TabOrder(), p.TabOrder) << panel->Name();
    EXPECT_EQ(panel->BevelOuter(), bvNone) << panel->Name();
    // The panels start hidden while their markers are visible; a panel comes into view when a
    // hover moves it into its marker's popup.
    EXPECT_FALSE(panel->Visible()) << panel->Name();
    EXPECT_FALSE(panel->RadioEnabled()) << panel->Name();
    // The memo's height is a value of its own and does not follow the panel's: ledPNL is only 9
    // high and still stores 58.
    EXPECT_EQ(panel->MemoHeight(), 58) << panel->Name();
  }
}

TEST_F(MainFormTest, ModePanelHoldsTheStoredJumpersLabelsAndModeList) {
  struct Label {
    TLabel* TMainForm::*Field;
    const char* Caption;
  };
  const Label labels[] = {
      {&TMainForm::Label3, "RS485 Mode TX"}, {&TMainForm::Label2, "RS485 Mode RX"}, {&TMainForm::Label4, "RS485 TERM"},
      {&TMainForm::Label5, "RS 485 TxRx+"},  {&TMainForm::Label6, "RS 485 TxRx-"},  {&TMainForm::Label1, "RS232"},
      {&TMainForm::Label7, "RS422/"},        {&TMainForm::Label8, "RS485"},
  };
  for (const Label& l : labels) EXPECT_EQ((Form->*l.Field)->Caption(), l.Caption);

  // The expected handlers are built with the fixture's form, so this table can only be filled once
  // the form exists. Each jumper has its own handler, and a swapped pair would fail.
  const struct {
    TTwoJumper* TMainForm::*Field;
    TNotifyEvent Handler;
  } jumpers[] = {
      {&TMainForm::ModeTx, MakeEvent<&TMainForm::ModeTxClick>(Form)},
      {&TMainForm::ModeRx, MakeEvent<&TMainForm::ModeRxClick>(Form)},
      {&TMainForm::Term, MakeEvent<&TMainForm::TermClick>(Form)},
      {&TMainForm::TxRxPlus, MakeEvent<&TMainForm::TxRxPlusClick>(Form)},
      {&TMainForm::TxRxMinus, MakeEvent<&TMainForm::TxRxMinusClick>(Form)},
  };
  for (const auto& jumper : jumpers) {
    TTwoJumper* j = Form->*jumper.Field;
    EXPECT_FALSE(j->Closed()) << j->Name();
    EXPECT_EQ(j->Orientation(), otUp) << j->Name();
    EXPECT_EQ(j->BorderStyle(), bsSingle) << j->Name();
    EXPECT_EQ(j->OnClick, jumper.Handler) << j->Name();
  }
  EXPECT_EQ(Form->modeJMP->JumperState(), jsLeft);
  EXPECT_EQ(Form->modeJMP->Orientation(), otDown);
  EXPECT_TRUE(Form->modeJMP->AllowOpen());
  EXPECT_EQ(Form->modeJMP->OnClick, MakeEvent<&TMainForm::modeJMPClick>(Form));

  TComboBox* combo = Form->modeCOMBO;
  // The order counts as well as the texts, because the list is addressed by index: "RS 232 Mode"
  // must stay first for the start state, index 0, to mean that mode.
  EXPECT_EQ(combo->Items().ToVector(),
            (std::vector<String>{"RS 232 Mode", "RS 422 Mode", "RS 485 Two Wire Mode", "RS 485 Two Wire Mode-TERM",
                                 "RS 485 Four Wire Mode", "RS 485 Four Wire Mode-TERM", "Channel Disabled"}));
  EXPECT_EQ(combo->ItemHeight(), 13);
  EXPECT_EQ(combo->TabOrder(), 0);
  EXPECT_EQ(combo->Style(), csDropDown);
  EXPECT_EQ(combo->OnChange, MakeEvent<&TMainForm::modeCOMBOChange>(Form));
}

TEST_F(MainFormTest, MainMenuHasTheStoredItemsAndHandlers) {
  // Items() gives the menu's root, which is not an entry itself; its children are the entries of
  // the bar.
  TMenuItem* bar = Form->MainMenu1->Items();
  // The form has not been shown, so only the stored entries are present. Those for the markers,
  // such as "Serial Connector", are added later and would change the counts.
  ASSERT_EQ(bar->Count(), 2);
  EXPECT_EQ(bar->Items(0), Form->File1);
  EXPECT_EQ(bar->Items(1), Form->Help1);
  // The ampersand marks the access key and is part of the stored caption, so comparisons have to
  // include it.
  EXPECT_EQ(Form->File1->Caption(), "&File");
  EXPECT_EQ(Form->Help1->Caption(), "&Help");
  EXPECT_FALSE(Form->File1->OnClick.Assigned());
  EXPECT_FALSE(Form->Help1->OnClick.Assigned());
  ASSERT_EQ(Form->File1->Count(), 1);
  EXPECT_EQ(Form->File1->Items(0), Form->Exit2);
  ASSERT_EQ(Form->Help1->Count(), 2);
  EXPECT_EQ(Form->Help1->Items(0), Form->Howtousethisprogram1);
  EXPECT_EQ(Form->Help1->Items(1), Form->TechnicalSupport1);
  EXPECT_EQ(Form->Exit2->Caption(), "&Exit");
  EXPECT_EQ(Form->Howtousethisprogram1->Caption(), "H&ow to use this program");
  EXPECT_EQ(Form->TechnicalSupport1->Caption(), "&Technical Support");
  EXPECT_EQ(Form->Exit2->OnClick, MakeEvent<&TMainForm::Exit2Click>(Form));
  EXPECT_EQ(Form->Howtousethisprogram1->OnClick, MakeEvent<&TMainForm::Howtousethisprogram1Click>(Form));
  EXPECT_EQ(Form->TechnicalSupport1->OnClick, MakeEvent<&TMainForm::TechnicalSupport1Click>(Form));
}

// Shows that maximising changes only the current bounds: the stored rectangle survives in
// RestoredBounds, and going back to wsNormal applies it again.
TEST_F(MainFormTest, RunsMaximisedAndKeepsTheStoredBoundsForRestoring) {
  Application->Run();
  EXPECT_TRUE(Form->Visible());
  EXPECT_EQ(Form->BoundsRect(), Rect(0, 0, Screen->Width(), Screen->Height()));
  EXPECT_EQ(Form->RestoredBounds(), Bounds(207, 160, 929, 817));
  Form->SetWindowState(wsNormal);
  EXPECT_EQ(Form->BoundsRect(), Bounds(207, 160, 929, 817));
}

// Whatever changes the window's size (the window manager maximising it late, the user
// restoring or resizing it, a frame that comes and goes), the board centres itself at the
// next paint without a hover, and popups are placed from its stored position.
TEST_F(MainFormTest, TheBoardRecentresAfterEverySizeChangeWithoutAHover) {
  auto* board = dynamic_cast<TBoardImage*>(Form->FindComponent("BoardImage1"));
  ASSERT_NE(board, nullptr);
  Form->SetWindowState(wsNormal);  // first shown at its restore size, as before a late maximise
  Application->Run();
  FSession.Platform().ProcessMessages();
  // Half of the space left over, rounded down by integer division: (929 - 600) / 2 = 164 and (817
  // - 622) / 2 = 97.
  EXPECT_EQ(board->Left(), (929 - 600) / 2);
  EXPECT_EQ(board->Top(), (817 - 622) / 2);
  struct TCase {
    const char* What;
    std::function<void()> Do;
    int Left, Top;
  };
  // The cases build on one another, since each starts from the state the one before left, so their
  // order matters. The expected places follow the same rule: a width of 1000 gives (1000 - 600) /
  // 2 = 200, and a height of 900 gives (900 - 622) / 2 = 139.
  const TCase cases[] = {
      {"maximised by the window manager", [&] { Application->WindowStateChanged(Form, wsMaximized); }, 340, 201},
      {"restored by the user", [&] { Application->WindowStateChanged(Form, wsNormal); }, 164, 97},
      {"resized by the user", [&] { Application->WindowMovedByUser(Form, Bounds(40, 60, 1000, 900)); }, 200, 139},
      {"its frame grew", [&] {
         // The frame is reported first and the larger window after it. The expected place comes
         // from the grown size: (1008 - 600) / 2 = 204 and (908 - 622) / 2 = 143.
         Application->WindowFrameChanged(Form, TSize{8, 8});
         Application->WindowMovedByUser(Form, Bounds(36, 56, 1008, 908));
       }, 204, 143},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    c.Do();
    // The board is moved in the course of the paint, so the loop must take its turn before the
    // position is read. No mouse move is made, which is the point of the test.
    FSession.Platform().ProcessMessages();
    EXPECT_EQ(board->Left(), c.Left);
    EXPECT_EQ(board->Top(), c.Top);
    EXPECT_FALSE(board->SurfaceDirty());
  }
  // Centring changes Left and Top only; the design position still holds the stored 134 and 10
  // after all the moves.
  EXPECT_EQ(board->DesignLeft(), 134);
  EXPECT_EQ(board->DesignTop(), 10);
}
