/*
 * Turns RTF into runs of equally formatted text, and the runs into HTML or plain text. Read walks
 * the source once: braces save and restore the current state, a backslash goes to ReadControl, and
 * other bytes go to Char, which sends them by destination to a font name, the colour table or the
 * text. Shown characters and breaks end in Emit, which looks up the font and colour tables as
 * filled so far, so a table has to come before the text that uses it. RtfRunsToHtml relies on each
 * line break being a run of its own.
 */
#include "RtfToHtml.h"

#include <cctype>
#include <cstdio>
#include <map>

#include "Cp1252.h"

namespace {

enum class TDestination { Text, Skip, FontTable, ColorTable };

struct TState {
  TDestination Dest = TDestination::Text;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int HalfPoints = 0;
  int ColorIndex = -1;
  int FontIndex = -1;
  int UnicodeSkip = 1;  // \ucN: fallback characters after each \uN
};

// Auto stays true until a \red, \green or \blue is read, which tells an empty entry from a black
// one written as \red0\green0\blue0.
struct TColorEntry {
  bool Auto = true;
  int Red = 0, Green = 0, Blue = 0;
};

// Destinations whose text is never shown.
bool IsSkippedDestination(const std::string& word) {
  // Words are compared whole, so a variant such as headerl needs its own entry. The list holds
  // fldinst but not fldrslt: a field shows its result and not its instruction.
  static const char* const kSkipped[] = {
      "stylesheet", "info",   "pict",    "object",  "header",   "headerl",     "headerr",   "headerf",
      "footer",     "footerl", "footerr", "footerf", "footnote", "xe",         "tc",        "fldinst",
      "listtable",  "listoverridetable", "rsidtbl", "generator", "themedata", "colorschememapping",
      "latentstyles", "datastore", "filetbl", "revtbl", "bkmkstart", "bkmkend"};
  for (const char* s : kSkipped)
    if (word == s) return true;
  return false;
}

// Serves one Read: the runs are moved out and FPos stays at the end of the text. The reader keeps
// only a reference to that text, which has to outlive it.
class TRtfReader {
 public:
  explicit TRtfReader(const String& text) : FText(text) {}

  std::vector<TRtfRun> Read() {
    FStack.clear();
    FState = TState{};
    while (FPos < FText.size()) {
      char c = FText[FPos++];
      if (c == '{') {
        // FState itself is left as it is, so a nested group inherits format and destination; the
        // inner groups of a font table are still read as font table.
        FStack.push_back(FState);
      } else if (c == '}') {
        EndGroupText();
        // A '}' without its '{' leaves the state unchanged.
        if (!FStack.empty()) {
          FState = FStack.back();
          FStack.pop_back();
        }
      } else if (c == '\\') {
        ReadControl();
      } else if (c == '\r' || c == '\n') {
        // line ends of the source carry no meaning
      } else {
        Char(static_cast<unsigned char>(c));
      }
    }
    return std::move(FRuns);
  }

