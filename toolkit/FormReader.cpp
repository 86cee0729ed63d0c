/*
 * Builds a tree of components from its text description. A lexer with one token of look-ahead
 * feeds a recursive-descent reader, which creates, names and places each component as its header
 * is read and writes plain properties at once. References and events are queued and resolved by
 * name after the whole text has been read; then the root's published fields are filled and Loaded
 * is called on the components. The first error ends the reading with an exception.
 */
#include "toolkit/FormReader.h"

#include <array>
#include <string>

#include "toolkit/Controls.h"
#include "toolkit/Menus.h"

// The text format, token by token:
//   identifiers    letters, digits and '_', not starting with a digit; dotted paths such as
//                  Font.Name are one token
//   integers       -?digits or -?$hexdigits
//   strings        quoted pieces ('' stands for one quote) and #NN character codes (#$NN in
//                  hex), written next to each other without spaces: 'a'#13#10'b'. A string
//                  never spans a line; '+' joins strings, across lines too.
//   binary data    { hex digits }, white space and line breaks anywhere inside
//   symbols        = : [ ] ( ) < > , +
// Line breaks are white space everywhere else, so a value may start on the line after '='.

namespace {

// Does not return, so the code after a failed check can rely on the checked condition without an
// else branch.
[[noreturn]] void Fail(int line, const String& message) {
  throw EReadError("Line " + std::to_string(line) + ": " + message);
}

// Plain ASCII ranges, independent of the locale: accented Windows-1252 letters can stand in
// strings but not in names.
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The -1 for other characters is what ends the digit loops of ScanNumber and ScanString and marks
// the non-digits in ScanBinary's table.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Kind decides which of the other fields carry a value. A fresh token is already tkEnd, which is
// what Scan returns when the text is used up. Line is where the token starts, even if binary data
// runs on over many lines.
struct TToken {
  enum TKind { tkEnd, tkIdent, tkInteger, tkString, tkBinary, tkSymbol } Kind = tkEnd;
  String Text;  // identifier, string value, or the symbol
  long long Int = 0;
  std::vector<std::uint8_t> Bytes;
  int Line = 1;

  bool IsSymbol(char c) const { return Kind == tkSymbol && Text.size() == 1 && Text[0] == c; }
  // Keywords are ordinary identifiers to the lexer and gain their meaning only where the reader
  // asks for them, so 'item' is special at the start of a collection entry but not as a property
  // name.
  bool IsKeyword(const char* word) const { return Kind == tkIdent && SameText(Text, word); }
  String Describe() const {
    switch (Kind) {
      case tkEnd: return "end of text";
      case tkIdent: return "'" + Text + "'";
      case tkInteger: return "number " + std::to_string(Int);
      case tkString: return "a string";
      case tkBinary: return "binary data";
      case tkSymbol: return "'" + Text + "'";
    }
    return "a token";
  }
};

class TLexer {
 public:
  // The first token is scanned here, so a description that starts with a bad character already
  // throws from the constructor.
  explicit TLexer(const String& text) : FText(text) { FPeeked = Scan(); }

  const TToken& Peek() const { return FPeeked; }
  // Scans the following token before handing out the current one, so a malformed token is reported
  // one step before the reader gets to it. References obtained from Peek show the new token after
  // this call.
  TToken Next() {
    TToken t = std::move(FPeeked);
    FPeeked = Scan();
    return t;
  }

 private:
  // Past the end it yields '\0', which is no digit, letter, quote or dot, so the scanning loops
  // stop there without a bounds check of their own.
  char At(size_t i) const { return i < FText.size() ? FText[i] : '\0'; }

