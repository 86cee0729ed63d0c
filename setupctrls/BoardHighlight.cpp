#include "setupctrls/BoardHighlight.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "setupctrls/BoardImage.h"
#include "toolkit/ClassRegistry.h"
#include "toolkit/Forms.h"
#include "setupctrls/PopupForm.h"
#include "setupctrls/RadioPanel.h"

TK_IMPLEMENT_CLASS(TBoardHighlight, TGraphicControl,
                   {CM_MOUSEENTER, MessageHandler(&TBoardHighlight::CMMouseEnter)},
                   {CM_MOUSELEAVE, MessageHandler(&TBoardHighlight::CMMouseLeave)})

// ---------------------------------------------------------------------------------------
// The ring

// The shading is defined in single precision: every quantity is rounded to 32 bits where
// it is computed. Excess precision would keep intermediates wider, and fused multiply-add
// would skip the rounding of a product; both would move some channel values by one.
static_assert(FLT_EVAL_METHOD == 0, "the ring shading needs float arithmetic without excess precision");
#if defined(__clang__)
#define TK_NO_FP_CONTRACT
#elif defined(__GNUC__)
#define TK_NO_FP_CONTRACT __attribute__((optimize("fp-contract=off")))
#else
#define TK_NO_FP_CONTRACT
#endif

namespace {
// std::lrint in the default rounding mode (to nearest, halves to even), without a call per
// channel where the processor converts so itself.
inline long RoundToNearest(float value) {
#if defined(__SSE__) || defined(__x86_64__)
  return _mm_cvtss_si32(_mm_set_ss(value));
#else
  return std::lrint(value);
#endif
}
}  // namespace

TK_NO_FP_CONTRACT void ShadeRing(TBitmap& image, int xMax, int yMax, float strength, TColor colour, bool bright) {
#if defined(__clang__)
#pragma clang fp contract(off)
#endif
  if (xMax < 1 || yMax < 1 || image.PixelWidth() <= xMax || image.PixelHeight() <= yMax) return;
  // Pixel order is blue, green, red, spare byte; a TColor holds red in its low byte.
  const float ring[3] = {static_cast<float>((colour >> 16) & 0xFF), static_cast<float>((colour >> 8) & 0xFF),
                         static_cast<float>(colour & 0xFF)};
  const float sx = 2.0f / static_cast<float>(xMax);
  const float sy = 2.0f / static_cast<float>(yMax);
  // Inside radius 0.77 every pixel takes the same weight: its channels are looked up, made
  // by the same arithmetic as below for each of the 256 values.
  const float innerH = 0.16f;
  const float innerL = innerH * strength;
  const float innerM = 1.0f - innerL;
  std::uint8_t inner[3][256];
  for (int c = 0; c < 3; ++c)
    for (int b = 0; b < 256; ++b) {
      const float kept = innerM * static_cast<float>(b);
      const float added = innerL * ring[c];
      const float sum = kept + added;
      inner[c][b] = static_cast<std::uint8_t>(RoundToNearest(sum) & 0xFF);
    }
  for (int y = 0; y <= yMax; ++y) {
    std::uint8_t* row = image.ScanLine(y);
    const float ys = static_cast<float>(y) * sy;
    const float v = ys - 1.0f;
    const float vv = v * v;
    for (int x = 0; x <= xMax; ++x) {
      const float xs = static_cast<float>(x) * sx;
      const float u = xs - 1.0f;
      const float uu = u * u;
      const float d = uu + vv;
      if (d >= 1.0f) continue;
      std::uint8_t* pixel = row + 4 * x;
      if (d < 0.5929f) {
        for (int c = 0; c < 3; ++c) pixel[c] = inner[c][pixel[c]];
        continue;
      }
      std::uint8_t base[4] = {pixel[0], pixel[1], pixel[2], pixel[3]};
      float h;
      {
        const float r = std::sqrt(d);
        const float off = std::fabs(r - 0.875f);
        const float tent = 8.0f * off;
        h = 1.0f - tent;
        if (bright) {
          h = 2.0f * h;
          if (h > 1.0f) {
            // White as the canvas stores it: the fourth byte too is 0xFF.
            base[0] = base[1] = base[2] = base[3] = 255;
            h = 2.0f - h;
          }
        }
      }
      const float l = h * strength;
      const float m = 1.0f - l;
      for (int c = 0; c < 3; ++c) {
        const float kept = m * static_cast<float>(base[c]);
        const float added = l * ring[c];
        const float sum = kept + added;
        pixel[c] = static_cast<std::uint8_t>(RoundToNearest(sum) & 0xFF);  // halves to even
      }
      pixel[3] = base[3];
    }
  }
}

