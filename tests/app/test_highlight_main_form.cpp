// The seven highlight markers of the main form: their rings painted over the board
// picture, their captions and identifiers, the linked pairs under the headless mouse, and
// the preparation pass that leaves the paint nothing to change.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/Bitmap.h"
#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/JPEGImage.h"
#include "app/MainForm.h"
#include "toolkit/Menus.h"

namespace {

class MainFormHighlights : public ::testing::Test {
 protected:
  MainFormHighlights() {
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    Form = MainForm;
    Application->OnIdle = TIdleEvent();  // the supporter's windows play no part here
    Form->Show();
    Ui.ProcessMessages();
  }

  std::vector<TBoardHighlight*> Highlights() const {
    return {Form->ModeHLT,          Form->ledHLT,           Form->usbHLT,
            Form->ModeHLT2,         Form->commLedHighlight, Form->connecterHighlight1,
            Form->connectorHighlight2};
  }
  std::string LitNames() const {
    std::string s;
    for (TBoardHighlight* h : Highlights())
      if (h->Lit()) s += (s.empty() ? "" : " ") + h->Name();
    return s;
  }
  // How many pixels of the marker's rectangle on the board image's surface differ from
  // the given look (the parts beyond the board image are not compared).
  int DiffersFrom(TBoardHighlight* h, const TBitmap& look) const {
    TBitmap* surface = Form->BoardImage1->Surface();
    int wrong = 0;
    for (int y = 0; y < h->Height(); ++y)
      for (int x = 0; x < h->Width(); ++x) {
        const int sx = h->Left() + x, sy = h->Top() + y;
        if (sx >= surface->Width() || sy >= surface->Height()) continue;
        wrong += surface->Bits()[sy * surface->Width() + sx] != look.Bits()[y * look.Width() + x];
      }
    return wrong;
  }

  THeadlessSession Session;
  THeadlessPlatform& Ui = Session.Platform();
  TMainForm* Form = nullptr;
};

}  // namespace

// The board image shows the photograph with a ring at each of the seven spots: each
// marker's part of the surface is the photograph beneath it shaded with its type's colour
// and normal strength.
TEST_F(MainFormHighlights, TheFirstPaintShowsARingAtEverySpot) {
  EXPECT_TRUE(Ui.Errors().empty());
  auto* jpeg = dynamic_cast<TJPEGImage*>(Form->BoardImage1->Picture()->Graphic());
  ASSERT_NE(jpeg, nullptr);
  const TBitmap& photo = jpeg->Bitmap();
  for (TBoardHighlight* h : Highlights()) {
    SCOPED_TRACE(h->Name());
    ASSERT_TRUE(h->Prepared());
    TBitmap expected(h->Width(), h->Height());
    expected.Canvas().CopyRect(Rect(0, 0, h->Width(), h->Height()), const_cast<TBitmap&>(photo).Canvas(),
                               Bounds(h->Left(), h->Top(), h->Width(), h->Height()));
    int changed = 0;
    for (int i = 0; i < h->Width() * h->Height(); ++i) changed += expected.Bits()[i] != h->NormalImage().Bits()[i];
    ShadeRing(expected, h->Width() - 1, h->Height() - 1, h->NormalAlpha(), h->RingColor(), false);
    EXPECT_EQ(DiffersFrom(h, expected), 0);
    EXPECT_GT(changed, h->Width() * h->Height() / 2);  // a ring, not the bare photograph
  }
}

TEST_F(MainFormHighlights, TitlesGivePopupCaptionsAndMenuIdentifiers) {
  struct Case {
    TBoardHighlight* TMainForm::*Field;
    const char* Caption;
    const char* Ident;
  };
  const Case cases[] = {
      {&TMainForm::ModeHLT, "Mode Settings", "ModeSettings"},
      {&TMainForm::ledHLT, "LED info", "LEDinfo"},
      {&TMainForm::usbHLT, "USB Connector", "USBConnector"},
      {&TMainForm::ModeHLT2, "Mode Settings", "ModeSettings"},
      {&TMainForm::commLedHighlight, "Comm LEDs", "CommLEDs"},
      {&TMainForm::connecterHighlight1, "Serial Connector", "SerialConnector"},
      {&TMainForm::connectorHighlight2, "Serial Connector", "SerialConnector"},
  };
  for (const Case& c : cases) {
    TBoardHighlight* h = Form->*c.Field;
    EXPECT_EQ(h->CaptionText(), c.Caption) << h->Name();
    EXPECT_EQ(h->IdentText(), c.Ident) << h->Name();
  }
}

// Hovering one "Serial Connector" marker lights both; every marker shows the look its
// state chooses (lit or active: hot, both: bright), and nothing is left to paint.
TEST_F(MainFormHighlights, HoveringOneSerialConnectorLightsBothAndPaintsTheirLook) {
  Ui.MoveToCentre(Form->connecterHighlight1);
  EXPECT_EQ(LitNames(), "connecterHighlight1 connectorHighlight2");
  EXPECT_FALSE(Form->BoardImage1->SurfaceDirty());
  for (TBoardHighlight* h : Highlights()) {
    const TBitmap& look = h->Lit() && h->Active()   ? h->BrightImage()
                          : h->Lit() || h->Active() ? h->HotImage()
                                                    : h->NormalImage();
    EXPECT_EQ(DiffersFrom(h, look), 0) << h->Name();
  }
}

