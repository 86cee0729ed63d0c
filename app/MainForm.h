// The main form of the Settings program: the board view with its highlights, the radio
// panels the highlights show, the serial mode jumpers with their mode list, the main menu
// and the setup supporter, all read from the form's stored description.
#pragma once

#include "toolkit/Forms.h"

class TBoardHighlight;
class TBoardImage;
class TComboBox;
class TLabel;
class TMainMenu;
class TMenuItem;
class TRadioPanel;
class TSetupSupporter;
class TThreeJumper;
class TTwoJumper;

class TMainForm : public TForm {
  TK_CLASS(TMainForm, TForm)
 public:
  // Registers the program's classes unless that was done, reads the stored description
  // into the form (which fills the published fields) and runs OnCreate.
  explicit TMainForm(TComponent* owner);
  ~TMainForm() override;

  // Published fields: the form's components, each named as its field, filled by the
  // reader from the table Register keeps.
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* File1 = nullptr;
  TMenuItem* Help1 = nullptr;
  TMenuItem* Howtousethisprogram1 = nullptr;
  TMenuItem* Exit2 = nullptr;
  TMenuItem* TechnicalSupport1 = nullptr;
  TBoardImage* BoardImage1 = nullptr;
  TSetupSupporter* SetSup = nullptr;
  TBoardHighlight* ModeHLT = nullptr;
  TRadioPanel* ModePNL = nullptr;
  TTwoJumper* ModeTx = nullptr;
  TLabel* Label3 = nullptr;
  TThreeJumper* modeJMP = nullptr;
  TComboBox* modeCOMBO = nullptr;
  TBoardHighlight* ledHLT = nullptr;
  TRadioPanel* ledPNL = nullptr;
  TBoardHighlight* usbHLT = nullptr;
  TRadioPanel* usbPNL = nullptr;
  TTwoJumper* ModeRx = nullptr;
  TTwoJumper* Term = nullptr;
  TTwoJumper* TxRxPlus = nullptr;
  TTwoJumper* TxRxMinus = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label4 = nullptr;
  TLabel* Label5 = nullptr;
  TLabel* Label6 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label7 = nullptr;
  TLabel* Label8 = nullptr;
  TBoardHighlight* ModeHLT2 = nullptr;
  TBoardHighlight* commLedHighlight = nullptr;
  TRadioPanel* commLedPanel = nullptr;
  TBoardHighlight* connecterHighlight1 = nullptr;
  TBoardHighlight* connectorHighlight2 = nullptr;
  TRadioPanel* serialConnectorPanel = nullptr;

  // Published methods, bound by name from the description.
  // Hooks the application's idle event to SetSup, then selects mode 0 in the mode list.
  void FormCreate(TObject* sender);
  // Closes the main form, which ends the program.
  void Exit2Click(TObject* sender);
  // Make the help / technical-support window visible; nothing while it is not built.
  void Howtousethisprogram1Click(TObject* sender);
  void TechnicalSupport1Click(TObject* sender);
  // A choice in the mode list sets all six jumpers to that mode's pattern.
  void modeCOMBOChange(TObject* sender);
  // A clicked jumper has already changed itself: the others follow and the mode list shows
  // the mode of the new pattern. Writing ItemIndex from code does not fire OnChange.
  void modeJMPClick(TObject* sender);
  void ModeTxClick(TObject* sender);
  void ModeRxClick(TObject* sender);
  void TermClick(TObject* sender);
  void TxRxPlusClick(TObject* sender);
  void TxRxMinusClick(TObject* sender);

  // Registers the class, its published fields and its published methods (safe to call
  // again).
  static void Register();

 private:
  // The two-wire group (ModeRx, TxRxPlus, TxRxMinus): the clicked one decides for all three;
  // `first` and `second` are the other two, in the order they are written.
  void TwoWireGroupClick(TTwoJumper* clicked, TTwoJumper* first, TTwoJumper* second);
};

extern TMainForm* MainForm;

// The stored description of the main form, the board picture included.
const char* MainFormDescription();

// Registers every class the program's description names: the toolkit's standard classes,
// the setup controls and the main form. TMainForm's constructor calls it when nothing has
// called it before.
void RegisterProgramClasses();