 private:
  void ReadControl() {
    if (FPos >= FText.size()) return;
    char c = FText[FPos];
    // The cast matters: isalpha is undefined for a negative char, which a byte above 0x7F can be.
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++FPos;
      switch (c) {
        case '\\': case '{': case '}':
          Char(static_cast<unsigned char>(c));
          break;
        case '\'': {
          int value = 0, digits = 0;
          // Takes at most two hex digits: \'e9 gives 14 * 16 + 9 = 233. The byte goes through
          // Char, so it also works inside a font name; with no digit at all nothing is added.
          while (digits < 2 && FPos < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[FPos]))) {
            char h = FText[FPos++];
            value = value * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : std::tolower(h) - 'a' + 10);
            ++digits;
          }
          if (digits > 0) Char(static_cast<unsigned char>(value));
          break;
        }
        case '*':
          FState.Dest = TDestination::Skip;
          break;
        case '~':
          CodePoint(0x00A0);
          break;
        case '_':
          CodePoint(0x2011);
          break;
        case '\r': case '\n':
          // Counts as \par. For a CR LF pair the CR breaks here and Read then ignores the LF, so
          // there is one break.
          Break();
          break;
        default:  // \- optional hyphen, \| formula and others: nothing to show
          break;
      }
      return;
    }
    std::string word;
    while (FPos < FText.size() && std::isalpha(static_cast<unsigned char>(FText[FPos]))) word += FText[FPos++];
    bool hasParam = false, negative = false;
    long param = 0;
    // A '-' is a sign only when a digit follows; otherwise it stays in the source as text.
    if (FPos < FText.size() && FText[FPos] == '-' && FPos + 1 < FText.size() &&
        std::isdigit(static_cast<unsigned char>(FText[FPos + 1]))) {
      negative = true;
      ++FPos;
    }
    while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) {
      hasParam = true;
      // Further digits are consumed but dropped, so the value ends at 999999999 at most and fits
      // an int.
      if (param < 100000000) param = param * 10 + (FText[FPos] - '0');
      ++FPos;
    }
    if (negative) param = -param;
    if (FPos < FText.size() && FText[FPos] == ' ') ++FPos;  // the delimiting blank belongs to the word
    Word(word, hasParam, static_cast<int>(param));
  }

  void Word(const std::string& w, bool hasParam, int param) {
    // A bare \b and \b1 switch on, \b0 switches off.
    bool on = !hasParam || param != 0;
    if (w == "fonttbl") {
      FState.Dest = TDestination::FontTable;
    } else if (w == "colortbl") {
      FState.Dest = TDestination::ColorTable;
      FColorPending = TColorEntry{};
    } else if (IsSkippedDestination(w)) {
      FState.Dest = TDestination::Skip;
    } else if (FState.Dest == TDestination::FontTable) {
      // The same word has two meanings: here it numbers the entry being defined, in the text below
      // it selects a font. The destination tests must therefore come before the format words.
      if (w == "f" && hasParam) {
        FFontNumber = param;
        FFontName.clear();
      }
    } else if (FState.Dest == TDestination::ColorTable) {
      int* part = w == "red" ? &FColorPending.Red : w == "green" ? &FColorPending.Green : w == "blue" ? &FColorPending.Blue : nullptr;
      if (part) {
        *part = param;
        FColorPending.Auto = false;
      }
    } else if (FState.Dest == TDestination::Skip) {
      // nothing inside a skipped group counts
    } else if (w == "par" || w == "line") {
      Break();
    } else if (w == "tab") {
      CodePoint('\t');
    } else if (w == "b") {
      FState.Bold = on;
    } else if (w == "i") {
      FState.Italic = on;
    } else if (w == "ul") {
      FState.Underline = on;
    } else if (w == "ulnone") {
      FState.Underline = false;
    } else if (w == "fs") {
      FState.HalfPoints = hasParam && param > 0 ? param : 0;
    } else if (w == "cf") {
      FState.ColorIndex = hasParam ? param : -1;
    } else if (w == "f") {
      FState.FontIndex = hasParam ? param : -1;
    } else if (w == "plain") {
      FState.Bold = FState.Italic = FState.Underline = false;
      FState.HalfPoints = 0;
      FState.ColorIndex = -1;
    } else if (w == "uc") {
      FState.UnicodeSkip = hasParam && param >= 0 ? param : 1;
    } else if (w == "u" && hasParam) {
      // The parameter is a signed 16-bit number, so values above 32767 arrive negative: -4064 +
      // 65536 = 61472, which is 0xF020.
      CodePoint(static_cast<char32_t>(param < 0 ? param + 65536 : param));
      SkipFallback(FState.UnicodeSkip);
    } else if (w == "emdash") {
      CodePoint(0x2014);
    } else if (w == "endash") {
      CodePoint(0x2013);
    } else if (w == "emspace") {
      CodePoint(0x2003);
    } else if (w == "enspace") {
      CodePoint(0x2002);
    } else if (w == "bullet") {
      CodePoint(0x2022);
    } else if (w == "lquote") {
      CodePoint(0x2018);
    } else if (w == "rquote") {
      CodePoint(0x2019);
    } else if (w == "ldblquote") {
      CodePoint(0x201C);
    } else if (w == "rdblquote") {
      CodePoint(0x201D);
    }
    // any other word (\rtf1, \ansi, \pard, \viewkind4, ...) changes nothing shown
  }

  // The fallback characters after \uN: plain characters and \'hh each count one.
  void SkipFallback(int count) {
    while (count > 0 && FPos < FText.size()) {
      char c = FText[FPos];
      // The brace is left for Read, so that the group stack stays balanced.
      if (c == '{' || c == '}') return;
      if (c == '\\') {
        if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
          FPos += 2;
          for (int k = 0; k < 2 && FPos < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[FPos])); ++k)
            ++FPos;
        } else {
          return;  // a control word ends the fallback
        }
      } else {
        ++FPos;
      }
      --count;
    }
  }

  void Char(unsigned char byte) {
    if (FState.Dest == TDestination::FontTable) {
      if (byte == ';') {
        // The name is kept in its source bytes; Emit converts it to UTF-8.
        if (FFontNumber >= 0) FFonts[FFontNumber] = Trim(FFontName);
        FFontName.clear();
      } else {
        FFontName += static_cast<char>(byte);
      }
      return;
    }
    if (FState.Dest == TDestination::ColorTable) {
      if (byte == ';') {
        // Each ';' closes an entry, even an empty one, as its position is its index. In {\colortbl
        // ;\red255\green0\blue0;} entry 0 is Auto and \cf1 gives 0xFF0000.
        FColors.push_back(FColorPending);
        FColorPending = TColorEntry{};
      }
      return;
    }
    CodePoint(Cp1252ToCodePoint(byte));
  }

  // Has to run before Read restores the outer state, since it tests the destination of the group
  // that is closing. After a ';' the name is already empty, and the test for that keeps the stored
  // name from being overwritten.
  void EndGroupText() {
    // A font entry without its closing ';' still names its font.
    if (FState.Dest == TDestination::FontTable && FFontNumber >= 0 && !Trim(FFontName).empty()) {
      FFonts[FFontNumber] = Trim(FFontName);
      FFontName.clear();
    }
  }

  static std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  }

  void CodePoint(char32_t cp) {
    if (FState.Dest != TDestination::Text) return;
    std::string utf8;
    AppendUtf8(utf8, cp);
    Emit(utf8);
  }

  void Break() {
    if (FState.Dest != TDestination::Text) return;
    Emit("\n");
  }

  void Emit(const std::string& text) {
    TRtfRun run;
    run.Bold = FState.Bold;
    run.Italic = FState.Italic;
    run.Underline = FState.Underline;
    run.HalfPoints = FState.HalfPoints;
    // No index, an index beyond the table and an Auto entry all leave HasColor false.
    if (FState.ColorIndex >= 0 && static_cast<size_t>(FState.ColorIndex) < FColors.size()) {
      const TColorEntry& e = FColors[static_cast<size_t>(FState.ColorIndex)];
      if (!e.Auto) {
        run.HasColor = true;
        run.Color = (static_cast<std::uint32_t>(e.Red & 0xFF) << 16) | (static_cast<std::uint32_t>(e.Green & 0xFF) << 8) |
                    static_cast<std::uint32_t>(e.Blue & 0xFF);
      }
    }
    // Only numbers from 0 up are stored, so the default index of -1 finds nothing and the font
    // stays empty.
    if (auto it = FFonts.find(FState.FontIndex); it != FFonts.end()) run.Font = Cp1252ToUtf8(it->second);
    // Text joins the last run if the format is equal, but never across a break: a\par b gives the
    // three runs "a", "\n" and "b".
    if (!FRuns.empty() && FRuns.back().SameFormat(run) && text != "\n" && FRuns.back().Text != "\n") {
      FRuns.back().Text += text;
      return;
    }
    run.Text = text;
    FRuns.push_back(std::move(run));
  }

  const String& FText;
  size_t FPos = 0;
  TState FState;
  std::vector<TState> FStack;
  std::vector<TRtfRun> FRuns;
  std::map<int, String> FFonts;
  int FFontNumber = -1;
  String FFontName;
  std::vector<TColorEntry> FColors;
  TColorEntry FColorPending;
};