#undef TK_NO_FP_CONTRACT

// ---------------------------------------------------------------------------------------

TBoardHighlight::TBoardHighlight(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle.Include(csReplicatable);
  SetWidth(65);
  SetHeight(65);
  FLit = false;
  FPrepared = false;
  FPopup = nullptr;
  FMenu = nullptr;
  FCreatePopup = true;
  // The type field starts at htOptions, so the setter runs and fills colour and strengths.
  SetHighlightType(htSettings);
}

// The looks go first, with the members; the popup goes with the owned components.
TBoardHighlight::~TBoardHighlight() = default;

void TBoardHighlight::SetHighlightType(THighlightType value) {
  if (value == FHighlightType) return;
  FHighlightType = value;
  switch (value) {
    case htOptions:
      FRingColor = clBlue;
      FNormalAlpha = 0.25f;
      FHotAlpha = 0.5f;
      FBrightAlpha = 1.0f;
      break;
    case htSettings:
      FRingColor = clYellow;
      FNormalAlpha = 0.5f;
      FHotAlpha = 0.75f;
      FBrightAlpha = 1.0f;
      break;
    case htCalibration:
      FRingColor = clRed;
      FNormalAlpha = 0.5f;
      FHotAlpha = 0.75f;
      FBrightAlpha = 1.0f;
      break;
  }
  Invalidate();
}

// ---------------------------------------------------------------------------------------
// Painting

void TBoardHighlight::PrepareFirstPaint() {
  RenderImages();
  if (TWinControl* board = BoardImageParent()) {
    FMenu = static_cast<TBoardImage*>(board)->Menu();
    BuildMenu();
  } else {
    FMenu = nullptr;
  }
  FPrepared = true;
}

void TBoardHighlight::Paint() {
  if (!FPrepared) return;  // painted only after its preparation
  if (FLookRatio != Canvas().PixelRatio()) {
    // The board is painted at another ratio now (the window went to a screen of another
    // scale): the looks are made again from the picture beneath as it is now.
    RenderImages();
  }
  const int look = FLit && FActive ? 1 : (FLit || FActive ? 2 : 0);
  // Made for this paint and let go after it: only the background is kept.
  const std::unique_ptr<TBitmap> image = MakeLook(look);
  BitBlt(Canvas().Handle(), 0, 0, Width(), Height(), image->Canvas().Handle(), 0, 0, SRCCOPY);
}

bool TBoardHighlight::PaintsOpaque() const {
  return FPrepared && FLookSize.cx == Width() && FLookSize.cy == Height() && Width() > 0 && Height() > 0 &&
         (!Parent() || FLookRatio == Parent()->SurfacePixelRatio());
}

void TBoardHighlight::RenderImages() {
  const int w = Width(), h = Height();
  // The background as it is now is what every look shows through its ring; the looks are
  // made from it whenever they are painted or read.
  // The copy holds the device pixels beneath: the looks are shaded at the surface's ratio.
  if (!FBackground) FBackground = std::make_unique<TBitmap>();
  FLookRatio = Canvas().PixelRatio();
  FBackground->SetPixelRatio(FLookRatio);
  FBackground->SetSize(w, h);
  FLookSize = TSize{w, h};
  const TRect area = Rect(0, 0, w, h);
  FBackground->Canvas().CopyRect(area, Canvas(), area);
  FShade[0] = TShade{FNormalAlpha, FRingColor, false};
  FShade[1] = TShade{FBrightAlpha, FRingColor, true};
  FShade[2] = TShade{FHotAlpha, FRingColor, false};
  for (std::unique_ptr<TBitmap>& look : FReadLooks) look.reset();
}

std::unique_ptr<TBitmap> TBoardHighlight::MakeLook(int index) const {
  auto image = std::make_unique<TBitmap>();
  image->SetPixelFormat(pf32bit);
  if (!FBackground) return image;
  const TShade& shade = FShade[index];
  const int w = FBackground->Width(), h = FBackground->Height();
  image->SetPixelRatio(FBackground->PixelRatio());
  image->SetSize(w, h);
  const TRect area = Rect(0, 0, w, h);
  image->Canvas().CopyRect(area, FBackground->Canvas(), area);
  // The ring over the device pixels: the same rule per pixel, the geometry scaled.
  ShadeRing(*image, image->PixelWidth() - 1, image->PixelHeight() - 1, shade.Strength, shade.Colour, shade.Bright);
  return image;
}

