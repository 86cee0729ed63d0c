// The screenshot tool's default host: the Settings program's main form.
#include "Forms.h"
#include "ShotHost.h"
#include "template.h"

static const TShotHostRegistration reg("settings", [] {
  RegisterProgramClasses();
  Application->Initialize();
  Application->CreateForm(MainForm);
});
