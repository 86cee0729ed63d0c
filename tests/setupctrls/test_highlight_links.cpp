// Highlight markers, their behaviour: entering and leaving (directly and through the
// headless mouse), forwarding to linked highlights, the leave rule's cursor test against a
// popup, pinning, activation order, closing, CM_ACTIVATEFIRST, the text functions and the
// Title and RadioPanel writers.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Bitmap.h"
#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/PopupForm.h"
#include "setupctrls/RadioPanel.h"

namespace {

using TLog = std::vector<std::string>;

TColor PixelOf(const TBitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.ScanLine(y) + 4 * x;
  return RGB(p[2], p[1], p[0]);
}

// A highlight that notes every mouse notification it receives ("E enter 0": name, kind,
// WParam). It names no class of its own, so every class-name test takes it for a
// TBoardHighlight.
class TNotedHighlight : public TBoardHighlight {
 public:
  TNotedHighlight(TComponent* owner, TLog* log) : TBoardHighlight(owner), FLog(log) {}
  void WndProc(TMessage& m) override {
    if (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE)
      FLog->push_back(Name() + (m.Msg == CM_MOUSEENTER ? " enter " : " leave ") + std::to_string(m.WParam));
    TBoardHighlight::WndProc(m);
  }
  // Gives the marker a popup at `bounds` on the screen, as its first entering would make
  // one: a shown stay-on-top tool window owned by the marker, captioned with the Title
  // without '&', with the kind in its Tag, closed through PopupClose. CreatePopup is
  // switched on, so entering shows this popup again.
  TPopupForm* GivePopup(const TRect& bounds) {
    auto* popup = new TPopupForm(this);
    popup->SetHighlight(this);
    popup->SetBorderStyle(bsSizeToolWin);
    popup->SetFormStyle(fsStayOnTop);
    popup->SetCaption(CaptionText());
    popup->SetTag(static_cast<LPARAM>(HighlightType()));
    popup->SetPosition(poDesigned);
    popup->SetBoundsRect(bounds);
    popup->OnClose = MakeEvent<&TBoardHighlight::PopupClose>(this);
    SetCreatePopup(true);
    FPopup = popup;
    popup->Show();
    return popup;
  }

 private:
  TLog* FLog;
};

// Derived classes never take part in linking, whatever their Title and kind.
class TDerivedHighlight : public TNotedHighlight {
  TK_CLASS(TDerivedHighlight, TNotedHighlight)
 public:
  using TNotedHighlight::TNotedHighlight;
};
TK_IMPLEMENT_CLASS(TDerivedHighlight, TNotedHighlight)

// A shown form 600 x 400 at (0, 0) holding a board image at (10, 10), 500 x 200, not
// centred, with a plain picture. Markers are 40 x 40, placed in a row in the order added.
// They open no popup of their own (CreatePopup off) unless a test gives them one.
struct LinkScene : ::testing::Test {
  THeadlessSession Session;
  THeadlessPlatform& Ui = Session.Platform();
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TBoardImage* Board = new TBoardImage(Form.get());
  TLog Log;

  LinkScene() {
    Form->SetPosition(poDesigned);
    Form->SetBounds(0, 0, 600, 400);
    Board->SetParent(Form.get());
    Board->SetCenterOnForm(false);
    Board->SetAutoSize(false);
    Board->SetBounds(10, 10, 500, 200);
    TBitmap picture(500, 200);
    picture.Canvas().Brush().SetColor(clGray);
    picture.Canvas().FillRect(Rect(0, 0, 500, 200));
    TPicture p;
    p.SetGraphic(&picture);
    Board->SetPicture(&p);
  }

  template <typename T = TNotedHighlight>
  T* Add(const char* name, const String& title, THighlightType type = htOptions, TWinControl* parent = nullptr) {
    auto* h = new T(Form.get(), &Log);
    h->SetName(name);
    h->SetTitle(title);
    h->SetHighlightType(type);
    h->SetCreatePopup(false);
    TWinControl* p = parent ? parent : Board;
    h->SetBounds(10 + 50 * p->ControlCount(), 20, 40, 40);
    h->SetParent(p);
    return h;
  }

  void ShowAndPaint() {
    Form->Show();
    Ui.ProcessMessages();
    Log.clear();
  }

