#include "examples/gallery/GalleryForm.h"

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/Bitmap.h"
#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/Canvas.h"
#include "toolkit/FormReader.h"
#include "toolkit/Menus.h"
#include "setupctrls/RadioPanel.h"
#include "setupctrls/SetupCtrls.h"
#include "toolkit/StandardClasses.h"
#include "toolkit/StdCtrls.h"
#include "setupctrls/ThreeJumper.h"
#include "setupctrls/TwoJumper.h"

TK_IMPLEMENT_CLASS(TGalleryForm, TForm)

namespace {
const char* const kOrientationNames[] = {"otUp", "otDown", "otLeft", "otRight"};
const char* const kStateNames[] = {"jsOpen", "jsLeft", "jsRight"};

// The jumper pattern of each item of the mode list; true means closed.
struct TModePattern {
  TJumperState Mode;
  bool Tx, Rx, Term, TxRxPlus, TxRxMinus;
  bool operator==(const TModePattern&) const = default;
};

constexpr TModePattern kModePatterns[] = {
    {jsLeft, false, false, false, false, false},   // "RS 232 Mode"
    {jsRight, false, false, false, false, false},  // "RS 422 Mode"
    {jsRight, true, true, false, true, true},      // "RS 485 Two Wire Mode"
    {jsRight, true, true, true, true, true},       // "RS 485 Two Wire Mode-TERM"
    {jsRight, true, false, false, false, false},   // "RS 485 Four Wire Mode"
    {jsRight, true, false, true, false, false},    // "RS 485 Four Wire Mode-TERM"
    {jsOpen, false, false, false, false, false},   // "Channel Disabled"
};
constexpr int kModeCount = static_cast<int>(sizeof(kModePatterns) / sizeof(kModePatterns[0]));

bool gRegistered = false;
}  // namespace

void TGalleryForm::Register() {
  RegisterStandardClasses();
  RegisterSetupCtrls();
  RegisterComponentClass<TGalleryForm, TForm>({});
  RegisterPublishedMethods<TGalleryForm>({
      PublishedMethod<&TGalleryForm::ModeListChange>("ModeListChange"),
      PublishedMethod<&TGalleryForm::ModeJumperClick>("ModeJumperClick"),
      PublishedMethod<&TGalleryForm::ExitClick>("ExitClick"),
  });
  RegisterPublishedFields<TGalleryForm>({
      PublishedField<&TGalleryForm::MainMenu>("MainMenu"),
      PublishedField<&TGalleryForm::ModePanel>("ModePanel"),
      PublishedField<&TGalleryForm::ModeJumper>("ModeJumper"),
      PublishedField<&TGalleryForm::TxJumper>("TxJumper"),
      PublishedField<&TGalleryForm::RxJumper>("RxJumper"),
      PublishedField<&TGalleryForm::TermJumper>("TermJumper"),
      PublishedField<&TGalleryForm::TxRxPlusJumper>("TxRxPlusJumper"),
      PublishedField<&TGalleryForm::TxRxMinusJumper>("TxRxMinusJumper"),
      PublishedField<&TGalleryForm::ModeList>("ModeList"),
  });
  gRegistered = true;
}

TLabel* TGalleryForm::AddLabel(TWinControl* parent, int left, int top, const String& caption, bool bold) {
  auto* label = new TLabel(this);
  label->SetParent(parent);
  if (bold) label->Font().SetStyle(TFontStyles{fsBold});
  label->SetLeft(left);
  label->SetTop(top);
  label->SetCaption(caption);
  return label;
}

