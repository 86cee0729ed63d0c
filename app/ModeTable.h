// The mode table: the jumper pattern of each item of the mode list (modeCOMBO), in the
// order of its items. The mode list's handler sets the jumpers from it; the jumper handlers
// produce the same patterns.
#pragma once

#include "setupctrls/SetupCtrls.h"

struct TModePattern {
  TJumperState ModeJmp;
  bool ModeTx, ModeRx, Term, TxRxPlus, TxRxMinus;  // true: closed
};

inline constexpr TModePattern kModePatterns[] = {
    {jsLeft, false, false, false, false, false},   // 0 "RS 232 Mode"
    {jsRight, false, false, false, false, false},  // 1 "RS 422 Mode"
    {jsRight, true, true, false, true, true},      // 2 "RS 485 Two Wire Mode"
    {jsRight, true, true, true, true, true},       // 3 "RS 485 Two Wire Mode-TERM"
    {jsRight, true, false, false, false, false},   // 4 "RS 485 Four Wire Mode"
    {jsRight, true, false, true, false, false},    // 5 "RS 485 Four Wire Mode-TERM"
    {jsOpen, false, false, false, false, false},   // 6 "Channel Disabled"
};
inline constexpr int kModeCount = static_cast<int>(sizeof(kModePatterns) / sizeof(kModePatterns[0]));
