// The setup supporter in a host that supplies card texts, with no driver library to be
// found: the cards window, its File-menu entry and the header when no card is found; the
// names in use; and the Start button's search for a board image.
#include <gtest/gtest.h>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "setupctrls/HelpForm.h"
#include "driver/LLVNDWDM.h"
#include "setupctrls/PCIForm.h"
#include "setupctrls/PopupForm.h"
#include "toolkit/StdCtrls.h"
#include "tests/setupctrls/SupporterHost.h"

namespace {

class SupporterCards : public ::testing::Test {
 protected:
  THeadlessSession Session;
  THeadlessPlatform& Ui() { return Session.Platform(); }
};

TEST_F(SupporterCards, WithoutTheDriverLibraryTheCardsWindowSaysNoCardFound) {
  TSupporterHost host;
  host.WireCards();
  host.Start(Ui());
  EXPECT_EQ(LLVNDWDM::GetNumCards, nullptr);
  EXPECT_TRUE(host.Cards.Calls.empty());
  TSetupSupporter* sup = host.Sup;
  TPCIForm* cards = sup->PCIForm();
  ASSERT_NE(cards, nullptr);
  EXPECT_TRUE(cards->Visible());
  EXPECT_EQ(cards->Name(), "PCIForm");
  EXPECT_EQ(cards->Caption(), "Corvel-2 Cards installed");
  EXPECT_EQ(cards->FormStyle(), fsStayOnTop);
  EXPECT_EQ(cards->PCIMemo->AllText(), "No Card Found\r\n");
  EXPECT_EQ(sup->HeaderLabel()->Caption(), "No Corvel-2 Series Card Found");
  EXPECT_TRUE(sup->HelpPending());

  // The layout: fitted to the controls, the button not re-centred.
  EXPECT_EQ(cards->ClientWidth(), 305);
  EXPECT_EQ(cards->ClientHeight(), 122);
  EXPECT_EQ(cards->PCIMemo->BoundsRect(), Bounds(0, 0, 305, 89));
  EXPECT_EQ(cards->CloseButton->BoundsRect(), Bounds(115, 97, 73, 25));
  EXPECT_EQ(cards->PCIMemo->Anchors(), (TAnchors{akLeft, akTop, akRight, akBottom}));
  EXPECT_EQ(cards->CloseButton->Anchors(), TAnchors{akBottom});
  EXPECT_EQ(cards->PCIMemo->Font().Name(), "Tahoma");
  EXPECT_EQ(cards->PCIMemo->Font().Size(), 10);
  EXPECT_EQ(cards->PCIMemo->Font().Style(), TFontStyles{fsBold});
  EXPECT_TRUE(cards->PCIMemo->ReadOnly());
  EXPECT_EQ(cards->PCIMemo->ScrollBars(), ssVertical);

  // The entry heads the File menu; Esc and Close hide the window, the entry shows it.
  ASSERT_EQ(host.File->Count(), 2);
  TMenuItem* entry = host.File->Items(0);
  EXPECT_EQ(entry->Name(), "DisplayPCI");
  EXPECT_EQ(entry->Caption(), "Display Corvel-2 Cards Installed");
  EXPECT_EQ(entry->Owner(), host.File);
  Ui().Activate(cards);
  EXPECT_TRUE(Ui().PressKey(VK_ESCAPE));
  EXPECT_FALSE(cards->Visible());
  Ui().ChooseMenuItem(entry);
  EXPECT_TRUE(cards->Visible());
  Ui().PressButton(cards->CloseButton);
  EXPECT_FALSE(cards->Visible());

  // The help text tells where the entry is.
  EXPECT_NE(sup->HelpText().find("click \"Display Corvel-2 Cards Installed\" under the File menu."), String::npos);
}

TEST_F(SupporterCards, TheEntryNeedsAFileItemCaptionedExactlyAmpersandFile) {
  for (bool withMenu : {true, false}) {
    TSupporterHost host("File", withMenu);
    host.WireCards();
    host.Start(Ui());
    ASSERT_NE(host.Sup->PCIForm(), nullptr) << withMenu;
    EXPECT_EQ(host.Main->FindComponent("DisplayPCI"), nullptr);
    if (withMenu) {
      EXPECT_EQ(host.File->Count(), 1);
      EXPECT_EQ(host.File->FindComponent("DisplayPCI"), nullptr);
    }
    EXPECT_EQ(host.Sup->HeaderLabel()->Caption(), "No Corvel-2 Series Card Found");
    delete host.Main;
  }
}

TEST_F(SupporterCards, NamesInTitles) {
  struct Case {
    bool UseB, Series, Cards;
    const char* Header;
    const char* HelpTitle;
  };
  const Case cases[] = {
      {false, true, false, "Corvel-2 Series Settings Program", "{\\b Vandrel Corvel-2 Series Settings Program}"},
      {false, false, false, "Corvel-2 Settings Program", "{\\b Vandrel Corvel-2 Settings Program}"},
      {true, true, true, "No Corvel-4 Series Card Found", "{\\b Vandrel Corvel-4 Series Settings Program}"},
      {true, false, true, "No Corvel-4 Found", "{\\b Vandrel Corvel-4 Settings Program}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Header);
    TSupporterHost host;
    host.Sup->SetUseCardNameB(c.UseB);
    host.Sup->SetbSeries(c.Series);
    if (c.Cards) host.WireCards();
    host.Start(Ui());
    EXPECT_EQ(host.Sup->HeaderLabel()->Caption(), c.Header);
    EXPECT_NE(host.Sup->HelpText().find(c.HelpTitle), String::npos);
    if (c.Cards) {
      EXPECT_EQ(host.Sup->PCIForm()->Caption(), String(c.UseB ? "Corvel-4" : "Corvel-2") + " Cards installed");
      EXPECT_EQ(host.File->Items(0)->Caption(), String("Display ") + (c.UseB ? "Corvel-4" : "Corvel-2") + " Cards Installed");
    }
    delete host.Main;
  }
}

// A board image of the host's own class still counts.
class TOwnBoardImage : public TBoardImage {
  TK_CLASS(TOwnBoardImage, TBoardImage)
 public:
  using TBoardImage::TBoardImage;
};
TK_IMPLEMENT_CLASS(TOwnBoardImage, TBoardImage)

TEST_F(SupporterCards, StartLooksForABoardImageAmongTheMainFormsDirectChildren) {
  TSupporterHost host;
  // A board image inside a panel is not a direct child: Start only hides the help.
  auto* panel = new TPanel(host.Main);
  panel->SetParent(host.Main);
  auto* nested = new TBoardImage(host.Main);
  nested->SetParent(panel);
  auto* nestedMarker = new TBoardHighlight(host.Main);
  nestedMarker->SetParent(nested);
  nestedMarker->SetTitle("Nested");
  nested->SetFirst(nestedMarker);
  host.Start(Ui());
  Ui().AdvanceTime(100);
  THelpForm* help = host.Sup->HelpForm();
  ASSERT_TRUE(help->Visible());
  Ui().PressButton(help->StartButton);
  EXPECT_FALSE(help->Visible());
  EXPECT_FALSE(nestedMarker->Lit());
  EXPECT_EQ(nestedMarker->Popup(), nullptr);

  // A direct child of a class derived from the board image is found.
  auto* image = new TOwnBoardImage(host.Main);
  image->SetParent(host.Main);
  image->SetBounds(10, 40, 200, 200);
  auto* marker = new TBoardHighlight(host.Main);
  marker->SetParent(image);
  marker->SetBounds(10, 10, 40, 40);
  marker->SetTitle("First");
  image->SetFirst(marker);
  help->Show();
  Ui().PressButton(help->StartButton);
  EXPECT_FALSE(help->Visible());
  EXPECT_TRUE(marker->Pinned());
  ASSERT_NE(marker->Popup(), nullptr);
  EXPECT_TRUE(marker->Popup()->Visible());
}

}  // namespace
