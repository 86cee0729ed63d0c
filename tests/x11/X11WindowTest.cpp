// The real program in a real X server with a window manager: what only a window manager
// does (maximising after the window is mapped, frames, a user's restore and resize) and a
// slow start, seen from outside as a user sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <X11/Xutil.h>

#include "toolkit/JPEGImage.h"
#include "tests/support/x11/X11Session.h"
#include "toolkit/Graphics.h"

namespace {

constexpr int kScreenW = 1280, kScreenH = 1024;
constexpr int kBoardW = 600, kBoardH = 622;
// Where the board image and the mode panel sit in the stored layout.
constexpr int kBoardDesignLeft = 134, kBoardDesignTop = 10;
constexpr int kPanelLeft = 624, kPanelTop = 193;
// The markers on the picture, in picture pixels: they paint their rings there.
const TXRect kMarkers[] = {{152, 136, 121, 63}, {52, 560, 33, 64},  {148, 520, 81, 104}, {379, 143, 129, 57},
                           {264, 24, 73, 57},   {56, 0, 201, 121}, {344, 0, 217, 121}};
constexpr int kModeMarkerX = 152 + 60, kModeMarkerY = 136 + 31;

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::vector<std::uint32_t> BoardPicture() {
  std::ifstream in(SETTINGS_BOARD_JPG, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(bytes);
  TPixelBuffer b = jpeg.Bitmap().Buffer();
  std::vector<std::uint32_t> r;
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x) r.push_back(b.Bits[static_cast<size_t>(y) * static_cast<size_t>(b.Stride) + static_cast<size_t>(x)] & 0xFFFFFFu);
  return r;
}

bool InMarker(int x, int y) {
  for (const TXRect& m : kMarkers)
    if (x >= m.X && x < m.X + m.W && y >= m.Y && y < m.Y + m.H) return true;
  return false;
}

// Pixels of the picture, outside the markers and outside a window above it (`covered`, on
// the screen), that the screen does not show at (left, top).
long PictureMismatches(const TXImage& screen, int left, int top, const TXRect& covered = {}) {
  static const std::vector<std::uint32_t> picture = BoardPicture();
  if (left < 0 || top < 0 || left + kBoardW > screen.Width || top + kBoardH > screen.Height) return -1;
  long wrong = 0;
  for (int y = 0; y < kBoardH; ++y)
    for (int x = 0; x < kBoardW; ++x)
      if (!InMarker(x, y) &&
          !(left + x >= covered.X && left + x < covered.X + covered.W && top + y >= covered.Y && top + y < covered.Y + covered.H) &&
          screen.At(left + x, top + y) != picture[static_cast<size_t>(y * kBoardW + x)])
        ++wrong;
  return wrong;
}

// Where the picture is whole (outside the markers and `covered`) within `radius` pixels of
// (left, top); false when nowhere.
bool FindPicture(const TXImage& screen, int left, int top, int radius, const TXRect& covered, int& foundLeft, int& foundTop) {
  static const std::vector<std::uint32_t> picture = BoardPicture();
  constexpr int stripY = 300, stripX = 280, stripW = 40;  // a strip no marker covers
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const int x = left + dx, y = top + dy;
      if (x < 0 || y < 0 || x + kBoardW > screen.Width || y + kBoardH > screen.Height) continue;
      bool strip = true;
      for (int i = 0; i < stripW && strip; ++i)
        strip = screen.At(x + stripX + i, y + stripY) == picture[static_cast<size_t>(stripY * kBoardW + stripX + i)];
      if (strip && PictureMismatches(screen, x, y, covered) == 0) {
        foundLeft = x;
        foundTop = y;
        return true;
      }
    }
  return false;
}

// With SETTINGS_X11_SHOTS=<dir>, a screen that fails a check is kept there as a PPM file.
void KeepShot(const TXImage& screen, const std::string& name) {
  const char* dir = std::getenv("SETTINGS_X11_SHOTS");
  if (!dir || !*dir) return;
  std::string file = std::string(dir) + "/" + name + ".ppm";
  for (char& c : file)
    if (c == ' ' || c == ':' || c == ',') c = '_';
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << screen.Width << " " << screen.Height << "\n255\n";
  for (std::uint32_t px : screen.Pixels) {
    const char rgb[3] = {static_cast<char>(px >> 16), static_cast<char>(px >> 8), static_cast<char>(px)};
    out.write(rgb, 3);
  }
}