  void SkipWhite() {
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\n') {
        ++FLine;
      } else if (c == '\r') {
        // In a CR LF pair only the LF counts, so the pair is one line; a lone CR counts by itself.
        if (At(FPos + 1) != '\n') ++FLine;
      } else if (c != ' ' && c != '\t' && c != '\f' && c != '\v') {
        break;
      }
      ++FPos;
    }
  }

  TToken Scan() {
    SkipWhite();
    TToken t;
    t.Line = FLine;
    if (FPos >= FText.size()) return t;
    char c = FText[FPos];
    if (IsIdentStart(c)) {
      ScanIdent(t);
    } else if (IsDigit(c) || c == '$' || (c == '-' && (IsDigit(At(FPos + 1)) || At(FPos + 1) == '$'))) {
      // A minus belongs to a number only directly before a digit or '$'. Elsewhere it ends in the
      // unexpected character error, as it is not among the symbols.
      ScanNumber(t);
    } else if (c == '\'' || c == '#') {
      ScanString(t);
    } else if (c == '{') {
      ScanBinary(t);
    } else if (String("=:[](),+<>").find(c) != String::npos) {
      t.Kind = TToken::tkSymbol;
      t.Text = String(1, c);
      ++FPos;
    } else {
      Fail(FLine, String("unexpected character '") + c + "'");
    }
    return t;
  }

  void ScanIdent(TToken& t) {
    t.Kind = TToken::tkIdent;
    size_t start = FPos;
    // Each turn takes one part of a dotted path. Font.Name needs two turns; in 'Font.' or 'Font.1'
    // the dot is not followed by the start of a name, which is an error.
    for (;;) {
      while (IsIdentChar(At(FPos))) ++FPos;
      if (At(FPos) != '.') break;
      if (!IsIdentStart(At(FPos + 1))) Fail(FLine, "identifier expected after '" + FText.substr(start, FPos + 1 - start) + "'");
      ++FPos;
    }
    t.Text = FText.substr(start, FPos - start);
  }

  void ScanNumber(TToken& t) {
    t.Kind = TToken::tkInteger;
    size_t start = FPos;
    bool negative = At(FPos) == '-';
    if (negative) ++FPos;
    bool hex = At(FPos) == '$';
    if (hex) ++FPos;
    unsigned long long value = 0;
    size_t digits = 0;
    // A negative number may have a magnitude one larger, as the range of long long runs from -2^63
    // to 2^63 - 1.
    const unsigned long long limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
    for (;; ++FPos, ++digits) {
      int d = hex ? HexValue(At(FPos)) : (IsDigit(At(FPos)) ? At(FPos) - '0' : -1);
      if (d < 0) break;
      unsigned base = hex ? 16 : 10;
      // Tested before multiplying, so value itself cannot overflow. For 9223372036854775808 the
      // last step has value 922337203685477580 and d 8: without a minus the bound is
      // 922337203685477579 and it fails, with one the bound is 922337203685477580 and it passes.
      if (value > (limit - static_cast<unsigned>(d)) / base) Fail(FLine, "number out of range");
      value = value * base + static_cast<unsigned>(d);
    }
    // No digits means a bare '$' or '-$'. Letters or a dot right after the digits make the whole
    // run invalid, so 12ab and 1.5 are reported entire instead of being split into two tokens.
    if (digits == 0 || IsIdentChar(At(FPos)) || At(FPos) == '.') {
      size_t end = FPos;
      while (IsIdentChar(At(end)) || At(end) == '.') ++end;
      Fail(FLine, "invalid number '" + FText.substr(start, end - start) + "'");
    }
    // Negated while still unsigned, because 2^63 does not fit a positive long long.
    t.Int = negative ? static_cast<long long>(0 - value) : static_cast<long long>(value);
  }

  void ScanString(TToken& t) {
    t.Kind = TToken::tkString;
    // Quoted pieces and character codes are appended in turn until neither follows: 'a'#13#10'b'
    // becomes one string of four characters.
    for (;;) {
      char c = At(FPos);
      if (c == '\'') {
        ++FPos;
        for (;;) {
          if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r') Fail(t.Line, "unterminated string");
          char q = FText[FPos++];
          if (q == '\'') {
            // A quote followed by another is one literal quote, and the piece goes on: 'it''s'
            // gives it's. A single one closes the piece.
            if (At(FPos) != '\'') break;
            ++FPos;
          }
          t.Text += q;
        }
      } else if (c == '#') {
        ++FPos;
        bool hex = At(FPos) == '$';
        if (hex) ++FPos;
        int code = 0;
        size_t digits = 0;
        for (;; ++FPos, ++digits) {
          int d = hex ? HexValue(At(FPos)) : (IsDigit(At(FPos)) ? At(FPos) - '0' : -1);
          if (d < 0) break;
          code = code * (hex ? 16 : 10) + d;
          // Checked after each digit, so code is at most 255 * 16 + 15 = 4095 before the error and
          // a long run of digits cannot overflow it.
          if (code > 255) Fail(FLine, "character code out of range");
        }
        if (digits == 0) Fail(FLine, "character code expected after '#'");
        t.Text += static_cast<char>(static_cast<unsigned char>(code));
      } else {
        break;
      }
    }
  }

  void ScanBinary(TToken& t) {
    t.Kind = TToken::tkBinary;
    ++FPos;  // '{'
    // A picture's data is most of a description: the digits go through one table look-up
    // each, into a vector sized once.
    static const std::array<signed char, 256> kDigit = [] {
      std::array<signed char, 256> table{};
      table.fill(-1);
      for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = static_cast<signed char>(HexValue(static_cast<char>(c)));
      return table;
    }();
    const size_t close = FText.find('}', FPos);
    // Half the distance to the brace is an upper bound, since white space in between is counted as
    // digits. Without a closing brace nothing is reserved and the loop below reports the error.
    if (close != String::npos) t.Bytes.reserve((close - FPos) / 2);
    // Holds the first digit of a pair, or -1 between pairs. For 1F it becomes 1, then 1 * 16 + 15
    // = 31 is stored. White space leaves it alone, so a pair may be split across lines.
    int high = -1;
    for (;;) {
      if (FPos >= FText.size()) Fail(t.Line, "unterminated binary data");
      const char c = FText[FPos++];
      const int d = kDigit[static_cast<unsigned char>(c)];
      if (d >= 0) {
        if (high < 0) {
          high = d;
        } else {
          t.Bytes.push_back(static_cast<std::uint8_t>(high * 16 + d));
          high = -1;
        }
        continue;
      }
      if (c == '}') break;
      if (c == '\n') {
        ++FLine;
        continue;
      }
      if (c == '\r') {
        // FPos has already moved past the CR, so the character to look at is at FPos, not at FPos
        // + 1 as in SkipWhite.
        if (At(FPos) != '\n') ++FLine;
        continue;
      }
      if (c == ' ' || c == '\t') continue;
      Fail(FLine, String("invalid character '") + c + "' in binary data");
    }
    if (high >= 0) Fail(FLine, "odd number of hex digits in binary data");
  }

  // A reference, not a copy: the text must outlive the lexer.
  const String& FText;
  size_t FPos = 0;
  int FLine = 1;
  TToken FPeeked;
};

