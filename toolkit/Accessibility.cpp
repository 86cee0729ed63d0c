// The core's side of assistive technology: a control's description with the states every
// control has, change notices to the platform, and actions asked for by a screen reader.
#include "toolkit/Accessibility.h"

#include <algorithm>

#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/Platform.h"

const char* AccessActionName(TAccessAction action) {
  switch (action) {
    case aaPress: return "Press";
    case aaToggle: return "Toggle";
  }
  return "";
}

TAccessInfo TControl::AccessInfo() const {
  TAccessInfo info;
  if (!FVisible) info.States.Include(asInvisible);
  if (!FEnabled) info.States.Include(asUnavailable);
  DescribeAccess(info);
  return info;
}

void TControl::AccessChanged(TAccessChange change, TAccessStates states) {
  if (IPlatform* platform = Platform()) platform->AccessChanged(this, change, states);
}

bool TApplication::AccessActionRequested(TControl* control, TAccessAction action) {
  if (!control || Modal()) return false;
  if (!control->Showing() || !control->Enabled()) return false;
  const TAccessInfo info = control->AccessInfo();
  if (std::find(info.Actions.begin(), info.Actions.end(), action) == info.Actions.end()) return false;
  return control->DoAccessAction(action);
}

