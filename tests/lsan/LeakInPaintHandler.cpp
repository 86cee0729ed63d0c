// A program that leaks on purpose inside a paint handler of its own, run on Qt's offscreen
// platform through the real backend: LeakSanitizer, with the project's suppressions and
// full stack unwinding, must report it (a suppression that names a whole Qt library would
// hide it, since Qt's frames lie under every handler).
#include <QApplication>

#include "backends/qt/QtEnvironment.h"
#include "backends/qt/QtPlatform.h"
#include "tests/qt/QtTestSupport.h"
#include "toolkit/StdCtrls.h"

namespace {

char* volatile gLastLeak = nullptr;
int gPaints = 0;

class TLeakyBlock : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  void Paint() override {
    gLastLeak = new char[4321];  // never freed: the previous one is lost at every paint
    ++gPaints;
    Canvas().FillRect(ClientRect());
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  PrepareQtEnvironment();
  QApplication app(argc, argv);
  TQtPlatform platform;
  InitializeToolkit(&platform);
  auto* form = new TForm(Application);
  form->SetBounds(10, 10, 200, 150);
  auto* block = new TLeakyBlock(form);
  block->SetParent(form);
  block->SetBounds(5, 5, 50, 40);
  form->Show();
  const bool painted = SpinUntil([] { return gPaints > 0; });
  gLastLeak = nullptr;
  FinalizeToolkit();
  return painted ? 0 : 3;
}