TGalleryForm::TGalleryForm(TComponent* owner) : TForm(owner) {
  if (!gRegistered) Register();
  // The caption, the menu bar and the mode panel. The menu bar comes first: the client
  // size below is then the one the controls get.
  TReader::ReadRootComponent(this, GalleryDescription());
  ModeList->SetItemIndex(0);
  SetClientWidth(760);
  SetClientHeight(490);

  // Two-pin jumpers: a row per orientation, open and closed, with and without outline.
  AddLabel(this, 12, 8, "Two-pin jumpers (click to toggle)", true);
  AddLabel(this, 80, 24, "bsSingle");
  AddLabel(this, 80 + 2 * 70, 24, "bsNone");
  for (int c = 0; c < 4; ++c) AddLabel(this, 80 + c * 70, 38, c % 2 ? "closed" : "open");
  for (int o = 0; o < 4; ++o) {
    int top = 58 + o * 42;
    AddLabel(this, 12, top + 4, kOrientationNames[o]);
    for (int c = 0; c < 4; ++c) {
      auto* j = new TTwoJumper(this);
      bool vertical = o >= 2;
      j->SetBounds(80 + c * 70, top, vertical ? 18 : 34, vertical ? 34 : 18);
      j->SetOrientation(static_cast<TOrientationType>(o));
      j->SetClosed(c % 2 == 1);
      j->SetBorderStyle(c >= 2 ? bsNone : bsSingle);
      j->SetParent(this);
    }
  }

  // Three-pin jumpers: a row per orientation, one per state.
  AddLabel(this, 12, 232, "Three-pin jumpers (click to step)", true);
  for (int s = 0; s < 3; ++s) AddLabel(this, 80 + s * 70, 252, kStateNames[s]);
  for (int o = 0; o < 4; ++o) {
    int top = 272 + o * 50;
    AddLabel(this, 12, top + 4, kOrientationNames[o]);
    for (int s = 0; s < 3; ++s) {
      auto* j = new TThreeJumper(this);
      bool vertical = o >= 2;
      j->SetBounds(80 + s * 70, top, vertical ? 18 : 43, vertical ? 43 : 18);
      j->SetOrientation(static_cast<TOrientationType>(o));
      j->SetJumperState(static_cast<TJumperState>(s));
      j->SetParent(this);
    }
  }

  // A radio group: the clicked two-pin jumper ends up the only closed one.
  AddLabel(this, 380, 8, "Radio panel (RadioEnabled)", true);
  RadioGroup = new TRadioPanel(this);
  RadioGroup->SetBounds(380, 28, 170, 190);
  RadioGroup->SetBevelOuter(bvLowered);
  RadioGroup->SetRadioEnabled(true);
  RadioGroup->OnRadioChange = MakeEvent<&TGalleryForm::RadioChanged>(this);
  RadioGroup->SetParent(this);
  RadioGroup->SetVisible(true);
  for (int i = 0; i < 4; ++i) {
    auto* j = new TTwoJumper(this);
    j->SetBounds(16, 16 + i * 28, 34, 18);
    j->SetClosed(i == 0);
    j->SetParent(RadioGroup);
    AddLabel(RadioGroup, 60, 18 + i * 28, "Option " + std::to_string(i + 1));
  }
  auto* three = new TThreeJumper(this);
  three->SetBounds(16, 130, 43, 18);
  three->SetJumperState(jsLeft);
  three->SetParent(RadioGroup);
  AddLabel(RadioGroup, 68, 132, "not in the group");
  RadioStatus = AddLabel(RadioGroup, 16, 162, "No change yet");

  // The mode panel came with the description; only its heading is added here.
  AddLabel(this, 560, 8, "Mode panel", true);

  AddLabel(this, 380, 236, "Board image with markers (hover, click to pin)", true);
  AddBoard(380, 254);
  AddLabel(this, 380, 460, "Yellow: settings, blue: options, red: calibration.");
  AddLabel(this, 380, 474, "Linked: the \"Jumper block\" pair. Not linked: \"Connector\".");
}

namespace {

// A board-like picture: a green board with a soft gradient and grain, copper traces,
// mounting holes, a connector, a jumper block and a few chips.
std::unique_ptr<TBitmap> BoardPicture(int w, int h) {
  auto bitmap = std::make_unique<TBitmap>(w, h);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = bitmap->ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const int grain = ((x * 37 + y * 91) ^ (x * y)) % 13;
      row[4 * x + 0] = static_cast<std::uint8_t>(40 + grain + y / 10);        // blue
      row[4 * x + 1] = static_cast<std::uint8_t>(105 + grain + x / 12);       // green
      row[4 * x + 2] = static_cast<std::uint8_t>(35 + grain / 2 + y / 20);    // red
      row[4 * x + 3] = 0;
    }
  }
  TCanvas& c = bitmap->Canvas();
  c.Pen().SetColor(RGB(196, 150, 60));
  for (int i = 0; i < 9; ++i) {
    c.MoveTo(10, 100 + i * 9);
    c.LineTo(140 + i * 6, 100 + i * 9);
    c.LineTo(170 + i * 6, 70 + i * 2);
    c.LineTo(w - 12, 70 + i * 2);
  }
  c.Pen().SetColor(clBlack);
  c.Brush().SetColor(RGB(30, 30, 34));
  c.Rectangle(150, 120, 210, 170);
  c.Rectangle(230, 118, 290, 176);
  c.Brush().SetColor(RGB(200, 200, 205));
  c.Rectangle(30, 130, 110, 175);  // connector shell
  c.Brush().SetColor(RGB(60, 60, 70));
  c.Rectangle(38, 140, 102, 165);
  c.Brush().SetColor(RGB(20, 20, 20));
  for (int block : {0, 1})
    for (int i = 0; i < 6; ++i) c.Rectangle(55 + block * 160 + i * 10, 45, 61 + block * 160 + i * 10, 63);
  c.Brush().SetColor(RGB(230, 40, 30));
  c.Ellipse(315, 150, 327, 162);  // an LED
  c.Brush().SetColor(RGB(220, 220, 220));
  for (TPoint p : {Point(8, 8), Point(w - 18, 8), Point(8, h - 18), Point(w - 18, h - 18)}) c.Ellipse(p.X, p.Y, p.X + 10, p.Y + 10);
  return bitmap;
}

}  // namespace

