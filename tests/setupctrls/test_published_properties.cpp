// Form descriptions follow the published property lists: a class publishes only part of
// what its parent classes offer, and a description that sets anything else fails with the
// class, the property and the line.
#include <gtest/gtest.h>

#include "toolkit/FormReader.h"
#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Menus.h"
#include "setupctrls/SetupCtrls.h"
#include "toolkit/StandardClasses.h"

namespace {

// The descriptions below name this class as their root, and its Clicked gives their event lines a
// method to bind to.
class TPublishedForm : public TForm {
  TK_CLASS(TPublishedForm, TForm)
 public:
  using TForm::TForm;
  // The body stays empty because the tests only bind the method by name and never fire it.
  void Clicked(TObject*) {}
};
TK_IMPLEMENT_CLASS(TPublishedForm, TForm)

struct Published : ::testing::Test {
  THeadlessSession session;
  // `session` is a member, so it is already constructed when these registrations run, and they run
  // again for each test.
  Published() {
    RegisterStandardClasses();
    RegisterSetupCtrls();
    RegisterComponentClass<TPublishedForm, TForm>({});
    // This is the name that lines such as `OnClick = Clicked` refer to.
    RegisterPublishedMethods<TPublishedForm>({PublishedMethod<&TPublishedForm::Clicked>("Clicked")});
  }
  // The description of one child of class `cls` on a form, with one property line.
  static String Description(const char* cls, const char* line) {
    return String("object F: TPublishedForm\n  object C: ") + cls + "\n    " + line + "\n  end\nend\n";
  }
  // "" when the description loads, else the reader's message.
  static String Load(const String& text) {
    // The form is handed to Application as its owner; Load does not delete it on either path.
    auto* form = new TPublishedForm(Application);
    try {
      TReader::ReadRootComponent(form, text);
    } catch (const EReadError& e) {
      return e.Message();
    }
    return "";
  }
};

}  // namespace

TEST_F(Published, PropertiesAClassDoesNotPublishAreRefusedWithClassPropertyAndLine) {
  struct TCase {
    const char* Class;
    const char* Line;
  };
  const TCase refused[] = {
      {"TTwoJumper", "Caption = 'x'"},       {"TTwoJumper", "OnDblClick = Clicked"},
      {"TTwoJumper", "Font.Height = -11"},   {"TThreeJumper", "Caption = 'x'"},
      {"TThreeJumper", "Color = clRed"},     {"TRadioPanel", "Caption = 'x'"},
      {"TRadioPanel", "Anchors = [akLeft]"}, {"TBoardHighlight", "Color = clRed"},
      {"TBoardHighlight", "OnDblClick = Clicked"}, {"TBoardImage", "Caption = 'x'"},
      {"TBoardImage", "BevelOuter = bvNone"}, {"TBoardImage", "Color = clRed"},
  };
  for (const TCase& c : refused) {
    SCOPED_TRACE(std::string(c.Class) + ": " + c.Line);
    const String message = Load(Description(c.Class, c.Line));
    // The property is everything before the first space, so `Font.Height = -11` gives
    // `Font.Height` and the message must quote the whole dotted path.
    const String property = String(c.Line).substr(0, String(c.Line).find(' '));
    EXPECT_NE(message.find("Line 3"), String::npos) << message;
    EXPECT_NE(message.find("'" + property + "'"), String::npos) << message;
    EXPECT_NE(message.find(c.Class), String::npos) << message;
    EXPECT_NE(message.find("not published"), String::npos) << message;
  }
  // A property no class has is still unknown, not unpublished.
  EXPECT_NE(Load(Description("TTwoJumper", "Colour = clRed")).find("unknown property 'Colour'"), String::npos);
}

TEST_F(Published, WhatTheClassesPublishLoads) {
  const char* accepted[][2] = {
      {"TTwoJumper", "Closed = True"},          {"TTwoJumper", "Constraints.MinWidth = 10"},
      {"TTwoJumper", "OnClick = Clicked"},      {"TTwoJumper", "Tag = 3"},
      {"TThreeJumper", "AllowOpen = False"},    {"TRadioPanel", "Color = clRed"},
      {"TRadioPanel", "ParentFont = False"},    {"TRadioPanel", "OnDblClick = Clicked"},
      {"TBoardHighlight", "Title = 'x'"},       {"TBoardHighlight", "Hint = 'x'"},
      {"TBoardImage", "OnDblClick = Clicked"},  {"TBoardImage", "Stretch = True"},
      {"TBoardImage", "PopupMenu = M"},
  };
  for (const auto& c : accepted) {
    SCOPED_TRACE(std::string(c[0]) + ": " + c[1]);
    String text = Description(c[0], c[1]);
    // The line `PopupMenu = M` needs a component M. The form's header line is replaced by the same
    // header followed by a menu with one item, and the rest of the text is kept from its first
    // newline on, so M stands ahead of C.
    if (String(c[1]).find("PopupMenu") == 0) text = "object F: TPublishedForm\n  object M: TPopupMenu\n    object I: TMenuItem\n      Caption = 'Item'\n    end\n  end" + text.substr(text.find('\n'));
    // Comparing with "" rather than testing a flag makes a failure print the reader's message.
    EXPECT_EQ(Load(text), "");
  }
}

TEST_F(Published, AStoredFormTakesTheDeclaredDefaultPositionUnlessItNamesOne) {
  auto* made = new TPublishedForm(Application);
  EXPECT_EQ(made->Position(), poDefaultPosOnly);  // made in code: the window system places it
  auto* stored = new TPublishedForm(Application);
  // Even a description without property lines changes the position: a form made in code starts at
  // poDefaultPosOnly, as checked above, so it is the read that gives poDesigned.
  TReader::ReadRootComponent(stored, "object F: TPublishedForm\nend\n");
  EXPECT_EQ(stored->Position(), poDesigned);
  auto* centred = new TPublishedForm(Application);
  TReader::ReadRootComponent(centred, "object F: TPublishedForm\n  Position = poScreenCenter\nend\n");
  EXPECT_EQ(centred->Position(), poScreenCenter);
}