  std::vector<String> ChildNames() const {
    std::vector<String> names;
    for (int i = 0; i < Board->ControlCount(); ++i) names.push_back(Board->Controls(i)->Name());
    return names;
  }
  static std::string LitNames(std::initializer_list<TBoardHighlight*> all) {
    std::string s;
    for (TBoardHighlight* h : all)
      if (h->Lit()) s += (s.empty() ? "" : " ") + h->Name();
    return s;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Entering and leaving, forwarding

TEST_F(LinkScene, EnteringLightsAndForwardsOnceToEachLinkedHighlightInChildOrder) {
  TNotedHighlight* l = Add("L", "T");
  TDerivedHighlight* d = Add<TDerivedHighlight>("D", "T");
  TNotedHighlight* e = Add("E", "T");
  TNotedHighlight* o = Add("O", "U");                 // another title
  TNotedHighlight* k = Add("K", "T", htSettings);     // another kind
  TNotedHighlight* c = Add("C", "t");                 // titles compare with case
  const auto all = {static_cast<TBoardHighlight*>(l), static_cast<TBoardHighlight*>(d), static_cast<TBoardHighlight*>(e),
                    static_cast<TBoardHighlight*>(o), static_cast<TBoardHighlight*>(k), static_cast<TBoardHighlight*>(c)};

  l->Perform(CM_MOUSEENTER, 1, 0);  // a forwarded notification: handled, not forwarded again
  EXPECT_EQ(Log, (TLog{"L enter 1"}));
  EXPECT_EQ(LitNames(all), "L");
  Log.clear();

  e->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(Log, (TLog{"E enter 0", "L enter 1", "E enter 1"}));
  EXPECT_EQ(LitNames(all), "L E");
  Log.clear();

  e->Perform(CM_MOUSEENTER, 0, 0);  // already lit: nothing at all
  EXPECT_EQ(Log, (TLog{"E enter 0"}));
  Log.clear();

  e->Perform(CM_MOUSELEAVE, 0, 0);  // forwarded the same way; nobody goes dark
  EXPECT_EQ(Log, (TLog{"E leave 0", "L leave 1", "E leave 1"}));
  EXPECT_EQ(LitNames(all), "L E");
  Log.clear();

  d->Perform(CM_MOUSELEAVE, 0, 0);  // an unlit marker ignores leaving
  EXPECT_EQ(Log, (TLog{"D leave 0"}));
}

TEST_F(LinkScene, UnderAParentThatIsNoBoardImageNothingIsLinked) {
  auto* panel = new TPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetBounds(10, 250, 300, 100);
  TNotedHighlight* a = Add("A", "T", htOptions, panel);
  TNotedHighlight* b = Add("B", "T", htOptions, panel);
  a->Perform(CM_MOUSEENTER, 0, 0);
  a->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Log, (TLog{"A enter 0", "A leave 0"}));
  EXPECT_EQ(LitNames({a, b}), "A");
}

// The core sends the notifications from its idle moment; the lit look is painted in the
// same turn of the loop.
TEST_F(LinkScene, TheHeadlessMouseLightsMarkersAndTheLitLookReachesTheSurface) {
  TNotedHighlight* e = Add("E", "T");
  TNotedHighlight* l = Add("L", "T");
  TNotedHighlight* o = Add("O", "U");
  ShowAndPaint();
  const TColor normal = Board->Surface()->Canvas().Pixels(e->Left() + 35, e->Top() + 20);

  Ui.MoveTo(e, 20, 20);
  EXPECT_EQ(Log, (TLog{"E enter 0", "E enter 1", "L enter 1"}));
  EXPECT_EQ(LitNames({e, l, o}), "E L");
  EXPECT_FALSE(Board->SurfaceDirty());
  for (TBoardHighlight* h : {static_cast<TBoardHighlight*>(e), static_cast<TBoardHighlight*>(l)}) {
    const TColor shown = Board->Surface()->Canvas().Pixels(h->Left() + 35, h->Top() + 20);
    EXPECT_NE(shown, normal) << h->Name();
    EXPECT_EQ(shown, PixelOf(h->HotImage(), 35, 20)) << h->Name();
  }
  Log.clear();

  Ui.MoveTo(o, 5, 5);
  EXPECT_EQ(Log, (TLog{"E leave 0", "E leave 1", "L leave 1", "O enter 0", "O enter 1"}));
  Log.clear();
  Ui.LeaveWindows();
  EXPECT_EQ(Log, (TLog{"O leave 0", "O leave 1"}));
  EXPECT_EQ(LitNames({e, l, o}), "E L O");  // leaving never unlights
}

// ---------------------------------------------------------------------------------------
// The leave rule with a popup: the cursor inside the popup's outer rectangle holds it,
// outside closes it and every linked marker goes dark. The popup may belong to the marker
// left or to a linked one.

TEST_F(LinkScene, LeavingHoldsThePopupWhenTheCursorIsInItAndClosesItOtherwise) {
  const TRect popupBounds = Bounds(300, 400, 150, 100);
  struct Case {
    TPoint Cursor;
    bool Inside;
  };
  const Case cases[] = {
      {Point(300, 400), true},  {Point(449, 499), true},   {Point(375, 450), true},
      {Point(450, 400), false}, {Point(300, 500), false},  {Point(299, 450), false}, {Point(375, 399), false},
  };
  for (bool linkedOwnsPopup : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (linkedOwnsPopup ? "linked owner" : "own popup") << ", cursor at " << c.Cursor.X
                                      << "," << c.Cursor.Y);
      for (int i = Board->ControlCount(); i-- > 0;) delete Board->Controls(i);
      TNotedHighlight* e = Add("E", "T");
      TNotedHighlight* l = Add("L", "T");
      TPopupForm* popup = (linkedOwnsPopup ? l : e)->GivePopup(popupBounds);
      e->Perform(CM_MOUSEENTER, 0, 0);
      Ui.SetCursorPos(c.Cursor);
      e->Perform(CM_MOUSELEAVE, 0, 0);
      EXPECT_EQ(popup->Visible(), c.Inside);
      EXPECT_EQ(popup->CloseOnLeave(), c.Inside);
      EXPECT_EQ(LitNames({e, l}), c.Inside ? "E L" : "");
      EXPECT_EQ((linkedOwnsPopup ? l : e)->Pinned(), c.Inside);
      EXPECT_EQ(popup->Active(), c.Inside);
      delete popup;
    }
  }
}