void TGalleryForm::AddBoard(int left, int top) {
  Board = new TBoardImage(this);
  Board->SetCenterOnForm(false);
  Board->SetParent(this);
  auto picture = BoardPicture(360, 200);
  TPicture holder;
  holder.SetGraphic(picture.get());
  Board->SetPicture(&holder);  // AutoSize takes the picture's size
  Board->SetLeft(left);
  Board->SetTop(top);
  // The markers add their menus and entries here; Previous and Next step through them.
  Board->SetMenu(MainMenu);
  struct TSpot {
    int Left, Top, Width, Height;
    THighlightType Type;
    const char* Title;
  };
  const TSpot spots[] = {
      {40, 30, 90, 48, htSettings, "Jumper block"},
      {200, 30, 90, 48, htSettings, "Jumper block"},
      {22, 120, 96, 64, htOptions, "Connector"},
      {140, 110, 80, 72, htCalibration, "Connector"},
      {300, 135, 42, 42, htCalibration, "Power LED"},
  };
  for (int i = 0; i < 5; ++i) {
    const TSpot& s = spots[i];
    auto* marker = new TBoardHighlight(this);
    marker->SetBounds(s.Left, s.Top, s.Width, s.Height);
    marker->SetHighlightType(s.Type);
    marker->SetTitle(s.Title);
    marker->SetParent(Board);
    Markers[i] = marker;
  }
  // The "Power LED" marker's popup shows a panel; hidden here, it opens at this place.
  LedPanel = new TRadioPanel(this);
  LedPanel->SetBounds(left + 180, top + 10, 194, 40);
  LedPanel->Lines().Add("The power LED lights while the board has power from the USB port.");
  AddLabel(LedPanel, 8, 12, "Power LED: red when lit");
  LedPanel->SetParent(this);
  Markers[4]->SetRadioPanel(LedPanel);
}

void TGalleryForm::ExitClick(TObject*) { Close(); }

void TGalleryForm::ModeListChange(TObject*) {
  const int index = ModeList->ItemIndex();
  if (index < 0 || index >= kModeCount) return;
  const TModePattern& row = kModePatterns[index];
  ModeJumper->SetJumperState(row.Mode);
  TxJumper->SetClosed(row.Tx);
  RxJumper->SetClosed(row.Rx);
  TermJumper->SetClosed(row.Term);
  TxRxPlusJumper->SetClosed(row.TxRxPlus);
  TxRxMinusJumper->SetClosed(row.TxRxMinus);
}

void TGalleryForm::ModeJumperClick(TObject*) {
  const TModePattern now{ModeJumper->JumperState(), TxJumper->Closed(),       RxJumper->Closed(),
                         TermJumper->Closed(),      TxRxPlusJumper->Closed(), TxRxMinusJumper->Closed()};
  int index = -1;
  for (int i = 0; i < kModeCount && index < 0; ++i)
    if (kModePatterns[i] == now) index = i;
  ModeList->SetItemIndex(index);  // from code: OnChange does not fire
}

void TGalleryForm::RadioChanged(TObject* sender) {
  ++FRadioChanges;
  // The group's two-pin jumpers are numbered as the options beside them.
  String name = "a jumper";
  int option = 0;
  for (int i = 0; i < RadioGroup->ControlCount(); ++i) {
    TControl* child = RadioGroup->Controls(i);
    if (!child->ClassNameIs("TTwoJumper")) continue;
    ++option;
    if (child == sender) name = "option " + std::to_string(option);
  }
  RadioStatus->SetCaption("Change " + std::to_string(FRadioChanges) + ": " + name);
}
