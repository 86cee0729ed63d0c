#include "setupctrls/SetupSupporter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "toolkit/ClassRegistry.h"
#include "toolkit/Forms.h"
#include "setupctrls/HelpForm.h"
#include "driver/LLVNDWDM.h"
#include "toolkit/Menus.h"
#include "setupctrls/PCIForm.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Streams.h"
#include "setupctrls/TechForm.h"

TK_IMPLEMENT_CLASS(TSetupSupporter, TComponent)

namespace {

constexpr std::uintptr_t kTimerId = 1;
constexpr unsigned kTimerPeriod = 100;
constexpr const char* kCrLf = "\r\n";

void SetFont(TFont& font, const char* name, int size, bool bold) {
  font.SetName(name);
  font.SetSize(size);
  font.SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
}

// The one-off fit of a window to its controls: AutoSize switched on and straight off again.
void FitWindow(TCustomForm* form) {
  form->SetAutoSize(true);
  form->SetAutoSize(false);
}

}  // namespace

TSetupSupporter::TSetupSupporter(TComponent* owner) : TComponent(owner) {
  FCalibrating = false;
  FHelpPending = false;
  FWindowHandle = AllocateHWnd(MakeEvent<&TSetupSupporter::WndProc>(this));
  FUseCardNameB = false;
  FMultiPort = false;
  FChannels = 8;
  FChangeButtons = true;
  FbSeries = true;
}

TSetupSupporter::~TSetupSupporter() {
  FCalibrating = false;
  try {
    UpdateTimer();  // with the help still pending this may want a timer, and find none
  } catch (const std::exception&) {
  }
  DeallocateHWnd(FWindowHandle);
}

void TSetupSupporter::ApplicationIdle(TObject* sender, bool& done) {
  if (auto* app = dynamic_cast<TApplication*>(sender)) app->OnIdle = TIdleEvent();
  BuildWindows();
}

void TSetupSupporter::BuildWindows() {
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main) throw EInvalidOperation("The setup supporter needs the application's main form");
  BuildHeader(main);
  BuildHelpForm(main);
  BuildTechForm(main);
  const bool found = OnGetCardString ? BuildCards(main) : true;
  const String& name = CardName();
  if (found) {
    FHeaderLabel->SetCaption(name + (FbSeries ? " Series" : "") + " Settings Program");
  } else {
    if (FPCIForm) FPCIForm->PCIMemo->Lines().SetText("No Card Found");
    FHeaderLabel->SetCaption("No " + name + (FbSeries ? " Series Card" : "") + " Found");
  }
  FHelpPending = true;
  UpdateTimer();
}

void TSetupSupporter::BuildHeader(TCustomForm* main) {
  FHeaderLabel = new TLabel(main);
  FHeaderLabel->SetParent(main);
  FHeaderLabel->SetName("HeaderLabel");
  FHeaderLabel->SetAlign(alTop);
  FHeaderLabel->SetAlignment(taCenter);
  SetFont(FHeaderLabel->Font(), "Tahoma", 18, true);
  FHeaderLabel->Font().SetColor(clBlack);
}

void TSetupSupporter::BuildHelpForm(TCustomForm* main) {
  auto* help = new THelpForm(main);
  FHelpForm = help;
  help->SetName("HelpForm");
  help->SetCaption("Instructions for Settings utility");
  help->SetFormStyle(fsStayOnTop);
  help->SetPosition(poMainFormCenter);
  help->SetVisible(false);

  help->HelpLabel = new TLabel(help);
  help->HelpLabel->SetParent(help);
  help->HelpLabel->SetName("HelpLabel");
  help->HelpLabel->SetAlign(alTop);
  help->HelpLabel->SetAlignment(taCenter);
  help->HelpLabel->SetCaption("How to use this program");
  SetFont(help->HelpLabel->Font(), "Verdana", 12, true);

  help->HelpRich = new TRichEdit(help);
  TRichEdit* rich = help->HelpRich;
  rich->SetParent(help);
  rich->SetName("HelpRich");
  rich->SetBounds(0, 24, 305, 73);
  rich->SetReadOnly(true);
  rich->SetScrollBars(ssVertical);
  rich->SetColor(14540253);
  {
    TStringStream stream(HelpText());
    rich->Lines().LoadFromStream(stream);
  }

  help->StartButton = new TButton(help);
  TButton* start = help->StartButton;
  start->SetParent(help);
  start->SetName("StartButton");
  start->SetTop(105);
  start->SetWidth(173);
  start->SetHeight(25);
  start->SetDefault(true);
  start->SetCancel(true);
  start->SetCaption("Start");
  start->SetTabOrder(0);
  start->OnClick = MakeEvent<&THelpForm::StartButtonClick>(help);

  // Layout: as wide as the text, fitted to the controls, 8 pixels below the button; the
  // text grows with the window, the button keeps its gap to the bottom edge.
  help->SetClientWidth(rich->Width());
  FitWindow(help);
  help->SetClientHeight(help->ClientHeight() + 8);
  rich->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  start->SetLeft((help->ClientWidth() - start->Width()) / 2);
  start->SetAnchors(TAnchors{akBottom});

  // Larger screens get a larger window (fonts keep their size).
  double scale = std::min(static_cast<double>(Screen->Height()) / 450.0, static_cast<double>(Screen->Width()) / 800.0);
  if (!(scale >= 1.0)) scale = 1.0;
  help->SetClientWidth(Round(help->ClientWidth() * scale));
  help->SetClientHeight(Round(help->ClientHeight() * scale));
}

