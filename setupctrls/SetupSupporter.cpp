#include "setupctrls/SetupSupporter.h"

#include <cstdint>

#include "toolkit/ClassRegistry.h"
#include "toolkit/Forms.h"
#include "setupctrls/HelpForm.h"

TK_IMPLEMENT_CLASS(TSetupSupporter, TComponent)

namespace {

constexpr std::uintptr_t kTimerId = 1;
constexpr unsigned kTimerPeriod = 100;

}  // namespace

TSetupSupporter::TSetupSupporter(TComponent* owner)
    : TComponent(owner), FCalibration(*this, [this] { UpdateTimer(); }) {
  FHelpPending = false;
  FWindowHandle = AllocateHWnd(MakeEvent<&TSetupSupporter::WndProc>(this));
  FUseCardNameB = false;
  FMultiPort = false;
  FChannels = 8;
  FChangeButtons = true;
  FbSeries = true;
}

TSetupSupporter::~TSetupSupporter() {
  FCalibration.Halt();
  try {
    UpdateTimer();  // with the help still pending this may want a timer, and find none
  } catch (const std::exception&) {
  }
  DeallocateHWnd(FWindowHandle);
}

// ---- the timer ----------------------------------------------------------------------------

void TSetupSupporter::UpdateTimer() {
  KillTimer(FWindowHandle, kTimerId);
  if (FCalibration.Running() || FHelpPending)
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
  FCalibration.Pass();
}

// ---- the calibration cycle ----------------------------------------------------------------

void TSetupSupporter::SetOnBeginCalib(TNotifyEvent value) {
  FOnBeginCalib = value;
  UpdateTimer();
}

void TSetupSupporter::SetCalibrating(bool value) { FCalibration.SetRunning(value); }

void TSetupSupporter::ShowChannelText(Byte channel, const String& text) { FCalibration.ShowChannelText(channel, text); }

void TSetupSupporter::ResetStartButtons() { FCalibration.ResetStartButtons(); }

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
