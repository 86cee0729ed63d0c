// Reading form descriptions that are wrong: malformed text named with its line, what stays
// after an error, and nesting beyond the reader's limit.
#include "tests/toolkit/FormReaderFixture.h"

namespace {
class FormReaderErrorTest : public FormReaderTest {};
}  // namespace

TEST_F(FormReaderErrorTest, MalformedDescriptionsNameTheProblemAndItsLine) {
  struct Case {
    const char* What;
    const char* Text;
    const char* Message;
  };
  const Case cases[] = {
      {"unknown class", "object F: TReaderTestForm\n  object X: TNoSuchClass\n  end\nend\n",
       "Line 2: unknown class 'TNoSuchClass'"},
      {"unknown property", "object F: TReaderTestForm\n  object L: TLabel\n    Colour = clRed\n  end\nend\n",
       "Line 3: unknown property 'Colour' of TLabel"},
      {"unknown component", "object F: TReaderTestForm\n  Caption = 'x'\n  Menu = MainMenu2\nend\n",
       "Line 3: unknown component 'MainMenu2' for Menu of F"},
      {"unknown method", "object F: TReaderTestForm\n  object L: TLabel\n\n    OnClick = LabelKlick\n  end\nend\n",
       "Line 4: unknown method 'LabelKlick' of TReaderTestForm for OnClick of L"},
      {"method of another signature", "object F: TReaderTestForm\n  object L: TLabel\n    OnMouseDown = ItemClick\n  end\nend\n",
       "Line 3: method 'ItemClick' does not fit OnMouseDown of L"},
      {"unknown member of a set", "object F: TReaderTestForm\n  Font.Style = [fsBold, fsHeavy]\nend\n",
       "Line 2: invalid value for Font.Style of F: Invalid property value fsHeavy"},
      {"set without commas", "object F: TReaderTestForm\n  Anchors = [akLeft akTop]\nend\n",
       "Line 2: ',' or ']' expected in set, found 'akTop'"},
      {"unknown enumerator", "object F: TReaderTestForm\n  Align = alMiddle\nend\n",
       "Line 2: invalid value for Align of F: Invalid property value alMiddle"},
      {"wrong kind of value", "object F: TReaderTestForm\n  Left = 'ten'\nend\n",
       "Line 2: invalid value for Left of F: An integer expected, found a string"},
      {"unterminated string", "object F: TReaderTestForm\n  Caption = 'abc\n  Left = 1\nend\n", "Line 2: unterminated string"},
      {"missing end", "object F: TReaderTestForm\n  object L: TLabel\n    Left = 1\nend\n",
       "Line 5: 'end' expected for F, found end of text"},
      {"wrong root class", "object F: TForm\nend\n", "Line 1: the description is of class 'TForm', not of TReaderTestForm"},
      {"text after the root", "object F: TReaderTestForm\nend\nobject G: TReaderTestForm\nend\n",
       "Line 3: end of text expected, found 'object'"},
      {"duplicate name", "object F: TReaderTestForm\n  object L: TLabel\n  end\n  object l: TLabel\n  end\nend\n",
       "Line 4: A component named l already exists"},
      {"control outside a windowed control", "object F: TReaderTestForm\n  object M: TMainMenu\n    object L: TLabel\n    end\n  end\nend\n",
       "Line 3: L (TLabel) cannot be placed on M (TMainMenu)"},
      {"odd binary data", "object F: TReaderTestForm\n  object P: TReaderProbe\n    Data = {\n      0A1}\n  end\nend\n",
       "Line 4: odd number of hex digits in binary data"},
      {"not a hex digit", "object F: TReaderTestForm\n  object P: TReaderProbe\n    Data = {0G}\n  end\nend\n",
       "Line 3: invalid character 'G' in binary data"},
      {"missing value", "object F: TReaderTestForm\n  Left =\nend\n", "Line 3: value expected, found 'end'"},
      {"'+' without a string", "object F: TReaderTestForm\n  Caption = 'a' +\n    Left = 1\nend\n",
       "Line 3: string expected after '+', found 'Left'"},
      {"number with a fraction", "object F: TReaderTestForm\n  Left = 1.5\nend\n", "Line 2: invalid number '1.5'"},
      {"place beyond any screen", "object F: TReaderTestForm\n  Top = 2147483647\nend\n",
       "Line 2: invalid value for Top of F: Coordinate out of range (-1000000 to 1000000)"},
      {"empty text", "", "Line 1: 'object' expected, found end of text"},
  };
  for (const Case& c : cases) {
    auto form = std::make_unique<TReaderTestForm>(nullptr);
    try {
      TReader::ReadRootComponent(form.get(), c.Text);
      ADD_FAILURE() << c.What << ": no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.What;
    }
  }
}

