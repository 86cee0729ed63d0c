// The Settings program: the main form on the Qt platform. It takes no command line.
#include "DesktopIdentity.h"
#include "QtProgram.h"
#include "SetupCtrls.h"
#include "StandardClasses.h"
#include "template.h"

int main(int argc, char** argv) {
  return RunQtProgram("Settings", argc, argv, ApplyDesktopIdentity, [] {
    RegisterStandardClasses();
    RegisterSetupCtrls();
    Application->CreateForm(MainForm);
  });
}
