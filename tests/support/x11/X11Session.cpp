/*
 * Runs a program in its own Xvfb server under openbox and drives it from outside. The constructor
 * brings up the server, the display connection and the window manager in that order; Stop ends the
 * server last. Launch connects the program's standard output to a pipe, which ReadLine cuts into
 * lines and WaitIdle watches. Window state is read from properties, changes are requested by
 * messages to the root window, and input is faked with XTest. Child processes are also noted in
 * gStarted, so that a signal handler can end them without a session object.
 */
#include "tests/support/x11/X11Session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Tries each directory of PATH in turn. For "/usr/bin:/bin" start is 0, then 9, then 14, which is
// past the size of 13 and ends the loop.
bool OnPath(const char* tool) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string file = dirs.substr(start, end - start) + "/" + tool;
    if (access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

using Clock = std::chrono::steady_clock;

// The processes started and not yet ended, for EndStartedProcesses (which a signal
// handler calls: plain values only).
constexpr int kMaxStarted = 16;
// A zero marks a free slot; a positive value is the pid of a child that has not been waited for
// here.
volatile sig_atomic_t gStarted[kMaxStarted] = {};

void NoteStarted(pid_t pid) {
  for (volatile sig_atomic_t& slot : gStarted)
    if (slot == 0) {
      slot = pid;
      return;
    }
}

// To be called once the child has been waited for: the system may then give the number to another
// process, which a slot left behind would signal.
void NoteEnded(pid_t pid) {
  for (volatile sig_atomic_t& slot : gStarted)
    if (slot == pid) slot = 0;
}

// Measured on the steady clock, so a change of the system time neither shortens nor lengthens a
// timeout.
long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Starts argv[0], looked up in PATH, with env added to the inherited environment. Standard input
// and error go to /dev/null, and so does the output if stdoutFd is negative. keepFd stays open
// under its own number, for a program that is told the number on its command line. Returns the
// pid, or -1 if fork fails.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int stdoutFd, int keepFd) {
  pid_t pid = fork();
  if (pid != 0) {
    if (pid > 0) NoteStarted(pid);
    return pid;
  }
  // The child: its own process group, so it can be ended with everything it starts, and
  // every signal let through whatever its parent holds back.
  setpgid(0, 0);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int devnull = open("/dev/null", O_RDWR);
  dup2(devnull, 0);
  dup2(stdoutFd >= 0 ? stdoutFd : devnull, 1);
  dup2(devnull, 2);
  // Drops the inherited pipe ends and the X connection. A write end left open here would keep the
  // reader from ever seeing the end of the output.
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keepFd) close(fd);
  // putenv keeps the pointer and not a copy; the strings live in env, which lasts until execvp. A
  // later entry replaces an earlier one of the same name.
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached only if execvp fails. _exit skips the exit handlers and the stdio buffers copied from
  // the parent, which would otherwise run or be written twice.
  _exit(127);
}

// Asks the process to end, gives it 100 waits of 20 ms, two seconds, and then kills it. Sets pid
// to -1, so that a second call does nothing.
void End(pid_t& pid) {
  if (pid <= 0) return;
  // The group reaches whatever the child has started; the pid alone is signalled too because the
  // group does not exist until the child has run setpgid.
  kill(-pid, SIGTERM);
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      NoteEnded(pid);
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  NoteEnded(pid);
  pid = -1;
}

// The items of a property of any type in format 32, so atoms and window ids as well as numbers.
// Empty if the property is missing, has another format or the window is gone; at most 64 items are
// read.
std::vector<long> CardinalProperty(Display* d, Window w, const char* name) {
  Atom atom = XInternAtom(d, name, False), type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<long> r;
  if (XGetWindowProperty(d, w, atom, 0, 64, False, AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands out format 32 items as longs, even where a long has 64 bits.
    auto* values = reinterpret_cast<long*>(data);
    r.assign(values, values + count);
  }
  if (data) XFree(data);
  return r;
}

// The title in UTF-8, read up to 256 units of four bytes, 1024 bytes; empty if the window has none
// of that type.
std::string WindowTitle(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False), type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data)
    title.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return title;
}

