/*
 * Reads RTF, or plain Windows-1252 text, into paragraphs of formatted UTF-8 runs, and turns such a
 * document back into plain text. RTF is read in a single forward pass: braces save and restore the
 * formatting state, control words change it, and text bytes are decoded and collected into a
 * pending run. That run is closed when the format changes or the paragraph ends. Fonts and colours
 * are looked up as each character arrives, so their tables must come before the text that uses
 * them. Malformed input raises no error: reading stops and what was gathered so far is returned.
 */
#include "toolkit/RichText.h"

#include <algorithm>
#include <map>

#include "toolkit/Cp1252.h"

namespace {

// Stands in for bytes of a code page this reader can't decode and for numbers that are no valid
// character.
constexpr char32_t kReplacement = 0xFFFD;
// Keeps a \line break inside its paragraph. PlainText and LinesText turn it into a line end.
constexpr char32_t kLineSeparator = 0x2028;
// RTF limits a control word to 32 letters and its parameter to a 32-bit number; anything
// longer is not RTF.
constexpr size_t kMaxWordLength = 32;
// Ten digits are enough for 2147483647 and can't overflow the long long they are summed in. A
// ten-digit number that is still too large fails the range check afterwards.
constexpr int kMaxParamDigits = 10;
// Upper limit for \fs, in half points: 3276 is 1638 points.
constexpr int kMaxHalfPoints = 3276;

enum class TDestination : Byte { Text, Skip, FontTable, ColorTable };

// Everything a group can change and its closing brace undoes. It is copied whole onto the stack at
// each '{', so a new group starts with its parent's settings. Values that hold for the whole
// document, such as the code page, are kept in the reader instead.
struct TState {
  TDestination Dest = TDestination::Text;
  TRichTextFormat Format;
  int FontIndex = -1;   // -1: the document's default font
  int ColorIndex = -1;  // -1: the control's own colour
  int UnicodeSkip = 1;  // \ucN: fallback characters after each \uN
};

// Auto stays true until a colour part is given, so an empty table entry means the control's own
// colour.
struct TColorEntry {
  bool Auto = true;
  int Red = 0, Green = 0, Blue = 0;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Returns -1 for anything but a hex digit, which callers use to detect a malformed \'hh.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Destinations whose text is never shown.
bool IsSkippedDestination(const std::string& word) {
  static const char* const kSkipped[] = {
      "stylesheet", "info",     "pict",      "object",    "header",   "headerl",           "headerr",
      "headerf",    "footer",   "footerl",   "footerr",   "footerf",  "footnote",          "xe",
      "tc",         "fldinst",  "listtable", "listoverridetable",     "rsidtbl",           "generator",
      "themedata",  "colorschememapping",    "latentstyles",          "datastore",         "filetbl",
      "revtbl",     "bkmkstart", "bkmkend",  "private",   "annotation", "atnid",         "atnauthor"};
  return std::any_of(std::begin(kSkipped), std::end(kSkipped), [&](const char* s) { return word == s; });
}

// Characters named by a control word.
char32_t NamedCharacter(const std::string& w) {
  static const std::pair<const char*, char32_t> kNamed[] = {
      {"emdash", 0x2014}, {"endash", 0x2013},    {"emspace", 0x2003},   {"enspace", 0x2002},
      {"qmspace", 0x2005}, {"bullet", 0x2022},   {"lquote", 0x2018},    {"rquote", 0x2019},
      {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"tab", U'\t'},     {"line", kLineSeparator}};
  for (const auto& [name, cp] : kNamed)
    if (w == name) return cp;
  // Zero means the word names no character, which lets Word use the result as a condition.
  return 0;
}

// Good for one Read, which moves the finished document out. The source text is held by reference
// and must outlive the reader.
class TRtfReader {
 public:
  explicit TRtfReader(const String& text) : FText(text) {}

