// The setup supporter's cards part with the stand-in driver library findable (this process
// runs with LD_LIBRARY_PATH naming it): the card count from GetNumCards, one line per card,
// and a host whose OnGetCardString fails.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "driver/LLVNDWDM.h"
#include "setupctrls/HelpForm.h"
#include "setupctrls/PCIForm.h"
#include "toolkit/StdCtrls.h"
#include "tests/setupctrls/SupporterHost.h"

namespace {

// Sets the count the stand-in library's GetNumCards answers.
void SetCardCount(std::int32_t count) {
  // Kept open, so the count lasts until the binding loads the same library.
  static void* const library = dlopen("libvndwdm.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto set = reinterpret_cast<void (*)(std::int32_t)>(dlsym(library, "VndwdmTestSetCardCount"));
  ASSERT_NE(set, nullptr);
  set(count);
}

class SupporterCardsFromLibrary : public ::testing::Test {
 protected:
  THeadlessSession Session;
  THeadlessPlatform& Ui() { return Session.Platform(); }
};

// One line per card, whatever its text: an empty text is listed by the card's number, a
// line break inside a text becomes a space.
TEST_F(SupporterCardsFromLibrary, OneLinePerCard) {
  const struct {
    const char* Name;
    std::vector<String> Texts;
    String Memo;
  } cases[] = {
      {"second text empty", {"Corvel-2 at 0xD000", "", "Corvel-2 at 0xE000"},
       "Corvel-2 at 0xD000\r\ncard 2\r\nCorvel-2 at 0xE000\r\n"},
      {"all texts empty", {"", "", ""}, "card 1\r\ncard 2\r\ncard 3\r\n"},
      {"line breaks", {"Corvel-2\r\nat 0xD000", "Corvel-2\rat 0xE000\nrev B", "\r\n\r\n"},
       "Corvel-2 at 0xD000\r\nCorvel-2 at 0xE000 rev B\r\ncard 3\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetCardCount(3);
    TSupporterHost host;
    host.WireCards();
    host.Cards.Texts = c.Texts;
    host.Start(Ui());
    ASSERT_NE(LLVNDWDM::GetNumCards, nullptr);
    EXPECT_EQ(host.Cards.Calls, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(host.Sup->PCIForm()->PCIMemo->AllText(), c.Memo);
    EXPECT_EQ(host.Sup->PCIForm()->PCIMemo->Lines().Count(), 3);
    EXPECT_EQ(host.Sup->HeaderLabel()->Caption(), "Corvel-2 Series Settings Program");
    EXPECT_TRUE(host.Sup->PCIForm()->Visible());
    delete host.Main;
  }
}

TEST_F(SupporterCardsFromLibrary, NoCardsCountAsNotFound) {
  for (std::int32_t count : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(count);
    SetCardCount(count);
    TSupporterHost host;
    host.WireCards();
    host.Start(Ui());
    EXPECT_TRUE(host.Cards.Calls.empty());
    EXPECT_EQ(host.Sup->PCIForm()->PCIMemo->AllText(), "No Card Found\r\n");
    EXPECT_EQ(host.Sup->HeaderLabel()->Caption(), "No Corvel-2 Series Card Found");
    delete host.Main;
  }
}

// A driver that reports more cards than any machine holds gets the first MaxCards asked for
// and one line on stderr; up to MaxCards nothing is said.
TEST_F(SupporterCardsFromLibrary, TheCardListStopsAtTheMostCardsAndSaysSo) {
  constexpr std::int32_t most = TSetupSupporter::MaxCards;
  const struct {
    std::int32_t Count;
    const char* Told;
  } cases[] = {
      {most, ""},
      {most + 1, "Driver library: it reports 33 cards; only the first 32 are listed\n"},
      {std::numeric_limits<std::int32_t>::max(),
       "Driver library: it reports 2147483647 cards; only the first 32 are listed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Count);
    SetCardCount(c.Count);
    TSupporterHost host;
    host.WireCards();
    testing::internal::CaptureStderr();
    host.Start(Ui());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Told);
    ASSERT_EQ(host.Cards.Calls.size(), static_cast<size_t>(most));
    EXPECT_EQ(host.Cards.Calls.back(), most - 1);
    std::string lines;
    for (int index = 0; index < most; ++index) lines += "Card " + std::to_string(index) + "\r\n";
    EXPECT_EQ(host.Sup->PCIForm()->PCIMemo->AllText(), lines);
    EXPECT_EQ(host.Sup->HeaderLabel()->Caption(), "Corvel-2 Series Settings Program");
    delete host.Main;
  }
}

TEST_F(SupporterCardsFromLibrary, AFailingCardTextIsReportedAndEndsTheBuild) {
  SetCardCount(3);
  TSupporterHost host;
  host.WireCards();
  host.Cards.ThrowAt = 1;
  host.Start(Ui());
  ASSERT_EQ(Ui().Errors().size(), 1u);
  EXPECT_EQ(Ui().Errors()[0], "The card does not answer.");
  EXPECT_EQ(host.Cards.Calls, (std::vector<int>{0, 1}));
  EXPECT_EQ(host.Sup->PCIForm()->PCIMemo->AllText(), "Card 0\r\n");
  // The rest of the build did not run: no header caption, no pending help, no timer.
  EXPECT_NE(host.Sup->HeaderLabel()->Caption(), "Corvel-2 Series Settings Program");
  EXPECT_FALSE(host.Sup->HelpPending());
  EXPECT_FALSE(Application->TimerRunning(host.Sup->WindowHandle(), 1));
  Ui().AdvanceTime(500);
  EXPECT_FALSE(host.Sup->HelpForm()->Visible());
}

}  // namespace
