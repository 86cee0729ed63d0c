#include "backends/qt/QtEnvironment.h"

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace {
bool IsSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// A session bus libdbus finds without being told: the user bus of a systemd session.
bool UserBusExists() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  struct stat info {};
  return stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The value of one of Qt's own command-line options ("-platform xcb", also written with two
// dashes), the last one given; "" when it is not given.
std::string QtOption(int argc, char** argv, const char* name) {
  std::string value;
  for (int i = 1; i + 1 < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] == '-' && arg[1] == '-') ++arg;
    if (arg[0] == '-' && std::strcmp(arg + 1, name) == 0) value = argv[++i];
  }
  return value;
}

// The platform Qt will try first: the -platform option or else the first of
// QT_QPA_PLATFORM's names, without options.
std::string ChosenPlatform(int argc, char** argv) {
  std::string name = QtOption(argc, argv, "platform");
  if (name.empty()) {
    const char* v = std::getenv("QT_QPA_PLATFORM");
    name = v ? v : "";
  }
  name = name.substr(0, name.find(';'));
  return name.substr(0, name.find(':'));
}

// A display that takes the connection and never answers would keep xcb_connect waiting for
// its reply for good: the attempt runs on a thread of its own and is given up after
// kDisplayAnswerTime (the thread, still waiting, ends with the program).
constexpr std::chrono::seconds kDisplayAnswerTime{5};