  TRichTextDocument Read() {
    // Everything outside the outermost group is ignored; a document is one group.
    while (FPos < FText.size() && FText[FPos] != '{') ++FPos;
    while (!FBroken && FPos < FText.size()) {
      const char c = FText[FPos++];
      if (c == '{') {
        // Stops before the group is opened. The text read up to this point is kept.
        if (static_cast<int>(FStack.size()) >= kMaxRichTextDepth) break;
        FStack.push_back(FState);
      } else if (c == '}') {
        if (FStack.empty()) break;  // more closing braces than opening ones
        // Must run before the state is restored, since it checks whether the group being closed
        // was in the font table.
        EndGroup();
        FState = FStack.back();
        FStack.pop_back();
        if (FStack.empty()) break;  // the document's group is closed
      } else if (c == '\\') {
        ReadControl();
      } else if (c == '\r' || c == '\n' || c == '\0') {
        // line ends of the source carry no meaning
      } else {
        // The cast keeps bytes from 0x80 up positive where char is signed: 0xE9 must arrive as
        // 233.
        Byte8(static_cast<unsigned char>(c));
      }
    }
    FlushPending();
    // Keeps a last paragraph that has no \par after it. If the text ended with \par there are no
    // runs here, and no empty paragraph is added.
    if (!FParagraph.Runs.empty()) {
      FParagraph.EndFormat = CurrentFormat();
      FDocument.Paragraphs.push_back(std::move(FParagraph));
    }
    return std::move(FDocument);
  }

 private:
  // Called with FPos just behind the backslash. Reads either one symbol or a word of letters with
  // an optional number, then hands it to ControlSymbol or Word. Setting FBroken ends the loop in
  // Read.
  void ReadControl() {
    if (FPos >= FText.size()) {
      FBroken = true;
      return;
    }
    const char c = FText[FPos];
    if (!IsLetter(c)) {
      ++FPos;
      ControlSymbol(c);
      return;
    }
    std::string word;
    while (FPos < FText.size() && IsLetter(FText[FPos])) {
      if (word.size() >= kMaxWordLength) {
        FBroken = true;
        return;
      }
      word += FText[FPos++];
    }
    bool hasParam = false;
    bool negative = false;
    long long param = 0;
    // The minus belongs to the word only if a digit follows. "\b-1" has the parameter -1, but in
    // "\b-x" the minus stays in the text.
    if (FPos + 1 < FText.size() && FText[FPos] == '-' && IsDigit(FText[FPos + 1])) {
      negative = true;
      ++FPos;
    }
    int digits = 0;
    while (FPos < FText.size() && IsDigit(FText[FPos])) {
      if (++digits > kMaxParamDigits) {
        FBroken = true;
        return;
      }
      hasParam = true;
      param = param * 10 + (FText[FPos++] - '0');
    }
    if (negative) param = -param;
    // Tested after the sign is applied, so -2147483648 passes and 2147483648 does not. This keeps
    // the cast to int below exact.
    if (param > INT32_MAX || param < INT32_MIN) {
      FBroken = true;
      return;
    }
    // Only one blank is taken: "\b  x" still shows a blank before the x.
    if (FPos < FText.size() && FText[FPos] == ' ') ++FPos;  // the delimiting blank belongs to the word
    Word(word, hasParam, static_cast<int>(param));
  }

  void ControlSymbol(char c) {
    FHighSurrogate = 0;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Byte8(static_cast<unsigned char>(c));
        break;
      case '\'': {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
          const int h = FPos < FText.size() ? HexValue(FText[FPos]) : -1;
          if (h < 0) {
            FBroken = true;  // "\'" must be followed by two hex digits
            return;
          }
          // Builds the byte from two digits: \'e9 gives 14 * 16 + 9 = 233.
          value = value * 16 + h;
          ++FPos;
        }
        Byte8(static_cast<unsigned char>(value));
        break;
      }
      case '*':
        // Lasts until the group's '}' brings the saved state back. Groups nested inside inherit
        // it.
        FState.Dest = TDestination::Skip;
        break;
      case '~':
        CodePoint(0x00A0);
        break;
      case '_':
        CodePoint(0x2011);
        break;
      case '\r':
      case '\n':
        // A backslash before a line end acts as \par. With CR LF the CR makes the paragraph and
        // Read then ignores the LF, so there is only one.
        Paragraph();
        break;
      default:  // \- optional hyphen, \| formula and the like: nothing to show
        break;
    }
  }

