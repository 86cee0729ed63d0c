/*
 * Builds the main form from its stored description and keeps its six jumpers and the mode list in
 * step. Registration ties the names in the description to this class's fields and handlers, so it
 * has to come before the constructor reads the description. After that, control arrives through
 * events: a choice in the list copies a row of kModePatterns onto the jumpers, while a click on a
 * jumper moves the others and writes an index back to the list. The click handlers write those
 * indexes as plain numbers, so the table, the list and these handlers must keep the same order of
 * modes.
 */
#include "app/MainForm.h"

#include <cstring>

#include "app/BoardPictures.h"
#include "app/BuiltInData.h"
#include "app/ModeTable.h"
#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/FormReader.h"
#include "setupctrls/HelpForm.h"
#include "toolkit/Menus.h"
#include "setupctrls/RadioPanel.h"
#include "setupctrls/SetupCtrls.h"
#include "setupctrls/SetupSupporter.h"
#include "toolkit/StandardClasses.h"
#include "toolkit/StdCtrls.h"
#include "setupctrls/TechForm.h"
#include "setupctrls/ThreeJumper.h"
#include "setupctrls/TwoJumper.h"

TMainForm* MainForm = nullptr;

namespace {

// Raised only by RegisterProgramClasses; TMainForm::Register on its own leaves it false.
bool gProgramClassesRegistered = false;

}  // namespace

TK_IMPLEMENT_CLASS(TMainForm, TForm)

void RegisterProgramClasses() {
  RegisterStandardClasses();
  RegisterSetupCtrls();
  TMainForm::Register();
  // Raised after all three registrations, so one that throws leaves it false and the next form
  // constructed tries again.
  gProgramClassesRegistered = true;
}

void TMainForm::Register() {
  RegisterComponentClass<TMainForm, TForm>({});
  // Each string must stay equal to the handler name stored in the description, so renaming a
  // handler there means changing it here too.
  RegisterPublishedMethods<TMainForm>({
      PublishedMethod<&TMainForm::FormCreate>("FormCreate"),
      PublishedMethod<&TMainForm::Exit2Click>("Exit2Click"),
      PublishedMethod<&TMainForm::Howtousethisprogram1Click>("Howtousethisprogram1Click"),
      PublishedMethod<&TMainForm::TechnicalSupport1Click>("TechnicalSupport1Click"),
      PublishedMethod<&TMainForm::modeCOMBOChange>("modeCOMBOChange"),
      PublishedMethod<&TMainForm::modeJMPClick>("modeJMPClick"),
      PublishedMethod<&TMainForm::ModeTxClick>("ModeTxClick"),
      PublishedMethod<&TMainForm::ModeRxClick>("ModeRxClick"),
      PublishedMethod<&TMainForm::TermClick>("TermClick"),
      PublishedMethod<&TMainForm::TxRxPlusClick>("TxRxPlusClick"),
      PublishedMethod<&TMainForm::TxRxMinusClick>("TxRxMinusClick"),
  });
  RegisterPublishedFields<TMainForm>({
      PublishedField<&TMainForm::MainMenu1>("MainMenu1"),
      PublishedField<&TMainForm::File1>("File1"),
      PublishedField<&TMainForm::Help1>("Help1"),
      PublishedField<&TMainForm::Howtousethisprogram1>("Howtousethisprogram1"),
      PublishedField<&TMainForm::Exit2>("Exit2"),
      PublishedField<&TMainForm::TechnicalSupport1>("TechnicalSupport1"),
      PublishedField<&TMainForm::BoardImage1>("BoardImage1"),
      PublishedField<&TMainForm::SetSup>("SetSup"),
      PublishedField<&TMainForm::ModeHLT>("ModeHLT"),
      PublishedField<&TMainForm::ModePNL>("ModePNL"),
      PublishedField<&TMainForm::ModeTx>("ModeTx"),
      PublishedField<&TMainForm::Label3>("Label3"),
      PublishedField<&TMainForm::modeJMP>("modeJMP"),
      PublishedField<&TMainForm::modeCOMBO>("modeCOMBO"),
      PublishedField<&TMainForm::ledHLT>("ledHLT"),
      PublishedField<&TMainForm::ledPNL>("ledPNL"),
      PublishedField<&TMainForm::usbHLT>("usbHLT"),
      PublishedField<&TMainForm::usbPNL>("usbPNL"),
      PublishedField<&TMainForm::ModeRx>("ModeRx"),
      PublishedField<&TMainForm::Term>("Term"),
      PublishedField<&TMainForm::TxRxPlus>("TxRxPlus"),
      PublishedField<&TMainForm::TxRxMinus>("TxRxMinus"),
      PublishedField<&TMainForm::Label2>("Label2"),
      PublishedField<&TMainForm::Label4>("Label4"),
      PublishedField<&TMainForm::Label5>("Label5"),
      PublishedField<&TMainForm::Label6>("Label6"),
      PublishedField<&TMainForm::Label1>("Label1"),
      PublishedField<&TMainForm::Label7>("Label7"),
      PublishedField<&TMainForm::Label8>("Label8"),
      PublishedField<&TMainForm::ModeHLT2>("ModeHLT2"),
      PublishedField<&TMainForm::commLedHighlight>("commLedHighlight"),
      PublishedField<&TMainForm::commLedPanel>("commLedPanel"),
      PublishedField<&TMainForm::connecterHighlight1>("connecterHighlight1"),
      PublishedField<&TMainForm::connectorHighlight2>("connectorHighlight2"),
      PublishedField<&TMainForm::serialConnectorPanel>("serialConnectorPanel"),
  });
}

