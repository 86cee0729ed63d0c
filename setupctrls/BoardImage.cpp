#include "setupctrls/BoardImage.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "toolkit/Bitmap.h"
#include "setupctrls/BoardHighlight.h"
#include "setupctrls/SetupSupporter.h"
#include "toolkit/ClassRegistry.h"
#include "toolkit/FlagRestorer.h"
#include "toolkit/Forms.h"
#include "toolkit/JPEGImage.h"
#include "toolkit/Menus.h"

TK_IMPLEMENT_CLASS(TBoardImage, TCustomPanel, {CM_ACTIVATEFIRST, MessageHandler(&TBoardImage::CMActivateFirst)})

namespace {

void SetStyleFlag(TControl& control, TControlStyleKind kind, bool on) {
  TControlStyle style = control.ControlStyle();
  if (on)
    style.Include(kind);
  else
    style.Exclude(kind);
  control.SetControlStyle(style);
}

int BuiltInPictureScopes = 0;  // TBoardImage::TBuiltInPictures alive

// "Picture.Data" of a form description: one length byte and the graphic's class name,
// then a 32-bit little-endian byte count and that many bytes of the graphic's own data
// (a JPEG stream for TJPEGImage; width, height and pixels for TBitmap).
void ReadPictureData(TBoardImage* image, const TValue& value) {
  if (value.Kind != TValue::vaBinary) throw EPropertyError("Invalid property value for Picture.Data");
  const std::vector<std::uint8_t>& bytes = value.Bytes;
  if (bytes.empty()) throw EPropertyError("Picture data is empty");
  const std::size_t nameLength = bytes[0];
  if (1 + nameLength > bytes.size()) throw EPropertyError("Picture data ends inside the graphic class name");
  const String className(bytes.begin() + 1, bytes.begin() + 1 + static_cast<std::ptrdiff_t>(nameLength));
  std::unique_ptr<TGraphic> graphic = CreateGraphicByClassName(className);
  if (!graphic) throw EPropertyError("Unknown graphic class '" + className + "' in picture data");

  const std::size_t sizeAt = 1 + nameLength;
  if (bytes.size() - sizeAt < 4) throw EPropertyError("Picture data ends inside the size of the graphic");
  const std::uint32_t size = static_cast<std::uint32_t>(bytes[sizeAt]) |
                             (static_cast<std::uint32_t>(bytes[sizeAt + 1]) << 8) |
                             (static_cast<std::uint32_t>(bytes[sizeAt + 2]) << 16) |
                             (static_cast<std::uint32_t>(bytes[sizeAt + 3]) << 24);
  const std::size_t dataAt = sizeAt + 4;
  const std::size_t available = bytes.size() - dataAt;
  if (size > available)
    throw EPropertyError("Picture data holds " + std::to_string(available) + " bytes of the graphic, its size says " +
                         std::to_string(size));
  if (size < available)
    throw EPropertyError("Picture data has " + std::to_string(available - size) + " bytes after the graphic");

  std::vector<std::uint8_t> data(bytes.begin() + static_cast<std::ptrdiff_t>(dataAt), bytes.end());
  try {
    // A built-in JPEG picture is decoded when it is first drawn from this stream: on a
    // screen of more device pixels per pixel it is drawn from a larger resolution (given
    // after the description is read), and this stream's pixels are never needed.
    auto* jpeg = BuiltInPictureScopes > 0 ? dynamic_cast<TJPEGImage*>(graphic.get()) : nullptr;
    if (jpeg)
      jpeg->LoadHeaderFromBytes(std::move(data));
    else
      graphic->LoadFromBytes(data);
  } catch (const EInvalidGraphic& e) {
    throw EPropertyError("Invalid picture data: " + e.Message());
  }
  image->Picture()->AdoptGraphic(std::move(graphic));
}

}  // namespace

TBoardImage::TBuiltInPictures::TBuiltInPictures() { ++BuiltInPictureScopes; }
TBoardImage::TBuiltInPictures::~TBuiltInPictures() { --BuiltInPictureScopes; }

