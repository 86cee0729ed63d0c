// The backend's text conversions: RTF for the rich text view and Windows-1252 for every
// string that crosses to Qt. Pure logic: no display needed.
#include <gtest/gtest.h>

#include <cstdio>

#include "Cp1252.h"
#include "RtfToHtml.h"

namespace {

// Runs written compactly: a run's format in brackets before its text ("[b s32 #ffff40
// f=Verdana]text"; plain runs have none), a line break as "|".
std::string Dump(const std::vector<TRtfRun>& runs) {
  std::string out;
  for (const TRtfRun& r : runs) {
    // A break is a run of its own, recognised by its text being exactly one newline. Its format is
    // left out, so expected strings say nothing about whether a break was bold or coloured.
    if (r.Text == "\n") {
      out += "|";
      continue;
    }
    std::string attrs;
    // The blank goes in front of each attribute but the first, so the order of the calls below is
    // the order expected strings must use: b, i, u, size, colour, font.
    auto add = [&](const std::string& a) { attrs += (attrs.empty() ? "" : " ") + a; };
    if (r.Bold) add("b");
    if (r.Italic) add("i");
    if (r.Underline) add("u");
    // Zero stands for no size given and prints nothing; 32 half-points print as "s32".
    if (r.HalfPoints) add("s" + std::to_string(r.HalfPoints));
    if (r.HasColor) {
      char buf[16];
      // Padding to six digits keeps leading zeros: red 1, green 2, blue 3 is 0x010203 and prints
      // "#010203".
      std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(r.Color));
      add(buf);
    }
    if (!r.Font.empty()) add("f=" + r.Font);
    // A plain run adds no brackets, so its text follows the formatted run directly: "a[b]bc[b]de"
    // reads as plain a, bold b, plain c, bold d, plain e.
    if (!attrs.empty()) out += "[" + attrs + "]";
    out += r.Text;
  }
  return out;
}

// Rtf holds source bytes in Windows-1252, while Runs is in Dump's notation with its text in UTF-8.
struct TRtfCase {
  const char* Name;
  const char* Rtf;
  const char* Runs;
};

const TRtfCase kRtfCases[] = {
    {"header groups are read, not shown",
     R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss\fprq2\fcharset0 Verdana;}}{\colortbl\red64\green64\blue64;}Hello})",
     "Hello"},
    {"groups restore the format they started with", R"({\rtf1 a{\b b}c\b d\b0 e})", "a[b]bc[b]de"},
    {"italic and underline switch like bold", R"({\rtf1 {\i x}{\ul y\ulnone z}})", "[i]x[u]yz"},
    {"size in half-points and colour from the table",
     R"({\rtf1{\colortbl\red64\green64\blue64;\red255\green255\blue64;}\fs32\cf0 big{\cf1\fs24 yel}})",
     "[s32 #404040]big[s24 #ffff40]yel"},
    {"an empty table entry is the view's own colour", R"({\rtf1{\colortbl;\red1\green2\blue3;}\cf0 a\cf1 b\cf9 c})",
     "a[#010203]bc"},
    {"plain resets the character format", R"({\rtf1\b\i\fs40 a\plain b})", "[b i s40]ab"},
    {"fonts come from the font table", R"({\rtf1{\fonttbl{\f0 Verdana;}{\f1\fmodern Courier New;}}\f1 mono\f0 sans})",
     "[f=Courier New]mono[f=Verdana]sans"},
    {"paragraphs and lines break", R"({\rtf1 a\par b\line c\par\par})", "a|b|c||"},
    {"the delimiting blank belongs to the word, a second one is text", R"({\rtf1 x\emdash  y})", "x\xE2\x80\x94 y"},
    {"named characters, hex escapes and unicode with fallback",
     R"({\rtf1 \'e9\'80\bullet\lquote\rquote\ldblquote\rdblquote\~\u8364?\uc2\u945 ab!})",
     "\xC3\xA9\xE2\x82\xAC\xE2\x80\xA2\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xC2\xA0\xE2\x82\xAC\xCE\xB1!"},
    {"escaped braces and backslash", R"({\rtf1 \{a\}\\})", "{a}\\"},
    {"unknown words are ignored and starred groups skipped",
     R"({\rtf1\viewkind4\uc1\pard\lang1033{\*\generator Writer 5;}{\stylesheet{\s0 Normal;}}{\info{\title T}}x\foo12 y})",
     "xy"},
    {"line ends of the source carry no meaning", "{\\rtf1 a\r\nb\\b\r\nc}", "ab[b]c"},
    {"a backslash before a line end breaks the line", "{\\rtf1 a\\\nb}", "a|b"},
    {"characters of the code page above 127", "{\\rtf1 \x93q\x94 \x85}", "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\xA6"},
    {"a truncated document keeps what it had", R"({\rtf1 {\b open)", "[b]open"},
};

class RtfRuns : public ::testing::TestWithParam<TRtfCase> {};

TEST_P(RtfRuns, ReadAsExpected) {
  const TRtfCase& c = GetParam();
  // The instances are numbered, not named, so the case's name is added to a failure.
  EXPECT_EQ(Dump(ParseRtf(c.Rtf)), c.Runs) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Subset, RtfRuns, ::testing::ValuesIn(kRtfCases));

