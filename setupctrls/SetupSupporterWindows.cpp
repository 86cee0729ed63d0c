// The setup supporter's windows: the header line, the help window, the technical-support
// window and the cards window with its File menu entry, and the texts they show.
#include "setupctrls/SetupSupporter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "toolkit/Forms.h"
#include "setupctrls/HelpForm.h"
#include "driver/LLVNDWDM.h"
#include "toolkit/Menus.h"
#include "setupctrls/PCIForm.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Streams.h"
#include "setupctrls/TechForm.h"

namespace {

constexpr const char* kCrLf = "\r\n";

// The style set is replaced as a whole, so bold false also clears any other style the font had.
void SetFont(TFont& font, const char* name, int size, bool bold) {
  font.SetName(name);
  font.SetSize(size);
  font.SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
}

// The one-off fit of a window to its controls: AutoSize switched on and straight off again.
void FitWindow(TCustomForm* form) {
  form->SetAutoSize(true);
  // Left on, AutoSize would go on resizing the window and work against the sizes and anchors set
  // afterwards.
  form->SetAutoSize(false);
}

}  // namespace

// The idle event is cleared before the build, so a BuildWindows that throws is not run again by
// the next idle moment. A sender that is no TApplication only skips the unhooking.
void TSetupSupporter::ApplicationIdle(TObject* sender, bool& done) {
  if (auto* app = dynamic_cast<TApplication*>(sender)) app->OnIdle = TIdleEvent();
  BuildWindows();
}

// Meant to run once: each call creates a new set of windows and overwrites the pointers to the
// previous one. The header label comes first but gets its caption last, because the wording
// depends on what BuildCards finds.
void TSetupSupporter::BuildWindows() {
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main) throw EInvalidOperation("The setup supporter needs the application's main form");
  BuildHeader(main);
  BuildHelpForm(main);
  BuildTechForm(main);
  // A host without OnGetCardString gets no cards window and counts as found, so its header shows
  // the normal title. For a card named X1 with bSeries on, the captions are "X1 Series Settings
  // Program" and "No X1 Series Card Found"; with it off, the second is "No X1 Found".
  const bool found = OnGetCardString ? BuildCards(main) : true;
  const String& name = CardName();
  if (found) {
    FHeaderLabel->SetCaption(name + (FbSeries ? " Series" : "") + " Settings Program");
  } else {
    if (FPCIForm) FPCIForm->PCIMemo->Lines().SetText("No Card Found");
    FHeaderLabel->SetCaption("No " + name + (FbSeries ? " Series Card" : "") + " Found");
  }
  // The flag has to be set before UpdateTimer, which starts the timer only while help is pending
  // or calibration runs. The first tick then shows the help window and clears the flag.
  FHelpPending = true;
  UpdateTimer();
}

void TSetupSupporter::BuildHeader(TCustomForm* main) {
  FHeaderLabel = new TLabel(main);
  FHeaderLabel->SetParent(main);
  FHeaderLabel->SetName("HeaderLabel");
  FHeaderLabel->SetAlign(alTop);
  FHeaderLabel->SetAlignment(taCenter);
  SetFont(FHeaderLabel->Font(), "Tahoma", 18, true);
  FHeaderLabel->Font().SetColor(clBlack);
}

// Builds the help window hidden; TimerTick shows it later. The order matters: controls first, then
// the fit, then the anchors, and the monitor sizing last so that the anchored controls follow it.
void TSetupSupporter::BuildHelpForm(TCustomForm* main) {
  auto* help = new THelpForm(main);
  FHelpForm = help;
  help->SetName("HelpForm");
  help->SetCaption("Instructions for Settings utility");
  help->SetFormStyle(fsStayOnTop);
  help->SetPosition(poMainFormCenter);
  help->SetVisible(false);

  help->HelpLabel = new TLabel(help);
  help->HelpLabel->SetParent(help);
  help->HelpLabel->SetName("HelpLabel");
  help->HelpLabel->SetAlign(alTop);
  help->HelpLabel->SetAlignment(taCenter);
  help->HelpLabel->SetCaption("How to use this program");
  SetFont(help->HelpLabel->Font(), "Verdana", 12, true);

  help->HelpRich = new TRichEdit(help);
  TRichEdit* rich = help->HelpRich;
  rich->SetParent(help);
  rich->SetName("HelpRich");
  // The text ends at 24 + 73 = 97, which leaves 8 pixels above the button at 105.
  rich->SetBounds(0, 24, 305, 73);
  rich->SetReadOnly(true);
  rich->SetScrollBars(ssVertical);
  rich->SetColor(14540253);
  {
    // The text is composed here once, so names or options changed after the build do not reach the
    // window.
    TStringStream stream(HelpText());
    rich->Lines().LoadFromStream(stream);
  }

  help->StartButton = new TButton(help);
  TButton* start = help->StartButton;
  start->SetParent(help);
  start->SetName("StartButton");
  start->SetTop(105);
  start->SetWidth(173);
  start->SetHeight(25);
  start->SetDefault(true);
  start->SetCancel(true);
  start->SetCaption("Start");
  start->SetTabOrder(0);
  start->OnClick = MakeEvent<&THelpForm::StartButtonClick>(help);

  // Layout: as wide as the text, fitted to the controls, 8 pixels below the button; the
  // text grows with the window, the button keeps its gap to the bottom edge.
  help->SetClientWidth(rich->Width());
  FitWindow(help);
  help->SetClientHeight(help->ClientHeight() + 8);
  // Anchors are set only after the fit; earlier ones would tie the text to the window's edges
  // while the window is still being resized.
  rich->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  // At a client width of 305 the button starts at (305 - 173) / 2 = 66.
  start->SetLeft((help->ClientWidth() - start->Width()) / 2);
  start->SetAnchors(TAnchors{akBottom});

  // Larger monitors get a larger window (fonts keep their size): sized for the monitor it
  // opens on, and again when it opens on a monitor of another size.
  help->SizeForMonitor(TSize{help->ClientWidth(), help->ClientHeight()});
}

