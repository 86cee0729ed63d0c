// What the program settles before Qt starts.
#pragma once

// Call before the QApplication is made. On a Wayland session whose user has not chosen a Qt
// platform, asks for the X11 one (through XWayland): Wayland does not let a program place
// its top-level windows, and the popups must open where they are placed. Also selects Qt's
// plain event dispatcher, whose "about to block" moment is the one where the queue has
// really run empty (the toolkit's idle moment); QT_NO_GLIB set by the user is kept.
void PrepareQtEnvironment();

// True when some display can be reached: an X display, a Wayland display, or a Qt
// platform the user named (offscreen, vnc, ...).
bool DisplayAvailable();
