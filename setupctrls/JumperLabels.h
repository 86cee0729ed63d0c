// The labels a host placed beside a jumper on its parent, found from the layout alone: a
// screen reader names the jumper with them. Labels are the visible siblings of exact class
// TLabel; one lies on a side of the control when its centre lies beyond that edge of the
// control and it overlaps the control across that direction.
#pragma once

#include <vector>

#include "toolkit/Controls.h"
#include "setupctrls/SetupCtrls.h"

enum class TLabelSide : Byte { lsLeft, lsRight, lsAbove, lsBelow };
using enum TLabelSide;

// The caption of the label on the control's row (for lsAbove and lsBelow: its column) on
// that side: the one whose centre is closest to the control's centre line, then the
// nearest. Empty when there is none.
String LabelBeside(const TControl& control, TLabelSide side);

// The text at one end of a control: the label LabelBeside finds, together with the labels
// stacked directly above and below it in its column that still overlap the control (a
// caption written over several lines), read from the top. The lines are joined with a
// space, or without one after a line that ends in '/' or '-'.
String EndLabel(const TControl& control, TLabelSide side);

// The side of the control where the upright drawing's left end (`leftEnd`) or right end
// shows in this orientation: left or right across, below or above when turned.
TLabelSide OrientedEnd(TOrientationType orientation, bool leftEnd);

// The first label text found for a jumper: on its row to the left, then to the right, then
// above and below. Empty when the control has no label beside it.
String JumperName(const TControl& jumper);

// The labels that name a jumper: for a two-pin jumper the one JumperName reads, for a
// three-pin jumper every line of the labels at its two ends. Empty without labels.
std::vector<const TControl*> JumperLabelControls(const TControl& jumper);
