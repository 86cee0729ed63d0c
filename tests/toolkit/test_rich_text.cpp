// Rich text: the RTF reader's document model, what breaks it, the rich edit's Lines and
// LoadFromStream, and the Windows-1252 conversions the model's text goes through.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

#include "toolkit/Cp1252.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/RichText.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Streams.h"

namespace {

// A document written compactly: a run's format in brackets before its text ("[b s32
// #ffff40 f=Verdana]text"; plain runs have none), "|" between paragraphs.
std::string Dump(const TRichTextDocument& doc) {
  std::string out;
  for (size_t i = 0; i < doc.Paragraphs.size(); ++i) {
    // The bar is written before each paragraph but the first, so an empty paragraph in the middle
    // shows as "||" and one at the end as a closing "|".
    if (i > 0) out += "|";
    for (const TRichTextRun& r : doc.Paragraphs[i].Runs) {
      std::string attrs;
      // Attributes are joined by single blanks in the fixed order of the checks below, so an
      // expected string must list them as b, i, u, size, colour, font.
      auto add = [&](const std::string& a) { attrs += (attrs.empty() ? "" : " ") + a; };
      const TRichTextFormat& f = r.Format;
      if (f.Bold) add("b");
      if (f.Italic) add("i");
      if (f.Underline) add("u");
      if (f.HalfPoints) add("s" + std::to_string(f.HalfPoints));
      if (f.HasColor) {
        char buf[16];
        // Red sits in the lowest byte of Color, so that byte is printed first: red 255, green 255,
        // blue 64 gives #ffff40.
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", unsigned(f.Color & 0xFF), unsigned((f.Color >> 8) & 0xFF),
                      unsigned((f.Color >> 16) & 0xFF));
        add(buf);
      }
      if (!f.FontName.empty()) add("f=" + f.FontName);
      // A plain run gets no empty brackets and simply follows the text before it: in "a[b]bc[b]de"
      // the c and the e are plain, only b and d are bold.
      if (!attrs.empty()) out += "[" + attrs + "]";
      out += r.Text;
    }
  }
  return out;
}

