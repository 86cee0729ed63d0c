// Text of the component model is 8-bit Windows-1252; rich text and the windowing backend
// work in Unicode. These helpers convert between the two.
#pragma once

#include <string>

#include "toolkit/Types.h"

// The Unicode code point of a Windows-1252 byte (bytes the code page leaves undefined map
// to the C1 control of the same number, as the system's own conversion does).
char32_t Cp1252ToCodePoint(unsigned char byte);
// The Windows-1252 byte of a code point, or '?' when the code page has none.
char CodePointToCp1252(char32_t codePoint);

// Appends a code point to a UTF-8 string.
void AppendUtf8(std::string& out, char32_t codePoint);

std::string Cp1252ToUtf8(const String& text);
// Invalid UTF-8 sequences become '?'.
String Utf8ToCp1252(const std::string& text);
