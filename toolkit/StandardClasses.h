// The toolkit's own classes for form descriptions: their published properties with
// declared defaults, and the names of the toolkit's enumerations.
#pragma once

#include "toolkit/ClassRegistry.h"
#include "toolkit/Types.h"

// Registers the standard classes (components, controls, panels, labels, buttons, memos,
// combo boxes, status bars, menus and forms). Safe to call more than once.
void RegisterStandardClasses();

template <>
const std::vector<String>& EnumNames<TAlign>();
template <>
const std::vector<String>& EnumNames<TAnchorKind>();
template <>
const std::vector<String>& EnumNames<TBorderStyle>();
template <>
const std::vector<String>& EnumNames<TFormStyle>();
template <>
const std::vector<String>& EnumNames<TWindowState>();
template <>
const std::vector<String>& EnumNames<TPosition>();
template <>
const std::vector<String>& EnumNames<TBevelCut>();
template <>
const std::vector<String>& EnumNames<TAlignment>();
template <>
const std::vector<String>& EnumNames<TScrollStyle>();
template <>
const std::vector<String>& EnumNames<TComboBoxStyle>();
template <>
const std::vector<String>& EnumNames<TFontStyle>();
