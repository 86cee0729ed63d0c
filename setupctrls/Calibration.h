// The calibration cycle of the setup supporter: while it runs, every tick of the
// supporter's timer makes one pass that asks the host for a text per channel and shows the
// texts in the host's channel lists. The supporter owns the cycle and its timer; the host
// reaches the cycle through the supporter's interface.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "toolkit/Classes.h"

class TComboBox;
class TControl;
class TSetupSupporter;

// Where a host keeps one of its controls: the address of the host's own field, read anew
// at every use (so it may be set up before the control exists). Made from a pointer to a
// field of any class that converts to T.
template <typename T>
class TControlField {
 public:
  TControlField() = default;
  template <typename U>
  TControlField(U** field) : FRead([field]() -> T* { return *field; }) {}
  // The control the field holds now, or nullptr (also when no field is set).
  T* operator()() const { return FRead ? FRead() : nullptr; }

 private:
  std::function<T*()> FRead;
};

// One control group of the host's for the calibration cycle. A host may derive its own
// entries with more data.
struct TCalibControl {
  TControlField<TComboBox> ChannelList;  // line n shows channel n
  TControlField<TControl> StartControl;  // the group's Start button
  TControlField<TControl> HideControl;   // hidden by every pass, never shown again by the cycle
  virtual ~TCalibControl() = default;
};

class TCalibration {
 public:
  // The cycle of `supporter`, whose events and settings it reads at every use;
  // `runningChanged` runs after each switch on or off (the supporter sets its timer there).
  TCalibration(TSetupSupporter& supporter, std::function<void()> runningChanged);

  std::vector<TCalibControl*>& Controls() { return FControls; }
  const std::vector<TCalibControl*>& Controls() const { return FControls; }
  void SetControls(std::vector<TCalibControl*> value) { FControls = std::move(value); }

  bool Running() const { return FRunning; }
  // A change runs runningChanged; the same value does nothing.
  void SetRunning(bool value);
  // Stops without running runningChanged: the supporter is going.
  void Halt() { FRunning = false; }

  // One pass: OnBeginCalib, the Hide controls hidden, one text per channel shown; the
  // cycle stops with a warning when the host gives no texts, and asks whether to retry
  // when every reading is bad.
  void Pass();
  // See TSetupSupporter::ResetStartButtons and ShowChannelText.
  void ResetStartButtons();
  void ShowChannelText(Byte channel, const String& text);

 private:
  TSetupSupporter& FSupporter;
  std::function<void()> FRunningChanged;
  std::vector<TCalibControl*> FControls;
  bool FRunning = false;
};