const TBitmap& TBoardHighlight::Look(int index) const {
  std::unique_ptr<TBitmap>& look = FReadLooks[index];
  if (!look) look = MakeLook(index);
  return *look;
}

// ---------------------------------------------------------------------------------------
// Linked highlights

TWinControl* TBoardHighlight::BoardImageParent() const {
  TWinControl* parent = Parent();
  return parent && parent->ClassNameIs("TBoardImage") ? parent : nullptr;
}

TBoardHighlight* TBoardHighlight::AsLinked(TControl* control) const {
  TBoardHighlight* other = ExactCast<TBoardHighlight>(control);
  if (!other) return nullptr;
  return other->FTitle == FTitle && other->FHighlightType == FHighlightType ? other : nullptr;
}

// ---------------------------------------------------------------------------------------
// Mouse, pinning, activation

void TBoardHighlight::CMMouseEnter(TMessage& message) {
  if (FLit) return;
  FLit = true;
  Invalidate();
  if (FCreatePopup) ShowPopup();
  AccessChanged(acState, {asHot, asExpanded, asChecked});
  if (message.WParam == 1) return;
  ForEachLinked([](TBoardHighlight* linked) { linked->Perform(CM_MOUSEENTER, 1, 0); });
}

void TBoardHighlight::CMMouseLeave(TMessage& message) {
  if (!FLit) return;
  if (FPopup && !FPinned) {
    TPoint cursor;
    GetCursorPos(cursor);
    const TPoint inPopup = Point(cursor.X - FPopup->Left(), cursor.Y - FPopup->Top());
    if (PtInRect(Rect(0, 0, FPopup->Width(), FPopup->Height()), inPopup)) {
      FPopup->SetCloseOnLeave(true);
      PinPopups();
    } else {
      FPopup->Close();
    }
  }
  if (message.WParam == 1) return;
  ForEachLinked([](TBoardHighlight* linked) { linked->Perform(CM_MOUSELEAVE, 1, 0); });
}

void TBoardHighlight::Click() {
  TGraphicControl::Click();
  PinPopups();
}

void TBoardHighlight::PinPopups() {
  if (FPopup) {
    FPinned = true;
    CheckMenuItem(true);
  }
  ForEachLinked([](TBoardHighlight* linked) { linked->PinPopup(); });
  AccessChanged(acState, {asChecked});
  ForEachLinked([this](TBoardHighlight* linked) {
    if (linked != this) linked->AccessChanged(acState, {asChecked});
  });
}

void TBoardHighlight::PinPopup() {
  if (!FPopup) return;
  FPinned = true;
  CheckMenuItem(true);
  FPopup->SetFocus();
}

void TBoardHighlight::SetActive(bool value, bool propagate) {
  FActive = value;
  BringToFront();
  Invalidate();
  if (!propagate) return;
  TWinControl* board = BoardImageParent();
  if (!board) return;
  // A linked highlight that is updated moves to the end of the list: the next unvisited
  // control then stands at the same index, and one fewer is left to visit.
  int n = board->ControlCount();
  int i = 0;
  while (i < n) {
    TBoardHighlight* linked = AsLinked(board->Controls(i));
    if (linked && linked != this) {
      linked->SetActive(value, false);
      --n;
    } else {
      ++i;
    }
  }
}

void TBoardHighlight::Unlight() {
  FLit = false;
  Invalidate();
  AccessChanged(acState, {asHot, asExpanded, asChecked});
}