TEST_F(MainFormHighlights, TheStartRequestLightsBothModeSettingsMarkers) {
  Form->BoardImage1->Perform(CM_ACTIVATEFIRST, 0, 0);
  EXPECT_EQ(LitNames(), "ModeHLT ModeHLT2");
}

// The board photograph is held once: its decoded pixels became the board image's surface,
// and neither hovering every marker nor a new size of the form decodes it again.
TEST_F(MainFormHighlights, ThePhotographIsHeldOnceThroughHoversAndResizes) {
  auto* jpeg = dynamic_cast<TJPEGImage*>(Form->BoardImage1->Picture()->Graphic());
  ASSERT_NE(jpeg, nullptr);
  EXPECT_FALSE(jpeg->HoldsPixels());
  for (TBoardHighlight* h : Highlights()) Ui.MoveToCentre(h);
  Form->SetBounds(0, 0, 1000, 900);
  Ui.ProcessMessages();
  EXPECT_EQ(Form->BoardImage1->Left(), (1000 - 600) / 2);
  EXPECT_FALSE(jpeg->HoldsPixels());
  for (TBoardHighlight* h : Highlights()) {
    const TBitmap& look = h->Lit() && h->Active()   ? h->BrightImage()
                          : h->Lit() || h->Active() ? h->HotImage()
                                                    : h->NormalImage();
    EXPECT_EQ(DiffersFrom(h, look), 0) << h->Name();
  }
}

// ---------------------------------------------------------------------------------------
// The preparation pass

namespace {

// What a paint must not change: every control's place, size and visibility, what each
// marker prepared (menu, looks) and the menu bar with all its entries.
std::string TreeAndMenu(TWinControl* root, TMainMenu* menu) {
  std::string s;
  auto control = [&](auto&& self, TControl* c, int depth) -> void {
    const TRect r = c->BoundsRect();
    s += std::string(depth, ' ') + c->ClassName() + " " + c->Name() + " " + std::to_string(r.Left) + "," +
         std::to_string(r.Top) + "," + std::to_string(r.Right) + "," + std::to_string(r.Bottom) +
         (c->Visible() ? "" : " hidden");
    if (auto* h = dynamic_cast<TBoardHighlight*>(c))
      s += std::string(" prepared ") + (h->Prepared() ? "yes" : "no") + (h->Menu() ? " menu" : "") + " looks " +
           std::to_string(h->NormalImage().PixelWidth()) + "x" + std::to_string(h->NormalImage().PixelHeight());
    s += "\n";
    if (auto* w = dynamic_cast<TWinControl*>(c))
      for (int i = 0; i < w->ControlCount(); ++i) self(self, w->Controls(i), depth + 1);
  };
  control(control, root, 0);
  auto item = [&](auto&& self, TMenuItem* m, int depth) -> void {
    s += std::string(depth, ' ') + m->Name() + " '" + m->Caption() + "'" + (m->Checked() ? " checked" : "") + "\n";
    for (int i = 0; i < m->Count(); ++i) self(self, m->Items(i), depth + 1);
  };
  if (menu) item(item, menu->Items(), 0);
  return s;
}

}  // namespace

// The pass ahead of the first paint places the board image and prepares every marker
// (looks, menu entries) before anything is painted; the paint after it changes nothing of
// the control tree or the menu, and neither does painting everything again.
TEST(MainFormPreparation, APaintAfterThePassChangesNothingOfTheTreeOrTheMenu) {
  THeadlessSession session;
  RegisterProgramClasses();
  Application->CreateForm(MainForm);
  Application->OnIdle = TIdleEvent();
  MainForm->Show();
  TBoardImage* board = MainForm->BoardImage1;
  TMainMenu* menu = board->Menu();
  ASSERT_NE(menu, nullptr);
  const std::string before = TreeAndMenu(MainForm, menu);

  Application->PrepareInvalidSurfaces();
  EXPECT_TRUE(board->PositionSaved());
  EXPECT_TRUE(board->SurfaceDirty());  // nothing painted yet
  EXPECT_TRUE(MainForm->ModeHLT->Prepared());
  const std::string prepared = TreeAndMenu(MainForm, menu);
  EXPECT_NE(prepared, before);  // the pass did the work

  Application->PaintInvalidSurfaces();
  EXPECT_FALSE(board->SurfaceDirty());
  EXPECT_EQ(TreeAndMenu(MainForm, menu), prepared);
  board->PaintSurfaceFully();
  MainForm->PaintSurfaceFully();
  EXPECT_EQ(TreeAndMenu(MainForm, menu), prepared);
  EXPECT_TRUE(session.Platform().Errors().empty());
}
