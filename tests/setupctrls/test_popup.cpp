// The highlight's popup window on the headless platform: its layout with and without a
// radio panel, its place (the panel's place shifted with the board image, kept on the
// screen), the guard that gives a popup group one window, the window coming back where
// and as large as the user left it, its layout when enlarged, activation and its own
// leave rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/PopupForm.h"
#include "setupctrls/RadioPanel.h"
#include "toolkit/StdCtrls.h"

namespace {

// A shown form at the screen's corner with a board image at (100, 60), 400 x 300, that
// keeps its place (no centring), and markers on it. Panels sit on the form, hidden, as a
// stored form keeps them. The headless frame of a tool window is 4 pixels at the sides
// and the bottom and 20 at the top.
struct Scene {
  THeadlessSession Session;
  THeadlessPlatform& Ui = Session.Platform();
  TForm* Form = new TForm(Application);
  TBoardImage* Board = new TBoardImage(Form);

  explicit Scene(int screenWidth = 1280, int screenHeight = 1024) : Session(screenWidth, screenHeight) {
    Form->SetPosition(poDesigned);
    Form->SetBounds(0, 0, 1000, 800);
    Board->SetCenterOnForm(false);
    Board->SetAutoSize(false);
    Board->SetBounds(100, 60, 400, 300);
    Board->SetParent(Form);
  }

  TRadioPanel* AddPanel(const char* name, int left, int top, int width, int height, int memoHeight = 58) {
    auto* panel = new TRadioPanel(Form);
    panel->SetName(name);
    panel->SetBounds(left, top, width, height);
    panel->SetMemoHeight(memoHeight);
    panel->Lines().Add(String("About ") + name);
    panel->SetParent(Form);
    return panel;
  }
  // Markers 40 x 40 in a row along the top of the board image.
  TBoardHighlight* AddMarker(const char* name, const String& title, THighlightType kind, TRadioPanel* panel) {
    auto* h = new TBoardHighlight(Form);
    h->SetName(name);
    h->SetTitle(title);
    h->SetHighlightType(kind);
    h->SetBounds(10 + 50 * Board->ControlCount(), 10, 40, 40);
    h->SetParent(Board);
    h->SetRadioPanel(panel);
    return h;
  }
  void ShowAndPaint() {
    Form->Show();
    Ui.ProcessMessages();
  }
  // A panel at (panelLeft, panelTop) with its marker, shown and painted, the board image
  // then moved by (moveX, moveY), and the marker entered directly (on a small screen the
  // cursor cannot reach it): the corner its popup opens at.
  TPoint PopupCorner(int panelLeft, int panelTop, int moveX = 0, int moveY = 0) {
    TRadioPanel* panel = AddPanel("P", panelLeft, panelTop, 201, 200);
    TBoardHighlight* h = AddMarker("H", "Block", htSettings, panel);
    ShowAndPaint();
    if (moveX != 0 || moveY != 0) Board->SetBounds(100 + moveX, 60 + moveY, 400, 300);
    h->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_NE(h->Popup(), nullptr);
    return h->Popup() ? Point(h->Popup()->Left(), h->Popup()->Top()) : Point(-99999, -99999);
  }
  // An empty spot of the form, away from the markers and every popup of these tests.
  void MoveAway() { Ui.MoveTo(Form, 20, 700); }

  // "client W x H" and each control of the popup by name in creation order, "name L,T WxH".
  static std::string Layout(TPopupForm* popup) {
    std::string s = "client " + std::to_string(popup->ClientWidth()) + "x" + std::to_string(popup->ClientHeight());
    for (int i = 0; i < popup->ControlCount(); ++i) {
      TControl* c = popup->Controls(i);
      if (c->ClassNameIs("TRadioPanel")) continue;
      s += "; " + c->Name() + " " + std::to_string(c->Left()) + "," + std::to_string(c->Top()) + " " +
           std::to_string(c->Width()) + "x" + std::to_string(c->Height());
    }
    return s;
  }
  template <typename T>
  static T* Child(TPopupForm* popup, const char* name) {
    return dynamic_cast<T*>(popup->FindComponent(name));
  }
};

struct PopupScene : ::testing::Test, Scene {};

}  // namespace