void TBoardHighlight::DescribeAccess(TAccessInfo& info) const {
  info.Role = arButton;
  info.Name = FCaptionText;
  switch (FHighlightType) {
    case htOptions: info.Description = "Information marker"; break;
    case htSettings: info.Description = "Setup marker"; break;
    case htCalibration: info.Description = "Calibration marker"; break;
  }
  // Markers of one title (the ports of a group) are told apart by their place: their
  // number in reading order among them.
  if (const TWinControl* board = Parent()) {
    int place = 1, count = 0;
    for (int i = 0; i < board->ControlCount(); ++i) {
      const auto* other = dynamic_cast<const TBoardHighlight*>(board->Controls(i));
      if (!other || other->FCaptionText != FCaptionText) continue;
      ++count;
      if (other != this && (other->Top() < Top() || (other->Top() == Top() && other->Left() < Left()))) ++place;
    }
    if (count > 1) info.Description += ", port " + std::to_string(place);
  }
  // The group's popup belongs to whichever linked highlight made it.
  const TBoardHighlight* owner = FPopup ? this : nullptr;
  if (const TWinControl* board = BoardImageParent())
    for (int i = 0; i < board->ControlCount() && !owner; ++i)
      if (const TBoardHighlight* linked = AsLinked(board->Controls(i)); linked && linked->FPopup) owner = linked;
  const bool shown = owner && owner->FPopup->Visible();
  info.States.Include(asCheckable);
  if (shown && owner->FPinned) info.States.Include(asChecked);
  if (FLit) info.States.Include(asHot);
  if (FCreatePopup) info.States.Include(asExpandable);
  if (shown) info.States.Include(asExpanded);
  info.Actions = {aaPress};
}

bool TBoardHighlight::DoAccessAction(TAccessAction action) {
  if (action != aaPress) return false;
  TMessage message;
  message.Msg = CM_MOUSEENTER;
  CMMouseEnter(message);
  Click();
  message.Msg = CM_MOUSELEAVE;
  CMMouseLeave(message);
  return true;
}

void TBoardHighlight::PopupClose(TObject*, TCloseAction&) {
  CheckMenuItem(false);
  if (FPopup) FPopup->SetCloseOnLeave(false);
  Unlight();
  ForEachLinked([](TBoardHighlight* linked) { linked->Unlight(); });
}

// ---------------------------------------------------------------------------------------
// Title and radio panel

void TBoardHighlight::SetTitle(const String& value) {
  if (value == FTitle) return;
  FTitle = value;
  FCaptionText = StripAccelerators(value);
  FIdentText = MakeIdentifier(value);
}

void TBoardHighlight::SetRadioPanel(TRadioPanel* value) {
  if (value == FRadioPanel) return;
  if (value) {
    // Whatever the parent's class: a panel is shared only with linked highlights.
    if (TWinControl* parent = Parent())
      for (int i = 0; i < parent->ControlCount(); ++i) {
        TBoardHighlight* other = ExactCast<TBoardHighlight>(parent->Controls(i));
        if (other == this || !other) continue;
        if (other->FRadioPanel != value) continue;
        if (!AsLinked(other)) return;
      }
  }
  FRadioPanel = value;
}

String TBoardHighlight::StripAccelerators(const String& text) {
  String result = text;
  result.erase(std::remove(result.begin(), result.end(), '&'), result.end());
  return result;
}

String TBoardHighlight::MakeIdentifier(const String& text) {
  if (text.empty() || IsValidIdent(text)) return text;
  auto start = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto other = [&](unsigned char c) { return !start(c) && !(c >= '0' && c <= '9'); };
  String result = text;
  auto first = std::find_if(result.begin(), result.end(), [&](char c) { return start(static_cast<unsigned char>(c)); });
  result.erase(result.begin(), first);
  if (result.empty()) return result;
  result.erase(std::remove_if(result.begin() + 1, result.end(), [&](char c) { return other(static_cast<unsigned char>(c)); }),
               result.end());
  return result;
}

// ---------------------------------------------------------------------------------------

void TBoardHighlight::Register() {
  // Align, Anchors, Enabled, Constraints, ParentShowHint, ShowHint, Visible and the mouse
  // events come from the toolkit's TControl table, with the same declared defaults.
  RegisterComponentClass<TBoardHighlight, TGraphicControl>({
      BoolProp("CreatePopup", &TBoardHighlight::SetCreatePopup, "True"),
      EnumProp<THighlightType>("HighlightType", &TBoardHighlight::SetHighlightType, "htSettings"),
      RefProp("RadioPanel", &TBoardHighlight::SetRadioPanel),
      StringProp("Title", &TBoardHighlight::SetTitle),
  },
      // Published, in this order (the rest of what the parent classes offer is not):
      {"CreatePopup", "HighlightType", "RadioPanel", "Title", "Align", "Anchors", "Enabled",
       "Constraints", "ParentShowHint", "ShowHint", "Visible", "OnClick", "OnMouseDown", "OnMouseMove",
       "OnMouseUp"});
}