// Works byte by byte on UTF-8, which is sound because multi-byte characters contain no ASCII
// bytes. Three blanks in a row become one plain blank and two &nbsp;.
void AppendEscaped(std::string& out, const std::string& text) {
  bool lastBlank = false;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case ' ':
        // HTML folds runs of blanks; the document's blanks all count.
        out += lastBlank ? "&nbsp;" : " ";
        break;
      default: out += c; break;
    }
    lastBlank = c == ' ';
  }
}

}  // namespace

bool LooksLikeRtf(const String& text) {
  size_t i = text.find_first_not_of(" \t\r\n");
  // If fewer than five characters are left, compare just finds them unequal.
  return i != String::npos && text.compare(i, 5, "{\\rtf") == 0;
}

std::vector<TRtfRun> ParseRtf(const String& rtf) { return TRtfReader(rtf).Read(); }

std::string RtfPlainText(const std::vector<TRtfRun>& runs) {
  std::string out;
  for (const TRtfRun& r : runs) out += r.Text;
  return out;
}

std::string RtfRunsToHtml(const std::vector<TRtfRun>& runs) {
  std::string out = "<html><body><p style=\"margin:0px; white-space:pre-wrap\">";
  for (const TRtfRun& r : runs) {
    if (r.Text == "\n") {
      out += "<br />";
      continue;
    }
    // Every part added below must end in "; ", because the last two characters are cut off before
    // the style is written.
    std::string style;
    if (r.Bold) style += "font-weight:bold; ";
    if (r.Italic) style += "font-style:italic; ";
    if (r.Underline) style += "text-decoration:underline; ";
    if (r.HalfPoints > 0) {
      // Whole points plus an optional half: 23 gives 11.5pt, 24 gives 12pt.
      style += "font-size:" + std::to_string(r.HalfPoints / 2);
      if (r.HalfPoints % 2) style += ".5";
      style += "pt; ";
    }
    if (r.HasColor) {
      char buf[16];
      // Padded to six digits, so that pure blue, 0x0000FF, comes out as #0000ff.
      std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(r.Color & 0xFFFFFF));
      style += "color:" + std::string(buf) + "; ";
    }
    if (!r.Font.empty()) {
      std::string font;
      // The name lands inside the double-quoted style attribute, so a double quote in it has to be
      // escaped.
      AppendEscaped(font, r.Font);
      style += "font-family:'" + font + "'; ";
    }
    if (style.empty()) {
      AppendEscaped(out, r.Text);
    } else {
      style.resize(style.size() - 2);  // the last "; "
      out += "<span style=\"" + style + "\">";
      AppendEscaped(out, r.Text);
      out += "</span>";
    }
  }
  out += "</p></body></html>";
  return out;
}

std::string RtfToHtml(const String& rtf) { return RtfRunsToHtml(ParseRtf(rtf)); }