// Builds the support window hidden and leaves showing it to whoever takes it from TechForm().
// SupportText is read once here, so CompanyName and CallHow must be set before the build.
void TSetupSupporter::BuildTechForm(TCustomForm* main) {
  auto* tech = new TTechForm(main);
  FTechForm = tech;
  tech->SetName("TechForm");
  tech->SetCaption("Technical Support");
  tech->SetFormStyle(fsStayOnTop);
  tech->SetPosition(poDefaultPosOnly);
  tech->SetVisible(false);

  tech->TechMemo = new TMemo(tech);
  TMemo* memo = tech->TechMemo;
  memo->SetParent(tech);
  memo->SetName("TechMemo");
  memo->SetBounds(8, 8, 305, 89);
  memo->SetReadOnly(true);
  memo->SetScrollBars(ssVertical);
  memo->Lines().SetText(SupportText());

  tech->CloseButton = new TButton(tech);
  TButton* close = tech->CloseButton;
  close->SetParent(tech);
  close->SetName("CloseButton");
  // The left position is provisional and is centred after the fit. The button ends at 165 + 73 =
  // 238, inside the memo's right edge of 313, so it does not widen the window.
  close->SetBounds(165, 105, 73, 25);
  close->SetCancel(true);
  close->SetCaption("Close");
  close->SetTabOrder(0);
  close->OnClick = MakeEvent<&TSetupSupporter::CloseButtonClick>(this);

  FitWindow(tech);
  memo->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  close->SetLeft((tech->ClientWidth() - close->Width()) / 2);
  close->SetAnchors(TAnchors{akBottom});
}

// Adds the menu entry, builds and shows the cards window, then asks the driver for the count and
// the host for each card's text. On false the memo is left without card lines, and BuildWindows
// writes the message into it.
bool TSetupSupporter::BuildCards(TCustomForm* main) {
  const String& name = CardName();
  // The entry is optional: without a main menu or a matching item the cards window is still built.
  if (TMainMenu* menu = main->Menu()) {
    TMenuItem* root = menu->Items();
    for (int i = 0; i < root->Count(); ++i) {
      TMenuItem* file = root->Items(i);
      // The caption must match exactly, ampersand included; the loop stops at the first match, so
      // only one entry is added.
      if (file->Caption() != "&File") continue;
      auto* entry = new TMenuItem(file);
      entry->SetName("DisplayPCI");
      entry->SetCaption("Display " + name + " Cards Installed");
      entry->OnClick = MakeEvent<&TSetupSupporter::DisplayPCIClick>(this);
      // Position 0 puts the entry at the top of the File menu.
      file->Insert(0, entry);
      break;
    }
  }

  auto* cards = new TPCIForm(main);
  FPCIForm = cards;
  cards->SetName("PCIForm");
  cards->SetCaption(name + " Cards installed");
  cards->SetFormStyle(fsStayOnTop);
  cards->SetPosition(poDefaultPosOnly);

  cards->PCIMemo = new TMemo(cards);
  TMemo* memo = cards->PCIMemo;
  memo->SetParent(cards);
  memo->SetName("PCIMemo");
  memo->SetBounds(8, 8, 305, 89);
  SetFont(memo->Font(), "Tahoma", 10, true);
  memo->SetReadOnly(true);
  memo->SetScrollBars(ssVertical);

  cards->CloseButton = new TButton(cards);
  TButton* close = cards->CloseButton;
  close->SetParent(cards);
  close->SetName("CloseButton");
  close->SetBounds((cards->Width() - 73) / 2, 105, 73, 25);
  close->SetCancel(true);
  close->SetCaption("Close");
  close->SetTabOrder(0);
  close->OnClick = MakeEvent<&TSetupSupporter::CloseButtonClick>(this);

  FitWindow(cards);
  memo->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  close->SetAnchors(TAnchors{akBottom});
  // Shown at once, laid out first: nothing paints in between.
  cards->SetVisible(true);

  // The library must be loaded before GetNumCards is tested: it is a function pointer, and while
  // it is null the count is taken as 0.
  LLVNDWDM::LoadDriverLibrary();
  std::int32_t count = LLVNDWDM::GetNumCards ? LLVNDWDM::GetNumCards() : 0;
  // A reported 40 is cut to 32, which also bounds the calls to the host below. Negative counts
  // pass here and are caught by the next test.
  if (count > MaxCards) {
    std::fprintf(stderr, "Driver library: it reports %ld cards; only the first %ld are listed\n",
                 static_cast<long>(count), static_cast<long>(MaxCards));
    count = MaxCards;
  }
  bool found = false;
  if (count > 0) {
    memo->Lines().Clear();
    for (std::int32_t index = 0; index < count; ++index) {
      // The host receives an index counted from 0, while the substitute text in CardLine counts
      // from 1.
      memo->Lines().Add(CardLine(OnGetCardString(this, index), index));
      // A listed card counts as found even when the host gives no text for it.
      found = true;
    }
  }
  return found;
}

