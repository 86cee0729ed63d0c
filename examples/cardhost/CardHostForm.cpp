/*
 * Builds the host's main form from its stored description and feeds its setup supporter with data
 * from the driver library. The constructor registers the classes, reads the controls into their
 * fields, hands both groups to the supporter and only then fires the create event. From there the
 * supporter's events drive the work: one fetches a card's text, one looks up the base address for
 * a pass, and one reads a channel through that address. FBase links the last two, so a reading
 * needs a begin event before it.
 */
#include "examples/cardhost/CardHostForm.h"

#include <cstdio>
#include <cstring>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/FormReader.h"
#include "setupctrls/HelpForm.h"
#include "driver/LLVNDWDM.h"
#include "toolkit/Menus.h"
#include "setupctrls/RadioPanel.h"
#include "setupctrls/SetupCtrls.h"
#include "examples/cardhost/SimulatedDriver.h"
#include "toolkit/StandardClasses.h"
#include "toolkit/StdCtrls.h"
#include "setupctrls/TechForm.h"

TCardHostForm* CardHostForm = nullptr;

namespace {
bool gRegistered = false;
}

TK_IMPLEMENT_CLASS(TCardHostForm, TForm)

void TCardHostForm::Register() {
  RegisterStandardClasses();
  RegisterSetupCtrls();
  RegisterComponentClass<TCardHostForm, TForm>({});
  RegisterPublishedMethods<TCardHostForm>({
      PublishedMethod<&TCardHostForm::FormCreate>("FormCreate"),
      PublishedMethod<&TCardHostForm::Exit1Click>("Exit1Click"),
      PublishedMethod<&TCardHostForm::Howtousethisprogram1Click>("Howtousethisprogram1Click"),
      PublishedMethod<&TCardHostForm::TechnicalSupport1Click>("TechnicalSupport1Click"),
      PublishedMethod<&TCardHostForm::StartButtonClick>("StartButtonClick"),
      PublishedMethod<&TCardHostForm::StopButtonClick>("StopButtonClick"),
      PublishedMethod<&TCardHostForm::SetSupGetCardString>("SetSupGetCardString"),
      PublishedMethod<&TCardHostForm::SetSupBeginCalib>("SetSupBeginCalib"),
      PublishedMethod<&TCardHostForm::SetSupGetCalibString>("SetSupGetCalibString"),
  });
  RegisterPublishedFields<TCardHostForm>({
      PublishedField<&TCardHostForm::MainMenu1>("MainMenu1"),
      PublishedField<&TCardHostForm::File1>("File1"),
      PublishedField<&TCardHostForm::Exit1>("Exit1"),
      PublishedField<&TCardHostForm::Help1>("Help1"),
      PublishedField<&TCardHostForm::Howtousethisprogram1>("Howtousethisprogram1"),
      PublishedField<&TCardHostForm::TechnicalSupport1>("TechnicalSupport1"),
      PublishedField<&TCardHostForm::BoardImage1>("BoardImage1"),
      PublishedField<&TCardHostForm::GroupAHLT>("GroupAHLT"),
      PublishedField<&TCardHostForm::GroupBHLT>("GroupBHLT"),
      PublishedField<&TCardHostForm::GroupAPNL>("GroupAPNL"),
      PublishedField<&TCardHostForm::GroupBPNL>("GroupBPNL"),
      PublishedField<&TCardHostForm::GroupANote>("GroupANote"),
      PublishedField<&TCardHostForm::GroupBNote>("GroupBNote"),
      PublishedField<&TCardHostForm::GroupAList>("GroupAList"),
      PublishedField<&TCardHostForm::GroupBList>("GroupBList"),
      PublishedField<&TCardHostForm::GroupAStart>("GroupAStart"),
      PublishedField<&TCardHostForm::GroupBStart>("GroupBStart"),
      PublishedField<&TCardHostForm::SetSup>("SetSup"),
  });
  // Set last, so a registration that throws is tried again by the next form.
  gRegistered = true;
}