  void Word(const std::string& w, bool hasParam, int param) {
    // A switch word is on without a number: \b and \b1 turn bold on, \b0 turns it off.
    const bool on = !hasParam || param != 0;
    if (w != "u") FHighSurrogate = 0;  // the low half of a pair must come next
    // Words that open a destination are tested before the current one is looked at, so they work
    // wherever they appear. The remaining words mean different things in each destination.
    if (w == "fonttbl") {
      FState.Dest = TDestination::FontTable;
      return;
    }
    if (w == "colortbl") {
      FState.Dest = TDestination::ColorTable;
      FColorPending = TColorEntry{};
      return;
    }
    if (IsSkippedDestination(w)) {
      FState.Dest = TDestination::Skip;
      return;
    }
    switch (FState.Dest) {
      case TDestination::Skip:
        return;  // nothing inside a skipped group counts
      case TDestination::FontTable:
        if (w == "f" && hasParam) {
          FFontNumber = param;
          // Each \fN starts a new entry, so letters left from an unfinished one must not run into
          // its name.
          FFontName.clear();
        }
        return;
      case TDestination::ColorTable: {
        // One part is enough to make a real colour: \red255 alone gives 255, 0, 0.
        int* part = w == "red" ? &FColorPending.Red : w == "green" ? &FColorPending.Green : w == "blue" ? &FColorPending.Blue : nullptr;
        if (part && hasParam) {
          *part = std::clamp(param, 0, 255);
          FColorPending.Auto = false;
        }
        return;
      }
      case TDestination::Text:
        break;
    }
    if (w == "ansicpg" && hasParam) {
      FCodePage = param;
    } else if (w == "ansi") {
      FCodePage = 1252;
    } else if (w == "mac" || w == "pc" || w == "pca") {
      // From here on, bytes of 0x80 and above become the replacement character; ASCII is
      // unaffected.
      FCodePage = 0;  // code pages this reader does not know
    } else if (w == "deff" && hasParam) {
      FDefaultFont = param;
    } else if (w == "par") {
      Paragraph();
    } else if (w == "b") {
      FState.Format.Bold = on;
    } else if (w == "i") {
      FState.Format.Italic = on;
    } else if (w == "ul") {
      FState.Format.Underline = on;
    } else if (w == "ulnone") {
      FState.Format.Underline = false;
    } else if (w == "fs") {
      // The number is in half points, so \fs24 is 12 points. A missing, zero or negative size is
      // stored as 0.
      FState.Format.HalfPoints = hasParam && param > 0 ? std::min(param, kMaxHalfPoints) : 0;
    } else if (w == "cf") {
      FState.ColorIndex = hasParam ? param : -1;
    } else if (w == "f") {
      FState.FontIndex = hasParam ? param : -1;
    } else if (w == "plain") {
      const TRichTextFormat plain;
      FState.Format = plain;
      FState.ColorIndex = -1;
      FState.FontIndex = -1;
    } else if (w == "uc") {
      FState.UnicodeSkip = hasParam ? std::clamp(param, 0, 16) : 1;
    } else if (w == "u" && hasParam) {
      // RTF writes these units as signed 16-bit numbers, so the upper half comes in negative:
      // -10179 + 65536 = 55357, which is 0xD83D.
      Unicode(param < 0 ? param + 65536 : param);
      SkipFallback(FState.UnicodeSkip);
    } else if (char32_t cp = NamedCharacter(w)) {
      CodePoint(cp);
    }
    // any other word (\rtf1, \pard, \viewkind4, \lang1033, ...) changes nothing shown
  }

