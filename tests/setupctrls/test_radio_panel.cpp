// The radio panel: a new panel's state, the radio group its two-pin jumpers form when
// RadioEnabled is set (clicked through the headless mouse, with a log of the events),
// FinalAnchors before and after the move into a popup, and Lines copied on write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/Bitmap.h"
#include "toolkit/FormReader.h"
#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/RadioPanel.h"
#include "setupctrls/SetupCtrls.h"
#include "toolkit/StandardClasses.h"
#include "toolkit/StdCtrls.h"
#include "setupctrls/ThreeJumper.h"
#include "setupctrls/TwoJumper.h"

namespace {

class TDerivedTwoJumper : public TTwoJumper {
  TK_CLASS(TDerivedTwoJumper, TTwoJumper)
 public:
  using TTwoJumper::TTwoJumper;
};
TK_IMPLEMENT_CLASS(TDerivedTwoJumper, TTwoJumper)

class TDerivedRadioPanel : public TRadioPanel {
  TK_CLASS(TDerivedRadioPanel, TRadioPanel)
 public:
  using TRadioPanel::TRadioPanel;
};
TK_IMPLEMENT_CLASS(TDerivedRadioPanel, TRadioPanel)

// A panel on a shown form holding, in child order, the two-pin jumpers J1, J2, J3, a label,
// a three-pin jumper T (jsRight) and a jumper D of a class derived from TTwoJumper (closed).
// Events are written to a log: "change <Sender>" for OnRadioChange, "click <Sender> <J1 J2
// J3 closed as 0/1>" for the jumpers' OnClick.
struct RadioPanelFixture : ::testing::Test {
  THeadlessSession session;
  THeadlessPlatform& ui = session.Platform();
  TForm* form = new TForm(Application);
  TRadioPanel* panel = nullptr;
  TTwoJumper* j[3] = {};
  TThreeJumper* three = nullptr;
  TDerivedTwoJumper* derived = nullptr;
  std::vector<std::string> log;

  RadioPanelFixture() {
    form->SetPosition(poDesigned);
    form->SetBounds(100, 100, 300, 200);
    form->Show();
  }
  void MakePanel(TRadioPanel* p) {
    panel = p;
    panel->SetParent(form);
    panel->SetVisible(true);
    panel->OnRadioChange = MakeEvent<&RadioPanelFixture::RadioChanged>(this);
    for (int i = 0; i < 3; ++i) {
      j[i] = new TTwoJumper(form);
      j[i]->SetName("J" + std::to_string(i + 1));
      j[i]->SetBounds(96, 10 + 20 * i, 34, 18);
      j[i]->SetParent(panel);
      j[i]->OnClick = MakeEvent<&RadioPanelFixture::Clicked>(this);
    }
    auto* label = new TLabel(form);
    label->SetBounds(8, 10, 80, 13);
    label->SetParent(panel);
    three = new TThreeJumper(form);
    three->SetBounds(140, 10, 43, 18);
    three->SetJumperState(jsRight);
    three->SetParent(panel);
    derived = new TDerivedTwoJumper(form);
    derived->SetName("D");
    derived->SetBounds(140, 40, 34, 18);
    derived->SetClosed(true);
    derived->SetParent(panel);
    ui.ProcessMessages();
  }
  std::string States() const {
    std::string s;
    for (TTwoJumper* jumper : j) s += jumper->Closed() ? '1' : '0';
    return s;
  }
  void RadioChanged(TObject* sender) { log.push_back("change " + static_cast<TComponent*>(sender)->Name()); }
  void Clicked(TObject* sender) { log.push_back("click " + static_cast<TComponent*>(sender)->Name() + " " + States()); }
};

// A form whose description binds the panel's and a jumper's events by name.
class TPanelHostForm : public TForm {
  TK_CLASS(TPanelHostForm, TForm)
 public:
  using TForm::TForm;
  void PanelChanged(TObject* sender) { Log.push_back("change " + static_cast<TComponent*>(sender)->Name()); }
  void JumperClick(TObject* sender) { Log.push_back("click " + static_cast<TComponent*>(sender)->Name()); }
  std::vector<std::string> Log;
};
TK_IMPLEMENT_CLASS(TPanelHostForm, TForm)

}  // namespace

