// Rich text as the rich edit control holds it: a small document model (paragraphs of runs,
// each run in one character format) and the RTF reader that builds it. The reader knows
// the part of RTF that plain documents use: groups, \par and \line, the font and colour
// tables, \fN, \fsN, \cfN, \b, \i, \ul, \plain, \'hh in the declared code page, \uN with
// \ucN, and the named characters (\emdash, \bullet, quotes, ...). Every other control word
// is ignored, and so is every group that starts with \* or with a destination that holds
// no text (pictures, style sheet, document information, ...).
//
// Input that breaks the syntax (a stray closing brace, a control word or number too long
// to be one, groups nested deeper than kMaxRichTextDepth) ends the document where it
// breaks; what was read before is kept. A document cut short simply ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/Graphics.h"
#include "toolkit/Types.h"

// The character format of a run. Empty or zero members mean "the control's own".
struct TRichTextFormat {
  String FontName;        // Windows-1252, from the font table
  int HalfPoints = 0;     // size in half points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool HasColor = false;
  TColor Color = clBlack;  // an RGB colour when HasColor
  bool operator==(const TRichTextFormat&) const = default;
};

struct TRichTextRun {
  TRichTextFormat Format;
  std::string Text;  // UTF-8; U+2028 is a line break inside the paragraph
  bool operator==(const TRichTextRun&) const = default;
};

struct TRichTextParagraph {
  std::vector<TRichTextRun> Runs;  // adjacent runs differ in format
  TRichTextFormat EndFormat;       // the format at the paragraph's end (its mark)
  bool operator==(const TRichTextParagraph&) const = default;
};

// The paragraphs ended by \par, then the rest after the last \par when it has text.
struct TRichTextDocument {
  std::vector<TRichTextParagraph> Paragraphs;
  // The text alone in UTF-8: paragraphs joined by "\n", line breaks as "\n" too.
  std::string PlainText() const;
  // The text as the control's Lines hold it: Windows-1252, every paragraph and line break
  // ended by CR LF; what the code page lacks becomes '?'.
  String LinesText() const;
  bool operator==(const TRichTextDocument&) const = default;
};

// Groups deeper than this end the document.
constexpr int kMaxRichTextDepth = 200;

// True when the text starts (after blanks and line ends) with "{\rtf".
bool IsRichText(const String& text);
// Reads an RTF document. Never throws for any input.
TRichTextDocument ReadRichText(const String& rtf);
// A document of plain text: one paragraph per line (CR LF, LF or CR), no formats.
TRichTextDocument PlainRichText(const String& text);
