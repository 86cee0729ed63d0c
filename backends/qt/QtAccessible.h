// The program on the desktop's accessibility bus. Qt exposes its own widgets; this adds
// what Qt cannot know: the windows' roles, and the windowless controls drawn on a surface
// (the board picture's markers, the jumpers, the labels) as children of their surface's
// widget, each with the role, name, description, states, screen rectangle and actions its
// core control describes (TControl::AccessInfo). Actions go back to the core through
// TApplication::AccessActionRequested. Nothing is made until assistive technology asks.
#pragma once

#include "toolkit/Accessibility.h"

class TControl;
class TQtPlatform;

// Installs Qt's accessibility factory for the program's windows and surfaces.
void InstallQtAccessibility(TQtPlatform& platform);
void RemoveQtAccessibility();
class QWidget;

// A window that was kept off the bus (the one made ahead for the next popup) has been taken
// by a form: it is among the application's windows from now on, and the bus is told.
void QtAccessWindowTaken(QWidget* window);
// Passes a change of a control's description on to the bus, when assistive technology
// listens; acDestroyed forgets the control's object.
void QtAccessChanged(TControl* control, TAccessChange change, TAccessStates states);
