// Reads the subset of RTF the program's rich text views load and turns it into HTML for
// Qt's rich text view: the header groups (font and colour tables) are read, not shown;
// \par and \line break lines; \b, \i, \ul, \fsN (half-points), \cfN (colour table index),
// \fN (font table index) and \plain set the character format; groups restore the format
// they started with; \'hh, \uN and the named characters (\emdash, \bullet, quotes) give
// characters; every other control word is ignored, and so is every group that starts with
// \* or with a destination that holds no text (pictures, style sheet, document info).
// Pure logic, no Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Types.h"

// A piece of text in one format. Text is UTF-8; a line break is a run whose text is "\n".
struct TRtfRun {
  std::string Text;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int HalfPoints = 0;        // 0: the view's own size
  bool HasColor = false;     // false: the view's own text colour
  std::uint32_t Color = 0;   // 0xRRGGBB
  std::string Font;          // empty: the view's own font
  bool SameFormat(const TRtfRun& o) const {
    return Bold == o.Bold && Italic == o.Italic && Underline == o.Underline && HalfPoints == o.HalfPoints &&
           HasColor == o.HasColor && (!HasColor || Color == o.Color) && Font == o.Font;
  }
};

// True when the text starts (after blanks) with "{\rtf".
bool LooksLikeRtf(const String& text);
// The runs of a document, adjacent runs of equal format merged.
std::vector<TRtfRun> ParseRtf(const String& rtf);
// The text of the runs alone (UTF-8, "\n" between lines).
std::string RtfPlainText(const std::vector<TRtfRun>& runs);
// UTF-8 HTML for the runs.
std::string RtfRunsToHtml(const std::vector<TRtfRun>& runs);
std::string RtfToHtml(const String& rtf);
