// The serial modes away from the windows: each mode's jumper pattern in words, as text,
// CSV or TSV; a mode found by a part of its name; the mode panel's jumper drawing and the
// board with the mode block's markers painted into bitmaps for a printed sheet. Everything
// comes from the main form itself: the mode list's items, the mode table its handler
// applies, the labels on the panel and the jumpers' own drawing.
#pragma once

#include <vector>

#include "toolkit/Bitmap.h"
#include "toolkit/Types.h"

class TMainForm;
class TRadioPanel;

// One jumper of the mode panel as a mode sets it.
struct TModeJumper {
  String Column;  // what it is: "RS485 TERM", "RS422/RS485 or RS232"
  String Value;   // "on", "off"; for the selector "RS232 side", "RS422/RS485 side", "open"
  String Words;   // as a screen reader tells it: "RS485 TERM on", "selector on the RS232 side"
};

// The items of the mode list.
int ModeCount(TMainForm& form);
String ModeName(TMainForm& form, int mode);

// Chooses the mode in the mode list as a user does (the list's change handler sets the
// jumpers) and reads the jumpers back in the order a screen reader tells them.
std::vector<TModeJumper> ModeJumpers(TMainForm& form, int mode);

// A mode by its name or a part of it: case is ignored, and words are compared loosely
// (letters and digits, split where letters meet digits: "rs485" is "RS 485"); each word
// asked for must begin a word of the name, a number must be one. An exact name wins; among
// several modes that hold every word, the one with the fewest words besides wins ("485 two
// wire" is "RS 485 Two Wire Mode", not its "-TERM" variant), unless two tie ("485").
struct TModeMatch {
  int Mode = -1;                 // the mode found, or -1
  std::vector<int> Candidates;   // the modes that tied (ambiguous), empty when none held the words
};
TModeMatch FindMode(TMainForm& form, const String& query);

enum class TModesFormat { mfText, mfCsv, mfTsv };
// The modes listed: as text, one block a mode (its name, then one indented line for each
// jumper in words), blocks separated by an empty line; as CSV or TSV, a header row ("Mode"
// and each jumper's column) and a row a mode. Lines end with "\n".
String ModesText(TMainForm& form, const std::vector<int>& modes, TModesFormat format);
// A field of a CSV row: in double quotes, doubled inside, when it holds a comma, a quote or
// a line break. A TSV field gets tabs and line breaks replaced by blanks.
String CsvField(const String& field);
String TsvField(const String& field);

// The part of the mode panel that shows the jumpers and their labels (not the mode list):
// the bounds of its visible windowless controls, 8 pixels around, within the panel.
TRect ModeDrawingRect(const TRadioPanel& panel);
// The mode panel's jumper drawing of a mode at a pixel ratio, as the popup paints it: the
// mode is chosen in the list, the panel's surface painted and its drawing rectangle copied
// into `target` (the rectangle's size at that ratio).
void PaintModeDrawing(TMainForm& form, int mode, double ratio, TBitmap& target);
// The board picture with the markers of the mode block alone (the markers of the mode
// panel's highlight and those linked to it), at a pixel ratio. The other markers are hidden.
void PaintBoardWithModeMarkers(TMainForm& form, double ratio, TBitmap& target);