// A reference or event value, kept until the whole tree has been read.
struct TFixup {
  // Line is that of the property's name, so an error found after the whole text was read still
  // points to the place it came from.
  TComponent* Component;
  const TPropInfo* Prop;
  String PropName;
  String Value;
  int Line;
};

// The class name stands in for a component that has no name, so that messages do not show an empty
// one.
String DisplayName(const TComponent* c) { return c->Name().empty() ? String(c->ClassName()) : c->Name(); }

// Good for one description: the collected components, the fixups and the root's name are not reset
// between reads.
class TDescriptionReader {
 public:
  TDescriptionReader(TComponent* root, const String& text) : FRoot(root), FLex(text) {}

  void Read() {
    TToken header = FLex.Next();
    if (!header.IsKeyword("object")) Fail(header.Line, "'object' expected, found " + header.Describe());
    String name = ExpectIdent("component name");
    ExpectSymbol(':');
    TToken cls = FLex.Next();
    if (cls.Kind != TToken::tkIdent) Fail(cls.Line, "class name expected, found " + cls.Describe());
    // Checked before the root is touched, so a description of another class leaves it as it was.
    if (!SameText(cls.Text, FRoot->ClassName()))
      Fail(cls.Line, "the description is of class '" + cls.Text + "', not of " + FRoot->ClassName());
    FRootName = name;
    // The root's own object counts as the first level and stays open until Read returns.
    TNesting nesting(*this, header.Line);
    FRead.push_back(FRoot);
    FRoot->BeginLoading();
    ApplyStoredDefaults(FRoot);
    // A root that already has a name keeps it. The name in the text is still remembered in
    // FRootName, as references may use it.
    if (FRoot->Name().empty()) NameRoot(name, header.Line);
    ReadBody(FRoot);
    const TToken& rest = FLex.Peek();
    if (rest.Kind != TToken::tkEnd) Fail(rest.Line, "end of text expected, found " + rest.Describe());
    // A property may refer to a component described further down, so look-ups by name have to wait
    // until ReadBody has created them all.
    ResolveFixups();
    BindPublishedFields();
    for (TComponent* c : FRead) c->Loaded();
  }