// For example, "A", CR LF, "B" becomes "A B", and an empty text at index 0 becomes "card 1".
String TSetupSupporter::CardLine(const String& text, std::int32_t index) {
  // One line per card: a line break inside the text (CR LF, CR or LF) becomes a space, and
  // a card without a text (or with nothing but breaks and spaces) is still listed, by its
  // number counted from 1.
  String line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Steps over the LF of a CR LF pair; c still holds the CR, so the pair yields one space, not
    // two.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    line += c == '\r' || c == '\n' ? ' ' : c;
  }
  // The search also gives npos for an empty line. The index is widened to 64 bits before adding 1,
  // so the sum cannot overflow.
  if (line.find_first_not_of(' ') == String::npos) line = "card " + std::to_string(std::int64_t{index} + 1);
  return line;
}

// Serves the support and the cards window alike, since each Close button's parent is its window. A
// null sender fails the cast too and raises; a control without a parent is ignored.
void TSetupSupporter::CloseButtonClick(TObject* sender) {
  auto* control = dynamic_cast<TControl*>(sender);
  if (!control) throw EConvertError("Invalid class typecast");
  if (TWinControl* parent = control->Parent()) parent->Hide();
}

void TSetupSupporter::DisplayPCIClick(TObject*) {
  // The window is null until BuildCards creates it. Close only hides it, so the same window can be
  // shown again.
  if (FPCIForm) FPCIForm->Show();
}

// Composes one RTF group from the current properties. The colour table counts from 0, so cf1, cf2
// and cf3 are its yellow, blue and red entries, matching the circles the text describes. Font
// sizes are in half points: fs24 is 12 point.
String TSetupSupporter::HelpText() const {
  const String& name = CardName();
  String t;
  t += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
       "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;\\red255\\green64\\blue64;}"
       "\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0";
  // RTF readers ignore these line breaks; the visible paragraphs come from the par words.
  t += kCrLf;
  t += "{\\b ";
  t += FCompanyName + " " + name + (FbSeries ? " Series" : "");
  t += " Settings Program}\\par\\par\\fs24";
  t += kCrLf;
  t += "This program will help you configure the option jumpers and settings associated with this product. You "
       "should have the product in-hand when first using this program.\\par\\par";
  t += kCrLf;
  t += "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and switches.\\par\\par";
  t += kCrLf;
  t += "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard and optional "
       "features of the product family.\\par\\par";
  t += kCrLf;
  t += "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that require actually controlling "
       "the hardware device. Run this settings program again once the card is installed. ";
  t += "Repeat the {\\cf1 setup circles} (using the same settings) to configure this program, then perform the "
       "{\\cf3 calibration circles}.\\par\\par";
  t += kCrLf;
  t += "Mouse over the highlight circles to see configuration or information popups for {\\cf1 setup}, "
       "{\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. ";
  t += "You can have all or as many of these popups onscreen at the same time as you desire.\\par\\par";
  t += kCrLf;
  if (FMultiPort) {
    t += "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the configuration options "
         "for each port are handled identically; ";
    t += "this program only shows the setup once, but you need to perform this setup for each group of options on "
         "your device.\\par\\par";
    t += kCrLf;
  }
  // The same condition decides whether BuildCards runs, and the quoted caption must stay in step
  // with the one it gives the menu entry.
  if (OnGetCardString) {
    t += "To see a list of " + name + " cards installed, click \"Display " + name +
         " Cards Installed\" under the File menu.\\par\\par";
    t += kCrLf;
  }
  // Closes the group opened by the very first brace, so it has to stay the last addition.
  t += "}";
  return t;
}

// Plain text for a memo, so here the two line breaks do make a blank line. CallHow is set in the
// middle of a sentence and must read on from "call us".
String TSetupSupporter::SupportText() const {
  return "There are several ways to get technical support. First and fastest is to skim the relevant sections of "
         "the manual. However, some questions require personal assistance, and " +
         FCompanyName + " stands ready to provide that help. You can call us " + FCallHow +
         " for any of your product questions." + kCrLf + kCrLf +
         "In order to provide the best and fastest support possible, we ask that you be at your computer when you "
         "call, and have the " +
         FCompanyName + " product manual and Quellmark CD at hand.";
}