class X11Window : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = TX11Session::Unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    FX = std::make_unique<TX11Session>(FScreenW, FScreenH);
    ASSERT_TRUE(FX->Started()) << "Xvfb with openbox did not start";
  }

  // Starts the program and waits for its main window; FMenuBar is the menu bar's height.
  void Start(std::vector<std::string> options = {}, bool closeHelp = true, const std::vector<std::string>& env = {}) {
    options.insert(options.begin(), SETTINGS_X11_PROBE);
    FX->Launch(options, env);
    const std::string line = FX->ReadLine(30000);
    ASSERT_EQ(line.rfind("menubar ", 0), 0u) << "the program said: '" << line << "'";
    FMenuBar = std::stoi(line.substr(8));
    ASSERT_EQ(FX->ReadLine(30000), "first-frame");
    FMain = FX->WaitForWindow("Setup", 30000);
    ASSERT_NE(FMain, 0u) << "no window \"Setup\"";
    if (!closeHelp) return;
    // The help window opens by itself over the board: the user closes it.
    const char* help = "Instructions for Settings utility";
    const Window helpWindow = FX->WaitForWindow(help, 30000);
    ASSERT_NE(helpWindow, 0u) << "the help window did not open";
    FX->Close(helpWindow);
    for (int i = 0; i < 200 && FX->WaitForWindow(help, 0) != 0; ++i) TX11Session::Pause(50);
    ASSERT_EQ(FX->WaitForWindow(help, 0), 0u) << "the help window did not close";
  }

  // What the screen shows once the program has done its work: its loop sleeps, and two
  // grabs in a row agree.
  TXImage Settled() {
    EXPECT_TRUE(FX->WaitIdle(500, 60000)) << "the program did not come to rest";
    return FX->GrabSettled(20000);
  }

  // The board image's place in the client area as the layout puts it: centred on the
  // window's outer size (without a window manager, the window has no frame).
  // A board that fits the client area and would pass its right or bottom edge so ends at
  // that edge.
  TXRect ExpectedBoard() {
    const TXRect frame = FNoWm ? FX->ClientRect(FMain) : FX->FrameRect(FMain);
    TXRect board{(frame.W - kBoardW) / 2, (frame.H - kBoardH) / 2, kBoardW, kBoardH};
    const TXRect client = ClientArea();
    if (kBoardW <= client.W && board.X + kBoardW > client.W) board.X = client.W - kBoardW;
    if (kBoardH <= client.H && board.Y + kBoardH > client.H) board.Y = client.H - kBoardH;
    return board;
  }

  // Where the client area (below the menu bar) is on the screen.
  TXRect ClientArea() {
    TXRect c = FX->ClientRect(FMain);
    return TXRect{c.X, c.Y + FMenuBar, c.W, c.H - FMenuBar};
  }

  // The picture whole at its centred place, after the program has settled.
  void ExpectBoardCentred(const char* when, Window above = 0) {
    const TXImage screen = Settled();
    const TXRect client = ClientArea(), board = ExpectedBoard();
    const TXRect covered = above ? (FNoWm ? FX->ClientRect(above) : FX->FrameRect(above)) : TXRect{};
    const long wrong = PictureMismatches(screen, client.X + board.X, client.Y + board.Y, covered);
    if (wrong != 0) KeepShot(screen, ::testing::UnitTest::GetInstance()->current_test_info()->name() + std::string("-") + when);
    EXPECT_EQ(wrong, 0) << when << ": the picture is not whole at client (" << board.X << ", " << board.Y
                        << ") (-1: not on the screen there)";
  }

  // Hovers the first mode block: "Mode Settings" opens with its frame's corner at the
  // panel's stored place reckoned from the main window's outer corner, moved as far as
  // centring moved the board, and kept on the main window's monitor (FMonitor).
  void ExpectModePopupInPlace() {
    const TXRect client = ClientArea(), board = ExpectedBoard();
    FX->MoveMouse(client.X + board.X + kModeMarkerX - 20, client.Y + board.Y + kModeMarkerY);
    TX11Session::Pause(100);
    FX->MoveMouse(client.X + board.X + kModeMarkerX, client.Y + board.Y + kModeMarkerY);
    const Window popup = FX->WaitForWindow("Mode Settings", 20000);
    ASSERT_NE(popup, 0u) << "hovering the mode block opened no \"Mode Settings\"";
    Settled();
    const TXRect frame = FX->FrameRect(popup);
    const TXRect main = FNoWm ? FX->ClientRect(FMain) : FX->FrameRect(FMain);
    const TXRect monitor = FMonitor.W > 0 ? FMonitor : TXRect{0, 0, FScreenW, FScreenH};
    int left = main.X + kPanelLeft + board.X - kBoardDesignLeft, top = main.Y + kPanelTop + board.Y - kBoardDesignTop;
    if (left < monitor.X)
      left = monitor.X;
    else if (left + frame.W > monitor.X + monitor.W)
      left = monitor.X + monitor.W - frame.W;
    if (top < monitor.Y)
      top = monitor.Y;
    else if (top + frame.H > monitor.Y + monitor.H)
      top = monitor.Y + monitor.H - frame.H;
    EXPECT_EQ(frame.X, left);
    EXPECT_EQ(frame.Y, top);
    FPopup = popup;
  }

  std::unique_ptr<TX11Session> FX;
  bool FNoWm = false;
  int FScreenW = kScreenW, FScreenH = kScreenH;
  TXRect FMonitor;  // the main window's monitor; empty: the whole screen
  Window FMain = 0, FPopup = 0;
  int FMenuBar = 0;
};

struct TStartCase {
  const char* Name;
  std::vector<std::string> Options;
};

void PrintTo(const TStartCase& c, std::ostream* os) { *os << c.Name; }

class X11Start : public X11Window, public ::testing::WithParamInterface<TStartCase> {};

// A slow machine: the first frame comes late (the window manager has maximised the window
// long before), or the program is held right after it (the window manager maximises the
// window while the program shows its first frame at the size it was mapped with).
TEST_P(X11Start, OpensMaximisedWithTheBoardWholeAndCentredAndThePopupInPlace) {
  Start(GetParam().Options);
  if (HasFatalFailure()) return;
  ExpectBoardCentred("after the start");
  EXPECT_TRUE(FX->Maximized(FMain));
  EXPECT_EQ(ExpectedBoard().X, (kScreenW - kBoardW) / 2);
  ExpectModePopupInPlace();
  EXPECT_TRUE(FX->ProgramRunning());
}

