// TSetupSupporter: the non-visual component that carries the maker's and the card's names
// and how to reach technical support, and builds the program's supporting windows at the
// first idle moment: the header line on the main form, the help window (opened by the
// supporter's timer shortly afterwards), the technical-support window and, for a host that
// supplies card texts, the cards window with its entry in the File menu. Its one timer, on a
// hidden utility window, also drives the calibration cycle (TCalibration, which it owns).
// The windows are built in SetupSupporterWindows.cpp.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "toolkit/Classes.h"
#include "toolkit/Forms.h"
#include "setupctrls/Calibration.h"
#include "setupctrls/SetupCtrls.h"

class TComboBox;
class TControl;
class TLabel;
class THelpForm;
class TTechForm;
class TPCIForm;

// Text for one installed card.
using TPCIEvent = TEvent<String(TObject* sender, int cardIndex)>;
// Text for one calibration reading; ItsAllBad is read and written.
using TCalibEvent = TEvent<String(TObject* sender, Byte channel, bool& itsAllBad)>;

class TSetupSupporter : public TComponent {
  TK_CLASS(TSetupSupporter, TComponent)
 public:
  // The most cards the cards window lists. The driver counts the boards in this machine's
  // slots, and no machine has more than a few dozen; a larger count is a faulty driver, and
  // asking the host for billions of card texts would hang the program.
  static constexpr std::int32_t MaxCards = 32;

  // Empty names, Channels 8, ChangeButtons and bSeries on, nothing built.
  explicit TSetupSupporter(TComponent* owner);
  ~TSetupSupporter() override;

  const String& CompanyName() const { return FCompanyName; }
  void SetCompanyName(const String& value) { FCompanyName = value; }
  const String& CardNameA() const { return FCardNameA; }
  void SetCardNameA(const String& value) { FCardNameA = value; }
  const String& CardNameB() const { return FCardNameB; }
  void SetCardNameB(const String& value) { FCardNameB = value; }
  bool UseCardNameB() const { return FUseCardNameB; }
  void SetUseCardNameB(bool value) { FUseCardNameB = value; }
  const String& CallHow() const { return FCallHow; }
  void SetCallHow(const String& value) { FCallHow = value; }
  bool MultiPort() const { return FMultiPort; }
  void SetMultiPort(bool value) { FMultiPort = value; }
  Byte Channels() const { return FChannels; }
  void SetChannels(Byte value) { FChannels = value; }
  bool ChangeButtons() const { return FChangeButtons; }
  void SetChangeButtons(bool value) { FChangeButtons = value; }
  bool bSeries() const { return FbSeries; }
  void SetbSeries(bool value) { FbSeries = value; }
  TNotifyEvent OnBeginCalib() const { return FOnBeginCalib; }
  // Stores the event, then restarts the timer's period if it runs.
  void SetOnBeginCalib(TNotifyEvent value);

  TPCIEvent OnGetCardString;
  TCalibEvent OnGetCalibString;
  TNotifyEvent OnStopButtonClick;
  TNotifyEvent OnStartButtonClick;

  // An OnIdle handler of the application (Sender): unhooks itself from Sender's idle event,
  // leaves Done alone, then builds the windows.
  void ApplicationIdle(TObject* sender, bool& done);
  // Builds the header line and the supporting windows, then starts the timer that opens
  // the help window. Raises EOutOfResources when no timer can be had.
  void BuildWindows();
  // OnClick of every Close button: hides the window holding the button.
  void CloseButtonClick(TObject* sender);
  // OnClick of the File menu's cards entry: shows the cards window.
  void DisplayPCIClick(TObject* sender);

  // The help text as BuildWindows loads it into the help window (RTF).
  String HelpText() const;
  // The technical-support window's text.
  String SupportText() const;
  // The card name in use (CardNameB while UseCardNameB, else CardNameA).
  const String& CardName() const { return FUseCardNameB ? FCardNameB : FCardNameA; }

  // What BuildWindows made, owned by the application's main form; none until built (the
  // cards window only for a host that assigns OnGetCardString).
  TLabel* HeaderLabel() const { return FHeaderLabel; }
  THelpForm* HelpForm() const { return FHelpForm; }
  TTechForm* TechForm() const { return FTechForm; }
  TPCIForm* PCIForm() const { return FPCIForm; }

  // ---- the calibration cycle ----
  // The host's control groups, in order; entries are the host's (null ones are skipped).
  // The host fills the list in place or sets it whole.
  std::vector<TCalibControl*>& CalibControls() { return FCalibration.Controls(); }
  const std::vector<TCalibControl*>& CalibControls() const { return FCalibration.Controls(); }
  void SetCalibControls(std::vector<TCalibControl*> value) { FCalibration.SetControls(std::move(value)); }
  // Switches the cycle on or off: a change starts or stops the timer; the first pass comes
  // with the next tick. Raises EOutOfResources when no timer can be had.
  void SetCalibrating(bool value);
  // Ends the cycle; with ChangeButtons each group's Start control gets back the caption
  // "Start" and OnStartButtonClick as its OnClick.
  void ResetStartButtons();
  // Replaces line `channel` of every group's channel list with "Channel <n>", TAB, text.
  void ShowChannelText(Byte channel, const String& text);

  bool HelpPending() const { return FHelpPending; }
  bool Calibrating() const { return FCalibration.Running(); }
  // The hidden utility window that owns timer 1.
  HWND WindowHandle() const { return FWindowHandle; }

  // The class and its published properties for form descriptions.
  static void Register();

 private:
  // Kills timer 1, then starts it again with a 100 ms period while the help window is
  // pending or calibration runs.
  void UpdateTimer();
  // The utility window's procedure: WM_TIMER runs TimerTick, an exception going to the
  // toolkit's error report; everything else goes to DefWindowProc.
  void WndProc(TMessage& message);
  // Shows the pending help window, or makes a calibration pass.
  void TimerTick();
  void BuildHeader(TCustomForm* main);
  void BuildHelpForm(TCustomForm* main);
  void BuildTechForm(TCustomForm* main);
  // The cards entry, window and lines; answers whether the cards count as found.
  bool BuildCards(TCustomForm* main);
  // The cards window's line for the host's text of the card at `index`.
  static String CardLine(const String& text, std::int32_t index);

  String FCompanyName;
  String FCardNameA;
  String FCardNameB;
  bool FUseCardNameB = false;
  String FCallHow;
  bool FMultiPort = false;
  Byte FChannels = 8;
  bool FChangeButtons = true;
  bool FbSeries = true;
  TNotifyEvent FOnBeginCalib;
  bool FHelpPending = false;
  TCalibration FCalibration;
  HWND FWindowHandle = 0;
  TLabel* FHeaderLabel = nullptr;
  THelpForm* FHelpForm = nullptr;
  TTechForm* FTechForm = nullptr;
  TPCIForm* FPCIForm = nullptr;
  // A tick is being handled (its error report may be open): ticks meanwhile are skipped.
  bool FInTick = false;
};