// One row of a table: Name labels it in failures, Rtf is the source given to the reader, Document
// is the result as Dump writes it.
struct TRtfCase {
  const char* Name;
  const char* Rtf;
  const char* Document;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TRtfCase. Without it a failing row is printed as the raw bytes of its pointers.
void PrintTo(const TRtfCase& c, std::ostream* os) { *os << c.Name; }

const TRtfCase kReadCases[] = {
    {"header groups are read, not shown",
     R"({\rtf1\ansi{\fonttbl{\f0\fswiss\fprq2\fcharset0 Verdana;}}{\colortbl\red64\green64\blue64;}Hello})", "Hello"},
    {"groups restore the format they started with", R"({\rtf1 a{\b b}c\b d\b0 e})", "a[b]bc[b]de"},
    {"italic and underline switch like bold", R"({\rtf1 {\i x}{\ul y\ulnone z}})", "[i]x[u]yz"},
    {"size in half points and colour from the table",
     R"({\rtf1{\colortbl\red64\green64\blue64;\red255\green255\blue64;}\fs32\cf0 big{\cf1\fs24 yel}})",
     "[s32 #404040]big[s24 #ffff40]yel"},
    {"an empty table entry or an index past the table is the control's colour",
     R"({\rtf1{\colortbl;\red1\green2\blue3;}\cf0 a\cf1 b\cf9 c})", "a[#010203]bc"},
    {"plain resets the character format", R"({\rtf1\b\i\fs40 a\plain b})", "[b i s40]ab"},
    {"fonts come from the font table, the default one from deff",
     R"({\rtf1\deff1{\fonttbl{\f0 Verdana;}{\f1\fmodern Courier New;}}x\f0 sans\f1 mono})",
     "[f=Courier New]x[f=Verdana]sans[f=Courier New]mono"},
    {"par ends a paragraph, line breaks inside it", R"({\rtf1 a\par b\line c\par\par d})", "a|b\xE2\x80\xA8" "c||d"},
    {"the delimiting blank belongs to the word, a second one is text", R"({\rtf1 x\emdash  y})", "x\xE2\x80\x94 y"},
    {"named characters and hex escapes in the code page",
     R"({\rtf1\ansi\ansicpg1252 \'e9\'80\bullet\lquote\rquote\ldblquote\rdblquote\~\endash\tab.})",
     "\xC3\xA9\xE2\x82\xAC\xE2\x80\xA2\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xC2\xA0\xE2\x80\x93\t."},
    {"unicode with its fallback skipped as \\uc says",
     R"({\rtf1 \u8364?\uc2\u945 ab!\uc1\u-4064\'3fz\u55357\u56832?.})",
     "\xE2\x82\xAC\xCE\xB1!\xEF\x80\xA0z\xF0\x9F\x98\x80."},
    {"a code page the reader does not know shows its upper half as replacements",
     R"({\rtf1\ansi\ansicpg1251 \'e9a})", "\xEF\xBF\xBD" "a"},
    {"escaped braces and backslash", R"({\rtf1 \{a\}\\})", "{a}\\"},
    {"unknown words are ignored, starred groups and non-text destinations skipped",
     R"({\rtf1\viewkind4\uc1\pard\lang1033{\*\generator Writer 5;}{\stylesheet{\s0 Normal;}}{\info{\title T}}x\foo12 y{\*\unknowndest {\b z}}})",
     "xy"},
    {"line ends of the source carry no meaning", "{\\rtf1 a\r\nb\\b\r\nc}", "ab[b]c"},
    {"a backslash before a line end ends a paragraph", "{\\rtf1 a\\\nb}", "a|b"},
    {"characters of the code page above 127", "{\\rtf1 \x93q\x94 \x85}", "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\xA6"},
    {"text after the document's group is not part of it", R"({\rtf1 a}b{c})", "a"},
};

// It holds no state and only ties the parameter type to a suite name, so that this table is run
// and reported apart from the broken one.
class RichTextRead : public ::testing::TestWithParam<TRtfCase> {};

TEST_P(RichTextRead, BuildsTheDocument) {
  const TRtfCase& c = GetParam();
  // Dump returns a std::string, so the texts are compared and not the pointers.
  EXPECT_EQ(Dump(ReadRichText(c.Rtf)), c.Document) << c.Name;
}

// Each test is numbered by its row, from BuildsTheDocument/0 on, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Syntax, RichTextRead, ::testing::ValuesIn(kReadCases));

// Broken input ends the document where it breaks; what came before stays.
const TRtfCase kBrokenCases[] = {
    {"a document cut short keeps what it had", R"({\rtf1 a\par {\b open)", "a|[b]open"},
    {"a document ending right after a control word", "{\\rtf1 a\\b", "a"},
    {"a backslash at the very end", "{\\rtf1 a\\", "a"},
    {"a hex escape without its digits", R"({\rtf1 a\'4 b})", "a"},
    {"a parameter too long to be a number", R"({\rtf1 a\fs123456789012 b})", "a"},
    {"a parameter beyond 32 bits", R"({\rtf1 a\cf4294967296 b})", "a"},
    {"a control word too long to be one", R"({\rtf1 a\abcdefghijklmnopqrstuvwxyzabcdefghij b})", "a"},
    {"sizes past the largest are held there", R"({\rtf1\fs999999 a})", "[s3276]a"},
    {"lone surrogate halves show nothing", R"({\rtf1 a\u-10179?b\u-8694?c})", "abc"},
    {"colour parts outside a byte are held in it", R"({\rtf1{\colortbl\red999\green-5\blue64;}\cf0 a})", "[#ff0040]a"},
};

class RichTextBroken : public ::testing::TestWithParam<TRtfCase> {};

TEST_P(RichTextBroken, EndsWhereItBreaks) {
  const TRtfCase& c = GetParam();
  // A break shows only in what is missing from the document. The rows with values out of range
  // read on instead: \fs999999 is held at 3276, and colour parts 999, -5, 64 become 255, 0, 64,
  // hence #ff0040.
  EXPECT_EQ(Dump(ReadRichText(c.Rtf)), c.Document) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Malformed, RichTextBroken, ::testing::ValuesIn(kBrokenCases));

TEST(RichText, NestingDeeperThanTheLimitEndsTheDocument) {
  // The document's own group counts as the first level, so both loops start at 1: nested(3) is
  // {\rtf1 a{{b}}}.
  auto nested = [](int depth) {
    String s = "{\\rtf1 a";
    for (int i = 1; i < depth; ++i) s += "{";
    s += "b";
    for (int i = 1; i < depth; ++i) s += "}";
    return s + "}";
  };
  EXPECT_EQ(Dump(ReadRichText(nested(kMaxRichTextDepth))), "ab");
  // One level past the limit ends the reading at that brace, before b; the a already read stays.
  EXPECT_EQ(Dump(ReadRichText(nested(kMaxRichTextDepth + 1))), "a");
  // Far deeper than any stack could hold if the reader recursed.
  EXPECT_EQ(Dump(ReadRichText(String(1000000, '{'))), "");
}

// The help document's structure: a bold title, coloured bold phrases in body text, the
// note's em dash, paragraphs from \par, and the mark format of each paragraph.
TEST(RichText, HelpDocumentModel) {
  const String rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
      "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;\\red255\\green64\\blue64;}"
      "\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0\r\n{\\b Vandrel Corvel-2 Series Settings Program}\\par\\par\\fs24\r\n"
      "{\\cf1\\fs24\\b Yellow circles} provide information.\\par\\par\r\n"
      "{\\fs32\\b Note:} Make sure \\emdash  the options.\\par\\par\r\n}";
  const TRichTextDocument doc = ReadRichText(rtf);
  // The \fs32 and \b of a phrase end with its group, so the text after "Note:" is back at size 24
  // and not bold. The line ends in the source add nothing.
  EXPECT_EQ(Dump(doc),
            "[b s32 #404040 f=Verdana]Vandrel Corvel-2 Series Settings Program||[b s24 #ffff40 f=Verdana]Yellow circles"
            "[s24 #404040 f=Verdana] provide information.||[b s32 #404040 f=Verdana]Note:[s24 #404040 f=Verdana] Make sure "
            "\xE2\x80\x94 the options.|");
  // Six \par marks make six paragraphs: the last mark ends the sixth and opens no seventh.
  ASSERT_EQ(doc.Paragraphs.size(), 6u);
  // The mark takes the format in force at its \par. Here \fs24 comes only after both marks, so the
  // empty line still has 32.
  EXPECT_EQ(doc.Paragraphs[1].EndFormat.HalfPoints, 32);  // the empty line under the title
  EXPECT_EQ(doc.Paragraphs[5].EndFormat.HalfPoints, 24);
  // This text is in Windows-1252, so the em dash is the single byte 0x97, and each paragraph ends
  // in CR LF, the last one too.
  EXPECT_EQ(doc.LinesText(),
            "Vandrel Corvel-2 Series Settings Program\r\n\r\nYellow circles provide information.\r\n\r\n"
            "Note: Make sure \x97 the options.\r\n\r\n");
}

TEST(RichText, TellsRtfFromPlainText) {
  EXPECT_TRUE(IsRichText("{\\rtf1 x}"));
  // Blanks and line ends before the opening brace are passed over; other text before it, as in the
  // next check, makes the whole plain.
  EXPECT_TRUE(IsRichText("\r\n  {\\rtf1 x}"));
  EXPECT_FALSE(IsRichText("plain {\\rtf1"));
  EXPECT_FALSE(IsRichText("{\\rt"));
  EXPECT_FALSE(IsRichText(""));
}

TEST(RichText, PlainTextAndLinesOfADocument) {
  const TRichTextDocument doc = ReadRichText("{\\rtf1 a\\line b\\par\\u945?\\par c}");
  EXPECT_EQ(doc.PlainText(), "a\nb\n\xCE\xB1\nc");
  // The model holds the alpha itself, its fallback having been skipped; the question mark comes
  // from the conversion to Windows-1252, which has no alpha. A \line and a \par both end a line
  // here.
  EXPECT_EQ(doc.LinesText(), "a\r\nb\r\n?\r\nc\r\n");
  // CR LF counts as one line end, a lone CR or LF as one each, and a line end at the close opens
  // no further paragraph.
  EXPECT_EQ(Dump(PlainRichText("x\r\n\r\ny\rz\n")), "x||y|z");
  // Plain input is taken as Windows-1252 and kept as UTF-8. With at(), an empty document throws
  // and fails the test instead of reading out of bounds.
  EXPECT_EQ(PlainRichText("\xE9").Paragraphs.at(0).Runs.at(0).Text, "\xC3\xA9");
}

// ---- the rich edit ----------------------------------------------------------------------

class RichEditTest : public ::testing::Test {
 protected:
  // Members are built in the order declared: the session has to come before the form, and the form
  // before the edit it owns.
  THeadlessSession Session;
  TForm* Form = new TForm(Application);
  TRichEdit* Rich = new TRichEdit(Form);
};

TEST_F(RichEditTest, LoadFromStreamReadsRtfAndTheLinesHoldItsText) {
  Rich->SetParent(Form);
  Form->Show();  // the handle exists before the load and is told of it
  // \cf0 picks red because the table has no empty entry ahead of it. The closing \par ends "body"
  // without adding a third line.
  TStringStream stream("{\\rtf1{\\colortbl\\red255\\green0\\blue0;}{\\cf0\\b Title}\\par body\\par}");
  Rich->Lines().LoadFromStream(stream);
  EXPECT_EQ(Rich->Lines().Count(), 2);
  EXPECT_EQ(Rich->Lines()[0], "Title");
  EXPECT_EQ(Rich->Lines()[1], "body");
  EXPECT_EQ(Dump(Rich->Document()), "[b #ff0000]Title|body");
}

TEST_F(RichEditTest, PlainStreamsAndLinesSetFromCodeShowAsPlainParagraphs) {
  TStringStream plain("one\r\ntwo");
  Rich->Lines().LoadFromStream(plain);
  EXPECT_EQ(Dump(Rich->Document()), "one|two");
  TStringStream rtf("{\\rtf1 {\\b x}}");
  Rich->Lines().LoadFromStream(rtf);
  EXPECT_EQ(Dump(Rich->Document()), "[b]x");
  // A change to the lines from code rebuilds the document from their text, so x loses its bold as
  // well.
  Rich->Lines().Add("y");
  EXPECT_EQ(Dump(Rich->Document()), "x|y");
  Rich->SetText("z");
  EXPECT_EQ(Dump(Rich->Document()), "z");
}

TEST(Streams, StringStreamReadsFromItsPosition) {
  TStringStream s("abcdef");
  char buf[4];
  EXPECT_EQ(s.Read(buf, 4), 4);
  // Read puts no terminator after the bytes, so the length is passed along.
  EXPECT_EQ(String(buf, 4), "abcd");
  EXPECT_EQ(s.ReadRest(), "ef");
  // At the end a read gives 0 bytes and does not fail.
  EXPECT_EQ(s.Read(buf, 4), 0);
  s.SetPosition(2);
  TStringList lines;
  // Loading starts at the stream's position, 2 here, not at its beginning. Text() then closes the
  // line with a CR LF the source did not have.
  lines.LoadFromStream(s);
  EXPECT_EQ(lines.Text(), "cdef\r\n");
}

// ---- Windows-1252 -----------------------------------------------------------------------

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  String all;
  // The counter is an int because an unsigned char would wrap to 0 and never reach 256. Byte 0 is
  // not covered.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, MapsTheCodePagesOwnCharacters) {
  struct Case {
    unsigned char Byte;
    char32_t CodePoint;
  };
  // From 0x80 to 0x9F the code page has characters of its own, except bytes like 0x81, which keep
  // their number; 'A' and the bytes from 0xA0 up equal their code points.
  const Case cases[] = {{'A', U'A'},    {0x80, 0x20AC}, {0x85, 0x2026}, {0x93, 0x201C}, {0x97, 0x2014},
                        {0x9F, 0x0178}, {0x81, 0x0081}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToCodePoint(c.Byte), c.CodePoint) << int(c.Byte);
    // The cast keeps bytes from 0x80 up from comparing as negative numbers where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(CodePointToCp1252(c.CodePoint)), c.Byte) << int(c.Byte);
  }
}

TEST(Cp1252, WhatTheCodePageLacksBecomesAQuestionMark) {
  // One mark stands for a whole character, however many bytes it has: two for the alpha, four for
  // the emoji.
  EXPECT_EQ(Utf8ToCp1252("\xCE\xB1-\xF0\x9F\x98\x80"), "?-?");   // alpha, an emoji
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");                        // cut sequence
  // Only the broken byte is replaced: the "(" after the lone lead byte is kept as text and not
  // swallowed with it.
  EXPECT_EQ(Utf8ToCp1252("\x80x\xC3(y"), "?x?(y");               // stray and broken bytes
  EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC\xC3\xA9"), "\x80\xE9");  // euro sign, e acute
}

}  // namespace
