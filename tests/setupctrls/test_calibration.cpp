// The calibration cycle on the virtual clock: passes every 100 ms, the channel texts in
// every group's list, the hidden controls, the two prompts with Retry, Cancel and Esc, the
// reset of the Start buttons, a missing event, exceptions from the host, writing
// OnBeginCalib while running, and no timer on Retry.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>

#include "toolkit/StdCtrls.h"
#include "tests/setupctrls/SupporterHost.h"

namespace {

// The host's side of the cycle: it logs every call with the virtual time, answers each
// channel good or bad as the test says, and can throw from either event.
class TCalibHost : public TObject {
 public:
  void BeginCalib(TObject*) {
    Log += " B" + Now();
    if (ThrowInBegin) throw std::runtime_error("Begin failed");
  }
  String CalibString(TObject*, Byte channel, bool& itsAllBad) {
    Log += " G" + std::to_string(channel);
    if (ThrowAtChannel == channel) throw std::runtime_error("No reading");
    if (Good.count(channel)) itsAllBad = false;
    return "reading " + std::to_string(++Readings);
  }
  void StartClick(TObject*) { ++StartClicks; }
  static String Now() { return "@" + std::to_string(GetTickCount() - 1000); }

  String Log;
  std::set<int> Good;
  int ThrowAtChannel = -1;
  bool ThrowInBegin = false;
  int Readings = 0;
  int StartClicks = 0;
};

// Two control groups: a channel list with four lines, a Start button and a note that each
// pass hides.
struct TGroup : TCalibControl {
  TComboBox* List = nullptr;
  TControl* Start = nullptr;
  TControl* Note = nullptr;
  TGroup() {
    ChannelList = &List;
    StartControl = &Start;
    HideControl = &Note;
  }
};

class Calibration : public ::testing::Test {
 protected:
  Calibration() {
    Sup = Host.Sup;
    Sup->SetChannels(2);
    for (TGroup* g : {&A, &B}) {
      g->List = new TComboBox(Host.Main);
      g->List->SetParent(Host.Main);
      for (int i = 0; i < 4; ++i) g->List->Items().Add("-");
      auto* start = new TButton(Host.Main);
      start->SetParent(Host.Main);
      start->SetCaption("Stop");
      g->Start = start;
      g->Note = new TLabel(Host.Main);
      g->Note->SetParent(Host.Main);
      Sup->CalibControls().push_back(g);
    }
    Sup->CalibControls().push_back(nullptr);  // an entry that does not exist is skipped
    Sup->SetOnBeginCalib(MakeEvent<&TCalibHost::BeginCalib>(&Cal));
    Sup->OnGetCalibString = MakeEvent<&TCalibHost::CalibString>(&Cal);
    Sup->OnStartButtonClick = MakeEvent<&TCalibHost::StartClick>(&Cal);
    Host.Main->Show();
  }
  THeadlessPlatform& Ui() { return Session.Platform(); }
  bool TimerOn() const { return Application->TimerRunning(Sup->WindowHandle(), 1); }
  // The captions of the message boxes shown so far, with their answers.
  String Boxes() {
    String out;
    for (const THeadlessMessageBox& b : Ui().MessageBoxes())
      out += (out.empty() ? "" : " | ") + b.Caption + "=" + std::to_string(b.Answer);
    return out;
  }
  void ExpectStartButtonsGivenBack() {
    for (TGroup* g : {&A, &B}) {
      EXPECT_EQ(g->Start->Caption(), "Start");
      EXPECT_EQ(g->Start->OnClick, Sup->OnStartButtonClick);
    }
  }

  THeadlessSession Session;
  TSupporterHost Host;