// Xlib's default handler ends the process on a protocol error. A window may vanish between reading
// the client list and asking for its title, so such an error has to let the call return as failed.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Gives the reason to skip the tests, or an empty text if both tools are found. xrandr is not
// required here: ResizeScreen and SetMonitors look for it themselves and return false without it.
std::string TX11Session::Unavailable() {
  if (!OnPath("Xvfb")) return "Xvfb is not installed (apt-get install xvfb): tests in a real X server skipped";
  if (!OnPath("openbox")) return "openbox is not installed (apt-get install openbox): tests in a real X server skipped";
  return "";
}

TX11Session::TX11Session(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // The server picks a free display number and writes it to the pipe, so sessions running side by
  // side do not collide. With -noreset it keeps its state when the last client disconnects.
  FServer = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                   std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"},
                  {}, -1, fds[1]);
  // With the parent's copy closed, read reports the end of the pipe if the server dies, and the
  // wait stops before its 15 seconds are over.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto start = Clock::now();
  while (ElapsedMs(start) < 15000 && number.find('\n') == std::string::npos) {
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[32];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  // The number counts only with its newline, since a read may deliver part of it: "99" and a
  // newline give the display ":99".
  if (number.find('\n') == std::string::npos) return;
  FName = ":" + number.substr(0, number.find('\n'));
  FDisplay = XOpenDisplay(FName.c_str());
  if (!FDisplay) return;
  XSetErrorHandler(IgnoreErrors);
  if (!StartWindowManager()) Stop();
}

bool TX11Session::StartWindowManager() {
  Window root = DefaultRootWindow(FDisplay);
  // A killed window manager leaves this property behind, and the wait below would take it for the
  // new one. XSync makes sure it is gone before openbox starts.
  XDeleteProperty(FDisplay, root, XInternAtom(FDisplay, "_NET_SUPPORTING_WM_CHECK", False));
  XSync(FDisplay, False);
  FWm = Spawn({"openbox"}, {"DISPLAY=" + FName}, -1, -1);
  // The window manager is there once it names itself on the root window.
  const auto wmStart = Clock::now();
  while (ElapsedMs(wmStart) < 15000 && CardinalProperty(FDisplay, root, "_NET_SUPPORTING_WM_CHECK").empty()) Pause(50);
  return !CardinalProperty(FDisplay, root, "_NET_SUPPORTING_WM_CHECK").empty();
}

// SIGKILL leaves openbox no chance to tidy up, so its properties stay on the root window. The
// server and the program keep running.
void TX11Session::KillWindowManager() {
  if (FWm <= 0) return;
  kill(FWm, SIGKILL);
  waitpid(FWm, nullptr, 0);
  NoteEnded(FWm);
  FWm = -1;
}

