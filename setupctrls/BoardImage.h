// The board image: a windowed panel that shows the board picture, carries the highlight
// markers as its children and opens its First marker on CM_ACTIVATEFIRST. In the
// preparation pass before its first paint it records the place the layout gave it and
// centres itself in its parent; from then on it is centred anew at once whenever it or its
// parent changes size or it is moved, without waiting for a paint.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/Bitmap.h"
#include "toolkit/Controls.h"
#include "toolkit/Graphics.h"
#include "setupctrls/SetupCtrls.h"

class TBoardHighlight;
class TMainMenu;

class TBoardImage : public TCustomPanel {
  TK_CLASS(TBoardImage, TCustomPanel)
 public:
  // 105 x 105, AutoSize, Scale and CenterOnForm on, an empty picture, no menu, no marker.
  explicit TBoardImage(TComponent* owner);
  ~TBoardImage() override;

  // The owned picture; its OnChange is PictureChanged.
  TPicture* Picture() const { return FPicture.get(); }
  // Copies the given picture into the owned one.
  void SetPicture(TPicture* value);

  // While one lives, the JPEG pictures of the descriptions read are taken by their headers
  // only, and decoded when first drawn from that stream (TJPEGImage::LoadHeaderFromBytes):
  // for a description built into the program, whose picture is known to decode, and which
  // on screens of more device pixels per pixel is drawn from a larger resolution. Any
  // other description's picture is decoded, and so checked whole, as it is read.
  class TBuiltInPictures {
   public:
    TBuiltInPictures();
    ~TBuiltInPictures();
    TBuiltInPictures(const TBuiltInPictures&) = delete;
    TBuiltInPictures& operator=(const TBuiltInPictures&) = delete;
  };

  // Writing a value different from the stored one stores it and re-runs PictureChanged;
  // an equal value does nothing.
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  bool Scale() const { return FScale; }
  void SetScale(bool value);

  // Plain references, neither owned nor watched.
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* value) { FMenu = value; }
  TBoardHighlight* First() const { return FFirst; }
  void SetFirst(TBoardHighlight* value) { FFirst = value; }

  bool CenterOnForm() const { return FCenterOnForm; }
  void SetCenterOnForm(bool value) { FCenterOnForm = value; }

  // The position the layout gave the control, recorded before its first paint and before
  // any centring.
  int DesignLeft() const { return FDesignLeft; }
  int DesignTop() const { return FDesignTop; }
  bool PositionSaved() const { return FPositionSaved; }

  // Switching AutoSize on outside loading fits the control to a non-empty picture at once
  // (through CanAutoSize); an empty picture leaves the size alone.
  void SetAutoSize(bool value) override;
  // Always true: NewWidth from the picture unless aligned to the top or bottom, NewHeight
  // unless aligned to the left or right.
  virtual bool CanAutoSize(int& newWidth, int& newHeight);

  // The picture's palette: always 0, this display system has no colour palettes.
  virtual std::uintptr_t GetPalette();

  // Draws the picture into DestRect. Nothing else is painted.
  void Paint() override;

  // A picture named after the board: the card name of a setup supporter of the same
  // owner ("<card name> board"), else "Board". Its markers are its children.
  void DescribeAccess(TAccessInfo& info) const override;
  // Tab reaches the picture; the arrow keys move between its markers.
  bool ArrowsMoveItemFocus() const override { return true; }

  // Registers the class and its published properties for form descriptions.
  static void Register();

 protected:
  // The picture's OnChange, also run by the Stretch, Center, Transparent and Scale setters:
  // auto-size, the graphic's transparency, the control's opacity, the palette hook, repaint.
  void PictureChanged(TObject* sender);
  // Clears the picture's modified-palette mark while visible and not loading.
  void DoPaletteChange();
  // The rectangle the picture is drawn into, in the control's coordinates.
  TRect DestRect() const;
  // Records the position the layout gave (the first time only) and centres the control in
  // its parent (outer size), kept within the parent's client area where it fits there.
  void PlaceOnForm();
  // The preparation pass before the first paint: the first placing.
  void PrepareFirstPaint() override { PlaceOnForm(); }
  // Once placed, the control stays centred: moved or resized by code, it is centred anew
  // at once.
  void BoundsChanged(bool moved, bool sized) override;
  // A new surface that the picture covers exactly at 1:1 (opaque, drawn into the whole
  // client area at its own size) takes the picture's decoded pixels instead of a copy of
  // them. The picture decodes again only if it must be drawn later.
  bool FillNewSurface(TBitmap& surface, const TSize& extent) override;
  // Once placed, the control is placed anew at once when its parent's size changes; what
  // it shows does not depend on its place, so it is not painted again. Before its first
  // paint it paints as any control.
  void ParentSizeChanged() override;
  void AdjustSize();
  // Hands the message to First's mouse-enter handling, clicks First, hands the message to
  // First's mouse-leave handling. Nothing happens without a First marker.
  void CMActivateFirst(TMessage& message);

  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false;
  bool FCenter = false;
  bool FTransparent = false;
  bool FDrawing = false;  // true while Paint draws the picture
  bool FScale = true;
  TMainMenu* FMenu = nullptr;
  bool FCenterOnForm = true;
  bool FPositionSaved = false;
  bool FPlacing = false;  // true while PlaceOnForm moves the control
  TBoardHighlight* FFirst = nullptr;
  int FDesignLeft = 0;
  int FDesignTop = 0;
};