 private:
  // One level of nesting (an object, or a set, list or collection value) while it is read.
  class TNesting {
   public:
    // The depth limit bounds the recursion of ReadBody through ReadChild, and of ReadValue through
    // ReadCollection, and with it the use of the stack. If the check throws, the destructor does
    // not run, which is right because the depth was not raised yet.
    TNesting(TDescriptionReader& reader, int line) : FReader(reader) {
      if (FReader.FDepth == TReader::MaxNestingDepth)
        Fail(line, "nested deeper than " + std::to_string(TReader::MaxNestingDepth) + " levels");
      ++FReader.FDepth;
    }
    ~TNesting() { --FReader.FDepth; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;

   private:
    TDescriptionReader& FReader;
  };

  String ExpectIdent(const char* what) {
    TToken t = FLex.Next();
    if (t.Kind != TToken::tkIdent) Fail(t.Line, String(what) + " expected, found " + t.Describe());
    return t.Text;
  }

  void ExpectSymbol(char c) {
    TToken t = FLex.Next();
    if (!t.IsSymbol(c)) Fail(t.Line, String("'") + c + "' expected, found " + t.Describe());
  }

  // The root takes the description's name, made unique among its owner's components.
  void NameRoot(const String& name, int line) {
    String unique = name;
    // The suffix is always put on the original name: if Form1 is taken the next tries are Form1_1
    // and Form1_2. A match that is the root itself is no conflict. Without an owner the name is
    // used as it stands.
    if (TComponent* owner = FRoot->Owner())
      for (int i = 1; owner->FindComponent(unique) && owner->FindComponent(unique) != FRoot; ++i)
        unique = name + "_" + std::to_string(i);
    try {
      FRoot->SetName(unique);
    } catch (const Exception& e) {
      Fail(line, e.Message());
    }
  }

  // Reads properties and nested objects up to and including the 'end' that closes comp. The caller
  // has consumed the header, and the nesting level is the caller's too.
  void ReadBody(TComponent* comp) {
    for (;;) {
      const TToken& t = FLex.Peek();
      if (t.Kind == TToken::tkEnd) Fail(t.Line, "'end' expected for " + DisplayName(comp) + ", found end of text");
      if (t.Kind != TToken::tkIdent) Fail(t.Line, "property name expected, found " + t.Describe());
      if (t.IsKeyword("end")) {
        FLex.Next();
        return;
      }
      if (t.IsKeyword("object")) {
        ReadChild(comp);
      } else if (t.IsKeyword("inherited") || t.IsKeyword("inline")) {
        Fail(t.Line, "'" + t.Text + "' objects are not supported");
      } else {
        TToken name = FLex.Next();
        ExpectSymbol('=');
        // The value is read completely before the property is looked up, so a syntax error in it
        // is reported ahead of an unknown property name.
        TValue value = ReadValue();
        SetProperty(comp, name.Text, value, name.Line);
      }
    }
  }

