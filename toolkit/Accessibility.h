// What a control is to assistive technology (a screen reader, a magnifier): its role, name,
// description, states and actions. Each control describes itself (TControl::DescribeAccess)
// and performs its own actions (TControl::DoAccessAction); a backend translates the
// description for the desktop's accessibility bus, hands actions to the core through
// TApplication::AccessActionRequested and is told of changes through
// IPlatform::AccessChanged, so that a screen reader can speak them.
#pragma once

#include <vector>

#include "toolkit/Classes.h"

class TControl;

enum class TAccessRole : Byte {
  arNone,        // not shown to assistive technology
  arWindow,      // a main window
  arDialog,      // a secondary window
  arPanel,       // a container of other controls
  arGraphic,     // a picture
  arButton,      // pressed to do something
  arCheckBox,    // on or off
  arStaticText,  // a text to read
};
using enum TAccessRole;

enum class TAccessStateKind : Byte {
  asUnavailable,  // disabled
  asInvisible,    // hidden
  asCheckable,
  asChecked,
  asHot,          // lit: marked under the cursor or by its window
  asExpandable,   // opens a window of its own
  asExpanded,     // that window is shown
  asFocusable,    // takes the keyboard focus
  asFocused,      // has the keyboard focus
};
using enum TAccessStateKind;
using TAccessStates = TSet<TAccessStateKind>;

enum class TAccessAction : Byte {
  aaPress,   // does what a click does
  aaToggle,  // turns an on/off control over, as a click does
};
using enum TAccessAction;

struct TAccessInfo {
  TAccessRole Role = arNone;
  String Name;
  String Description;
  TAccessStates States;
  // The first one is the default action.
  std::vector<TAccessAction> Actions;
  // The labels that name the control, and the controls a label names.
  std::vector<const TControl*> LabelledBy;
  std::vector<const TControl*> LabelFor;
};

// What changed in a control's description.
enum class TAccessChange : Byte {
  acState,        // checked, hot, expanded and the like
  acName,
  acDescription,
  acFocus,        // a windowless control took the keyboard focus inside its parent
  acDestroyed,    // the control is being freed: forget it, ask it nothing more
};
using enum TAccessChange;

