// What the program settles before Qt starts.
#pragma once

#include <string>
#include <vector>

#include <QtGlobal>

// Call before the QApplication is made. On a Wayland session whose user has not chosen a Qt
// platform, asks for the X11 one (through XWayland): Wayland does not let a program place
// its top-level windows, and the popups must open where they are placed. Also selects Qt's
// plain event dispatcher, whose "about to block" moment is the one where the queue has
// really run empty (the toolkit's idle moment); QT_NO_GLIB set by the user is kept. And,
// when the session has no D-Bus session bus, keeps Qt from starting one.
void PrepareQtEnvironment();

// Why no display can be used, or an empty text when one can: no display named at all, or
// an X display that cannot be opened (tried with a connection of its own when the X11
// platform is the one Qt will take; a display that has not answered within five seconds
// counts as one that cannot be opened). Qt's own options in the command line count as Qt
// counts them: -platform before QT_QPA_PLATFORM, -display before DISPLAY. Other platforms
// are left to Qt; see TQtStartGuard.
std::string DisplayProblem(int argc, char** argv);

// Call before the QApplication is made. A QT_SCALE_FACTOR that is not a number from
// kMinScaleFactor to kMaxScaleFactor (0, negative, absurdly small or large, not a number at
// all) is removed from the environment, so Qt scales nothing; returns what to tell the
// user, or "" when the variable is unset, empty or usable.
constexpr double kMinScaleFactor = 0.25;
constexpr double kMaxScaleFactor = 8;
std::string DropInvalidScaleFactor();
// The same for each entry of QT_SCREEN_SCALE_FACTORS (a factor, or screen=factor): an entry
// whose factor is not a number from kMinScaleFactor to kMaxScaleFactor is set to factor 1
// at its place in the list, which keeps the entries after it for the same screens; returns
// one line for each such entry.
std::vector<std::string> DropInvalidScreenScaleFactors();

// Hold one while the QApplication is made: a fatal error of Qt meanwhile (a platform plugin
// that cannot start) prints "<program>: cannot start: <Qt's reason>" without Qt's advice to
// reinstall, then, indented, the messages Qt gave before it (the display it could not
// open, the plugin it could not find or load) and the rest of Qt's text (the platforms
// there are), and ends the program with status 2 instead of aborting. Qt's other messages
// are kept back and passed on when the guard is released (or destroyed). Meanwhile, when XDG_RUNTIME_DIR names no
// existing directory, Qt is kept from making a runtime directory (it would make one under
// TMPDIR): the program writes nothing.
class TQtStartGuard {
 public:
  explicit TQtStartGuard(const char* program);
  ~TQtStartGuard();
  TQtStartGuard(const TQtStartGuard&) = delete;
  TQtStartGuard& operator=(const TQtStartGuard&) = delete;
  void Release();

 private:
  bool FActive = true;
};
