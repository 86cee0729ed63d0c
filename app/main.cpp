// The Settings program: the main form on the Qt platform. It takes no command line.
#include "packaging/DesktopIdentity.h"
#include "backends/qt/QtProgram.h"
#include "setupctrls/SetupCtrls.h"
#include "toolkit/StandardClasses.h"
#include "app/template.h"

int main(int argc, char** argv) {
  return RunQtProgram("Settings", argc, argv, ApplyDesktopIdentity, [] {
    RegisterStandardClasses();
    RegisterSetupCtrls();
    Application->CreateForm(MainForm);
  });
}