void TSetupSupporter::BuildTechForm(TCustomForm* main) {
  auto* tech = new TTechForm(main);
  FTechForm = tech;
  tech->SetName("TechForm");
  tech->SetCaption("Technical Support");
  tech->SetFormStyle(fsStayOnTop);
  tech->SetPosition(poDefaultPosOnly);
  tech->SetVisible(false);

  tech->TechMemo = new TMemo(tech);
  TMemo* memo = tech->TechMemo;
  memo->SetParent(tech);
  memo->SetName("TechMemo");
  memo->SetBounds(8, 8, 305, 89);
  memo->SetReadOnly(true);
  memo->SetScrollBars(ssVertical);
  memo->Lines().SetText(SupportText());

  tech->CloseButton = new TButton(tech);
  TButton* close = tech->CloseButton;
  close->SetParent(tech);
  close->SetName("CloseButton");
  close->SetBounds(165, 105, 73, 25);
  close->SetCancel(true);
  close->SetCaption("Close");
  close->SetTabOrder(0);
  close->OnClick = MakeEvent<&TSetupSupporter::CloseButtonClick>(this);

  FitWindow(tech);
  memo->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  close->SetLeft((tech->ClientWidth() - close->Width()) / 2);
  close->SetAnchors(TAnchors{akBottom});
}

bool TSetupSupporter::BuildCards(TCustomForm* main) {
  const String& name = CardName();
  if (TMainMenu* menu = main->Menu()) {
    TMenuItem* root = menu->Items();
    for (int i = 0; i < root->Count(); ++i) {
      TMenuItem* file = root->Items(i);
      if (file->Caption() != "&File") continue;
      auto* entry = new TMenuItem(file);
      entry->SetName("DisplayPCI");
      entry->SetCaption("Display " + name + " Cards Installed");
      entry->OnClick = MakeEvent<&TSetupSupporter::DisplayPCIClick>(this);
      file->Insert(0, entry);
      break;
    }
  }

  auto* cards = new TPCIForm(main);
  FPCIForm = cards;
  cards->SetName("PCIForm");
  cards->SetCaption(name + " Cards installed");
  cards->SetFormStyle(fsStayOnTop);
  cards->SetPosition(poDefaultPosOnly);

  cards->PCIMemo = new TMemo(cards);
  TMemo* memo = cards->PCIMemo;
  memo->SetParent(cards);
  memo->SetName("PCIMemo");
  memo->SetBounds(8, 8, 305, 89);
  SetFont(memo->Font(), "Tahoma", 10, true);
  memo->SetReadOnly(true);
  memo->SetScrollBars(ssVertical);

  cards->CloseButton = new TButton(cards);
  TButton* close = cards->CloseButton;
  close->SetParent(cards);
  close->SetName("CloseButton");
  close->SetBounds((cards->Width() - 73) / 2, 105, 73, 25);
  close->SetCancel(true);
  close->SetCaption("Close");
  close->SetTabOrder(0);
  close->OnClick = MakeEvent<&TSetupSupporter::CloseButtonClick>(this);

  FitWindow(cards);
  memo->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  close->SetAnchors(TAnchors{akBottom});
  // Shown at once, laid out first: nothing paints in between.
  cards->SetVisible(true);

  LLVNDWDM::LoadDriverLibrary();
  std::int32_t count = LLVNDWDM::GetNumCards ? LLVNDWDM::GetNumCards() : 0;
  if (count > MaxCards) {
    std::fprintf(stderr, "Driver library: it reports %ld cards; only the first %ld are listed\n",
                 static_cast<long>(count), static_cast<long>(MaxCards));
    count = MaxCards;
  }
  bool found = false;
  if (count > 0) {
    memo->Lines().Clear();
    for (std::int32_t index = 0; index < count; ++index) {
      const String line = OnGetCardString(this, index);
      if (line.empty()) continue;
      memo->Lines().Add(line);
      found = true;
    }
  }
  return found;
}

