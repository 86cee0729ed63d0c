#include "QtEnvironment.h"

#include <cstdlib>

namespace {
bool IsSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}
}  // namespace

void PrepareQtEnvironment() {
  if (!IsSet("QT_QPA_PLATFORM") && IsSet("WAYLAND_DISPLAY") && IsSet("DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (std::getenv("QT_NO_GLIB") == nullptr) setenv("QT_NO_GLIB", "1", 1);
  // A child widget that moves is painted anew where it lands, never copied there from
  // what the window showed before: a board image that centres itself while the window
  // is still being framed would otherwise carry stale pixels (a half-painted picture,
  // lit markers) to its new place.
  setenv("QT_NO_FAST_MOVE", "1", 1);
}

bool DisplayAvailable() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }
