// The Settings program as the tests in a real X server run it: the same main form on the
// Qt platform, with two hooks for a slow or busy machine. It can hold the loop just before
// it draws its first frame or just after it, while the window manager goes on framing and
// maximising the window. It prints the menu bar's height once the window is first shown,
// so a test can tell where the client area begins, and "first-frame" once the first frame
// (and any hold after it) is over. After that it prints "idle" whenever its loop goes to
// sleep after having had work, so a test can tell when it has finished painting.
//
//   settings-x11-probe [--delay-before-first-frame MS] [--delay-after-first-frame MS]
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMenuBar>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backends/qt/QtProgram.h"
#include "setupctrls/SetupCtrls.h"
#include "toolkit/StandardClasses.h"
#include "app/MainForm.h"

namespace {

bool gFirstFrameOver = false;

class TFirstFrameHook : public QObject {
 public:
  bool FirstFrameOver() const { return gFirstFrameOver; }
  TFirstFrameHook(unsigned before, unsigned after) : FBefore(before), FAfter(after) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (FDone || event->type() != QEvent::Expose || !qobject_cast<QWindow*>(watched)) return false;
    FDone = true;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == QLatin1String("Setup"))
        if (auto* bar = w->findChild<QMenuBar*>()) std::printf("menubar %d\n", bar->height());
    std::fflush(stdout);
    if (FBefore > 0) QThread::msleep(FBefore);
    // After the first frame (and the hold after it, if any) the test may look.
    const unsigned after = FAfter;
    QTimer::singleShot(0, [after] {
      if (after > 0) QThread::msleep(after);
      std::printf("first-frame\n");
      std::fflush(stdout);
      gFirstFrameOver = true;
    });
    return false;
  }

 private:
  unsigned FBefore, FAfter;
  bool FDone = false;
};

}  // namespace

int main(int argc, char** argv) {
  unsigned before = 0, after = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--delay-before-first-frame") == 0) before = static_cast<unsigned>(std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--delay-after-first-frame") == 0) after = static_cast<unsigned>(std::atoi(argv[i + 1]));
  }
  TFirstFrameHook hook(before, after);
  bool busy = true;
  const auto prepared = [&hook, &busy] {
    qApp->installEventFilter(&hook);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&busy] { busy = true; });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&busy, &hook] {
      if (!busy || !hook.FirstFrameOver()) return;
      busy = false;
      std::printf("idle\n");
      std::fflush(stdout);
    });
  };
  return RunQtProgram("settings-x11-probe", 1, argv, prepared, [] {
    RegisterStandardClasses();
    RegisterSetupCtrls();
    Application->CreateForm(MainForm);
  });
}