void TSetupSupporter::CloseButtonClick(TObject* sender) {
  auto* control = dynamic_cast<TControl*>(sender);
  if (!control) throw EConvertError("Invalid class typecast");
  if (TWinControl* parent = control->Parent()) parent->Hide();
}

void TSetupSupporter::DisplayPCIClick(TObject*) {
  if (FPCIForm) FPCIForm->Show();
}

String TSetupSupporter::HelpText() const {
  const String& name = CardName();
  String t;
  t += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
       "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;\\red255\\green64\\blue64;}"
       "\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0";
  t += kCrLf;
  t += "{\\b ";
  t += FCompanyName + " " + name + (FbSeries ? " Series" : "");
  t += " Settings Program}\\par\\par\\fs24";
  t += kCrLf;
  t += "This program will help you configure the option jumpers and settings associated with this product. You "
       "should have the product in-hand when first using this program.\\par\\par";
  t += kCrLf;
  t += "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and switches.\\par\\par";
  t += kCrLf;
  t += "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard and optional "
       "features of the product family.\\par\\par";
  t += kCrLf;
  t += "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that require actually controlling "
       "the hardware device. Run this settings program again once the card is installed. ";
  t += "Repeat the {\\cf1 setup circles} (using the same settings) to configure this program, then perform the "
       "{\\cf3 calibration circles}.\\par\\par";
  t += kCrLf;
  t += "Mouse over the highlight circles to see configuration or information popups for {\\cf1 setup}, "
       "{\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. ";
  t += "You can have all or as many of these popups onscreen at the same time as you desire.\\par\\par";
  t += kCrLf;
  if (FMultiPort) {
    t += "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the configuration options "
         "for each port are handled identically; ";
    t += "this program only shows the setup once, but you need to perform this setup for each group of options on "
         "your device.\\par\\par";
    t += kCrLf;
  }
  if (OnGetCardString) {
    t += "To see a list of " + name + " cards installed, click \"Display " + name +
         " Cards Installed\" under the File menu.\\par\\par";
    t += kCrLf;
  }
  t += "}";
  return t;
}

String TSetupSupporter::SupportText() const {
  return "There are several ways to get technical support. First and fastest is to skim the relevant sections of "
         "the manual. However, some questions require personal assistance, and " +
         FCompanyName + " stands ready to provide that help. You can call us " + FCallHow +
         " for any of your product questions." + kCrLf + kCrLf +
         "In order to provide the best and fastest support possible, we ask that you be at your computer when you "
         "call, and have the " +
         FCompanyName + " product manual and Quellmark CD at hand.";
}

// ---- the timer ----------------------------------------------------------------------------

void TSetupSupporter::UpdateTimer() {
  KillTimer(FWindowHandle, kTimerId);
  if (FCalibrating || FHelpPending)
    if (SetTimer(FWindowHandle, kTimerId, kTimerPeriod, nullptr) == 0) throw EOutOfResources("Not enough timers available");
}

void TSetupSupporter::WndProc(TMessage& message) {
  if (message.Msg == WM_TIMER) {
    // The timer keeps running while the error report of a failed pass is open (its loop
    // delivers the ticks): those ticks make no pass, so a failing host gets one report at
    // a time, and the cycle goes on once the report is closed.
    if (FInTick) return;
    FInTick = true;
    try {
      TimerTick();
    } catch (const std::exception& e) {
      if (Application) Application->HandleException(e);
    } catch (...) {
      if (Application) Application->HandleUnknownException();
    }
    FInTick = false;
    return;
  }
  message.Result = DefWindowProc(FWindowHandle, message.Msg, message.WParam, message.LParam);
}

