// A real X server for tests: Xvfb with the openbox window manager, the program under test
// started on it, and what a user sees and does there (screenshots, the window manager's
// frames and states, the mouse through XTest).
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct TXRect {
  int X = 0, Y = 0, W = 0, H = 0;
};

// 32-bit pixels 0x00RRGGBB, rows top-down.
struct TXImage {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)]; }
  bool operator==(const TXImage&) const = default;
};

class TX11Session {
 public:
  // Why the session cannot run here ("" when it can): Xvfb or openbox missing.
  static std::string Unavailable();

  TX11Session(int width, int height);
  ~TX11Session();
  TX11Session(const TX11Session&) = delete;
  TX11Session& operator=(const TX11Session&) = delete;

  bool Started() const { return FDisplay != nullptr; }
  Display* Dpy() const { return FDisplay; }
  const std::string& Name() const { return FName; }

  // Starts a program on the display (QT_QPA_PLATFORM=xcb, and `env`, NAME=VALUE each); its
  // standard output is read with ReadLine.
  void Launch(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  // The next line the program printed, waiting at most timeoutMs; "" when none came.
  std::string ReadLine(int timeoutMs);
  bool ProgramRunning();
  // The program's process id (-1 when none runs).
  pid_t ProgramPid() const { return FProgram; }
  // Waits until the program's last line was "idle" and it has said nothing more for
  // quietMs (its loop sleeps: it has painted what it had to); false after timeoutMs.
  bool WaitIdle(int quietMs, int timeoutMs);

  // The top-level client window whose title is `title`, waiting at most timeoutMs; 0 when
  // none appeared.
  Window WaitForWindow(const std::string& title, int timeoutMs);
  // Waits until no shown window has that title; false when one still has after timeoutMs.
  bool WaitForWindowGone(const std::string& title, int timeoutMs);
  // The client area of a top-level window on the screen, and its outer frame (the frame
  // extents the window manager gives it added).
  TXRect ClientRect(Window w);
  TXRect FrameRect(Window w);
  bool Maximized(Window w);
  void SetMaximized(Window w, bool maximized);
  // Asks the window manager to give the window's client area this place and size, as a
  // user's move and resize does.
  void MoveResize(Window w, const TXRect& client);
  // Asks the window manager to close the window, as its close box does.
  void Close(Window w);
  // The names of the atoms a window's property lists (_NET_WM_STATE, _NET_WM_ALLOWED_ACTIONS).
  std::vector<std::string> AtomNames(Window w, const char* property);
  // Presses and releases a key (an X keysym name such as "Return"), with a modifier key
  // held down meanwhile when one is named ("Shift_L").
  void PressKey(const char* keysym, const char* modifier = nullptr);
  // Presses and releases the left mouse button where the pointer is.
  void Click();

  // Gives the screen a new size, as xrandr does; false when xrandr is missing.
  bool ResizeScreen(int width, int height);
  // Splits the screen into RandR monitors, as `xrandr --setmonitor` does (the first one
  // takes the screen's output); the one marked primary is the primary monitor. False when
  // xrandr is missing or the server did not take them.
  struct TMonitorSpec {
    std::string Name;
    TXRect Area;
    bool Primary = false;
  };
  bool SetMonitors(const std::vector<TMonitorSpec>& monitors);

  TXImage Grab();
  // Grabs until two grabs in a row agree (the program has finished painting), at most
  // timeoutMs; returns the last grab.
  TXImage GrabSettled(int timeoutMs);
  void MoveMouse(int x, int y);
  void Click(int x, int y);
  // A drag with the first button from (x, y) by (dx, dy) in small steps, as a hand moves.
  void Drag(int x, int y, int dx, int dy);
  // The window manager goes away (killed) and comes back.
  void KillWindowManager();
  bool StartWindowManager();
  static void Pause(int ms);
  // Ends every process any session of this program started and has not ended yet (with
  // all they started in turn): SIGTERM, then SIGKILL after two seconds. Safe to call from
  // a signal handler.
  static void EndStartedProcesses();

 private:
  void Stop();
  std::string FName;
  Display* FDisplay = nullptr;
  pid_t FServer = -1, FWm = -1, FProgram = -1;
  int FOutput = -1;
  std::string FPending;
};