INSTANTIATE_TEST_SUITE_P(Delays, X11Start,
                         ::testing::Values(TStartCase{"Plain", {}},
                                           TStartCase{"DelayBeforeFirstFrame", {"--delay-before-first-frame", "1500"}},
                                           TStartCase{"DelayAfterFirstFrame", {"--delay-after-first-frame", "1500"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(X11Window, RestoreAndMaximiseAgainRecentreTheBoardWithoutAHover) {
  Start();
  if (HasFatalFailure()) return;
  ExpectBoardCentred("maximised");
  FX->SetMaximized(FMain, false);
  for (int i = 0; i < 100 && FX->Maximized(FMain); ++i) TX11Session::Pause(50);
  ASSERT_FALSE(FX->Maximized(FMain));
  ExpectBoardCentred("restored");
  EXPECT_LT(FX->FrameRect(FMain).W, kScreenW);
  FX->SetMaximized(FMain, true);
  for (int i = 0; i < 100 && !FX->Maximized(FMain); ++i) TX11Session::Pause(50);
  ExpectBoardCentred("maximised again");
  ExpectModePopupInPlace();
}

// The window manager dies while a popup is pinned and comes back: the frames go and come,
// the board re-centres for each, and nothing of the lit markers is left elsewhere.
TEST_F(X11Window, TheWindowManagerGoingAndComingBackLeavesTheBoardWhole) {
  Start();
  if (HasFatalFailure()) return;
  ExpectBoardCentred("at the start");
  const TXRect client = ClientArea(), board = ExpectedBoard();
  FX->Click(client.X + board.X + kModeMarkerX, client.Y + board.Y + kModeMarkerY);
  const Window popup = FX->WaitForWindow("Mode Settings", 20000);
  ASSERT_NE(popup, 0u);
  Settled();
  FX->KillWindowManager();
  FNoWm = true;
  FX->MoveMouse(5, kScreenH - 5);
  // Without a window manager Qt keeps telling the last frame it knew, so the board may be
  // centred for that frame: it must be whole, wherever it is.
  {
    const TXImage screen = Settled();
    const TXRect c = ClientArea(), b = ExpectedBoard();
    int x = 0, y = 0;
    EXPECT_TRUE(FindPicture(screen, c.X + b.X, c.Y + b.Y, 40, FX->ClientRect(popup), x, y))
        << "without a window manager the picture is not whole near its place";
  }
  ASSERT_TRUE(FX->StartWindowManager());
  FNoWm = false;
  for (int i = 0; i < 100 && FX->FrameRect(FMain).W == FX->ClientRect(FMain).W; ++i) TX11Session::Pause(50);
  ExpectBoardCentred("with the window manager back", popup);
  EXPECT_TRUE(FX->ProgramRunning());
}

// Hovering on and off the mode block again and again: the popup comes back exactly where
// it opened every time.
TEST_F(X11Window, APopupShownAgainAndAgainStaysWhereItOpened) {
  Start();
  if (HasFatalFailure()) return;
  ExpectModePopupInPlace();
  const Window popup = FX->WaitForWindow("Mode Settings", 1000);
  ASSERT_NE(popup, 0u);
  const TXRect first = FX->FrameRect(popup);
  const TXRect client = ClientArea(), board = ExpectedBoard();
  for (int cycle = 1; cycle <= 15; ++cycle) {
    FX->MoveMouse(client.X + board.X + kModeMarkerX, client.Y + board.Y + kBoardH + 40);  // off the block
    ASSERT_TRUE(FX->WaitForWindowGone("Mode Settings", 10000)) << "cycle " << cycle;
    FX->MoveMouse(client.X + board.X + kModeMarkerX, client.Y + board.Y + kModeMarkerY);
    ASSERT_NE(FX->WaitForWindow("Mode Settings", 10000), 0u) << "cycle " << cycle;
    Settled();
    const TXRect now = FX->FrameRect(popup);
    EXPECT_EQ(now.X, first.X) << "cycle " << cycle;
    EXPECT_EQ(now.Y, first.Y) << "cycle " << cycle;
  }
}

// The user drags the pinned popup by its title bar with the window manager, closes it with
// the close box and hovers the mode block again: it opens where the user left it, and
// stays there when shown again.
// Once the main window is on the screen, the program makes a popup's window ahead, unmapped;
// the first popup the user opens is that window, in place.
TEST_F(X11Window, TheFirstPopupOpensInAWindowMadeAheadAndInPlace) {
  Start();
  if (HasFatalFailure()) return;
  // The program's unmapped tool windows besides the closed help window.
  auto unmappedToolWindows = [&] {
    std::vector<Window> found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(FX->Dpy(), DefaultRootWindow(FX->Dpy()), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      XTextProperty name{};
      const bool help = XGetWMName(FX->Dpy(), children[i], &name) && name.value &&
                        std::string(reinterpret_cast<char*>(name.value), name.nitems) == "Instructions for Settings utility";
      if (name.value) XFree(name.value);
      if (!help && XGetWindowAttributes(FX->Dpy(), children[i], &a) && a.map_state == IsUnmapped &&
          Contains(FX->AtomNames(children[i], "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_UTILITY"))
        found.push_back(children[i]);
    }
    if (children) XFree(children);
    return found;
  };
  std::vector<Window> ahead;
  for (int i = 0; i < 200 && ahead.empty(); ++i) {
    ahead = unmappedToolWindows();
    if (ahead.empty()) TX11Session::Pause(25);
  }
  ASSERT_FALSE(ahead.empty()) << "no window was made ahead";
  ExpectModePopupInPlace();
  const Window popup = FX->WaitForWindow("Mode Settings", 1000);
  EXPECT_NE(std::find(ahead.begin(), ahead.end(), popup), ahead.end()) << "the popup has a window of its own";
}

TEST_F(X11Window, APopupTheUserMovedComesBackWhereItWasMoved) {
  Start();
  if (HasFatalFailure()) return;
  ExpectModePopupInPlace();
  const Window popup = FX->WaitForWindow("Mode Settings", 1000);
  ASSERT_NE(popup, 0u);
  const TXRect client = ClientArea(), board = ExpectedBoard();
  const int onX = client.X + board.X + kModeMarkerX, onY = client.Y + board.Y + kModeMarkerY;
  const int offX = onX, offY = client.Y + board.Y + kBoardH + 40;
  FX->Click(onX, onY);  // pinned: it stays when the pointer leaves
  TX11Session::Pause(300);
  const TXRect before = FX->FrameRect(popup), inner = FX->ClientRect(popup);
  ASSERT_GT(inner.Y - before.Y, 4) << "the popup has no title bar to drag";
  // The title bar dragged with the mouse.
  constexpr int kDx = -230, kDy = 140;
  FX->Drag(before.X + before.W / 2, before.Y + (inner.Y - before.Y) / 2, kDx, kDy);
  Settled();
  const TXRect moved = FX->FrameRect(popup);
  ASSERT_EQ(moved.X, before.X + kDx) << "the window manager did not move the popup";
  ASSERT_EQ(moved.Y, before.Y + kDy);
  for (int cycle = 1; cycle <= 3; ++cycle) {
    FX->Close(popup);
    ASSERT_TRUE(FX->WaitForWindowGone("Mode Settings", 10000)) << "cycle " << cycle;
    FX->MoveMouse(offX, offY);
    TX11Session::Pause(100);
    FX->MoveMouse(onX, onY);
    ASSERT_NE(FX->WaitForWindow("Mode Settings", 10000), 0u) << "cycle " << cycle;
    Settled();
    const TXRect now = FX->FrameRect(popup);
    EXPECT_EQ(now.X, moved.X) << "cycle " << cycle;
    EXPECT_EQ(now.Y, moved.Y) << "cycle " << cycle;
    FX->Click(onX, onY);
    TX11Session::Pause(100);
  }
}

// The screen shrinks under the running program (xrandr): the window manager fits the
// maximised window to it, the board re-centres, and the popup opens on the screen.
TEST_F(X11Window, AScreenThatShrinksKeepsTheBoardCentredAndThePopupOnIt) {
  Start();
  if (HasFatalFailure()) return;
  Settled();
  if (!FX->ResizeScreen(1024, 768)) GTEST_SKIP() << "xrandr is not installed or the screen cannot be resized";
  FScreenW = 1024;
  FScreenH = 768;
  for (int i = 0; i < 100 && FX->FrameRect(FMain).W != 1024; ++i) TX11Session::Pause(50);
  ASSERT_EQ(FX->FrameRect(FMain).W, 1024);
  ExpectBoardCentred("on a 1024 x 768 screen");
  ExpectModePopupInPlace();
}

// The screen shrinks (xrandr) while the popup is pinned open and ends past the new right
// edge: the popup is moved back onto the screen, its right edge on the screen's, and stays
// shown and at its height.
TEST_F(X11Window, APinnedPopupIsMovedOntoAScreenThatShrinksUnderIt) {
  Start();
  if (HasFatalFailure()) return;
  ExpectModePopupInPlace();
  const Window popup = FX->WaitForWindow("Mode Settings", 1000);
  ASSERT_NE(popup, 0u);
  const TXRect client = ClientArea(), board = ExpectedBoard();
  FX->Click(client.X + board.X + kModeMarkerX, client.Y + board.Y + kModeMarkerY);  // pinned
  Settled();
  const TXRect before = FX->FrameRect(popup);
  ASSERT_GT(before.X + before.W, 1024) << "the popup fits the smaller screen already";
  if (!FX->ResizeScreen(1024, 768)) GTEST_SKIP() << "xrandr is not installed or the screen cannot be resized";
  for (int i = 0; i < 200 && FX->FrameRect(popup).X + FX->FrameRect(popup).W > 1024; ++i) TX11Session::Pause(50);
  Settled();
  const TXRect after = FX->FrameRect(popup);
  EXPECT_EQ(after.X + after.W, 1024) << "the popup's frame is at " << after.X << " (" << after.W << " wide)";
  EXPECT_EQ(after.Y, before.Y);
  EXPECT_NE(FX->WaitForWindow("Mode Settings", 0), 0u) << "the pinned popup is no longer shown";
}

TEST_F(X11Window, AUsersResizeRecentresTheBoard) {
  Start();
  if (HasFatalFailure()) return;
  FX->SetMaximized(FMain, false);
  for (int i = 0; i < 100 && FX->Maximized(FMain); ++i) TX11Session::Pause(50);
  Settled();
  FX->MoveResize(FMain, TXRect{40, 60, 1100, 900});
  for (int i = 0; i < 100 && FX->ClientRect(FMain).W != 1100; ++i) TX11Session::Pause(50);
  ASSERT_EQ(FX->ClientRect(FMain).W, 1100);
  ExpectBoardCentred("resized to 1100 x 900");
  ExpectModePopupInPlace();
}

}  // namespace

namespace {

// The share of the aligned 2 x 2 blocks of device pixels in `area` whose four pixels are
// not all one colour: none in a picture made at half the resolution and doubled.
double BlocksDifferingInside(const TXImage& screen, const TXRect& area) {
  long blocks = 0, differing = 0;
  for (int y = area.Y; y + 1 < area.Y + area.H; y += 2)
    for (int x = area.X; x + 1 < area.X + area.W; x += 2) {
      const std::uint32_t p = screen.At(x, y);
      ++blocks;
      if (screen.At(x + 1, y) != p || screen.At(x, y + 1) != p || screen.At(x + 1, y + 1) != p) ++differing;
    }
  return blocks == 0 ? 0.0 : static_cast<double>(differing) / static_cast<double>(blocks);
}

// The board in `client` shows the picture made for scale 2 pixel for pixel: a strip that
// no marker and no popup covers (board rows 300 to 339, columns 0 to 439, in device
// pixels), found by one of its rows, then compared whole.
void ExpectBoardAtScaleTwo(const TXImage& screen, const TXRect& client) {
  std::ifstream in(SETTINGS_BOARD_2X_JPG, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(bytes);
  const TPixelBuffer picture = jpeg.Bitmap().Buffer();
  ASSERT_EQ(picture.Width, 2 * kBoardW);
  auto pictureAt = [&](int x, int y) { return picture.Bits[static_cast<size_t>(y) * picture.Stride + x] & 0xFFFFFFu; };
  const TXRect strip{0, 600, 880, 80};
  int left = -1, top = -1;
  // The board may begin above or left of a client area smaller than itself; the strip lies
  // inside.
  for (int y = client.Y - strip.Y; y + strip.Y + strip.H <= client.Y + client.H && left < 0; ++y)
    for (int x = client.X - strip.X; x + strip.X + strip.W <= client.X + client.W && left < 0; ++x) {
      if (y + strip.Y < client.Y || x + strip.X < client.X) continue;
      bool row = true;
      for (int i = 0; i < 128 && row; ++i) row = screen.At(x + strip.X + 200 + i, y + strip.Y) == pictureAt(strip.X + 200 + i, strip.Y);
      if (row) {
        left = x;
        top = y;
      }
    }
  if (left < 0) KeepShot(screen, "scale2-board");
  ASSERT_GE(left, 0) << "the picture made for scale 2 is nowhere on the screen";
  long wrong = 0;
  for (int y = strip.Y; y < strip.Y + strip.H; ++y)
    for (int x = strip.X; x < strip.X + strip.W; ++x) wrong += screen.At(left + x, top + y) != pictureAt(x, y);
  EXPECT_EQ(wrong, 0) << "the strip differs from the picture made for scale 2";
  EXPECT_GE(BlocksDifferingInside(screen, TXRect{left + strip.X, top + strip.Y, strip.W, strip.H}), 0.15);
}

// At scale 2 (QT_SCALE_FACTOR=2 on a 2560 x 2048 screen) the board shows the picture made
// for that scale pixel for pixel, and the jumper drawings are drawn at device resolution.
TEST_F(X11Window, AtScaleTwoTheBoardAndAJumperAreDrawnAtDeviceResolution) {
  FX.reset();
  FX = std::make_unique<TX11Session>(2560, 2048);
  ASSERT_TRUE(FX->Started()) << "Xvfb with openbox did not start";
  FScreenW = 2560;
  FScreenH = 2048;
  Start({}, false, {"QT_SCALE_FACTOR=2"});
  if (HasFatalFailure()) return;
  ASSERT_NE(FX->WaitForWindow("Instructions for Settings utility", 30000), 0u);
  FX->GrabSettled(20000);
  // Start in the help window opens "Mode Settings": its jumpers show.
  FX->PressKey("Return");
  const Window popup = FX->WaitForWindow("Mode Settings", 20000);
  ASSERT_NE(popup, 0u) << "Start opened no \"Mode Settings\"";
  for (int i = 0; i < 200 && FX->WaitForWindow("Instructions for Settings utility", 0) != 0; ++i) TX11Session::Pause(50);
  const TXImage screen = Settled();

  ExpectBoardAtScaleTwo(screen, FX->ClientRect(FMain));

  // The mode jumper at (88, 16) of the panel, the panel at the popup's client origin.
  const TXRect popupClient = FX->ClientRect(popup);
  const TXRect jumper{popupClient.X + 2 * 88, popupClient.Y + 2 * 16, 2 * 43, 2 * 18};
  long pins = 0;
  for (int y = jumper.Y; y < jumper.Y + jumper.H; ++y)
    for (int x = jumper.X; x < jumper.X + jumper.W; ++x) pins += screen.At(x, y) == 0xFFFF00u;
  if (pins == 0) KeepShot(screen, "scale2-popup");
  ASSERT_GT(pins, 0) << "no jumper drawing where the mode jumper lies";
  EXPECT_GE(BlocksDifferingInside(screen, jumper), 0.02);
}

TEST_F(X11Window, HelpOpensCentredAndOnTopAndStartOpensModeSettingsWithOnlyACloseButton) {
  Start({}, false);
  const Window help = FX->WaitForWindow("Instructions for Settings utility", 30000);
  ASSERT_NE(help, 0u) << "the help window did not open by itself";
  FX->GrabSettled(20000);
  const TXRect main = FX->FrameRect(FMain), frame = FX->FrameRect(help);
  // Centred on the main window (the window manager's real frame may differ from the
  // first guess by a few pixels).
  EXPECT_LE(std::abs((2 * frame.X + frame.W) - (2 * main.X + main.W)), 8) << frame.X << " " << frame.W;
  EXPECT_LE(std::abs((2 * frame.Y + frame.H) - (2 * main.Y + main.H)), 8) << frame.Y << " " << frame.H;
  EXPECT_TRUE(Contains(FX->AtomNames(help, "_NET_WM_STATE"), "_NET_WM_STATE_ABOVE"));

  FX->PressKey("Return");
  const Window popup = FX->WaitForWindow("Mode Settings", 20000);
  ASSERT_NE(popup, 0u) << "Start opened no \"Mode Settings\"";
  for (int i = 0; i < 200 && FX->WaitForWindow("Instructions for Settings utility", 0) != 0; ++i) TX11Session::Pause(50);
  EXPECT_EQ(FX->WaitForWindow("Instructions for Settings utility", 0), 0u);
  const std::vector<std::string> actions = FX->AtomNames(popup, "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_CLOSE"));
  EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_MINIMIZE"));
  EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
}

}  // namespace

namespace {

// Two monitors side by side on one screen (RandR monitors, as `xrandr --setmonitor` makes
// them), with either one primary.
constexpr TXRect kLeftMonitor{0, 0, 1280, 1024}, kRightMonitor{1280, 0, 1280, 1024};

class X11TwoMonitors : public X11Window, public ::testing::WithParamInterface<bool> {
 protected:
  X11TwoMonitors(TXRect left = kLeftMonitor, TXRect right = kRightMonitor) : FLeft(left), FRight(right) {
    FScreenW = right.X + right.W;
    FScreenH = std::max(left.H, right.H);
  }
  void SetUp() override {
    X11Window::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const bool rightPrimary = GetParam();
    ASSERT_TRUE(FX->SetMonitors({{"LEFT", FLeft, !rightPrimary}, {"RIGHT", FRight, rightPrimary}}))
        << "xrandr could not split the screen";
  }
  const TXRect& Primary() const { return GetParam() ? FRight : FLeft; }
  const TXRect& Other() const { return GetParam() ? FLeft : FRight; }
  const TXRect FLeft, FRight;

  // The user moves the main window onto a monitor and maximises it there.
  void MaximiseOn(const TXRect& monitor) {
    FX->SetMaximized(FMain, false);
    for (int i = 0; i < 100 && FX->Maximized(FMain); ++i) TX11Session::Pause(50);
    FX->MoveResize(FMain, TXRect{monitor.X + 100, monitor.Y + 100, 900, 700});
    for (int i = 0; i < 100 && FX->ClientRect(FMain).X != monitor.X + 100; ++i) TX11Session::Pause(50);
    FX->SetMaximized(FMain, true);
    for (int i = 0; i < 100 && !(FX->Maximized(FMain) && FX->FrameRect(FMain).X == monitor.X); ++i) TX11Session::Pause(50);
    FMonitor = monitor;
  }
  void ClosePopup() {
    if (!FPopup) return;
    FX->Close(FPopup);
    for (int i = 0; i < 200 && FX->WaitForWindow("Mode Settings", 0) != 0; ++i) TX11Session::Pause(50);
    ASSERT_EQ(FX->WaitForWindow("Mode Settings", 0), 0u) << "\"Mode Settings\" did not close";
  }
};

std::string MonitorName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "RightPrimary" : "LeftPrimary"; }

// The program starts maximised on the primary monitor with the help window centred there;
// "Mode Settings" opens beside the board on whichever monitor the main window is, maximised
// or restored and moved, and comes back beside the board after the main window moved.
TEST_P(X11TwoMonitors, StartOnThePrimaryAndPopupsBesideTheBoardOnEitherMonitor) {
  Start({}, false);
  if (HasFatalFailure()) return;
  const Window help = FX->WaitForWindow("Instructions for Settings utility", 30000);
  ASSERT_NE(help, 0u);
  Settled();
  ASSERT_TRUE(FX->Maximized(FMain));
  const TXRect main = FX->FrameRect(FMain), helpFrame = FX->FrameRect(help);
  EXPECT_EQ(main.X, Primary().X);
  EXPECT_EQ(main.W, Primary().W);
  EXPECT_LE(std::abs((2 * helpFrame.X + helpFrame.W) - (2 * main.X + main.W)), 8) << helpFrame.X;
  FX->Close(help);
  FMonitor = Primary();
  ExpectBoardCentred("on the primary");
  ExpectModePopupInPlace();
  ClosePopup();

  // Maximised on the other monitor: the board centred there, the popup beside it.
  MaximiseOn(Other());
  ExpectBoardCentred("maximised on the other monitor");
  ExpectModePopupInPlace();
  ClosePopup();

  // Restored and moved on that monitor: the popup, hidden meanwhile, comes back beside the
  // board, which re-centred in the smaller window, kept on the monitor.
  FX->SetMaximized(FMain, false);
  for (int i = 0; i < 100 && FX->Maximized(FMain); ++i) TX11Session::Pause(50);
  FX->MoveResize(FMain, TXRect{Other().X + 350, 250, 900, 740});
  for (int i = 0; i < 100 && FX->ClientRect(FMain).X != Other().X + 350; ++i) TX11Session::Pause(50);
  ExpectBoardCentred("restored and moved");
  ExpectModePopupInPlace();
}

INSTANTIATE_TEST_SUITE_P(Monitors, X11TwoMonitors, ::testing::Values(false, true), MonitorName);

// Monitors of scale 1 and 2 (QT_SCREEN_SCALE_FACTORS): the main window draws the board at
// its monitor's ratio, and again at the other's after a move; "Mode Settings" opens beside
// the board there.
TEST_P(X11TwoMonitors, OnMonitorsOfScaleOneAndTwoEachWindowDrawsAtItsMonitorsRatio) {
  const TXRect& scaled = Primary();  // the primary has scale 2
  const std::string factors = GetParam() ? "LEFT=1;RIGHT=2" : "LEFT=2;RIGHT=1";
  Start({}, true, {"QT_SCREEN_SCALE_FACTORS=" + factors});
  if (HasFatalFailure()) return;
  const TXImage screen = Settled();
  const TXRect main = FX->ClientRect(FMain);
  EXPECT_EQ(main.X, scaled.X);
  ExpectBoardAtScaleTwo(screen, main);

  MaximiseOn(Other());
  ExpectBoardCentred("moved to the monitor of scale 1");
  ExpectModePopupInPlace();
}

// The five popups as their menu entries open them: the menu's key with Alt, the entry's
// place in it, the panel's stored place and the markers of the group, by their index in
// kMarkers.
struct TPopupSpec {
  const char* Title;
  const char* MenuKey;
  int Downs;
  int PanelLeft, PanelTop;
  std::vector<int> Markers;
};
const TPopupSpec kPopups[] = {{"Mode Settings", "s", 0, kPanelLeft, kPanelTop, {0, 3}},
                              {"LED info", "o", 0, 88, 392, {1}},
                              {"USB Connector", "o", 1, 288, 392, {2}},
                              {"Comm LEDs", "o", 2, 664, 40, {4}},
                              {"Serial Connector", "o", 3, 16, 136, {5, 6}}};

// A 1920 x 1080 and a 1280 x 1024 monitor side by side, either one primary.
class X11UnequalMonitors : public X11TwoMonitors {
 protected:
  X11UnequalMonitors() : X11TwoMonitors(TXRect{0, 0, 1920, 1080}, TXRect{1920, 0, 1280, 1024}) {}

  // Chooses the popup's entry in the main window's menu bar with the keyboard, after a
  // click on a bare spot of the main window gives it the keyboard.
  Window OpenFromMenu(const TPopupSpec& p) {
    const TXRect client = ClientArea();
    FX->Click(client.X + 10, client.Y + client.H - 10);
    TX11Session::Pause(300);
    FX->PressKey(p.MenuKey, "Alt_L");
    TX11Session::Pause(400);
    for (int i = 0; i < p.Downs; ++i) {
      FX->PressKey("Down");
      TX11Session::Pause(100);
    }
    FX->PressKey("Return");
    return FX->WaitForWindow(p.Title, 20000);
  }

  // The popup's frame at the panel's stored place from the main window's outer corner,
  // moved as far as the board moved from its stored place, kept on the main window's
  // monitor (FMonitor), and not over a marker of its group.
  void ExpectBesideItsMarkers(const TPopupSpec& p, Window popup, const char* when) {
    Settled();
    const TXRect frame = FX->FrameRect(popup), main = FX->FrameRect(FMain);
    const TXRect client = ClientArea(), board = ExpectedBoard();
    int left = main.X + p.PanelLeft + board.X - kBoardDesignLeft, top = main.Y + p.PanelTop + board.Y - kBoardDesignTop;
    left = std::max(FMonitor.X, std::min(left, FMonitor.X + FMonitor.W - frame.W));
    top = std::max(FMonitor.Y, std::min(top, FMonitor.Y + FMonitor.H - frame.H));
    EXPECT_EQ(frame.X, left) << p.Title << ", " << when;
    EXPECT_EQ(frame.Y, top) << p.Title << ", " << when;
    EXPECT_GE(frame.X, FMonitor.X) << p.Title << ", " << when;
    EXPECT_LE(frame.X + frame.W, FMonitor.X + FMonitor.W) << p.Title << ", " << when;
    for (int m : p.Markers) {
      const int x = client.X + board.X + kMarkers[m].X + kMarkers[m].W / 2;
      const int y = client.Y + board.Y + kMarkers[m].Y + kMarkers[m].H / 2;
      EXPECT_FALSE(x >= frame.X && x < frame.X + frame.W && y >= frame.Y && y < frame.Y + frame.H)
          << p.Title << " covers its marker's centre, " << when;
    }
  }

  // Opens every popup from its menu entry and checks each beside its markers.
  std::vector<Window> OpenAllFromMenus(const char* when) {
    std::vector<Window> shown;
    for (const TPopupSpec& p : kPopups) {
      const Window popup = OpenFromMenu(p);
      EXPECT_NE(popup, 0u) << "the menu opened no \"" << p.Title << "\", " << when;
      if (popup == 0) continue;
      ExpectBesideItsMarkers(p, popup, when);
      shown.push_back(popup);
    }
    return shown;
  }
  void CloseAll(const std::vector<Window>& popups) {
    for (Window w : popups) FX->Close(w);
    for (const TPopupSpec& p : kPopups) EXPECT_TRUE(FX->WaitForWindowGone(p.Title, 10000)) << p.Title;
  }
  void RestoreTo(const TXRect& client) {
    FX->SetMaximized(FMain, false);
    for (int i = 0; i < 100 && FX->Maximized(FMain); ++i) TX11Session::Pause(50);
    FX->MoveResize(FMain, client);
    for (int i = 0; i < 100 && !(FX->ClientRect(FMain).X == client.X && FX->ClientRect(FMain).W == client.W); ++i)
      TX11Session::Pause(50);
  }
};

// Popups opened on the primary, the main window moved and maximised on the other monitor
// while they show, closed and opened again from the menus: each comes back beside its
// markers there. Closed, the main window restored and moved, then resized: opened again,
// each stands beside its markers, kept on the monitor, and so does a hovered one.
TEST_P(X11UnequalMonitors, PopupsOpenedAgainFromTheMenusStandBesideTheirMarkers) {
  Start();
  if (HasFatalFailure()) return;
  FMonitor = Primary();
  ExpectBoardCentred("on the primary");
  std::vector<Window> popups = OpenAllFromMenus("on the primary");

  MaximiseOn(Other());
  ExpectBoardCentred("maximised on the other monitor");
  CloseAll(popups);
  popups = OpenAllFromMenus("maximised on the other monitor");
  CloseAll(popups);

  RestoreTo(TXRect{Other().X + 60, 60, 1100, 880});
  ExpectBoardCentred("restored and moved");
  popups = OpenAllFromMenus("restored and moved");
  CloseAll(popups);

  FX->MoveResize(FMain, TXRect{Other().X + 150, 40, 950, 760});
  for (int i = 0; i < 100 && FX->ClientRect(FMain).W != 950; ++i) TX11Session::Pause(50);
  ExpectBoardCentred("resized");
  popups = OpenAllFromMenus("resized");
  CloseAll(popups);
  ExpectModePopupInPlace();

  // Maximised again on the primary: every popup at its place from the start.
  MaximiseOn(Primary());
  ExpectBoardCentred("maximised on the primary again");
  popups = OpenAllFromMenus("maximised on the primary again");
  EXPECT_TRUE(FX->ProgramRunning());
}

// The 1280 x 1024 monitor at scale 1.5 (853 x 682 logical pixels): the help window opens
// there sized by that monitor's width (305 x 138 times 853 / 800: 325 x 147 logical, in
// device pixels half as much again), centred on the main window and wholly on the monitor.
TEST_P(X11UnequalMonitors, OnAMonitorOfScaleOnePointFiveTheHelpWindowIsSizedForIt) {
  const std::string factors = "LEFT=1;RIGHT=1.5";
  Start({}, false, {"QT_SCREEN_SCALE_FACTORS=" + factors});
  if (HasFatalFailure()) return;
  const char* title = "Instructions for Settings utility";
  Window help = FX->WaitForWindow(title, 30000);
  ASSERT_NE(help, 0u);
  Settled();
  if (!GetParam()) {
    // Opened on the primary of scale 1 at its size there; then opened from the menu after
    // the main window moved to the scaled monitor.
    EXPECT_EQ(FX->ClientRect(help).W, 732);
    EXPECT_EQ(FX->ClientRect(help).H, 331);
    FX->Close(help);
    ASSERT_TRUE(FX->WaitForWindowGone(title, 10000));
    MaximiseOn(FRight);
    Settled();
    const TXRect client = ClientArea();
    FX->Click(client.X + 10, client.Y + client.H - 10);
    TX11Session::Pause(300);
    FX->PressKey("h", "Alt_L");
    TX11Session::Pause(400);
    FX->PressKey("Return");
    help = FX->WaitForWindow(title, 20000);
    ASSERT_NE(help, 0u) << "the menu did not open the help window";
    Settled();
  }
  const TXRect inner = FX->ClientRect(help), frame = FX->FrameRect(help), main = FX->FrameRect(FMain);
  EXPECT_LE(std::abs(inner.W - 325 * 3 / 2), 2) << inner.W;
  EXPECT_LE(std::abs(inner.H - 147 * 3 / 2), 2) << inner.H;
  EXPECT_LE(std::abs((2 * frame.X + frame.W) - (2 * main.X + main.W)), 8) << frame.X;
  EXPECT_GE(frame.X, FRight.X);
  EXPECT_LE(frame.X + frame.W, FRight.X + FRight.W);
  EXPECT_LE(frame.Y + frame.H, FRight.Y + FRight.H);
  // The main window fills the scaled monitor and its client area ends on it.
  const TXRect mainClient = FX->ClientRect(FMain);
  EXPECT_EQ(main.X, FRight.X);
  EXPECT_LE(mainClient.Y + mainClient.H, FRight.Y + FRight.H);
}

INSTANTIATE_TEST_SUITE_P(Monitors, X11UnequalMonitors, ::testing::Values(false, true), MonitorName);

}  // namespace