  void ReadChild(TComponent* parent) {
    int line = FLex.Next().Line;  // 'object'
    TNesting nesting(*this, line);
    String name = ExpectIdent("component name");
    ExpectSymbol(':');
    TToken cls = FLex.Next();
    if (cls.Kind != TToken::tkIdent) Fail(cls.Line, "class name expected, found " + cls.Describe());
    const TClassEntry* entry = TClassRegistry::Find(cls.Text);
    if (!entry) Fail(cls.Line, "unknown class '" + cls.Text + "'");
    if (!entry->Create) Fail(cls.Line, "class '" + cls.Text + "' cannot be created from a description");
    TComponent* comp = nullptr;
    try {
      // The root owns components of every depth; the nesting in the text only decides where Place
      // puts them. That is why FindComponent on the root is enough to resolve names later.
      comp = entry->Create(FRoot);
    } catch (const std::exception& e) {
      Fail(line, "cannot create " + name + ": " + e.what());
    }
    FRead.push_back(comp);
    // Loading starts before the name, the parent and the properties are set, so all of these
    // changes happen while the component is in the loading state.
    comp->BeginLoading();
    try {
      comp->SetName(name);
    } catch (const Exception& e) {
      Fail(line, e.Message());
    }
    // Placed before its body is read, so its properties are written, and its own children placed,
    // when it already has its parent.
    Place(comp, parent, line);
    ReadBody(comp);
  }

  // A description leaves out every property that has its declared default. Where a class
  // made without a description starts otherwise (a form made in code is placed by the
  // window system, a stored form where its description puts it), the declared default is
  // set before the stored values are read.
  void ApplyStoredDefaults(TComponent* comp) {
    static const char* const differing[] = {"Position"};
    for (const char* name : differing) {
      const TPropInfo* prop = TClassRegistry::FindProperty(comp->ClassInfo(), name);
      // Skips classes without the property, and properties that are not plain, cannot be written
      // or declare no default.
      if (!prop || prop->Kind != TPropInfo::pkPlain || !prop->Write || prop->Default.empty()) continue;
      TValue value;
      // Passed on in the form ReadValue gives a bare word, so the property's writer sees the same
      // as if the default stood in the text. This suits defaults that are identifiers, not numbers
      // or strings.
      value.Kind = TValue::vaIdent;
      value.Str = prop->Default;
      prop->Write(comp, value);
    }
  }

  // Controls join the enclosing windowed control; menu items join the enclosing menu or
  // item; other components are only owned by the root.
  void Place(TComponent* comp, TComponent* parent, int line) {
    if (auto* control = dynamic_cast<TControl*>(comp)) {
      // The parent may be any component, such as a menu, so whether it can hold controls is found
      // out here.
      auto* win = dynamic_cast<TWinControl*>(parent);
      if (!win)
        Fail(line, DisplayName(comp) + " (" + comp->ClassName() + ") cannot be placed on " + DisplayName(parent) + " (" +
                       parent->ClassName() + ")");
      control->SetParent(win);
    } else if (auto* item = dynamic_cast<TMenuItem*>(comp)) {
      // An item directly inside a menu goes to the menu's Items; one inside another item becomes
      // its subitem.
      if (auto* menu = dynamic_cast<TMainMenu*>(parent))
        menu->Items()->Add(item);
      else if (auto* popup = dynamic_cast<TPopupMenu*>(parent))
        popup->Items()->Add(item);
      else if (auto* parentItem = dynamic_cast<TMenuItem*>(parent))
        parentItem->Add(item);
    }
  }

  // Plain values are written at once, in the order of the text. References and events are only
  // checked for being a bare name here and then queued for ResolveFixups.
  void SetProperty(TComponent* comp, const String& name, const TValue& value, int line) {
    const TPropInfo* prop = TClassRegistry::FindProperty(comp->ClassInfo(), name);
    // Asked only to give a better message: a property that exists but is not published is told
    // apart from a misspelt one.
    if (!prop && TClassRegistry::Unpublished(comp->ClassInfo(), name))
      Fail(line, "property '" + name + "' is not published by " + comp->ClassName() + " (" + DisplayName(comp) + ")");
    if (!prop) Fail(line, "unknown property '" + name + "' of " + comp->ClassName());
    switch (prop->Kind) {
      case TPropInfo::pkPlain:
        if (!prop->Write) Fail(line, "property " + name + " of " + comp->ClassName() + " cannot be written");
        try {
          prop->Write(comp, value);
        } catch (const std::exception& e) {
          // The setter knows neither line nor component, so its message is wrapped in one that
          // names both.
          Fail(line, "invalid value for " + name + " of " + DisplayName(comp) + ": " + e.what());
        }
        break;
      case TPropInfo::pkReference:
        if (value.Kind != TValue::vaIdent) Fail(line, "component name expected for " + name + " of " + DisplayName(comp));
        FFixups.push_back(TFixup{comp, prop, name, value.Str, line});
        break;
      case TPropInfo::pkEvent:
        if (value.Kind != TValue::vaIdent) Fail(line, "method name expected for " + name + " of " + DisplayName(comp));
        FFixups.push_back(TFixup{comp, prop, name, value.Str, line});
        break;
    }
  }