TCardHostForm::TCardHostForm(TComponent* owner) : TForm(owner) {
  // Must come before the read below, which finds classes, handlers and fields by their registered
  // names.
  if (!gRegistered) Register();
  TReader::ReadRootComponent(this, CardHostDescription());
  // The supporter reads each control from its field here at every pass.
  FGroupA.ChannelList = &GroupAList;
  FGroupA.StartControl = &GroupAStart;
  FGroupA.HideControl = &GroupANote;
  FGroupB.ChannelList = &GroupBList;
  FGroupB.StartControl = &GroupBStart;
  FGroupB.HideControl = &GroupBNote;
  SetSup->SetCalibControls({&FGroupA, &FGroupB});
  // Runs last because FormCreate uses SetSup and both lists, which are null until the description
  // has been read.
  DoCreate();
}

TCardHostForm::~TCardHostForm() {
  // Another instance may be the one the global names; its pointer is then left alone.
  if (CardHostForm == this) CardHostForm = nullptr;
}

void TCardHostForm::FormCreate(TObject*) {
  Application->OnIdle = MakeEvent<&TSetupSupporter::ApplicationIdle>(SetSup);
  GroupAList->SetItemIndex(0);
  GroupBList->SetItemIndex(0);
}

void TCardHostForm::Exit1Click(TObject*) { Close(); }

void TCardHostForm::Howtousethisprogram1Click(TObject*) {
  if (SetSup->HelpForm()) SetSup->HelpForm()->SetVisible(true);
}

void TCardHostForm::TechnicalSupport1Click(TObject*) {
  if (SetSup->TechForm()) SetSup->TechForm()->SetVisible(true);
}

void TCardHostForm::StartButtonClick(TObject*) {
  SetSup->SetCalibrating(true);
  // One cycle serves both groups, so both buttons change whichever was clicked. The next click on
  // either goes to the supporter's stop handler instead of starting again.
  for (TButton* start : {GroupAStart, GroupBStart}) {
    start->SetCaption("Stop");
    start->OnClick = SetSup->OnStopButtonClick;
  }
}

void TCardHostForm::StopButtonClick(TObject*) { SetSup->ResetStartButtons(); }

String TCardHostForm::SetSupGetCardString(TObject*, int cardIndex) {
  auto info = reinterpret_cast<SimulatedDriver::TQueryCardInfo>(LLVNDWDM::QueryCardInfo);
  char text[128] = "";
  // A missing entry point or a zero result, as for an index past the last card, gives an empty
  // string.
  if (!info || !info(cardIndex, text, sizeof text)) return String();
  // A driver may fill the whole buffer and leave out the terminating zero.
  return String(text, strnlen(text, sizeof text));
}

void TCardHostForm::SetSupBeginCalib(TObject*) {
  auto base = reinterpret_cast<SimulatedDriver::TQueryBARBase>(LLVNDWDM::QueryBARBase);
  // Looked up afresh for each pass, for card 0 only; 0 makes every reading of the pass return "no
  // card".
  FBase = base ? base(0) : 0;
}

String TCardHostForm::SetSupGetCalibString(TObject*, Byte channel, bool& itsAllBad) {
  using namespace SimulatedDriver;
  auto out = reinterpret_cast<TOutPortB>(LLVNDWDM::OutPortB);
  auto in = reinterpret_cast<TInPortB>(LLVNDWDM::InPortB);
  if (!FBase || !out || !in) return "no card";
  // The channel must be selected first, since the data registers give the value of the selected
  // channel.
  out(FBase + kSelect, channel);
  // Returning here or above leaves itsAllBad as the caller set it; only a completed reading clears
  // it.
  if (!(in(FBase + kStatus) & kReady)) return "no answer";
  // Joins 12 bits, the mask dropping the high byte's upper four: low 0x00 and high 0x08 give 2048,
  // shown as "2.501 V  (2048)". Full scale, 4095, shows as 5.000 V.
  const int value = in(FBase + kDataLow) | ((in(FBase + kDataHigh) & 0x0F) << 8);
  itsAllBad = false;
  char text[32];
  std::snprintf(text, sizeof text, "%5.3f V  (%4d)", value * 5.0 / 4095.0, value);
  return text;
}
