// The example host's main form: a board with two input groups that need live readings.
// Its setup supporter lists the installed cards (counted by the driver library) and runs
// the calibration cycle; each group's popup holds a channel list, a Start button that
// becomes "Stop" while the cycle runs, and a note that each pass hides.
#pragma once

#include "toolkit/Forms.h"
#include "setupctrls/SetupSupporter.h"

class TBoardImage;
class TBoardHighlight;
class TButton;
class TComboBox;
class TLabel;
class TMainMenu;
class TMenuItem;
class TRadioPanel;

class TCardHostForm : public TForm {
  TK_CLASS(TCardHostForm, TForm)
 public:
  // Registers the classes it needs unless done, reads the stored description, takes the
  // references, fills the supporter's control groups and runs OnCreate.
  explicit TCardHostForm(TComponent* owner);
  ~TCardHostForm() override;

  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* File1 = nullptr;
  TMenuItem* Exit1 = nullptr;
  TMenuItem* Help1 = nullptr;
  TMenuItem* Howtousethisprogram1 = nullptr;
  TMenuItem* TechnicalSupport1 = nullptr;
  TBoardImage* BoardImage1 = nullptr;
  TBoardHighlight* GroupAHLT = nullptr;
  TBoardHighlight* GroupBHLT = nullptr;
  TRadioPanel* GroupAPNL = nullptr;
  TRadioPanel* GroupBPNL = nullptr;
  TLabel* GroupANote = nullptr;
  TLabel* GroupBNote = nullptr;
  TComboBox* GroupAList = nullptr;
  TComboBox* GroupBList = nullptr;
  TButton* GroupAStart = nullptr;
  TButton* GroupBStart = nullptr;
  TSetupSupporter* SetSup = nullptr;

  // Published methods, bound by name from the description.
  // Hooks the supporter to the first idle moment and selects the first line of each list.
  void FormCreate(TObject* sender);
  void Exit1Click(TObject* sender);
  void Howtousethisprogram1Click(TObject* sender);
  void TechnicalSupport1Click(TObject* sender);
  // Starts the cycle; every group's Start button becomes "Stop".
  void StartButtonClick(TObject* sender);
  // Ends the cycle; the supporter gives the Start buttons back.
  void StopButtonClick(TObject* sender);
  // The supporter's events: the text for one card, the start of each pass (finds the first
  // card's converter) and one channel's reading.
  String SetSupGetCardString(TObject* sender, int cardIndex);
  void SetSupBeginCalib(TObject* sender);
  String SetSupGetCalibString(TObject* sender, Byte channel, bool& itsAllBad);

  static void Register();

 private:
  TCalibControl FGroupA, FGroupB;
  std::uint32_t FBase = 0;  // the converter's base address for this pass; 0: none
};

extern TCardHostForm* CardHostForm;

// The stored description of the host's form, the board picture included.
const char* CardHostDescription();
