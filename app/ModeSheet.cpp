/*
 * Answers questions about the serial modes by operating the main form itself: a mode is selected
 * in its list, the form's own change handler sets the jumpers, and words, table cells and pictures
 * are then taken from those controls. FindMode turns a typed name into a mode index; ModesText and
 * PaintModeDrawing rely on ModeJumpers to put the form into each mode. Nothing is put back
 * afterwards, so the form keeps the last mode, pixel ratio and marker visibility it was given.
 */
#include "app/ModeSheet.h"

#include <algorithm>
#include <cstddef>

#include "app/MainForm.h"
#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "setupctrls/RadioPanel.h"
#include "setupctrls/ThreeJumper.h"
#include "setupctrls/TwoJumper.h"
#include "toolkit/Canvas.h"
#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"

// The list must not be longer than kModePatterns: modeCOMBOChange ignores an index past the table,
// and ModeJumpers would then report the jumpers of the mode set before.
int ModeCount(TMainForm& form) { return form.modeCOMBO->Items().Count(); }

String ModeName(TMainForm& form, int mode) { return form.modeCOMBO->Items()[mode]; }

std::vector<TModeJumper> ModeJumpers(TMainForm& form, int mode) {
  form.modeCOMBO->SetItemIndex(mode);
  // Setting the index from code does not fire OnChange, so the handler is called directly; without
  // it the jumpers would still show the previous mode.
  form.modeCOMBOChange(form.modeCOMBO);
  std::vector<TModeJumper> jumpers;
  for (const TControl* c : form.ModePNL->PatternJumpers()) {
    TModeJumper j;
    j.Words = TRadioPanel::PatternWords(*c);
    if (const auto* two = ExactCast<TTwoJumper>(c)) {
      j.Column = two->AccessInfo().Name;
      j.Value = two->Closed() ? "on" : "off";
    } else if (const auto* three = ExactCast<TThreeJumper>(c)) {
      j.Column = three->EndsName();
      j.Value = three->ShuntSide();
    }
    jumpers.push_back(j);
  }
  return jumpers;
}