// Works on gStarted alone and pauses with nanosleep, since a signal handler may call it. All
// children are signalled first and then share one wait of two seconds.
void TX11Session::EndStartedProcesses() {
  for (volatile sig_atomic_t& slot : gStarted)
    if (slot > 0) {
      kill(-slot, SIGTERM);
      kill(slot, SIGTERM);
    }
  // Two seconds to end, then they are killed.
  for (int round = 0; round < 100; ++round) {
    bool running = false;
    for (volatile sig_atomic_t& slot : gStarted) {
      if (slot <= 0) continue;
      // Zero means still running; the pid or an error means there is nothing left to wait for, so
      // the slot is freed.
      if (waitpid(slot, nullptr, WNOHANG) == 0)
        running = true;
      else
        slot = 0;
    }
    if (!running) return;
    const timespec pause{0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  for (volatile sig_atomic_t& slot : gStarted)
    if (slot > 0) {
      kill(-slot, SIGKILL);
      kill(slot, SIGKILL);
      waitpid(slot, nullptr, 0);
      slot = 0;
    }
}

TX11Session::~TX11Session() { Stop(); }

// The clients go before the server, because Xlib ends the process when it loses a connection that
// is still open. Each handle is reset, so the destructor can run this again after a failed
// constructor.
void TX11Session::Stop() {
  End(FProgram);
  if (FOutput >= 0) close(FOutput);
  FOutput = -1;
  End(FWm);
  if (FDisplay) XCloseDisplay(FDisplay);
  FDisplay = nullptr;
  End(FServer);
}

void TX11Session::Launch(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // The program aborts on any entry into its core made from inside the core.
  std::vector<std::string> env{"DISPLAY=" + FName, "QT_QPA_PLATFORM=xcb", "CORVEL2_ABORT_ON_REENTRY=1"};
  // Appended last, so that the caller's values win over the defaults above.
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  FProgram = Spawn(argv, env, fds[1], -1);
  // Only the program holds the write end now, so its exit shows up in ReadLine as the end of the
  // output.
  close(fds[1]);
  FOutput = fds[0];
}

// Returns the next line without its newline; text after it stays in FPending for the next call. An
// empty result may be a timeout, the end of the output or an empty line.
std::string TX11Session::ReadLine(int timeoutMs) {
  const auto start = Clock::now();
  while (FPending.find('\n') == std::string::npos && FOutput >= 0 && ElapsedMs(start) < timeoutMs) {
    pollfd p{FOutput, POLLIN, 0};
    // Waits in slices of 100 ms, so the timeout may be overrun by about one slice.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    ssize_t n = read(FOutput, buf, sizeof buf);
    if (n <= 0) break;
    FPending.append(buf, static_cast<size_t>(n));
  }
  size_t nl = FPending.find('\n');
  if (nl == std::string::npos) return "";
  std::string line = FPending.substr(0, nl);
  FPending.erase(0, nl + 1);
  return line;
}

// True once the latest line is "idle" and nothing has followed it for quietMs. Any other line
// cancels the idle state, and every line restarts the quiet time.
bool TX11Session::WaitIdle(int quietMs, int timeoutMs) {
  const auto start = Clock::now();
  bool idle = false;
  auto quietSince = Clock::now();
  while (ElapsedMs(start) < timeoutMs) {
    std::string line = ReadLine(50);
    if (!line.empty()) {
      idle = line == "idle";
      quietSince = Clock::now();
      continue;
    }
    if (idle && ElapsedMs(quietSince) >= quietMs) return true;
  }
  return false;
}

// waitpid gives 0 only for a child that has not ended yet.
bool TX11Session::ProgramRunning() { return FProgram > 0 && waitpid(FProgram, nullptr, WNOHANG) == 0; }

// Searches the list of windows that the window manager keeps on the root, so a window is found
// only once it is managed. Looks at least once, even with a timeout of 0; returns 0 if none has
// the title.
Window TX11Session::WaitForWindow(const std::string& title, int timeoutMs) {
  Window root = DefaultRootWindow(FDisplay);
  const auto start = Clock::now();
  do {
    for (long w : CardinalProperty(FDisplay, root, "_NET_CLIENT_LIST"))
      if (WindowTitle(FDisplay, static_cast<Window>(w)) == title) return static_cast<Window>(w);
    Pause(50);
  } while (ElapsedMs(start) < timeoutMs);
  return 0;
}

bool TX11Session::WaitForWindowGone(const std::string& title, int timeoutMs) {
  Window root = DefaultRootWindow(FDisplay);
  const auto start = Clock::now();
  for (;;) {
    bool found = false;
    for (long w : CardinalProperty(FDisplay, root, "_NET_CLIENT_LIST"))
      found = found || WindowTitle(FDisplay, static_cast<Window>(w)) == title;
    // Checked before the time, so a window that is already gone gives true whatever the timeout.
    if (!found) return true;
    if (ElapsedMs(start) >= timeoutMs) return false;
    Pause(50);
  }
}

TXRect TX11Session::ClientRect(Window w) {
  Window root, child;
  int x, y, rx, ry;
  unsigned width, height, border, depth;
  XGetGeometry(FDisplay, w, &root, &x, &y, &width, &height, &border, &depth);
  // XGetGeometry gives the position relative to the parent, which is the frame once the window
  // manager has wrapped the window; the root position needs this translation.
  XTranslateCoordinates(FDisplay, w, root, 0, 0, &rx, &ry, &child);
  return TXRect{rx, ry, static_cast<int>(width), static_cast<int>(height)};
}

// A client at (100, 120) of 300 x 200 with extents 1, 1, 20, 5 gives a frame at (99, 100) of 302 x
// 225. Without the property the client area is returned.
TXRect TX11Session::FrameRect(Window w) {
  TXRect c = ClientRect(w);
  std::vector<long> e = CardinalProperty(FDisplay, w, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  if (e.size() < 4) return c;
  return TXRect{c.X - static_cast<int>(e[0]), c.Y - static_cast<int>(e[2]), c.W + static_cast<int>(e[0] + e[1]),
                c.H + static_cast<int>(e[2] + e[3])};
}

// Both directions must be set; a window maximized in one direction only gives false.
bool TX11Session::Maximized(Window w) {
  Atom vert = XInternAtom(FDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  Atom horz = XInternAtom(FDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  bool v = false, h = false;
  for (long a : CardinalProperty(FDisplay, w, "_NET_WM_STATE")) {
    v = v || static_cast<Atom>(a) == vert;
    h = h || static_cast<Atom>(a) == horz;
  }
  return v && h;
}

// Only sends the request, 1 to add the two states and 0 to remove them. The window manager acts on
// it later, so Maximized may still give the old answer right after this.
void TX11Session::SetMaximized(Window w, bool maximized) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(FDisplay, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = maximized ? 1 : 0;
  e.xclient.data.l[1] = static_cast<long>(XInternAtom(FDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  e.xclient.data.l[2] = static_cast<long>(XInternAtom(FDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  e.xclient.data.l[3] = 2;  // a user's request
  XSendEvent(FDisplay, DefaultRootWindow(FDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(FDisplay);
}

// Goes through the window manager and does not wait; WaitForWindowGone tells when the window has
// left the list.
void TX11Session::Close(Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(FDisplay, "_NET_CLOSE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = 2;  // a user's request
  XSendEvent(FDisplay, DefaultRootWindow(FDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(FDisplay);
}

std::vector<std::string> TX11Session::AtomNames(Window w, const char* property) {
  std::vector<std::string> names;
  for (long a : CardinalProperty(FDisplay, w, property)) {
    char* name = XGetAtomName(FDisplay, static_cast<Atom>(a));
    if (name) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  return names;
}

// Takes keysym names such as "Return" or "Control_L" and presses the key that carries the symbol.
// Shift is not added: "A" presses the same key as "a" unless the modifier is given. The events go
// to whichever window has the keyboard focus.
void TX11Session::PressKey(const char* keysym, const char* modifier) {
  const KeyCode code = XKeysymToKeycode(FDisplay, XStringToKeysym(keysym));
  const KeyCode mod = modifier ? XKeysymToKeycode(FDisplay, XStringToKeysym(modifier)) : 0;
  if (mod) XTestFakeKeyEvent(FDisplay, mod, True, CurrentTime);
  XTestFakeKeyEvent(FDisplay, code, True, CurrentTime);
  XTestFakeKeyEvent(FDisplay, code, False, CurrentTime);
  if (mod) XTestFakeKeyEvent(FDisplay, mod, False, CurrentTime);
  XFlush(FDisplay);
}

// Clicks wherever the pointer stands; the overload with coordinates moves it first.
void TX11Session::Click() {
  XTestFakeButtonEvent(FDisplay, 1, True, CurrentTime);
  XTestFakeButtonEvent(FDisplay, 1, False, CurrentTime);
  XFlush(FDisplay);
}

void TX11Session::MoveResize(Window w, const TXRect& client) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(FDisplay, "_NET_MOVERESIZE_WINDOW", False);
  e.xclient.format = 32;
  // Static gravity (the client's own corner), x, y, width and height given, by the user.
  e.xclient.data.l[0] = StaticGravity | (0xF << 8) | (2 << 12);
  e.xclient.data.l[1] = client.X;
  e.xclient.data.l[2] = client.Y;
  e.xclient.data.l[3] = client.W;
  e.xclient.data.l[4] = client.H;
  XSendEvent(FDisplay, DefaultRootWindow(FDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(FDisplay);
}

// Polls the size of the root window for up to 100 rounds of 50 ms, about five seconds.
bool TX11Session::ResizeScreen(int width, int height) {
  if (!OnPath("xrandr")) return false;
  pid_t pid = Spawn({"xrandr", "--fb", std::to_string(width) + "x" + std::to_string(height)}, {"DISPLAY=" + FName}, -1, -1);
  int status = 0;
  waitpid(pid, &status, 0);
  NoteEnded(pid);
  XSync(FDisplay, False);
  // xrandr reports an error for the one output it cannot shrink, yet the screen takes the
  // size: the screen's own size tells.
  for (int i = 0; i < 100; ++i) {
    XWindowAttributes a;
    XGetWindowAttributes(FDisplay, DefaultRootWindow(FDisplay), &a);
    if (a.width == width && a.height == height) return true;
    Pause(50);
  }
  return false;
}

// Defines the monitors one after another and stops at the first that xrandr refuses; those already
// defined stay.
bool TX11Session::SetMonitors(const std::vector<TMonitorSpec>& monitors) {
  if (!OnPath("xrandr")) return false;
  bool first = true;
  for (const TMonitorSpec& m : monitors) {
    const TXRect& a = m.Area;
    // Physical size at 96 dots per inch.
    const std::string geometry = std::to_string(a.W) + "/" + std::to_string(a.W * 254 / 960) + "x" + std::to_string(a.H) +
                                 "/" + std::to_string(a.H * 254 / 960) + "+" + std::to_string(a.X) + "+" + std::to_string(a.Y);
    const int devnull = open("/dev/null", O_WRONLY);
    // The star marks the primary monitor. An area of 1920 x 1080 at the origin reads
    // "1920/508x1080/285+0+0", millimetres after each slash. The first monitor takes the output,
    // the others are given none.
    pid_t pid = Spawn({"xrandr", "--setmonitor", (m.Primary ? "*" : "") + m.Name, geometry, first ? "screen" : "none"},
                      {"DISPLAY=" + FName}, devnull, -1);
    if (devnull >= 0) close(devnull);
    int status = 0;
    waitpid(pid, &status, 0);
    NoteEnded(pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    first = false;
  }
  XSync(FDisplay, False);
  return true;
}

// Copies the whole screen, window frames included, row by row from the top left. Only the low 24
// bits of a pixel are kept, so unused high bits cannot make two equal pictures differ.
TXImage TX11Session::Grab() {
  TXImage r;
  Window root = DefaultRootWindow(FDisplay);
  XWindowAttributes a;
  XGetWindowAttributes(FDisplay, root, &a);
  XImage* image = XGetImage(FDisplay, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!image) return r;
  r.Width = a.width;
  r.Height = a.height;
  r.Pixels.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      r.Pixels[static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
  XDestroyImage(image);
  return r;
}

// Takes pictures 250 ms apart until two in a row are equal. If the screen never rests, the last
// picture is returned at the timeout, so a result alone does not prove that it settled.
TXImage TX11Session::GrabSettled(int timeoutMs) {
  const auto start = Clock::now();
  TXImage last = Grab();
  while (ElapsedMs(start) < timeoutMs) {
    Pause(250);
    TXImage now = Grab();
    if (now == last) return now;
    last = std::move(now);
  }
  return last;
}

void TX11Session::MoveMouse(int x, int y) {
  XTestFakeMotionEvent(FDisplay, -1, x, y, CurrentTime);
  XFlush(FDisplay);
}

void TX11Session::Click(int x, int y) {
  MoveMouse(x, y);
  XTestFakeButtonEvent(FDisplay, 1, True, CurrentTime);
  XTestFakeButtonEvent(FDisplay, 1, False, CurrentTime);
  XFlush(FDisplay);
}

// Moves in 20 small steps with pauses, so that the program sees a run of motion events while the
// button is down.
void TX11Session::Drag(int x, int y, int dx, int dy) {
  MoveMouse(x, y);
  Pause(100);
  XTestFakeButtonEvent(FDisplay, 1, True, CurrentTime);
  XFlush(FDisplay);
  constexpr int kSteps = 20;
  for (int step = 1; step <= kSteps; ++step) {
    Pause(20);
    // Multiplied before dividing, so the last step lands exactly on the target: a dx of 50 gives
    // 2, 5, 7 and finally 50.
    MoveMouse(x + dx * step / kSteps, y + dy * step / kSteps);
  }
  Pause(100);
  XTestFakeButtonEvent(FDisplay, 1, False, CurrentTime);
  XFlush(FDisplay);
}

void TX11Session::Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
