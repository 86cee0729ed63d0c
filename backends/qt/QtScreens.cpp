// The screen as the Qt platform reports it to the core: its size, the desktop's size, and
// the moments it changes.
//
// Qt's QScreen follows the X server's outputs. When the screen is resized with xrandr
// (`xrandr --fb 1024x768`) the output can lose its mode: Qt then keeps reporting the old
// size and says nothing (or reports 0 x 0 at the next start). On X11 the root window is the
// truth: a screen never reaches beyond it, and RandR tells every change of it.
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

#include "backends/qt/QtHandles.h"
#include "backends/qt/QtPlatform.h"

namespace {

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// The X11 root window's size in device pixels; {0, 0} off X11.
TSize RootWindowDeviceSize() {
  xcb_connection_t* connection = X11Connection();
  const xcb_screen_t* root = connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
  if (!root) return TSize{0, 0};
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root->root), nullptr);
  if (!g) return TSize{0, 0};
  const TSize size{g->width, g->height};
  std::free(g);
  return size;
}

// The X11 root window's size in Qt's device-independent pixels; {0, 0} off X11.
TSize RootWindowSize() {
  const TSize device = RootWindowDeviceSize();
  const double ratio = std::max(qApp->devicePixelRatio(), 0.01);
  return TSize{static_cast<int>(device.cx / ratio), static_cast<int>(device.cy / ratio)};
}

// A rectangle of a screen, in Qt's device-independent pixels, cut to the root window (its
// size in device pixels; {0, 0}: no cut). Qt keeps a screen's corner where its device
// pixels begin and scales from there, so the cut is made in device pixels (screens of
// different scales side by side).
QRect OnRootWindow(const QRect& r, const QScreen* screen, TSize root) {
  if (root.cx <= 0 || root.cy <= 0 || r.isEmpty()) return r;
  const QPoint o = screen->geometry().topLeft();
  const double ratio = std::max(screen->devicePixelRatio(), 0.01);
  const auto cut = [ratio](int origin, int start, int size, double limit, int& outStart, int& outSize) {
    const double first = std::max(0.0, origin + (start - origin) * ratio);
    const double last = std::min(limit, origin + (start - origin) * ratio + size * ratio);
    outStart = static_cast<int>(origin + (first - origin) / ratio);
    outSize = last > first ? static_cast<int>((last - first) / ratio) : 0;
  };
  int x, y, w, h;
  cut(o.x(), r.x(), r.width(), root.cx, x, w);
  cut(o.y(), r.y(), r.height(), root.cy, y, h);
  return QRect(x, y, w, h);
}

// A window property's value as bytes ("" when missing).
QByteArray WindowProperty(xcb_connection_t* connection, xcb_window_t window, const char* name, xcb_atom_t type) {
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  QByteArray value;
  if (atom && atom->atom != XCB_ATOM_NONE) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, atom->atom, type, 0, 64), nullptr);
    if (reply && reply->type != XCB_ATOM_NONE)
      value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
  }
  std::free(atom);
  return value;
}

// The first event number of the X server's RandR extension, or -1 without it.
int RandrFirstEvent(xcb_connection_t* connection) {
  const char* name = "RANDR";
  xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
      connection, xcb_query_extension(connection, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const int first = reply && reply->present ? reply->first_event : -1;
  std::free(reply);
  return first;
}

}  // namespace

// RandR's screen change and output or mode notifications on Qt's own X connection (Qt
// asks for them on the root window): each one is a possible change of the screen.
class TQtPlatform::TScreenEvents : public QAbstractNativeEventFilter {
 public:
  TScreenEvents(TQtPlatform& platform, int firstEvent) : FPlatform(platform), FFirstEvent(firstEvent) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const int kind = static_cast<xcb_generic_event_t*>(message)->response_type & 0x7F;
    if (kind == FFirstEvent || kind == FFirstEvent + 1) FPlatform.ScreensChanged();
    return false;
  }

 private:
  TQtPlatform& FPlatform;
  int FFirstEvent;
};

TSize TQtPlatform::ScreenSize() {
  // Reported as the window system has it, empty or not: the core decides what it can use
  // (TScreen). On X11 no part beyond the root window counts.
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return TSize{0, 0};
  const QRect r = OnRootWindow(screen->geometry(), screen, RootWindowDeviceSize());
  return TSize{r.width(), r.height()};
}

QByteArray WindowManagerName() {
  // The window manager names itself on the window its root window's check property gives.
  xcb_connection_t* connection = X11Connection();
  const xcb_screen_t* root = connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
  if (!root) return QByteArray();
  const QByteArray check = WindowProperty(connection, root->root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
  if (check.size() < 4) return QByteArray();
  xcb_window_t window;
  std::memcpy(&window, check.constData(), sizeof window);
  xcb_intern_atom_reply_t* utf8 = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, 11, "UTF8_STRING"), nullptr);
  const xcb_atom_t type = utf8 ? utf8->atom : static_cast<xcb_atom_t>(XCB_ATOM_STRING);
  std::free(utf8);
  return WindowProperty(connection, window, "_NET_WM_NAME", type);
}

QPoint ScreenOrigin() {
  QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
  return screen ? screen->geometry().topLeft() : QPoint(0, 0);
}

std::vector<TMonitor> TQtPlatform::Monitors() {
  // Qt's screens, the primary first; on X11 none reaches beyond the root window.
  std::vector<TMonitor> monitors;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return monitors;
  QList<QScreen*> screens = QGuiApplication::screens();
  screens.removeAll(primary);
  screens.prepend(primary);
  const TSize root = RootWindowDeviceSize();
  for (QScreen* screen : screens) {
    const QRect bounds = OnRootWindow(screen->geometry(), screen, root);
    const QRect work = OnRootWindow(screen->availableGeometry(), screen, root) & bounds;
    monitors.push_back(TMonitor{ToCoreRect(bounds), ToCoreRect(work)});
  }
  return monitors;
}

TSize TQtPlatform::DesktopSize() {
  // On X11 the desktop is the root window, whatever the outputs say.
  const TSize root = RootWindowSize();
  if (root.cx > 0 && root.cy > 0) return root;
  if (QScreen* screen = QGuiApplication::primaryScreen()) return TSize{screen->virtualSize().width(), screen->virtualSize().height()};
  return TSize{0, 0};
}

void TQtPlatform::WatchScreens() {
  const auto watch = [this](QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, FContext.get(), [this] { ScreensChanged(); });
    QObject::connect(screen, &QScreen::virtualGeometryChanged, FContext.get(), [this] { ScreensChanged(); });
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  QObject::connect(qApp, &QGuiApplication::screenAdded, FContext.get(), [this, watch](QScreen* screen) {
    watch(screen);
    ScreensChanged();
  });
  QObject::connect(qApp, &QGuiApplication::screenRemoved, FContext.get(), [this] { ScreensChanged(); });
  QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, FContext.get(), [this] { ScreensChanged(); });
  if (xcb_connection_t* connection = X11Connection()) {
    const int first = RandrFirstEvent(connection);
    if (first >= 0) {
      FScreenEvents = std::make_unique<TScreenEvents>(*this, first);
      qApp->installNativeEventFilter(FScreenEvents.get());
    }
  }
}

void TQtPlatform::ScreensChanged() {
  // One report for a burst of signals, once Qt has taken in all of the change.
  if (FScreensChangePending) return;
  FScreensChangePending = true;
  QMetaObject::invokeMethod(
      FContext.get(),
      [this] {
        FScreensChangePending = false;
        if (Application) Application->Reports().Post(TReport::DisplayChanged());
      },
      Qt::QueuedConnection);
}