TEST_F(RadioPanelFixture, ClickedJumperEndsTheOnlyClosedOneBeforeItsOnClick) {
  const struct {
    const char* Name;
    bool Derived;        // the panel's class derives from TRadioPanel
    bool RadioEnabled;
    const char* Before;  // J1 J2 J3 closed
    int Clicked;         // 0 for J1
    const char* After;
    std::vector<std::string> Log;
  } cases[] = {
      // The jumper's own toggle closes J1; nothing is left for the panel to change.
      {"all open, click J1", false, true, "000", 0, "100", {"click J1 100"}},
      {"J2 closed, click J1", false, true, "010", 0, "100", {"change J1", "click J1 100"}},
      // The toggle opens J1, the panel closes it again and reports that as a change.
      {"J1 closed, click J1", false, true, "100", 0, "100", {"change J1", "click J1 100"}},
      {"J1 and J2 closed, click J3", false, true, "110", 2, "001", {"change J3", "click J3 001"}},
      {"radio off: only the toggle", false, false, "010", 0, "110", {"click J1 110"}},
      {"derived panel class: only the toggle", true, true, "010", 0, "110", {"click J1 110"}},
  };
  for (const auto& c : cases) {
    MakePanel(c.Derived ? new TDerivedRadioPanel(form) : new TRadioPanel(form));
    panel->SetRadioEnabled(c.RadioEnabled);
    for (int i = 0; i < 3; ++i) j[i]->SetClosed(c.Before[i] == '1');
    ui.ProcessMessages();
    log.clear();
    ui.ClickControl(j[c.Clicked]);
    EXPECT_EQ(States(), c.After) << c.Name;
    EXPECT_EQ(log, c.Log) << c.Name;
    // Neither the three-pin jumper nor a class derived from TTwoJumper takes part.
    EXPECT_EQ(three->JumperState(), jsRight) << c.Name;
    EXPECT_TRUE(derived->Closed()) << c.Name;
    delete panel;
    ui.AdvanceTime(Application->DoubleClickTime() + 1);
  }
}

TEST_F(RadioPanelFixture, JumperOfADerivedClassOpensTheOthersButKeepsItsOwnState) {
  // Its click asks the panel for the radio step, but the panel only counts exact
  // TTwoJumper children, so the clicked jumper is not among those it closes.
  MakePanel(new TRadioPanel(form));
  panel->SetRadioEnabled(true);
  j[1]->SetClosed(true);
  ui.ProcessMessages();
  log.clear();
  ui.ClickControl(derived);
  EXPECT_FALSE(derived->Closed());  // its own toggle
  EXPECT_EQ(States(), "000");
  EXPECT_EQ(log, std::vector<std::string>{"change D"});
}

TEST_F(RadioPanelFixture, RadioClickWithoutTwoPinJumpersChangesNothing) {
  auto* empty = new TRadioPanel(form);
  empty->SetParent(form);
  empty->OnRadioChange = MakeEvent<&RadioPanelFixture::RadioChanged>(this);
  auto* keep = new TThreeJumper(form);
  keep->SetJumperState(jsLeft);
  keep->SetParent(empty);
  auto* elsewhere = new TTwoJumper(form);
  elsewhere->SetName("Elsewhere");
  elsewhere->SetParent(form);
  empty->RadioClick(elsewhere);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(elsewhere->Closed());
  EXPECT_EQ(keep->JumperState(), jsLeft);
}

TEST(RadioPanel, NewPanelIsHiddenWithoutBevelAndNeverShowsACaption) {
  THeadlessSession session;
  auto* form = new TForm(Application);
  auto* panel = new TRadioPanel(form);
  EXPECT_EQ(panel->BoundsRect(), Bounds(0, 0, 194, 100));
  EXPECT_FALSE(panel->Visible());
  EXPECT_EQ(panel->BevelOuter(), bvNone);
  EXPECT_EQ(panel->Lines().Count(), 0);
  EXPECT_EQ(panel->MemoHeight(), 58);
  EXPECT_FALSE(panel->RadioEnabled());
  EXPECT_EQ(panel->Anchors(), (TAnchors{akLeft, akTop}));
  EXPECT_EQ(panel->FinalAnchors(), (TAnchors{akLeft, akTop}));
  EXPECT_FALSE(panel->InPopup());
  panel->SetName("ModePNL");
  EXPECT_EQ(panel->Caption(), "");
  // A caption set from code is not painted either: the surface is the panel colour.
  panel->SetCaption("Mode");
  panel->SetParent(form);
  panel->PaintSurfaceFully();
  const TBitmap& surface = *panel->Surface();
  const std::uint32_t face = ColorToPixel(clBtnFace);
  EXPECT_EQ(std::count(surface.Bits(), surface.Bits() + surface.Width() * surface.Height(), face), 194 * 100);
}