  // A null result means 'nil' was written; a name that cannot be found throws instead.
  TComponent* FindReference(const TFixup& f) const {
    if (SameText(f.Value, "nil")) return nullptr;
    // The root may go by two names: if the text says Form1 and NameRoot made it Form1_1, both lead
    // to the root.
    if (SameText(f.Value, FRootName) || SameText(f.Value, FRoot->Name())) return FRoot;
    TComponent* target = FRoot->FindComponent(f.Value);
    if (!target)
      Fail(f.Line, "unknown component '" + f.Value + "' for " + f.PropName + " of " + DisplayName(f.Component));
    return target;
  }

  void ResolveFixups() {
    for (const TFixup& f : FFixups) {
      if (f.Prop->Kind == TPropInfo::pkReference) {
        TComponent* target = FindReference(f);
        try {
          f.Prop->SetReference(f.Component, target);
        } catch (const std::exception& e) {
          Fail(f.Line, "invalid reference '" + f.Value + "' for " + f.PropName + " of " + DisplayName(f.Component) + ": " +
                           e.what());
        }
      } else if (SameText(f.Value, "nil")) {
        f.Prop->SetEvent(f.Component, TMethod{});
      } else {
        // Handlers are looked up in the root's class, whichever component the event belongs to,
        // and are bound to the root as their object.
        const TMethodEntry* m = TClassRegistry::FindMethod(FRoot->ClassInfo(), f.Value);
        if (!m)
          Fail(f.Line, "unknown method '" + f.Value + "' of " + FRoot->ClassName() + " for " + f.PropName + " of " +
                           DisplayName(f.Component));
        TMethod method = m->Bind(FRoot);
        // There are two ways not to fit: Bind returns no code, or SetEvent rejects the method with
        // EPropertyError. Both lead to the same message; other exceptions pass through unchanged.
        bool fits = method.Code != nullptr;
        if (fits) {
          try {
            f.Prop->SetEvent(f.Component, method);
          } catch (const EPropertyError&) {
            fits = false;
          }
        }
        if (!fits)
          Fail(f.Line, "method '" + f.Value + "' does not fit " + f.PropName + " of " + DisplayName(f.Component));
      }
    }
  }

  // Every published field of the root's class and its parents takes the root's component
  // of its name.
  void BindPublishedFields() {
    for (const TFieldEntry* f : TClassRegistry::PublishedFields(FRoot->ClassInfo())) {
      TComponent* target = FRoot->FindComponent(f->Name);
      // Assign reports by its result whether the component could be stored in the field, so a
      // component of the right name but the wrong class also ends in the error below.
      if (target && f->Assign(FRoot, target)) continue;
      // Thrown without a line, as a component that is absent has no place in the text to point to.
      String message = String("The description of ") + FRoot->ClassName() + " has no " + f->Class->Name + " named " + f->Name;
      if (target) message += " (" + target->Name() + " is a " + target->ClassName() + ")";
      throw EReadError(message);
    }
  }

  // ---- values -----------------------------------------------------------------------