// ---------------------------------------------------------------------------------------
// Building

TEST(PopupLayout, WithAndWithoutAPanel) {
  struct Case {
    const char* Name;
    int PanelWidth, PanelHeight;  // 0: no panel
    const char* Layout;
    const char* Focus;
  };
  const Case cases[] = {
      {"mode panel 201 x 200", 201, 200,
       "client 201x309; PopupStatus 0,290 201x19; PreviousButton 6,265 58x25; NextButton 71,265 58x25; "
       "DoneButton 137,265 58x25; StatusMemo 6,201 189x58",
       "P"},
      {"panel 194 x 9", 194, 9,
       "client 194x118; PopupStatus 0,99 194x19; PreviousButton 6,74 58x25; NextButton 68,74 58x25; "
       "DoneButton 130,74 58x25; StatusMemo 6,10 182x58",
       "P"},
      // Outer 194 x 141 less the tool window's frame.
      {"no panel", 0, 0,
       "client 186x117; PopupStatus 0,98 186x19; PreviousButton 6,73 58x25; NextButton 64,73 58x25; "
       "DoneButton 122,73 58x25; StatusMemo 6,9 174x58",
       "DoneButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Scene scene;
    TRadioPanel* panel = c.PanelWidth ? scene.AddPanel("P", 600, 100, c.PanelWidth, c.PanelHeight) : nullptr;
    TBoardHighlight* h = scene.AddMarker("H", "&Jumper block", htCalibration, panel);
    scene.ShowAndPaint();
    scene.Ui.MoveToCentre(h);
    TPopupForm* popup = h->Popup();
    ASSERT_NE(popup, nullptr);

    EXPECT_EQ(Scene::Layout(popup), c.Layout);
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(popup->Active());
    ASSERT_NE(popup->ActiveControl(), nullptr);
    EXPECT_EQ(popup->ActiveControl()->Name(), c.Focus);
    EXPECT_EQ(popup->Caption(), "Jumper block");
    EXPECT_EQ(popup->Tag(), 2);
    EXPECT_EQ(popup->BorderStyle(), bsSizeToolWin);
    EXPECT_EQ(popup->FormStyle(), fsStayOnTop);
    EXPECT_EQ(popup->Owner(), h);
    EXPECT_EQ(popup->PopupStatus, Scene::Child<TStatusBar>(popup, "PopupStatus"));
    ASSERT_EQ(popup->PopupStatus->Panels().Count(), 1);
    EXPECT_EQ(popup->PopupStatus->Panels().Items(0)->Bevel(), pbNone);
    EXPECT_EQ(popup->Constraints().MinWidth(), popup->Width());
    EXPECT_EQ(popup->Constraints().MinHeight(), popup->Height());

    const char* captions[][2] = {{"PreviousButton", "Previous"}, {"NextButton", "Next"}, {"DoneButton", "Done"}};
    for (auto& [name, caption] : captions) EXPECT_EQ(Scene::Child<TButton>(popup, name)->Caption(), caption);
    auto* memo = Scene::Child<TMemo>(popup, "StatusMemo");
    EXPECT_TRUE(memo->ReadOnly());
    EXPECT_EQ(memo->ScrollBars(), ssVertical);
    EXPECT_EQ(memo->AllText(), panel ? "About P\r\n" : "");

    if (panel) {
      EXPECT_EQ(panel->Parent(), popup);
      EXPECT_EQ(panel->Owner(), scene.Form);
      EXPECT_EQ(panel->BoundsRect(), Bounds(0, 0, c.PanelWidth, c.PanelHeight));
      EXPECT_TRUE(panel->Visible());
      EXPECT_TRUE(panel->InPopup());
      EXPECT_EQ(popup->Left(), 600);  // the board image has not moved since its first paint
      EXPECT_EQ(popup->Top(), 100);
    } else {
      // At the board image's left edge, 38 pixels below its bottom edge.
      EXPECT_EQ(popup->BoundsRect(), Bounds(100, 60 + 300 + 38, 194, 141));
    }
  }
}

TEST_F(PopupScene, ThePanelBringsItsActivationHandlersAndFinalAnchors) {
  struct TNoted {
    std::string Log;
    void Activated(TObject*) { Log += "activate "; }
    void Deactivated(TObject*) { Log += "deactivate "; }
  } noted;
  TRadioPanel* panel = AddPanel("P", 600, 100, 201, 200);
  panel->OnActivate = MakeEvent<&TNoted::Activated>(&noted);
  panel->OnDeactivate = MakeEvent<&TNoted::Deactivated>(&noted);
  panel->SetFinalAnchors(TAnchors{akLeft, akTop, akRight});
  TBoardHighlight* h = AddMarker("H", "Block", htSettings, panel);
  ShowAndPaint();
  Ui.MoveToCentre(h);
  EXPECT_EQ(panel->Anchors(), (TAnchors{akLeft, akTop, akRight}));
  EXPECT_EQ(noted.Log, "activate ");
  Ui.Activate(Form, true);
  EXPECT_EQ(noted.Log, "activate deactivate ");
}

// ---------------------------------------------------------------------------------------
// Placement

// The popup opens at the panel's stored place shifted by as far as the board image moved
// after its first paint; then each axis is kept on the screen once, never before its
// corner.
TEST(PopupPlacement, FollowsTheBoardImageAndStaysOnTheScreen) {
  struct Case {
    const char* Name;
    int ScreenWidth, ScreenHeight;
    int PanelLeft, PanelTop;
    int MoveX, MoveY;  // the board image's move after its first paint
    int Left, Top;     // the popup's corner
  };
  // The popup is 201 + 8 wide and 309 + 24 high.
  const Case cases[] = {
      {"stored place", 1280, 1024, 624, 193, 0, 0, 624, 193},
      {"board image moved", 1280, 1024, 624, 193, 206, 191, 830, 384},
      {"left of the screen", 1280, 1024, -20, 193, 0, 0, 0, 193},
      {"above the screen", 1280, 1024, 624, -5, 0, 0, 624, 0},
      {"beyond the right edge", 1280, 1024, 1200, 193, 0, 0, 1280 - 209, 193},
      {"beyond the bottom edge", 1280, 1024, 624, 800, 0, 0, 624, 1024 - 333},
      {"larger than the screen", 150, 200, 10, 10, 0, 0, 0, 0},
      {"larger than the screen, starting before it", 150, 200, -20, -20, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Scene scene(c.ScreenWidth, c.ScreenHeight);
    const TPoint corner = scene.PopupCorner(c.PanelLeft, c.PanelTop, c.MoveX, c.MoveY);
    EXPECT_EQ(corner.X, c.Left);
    EXPECT_EQ(corner.Y, c.Top);
  }
}

// A screen the window system reports empty, negative or absurdly large counts as unknown:
// the desktop's size stands for it, and where that is no better either, the popup is only
// kept from starting before the screen's corner.
TEST(PopupPlacement, AnEmptyOrAbsurdScreenGivesWayToTheDesktop) {
  struct Case {
    const char* Name;
    int ScreenWidth, ScreenHeight;
    int DesktopWidth, DesktopHeight;
    int PanelLeft, PanelTop;
    int Left, Top;  // the popup's corner (it is 209 x 333)
  };
  const Case cases[] = {
      {"a screen of its own", 1280, 1024, 2560, 1024, 1200, 800, 1280 - 209, 1024 - 333},
      {"an empty screen", 0, 0, 1280, 1024, 1200, 800, 1280 - 209, 1024 - 333},
      {"an empty screen, the popup inside", 0, 0, 1280, 1024, 624, 193, 624, 193},
      {"a screen without height", 1280, 0, 1024, 768, 1200, 800, 1024 - 209, 768 - 333},
      {"a negative screen", -1280, -1024, 1024, 768, 1200, 800, 1024 - 209, 768 - 333},
      {"an absurdly large screen", 100000, 100000, 1280, 1024, 1200, 800, 1280 - 209, 1024 - 333},
      {"the largest real screen", 32767, 32767, 1280, 1024, 1200, 800, 1200, 800},
      {"screen and desktop empty", 0, 0, 0, 0, 1200, 800, 1200, 800},
      {"screen and desktop empty, starting before them", 0, 0, 0, 0, -20, -5, 0, 0},
      {"screen and desktop absurd", 40000, 40000, -1, 40000, 1200, 800, 1200, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Scene scene;
    scene.Ui.SetScreenSize(c.ScreenWidth, c.ScreenHeight);
    scene.Ui.SetDesktopSize(c.DesktopWidth, c.DesktopHeight);
    const TPoint corner = scene.PopupCorner(c.PanelLeft, c.PanelTop);
    EXPECT_EQ(corner.X, c.Left);
    EXPECT_EQ(corner.Y, c.Top);
  }
}

// The screen shrinks while the program runs (xrandr): a pinned popup that ends beyond the
// new edge, and a hidden one that would come back there, are moved onto it by the same
// rule; other windows are left to the window manager. Growing again moves nothing.
TEST_F(PopupScene, AScreenThatShrinksKeepsThePopupsOnIt) {
  TBoardHighlight* pinned = AddMarker("Pinned", "Pinned", htSettings, AddPanel("A", 1065, 193, 201, 200));
  TBoardHighlight* hidden = AddMarker("Hidden", "Hidden", htOptions, AddPanel("B", 900, 600, 201, 200));
  TBoardHighlight* inside = AddMarker("Inside", "Inside", htOptions, AddPanel("C", 100, 400, 201, 200));
  ShowAndPaint();
  for (TBoardHighlight* h : {hidden, inside}) {
    Ui.MoveToCentre(h);
    MoveAway();
  }
  Ui.ClickControl(pinned);
  MoveAway();
  ASSERT_TRUE(pinned->Popup() && hidden->Popup() && inside->Popup());
  ASSERT_TRUE(pinned->Popup()->Visible());
  ASSERT_FALSE(hidden->Popup()->Visible());
  EXPECT_EQ(pinned->Popup()->BoundsRect(), Bounds(1065, 193, 209, 333));  // 6 pixels to spare

  Ui.ResizeScreen(1024, 768);
  EXPECT_EQ(pinned->Popup()->BoundsRect(), Bounds(1024 - 209, 193, 209, 333));
  EXPECT_TRUE(pinned->Popup()->Visible());
  EXPECT_TRUE(pinned->Pinned());
  EXPECT_EQ(hidden->Popup()->BoundsRect(), Bounds(1024 - 209, 768 - 333, 209, 333));
  EXPECT_FALSE(hidden->Popup()->Visible());
  EXPECT_EQ(inside->Popup()->BoundsRect(), Bounds(100, 400, 209, 333));
  EXPECT_EQ(Form->BoundsRect(), Bounds(0, 0, 1000, 800));

  Ui.MoveToCentre(hidden);
  EXPECT_TRUE(hidden->Popup()->Visible());
  EXPECT_EQ(hidden->Popup()->BoundsRect(), Bounds(1024 - 209, 768 - 333, 209, 333));

  Ui.ResizeScreen(1280, 1024);
  EXPECT_EQ(pinned->Popup()->BoundsRect(), Bounds(1024 - 209, 193, 209, 333));
  EXPECT_EQ(hidden->Popup()->BoundsRect(), Bounds(1024 - 209, 768 - 333, 209, 333));

  // Shrunk below the popup's size: its corner meets the screen's.
  Ui.ResizeScreen(200, 300);
  EXPECT_EQ(pinned->Popup()->BoundsRect(), Bounds(0, 0, 209, 333));
}

// ---------------------------------------------------------------------------------------
// One popup per group

TEST_F(PopupScene, TheGuardGivesAGroupOneWindowFoundByCaptionAndKind) {
  TRadioPanel* panel = AddPanel("P", 600, 100, 201, 200);
  TBoardHighlight* a = AddMarker("A", "Port", htOptions, panel);
  TBoardHighlight* b = AddMarker("B", "Port", htOptions, panel);
  TBoardHighlight* other = AddMarker("C", "Port", htSettings, nullptr);  // same title, other kind
  ShowAndPaint();

  Ui.MoveToCentre(a);
  MoveAway();
  ASSERT_NE(a->Popup(), nullptr);
  EXPECT_FALSE(a->Popup()->Visible());

  // B finds A's hidden popup and makes none; the forwarded enter shows A's.
  const int forms = Screen->FormCount();
  Ui.MoveToCentre(b);
  EXPECT_EQ(b->Popup(), nullptr);
  EXPECT_TRUE(a->Popup()->Visible());
  EXPECT_EQ(Screen->FormCount(), forms);

  Ui.MoveToCentre(other);
  ASSERT_NE(other->Popup(), nullptr);
  EXPECT_NE(other->Popup(), a->Popup());
  EXPECT_EQ(other->Popup()->Caption(), a->Popup()->Caption());
  EXPECT_EQ(Screen->FormCount(), forms + 1);

  // Any window of the program with that caption and kind counts.
  auto* stranger = new TForm(Application);
  stranger->SetCaption("Alone");
  stranger->SetTag(0);
  TBoardHighlight* alone = AddMarker("D", "Alone", htOptions, nullptr);
  Ui.ProcessMessages();
  Ui.MoveToCentre(alone);
  EXPECT_EQ(alone->Popup(), nullptr);
  EXPECT_TRUE(alone->Lit());
}

// ---------------------------------------------------------------------------------------
// The user's place and size

TEST_F(PopupScene, ComesBackWhereAndAsLargeAsTheUserLeftIt) {
  TRadioPanel* panel = AddPanel("P", 600, 100, 201, 200);
  panel->Lines().Add("second line");
  TBoardHighlight* h = AddMarker("H", "Block", htSettings, panel);
  ShowAndPaint();
  Ui.ClickControl(h);  // pinned: it stays open while the user moves it
  TPopupForm* popup = h->Popup();
  ASSERT_NE(popup, nullptr);
  const TRect opening = popup->BoundsRect();
  auto* memo = Child<TMemo>(popup, "StatusMemo");
  memo->Lines().Add("the user's note");

  Ui.MoveWindow(popup, Bounds(650, 150, 309, 433));  // 100 wider and higher
  Ui.CloseBox(popup);
  EXPECT_FALSE(popup->Visible());
  MoveAway();
  Ui.MoveToCentre(h);
  EXPECT_TRUE(popup->Visible());
  EXPECT_FALSE(h->Pinned());
  EXPECT_EQ(popup->BoundsRect(), Bounds(650, 150, 309, 433));
  EXPECT_EQ(memo->Lines().Count(), 3);  // content as it was, nothing rebuilt

  // Smaller than its first size it cannot become.
  Ui.MoveWindow(popup, Bounds(700, 200, 100, 80));
  EXPECT_EQ(popup->BoundsRect(), Bounds(700, 200, opening.Width(), opening.Height()));
}

TEST_F(PopupScene, EnlargingGrowsTheMemoAndKeepsButtonsAndStatusBarAtTheBottom) {
  TRadioPanel* panel = AddPanel("P", 600, 100, 201, 200);
  TBoardHighlight* h = AddMarker("H", "Block", htSettings, panel);
  ShowAndPaint();
  Ui.ClickControl(h);
  TPopupForm* popup = h->Popup();
  ASSERT_NE(popup, nullptr);
  for (int grow : {100, 37, 0, 250}) {
    SCOPED_TRACE(grow);
    Ui.MoveWindow(popup, Bounds(popup->Left(), popup->Top(), 209 + grow, 333 + grow));
    const int cw = 201 + grow, ch = 309 + grow;
    ASSERT_EQ(popup->ClientWidth(), cw);
    ASSERT_EQ(popup->ClientHeight(), ch);
    EXPECT_EQ(panel->BoundsRect(), Bounds(0, 0, 201, 200));  // FinalAnchors: left and top
    EXPECT_EQ(Child<TMemo>(popup, "StatusMemo")->BoundsRect(), Bounds(6, 201, cw - 12, 58 + grow));
    EXPECT_EQ(popup->PopupStatus->BoundsRect(), Bounds(0, ch - 19, cw, 19));
    EXPECT_EQ(Child<TButton>(popup, "PreviousButton")->BoundsRect(), Bounds(6, ch - 44, 58, 25));
    EXPECT_EQ(Child<TButton>(popup, "DoneButton")->BoundsRect(), Bounds(cw - 64, ch - 44, 58, 25));
    TButton* next = Child<TButton>(popup, "NextButton");
    EXPECT_EQ(next->Top(), ch - 44);
    EXPECT_EQ(next->Width(), 58);
    // Anchored to the bottom only: its centre keeps its share of the width (100 of 201),
    // which keeps it in the middle.
    EXPECT_NEAR(next->Left() + 29, 100.0 * cw / 201, 1.0);
  }
}

// ---------------------------------------------------------------------------------------
// Activation and the popup's own leave rule

TEST_F(PopupScene, ActivationMarksTheWholeGroupActive) {
  TRadioPanel* panel = AddPanel("P", 600, 100, 201, 200);
  TBoardHighlight* a = AddMarker("A", "Port", htOptions, panel);
  TBoardHighlight* other = AddMarker("O", "Elsewhere", htOptions, nullptr);
  TBoardHighlight* b = AddMarker("B", "Port", htOptions, panel);
  ShowAndPaint();
  Ui.ClickControl(b);
  TPopupForm* popup = b->Popup();
  ASSERT_NE(popup, nullptr);
  struct Step {
    const char* Name;
    TCustomForm* Activated;
    bool ByClick;
    bool Active;
  };
  const Step steps[] = {{"main form", Form, true, false}, {"popup by click", popup, true, true},
                        {"main form again", Form, false, false}, {"popup", popup, false, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    Ui.Activate(s.Activated, s.ByClick);
    EXPECT_EQ(a->Active(), s.Active);
    EXPECT_EQ(b->Active(), s.Active);
    EXPECT_FALSE(other->Active());
  }
}

TEST_F(PopupScene, TheCursorLeavingAControlInsideThePopupKeepsItOpen) {
  TRadioPanel* panel = AddPanel("P", 600, 100, 201, 200);
  TBoardHighlight* h = AddMarker("H", "Block", htSettings, panel);
  ShowAndPaint();
  for (bool closeOnLeave : {false, true}) {
    SCOPED_TRACE(closeOnLeave);
    Ui.MoveToCentre(h);
    TPopupForm* popup = h->Popup();
    ASSERT_NE(popup, nullptr);
    Ui.MoveToCentre(Child<TMemo>(popup, "StatusMemo"));  // from the marker into the popup: held
    ASSERT_TRUE(popup->CloseOnLeave());
    popup->SetCloseOnLeave(closeOnLeave);
    Ui.MoveToCentre(Child<TButton>(popup, "DoneButton"));
    Ui.MouseMove(Point(popup->Left() + 2, popup->Top() + 2));  // the popup's caption
    EXPECT_TRUE(popup->Visible());
    MoveAway();
    EXPECT_EQ(popup->Visible(), !closeOnLeave);
    if (popup->Visible()) Ui.PressButton(Child<TButton>(popup, "DoneButton"));
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(h->Lit());
  }
}

// ---------------------------------------------------------------------------------------
// Monitors: screen coordinates start at the primary monitor's corner. A popup's place is
// reckoned from its host form's outer corner and kept on the work area of the host's
// monitor, so beside the board it stays wherever the host is.

namespace {

const TMonitor kPrimary{Bounds(0, 0, 1280, 1024), Bounds(0, 0, 1280, 1024)};
const TMonitor kRight{Bounds(1280, 0, 1280, 1024), Bounds(1280, 0, 1280, 1024)};
const TMonitor kLeft{Bounds(-1920, 0, 1920, 1080), Bounds(-1920, 0, 1920, 1080)};
// A monitor below the primary, with a 30-pixel panel along its top.
const TMonitor kBelowWithPanel{Bounds(0, 1024, 1280, 1024), Bounds(0, 1054, 1280, 994)};

}  // namespace

TEST(PopupPlacement, IsReckonedFromTheHostsCornerAndKeptOnItsMonitor) {
  struct Case {
    const char* Name;
    std::vector<TMonitor> Monitors;
    TRect Host;
    int PanelLeft, PanelTop;
    int Left, Top;  // the popup's corner (it is 209 x 333)
  };
  const Case cases[] = {
      {"one screen, host at its corner", {}, Bounds(0, 0, 1000, 800), 624, 193, 624, 193},
      {"primary, host at its corner", {kPrimary, kRight}, Bounds(0, 0, 1000, 800), 624, 193, 624, 193},
      {"host restored and moved", {kPrimary, kRight}, Bounds(350, 250, 900, 740), 624, 193, 974, 443},
      {"host on the monitor to the right", {kPrimary, kRight}, Bounds(1280, 0, 1000, 800), 624, 193, 1904, 193},
      {"host on a monitor to the left", {kPrimary, kLeft}, Bounds(-1920, 0, 1000, 800), 624, 193, -1296, 193},
      {"host on a monitor below", {kPrimary, kBelowWithPanel}, Bounds(0, 1054, 1000, 800), 624, 193, 624, 1247},
      {"kept off the right monitor's right edge", {kPrimary, kRight}, Bounds(2000, 0, 500, 800), 624, 193,
       2560 - 209, 193},
      {"kept off the right monitor's left edge", {kPrimary, kRight}, Bounds(1280, 0, 1000, 800), -20, 193, 1280, 193},
      {"kept below the panel of the monitor below", {kPrimary, kBelowWithPanel}, Bounds(0, 1054, 1000, 800), 624, -40,
       624, 1054},
      {"kept on the primary's bottom, not the monitor below", {kPrimary, kBelowWithPanel}, Bounds(0, 0, 1000, 900), 624,
       800, 624, 1024 - 333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Scene scene;
    scene.Ui.SetMonitors(c.Monitors);
    scene.Form->SetBounds(c.Host.Left, c.Host.Top, c.Host.Width(), c.Host.Height());
    const TPoint corner = scene.PopupCorner(c.PanelLeft, c.PanelTop);
    EXPECT_EQ(corner.X, c.Left);
    EXPECT_EQ(corner.Y, c.Top);
  }
}

// Hidden, the popup keeps its place relative to the board: the host moved to another
// monitor meanwhile, it comes back beside the board there, where the user had put it, and
// on that monitor. A popup the user left on another monitor than the host comes back at its
// prescribed place beside the board. (The board keeps its place on the host here.)
TEST_F(PopupScene, ShownAgainItKeepsItsPlaceRelativeToTheBoard) {
  Ui.SetMonitors({kPrimary, kRight});
  TRadioPanel* panel = AddPanel("P", 624, 193, 201, 200);
  TBoardHighlight* h = AddMarker("H", "Block", htSettings, panel);
  ShowAndPaint();
  Ui.ClickControl(h);
  TPopupForm* popup = h->Popup();
  ASSERT_NE(popup, nullptr);
  Ui.MoveWindow(popup, Bounds(700, 100, 209, 333));  // the user's place
  Ui.CloseBox(popup);

  Ui.MoveWindow(Form, Bounds(1280, 0, 1000, 800));
  MoveAway();
  Ui.MoveToCentre(h);
  ASSERT_TRUE(popup->Visible());
  EXPECT_EQ(popup->BoundsRect(), Bounds(1980, 100, 209, 333));

  // Back on the primary, near its right edge: kept on the primary.
  Ui.CloseBox(popup);
  Ui.MoveWindow(Form, Bounds(400, 0, 800, 800));
  MoveAway();
  Ui.MoveToCentre(h);
  ASSERT_TRUE(popup->Visible());
  EXPECT_EQ(popup->BoundsRect(), Bounds(1280 - 209, 100, 209, 333));

  // Left by the user on the other monitor: back beside the board on the host's, at the
  // panel's place (board at 500, 60 on the screen, laid out at 100, 60).
  Ui.MoveWindow(popup, Bounds(1500, 300, 209, 333));
  Ui.CloseBox(popup);
  MoveAway();
  Ui.MoveToCentre(h);
  EXPECT_EQ(popup->BoundsRect(), Bounds(400 + 624, 193, 209, 333));

  // Hidden and shown with the host in place: where the user left it.
  Ui.MoveWindow(popup, Bounds(900, 300, 209, 333));
  Ui.CloseBox(popup);
  MoveAway();
  Ui.MoveToCentre(h);
  EXPECT_EQ(popup->BoundsRect(), Bounds(900, 300, 209, 333));
}

// The place rule for a popup shown again: BoardCorner (the host's outer corner moved by the
// board image's place on it) plus where the popup stood relative to the board, its
// prescribed place until the user moves it, then kept on the host's monitor's work area.
// The board re-centres on its host as a maximise, a restore or a resize makes it (moved
// here by hand; it is laid out at 100, 60 and the panel at 624, 193).
TEST(PopupShownAgain, ComesBackBesideTheBoard) {
  struct Case {
    const char* Name;
    std::vector<TMonitor> Monitors;
    bool UserMoves;       // the user puts the shown popup at UserPlace
    TPoint UserPlace;
    bool HiddenFirst;     // hidden before the host changes; otherwise after, while it shows
    TRect HostAfter;      // the host's bounds then
    TPoint BoardAfter;    // the board's place on the host then
    TPoint Expected;      // the popup's corner when shown again (it is 209 x 333)
  };
  const TRect host = Bounds(0, 0, 1000, 800);
  const Case cases[] = {
      {"nothing moved: the prescribed place, exactly", {kPrimary, kRight}, false, {}, true, host, {100, 60}, {624, 193}},
      {"the board re-centred 320 pixels right", {kPrimary, kRight}, false, {}, true, host, {420, 60}, {944, 193}},
      {"the board re-centred while the popup showed", {kPrimary, kRight}, false, {}, false, host, {420, 90}, {944, 223}},
      {"host maximised on the right monitor, board re-centred", {kPrimary, kRight}, false, {}, true,
       Bounds(1280, 0, 1280, 1024), {340, 201}, {1280 + 340 + 524, 201 + 133}},
      {"host moved to the right monitor while the popup showed", {kPrimary, kRight}, false, {}, false,
       Bounds(1280, 0, 1280, 1024), {340, 201}, {1280 + 340 + 524, 201 + 133}},
      {"host on a monitor to the left", {kPrimary, kLeft}, false, {}, true, Bounds(-1920, 0, 1920, 1080), {660, 229},
       {-1920 + 660 + 524, 229 + 133}},
      {"the user's place follows the board", {kPrimary, kRight}, true, {700, 100}, true, Bounds(100, 50, 1000, 800),
       {150, 80}, {700 + 100 + 50, 100 + 50 + 20}},
      {"the user's place, host restored while it showed", {kPrimary, kRight}, true, {40, 600}, false,
       Bounds(200, 100, 900, 700), {150, 39}, {40 + 200 + 50, 600 + 100 - 21}},
      {"left by the user on the other monitor: the prescribed place", {kPrimary, kRight}, true, {1500, 300}, true, host,
       {100, 60}, {624, 193}},
      {"left on the other monitor while the host moved there", {kPrimary, kRight}, true, {100, 300}, false,
       Bounds(1280, 0, 1280, 1024), {340, 201}, {1280 + 340 + 524, 201 + 133}},
      {"kept on the monitor's right edge", {kPrimary, kRight}, false, {}, true, host, {800, 60}, {1280 - 209, 193}},
      {"kept on the work area below the panel", {kPrimary, kBelowWithPanel}, false, {}, true,
       Bounds(0, 1054, 1000, 800), {100, -180}, {624, 1054}},
      {"one screen, the board re-centred down", {}, false, {}, true, host, {100, 700}, {624, 1024 - 333}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Scene scene;
    scene.Ui.SetMonitors(c.Monitors);
    TRadioPanel* panel = scene.AddPanel("P", 624, 193, 201, 200);
    TBoardHighlight* h = scene.AddMarker("H", "Block", htSettings, panel);
    scene.ShowAndPaint();
    scene.Ui.ClickControl(h);
    TPopupForm* popup = h->Popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->BoundsRect(), Bounds(624, 193, 209, 333));
    if (c.UserMoves) scene.Ui.MoveWindow(popup, Bounds(c.UserPlace.X, c.UserPlace.Y, 209, 333));
    if (c.HiddenFirst) scene.Ui.CloseBox(popup);
    scene.Ui.MoveWindow(scene.Form, c.HostAfter);
    scene.Board->SetBounds(c.BoardAfter.X, c.BoardAfter.Y, 400, 300);
    if (!c.HiddenFirst) scene.Ui.CloseBox(popup);
    ASSERT_FALSE(popup->Visible());
    h->ShowPopup();  // as its menu entry or a hover does
    ASSERT_TRUE(popup->Visible());
    EXPECT_EQ(popup->Left(), c.Expected.X);
    EXPECT_EQ(popup->Top(), c.Expected.Y);
  }
}