namespace {

// Lower-case words of letters or digits; a word also ends where a letter meets a digit.
std::vector<String> Words(const String& text) {
  std::vector<String> words;
  String word;
  // Only ASCII letters and digits count, so an accented letter parts words alike in Cp1252 and
  // UTF-8.
  const auto kind = [](char c) {
    if (c >= '0' && c <= '9') return 1;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return 2;
    return 0;
  };
  int last = 0;
  for (char c : text) {
    const int k = kind(c);
    // "Abc12-x" gives "abc", "12" and "x": the 1 ends the first word by its kind, the dash ends
    // the second and is dropped.
    if (k == 0 || (k != last && !word.empty())) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    }
    if (k == 2 && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (k != 0) word += c;
    last = k;
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

TModeMatch FindMode(TMainForm& form, const String& query) {
  TModeMatch match;
  const std::vector<String> asked = Words(query);
  if (asked.empty()) return match;
  int fewest = 0;
  for (int mode = 0; mode < ModeCount(form); ++mode) {
    const std::vector<String> name = Words(ModeName(form, mode));
    // An equal name wins at once, even over candidates already collected.
    if (name == asked) return TModeMatch{mode, {}};
    // Each word asked for begins a word of the name (a number is the whole word), each word
    // of the name used once.
    std::vector<bool> used(name.size(), false);
    bool all = true;
    for (const String& word : asked) {
      const bool number = word[0] >= '0' && word[0] <= '9';
      bool found = false;
      for (std::size_t i = 0; i < name.size() && !found; ++i)
        if (!used[i] && (number ? name[i] == word : name[i].compare(0, word.size(), word) == 0)) used[i] = found = true;
      all = all && found;
    }
    if (!all) continue;
    // Not negative, since each word asked for has used up a different word of the name.
    const int besides = static_cast<int>(name.size() - asked.size());
    // The closest names win: "red" picks "Red one" (1 word besides) over "Red one two" (2), but
    // "Red one" and "Red two" tie and both stay.
    if (match.Candidates.empty() || besides < fewest) {
      match.Candidates.assign(1, mode);
      fewest = besides;
    } else if (besides == fewest) {
      match.Candidates.push_back(mode);
    }
  }
  // Candidates is left filled only for a tie, which is how Run tells an ambiguous name from an
  // unknown one.
  if (match.Candidates.size() == 1) {
    match.Mode = match.Candidates.front();
    match.Candidates.clear();
  }
  return match;
}

// The field a"b,c becomes "a""b,c"; one without commas, quotes or line breaks passes unchanged.
String CsvField(const String& field) {
  if (field.find_first_of(",\"\r\n") == String::npos) return field;
  String quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// There is no quoting here, so each tab or line break becomes a space to keep rows and columns
// whole.
String TsvField(const String& field) {
  String plain = field;
  std::replace_if(plain.begin(), plain.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  return plain;
}

String ModesText(TMainForm& form, const std::vector<int>& modes, TModesFormat format) {
  String text;
  if (format == TModesFormat::mfText) {
    for (int mode : modes) {
      if (!text.empty()) text += "\n";
      text += ModeName(form, mode) + "\n";
      for (const TModeJumper& j : ModeJumpers(form, mode)) text += "  " + j.Words + "\n";
    }
    return text;
  }
  const bool csv = format == TModesFormat::mfCsv;
  const char separator = csv ? ',' : '\t';
  const auto field = [csv](const String& f) { return csv ? CsvField(f) : TsvField(f); };
  for (std::size_t row = 0; row < modes.size(); ++row) {
    const std::vector<TModeJumper> jumpers = ModeJumpers(form, modes[row]);
    // The first mode's jumpers name the columns, so every mode must list the same jumpers in the
    // same order. With no modes there is no heading either.
    if (row == 0) {
      text += field("Mode");
      for (const TModeJumper& j : jumpers) text += separator + field(j.Column);
      text += "\n";
    }
    text += field(ModeName(form, modes[row]));
    for (const TModeJumper& j : jumpers) text += separator + field(j.Value);
    text += "\n";
  }
  return text;
}

TRect ModeDrawingRect(const TRadioPanel& panel) {
  TRect drawing{};
  for (int i = 0; i < panel.ControlCount(); ++i) {
    const TControl* c = panel.Controls(i);
    if (!c->Visible() || dynamic_cast<const TWinControl*>(c)) continue;
    drawing = drawing.IsEmpty() ? c->BoundsRect() : UnionRect(drawing, c->BoundsRect());
  }
  // Returned before the margin is added, which would turn an empty rectangle into an area at the
  // corner.
  if (drawing.IsEmpty()) return drawing;
  constexpr int kMargin = 8;
  return IntersectRect(Rect(drawing.Left - kMargin, drawing.Top - kMargin, drawing.Right + kMargin, drawing.Bottom + kMargin),
                       panel.ClientRect());
}

void PaintModeDrawing(TMainForm& form, int mode, double ratio, TBitmap& target) {
  // Called for its effect on the form; the list it returns is not needed.
  ModeJumpers(form, mode);
  TCustomForm* host = form.ModePNL->ParentForm();
  if (host) host->SetPixelRatio(ratio);
  TBitmap panel;
  form.ModePNL->PaintTo(panel);
  const TRect r = ModeDrawingRect(*form.ModePNL);
  // The target takes the ratio the panel was painted at, so r measures the same on both sides of
  // the copy.
  target.SetPixelRatio(panel.PixelRatio());
  target.SetSize(r.Width(), r.Height());
  BitBlt(&target.Canvas(), 0, 0, r.Width(), r.Height(), &panel.Canvas(), r.Left, r.Top, SRCCOPY);
}

void PaintBoardWithModeMarkers(TMainForm& form, double ratio, TBitmap& target) {
  TBoardImage* board = form.BoardImage1;
  const TBoardHighlight* mode = form.ModeHLT;
  // Shows the markers that share ModeHLT's title and type and hides the board's other ones.
  for (int i = 0; i < board->ControlCount(); ++i)
    if (auto* marker = ExactCast<TBoardHighlight>(board->Controls(i)))
      marker->SetVisible(marker->Title() == mode->Title() && marker->HighlightType() == mode->HighlightType());
  form.SetPixelRatio(ratio);
  board->PaintTo(target);
}
