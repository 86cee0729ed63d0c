#include "setupctrls/HelpForm.h"

#include <algorithm>

#include "setupctrls/BoardImage.h"
#include "setupctrls/SetupCtrls.h"

TK_IMPLEMENT_CLASS(THelpForm, TForm)

namespace {

// The size of the monitor the window opens on: the main form's, in logical pixels (a
// monitor of scale 1.5 counts two thirds of its device pixels); the screen's while none is
// known.
TSize OpeningMonitorSize() {
  if (!Screen) return TSize{0, 0};
  const TRect bounds = Screen->MainMonitor().Bounds;
  return bounds.IsEmpty() ? Screen->Size() : TSize{bounds.Width(), bounds.Height()};
}

}  // namespace

TSize THelpForm::ScaledClientSize(TSize base, TSize monitor) {
  double scale = std::min(static_cast<double>(monitor.cy) / 450.0, static_cast<double>(monitor.cx) / 800.0);
  if (!(scale >= 1.0)) scale = 1.0;
  return TSize{Round(base.cx * scale), Round(base.cy * scale)};
}

void THelpForm::SizeForMonitor(TSize base) {
  FBaseClient = base;
  FSizedFor = OpeningMonitorSize();
  const TSize client = ScaledClientSize(base, FSizedFor);
  SetClientWidth(client.cx);
  SetClientHeight(client.cy);
}

void THelpForm::SetVisible(bool v) {
  if (v && !Visible() && FBaseClient.cx > 0) {
    const TSize monitor = OpeningMonitorSize();
    if (!(monitor == FSizedFor)) {
      SizeForMonitor(FBaseClient);
      FPositioned = false;  // centred anew at its new size
    }
  }
  TForm::SetVisible(v);
}

void THelpForm::StartButtonClick(TObject*) {
  Hide();
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main) return;
  for (int i = 0; i < main->ControlCount(); ++i) {
    if (auto* image = dynamic_cast<TBoardImage*>(main->Controls(i))) {
      image->Perform(CM_ACTIVATEFIRST, 0, 0);
      return;
    }
  }
}
