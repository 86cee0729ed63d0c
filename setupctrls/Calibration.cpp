/*
 * Runs the calibration cycle between the supporter's events and the host's control entries. A pass
 * fires the begin event, hides the entries' notes, then fetches a text per channel and puts it
 * into the channel lists. The running flag starts and stops the passes through the callback, and
 * both failure paths switch it off before they open a box. Null entries and empty control fields
 * are skipped.
 */
#include "setupctrls/Calibration.h"

#include <string>

#include "setupctrls/SetupSupporter.h"
#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"

TCalibration::TCalibration(TSetupSupporter& supporter, std::function<void()> runningChanged)
    : FSupporter(supporter), FRunningChanged(std::move(runningChanged)) {}

void TCalibration::SetRunning(bool value) {
  if (value == FRunning) return;
  // Stored before the callback runs, so a callback that asks Running() gets the new state.
  FRunning = value;
  FRunningChanged();
}

void TCalibration::Pass() {
  if (const TNotifyEvent begin = FSupporter.OnBeginCalib()) begin(&FSupporter);
  // Tested after the begin event, so a handler assigned during that event still counts.
  if (!FSupporter.OnGetCalibString) {
    SetRunning(false);
    Application->MessageBox("Error: calibration begun, but OnGetCalibString isn't assigned.",
                            "OnGetCalibString Not Assigned", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
    ResetStartButtons();
    return;
  }
  for (TCalibControl* entry : FControls)
    if (TControl* note = entry ? entry->HideControl() : nullptr) note->Hide();
  // Stays true unless the host clears it in the calls below; with zero channels nothing clears it
  // and the failure box opens.
  bool itsAllBad = true;
  for (int channel = 0; channel < FSupporter.Channels(); ++channel) {
    const String text = FSupporter.OnGetCalibString(&FSupporter, static_cast<Byte>(channel), itsAllBad);
    ShowChannelText(static_cast<Byte>(channel), text);
  }
  if (!itsAllBad) return;
  // The timer stops before the box opens, so no pass runs while it is open.
  SetRunning(false);
  const int answer = Application->MessageBox(
      "Total A/D failure. The card may not be installed, or it may be installed at a different base address.",
      "Total A/D failure", MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON2 | MB_SETFOREGROUND | MB_TOPMOST);
  if (answer == IDRETRY)
    SetRunning(true);
  else
    ResetStartButtons();
}

void TCalibration::ShowChannelText(Byte channel, const String& text) {
  // to_string takes the Byte as a number, so channel 3 gives "Channel 3", a tab and the text.
  const String line = "Channel " + std::to_string(channel) + "\t" + text;
  for (TCalibControl* entry : FControls)
    if (TComboBox* list = entry ? entry->ChannelList() : nullptr) list->Items().Put(channel, line);
}

void TCalibration::ResetStartButtons() {
  // Without ChangeButtons the buttons stay as they are, yet the cycle is still stopped below.
  if (FSupporter.ChangeButtons())
    for (TCalibControl* entry : FControls) {
      TControl* start = entry ? entry->StartControl() : nullptr;
      if (!start) continue;
      start->OnClick = FSupporter.OnStartButtonClick;
      start->SetText("Start");
    }
  SetRunning(false);
}
