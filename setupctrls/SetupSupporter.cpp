#include "SetupSupporter.h"

#include "ClassRegistry.h"
#include "Forms.h"

TK_IMPLEMENT_CLASS(TSetupSupporter, TComponent)

TSetupSupporter::TSetupSupporter(TComponent* owner) : TComponent(owner) {
  FCalibrating = false;
  FHelpPending = false;
  FUseCardNameB = false;
  FMultiPort = false;
  FChannels = 8;
  FChangeButtons = true;
  FbSeries = true;
}

TSetupSupporter::~TSetupSupporter() = default;

void TSetupSupporter::ApplicationIdle(TObject* sender, bool& done) {
  if (auto* app = dynamic_cast<TApplication*>(sender)) app->OnIdle = TIdleEvent();
  BuildWindows();
}

void TSetupSupporter::BuildWindows() {}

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