TEST_F(LinkScene, AClickPinsThePopupSoLeavingKeepsItUntilItCloses) {
  struct TClicks {
    TLog* Log;
    void Clicked(TObject*) { Log->push_back("click"); }
  } clicks{&Log};
  TNotedHighlight* e = Add("E", "T");
  TNotedHighlight* l = Add("L", "T");
  e->OnClick = MakeEvent<&TClicks::Clicked>(&clicks);
  ShowAndPaint();
  TPopupForm* popup = e->GivePopup(Bounds(300, 400, 150, 100));

  Ui.ClickControl(e);
  EXPECT_EQ(Log, (TLog{"E enter 0", "E enter 1", "L enter 1", "click"}));
  EXPECT_TRUE(e->Pinned());
  Ui.MoveTo(Form.get(), 500, 300);  // leaving for a place outside the popup
  EXPECT_TRUE(popup->Visible());
  EXPECT_EQ(LitNames({e, l}), "E L");

  e->DoneClick(nullptr);  // closing unlights the group and ends the hold
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(LitNames({e, l}), "");
  EXPECT_FALSE(popup->CloseOnLeave());
}

// A click reported together with the move that led to it still leaves the marker the
// cursor came from: its popup closes.
TEST_F(LinkScene, ClickingAnotherMarkerStraightAwayClosesThePopupOfTheFirst) {
  TNotedHighlight* e = Add("E", "T");
  TNotedHighlight* o = Add("O", "U");
  ShowAndPaint();
  TPopupForm* popup = e->GivePopup(Bounds(300, 400, 150, 100));
  Ui.MoveTo(e, 20, 20);
  ASSERT_TRUE(popup->Visible());
  Ui.ClickControl(o);
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(LitNames({e, o}), "O");
}

TEST_F(LinkScene, ActivateFirstOpensTheFirstMarkerPinnedWithItsLinkedMarkersLit) {
  TNotedHighlight* a = Add("A", "Other");
  TNotedHighlight* e = Add("E", "T");
  TNotedHighlight* l = Add("L", "T");
  TPopupForm* popup = e->GivePopup(Bounds(300, 400, 150, 100));
  Board->SetFirst(e);
  Ui.SetCursorPos(Point(5, 390));  // away from the popup
  EXPECT_EQ(Board->Perform(CM_ACTIVATEFIRST, 0, 0), 0);
  EXPECT_EQ(LitNames({a, e, l}), "E L");
  EXPECT_TRUE(e->Pinned());
  EXPECT_TRUE(popup->Visible());
  EXPECT_EQ(Log, (TLog{"E enter 1", "L enter 1", "E leave 1", "L leave 1"}));  // the first steps run directly
}

// ---------------------------------------------------------------------------------------
// Activation

