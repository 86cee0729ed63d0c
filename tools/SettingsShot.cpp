// settings-shot: photographs the program's windows without a display.
//
//   settings-shot [--size WxH] [--wait MS] --out DIR
//
// Starts the program's main form on Qt's offscreen platform with a screen of the given
// size (default 1280x1024; the platform reads the size from a configuration file the tool
// writes), runs the event loop for MS milliseconds (default 1500), then writes every
// visible top-level window as DIR/<caption>.png, menu bar included (the window manager's
// frame is not part of a window's picture).
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "toolkit/Forms.h"
#include "backends/qt/QtEnvironment.h"
#include "backends/qt/QtPlatform.h"
#include "app/MainForm.h"

namespace {

void Usage() { std::fprintf(stderr, "usage: settings-shot [--size WxH] [--wait MS] --out DIR\n"); }

// A file name from a window caption: letters, digits, '.', '_' and '-' kept, blanks as '-'.
QString FileNameFor(const QString& caption, std::set<QString>& used) {
  QString base;
  for (QChar c : caption) {
    if (c.isLetterOrNumber() && c.unicode() < 128)
      base += c;
    else if (c == '.' || c == '_' || c == '-')
      base += c;
    else if (c.isSpace() && !base.endsWith('-'))
      base += '-';
  }
  while (base.endsWith('-')) base.chop(1);
  if (base.isEmpty()) base = "window";
  QString name = base;
  for (int n = 2; used.count(name); ++n) name = base + "-" + QString::number(n);
  used.insert(name);
  return name + ".png";
}

}  // namespace

int main(int argc, char** argv) {
  int width = 1280, height = 1024, wait = 1500;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--size") {
      std::string v = value();
      if (std::sscanf(v.c_str(), "%dx%d", &width, &height) != 2 || width < 100 || height < 100) {
        std::fprintf(stderr, "settings-shot: bad size '%s' (want WxH, at least 100x100)\n", v.c_str());
        return 2;
      }
    } else if (a == "--wait") {
      wait = std::atoi(value().c_str());
      if (wait < 0) wait = 0;
    } else if (a == "--out") {
      out = value();
    } else {
      Usage();
      return 2;
    }
  }
  if (out.empty()) {
    Usage();
    return 2;
  }
  // The offscreen platform takes its screen from a configuration file.
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("settings-shot-" + std::to_string(getpid()) + ".json");
  {
    std::ofstream f(config);
    f << "{ \"windowFrameMargins\": false, \"screens\": [ { \"name\": \"shot\", \"x\": 0, \"y\": 0, \"width\": " << width
      << ", \"height\": " << height << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1.0 } ] }\n";
  }
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
  setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1);
  PrepareQtEnvironment();

  int status = 0;
  {
    QApplication app(argc, argv);
    std::filesystem::remove(config);
    TQtPlatform platform;
    InitializeToolkit(&platform);
    QTimer::singleShot(wait, [&] {
      QDir dir;
      if (!dir.mkpath(QString::fromStdString(out))) {
        std::fprintf(stderr, "settings-shot: cannot make %s\n", out.c_str());
        status = 1;
      } else {
        std::set<QString> used;
        int written = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
          const QString path = QString::fromStdString(out) + "/" + FileNameFor(w->windowTitle(), used);
          if (w->grab().save(path, "PNG")) {
            std::printf("%s\n", qPrintable(path));
            ++written;
          } else {
            std::fprintf(stderr, "settings-shot: cannot write %s\n", qPrintable(path));
            status = 1;
          }
        }
        if (written == 0) {
          std::fprintf(stderr, "settings-shot: no window was visible\n");
          status = 1;
        }
      }
      if (Application) Application->Terminate();
      platform.Quit();
    });
    try {
      RegisterProgramClasses();
      Application->Initialize();
      Application->CreateForm(MainForm);
      Application->Run();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "settings-shot: %s\n", e.what());
      status = 1;
    }
    FinalizeToolkit();
  }
  return status;
}