TMainForm::TMainForm(TComponent* owner) : TForm(owner) {
  // The reader needs the classes the description names, so they are registered before the read.
  if (!gProgramClassesRegistered) RegisterProgramClasses();
  const char* description = MainFormDescription();
  {
    // The board picture decodes (the tests decode it): it is decoded when first drawn at
    // ratio 1, and not at all on screens of more device pixels per pixel.
    TBoardImage::TBuiltInPictures builtIn;
    TReader::ReadRootComponent(this, description);
  }
  // The reader is done with the text, and strlen walks it once more before the call; giving the
  // pages back any earlier would only map them in again.
  ReleaseBuiltInData(description, std::strlen(description));
  // BoardImage1 is null until the reader has filled the published fields, so this has to follow
  // the read.
  AddBoardPictureResolutions(BoardImage1);
  // Comes last because FormCreate uses SetSup and modeCOMBO, which the reader fills.
  DoCreate();
}

TMainForm::~TMainForm() {
  // The global may name another instance, so only the form it points to clears it.
  if (MainForm == this) MainForm = nullptr;
}

// ---- the form and its menu ------------------------------------------------------------

void TMainForm::FormCreate(TObject*) {
  Application->OnIdle = MakeEvent<&TSetupSupporter::ApplicationIdle>(SetSup);
  // This does not run modeCOMBOChange, so the jumpers keep the state the description gave them,
  // which must be the pattern of mode 0 for list and jumpers to agree.
  modeCOMBO->SetItemIndex(0);
}

void TMainForm::Exit2Click(TObject*) { Close(); }

void TMainForm::Howtousethisprogram1Click(TObject*) {
  if (SetSup->HelpForm()) SetSup->HelpForm()->SetVisible(true);
}

void TMainForm::TechnicalSupport1Click(TObject*) {
  if (SetSup->TechForm()) SetSup->TechForm()->SetVisible(true);
}

// ---- serial mode selection ------------------------------------------------------------

void TMainForm::modeCOMBOChange(TObject*) {
  const int index = modeCOMBO->ItemIndex();
  // Without a valid row the jumpers stay as they are.
  if (index < 0 || index >= kModeCount) return;
  const TModePattern& row = kModePatterns[index];
  modeJMP->SetJumperState(row.ModeJmp);
  ModeTx->SetClosed(row.ModeTx);
  ModeRx->SetClosed(row.ModeRx);
  Term->SetClosed(row.Term);
  TxRxPlus->SetClosed(row.TxRxPlus);
  TxRxMinus->SetClosed(row.TxRxMinus);
}

// Opening the other five leaves the position of modeJMP alone to decide the mode.
void TMainForm::modeJMPClick(TObject*) {
  ModeTx->SetClosed(false);
  ModeRx->SetClosed(false);
  Term->SetClosed(false);
  TxRxPlus->SetClosed(false);
  TxRxMinus->SetClosed(false);
  switch (modeJMP->JumperState()) {
    case jsOpen: modeCOMBO->SetItemIndex(6); break;
    case jsLeft: modeCOMBO->SetItemIndex(0); break;
    case jsRight: modeCOMBO->SetItemIndex(1); break;
  }
}

void TMainForm::ModeTxClick(TObject*) {
  const bool closed = ModeTx->Closed();
  // Only closing moves modeJMP. The click handlers close ModeTx only together with jsRight, so
  // opening it after one of them finds modeJMP already at the position that goes with mode 1.
  if (closed) modeJMP->SetJumperState(jsRight);
  ModeRx->SetClosed(false);
  Term->SetClosed(false);
  TxRxPlus->SetClosed(false);
  TxRxMinus->SetClosed(false);
  modeCOMBO->SetItemIndex(closed ? 4 : 1);
}

// The clicked jumper is read first and never written, so its new state stands. Closing one of the
// three from mode 1 closes ModeTx and the whole group and gives mode 2. Opening one from mode 3
// opens the group and Term and gives mode 4, because Term is opened in either case.
void TMainForm::TwoWireGroupClick(TTwoJumper* clicked, TTwoJumper* first, TTwoJumper* second) {
  const bool closed = clicked->Closed();
  ModeTx->SetClosed(true);
  modeJMP->SetJumperState(jsRight);
  first->SetClosed(closed);
  second->SetClosed(closed);
  Term->SetClosed(false);
  modeCOMBO->SetItemIndex(closed ? 2 : 4);
}

void TMainForm::ModeRxClick(TObject*) { TwoWireGroupClick(ModeRx, TxRxPlus, TxRxMinus); }
void TMainForm::TxRxPlusClick(TObject*) { TwoWireGroupClick(TxRxPlus, ModeRx, TxRxMinus); }
void TMainForm::TxRxMinusClick(TObject*) { TwoWireGroupClick(TxRxMinus, TxRxPlus, ModeRx); }

// Leaves the two-wire group alone and reads TxRxMinus for all three, which relies on
// TwoWireGroupClick and the rows of kModePatterns keeping them equal. From mode 2, closing Term
// gives 3 and opening it again gives 2; from mode 4 the same clicks give 5 and 4.
void TMainForm::TermClick(TObject*) {
  modeJMP->SetJumperState(jsRight);
  ModeTx->SetClosed(true);
  if (Term->Closed())
    modeCOMBO->SetItemIndex(TxRxMinus->Closed() ? 3 : 5);
  else
    modeCOMBO->SetItemIndex(TxRxMinus->Closed() ? 2 : 4);
}