TEST_F(FormReaderErrorTest, AfterAnErrorTheComponentsReadSoFarStayWithTheRoot) {
  auto form = std::make_unique<TReaderTestForm>(nullptr);
  EXPECT_THROW(TReader::ReadRootComponent(form.get(), "object F: TReaderTestForm\n  object P: TPanel\n"
                                                      "    object L: TLabel\n      Colour = 1\n    end\n  end\nend\n"),
               EReadError);
  ASSERT_EQ(OwnedNames(form.get()), (std::vector<String>{"P", "L"}));
  EXPECT_EQ(form->FindComponent("L")->Owner(), form.get());
  EXPECT_EQ(static_cast<TControl*>(form->FindComponent("L"))->Parent(), form->FindComponent("P"));
  // The form frees them; the sanitizer run shows nothing is left behind.
}

// ---------------------------------------------------------------------------------------
// Nesting depth

namespace {

// A description whose deepest point is `depth` (at least 4) levels down, the root object
// being level 1. Of kind "panels": nested panels. Otherwise level 2 is a probe whose Rows
// are collections nested down to level depth-1, each with one item holding the next, and
// the innermost level is one more collection, a set or a list. Every opening is on a line
// of its own; `*openLine` gets the line of the innermost one.
String NestedDescription(const std::string& kind, int depth, int* openLine) {
  std::string text = "object F: TReaderTestForm\n";
  std::string closing = "end\n";
  int line = 1;
  if (kind == "panels") {
    for (int level = 2; level <= depth; ++level, ++line) {
      text += "object P" + std::to_string(level) + ": TPanel\n";
      closing += "end\n";
    }
    *openLine = line;
    return text + closing;
  }
  text += "object P: TReaderProbe\n";
  closing.clear();
  std::string name = "Rows";
  for (int level = 3; level < depth; ++level, line += 2) {
    text += name + " = <\nitem\n";
    closing += "end\n>\n";
    name = "Sub";
  }
  closing += "end\nend\n";
  *openLine = line + 2;
  if (kind == "collections") return text + "Sub = <\n>\n" + closing;
  if (kind == "set") return text + "S = [\nakLeft]\n" + closing;
  return text + "L = (\n'x')\n" + closing;
}

int Depth(const TControl* c) {
  int depth = 1;
  for (; c->Parent(); c = c->Parent()) ++depth;
  return depth;
}

}  // namespace

// Up to the limit everything loads; one level more is refused at the line of the opening
// that goes too deep, and so is a far deeper text, long before the stack could run out
// (the sanitizer build has the least to spare).
TEST_F(FormReaderErrorTest, NestingUpToTheLimitLoadsAndDeeperIsRefusedAtItsLine) {
  const int limit = TReader::MaxNestingDepth;
  for (std::string kind : {"panels", "collections", "set", "list"}) {
    int tooDeepLine = 0;
    NestedDescription(kind, limit + 1, &tooDeepLine);
    for (int depth : {limit - 1, limit, limit + 1, 200000}) {
      SCOPED_TRACE(kind + " " + std::to_string(depth));
      int openLine = 0;
      String text = NestedDescription(kind, depth, &openLine);
      auto form = std::make_unique<TReaderTestForm>(nullptr);
      if (depth <= limit) {
        ASSERT_NO_THROW(TReader::ReadRootComponent(form.get(), text));
        if (kind == "panels") {
          ASSERT_EQ(form->ComponentCount(), depth - 1);
          EXPECT_EQ(Depth(static_cast<TControl*>(form->Components(depth - 2))), depth);
        } else {
          EXPECT_EQ(Find<TReaderProbe>(form.get(), "P")->Rows, "{Sub=0;}");
        }
        continue;
      }
      try {
        TReader::ReadRootComponent(form.get(), text);
        ADD_FAILURE() << "no error";
      } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Line " + std::to_string(tooDeepLine) + ": nested deeper than " + std::to_string(limit) + " levels");
      }
    }
  }
}
