#include "setupctrls/BoardHighlight.h"

#include <algorithm>
#include <memory>
#include <string>

#include "toolkit/Bitmap.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/Canvas.h"
#include "toolkit/ClassRegistry.h"
#include "toolkit/Forms.h"
#include "setupctrls/PopupForm.h"
#include "setupctrls/RadioPanel.h"

TK_IMPLEMENT_CLASS(TBoardHighlight, TGraphicControl,
                   {CM_MOUSEENTER, MessageHandler(&TBoardHighlight::CMMouseEnter)},
                   {CM_MOUSELEAVE, MessageHandler(&TBoardHighlight::CMMouseLeave)})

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
// Preparation and painting

void TBoardHighlight::PrepareFirstPaint() {
  // The shading of now is kept: a type written later changes no look made from it.
  FLooks.SetShading(FRingColor, FNormalAlpha, FBrightAlpha, FHotAlpha);
  FLooks.TakeBackground(*this);
  if (TBoardImage* board = ExactCast<TBoardImage>(Parent())) {
    FMenu = board->Menu();
    BuildMenu();
  } else {
    FMenu = nullptr;
  }
  FPrepared = true;
}

void TBoardHighlight::PrepareRepaint() {
  // The board is painted at another ratio now (the window went to a screen of another
  // scale): the looks are made again from the picture beneath as it is now.
  if (FPrepared && Parent() && FLooks.Ratio() != Parent()->SurfacePixelRatio()) FLooks.TakeBackground(*this);
}

void TBoardHighlight::Paint() {
  if (!FPrepared) return;  // painted only after its preparation
  const THighlightLooks::TLook look =
      FLit && FActive ? THighlightLooks::lkBright : (FLit || FActive ? THighlightLooks::lkHot : THighlightLooks::lkNormal);
  // Made for this paint and let go after it: only the background is kept.
  const std::unique_ptr<TBitmap> image = FLooks.Make(look);
  BitBlt(Canvas().Handle(), 0, 0, Width(), Height(), image->Canvas().Handle(), 0, 0, SRCCOPY);
}

bool TBoardHighlight::PaintsOpaque() const {
  return FPrepared && FLooks.Size().cx == Width() && FLooks.Size().cy == Height() && Width() > 0 && Height() > 0 &&
         (!Parent() || FLooks.Ratio() == Parent()->SurfacePixelRatio());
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
