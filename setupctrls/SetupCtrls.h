// Types shared by the setup controls: jumper orientation and state, highlight kinds, the
// library's own message, and the registration of every class for form descriptions.
#pragma once

#include "toolkit/ClassRegistry.h"
#include "toolkit/Types.h"

// How a jumper drawing is turned: upright, 180 degrees, 90 degrees counter-clockwise,
// 90 degrees clockwise.
enum class TOrientationType : Byte { otUp, otDown, otLeft, otRight };
using enum TOrientationType;

// No shunt, shunt on the left pair, shunt on the right pair of a three-pin jumper.
enum class TJumperState : Byte { jsOpen, jsLeft, jsRight };
using enum TJumperState;

// A highlight's kind: ring colour, popup Tag and top-level menu.
enum class THighlightType : Byte { htOptions, htSettings, htCalibration };
using enum THighlightType;

// Asks a board image to open its First highlight.
constexpr Cardinal CM_ACTIVATEFIRST = 1186;  // 0x4A2

template <>
const std::vector<String>& EnumNames<TOrientationType>();
template <>
const std::vector<String>& EnumNames<TJumperState>();
template <>
const std::vector<String>& EnumNames<THighlightType>();

// Registers every class of the library for form descriptions (safe to call again).
void RegisterSetupCtrls();