// A help text as the setup supporter builds it: title, coloured bold phrases,
// the note with its em dash, and nothing of the header.
TEST(RtfToHtml, HelpDocumentShowsItsTextAndFormats) {
  // The colour table has no empty first entry, so \cf0 is the grey 64,64,64 and \cf1 the yellow.
  // Each group's closing brace brings back the format before it, here \cf0 with \fs24 for the text
  // after the coloured phrase.
  const String rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
      "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;\\red255\\green64\\blue64;}"
      "\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0\r\n{\\b Vandrel Corvel-2 Series Settings Program}\\par\\par\\fs24\r\n"
      "{\\cf1\\fs24\\b Yellow circles} provide information.\\par\\par\r\n"
      "{\\fs32\\b Note:} Make sure \\emdash  the options.\\par\\par\r\n}";
  const std::vector<TRtfRun> runs = ParseRtf(rtf);
  EXPECT_EQ(RtfPlainText(runs),
            "Vandrel Corvel-2 Series Settings Program\n\nYellow circles provide information.\n\nNote: Make sure \xE2\x80\x94 "
            "the options.\n\n");
  EXPECT_EQ(Dump(runs),
            "[b s32 #404040 f=Verdana]Vandrel Corvel-2 Series Settings Program||[b s24 #ffff40 f=Verdana]Yellow circles"
            "[s24 #404040 f=Verdana] provide information.||[b s32 #404040 f=Verdana]Note:[s24 #404040 f=Verdana] Make sure "
            "\xE2\x80\x94 the options.||");
  // 24 half-points come out as 12pt. The match covers the whole style, so the order of its
  // properties counts too.
  const std::string html = RtfRunsToHtml(runs);
  EXPECT_NE(html.find("<span style=\"font-weight:bold; font-size:12pt; color:#ffff40; font-family:'Verdana'\">Yellow "
                      "circles</span>"),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("fonttbl"), std::string::npos);
  // The semicolon directly after the name occurs in the font table; in a style, a quote follows
  // the name.
  EXPECT_EQ(html.find("Verdana;"), std::string::npos);
}

TEST(RtfToHtml, EscapesMarkupKeepsBlanksAndBreaksLines) {
  // Built by hand to test the HTML writer without the parser. The first two runs keep their
  // default format and so get no span.
  std::vector<TRtfRun> runs(3);
  runs[0].Text = "a <b> & \"c\"  d";
  runs[1].Text = "\n";
  runs[2].Text = "e";
  // An odd count needs the half point: 21 becomes 10.5pt.
  runs[2].HalfPoints = 21;
  // Of two blanks in a row the first stays and the second becomes a no-break space; single blanks
  // are left alone.
  EXPECT_EQ(RtfRunsToHtml(runs),
            "<html><body><p style=\"margin:0px; white-space:pre-wrap\">a &lt;b&gt; &amp; &quot;c&quot; &nbsp;d<br />"
            "<span style=\"font-size:10.5pt\">e</span></p></body></html>");
}

TEST(RtfToHtml, TellsRtfFromPlainText) {
  EXPECT_TRUE(LooksLikeRtf("{\\rtf1 x}"));
  EXPECT_TRUE(LooksLikeRtf("\r\n  {\\rtf1 x}"));
  EXPECT_FALSE(LooksLikeRtf("plain {\\rtf1"));
  // One character short of the "{\rtf" opening.
  EXPECT_FALSE(LooksLikeRtf("{\\rt"));
  EXPECT_FALSE(LooksLikeRtf(""));
}

// ---- Windows-1252 -----------------------------------------------------------------------

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  String all;
  // Starts at 1, leaving out the zero byte.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, MapsTheCodePagesOwnCharacters) {
  struct Case {
    unsigned char Byte;
    char32_t CodePoint;
  };
  // 0x81 has no character in the code page and maps to the code point of the same value, which
  // lets it survive the round trip.
  const Case cases[] = {{'A', U'A'},      {0x80, 0x20AC}, {0x85, 0x2026}, {0x93, 0x201C}, {0x97, 0x2014},
                        {0x9F, 0x0178},   {0x81, 0x0081}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToCodePoint(c.Byte), c.CodePoint) << int(c.Byte);
    // Where char is signed, 0x80 would compare as -128 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(CodePointToCp1252(c.CodePoint)), c.Byte) << int(c.Byte);
  }
}

TEST(Cp1252, WhatTheCodePageLacksBecomesAQuestionMark) {
  // One question mark per character, not per byte: alpha has two bytes and the emoji four.
  EXPECT_EQ(Utf8ToCp1252("\xCE\xB1-\xF0\x9F\x98\x80"), "?-?");         // alpha, an emoji
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");                              // cut sequence
  // A broken lead byte costs only itself: 0xC3 becomes "?" and the "(" after it is kept.
  EXPECT_EQ(Utf8ToCp1252("\x80x\xC3(y"), "?x?(y");                     // stray and broken bytes
  EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC\xC3\xA9"), "\x80\xE9");        // euro sign, e acute
}

}  // namespace
