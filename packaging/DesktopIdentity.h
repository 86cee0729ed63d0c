// What the program tells the desktop about itself: its icon and the name of its desktop
// entry, so that task bars and window switchers show the program's icon and group its
// windows under the menu entry.
#pragma once

class QIcon;

// The icon built into the program, with every rendered size. Needs a QGuiApplication.
QIcon ProgramIcon();

// Sets the application's desktop file name now, and its window icon once a window of the
// program is on the screen (when the loop next waits after that). Call it after the
// QApplication is made and before the first window is shown.
void ApplyDesktopIdentity();
