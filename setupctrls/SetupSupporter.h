// TSetupSupporter: the non-visual component that carries the maker's and the card's names
// and how to reach technical support, and builds the program's supporting windows at the
// first idle moment.
#pragma once

#include "Classes.h"
#include "SetupCtrls.h"

class TForm;

// Text for one installed card.
using TPCIEvent = TEvent<String(TObject* sender, int cardIndex)>;
// Text for one calibration reading; ItsAllBad is read and written.
using TCalibEvent = TEvent<String(TObject* sender, Byte channel, bool& itsAllBad)>;

class TSetupSupporter : public TComponent {
  TK_CLASS(TSetupSupporter, TComponent)
 public:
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
  void SetOnBeginCalib(TNotifyEvent value) { FOnBeginCalib = value; }

  TPCIEvent OnGetCardString;
  TCalibEvent OnGetCalibString;
  TNotifyEvent OnStopButtonClick;
  TNotifyEvent OnStartButtonClick;

  // An OnIdle handler of the application (Sender): unhooks itself from Sender's idle event,
  // leaves Done alone, then builds the windows.
  void ApplicationIdle(TObject* sender, bool& done);
  // Builds the header line and the supporting windows.
  void BuildWindows();

  // The help and technical-support windows; none until built.
  TForm* FHelpForm = nullptr;
  TForm* FTechForm = nullptr;

  // The class and its published properties for form descriptions.
  static void Register();

 private:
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
  bool FCalibrating = false;
};