TBoardImage::TBoardImage(TComponent* owner) : TCustomPanel(owner), FPicture(std::make_unique<TPicture>()) {
  SetStyleFlag(*this, csReplicatable, true);
  FPicture->OnChange = MakeEvent<&TBoardImage::PictureChanged>(this);
  SetHeight(105);
  SetWidth(105);
  SetAutoSize(true);
  FScale = true;
  FMenu = nullptr;
  FCenterOnForm = true;
  FPositionSaved = false;
  SetStretch(false);
  // Without a graphic the control is not opaque, as PictureChanged has it: the panel's
  // background shows until a picture covers it.
  SetStyleFlag(*this, csOpaque, false);
}

TBoardImage::~TBoardImage() { FPicture.reset(); }

void TBoardImage::SetPicture(TPicture* value) { FPicture->Assign(value); }

void TBoardImage::SetStretch(bool value) {
  if (FStretch == value) return;
  FStretch = value;
  PictureChanged(this);
}

void TBoardImage::SetCenter(bool value) {
  if (FCenter == value) return;
  FCenter = value;
  PictureChanged(this);
}

void TBoardImage::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  PictureChanged(this);
}

void TBoardImage::SetScale(bool value) {
  if (FScale == value) return;
  FScale = value;
  PictureChanged(this);
}

void TBoardImage::SetAutoSize(bool value) {
  const bool switchedOn = value && !AutoSize();
  TCustomPanel::SetAutoSize(value);
  if (switchedOn) AdjustSize();
}

void TBoardImage::AdjustSize() {
  if (ComponentState().Contains(csLoading)) return;
  if (FPicture->Width() <= 0 || FPicture->Height() <= 0) return;
  int width = Width(), height = Height();
  if (CanAutoSize(width, height)) SetBounds(Left(), Top(), width, height);
}

bool TBoardImage::CanAutoSize(int& newWidth, int& newHeight) {
  const TAlign align = Align();
  if (align == alNone || align == alLeft || align == alRight) newWidth = FPicture->Width();
  if (align == alNone || align == alTop || align == alBottom) newHeight = FPicture->Height();
  return true;
}

std::uintptr_t TBoardImage::GetPalette() {
  const TGraphic* graphic = FPicture->Graphic();
  return graphic ? graphic->Palette() : 0;
}