  // A UTF-16 unit from \uN: surrogate pairs make one character, lone halves none.
  void Unicode(int unit) {
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      FHighSurrogate = static_cast<char32_t>(unit);
      return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      // For 0xD83D and 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low half with no high
      // half waiting is dropped.
      if (FHighSurrogate) CodePoint(0x10000 + ((FHighSurrogate - 0xD800) << 10) + (static_cast<char32_t>(unit) - 0xDC00));
      FHighSurrogate = 0;
      return;
    }
    if (unit < 0 || unit > 0xFFFF) unit = static_cast<int>(kReplacement);
    CodePoint(static_cast<char32_t>(unit));
  }

  // The fallback characters after \uN: plain characters and \'hh each count one; a group
  // or another control word ends the fallback.
  void SkipFallback(int count) {
    while (count > 0 && FPos < FText.size()) {
      const char c = FText[FPos];
      // The brace is left unread, so Read still sees it and the groups stay balanced.
      if (c == '{' || c == '}') return;
      if (c == '\\') {
        if (FPos + 3 < FText.size() && FText[FPos + 1] == '\'' && HexValue(FText[FPos + 2]) >= 0 &&
            HexValue(FText[FPos + 3]) >= 0)
          FPos += 4;
        else
          return;
      } else if (c == '\r' || c == '\n') {
        ++FPos;
        continue;  // line ends of the source are not characters
      } else {
        ++FPos;
      }
      --count;
    }
  }

  // A byte of text in the document's code page (also from \'hh).
  void Byte8(unsigned char byte) {
    // Ordinary text after a high surrogate means its other half isn't coming.
    FHighSurrogate = 0;
    if (FState.Dest == TDestination::FontTable) {
      if (byte == ';') {
        // The number stays -1 until the first \fN, and a name without a number is dropped. A
        // repeated number replaces the earlier name.
        if (FFontNumber >= 0) FFonts[FFontNumber] = Trim(FFontName);
        FFontName.clear();
      } else if (FFontName.size() < 256) {
        FFontName += static_cast<char>(byte);
      }
      return;
    }
    if (FState.Dest == TDestination::ColorTable) {
      // Each ';' closes an entry, even an empty one, because \cf counts by position. In
      // ";\red255;" entry 0 is automatic and entry 1 is red.
      if (byte == ';') {
        FColors.push_back(FColorPending);
        FColorPending = TColorEntry{};
      }
      return;
    }
    if (byte < 0x80)
      CodePoint(byte);
    else if (FCodePage == 1252)
      CodePoint(Cp1252ToCodePoint(byte));
    else
      CodePoint(kReplacement);
  }

  void EndGroup() {
    // A font entry without its closing ';' still names its font.
    if (FState.Dest == TDestination::FontTable && FFontNumber >= 0 && !Trim(FFontName).empty()) {
      FFonts[FFontNumber] = Trim(FFontName);
      FFontName.clear();
    }
  }

  static String Trim(const String& s) {
    const size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    // If the string is empty or all blanks, both searches find nothing and the result is empty.
    return b == String::npos ? String() : s.substr(b, e - b + 1);
  }

  // Turns the font and colour numbers of the state into a name and a value. A colour number
  // outside the table, or an automatic entry, leaves the colour unset; an unknown font leaves the
  // name unset.
  TRichTextFormat CurrentFormat() const {
    TRichTextFormat f = FState.Format;
    if (FState.ColorIndex >= 0 && static_cast<size_t>(FState.ColorIndex) < FColors.size()) {
      const TColorEntry& e = FColors[static_cast<size_t>(FState.ColorIndex)];
      if (!e.Auto) {
        f.HasColor = true;
        // Red goes in the lowest byte: red 255, green 128, blue 0 gives 0x0080FF.
        f.Color = static_cast<TColor>(e.Red | (e.Green << 8) | (e.Blue << 16));
      }
    }
    const int font = FState.FontIndex >= 0 ? FState.FontIndex : FDefaultFont;
    if (auto it = FFonts.find(font); it != FFonts.end()) f.FontName = it->second;
    return f;
  }

  void CodePoint(char32_t cp) {
    // All shown characters pass through here, so this one test keeps skipped groups out of the
    // document.
    if (FState.Dest != TDestination::Text || cp == 0) return;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    const TRichTextFormat format = CurrentFormat();
    // The old run must be closed before FPendingFormat changes, since FlushPending stores the text
    // under that format.
    if (!FPendingText.empty() && !(format == FPendingFormat)) FlushPending();
    FPendingFormat = format;
    AppendUtf8(FPendingText, cp);
  }

  void FlushPending() {
    if (FPendingText.empty()) return;
    auto& runs = FParagraph.Runs;
    // Equal formats are joined, so two neighbouring runs in a paragraph never share one.
    if (!runs.empty() && runs.back().Format == FPendingFormat)
      runs.back().Text += FPendingText;
    else
      runs.push_back(TRichTextRun{FPendingFormat, FPendingText});
    FPendingText.clear();
  }

  void Paragraph() {
    if (FState.Dest != TDestination::Text) return;
    FlushPending();
    // Kept for empty paragraphs too, which have no run to take a format from.
    FParagraph.EndFormat = CurrentFormat();
    FDocument.Paragraphs.push_back(std::move(FParagraph));
    // A moved-from paragraph has no defined content, so it is replaced before more text arrives.
    FParagraph = TRichTextParagraph{};
  }

  const String& FText;
  size_t FPos = 0;
  bool FBroken = false;
  TState FState;
  std::vector<TState> FStack;
  int FCodePage = 1252;
  int FDefaultFont = -1;
  std::map<int, String> FFonts;
  int FFontNumber = -1;
  String FFontName;
  std::vector<TColorEntry> FColors;
  TColorEntry FColorPending;
  char32_t FHighSurrogate = 0;
  TRichTextDocument FDocument;
  TRichTextParagraph FParagraph;
  TRichTextFormat FPendingFormat;
  std::string FPendingText;
};

}  // namespace

