// The setup supporter in the real program: nothing before the first idle moment, then the
// header line and the hidden windows, the help window opened by the first tick, its Start
// button, the Help menu, the help text byte for byte, the layouts and the help scaling, and
// a timer that cannot be had.
#include <gtest/gtest.h>

#include <vector>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/HelpForm.h"
#include "toolkit/Menus.h"
#include "setupctrls/PopupForm.h"
#include "setupctrls/SetupSupporter.h"
#include "toolkit/StdCtrls.h"
#include "setupctrls/TechForm.h"
#include "app/MainForm.h"

namespace {

class SupporterInProgram : public ::testing::Test {
 protected:
  explicit SupporterInProgram(int width = 1280, int height = 1024) : Session(width, height) {
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    Form = MainForm;
    Sup = Form->SetSup;
  }
  THeadlessPlatform& Ui() { return Session.Platform(); }
  bool TimerOn() const { return Application->TimerRunning(Sup->WindowHandle(), 1); }
  // Starts the program: the main form shows and the loop reaches its first idle moment.
  void Start() { Application->Run(); }
  // Starts the program and lets the first tick open the help window.
  void StartAndOpenHelp() {
    Start();
    Ui().AdvanceTime(100);
    ASSERT_TRUE(Sup->HelpForm()->Visible());
  }

