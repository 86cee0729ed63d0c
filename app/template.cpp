/*
 * Builds the main form from its description and keeps the serial mode list and the six jumpers
 * showing the same mode. The constructor reads the description, looks up its components by name
 * and then runs the creation step. From there events drive it: choosing a list item applies a row
 * of the pattern table to the jumpers, while clicking a jumper adjusts the others and selects the
 * item with the matching row. Both directions use the item numbers 0 to 6, so table, list and
 * handlers must change together.
 */
#include "template.h"

#include "BoardHighlight.h"
#include "BoardImage.h"
#include "FormReader.h"
#include "HelpForm.h"
#include "Menus.h"
#include "RadioPanel.h"
#include "SetupCtrls.h"
#include "SetupSupporter.h"
#include "StandardClasses.h"
#include "StdCtrls.h"
#include "TechForm.h"
#include "ThreeJumper.h"
#include "TwoJumper.h"

TMainForm* MainForm = nullptr;

namespace {

// The jumper pattern of each item of modeCOMBO; true means closed.
struct TModePattern {
  // Rows are filled by position and the last five fields are all bool, so swapping two of them
  // would still compile but close the wrong jumpers.
  TJumperState ModeJmp;
  bool ModeTx, ModeRx, Term, TxRxPlus, TxRxMinus;
};

// In every row ModeRx, TxRxPlus and TxRxMinus are equal, and a closed ModeTx goes with jsRight;
// the click handlers rely on both.
constexpr TModePattern kModePatterns[] = {
    {jsLeft, false, false, false, false, false},   // 0 "RS 232 Mode"
    {jsRight, false, false, false, false, false},  // 1 "RS 422 Mode"
    {jsRight, true, true, false, true, true},      // 2 "RS 485 Two Wire Mode"
    {jsRight, true, true, true, true, true},       // 3 "RS 485 Two Wire Mode-TERM"
    {jsRight, true, false, false, false, false},   // 4 "RS 485 Four Wire Mode"
    {jsRight, true, false, true, false, false},    // 5 "RS 485 Four Wire Mode-TERM"
    {jsOpen, false, false, false, false, false},   // 6 "Channel Disabled"
};
constexpr int kModeCount = static_cast<int>(sizeof(kModePatterns) / sizeof(kModePatterns[0]));

bool gProgramClassesRegistered = false;

}  // namespace

TK_IMPLEMENT_CLASS(TMainForm, TForm)

void RegisterProgramClasses() {
  RegisterStandardClasses();
  RegisterSetupCtrls();
  TMainForm::Register();
  // Set only once all three registrations have returned; the constructor tests it, this function
  // does not.
  gProgramClassesRegistered = true;
}

void TMainForm::Register() {
  RegisterComponentClass<TMainForm, TForm>({});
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
}

TMainForm::TMainForm(TComponent* owner) : TForm(owner) {
  // The reader creates components by class, so the classes must be registered before the
  // description is read.
  if (!gProgramClassesRegistered) RegisterProgramClasses();
  TReader::ReadRootComponent(this, MainFormDescription());
  TakeReference(MainMenu1, "MainMenu1");
  TakeReference(File1, "File1");
  TakeReference(Help1, "Help1");
  TakeReference(Howtousethisprogram1, "Howtousethisprogram1");
  TakeReference(Exit2, "Exit2");
  TakeReference(TechnicalSupport1, "TechnicalSupport1");
  TakeReference(BoardImage1, "BoardImage1");
  TakeReference(SetSup, "SetSup");
  TakeReference(ModeHLT, "ModeHLT");
  TakeReference(ModePNL, "ModePNL");
  TakeReference(ModeTx, "ModeTx");
  TakeReference(Label3, "Label3");
  TakeReference(modeJMP, "modeJMP");
  TakeReference(modeCOMBO, "modeCOMBO");
  TakeReference(ledHLT, "ledHLT");
  TakeReference(ledPNL, "ledPNL");
  TakeReference(usbHLT, "usbHLT");
  TakeReference(usbPNL, "usbPNL");
  TakeReference(ModeRx, "ModeRx");
  TakeReference(Term, "Term");
  TakeReference(TxRxPlus, "TxRxPlus");
  TakeReference(TxRxMinus, "TxRxMinus");
  TakeReference(Label2, "Label2");
  TakeReference(Label4, "Label4");
  TakeReference(Label5, "Label5");
  TakeReference(Label6, "Label6");
  TakeReference(Label1, "Label1");
  TakeReference(Label7, "Label7");
  TakeReference(Label8, "Label8");
  TakeReference(ModeHLT2, "ModeHLT2");
  TakeReference(commLedHighlight, "commLedHighlight");
  TakeReference(commLedPanel, "commLedPanel");
  TakeReference(connecterHighlight1, "connecterHighlight1");
  TakeReference(connectorHighlight2, "connectorHighlight2");
  TakeReference(serialConnectorPanel, "serialConnectorPanel");
  // Comes last because FormCreate uses SetSup and modeCOMBO without checking them.
  DoCreate();
}

TMainForm::~TMainForm() {
  if (MainForm == this) MainForm = nullptr;
}

template <typename T>
void TMainForm::TakeReference(T*& field, const char* name) {
  // The cast gives null for an absent name and for a component of another class, so both end in
  // the error below.
  field = dynamic_cast<T*>(FindComponent(name));
  if (!field)
    throw EReadError(String("The description of ") + ClassName() + " has no " + T::StaticClassInfo().Name + " named " +
                     name);
}

// ---- the form and its menu ------------------------------------------------------------

void TMainForm::FormCreate(TObject*) {
  Application->OnIdle = MakeEvent<&TSetupSupporter::ApplicationIdle>(SetSup);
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
  // No selection (-1) or an item past the table leaves the jumpers as they are.
  if (index < 0 || index >= kModeCount) return;
  const TModePattern& row = kModePatterns[index];
  modeJMP->SetJumperState(row.ModeJmp);
  ModeTx->SetClosed(row.ModeTx);
  ModeRx->SetClosed(row.ModeRx);
  Term->SetClosed(row.Term);
  TxRxPlus->SetClosed(row.TxRxPlus);
  TxRxMinus->SetClosed(row.TxRxMinus);
}

void TMainForm::modeJMPClick(TObject*) {
  // Moving the selector opens the other five jumpers, which leaves only the rows with nothing
  // closed: 6, 0 and 1.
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
  // Opening ModeTx leaves the selector alone, since a pattern with ModeTx closed already has it at
  // jsRight.
  if (closed) modeJMP->SetJumperState(jsRight);
  ModeRx->SetClosed(false);
  Term->SetClosed(false);
  TxRxPlus->SetClosed(false);
  TxRxMinus->SetClosed(false);
  modeCOMBO->SetItemIndex(closed ? 4 : 1);
}

// Treats ModeRx, TxRxPlus and TxRxMinus as one group: the clicked jumper's state is copied to the
// other two. For example, opening TxRxPlus in mode 3 also opens ModeRx, TxRxMinus and Term but
// keeps ModeTx closed, which is item 4.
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

void TMainForm::TermClick(TObject*) {
  modeJMP->SetJumperState(jsRight);
  ModeTx->SetClosed(true);
  // TxRxMinus stands for its whole group here. Closing Term in mode 0 moves the selector right,
  // closes ModeTx and, with TxRxMinus open, selects 5; opening Term in mode 3 selects 2.
  if (Term->Closed())
    modeCOMBO->SetItemIndex(TxRxMinus->Closed() ? 3 : 5);
  else
    modeCOMBO->SetItemIndex(TxRxMinus->Closed() ? 2 : 4);
}
