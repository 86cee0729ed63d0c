// The start and end every Qt program of the project shares: the environment settled, the
// display checked, the QApplication made, the toolkit on the Qt platform, the program's
// forms made and the loop run.
#pragma once

#include <functional>

// Runs a program named `name` (the prefix of its messages) and returns its exit status:
// 2 when no display can be used or Qt cannot start, 1 when making the forms failed or an
// error report could not be shown as a window (the loop reports its own errors), else 0.
// A QT_SCALE_FACTOR that is not a number from 0.25 to 8 is ignored with a line on stderr.
// `prepared` runs once the QApplication exists and
// before the toolkit starts; `createForms` registers the classes the program needs and
// creates its forms, the first one becoming the main form.
int RunQtProgram(const char* name, int argc, char** argv, const std::function<void()>& prepared,
                 const std::function<void()>& createForms);