  THeadlessSession Session;
  TMainForm* Form = nullptr;
  TSetupSupporter* Sup = nullptr;
};

TEST_F(SupporterInProgram, BuildsAtTheFirstIdleMomentAndTheFirstTickOpensTheHelp) {
  EXPECT_EQ(Sup->HelpForm(), nullptr);
  EXPECT_EQ(Form->FindComponent("HeaderLabel"), nullptr);
  EXPECT_FALSE(TimerOn());

  Start();
  ASSERT_NE(Sup->HeaderLabel(), nullptr);
  TLabel* header = Sup->HeaderLabel();
  EXPECT_EQ(Form->FindComponent("HeaderLabel"), header);
  EXPECT_EQ(header->Parent(), Form);
  EXPECT_EQ(header->Caption(), "Corvel-2 Series Settings Program");
  EXPECT_EQ(header->Align(), alTop);
  EXPECT_EQ(header->Alignment(), taCenter);
  EXPECT_EQ(header->Font().Name(), "Tahoma");
  EXPECT_EQ(header->Font().Size(), 18);
  EXPECT_EQ(header->Font().Style(), TFontStyles{fsBold});
  EXPECT_EQ(header->Font().Color(), clBlack);
  EXPECT_EQ(header->BoundsRect().Left, 0);
  EXPECT_EQ(header->BoundsRect().Top, 0);
  EXPECT_EQ(header->Width(), Form->ClientWidth());
  // The board keeps its own place: not aligned, centred at paint.
  EXPECT_EQ(Form->BoardImage1->Align(), alNone);
  EXPECT_EQ(Form->BoardImage1->Left(), (Form->Width() - Form->BoardImage1->Width()) / 2);

  ASSERT_NE(Sup->HelpForm(), nullptr);
  ASSERT_NE(Sup->TechForm(), nullptr);
  EXPECT_EQ(Form->FindComponent("HelpForm"), Sup->HelpForm());
  EXPECT_EQ(Form->FindComponent("TechForm"), Sup->TechForm());
  EXPECT_FALSE(Sup->HelpForm()->Visible());
  EXPECT_FALSE(Sup->TechForm()->Visible());
  EXPECT_EQ(Sup->PCIForm(), nullptr);  // this program supplies no card texts
  EXPECT_EQ(Form->File1->Count(), 1);  // "&Exit" only
  EXPECT_FALSE(Application->OnIdle.Assigned());
  EXPECT_TRUE(Sup->HelpPending());
  EXPECT_TRUE(TimerOn());

  Ui().AdvanceTime(99);
  EXPECT_FALSE(Sup->HelpForm()->Visible());
  Ui().AdvanceTime(1);
  THelpForm* help = Sup->HelpForm();
  EXPECT_TRUE(help->Visible());
  EXPECT_FALSE(Sup->HelpPending());
  EXPECT_FALSE(TimerOn());
  EXPECT_EQ(help->Caption(), "Instructions for Settings utility");
  EXPECT_EQ(help->FormStyle(), fsStayOnTop);
  EXPECT_EQ(help->Left(), Form->Left() + (Form->Width() - help->Width()) / 2);
  EXPECT_EQ(help->Top(), Form->Top() + (Form->Height() - help->Height()) / 2);
  EXPECT_EQ(Screen->ZOrder().back(), help);
  EXPECT_EQ(Screen->ActiveForm(), help);
  // Nothing more happens: the timer stays off and the help stays up.
  Ui().AdvanceTime(1000);
  EXPECT_FALSE(TimerOn());
  EXPECT_TRUE(help->Visible());
}

TEST_F(SupporterInProgram, StartOpensTheFirstMarkersPopupPinnedAndFocused) {
  for (unsigned key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(key);
    if (!Sup->HelpForm()) StartAndOpenHelp();
    EXPECT_TRUE(Ui().PressKey(key));
    EXPECT_FALSE(Sup->HelpForm()->Visible());
    TBoardHighlight* first = Form->ModeHLT;
    ASSERT_NE(first->Popup(), nullptr);
    EXPECT_TRUE(first->Popup()->Visible());
    EXPECT_TRUE(first->Pinned());
    EXPECT_EQ(Screen->ActiveForm(), first->Popup());
    EXPECT_EQ(first->Popup()->Caption(), "Mode Settings");
    EXPECT_TRUE(Form->ModeHLT2->Lit());  // the linked marker follows
    // The popup stays after the cursor has gone.
    Ui().LeaveWindows();
    EXPECT_TRUE(first->Popup()->Visible());
    first->Popup()->Close();
    Form->Howtousethisprogram1->Click();
    Ui().Activate(Sup->HelpForm());
  }
}

TEST_F(SupporterInProgram, HelpMenuShowsTheWindowsAgainAndTheirCloseBoxesHideThem) {
  StartAndOpenHelp();
  THelpForm* help = Sup->HelpForm();
  TTechForm* tech = Sup->TechForm();
  Ui().CloseBox(help);
  EXPECT_FALSE(help->Visible());
  Ui().ChooseMenuItem(Form->Howtousethisprogram1);
  EXPECT_TRUE(help->Visible());

  Ui().ChooseMenuItem(Form->TechnicalSupport1);
  EXPECT_TRUE(tech->Visible());
  EXPECT_EQ(tech->Caption(), "Technical Support");
  EXPECT_EQ(tech->FormStyle(), fsStayOnTop);
  // Already visible: the command leaves the window order alone.
  const auto order = Screen->ZOrder();
  Ui().ChooseMenuItem(Form->Howtousethisprogram1);
  Ui().ChooseMenuItem(Form->TechnicalSupport1);
  EXPECT_EQ(Screen->ZOrder(), order);
  // Esc presses the support window's Close button.
  Ui().Activate(tech);
  EXPECT_TRUE(Ui().PressKey(VK_ESCAPE));
  EXPECT_FALSE(tech->Visible());
  Ui().ChooseMenuItem(Form->TechnicalSupport1);
  EXPECT_TRUE(tech->Visible());
  Ui().CloseBox(tech);
  EXPECT_FALSE(tech->Visible());
  EXPECT_TRUE(help->Visible());
  // Nothing is freed along the way.
  EXPECT_EQ(Form->FindComponent("HelpForm"), help);
  EXPECT_EQ(Form->FindComponent("TechForm"), tech);
}

TEST_F(SupporterInProgram, HelpAndSupportTextsForThisProgram) {
  Start();
  const String expected =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
      "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;\\red255\\green64\\blue64;}"
      "\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0\r\n"
      "{\\b Vandrel Corvel-2 Series Settings Program}\\par\\par\\fs24\r\n"
      "This program will help you configure the option jumpers and settings associated with this product. You should "
      "have the product in-hand when first using this program.\\par\\par\r\n"
      "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and switches.\\par\\par\r\n"
      "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard and optional "
      "features of the product family.\\par\\par\r\n"
      "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that require actually controlling "
      "the hardware device. Run this settings program again once the card is installed. Repeat the {\\cf1 setup "
      "circles} (using the same settings) to configure this program, then perform the {\\cf3 calibration "
      "circles}.\\par\\par\r\n"
      "Mouse over the highlight circles to see configuration or information popups for {\\cf1 setup}, {\\cf2 "
      "features}, and {\\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. You can have "
      "all or as many of these popups onscreen at the same time as you desire.\\par\\par\r\n"
      "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the configuration options for "
      "each port are handled identically; this program only shows the setup once, but you need to perform this "
      "setup for each group of options on your device.\\par\\par\r\n"
      "}";
  EXPECT_EQ(Sup->HelpText(), expected);

  // The help window shows that document: its lines hold the plain text, the title in
  // Verdana 16 point bold in the body colour, the coloured phrases bold in theirs.
  TRichEdit* rich = Sup->HelpForm()->HelpRich;
  EXPECT_EQ(rich->Lines()[0], "Vandrel Corvel-2 Series Settings Program");
  EXPECT_EQ(rich->Lines()[4], "Yellow circles provide information on configuring jumpers and switches.");
  EXPECT_EQ(rich->Lines()[12].substr(0, 49), "Note: Make sure to set the jumpers for each optio");
  EXPECT_NE(rich->Lines()[12].find("group \x97 the"), String::npos);
  const TRichTextDocument& doc = rich->Document();
  ASSERT_GE(doc.Paragraphs.size(), 5u);
  const TRichTextRun& title = doc.Paragraphs[0].Runs.at(0);
  EXPECT_EQ(title.Format.FontName, "Verdana");
  EXPECT_EQ(title.Format.HalfPoints, 32);
  EXPECT_TRUE(title.Format.Bold);
  EXPECT_EQ(title.Format.Color, static_cast<TColor>(0x404040));
  const TRichTextRun& yellow = doc.Paragraphs[4].Runs.at(0);
  EXPECT_EQ(yellow.Text, "Yellow circles");
  EXPECT_EQ(yellow.Format.Color, static_cast<TColor>(0x40FFFF));  // red 255, green 255, blue 64
  EXPECT_TRUE(yellow.Format.Bold);

  EXPECT_EQ(Sup->TechForm()->TechMemo->AllText(),
            "There are several ways to get technical support. First and fastest is to skim the relevant sections of "
            "the manual. However, some questions require personal assistance, and Vandrel stands ready to provide "
            "that help. You can call us between 8 am and 5 pm Pacific Time at 1-800-555-0143 for any of your product "
            "questions.\r\n\r\nIn order to provide the best and fastest support possible, we ask that you be at your "
            "computer when you call, and have the Vandrel product manual and Quellmark CD at hand.\r\n");
}

// A stand-in host object for OnGetCardString.
class TCardTexts : public TObject {
 public:
  String Text(TObject*, int index) { return "Card " + std::to_string(index); }
};

TEST_F(SupporterInProgram, HelpTextWithoutTheMultiPortNoteAndWithTheCardsParagraph) {
  TCardTexts host;
  Sup->SetMultiPort(false);
  Sup->SetUseCardNameB(true);
  Sup->SetCardNameB("Q{uad}\\");  // inserted as it stands
  Sup->OnGetCardString = MakeEvent<&TCardTexts::Text>(&host);
  const String text = Sup->HelpText();
  EXPECT_EQ(text.find("Note:"), String::npos);
  const String tail =
      "as you desire.\\par\\par\r\n"
      "To see a list of Q{uad}\\ cards installed, click \"Display Q{uad}\\ Cards Installed\" under the File "
      "menu.\\par\\par\r\n}";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_NE(text.find("{\\b Vandrel Q{uad}\\ Series Settings Program}"), String::npos);
}

// The layouts before any scaling (a screen of 800 by 600 leaves the help as it is).
class SupporterLayout : public SupporterInProgram {
 protected:
  SupporterLayout() : SupporterInProgram(800, 600) {}
};

TEST_F(SupporterLayout, WindowsAreFittedToTheirControls) {
  Start();
  struct Row {
    TCustomForm* Window;
    TSize Client;
    std::vector<std::pair<TControl*, TRect>> Controls;
  };
  THelpForm* help = Sup->HelpForm();
  TTechForm* tech = Sup->TechForm();
  const Row rows[] = {
      {help,
       {305, 138},
       {{help->HelpLabel, Bounds(0, 0, 305, help->HelpLabel->Height())},
        {help->HelpRich, Bounds(0, 24, 305, 73)},
        {help->StartButton, Bounds(66, 105, 173, 25)}}},
      {tech, {305, 122}, {{tech->TechMemo, Bounds(0, 0, 305, 89)}, {tech->CloseButton, Bounds(116, 97, 73, 25)}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Window->Name());
    EXPECT_EQ(row.Window->ClientWidth(), row.Client.cx);
    EXPECT_EQ(row.Window->ClientHeight(), row.Client.cy);
    for (const auto& [control, bounds] : row.Controls) EXPECT_EQ(control->BoundsRect(), bounds) << control->Name();
  }
  EXPECT_EQ(help->HelpRich->Anchors(), (TAnchors{akLeft, akTop, akRight, akBottom}));
  EXPECT_EQ(help->StartButton->Anchors(), TAnchors{akBottom});
  EXPECT_EQ(tech->TechMemo->Anchors(), (TAnchors{akLeft, akTop, akRight, akBottom}));
  EXPECT_EQ(tech->CloseButton->Anchors(), TAnchors{akBottom});
  EXPECT_EQ(help->HelpLabel->Caption(), "How to use this program");
  EXPECT_EQ(help->HelpLabel->Font().Name(), "Verdana");
  EXPECT_EQ(help->HelpLabel->Font().Size(), 12);
  EXPECT_EQ(help->HelpLabel->Font().Style(), TFontStyles{fsBold});
  EXPECT_TRUE(help->HelpRich->ReadOnly());
  EXPECT_EQ(help->HelpRich->ScrollBars(), ssVertical);
  EXPECT_EQ(help->HelpRich->Color(), 14540253);
  // The help window has no Close button: its one button is Start.
  std::vector<const TControl*> helpButtons;
  for (int i = 0; i < help->ControlCount(); ++i)
    if (dynamic_cast<const TButton*>(help->Controls(i))) helpButtons.push_back(help->Controls(i));
  EXPECT_EQ(helpButtons, std::vector<const TControl*>{help->StartButton});
  EXPECT_TRUE(help->StartButton->Default());
  EXPECT_TRUE(help->StartButton->Cancel());
  EXPECT_EQ(help->StartButton->TabOrder(), 0);
  EXPECT_TRUE(tech->TechMemo->ReadOnly());
  EXPECT_TRUE(tech->TechMemo->WordWrap());
  EXPECT_FALSE(tech->CloseButton->Default());
  EXPECT_TRUE(tech->CloseButton->Cancel());
  EXPECT_EQ(tech->Position(), poDefaultPosOnly);

  // A resize by the user: the text and the memo grow, the buttons stay centred at the
  // bottom.
  Ui().MoveWindow(help, Bounds(help->Left(), help->Top(), help->Width() + 100, help->Height() + 40));
  EXPECT_EQ(help->HelpRich->BoundsRect(), Bounds(0, 24, 405, 113));
  EXPECT_EQ(help->StartButton->Top(), help->ClientHeight() - 8 - 25);
  EXPECT_LE(std::abs(2 * help->StartButton->Left() + 173 - help->ClientWidth()), 1);
}

struct TScaleCase {
  int ScreenWidth, ScreenHeight;
  int ClientWidth, ClientHeight;
};

class HelpScaling : public ::testing::TestWithParam<TScaleCase> {};

TEST_P(HelpScaling, ClientAreaFollowsTheScreen) {
  const TScaleCase& c = GetParam();
  THeadlessSession session(c.ScreenWidth, c.ScreenHeight);
  RegisterProgramClasses();
  Application->CreateForm(MainForm);
  Application->Run();
  THelpForm* help = MainForm->SetSup->HelpForm();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->ClientWidth(), c.ClientWidth);
  EXPECT_EQ(help->ClientHeight(), c.ClientHeight);
  EXPECT_EQ(help->HelpRich->BoundsRect(), Bounds(0, 24, c.ClientWidth, c.ClientHeight - 24 - 41));
  TButton* start = help->StartButton;
  EXPECT_EQ(start->Width(), 173);
  EXPECT_EQ(start->Height(), 25);
  EXPECT_EQ(start->Top() + start->Height(), c.ClientHeight - 8);
  EXPECT_LE(std::abs(2 * start->Left() + start->Width() - c.ClientWidth), 1) << start->Left();
  EXPECT_EQ(help->HelpLabel->Font().Size(), 12);  // fonts keep their size
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpScaling,
                         ::testing::Values(TScaleCase{800, 600, 305, 138}, TScaleCase{640, 480, 305, 138},
                                           TScaleCase{1024, 768, 390, 177}, TScaleCase{1366, 768, 521, 236},
                                           TScaleCase{1920, 1080, 732, 331}),
                         [](const auto& info) {
                           return std::to_string(info.param.ScreenWidth) + "x" + std::to_string(info.param.ScreenHeight);
                         });

// The help window is sized for the monitor it opens on, the main form's, in logical pixels:
// on a 1280 x 1024 monitor of scale 1.5 (853 x 683 logical) by that monitor's width, and
// centred on the main form there; back on the primary, at the primary's size again. Shown
// again on the same monitor it keeps the size the user gave it.
class SupporterOnTwoMonitors : public SupporterInProgram {
 protected:
  SupporterOnTwoMonitors() : SupporterInProgram(1920, 1080) {}
};

TEST_F(SupporterOnTwoMonitors, TheHelpWindowIsSizedAndCentredForTheMonitorItOpensOn) {
  const TMonitor primary{Bounds(0, 0, 1920, 1080), Bounds(0, 0, 1920, 1050)};
  const TMonitor scaled{Bounds(1920, 0, 853, 683), Bounds(1920, 0, 853, 683)};
  Ui().SetMonitors({primary, scaled});
  StartAndOpenHelp();
  THelpForm* help = Sup->HelpForm();
  auto expectCentredOnMain = [&](const TMonitor& monitor) {
    EXPECT_LE(std::abs(2 * help->Left() + help->Width() - (2 * Form->Left() + Form->Width())), 1);
    EXPECT_LE(std::abs(2 * help->Top() + help->Height() - (2 * Form->Top() + Form->Height())), 1);
    EXPECT_EQ(IntersectRect(help->BoundsRect(), monitor.WorkArea), help->BoundsRect()) << "not wholly on its monitor";
  };
  EXPECT_EQ(TSize(help->ClientWidth(), help->ClientHeight()), TSize(732, 331));
  expectCentredOnMain(primary);
  Ui().CloseBox(help);

  Ui().MoveWindow(Form, scaled.Bounds);  // maximised there by the user
  Ui().ChooseMenuItem(Form->Howtousethisprogram1);
  ASSERT_TRUE(help->Visible());
  EXPECT_EQ(TSize(help->ClientWidth(), help->ClientHeight()), TSize(325, 147));  // 305 x 138 times 853 / 800
  EXPECT_EQ(help->HelpRich->BoundsRect(), Bounds(0, 24, 325, 147 - 24 - 41));
  EXPECT_EQ(help->StartButton->Top() + 25, 147 - 8);
  expectCentredOnMain(scaled);

  // The user's size stays while the window opens on the same monitor.
  Ui().MoveWindow(help, Bounds(help->Left(), help->Top(), help->Width() + 60, help->Height() + 20));
  Ui().CloseBox(help);
  Ui().ChooseMenuItem(Form->Howtousethisprogram1);
  EXPECT_EQ(TSize(help->ClientWidth(), help->ClientHeight()), TSize(385, 167));

  Ui().CloseBox(help);
  Ui().MoveWindow(Form, primary.Bounds);
  Ui().ChooseMenuItem(Form->Howtousethisprogram1);
  EXPECT_EQ(TSize(help->ClientWidth(), help->ClientHeight()), TSize(732, 331));
  expectCentredOnMain(primary);
}

TEST_F(SupporterInProgram, WithoutATimerTheWindowsStayBuiltAndTheHelpWaitsForTheMenu) {
  Ui().SetTimerLimit(0);
  Start();
  ASSERT_EQ(Ui().Errors().size(), 1u);
  EXPECT_EQ(Ui().Errors()[0], "Not enough timers available.");
  ASSERT_NE(Sup->HelpForm(), nullptr);
  EXPECT_EQ(Sup->HeaderLabel()->Caption(), "Corvel-2 Series Settings Program");
  EXPECT_FALSE(Application->OnIdle.Assigned());  // the build is not repeated
  Ui().AdvanceTime(2000);
  EXPECT_FALSE(Sup->HelpForm()->Visible());
  EXPECT_EQ(Ui().Errors().size(), 1u);
  Ui().ChooseMenuItem(Form->Howtousethisprogram1);
  EXPECT_TRUE(Sup->HelpForm()->Visible());
}

TEST_F(SupporterInProgram, TheProgramEndsWithTheSupportersWindowsOpen) {
  StartAndOpenHelp();
  Ui().ChooseMenuItem(Form->TechnicalSupport1);
  Ui().ChooseMenuItem(Form->Exit2);
  EXPECT_TRUE(Application->Terminated());
  delete Form;  // frees the windows and the supporter, which releases its utility window
  EXPECT_EQ(Screen->FormCount(), 0);
}

}  // namespace