  TValue ReadValue() {
    TToken t = FLex.Next();
    TValue v;
    v.Line = t.Line;
    switch (t.Kind) {
      case TToken::tkInteger:
        v.Kind = TValue::vaInteger;
        v.Int = t.Int;
        return v;
      case TToken::tkString:
        v.Kind = TValue::vaString;
        v.Str = ReadConcatenation(std::move(t.Text));
        return v;
      case TToken::tkIdent:
        // In 'Caption =' followed by 'end' the value was left out. Taking the word as a value
        // would swallow the end of the object and shift the error to a later place.
        if (t.IsKeyword("end") || t.IsKeyword("object")) break;
        v.Kind = TValue::vaIdent;
        v.Str = t.Text;
        return v;
      case TToken::tkBinary:
        v.Kind = TValue::vaBinary;
        v.Bytes = std::move(t.Bytes);
        return v;
      case TToken::tkSymbol:
        if (t.IsSymbol('[') || t.IsSymbol('(') || t.IsSymbol('<')) {
          // Lives until the chosen reader returns, so a collection inside a collection item counts
          // as one level more.
          TNesting nesting(*this, t.Line);
          if (t.IsSymbol('[')) return ReadSet(v);
          if (t.IsSymbol('(')) return ReadList(v);
          return ReadCollection(v);
        }
        break;
      case TToken::tkEnd:
        break;
    }
    Fail(t.Line, "value expected, found " + t.Describe());
  }

  String ReadConcatenation(String s) {
    // Only peeks for the '+', so the token after the last string is left for the caller: 'ab' +
    // 'cd' followed by a property name gives abcd and keeps the name.
    while (FLex.Peek().IsSymbol('+')) {
      FLex.Next();
      TToken next = FLex.Next();
      if (next.Kind != TToken::tkString) Fail(next.Line, "string expected after '+', found " + next.Describe());
      s += next.Text;
    }
    return s;
  }

  TValue ReadSet(TValue& v) {
    v.Kind = TValue::vaSet;
    // The empty set is handled apart because the loop wants an identifier first; this also makes a
    // trailing comma, as in [a,], an error.
    if (FLex.Peek().IsSymbol(']')) {
      FLex.Next();
      return v;
    }
    for (;;) {
      TToken item = FLex.Next();
      if (item.Kind != TToken::tkIdent) Fail(item.Line, "identifier expected in set, found " + item.Describe());
      v.Items.push_back(item.Text);
      TToken sep = FLex.Next();
      if (sep.IsSymbol(']')) return v;
      if (!sep.IsSymbol(',')) Fail(sep.Line, "',' or ']' expected in set, found " + sep.Describe());
    }
  }

  TValue ReadList(TValue& v) {
    v.Kind = TValue::vaList;
    // Strings follow each other without commas, and '+' binds within an item: ('a' 'b' + 'c') has
    // the two items a and bc.
    for (;;) {
      TToken t = FLex.Next();
      if (t.IsSymbol(')')) return v;
      if (t.Kind != TToken::tkString) Fail(t.Line, "string or ')' expected in list, found " + t.Describe());
      v.Items.push_back(ReadConcatenation(std::move(t.Text)));
    }
  }

  TValue ReadCollection(TValue& v) {
    v.Kind = TValue::vaCollection;
    for (;;) {
      TToken t = FLex.Next();
      if (t.IsSymbol('>')) return v;
      if (!t.IsKeyword("item")) Fail(t.Line, "'item' or '>' expected in collection, found " + t.Describe());
      // The pairs keep the order of the text, repeated names included. Names are not checked here;
      // they go on with the collection to the property's writer.
      std::vector<std::pair<String, TValue>> item;
      for (;;) {
        TToken name = FLex.Next();
        if (name.IsKeyword("end")) break;
        if (name.Kind != TToken::tkIdent) Fail(name.Line, "property name or 'end' expected in item, found " + name.Describe());
        ExpectSymbol('=');
        // Recursive: an item's value may itself be a set, list or collection.
        item.emplace_back(name.Text, ReadValue());
      }
      v.Collection.push_back(std::move(item));
    }
  }

  TComponent* FRoot;
  TLexer FLex;
  String FRootName;
  std::vector<TComponent*> FRead;  // in creation order, the root first
  std::vector<TFixup> FFixups;     // in the order of the text
  int FDepth = 0;                  // objects and values open around the current token
};

}  // namespace

// Loaded runs in creation order with the root first, as the root is the first component
// the description creates; every component is still csLoading while references are
// resolved, events bound and the root's published fields filled. After an error the components created so far stay owned
// (and placed) by the root, which frees them.
void TReader::ReadRootComponent(TComponent* root, const String& text) {
  // Tested first, as reading the header already uses the root's class name.
  if (!root) throw EReadError("No root component to read into");
  TDescriptionReader(root, text).Read();
}