void TSetupSupporter::TimerTick() {
  if (FHelpPending) {
    if (FHelpForm) FHelpForm->Show();
    FHelpPending = false;
    UpdateTimer();
    return;
  }
  CalibrationPass();
}

// ---- the calibration cycle ----------------------------------------------------------------

void TSetupSupporter::SetOnBeginCalib(TNotifyEvent value) {
  FOnBeginCalib = value;
  UpdateTimer();
}

void TSetupSupporter::SetCalibrating(bool value) {
  if (value == FCalibrating) return;
  FCalibrating = value;
  UpdateTimer();
}

void TSetupSupporter::CalibrationPass() {
  if (FOnBeginCalib) FOnBeginCalib(this);
  if (!OnGetCalibString) {
    SetCalibrating(false);
    Application->MessageBox("Error: calibration begun, but OnGetCalibString isn't assigned.",
                            "OnGetCalibString Not Assigned", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
    ResetStartButtons();
    return;
  }
  for (TCalibControl* entry : FCalibControls)
    if (TControl* note = entry ? entry->HideControl() : nullptr) note->Hide();
  bool itsAllBad = true;
  for (int channel = 0; channel < FChannels; ++channel) {
    const String text = OnGetCalibString(this, static_cast<Byte>(channel), itsAllBad);
    ShowChannelText(static_cast<Byte>(channel), text);
  }
  if (!itsAllBad) return;
  // The timer stops before the box opens, so no pass runs while it is open.
  SetCalibrating(false);
  const int answer = Application->MessageBox(
      "Total A/D failure. The card may not be installed, or it may be installed at a different base address.",
      "Total A/D failure", MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON2 | MB_SETFOREGROUND | MB_TOPMOST);
  if (answer == IDRETRY)
    SetCalibrating(true);
  else
    ResetStartButtons();
}

void TSetupSupporter::ShowChannelText(Byte channel, const String& text) {
  const String line = "Channel " + std::to_string(channel) + "\t" + text;
  for (TCalibControl* entry : FCalibControls)
    if (TComboBox* list = entry ? entry->ChannelList() : nullptr) list->Items().Put(channel, line);
}

void TSetupSupporter::ResetStartButtons() {
  if (FChangeButtons)
    for (TCalibControl* entry : FCalibControls) {
      TControl* start = entry ? entry->StartControl() : nullptr;
      if (!start) continue;
      start->OnClick = OnStartButtonClick;
      start->SetText("Start");
    }
  SetCalibrating(false);
}

void TSetupSupporter::Register() {
  // ChangeButtons is declared with the default False although a new supporter starts with
  // True: a stored False is not written and loads as True.
  RegisterComponentClass<TSetupSupporter, TComponent>({
      StringProp("CompanyName", &TSetupSupporter::SetCompanyName),
      StringProp("CardNameA", &TSetupSupporter::SetCardNameA),
      StringProp("CardNameB", &TSetupSupporter::SetCardNameB),
      BoolProp("UseCardNameB", &TSetupSupporter::SetUseCardNameB, "False"),
      StringProp("CallHow", &TSetupSupporter::SetCallHow),
      BoolProp("MultiPort", &TSetupSupporter::SetMultiPort, "False"),
      CustomProp<TSetupSupporter>(
          "Channels",
          [](TSetupSupporter* s, const TValue& v) {
            long long n = ValueInteger(v);
            if (n < 0 || n > 255) throw EPropertyError("Channels must lie in 0..255");
            s->SetChannels(static_cast<Byte>(n));
          },
          "8"),
      BoolProp("ChangeButtons", &TSetupSupporter::SetChangeButtons, "False"),
      BoolProp("bSeries", &TSetupSupporter::SetbSeries, "True"),
      EventPropSetter("OnBeginCalib", &TSetupSupporter::SetOnBeginCalib),
      EventProp("OnGetCardString", &TSetupSupporter::OnGetCardString),
      EventProp("OnGetCalibString", &TSetupSupporter::OnGetCalibString),
      EventProp("OnStopButtonClick", &TSetupSupporter::OnStopButtonClick),
      EventProp("OnStartButtonClick", &TSetupSupporter::OnStartButtonClick),
  });
}