TEST(RadioPanel, FinalAnchorsApplyOnlyOnceThePanelIsInItsPopup) {
  THeadlessSession session;
  auto* panel = new TRadioPanel(Application);
  panel->SetFinalAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  EXPECT_EQ(panel->Anchors(), (TAnchors{akLeft, akTop}));
  // The move into the popup, as the popup performs it.
  panel->SetAnchors(panel->FinalAnchors());
  panel->SetInPopup(true);
  EXPECT_EQ(panel->Anchors(), (TAnchors{akLeft, akTop, akRight, akBottom}));
  panel->SetFinalAnchors(TAnchors{akRight, akBottom});
  EXPECT_EQ(panel->Anchors(), (TAnchors{akRight, akBottom}));
}

TEST(RadioPanel, WritingLinesCopiesTheStrings) {
  THeadlessSession session;
  auto* panel = new TRadioPanel(Application);
  TStringList source{"LED Power indicator", ""};
  panel->SetLines(&source);
  source.Put(0, "changed");
  source.Add("more");
  EXPECT_EQ(panel->Lines().ToVector(), (std::vector<String>{"LED Power indicator", ""}));
}

TEST(RadioPanel, DescriptionsSetThePanelAndItsJumpersByTheirPublishedNames) {
  THeadlessSession session;
  RegisterStandardClasses();
  RegisterSetupCtrls();
  RegisterComponentClass<TPanelHostForm, TForm>({});
  RegisterPublishedMethods<TPanelHostForm>({
      PublishedMethod<&TPanelHostForm::PanelChanged>("PanelChanged"),
      PublishedMethod<&TPanelHostForm::JumperClick>("JumperClick"),
  });
  auto* form = new TPanelHostForm(Application);
  TReader::ReadRootComponent(form, R"(object HostForm: TPanelHostForm
  Left = 100
  Top = 100
  Width = 300
  Height = 240
  Position = poDesigned
  object ModePNL: TRadioPanel
    Left = 0
    Top = 0
    Width = 201
    Height = 200
    BevelOuter = bvNone
    Lines.Strings = (
      'first line'
      'second line')
    RadioEnabled = True
    MemoHeight = 40
    FinalAnchors = [akLeft, akTop, akRight]
    OnRadioChange = PanelChanged
    object ModeTx: TTwoJumper
      Left = 96
      Top = 56
      Width = 18
      Height = 34
      Orientation = otLeft
      BorderStyle = bsNone
      BaseColor = clBlue
      OnClick = JumperClick
    end
    object ModeRx: TTwoJumper
      Left = 130
      Top = 56
      Width = 34
      Height = 18
      Closed = True
    end
    object modeJMP: TThreeJumper
      Left = 88
      Top = 16
      Width = 43
      Height = 18
      JumperState = jsRight
      Orientation = otDown
      AllowOpen = False
    end
  end
end
)");
  auto* panel = dynamic_cast<TRadioPanel*>(form->FindComponent("ModePNL"));
  auto* tx = dynamic_cast<TTwoJumper*>(form->FindComponent("ModeTx"));
  auto* rx = dynamic_cast<TTwoJumper*>(form->FindComponent("ModeRx"));
  auto* three = dynamic_cast<TThreeJumper*>(form->FindComponent("modeJMP"));
  ASSERT_TRUE(panel && tx && rx && three);
  EXPECT_EQ(panel->Lines().ToVector(), (std::vector<String>{"first line", "second line"}));
  EXPECT_EQ(panel->MemoHeight(), 40);
  EXPECT_EQ(panel->Anchors(), (TAnchors{akLeft, akTop}));  // not in a popup yet
  EXPECT_EQ(panel->Caption(), "");
  EXPECT_FALSE(panel->Visible());
  EXPECT_EQ(three->JumperState(), jsRight);
  EXPECT_FALSE(three->AllowOpen());

  panel->SetVisible(true);
  form->Show();
  session.Platform().ProcessMessages();
  // The stored bounds belong to the stored orientation: loading never exchanges them.
  EXPECT_EQ(tx->BoundsRect(), Bounds(96, 56, 18, 34));
  EXPECT_EQ(three->BoundsRect(), Bounds(88, 16, 43, 18));
  EXPECT_EQ(panel->Surface()->Canvas().Pixels(96 + 9, 56 + 2), ColorToRGB(clBlue));  // open body, borderless

  session.Platform().ClickControl(tx);
  EXPECT_EQ(form->Log, (std::vector<std::string>{"change ModeTx", "click ModeTx"}));
  EXPECT_TRUE(tx->Closed());
  EXPECT_FALSE(rx->Closed());
}