void TBoardImage::PictureChanged(TObject*) {
  if (AutoSize() && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  if (TGraphic* graphic = FPicture->Graphic()) {
    // Every graphic class of this toolkit takes the Transparent setting (there are no
    // metafiles or icons, which would keep their own).
    graphic->SetTransparent(FTransparent);
    const bool opaque =
        !graphic->Transparent() && (FStretch || (graphic->Width() >= Width() && graphic->Height() >= Height()));
    SetStyleFlag(*this, csOpaque, opaque);
    DoPaletteChange();
  } else {
    SetStyleFlag(*this, csOpaque, false);
  }
  if (!FDrawing) Invalidate();
}

// Graphics here never have a palette (Palette() is 0), so a modified-palette mark is only
// cleared; the form is never told.
void TBoardImage::DoPaletteChange() {
  TGraphic* graphic = FPicture->Graphic();
  if (!Visible() || ComponentState().Contains(csLoading) || !graphic) return;
  graphic->SetPaletteModified(false);
}

TRect TBoardImage::DestRect() const {
  if (FStretch) return ClientRect();
  const int w = FPicture->Width(), h = FPicture->Height();
  if (FCenter) return Bounds(Div(Width() - w, 2), Div(Height() - h, 2), w, h);
  return Rect(0, 0, w, h);
}

void TBoardImage::Paint() {
  TFlagRestorer<bool> drawing(FDrawing, true);
  Canvas().StretchDraw(DestRect(), FPicture->Graphic());
}

bool TBoardImage::FillNewSurface(TBitmap& surface, const TSize& extent) {
  TGraphic* graphic = FPicture->Graphic();
  if (!graphic || !ControlStyle().Contains(csOpaque) || graphic->Transparent()) return false;
  // An opaque control's surface is its whole client area: the picture must be drawn into
  // all of it at its own size.
  if (DestRect() != Rect(0, 0, extent.cx, extent.cy) || graphic->Width() != extent.cx || graphic->Height() != extent.cy)
    return false;
  return graphic->MovePixelsTo(surface);
}

void TBoardImage::ParentSizeChanged() {
  if (!FPositionSaved) {
    TCustomPanel::ParentSizeChanged();
    return;
  }
  PlaceOnForm();
}

void TBoardImage::PlaceOnForm() {
  if (!FPositionSaved) {
    FDesignLeft = Left();
    FDesignTop = Top();
    FPositionSaved = true;
  }
  // Centred on the parent's outer size (a form's frame, caption and menu bar included).
  // Where that would carry a board that fits the client area past its right or bottom
  // edge (a small monitor: the frame, caption and menu bar take more than half of what is
  // left), it ends at that edge instead; a board larger than the client area stays
  // centred.
  if (FCenterOnForm && Parent() && !FPlacing) {
    TFlagRestorer<bool> placing(FPlacing, true);
    const auto centred = [](int outer, int client, int size) {
      const int start = Div(outer - size, 2);
      return size <= client && start + size > client ? client - size : start;
    };
    SetLeft(centred(Parent()->Width(), Parent()->ClientWidth(), Width()));
    SetTop(centred(Parent()->Height(), Parent()->ClientHeight(), Height()));
  }
}

void TBoardImage::BoundsChanged(bool moved, bool sized) {
  TCustomPanel::BoundsChanged(moved, sized);
  if ((moved || sized) && FPositionSaved) PlaceOnForm();
}

void TBoardImage::CMActivateFirst(TMessage& message) {
  if (!FFirst) return;
  FFirst->CMMouseEnter(message);
  FFirst->Click();
  FFirst->CMMouseLeave(message);
}

void TBoardImage::DescribeAccess(TAccessInfo& info) const {
  info.Role = arGraphic;
  info.Name = "Board";
  info.Description = "Board picture with markers";
  if (const TComponent* owner = Owner())
    for (int i = 0; i < owner->ComponentCount(); ++i) {
      const TSetupSupporter* supporter = ExactCast<TSetupSupporter>(owner->Components(i));
      if (!supporter) continue;
      const String& card = supporter->CardName();
      if (!card.empty()) info.Name = card + " board";
      break;
    }
}

void TBoardImage::Register() {
  // Inherited properties (Align, Anchors, Constraints, Enabled, ParentShowHint, ShowHint,
  // Visible, the mouse events) come from the parent classes' tables; AutoSize is listed
  // for its different default.
  static const TClassRegistration registration = RegisterComponentClass<TBoardImage, TCustomPanel>({
      RefProp("First", &TBoardImage::SetFirst),
      RefProp("Menu", &TBoardImage::SetMenu),
      BoolProp("CenterOnForm", &TBoardImage::SetCenterOnForm, "True"),
      BoolProp("Scale", &TBoardImage::SetScale, "True"),
      BoolProp("AutoSize", &TBoardImage::SetAutoSize, "True"),
      BoolProp("Center", &TBoardImage::SetCenter, "False"),
      CustomProp<TBoardImage>("Picture.Data", &ReadPictureData),
      BoolProp("Stretch", &TBoardImage::SetStretch, "False"),
      BoolProp("Transparent", &TBoardImage::SetTransparent, "False"),
  },
      // Published, in this order (the rest of what the parent classes offer is not):
      {"First", "Menu", "CenterOnForm", "Scale", "Align", "Anchors", "AutoSize", "Center", "Constraints",
       "Enabled", "ParentShowHint", "Picture", "PopupMenu", "ShowHint", "Stretch", "Transparent", "Visible",
       "OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"});
  (void)registration;
}