TEST_F(LinkScene, SetActiveUpdatesEachLinkedMarkerOnceAndMovesTheGroupToTheFront) {
  std::vector<TBoardHighlight*> all;
  for (const char* name : {"A", "L1", "B", "S", "C", "L2", "D"}) {
    const bool linked = name[0] == 'L' || name[0] == 'S';
    all.push_back(Add(name, linked ? "Group" : name));
  }
  auto activeNames = [&] {
    std::vector<String> names;
    for (TBoardHighlight* h : all)
      if (h->Active()) names.push_back(h->Name());
    return names;
  };
  TBoardHighlight* s = all[3];
  TBoardHighlight* l2 = all[5];
  s->SetActive(true, true);
  EXPECT_EQ(ChildNames(), (std::vector<String>{"A", "B", "C", "D", "S", "L1", "L2"}));
  EXPECT_EQ(activeNames(), (std::vector<String>{"L1", "S", "L2"}));

  l2->SetActive(false, true);  // S and L1 each move behind it once
  EXPECT_EQ(ChildNames(), (std::vector<String>{"A", "B", "C", "D", "L2", "S", "L1"}));
  EXPECT_TRUE(activeNames().empty());

  all[0]->SetActive(true, false);
  EXPECT_EQ(ChildNames(), (std::vector<String>{"B", "C", "D", "L2", "S", "L1", "A"}));
  EXPECT_EQ(activeNames(), (std::vector<String>{"A"}));
}

// ---------------------------------------------------------------------------------------
// Text

TEST(HighlightText, StripAcceleratorsRemovesEveryAmpersand) {
  const std::pair<String, String> cases[] = {
      {"&File", "File"}, {"A && B", "A  B"}, {"", ""}, {"Mode Settings", "Mode Settings"}, {"&&&", ""}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(TBoardHighlight::StripAccelerators(text), expected) << text;
}

TEST(HighlightText, MakeIdentifierLeavesAValidIdentifierOrNothing) {
  const std::pair<String, String> cases[] = {
      {"&Jumper 2", "Jumper2"}, {"2nd port", "ndport"}, {"_x-y", "_xy"}, {"123", ""},
      {"\xDC" "ber", "ber"},    {"Ready", "Ready"},     {"", ""},        {"a\xE9" "b", "ab"},
      {"  Comm LEDs", "CommLEDs"}, {"9_", "_"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(TBoardHighlight::MakeIdentifier(text), expected) << text;
}

TEST_F(LinkScene, WritingTheTitleDerivesCaptionAndIdentifierWithoutRepainting) {
  TNotedHighlight* h = Add("H", "Old");
  ShowAndPaint();
  h->SetTitle("&Serial 2 Port");
  EXPECT_EQ(h->CaptionText(), "Serial 2 Port");
  EXPECT_EQ(h->IdentText(), "Serial2Port");
  EXPECT_FALSE(Board->SurfaceDirty());
}

// ---------------------------------------------------------------------------------------
// RadioPanel: a panel held by a sibling highlight is taken only by a linked one, whatever
// the parent's class; derived highlights are not looked at.

TEST_F(LinkScene, ARadioPanelIsSharedOnlyByLinkedHighlights) {
  auto* plain = new TPanel(Form.get());
  plain->SetParent(Form.get());
  plain->SetBounds(10, 250, 500, 100);
  auto* p = new TRadioPanel(Form.get());
  auto* q = new TRadioPanel(Form.get());
  struct Case {
    const char* Title;
    THighlightType Type;
    bool Takes;
  };
  const Case cases[] = {{"Y", htOptions, false}, {"X", htOptions, true}, {"X", htSettings, false}, {"x", htOptions, false}};
  for (TWinControl* parent : {static_cast<TWinControl*>(Board), static_cast<TWinControl*>(plain)}) {
    TNotedHighlight* h1 = Add("H1", "X", htOptions, parent);
    h1->SetRadioPanel(p);
    TDerivedHighlight* derived = Add<TDerivedHighlight>("D1", "Z", htOptions, parent);
    derived->SetRadioPanel(q);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << parent->ClassName() << ": '" << c.Title << "' type " << static_cast<int>(c.Type));
      TNotedHighlight* h = Add("H", c.Title, c.Type, parent);
      h->SetRadioPanel(q);  // held only by a derived highlight: taken
      ASSERT_EQ(h->RadioPanel(), q);
      h->SetRadioPanel(p);
      EXPECT_EQ(h->RadioPanel(), c.Takes ? p : q);
      h->SetRadioPanel(nullptr);
      EXPECT_EQ(h->RadioPanel(), nullptr);
      delete h;
    }
    delete h1;
    delete derived;
  }
  TBoardHighlight loose(nullptr);  // without a parent there is nothing to scan
  TNotedHighlight* holder = Add("Holder", "Y");
  holder->SetRadioPanel(p);
  loose.SetRadioPanel(p);
  EXPECT_EQ(loose.RadioPanel(), p);
}