bool XDisplayOpens(const std::string& display) {
  struct TAttempt {
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    bool Opens = false;
  };
  auto attempt = std::make_shared<TAttempt>();
  std::thread([attempt, display] {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool opens = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    const std::lock_guard<std::mutex> lock(attempt->Lock);
    attempt->Finished = true;
    attempt->Opens = opens;
    attempt->Done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(attempt->Lock);
  return attempt->Done.wait_for(lock, kDisplayAnswerTime, [&attempt] { return attempt->Finished; }) && attempt->Opens;
}

// What the start guard keeps back.
struct TKeptMessage {
  QtMsgType Type;
  QByteArray File, Function, Category;
  int Line;
  QString Text;
};
const char* gStartProgram = nullptr;
QtMessageHandler gPreviousHandler = nullptr;
std::vector<TKeptMessage> gKeptMessages;

// An environment variable's value before the start guard changed it.
struct TSavedVariable {
  const char* Name = nullptr;
  bool Set = false;
  std::string Value;
  void Save(const char* name) {
    const char* v = std::getenv(name);
    Name = name;
    Set = v != nullptr;
    Value = v ? v : "";
  }
  void Restore() const {
    if (Set)
      setenv(Name, Value.c_str(), 1);
    else
      unsetenv(Name);
  }
};
TSavedVariable gSavedTmpDir, gSavedRuntimeDir;
bool gRuntimeDirHidden = false;

bool DirectoryExists(const char* path) {
  struct stat info {};
  return path != nullptr && *path != '\0' && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// While the QApplication is made, Qt looks in the runtime directory for a file that tells
// a sandboxed program, and when XDG_RUNTIME_DIR names no directory it makes one for that
// look-up: XDG_RUNTIME_DIR itself, or runtime-<user> under TMPDIR. The program writes
// nothing, so in such a session Qt is shown no runtime directory and a TMPDIR under which
// nothing can be made (a path under a file): the look-up finds nothing, which is the truth
// without a runtime directory. Qt's warnings about it are dropped.
void HideMissingRuntimeDir() {
  gRuntimeDirHidden = !DirectoryExists(std::getenv("XDG_RUNTIME_DIR"));
  if (!gRuntimeDirHidden) return;
  gSavedTmpDir.Save("TMPDIR");
  gSavedRuntimeDir.Save("XDG_RUNTIME_DIR");
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", "/dev/null", 1);
}

void RestoreRuntimeDir() {
  if (!gRuntimeDirHidden) return;
  gRuntimeDirHidden = false;
  gSavedTmpDir.Restore();
  gSavedRuntimeDir.Restore();
}

// A message as Qt's default output shows it: its category (but Qt's default one) before
// the text.
QString Formatted(const QByteArray& category, const QString& text) {
  if (category.isEmpty() || category == "default") return text;
  return QString::fromLatin1(category) + QLatin1String(": ") + text;
}

// Qt cannot start: its reason is said, without its advice to reinstall the program (a
// missing display or an unknown platform is no broken install), followed by the messages
// Qt gave before (which display could not be opened, which plugin could not be found or
// loaded) and the rest of its text (the platforms there are).
[[noreturn]] void CannotStart(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QString reason = lines.isEmpty() ? QString() : lines.takeFirst();
  reason.remove(QRegularExpression(QStringLiteral("\\s*Reinstalling[^.]*\\.?")));
  std::fprintf(stderr, "%s: cannot start: %s\n", gStartProgram, reason.trimmed().toLocal8Bit().constData());
  for (const TKeptMessage& m : gKeptMessages)
    std::fprintf(stderr, "  %s\n", Formatted(m.Category, m.Text).toLocal8Bit().constData());
  for (const QString& line : lines) std::fprintf(stderr, "  %s\n", line.trimmed().toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(2);
}

void StartMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) CannotStart(text);
  if (gRuntimeDirHidden && text.startsWith(QLatin1String("QStandardPaths: "))) return;
  gKeptMessages.push_back(
      TKeptMessage{type, context.file, context.function, context.category, context.line, text});
}
}  // namespace

void PrepareQtEnvironment() {
  if (!IsSet("QT_QPA_PLATFORM") && IsSet("WAYLAND_DISPLAY") && IsSet("DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (std::getenv("QT_NO_GLIB") == nullptr) setenv("QT_NO_GLIB", "1", 1);
  // Without a session bus, libdbus starts one the first time Qt looks for it (for the
  // accessibility bus, or a desktop-wide menu bar): "dbus-launch --autolaunch", which writes
  // under ~/.dbus and leaves a bus daemon running after the program. An address that cannot
  // be reached (a path under a file) makes those look-ups fail at once; a session that has
  // a bus is left as it is.
  if (!IsSet("DBUS_SESSION_BUS_ADDRESS") && !UserBusExists())
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 1);
}

std::string DisplayProblem(int argc, char** argv) {
  std::string platform = ChosenPlatform(argc, argv);
  std::string display = QtOption(argc, argv, "display");
  if (display.empty() && IsSet("DISPLAY")) display = std::getenv("DISPLAY");
  if (platform.empty()) {
    if (!display.empty()) {
      platform = "xcb";
    } else if (!IsSet("WAYLAND_DISPLAY")) {
      return "no display found; run it under a virtual one, e.g. with xvfb-run -a";
    }
  }
  if (platform != "xcb") return std::string();
  if (display.empty()) return "no X display named (DISPLAY is not set)";
  if (!XDisplayOpens(display)) return "cannot open the X display \"" + display + "\"";
  return std::string();
}

std::string DropInvalidScaleFactor() {
  const char* name = "QT_SCALE_FACTOR";
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::string();
  // Read as Qt reads it. Qt passes over a value that is not a number without a word; 0
  // gives windows without size, a negative factor breaks the painting; a huge one makes
  // windows of gigabytes (or none at all, the program then idling without a window), a tiny
  // one windows that round to nothing.
  bool number = false;
  const double factor = QByteArray(value).toDouble(&number);
  if (number && factor >= kMinScaleFactor && factor <= kMaxScaleFactor) return std::string();
  const std::string message = std::string("ignoring ") + name + "=\"" + value + "\": not a number from 0.25 to 8";
  unsetenv(name);
  return message;
}

std::vector<std::string> DropInvalidScreenScaleFactors() {
  const char* name = "QT_SCREEN_SCALE_FACTORS";
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  // Read as Qt reads it: entries split at ';', each a factor or screen=factor (the name up
  // to the last '='), plain factors counted by their place for the screens in order. An
  // entry that is not a number from 0.25 to 8 becomes factor 1 at its place, so the
  // entries after it still stand for the same screens; empty entries are left as they are.
  std::vector<std::string> messages;
  QStringList entries = QString::fromLocal8Bit(value).split(QLatin1Char(';'));
  for (QString& entry : entries) {
    if (entry.trimmed().isEmpty()) continue;
    const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
    bool number = false;
    const double factor = entry.mid(equals + 1).toDouble(&number);
    if (number && factor >= kMinScaleFactor && factor <= kMaxScaleFactor) continue;
    messages.push_back(std::string("ignoring ") + name + " entry \"" + entry.toLocal8Bit().constData() +
                       "\": not a number from 0.25 to 8");
    entry = entry.left(equals + 1) + QLatin1Char('1');
  }
  if (!messages.empty()) setenv(name, entries.join(QLatin1Char(';')).toLocal8Bit().constData(), 1);
  return messages;
}

TQtStartGuard::TQtStartGuard(const char* program) {
  gStartProgram = program;
  gKeptMessages.clear();
  gPreviousHandler = qInstallMessageHandler(StartMessageHandler);
  HideMissingRuntimeDir();
}

TQtStartGuard::~TQtStartGuard() { Release(); }

void TQtStartGuard::Release() {
  if (!FActive) return;
  FActive = false;
  RestoreRuntimeDir();
  qInstallMessageHandler(gPreviousHandler);
  for (const TKeptMessage& m : gKeptMessages) {
    QMessageLogContext context(m.File.isEmpty() ? nullptr : m.File.constData(), m.Line,
                               m.Function.isEmpty() ? nullptr : m.Function.constData(),
                               m.Category.isEmpty() ? nullptr : m.Category.constData());
    qt_message_output(m.Type, context, m.Text);
  }
  gKeptMessages.clear();
}