bool IsRichText(const String& text) {
  const size_t i = text.find_first_not_of(" \t\r\n");
  // Leading white space is allowed, as Read also skips ahead to the first brace. Text shorter than
  // the five characters compares unequal.
  return i != String::npos && text.compare(i, 5, "{\\rtf") == 0;
}

TRichTextDocument ReadRichText(const String& rtf) { return TRtfReader(rtf).Read(); }

// CR, LF and CR LF each end a line. "a\r\n\r\nb" gives three paragraphs, the middle one without
// runs. A line end at the very end adds none: "a\n" gives one, and empty text gives none.
TRichTextDocument PlainRichText(const String& text) {
  TRichTextDocument doc;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    const String line = text.substr(start, end == String::npos ? String::npos : end - start);
    TRichTextParagraph p;
    if (!line.empty()) p.Runs.push_back(TRichTextRun{TRichTextFormat{}, Cp1252ToUtf8(line)});
    doc.Paragraphs.push_back(std::move(p));
    if (end == String::npos) break;
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return doc;
}

std::string TRichTextDocument::PlainText() const {
  std::string out;
  for (size_t i = 0; i < Paragraphs.size(); ++i) {
    // Line ends go between paragraphs only, so the last one has none. The result is UTF-8.
    if (i > 0) out += '\n';
    for (const TRichTextRun& r : Paragraphs[i].Runs) out += r.Text;
  }
  // Line breaks inside paragraphs (U+2028, E2 80 A8 in UTF-8) read as line ends.
  for (size_t at = out.find("\xE2\x80\xA8"); at != std::string::npos; at = out.find("\xE2\x80\xA8", at + 1))
    out.replace(at, 3, "\n");
  return out;
}

String TRichTextDocument::LinesText() const {
  std::string utf8;
  for (size_t i = 0; i < Paragraphs.size(); ++i) {
    std::string text;
    for (const TRichTextRun& r : Paragraphs[i].Runs) text += r.Text;
    utf8 += text;
    // Unlike PlainText, every paragraph ends with CR LF, the last one included.
    utf8 += "\r\n";
  }
  // The search goes on two bytes later, just behind the CR LF that replaced the separator.
  for (size_t at = utf8.find("\xE2\x80\xA8"); at != std::string::npos; at = utf8.find("\xE2\x80\xA8", at + 2))
    utf8.replace(at, 3, "\r\n");
  // Converted last, because the separators above are searched for by their UTF-8 bytes.
  return Utf8ToCp1252(utf8);
}