 public:  // for the cases' set-up functions
  TSetupSupporter* Sup = nullptr;
  TCalibHost Cal;
  TGroup A, B;
};

TEST_F(Calibration, PassesEvery100msShowTheTextsInEveryGroupAndHideTheNotes) {
  Cal.Good = {1};
  Sup->SetCalibrating(true);
  EXPECT_TRUE(TimerOn());
  Ui().AdvanceTime(99);
  EXPECT_EQ(Cal.Log, "");
  Ui().AdvanceTime(251);
  EXPECT_EQ(Cal.Log, " B@100 G0 G1 B@200 G0 G1 B@300 G0 G1");
  EXPECT_EQ(Boxes(), "");
  for (TGroup* g : {&A, &B}) {
    EXPECT_EQ(g->List->Items().Count(), 4);  // lines are replaced, never added
    EXPECT_EQ(g->List->Items()[0], "Channel 0\treading 5");
    EXPECT_EQ(g->List->Items()[1], "Channel 1\treading 6");
    EXPECT_EQ(g->List->Items()[2], "-");
    EXPECT_FALSE(g->Note->Visible());
  }
  // The host stops the cycle.
  Sup->SetCalibrating(false);
  EXPECT_FALSE(TimerOn());
  Ui().AdvanceTime(500);
  EXPECT_EQ(Cal.Readings, 6);
}

// Every pass that ends with ItsAllBad still set asks; the answers decide.
struct TFailureCase {
  const char* Name;
  int Channels;
  std::vector<int> Answers;  // -1: Esc
  const char* Log;           // over 1000 ms
  const char* Boxes;
  bool Calibrating;
};

class CalibrationFailure : public Calibration, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(CalibrationFailure, TheFailurePromptAndItsAnswers) {
  const TFailureCase& c = GetParam();
  Sup->SetChannels(static_cast<Byte>(c.Channels));
  for (int a : c.Answers) {
    if (a < 0)
      Ui().QueueMessageBoxEscape();
    else
      Ui().QueueMessageBoxAnswer(a);
  }
  Sup->SetCalibrating(true);
  Ui().AdvanceTime(1000);
  EXPECT_EQ(Cal.Log, c.Log);
  EXPECT_EQ(Boxes(), c.Boxes);
  EXPECT_EQ(Sup->Calibrating(), c.Calibrating);
  EXPECT_EQ(TimerOn(), c.Calibrating);
  if (!c.Calibrating) ExpectStartButtonsGivenBack();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CalibrationFailure,
    ::testing::Values(
        TFailureCase{"CancelIsTheDefault", 2, {}, " B@100 G0 G1", "Total A/D failure=2", false},
        TFailureCase{"EscAnswersCancel", 2, {-1}, " B@100 G0 G1", "Total A/D failure=2", false},
        TFailureCase{"RetryGoesOnAHundredMsLater", 2, {IDRETRY, IDRETRY}, " B@100 G0 G1 B@200 G0 G1 B@300 G0 G1",
                     "Total A/D failure=4 | Total A/D failure=4 | Total A/D failure=2", false},
        TFailureCase{"NoChannelsMeansEveryPassFails", 0, {IDRETRY}, " B@100 B@200",
                     "Total A/D failure=4 | Total A/D failure=2", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Calibration, TheFailurePromptsWordsAndNoPassWhileItIsOpen) {
  // The box stays open for 500 ms: the cycle's timer is stopped meanwhile; Retry starts a
  // new period when it closes.
  std::vector<String> seenWhileOpen;
  Ui().SetWhileModal([&](const THeadlessMessageBox& box) {
    EXPECT_FALSE(TimerOn());
    EXPECT_FALSE(Sup->Calibrating());
    EXPECT_TRUE(Application->Modal());
    Ui().AdvanceTime(500);
    seenWhileOpen.push_back(Cal.Log);
  });
  Ui().QueueMessageBoxAnswer(IDRETRY);
  Sup->SetCalibrating(true);
  Ui().AdvanceTime(100);
  ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
  const THeadlessMessageBox& box = Ui().MessageBoxes()[0];
  EXPECT_EQ(box.Text, "Total A/D failure. The card may not be installed, or it may be installed at a different base "
                      "address.");
  EXPECT_EQ(box.Caption, "Total A/D failure");
  EXPECT_EQ(box.Flags, MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON2 | MB_SETFOREGROUND | MB_TOPMOST);
  EXPECT_EQ(seenWhileOpen, std::vector<String>{" B@100 G0 G1"});
  // Closed at 600: the next pass at 700, not at once.
  Ui().SetWhileModal(nullptr);
  Ui().AdvanceTime(99);
  EXPECT_EQ(Cal.Log, " B@100 G0 G1");
  Cal.Good = {0};
  Ui().AdvanceTime(1);
  EXPECT_EQ(Cal.Log, " B@100 G0 G1 B@700 G0 G1");
  EXPECT_TRUE(Sup->Calibrating());
}

TEST_F(Calibration, WithoutOnGetCalibStringThePassSaysSoAndGivesTheButtonsBack) {
  Sup->OnGetCalibString = TCalibEvent();
  Sup->SetCalibrating(true);
  Ui().AdvanceTime(1000);
  EXPECT_EQ(Cal.Log, " B@100");
  ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
  const THeadlessMessageBox& box = Ui().MessageBoxes()[0];
  EXPECT_EQ(box.Text, "Error: calibration begun, but OnGetCalibString isn't assigned.");
  EXPECT_EQ(box.Caption, "OnGetCalibString Not Assigned");
  EXPECT_EQ(box.Flags, MB_OK | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
  EXPECT_FALSE(Sup->Calibrating());
  EXPECT_FALSE(TimerOn());
  ExpectStartButtonsGivenBack();
  EXPECT_TRUE(A.Note->Visible());  // the pass ended before hiding anything
}

TEST_F(Calibration, TheResetFollowsChangeButtonsAndOnStartButtonClick) {
  // Without a handler to give back, the Start buttons lose theirs.
  Sup->OnStartButtonClick = TNotifyEvent();
  A.Start->OnClick = MakeEvent<&TCalibHost::StartClick>(&Cal);
  Sup->SetCalibrating(true);
  Sup->ResetStartButtons();
  EXPECT_FALSE(Sup->Calibrating());
  EXPECT_FALSE(A.Start->OnClick.Assigned());
  EXPECT_EQ(A.Start->Caption(), "Start");
  Ui().PressButton(static_cast<TButton*>(A.Start));
  EXPECT_EQ(Cal.StartClicks, 0);

  // ChangeButtons False: the controls stay as they are, the cycle still ends.
  Sup->SetChangeButtons(false);
  B.Start->SetCaption("Stop");
  Sup->SetCalibrating(true);
  Sup->ResetStartButtons();
  EXPECT_FALSE(Sup->Calibrating());
  EXPECT_FALSE(TimerOn());
  EXPECT_EQ(B.Start->Caption(), "Stop");

  // The given-back handler is the host's.
  Sup->SetChangeButtons(true);
  Sup->OnStartButtonClick = MakeEvent<&TCalibHost::StartClick>(&Cal);
  Sup->ResetStartButtons();
  Ui().PressButton(static_cast<TButton*>(B.Start));
  EXPECT_EQ(Cal.StartClicks, 1);
}

TEST_F(Calibration, WritingOnBeginCalibWhileRunningRestartsThePeriod) {
  Cal.Good = {0};
  Sup->SetCalibrating(true);
  Ui().AdvanceTime(50);
  Sup->SetOnBeginCalib(MakeEvent<&TCalibHost::BeginCalib>(&Cal));
  Ui().AdvanceTime(99);
  EXPECT_EQ(Cal.Log, "");
  Ui().AdvanceTime(1);
  EXPECT_EQ(Cal.Log, " B@150 G0 G1");
  // Without OnBeginCalib the passes go on all the same.
  Sup->SetOnBeginCalib(TNotifyEvent());
  Ui().AdvanceTime(100);
  EXPECT_EQ(Cal.Log, " B@150 G0 G1 G0 G1");
}

// An exception ends the pass where it was raised and is reported; the cycle and its timer
// go on.
struct TThrowCase {
  const char* Name;
  std::function<void(Calibration&)> Arrange;
  const char* Log;
  const char* Error;
};

class CalibrationThrows : public Calibration, public ::testing::WithParamInterface<TThrowCase> {};

TEST_P(CalibrationThrows, IsReportedAndTheCycleGoesOn) {
  const TThrowCase& c = GetParam();
  c.Arrange(*this);
  Sup->SetCalibrating(true);
  Ui().AdvanceTime(100);
  EXPECT_EQ(Cal.Log, c.Log);
  ASSERT_EQ(Ui().Errors().size(), 1u);
  EXPECT_EQ(Ui().Errors()[0], c.Error);
  EXPECT_TRUE(Sup->Calibrating());
  EXPECT_TRUE(TimerOn());
  EXPECT_EQ(Boxes(), "");
  Ui().AdvanceTime(100);
  EXPECT_EQ(Ui().Errors().size(), 2u);  // the next pass fails the same way
}

INSTANTIATE_TEST_SUITE_P(
    Events, CalibrationThrows,
    ::testing::Values(
        TThrowCase{"OnBeginCalib", [](Calibration& t) { t.Cal.ThrowInBegin = true; }, " B@100", "Begin failed."},
        TThrowCase{"OnGetCalibString", [](Calibration& t) { t.Cal.ThrowAtChannel = 1; }, " B@100 G0 G1",
                   "No reading."},
        TThrowCase{"AListTooShort",
                   [](Calibration& t) {
                     t.Sup->SetChannels(5);
                     t.Cal.Good = {0};
                   },
                   " B@100 G0 G1 G2 G3 G4", "List index out of bounds (4)."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Calibration, WhileTheErrorReportIsOpenNoFurtherPassRuns) {
  Cal.ThrowInBegin = true;
  int reports = 0;
  Ui().SetWhileModal([&](const THeadlessMessageBox&) {
    ++reports;
    EXPECT_TRUE(TimerOn());  // the cycle keeps its timer ...
    Ui().AdvanceTime(1000);  // ... but its ticks make no pass while the report is open
  });
  Sup->SetCalibrating(true);
  Ui().AdvanceTime(100);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(Cal.Log, " B@100");
  Ui().SetWhileModal(nullptr);
  // Closed at 1100: the ticks go on and the next one makes a pass.
  Ui().AdvanceTime(100);
  EXPECT_EQ(Cal.Log, " B@100 B@1200");
}

TEST_F(Calibration, RetryWithoutATimerIsReportedAndLeavesTheCycleOnWithoutTimer) {
  Ui().QueueMessageBoxAnswer(IDRETRY);
  Ui().SetWhileModal([&](const THeadlessMessageBox&) { Ui().SetTimerLimit(0); });
  Sup->SetCalibrating(true);
  Ui().AdvanceTime(100);
  Ui().SetWhileModal(nullptr);
  ASSERT_EQ(Ui().Errors().size(), 1u);
  EXPECT_EQ(Ui().Errors()[0], "Not enough timers available.");
  EXPECT_TRUE(Sup->Calibrating());
  EXPECT_FALSE(TimerOn());
  Ui().AdvanceTime(500);
  EXPECT_EQ(Cal.Log, " B@100 G0 G1");
  // The next UpdateTimer, once a timer can be had, brings the passes back.
  Ui().SetTimerLimit(-1);
  Cal.Good = {0};
  Sup->SetOnBeginCalib(MakeEvent<&TCalibHost::BeginCalib>(&Cal));
  Ui().AdvanceTime(100);
  EXPECT_EQ(Cal.Log, " B@100 G0 G1 B@700 G0 G1");
}

TEST_F(Calibration, AnEmptyControlArrayHidesAndShowsNothingAndTheResetStillEndsTheCycle) {
  Sup->CalibControls().clear();
  Cal.Good = {1};
  Sup->SetCalibrating(true);
  Ui().AdvanceTime(200);
  EXPECT_EQ(Cal.Log, " B@100 G0 G1 B@200 G0 G1");
  EXPECT_TRUE(A.Note->Visible());
  EXPECT_EQ(A.List->Items()[0], "-");
  Sup->ResetStartButtons();
  EXPECT_EQ(A.Start->Caption(), "Stop");
  EXPECT_FALSE(Sup->Calibrating());
  EXPECT_FALSE(TimerOn());
}

}  // namespace
