// Controls: the base control with bounds, visibility, mouse handling and painting on its
// parent's surface; windowed controls with child lists, surfaces and layout; panels.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/Accessibility.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "toolkit/Classes.h"
#include "toolkit/Graphics.h"
#include "toolkit/Platform.h"

class TWinControl;
class TCustomForm;
class TPopupMenu;

enum class TControlStyleKind : Byte {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
  csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
  csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents
};
using enum TControlStyleKind;
using TControlStyle = TSet<TControlStyleKind>;

enum class TControlStateKind : Byte { csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating, csPaintCopy, csCustomPaint };
using enum TControlStateKind;
using TControlState = TSet<TControlStateKind>;

using TMouseEvent = TEvent<void(TObject*, TMouseButton, TShiftState, int, int)>;
using TMouseMoveEvent = TEvent<void(TObject*, TShiftState, int, int)>;

class TSizeConstraints : public TPersistent {
  TK_CLASS(TSizeConstraints, TPersistent)
 public:
  void Assign(TPersistent* source) override;
  int MinWidth() const { return FMinWidth; }
  int MinHeight() const { return FMinHeight; }
  int MaxWidth() const { return FMaxWidth; }
  int MaxHeight() const { return FMaxHeight; }
  void SetMinWidth(int v);
  void SetMinHeight(int v);
  void SetMaxWidth(int v);
  void SetMaxHeight(int v);
  // Width and height kept within the limits (0 means no limit).
  void Apply(int& width, int& height) const { ApplyLimits(width, height, FMinWidth, FMinHeight, FMaxWidth, FMaxHeight); }
  static void ApplyLimits(int& width, int& height, int minWidth, int minHeight, int maxWidth, int maxHeight);
  TNotifyEvent OnChange;

 private:
  void Changed();
  int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

class TControl : public TComponent {
  TK_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  virtual int ClientWidth() const { return FWidth; }
  virtual int ClientHeight() const { return FHeight; }
  void SetClientWidth(int v);
  void SetClientHeight(int v);
  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  // Screen position of the client area's top-left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  virtual void Hide() { SetVisible(false); }
  // Visible and every parent visible (for forms: shown).
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool v);

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign v);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors v);
  TSizeConstraints& Constraints() { return *FConstraints; }
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle s) { FControlStyle = s; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState s) { FControlState = s; }

  // Caption and Text are the same string.
  const String& Caption() const { return FText; }
  void SetCaption(const String& v) { SetText(v); }
  const String& Text() const { return FText; }
  virtual void SetText(const String& v);
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor v);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool v);
  TFont& Font() { return *FFont; }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool v);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool v) { FShowHint = v; }
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool v) { FParentShowHint = v; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& v) { FHint = v; }
  // A plain reference, neither owned nor watched.
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu) { FPopupMenu = menu; }

  void SetName(const String& name) override;

  // Asks for a repaint of the control's area; painting happens when the loop paints.
  virtual void Invalidate();
  // Paints what is invalid now.
  virtual void Update();
  // True when the control's paint covers every pixel of its bounds, so that a parent need
  // not paint beneath it: by default when its style has csOpaque.
  virtual bool PaintsOpaque() const { return FControlStyle.Contains(csOpaque); }
  // The preparation pass calls it ahead of every paint that reaches the control: its
  // first preparation (PrepareFirstPaint) runs once, and again only if it failed; every
  // later pass runs PrepareRepaint.
  void PrepareToPaint();
  bool PreparedToPaint() const { return FPaintPrepared; }
  virtual void BringToFront();

  // Dispatches the message synchronously and returns its result.
  LRESULT Perform(Cardinal msg, WPARAM wparam, LPARAM lparam);
  void Perform(TMessage& message) { WndProc(message); }
  virtual void WndProc(TMessage& message) { Dispatch(message); }

  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

  // The form that holds the control, or nullptr.
  TCustomForm* ParentForm() const;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnResize;

  void Loaded() override;

  // Anchor layout: the distances the control keeps when its parent resizes.
  void UpdateAnchorRules();
  void AnchorTo(int parentWidth, int parentHeight);

  // ---- assistive technology ---------------------------------------------------------------
  // The control as a screen reader sees it: hidden and disabled from the control, the rest
  // from DescribeAccess.
  TAccessInfo AccessInfo() const;
  // What the control is: role, name, description, its own states and its actions. A
  // control that leaves the role arNone (the default) is not shown.
  virtual void DescribeAccess(TAccessInfo& info) const {}
  // Performs one of the actions DescribeAccess lists, as the user's own input would;
  // answers false for any other. Reached through TApplication::AccessActionRequested.
  virtual bool DoAccessAction(TAccessAction action) { return false; }
  // Tells the platform that the description changed (`states`: which states), so that a
  // screen reader can speak it.
  void AccessChanged(TAccessChange change, TAccessStates states = {});

  // ---- the keyboard focus of a windowless control -----------------------------------------
  // Whether the control takes the keyboard focus inside its windowed parent, as one of the
  // parent's focus items (TWinControl::FocusedItem). None does unless it says so.
  virtual bool TakesItemFocus() const { return false; }
  // A key while the control holds that focus: Space and Enter do the control's default
  // action for assistive technology (the first of AccessInfo().Actions), as its click does.
  // Answers whether the key was used.
  virtual bool ItemKeyDown(unsigned key);

 protected:
  // Work that needs the finished screen, run by the preparation pass before anything is
  // painted: the layout is done, and a windowless control may have its parent paint what
  // lies beneath it (TWinControl::PaintBeneath). Paint itself only paints.
  virtual void PrepareFirstPaint() {}
  // The same pass before each later paint: what a paint shows that changed since (a size
  // exchanged on request, looks made again at a new pixel ratio).
  virtual void PrepareRepaint() {}
  virtual void Resize();
  virtual void FontChanged();
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();
  virtual void VisibleChanging() {}
  virtual void BoundsChanged(bool moved, bool sized) {}
  // Keeps a new size within the limits; forms reckon their limits with the real frame.
  virtual void ApplyConstraints(int& width, int& height) const { FConstraints->Apply(width, height); }
  // Default handling of the mouse enter and leave notifications: passed on to the parent
  // with LParam set to this control.
  void CMMouseEnter(TMessage& message);
  void CMMouseLeave(TMessage& message);
  void DoFontChange(TObject* sender);
  void DoConstraintsChange(TObject* sender);

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  bool FPaintPrepared = false;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  std::unique_ptr<TSizeConstraints> FConstraints;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  String FText;
  TColor FColor = clWindow;
  bool FParentColor = false;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  bool FShowHint = false;
  TPopupMenu* FPopupMenu = nullptr;
  bool FParentShowHint = true;
  String FHint;
  // Anchor rules: the control's rectangle and the parent's client size when they were
  // last set by code.
  TRect FAnchorRect;
  TSize FAnchorParentSize;
  bool FAnchoring = false;

  friend class TWinControl;
};

class TGraphicControl : public TControl {
  TK_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  // The parent's surface, with the origin at this control and clipped to it, while the
  // control paints; a canvas without target otherwise.
  TCanvas& Canvas() { return *FCanvas; }
  virtual void Paint() {}

 private:
  std::unique_ptr<TCanvas> FCanvas;
};

class TWinControl : public TControl {
  TK_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // Child controls in the model's order: windowless controls first, then windowed ones,
  // each group in insertion order (BringToFront moves a child to the end of its group).
  int ControlCount() const { return static_cast<int>(FControls.size() + FWinControls.size()); }
  TControl* Controls(int index) const;
  int WinControlCount() const { return static_cast<int>(FWinControls.size()); }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  bool ContainsControl(const TControl* control) const;
  // The deepest visible child at a client point: windowed children first (they lie above
  // windowless ones), then windowless ones from the top of the order. Itself when none.
  TControl* ControlAtPos(TPoint clientPoint, bool allowDisabled);
  TControl* FindControlAt(TPoint clientPoint, bool allowDisabled);

  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int v);
  // The windowed descendants in the order Tab visits them: the children by TabOrder (those
  // without one, -1, after the others), ties in child order, each followed by its own list.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool v) { FTabStop = v; }
  virtual bool CanFocus() const;
  // ---- assistive technology for the children ----
  // A container may add to what a child tells a screen reader (a name from the label beside
  // it, a description from what the container shows); called after the child's own
  // DescribeAccess.
  virtual void DescribeChildAccess(const TControl& child, TAccessInfo& info) const {}
  // A child's description changed (TControl::AccessChanged), after the platform was told.
  virtual void ChildAccessChanged(TControl& child, TAccessChange change) {}
  // The children a screen reader is shown, in child order (as Controls gives them): the
  // windowless ones that describe themselves (a role other than arNone), then every
  // windowed one. Hidden children stay in the list and read as hidden, so the list does not
  // change while they show and hide.
  std::vector<TControl*> AccessChildren() const;
  // The child of AccessChildren a screen reader finds at a client point, found as
  // ControlAtPos finds a control: visible children only, disabled ones too, windowed
  // children above windowless ones, later siblings above earlier ones; nullptr where none
  // lies. Only the child itself: a reader asks it in turn for its own children.
  TControl* AccessChildAt(TPoint clientPoint) const;
  // ---- the keyboard focus among windowless children ----
  // The windowless child that holds the keyboard focus while this control has it, or
  // nullptr. Only the keyboard gives it (TApplication::ItemFocusTabbed, ItemKeyPressed); a
  // focus indicator is drawn around it, and nowhere while there is none.
  TControl* FocusedItem() const { return FFocusedItem; }
  // The children that take that focus now (visible, enabled, TakesItemFocus), in reading
  // order: by their top, then by their left.
  std::vector<TControl*> FocusItems() const;
  // With true the arrow keys move the focus among the items and Tab only enters and leaves
  // the control (a picture with markers); with false Tab and Shift+Tab step through them.
  virtual bool ArrowsMoveItemFocus() const { return false; }
  // Gives the item the focus (nullptr: none): the indicator is painted anew and a screen
  // reader told (acFocus on the item).
  void SetFocusedItem(TControl* item);
  // Draws the focus indicator of the focused item on the surface, within `clip`.
  void PaintFocusIndicator(TCanvas& canvas, const TRect& clip);
  bool Focused() const;
  virtual void SetFocus();

  // The window handle as a number, for messages and timers; made on first use.
  HWND Handle();
  // The native handle of the backend, when the control has been realised.
  IWindowHandle* NativeHandle() const { return FNative.get(); }
  bool HasNativeHandle() const { return FNative != nullptr; }
  // Realises this control and its windowed children under the parent's handle.
  void CreateNativeHandles();
  void DestroyNativeHandles();

  // The surface a container paints into, sized to the client area, of the form's pixel
  // ratio (device pixels).
  TBitmap* Surface() { return FSurface.get(); }
  // The pixel ratio the surface is painted at: its form's, 1 outside a form.
  double SurfacePixelRatio() const;
  // True for containers that paint a surface; native widgets answer false.
  virtual bool HasSurface() const { return true; }
  // The preparation pass of this surface (TApplication::PrepareInvalidSurfaces runs it for
  // every invalid surface before any is painted): the control's own preparation, then
  // that of every visible windowless child the next paint reaches, in child order.
  void PrepareSurface();
  // Paints into `target` what this control's surface shows beneath the windowless child
  // once it is painted: the background, the control's own paint and the visible windowless
  // children before the child, at the surface's pixel ratio, the device pixels exactly as
  // the surface holds them from the child's corner. `target` is made the child's size at
  // that ratio; its pixels beyond the surface's extent are left as they are.
  void PaintBeneath(const TControl& child, TBitmap& target);
  // Paints the invalid part of the surface, one invalid rectangle after the other:
  // background and the control's own paint (left out where an opaque windowless child
  // covers the whole rectangle), then every visible windowless child in child order, each
  // clipped to itself. Called directly (not from the loop's paint), it runs the surface's
  // preparation first; Paint itself has no side effects.
  void PaintSurface();
  // The size the surface has once painted, from the client origin. A control that paints
  // nothing of its own needs a surface only as far as its windowless children reach (none
  // at all without them): beyond that the backend shows its colour directly.
  TSize SurfaceExtent() const;
  // True when the surface is painted and of its extent.
  bool SurfaceCurrent() const;
  // Paints the whole surface now, whatever is invalid.
  void PaintSurfaceFully();
  bool SurfaceDirty() const { return !FDirty.IsEmpty(); }
  // The bounds of everything invalid, and the rectangles that make it up.
  const TRect& DirtyRect() const { return FDirty; }
  const std::vector<TRect>& DirtyRects() const { return FDirtyRects; }
  void InvalidateRect(const TRect& r);
  void Invalidate() override;
  void Update() override;
  // The surface of this control and of its windowed descendants composed into one bitmap
  // of the client size at the surface's pixel ratio (for tests and screenshots).
  void PaintTo(TBitmap& target);

  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool v) override;
  void SetEnabled(bool v) override;
  void BringToFront() override;
  void SetColor(TColor v) override;

  // Layout of aligned and anchored children after a change of the client size.
  void Realign();
  void DisableAlign() { ++FAlignLevel; }
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool v);
  // Moves the visible children so that their union starts at the client origin and makes
  // the client area exactly as large as that union.
  void FitToControls();

  void Loaded() override;

 protected:
  // Paints the background of the surface.
  virtual void PaintBackground(TCanvas& canvas, const TRect& clip);
  virtual void PaintWindow(TCanvas& canvas) {}
  // True for controls whose PaintWindow draws something of their own.
  virtual bool PaintsOwnContent() const { return false; }
  // Called instead of sizing the surface when it must take a new size: a control whose
  // background and own paint are a picture it can hand over without copying may fill
  // `surface` with it at `extent` and answer true. That paint then leaves out the
  // background and PaintWindow (the windowless children paint as usual).
  virtual bool FillNewSurface(TBitmap& surface, const TSize& extent);
  // The parent's size changed: by default the control paints again (a control that places
  // itself, as the board image does, is placed anew at once instead).
  virtual void ParentSizeChanged();
  // Makes the backend handle of this control's kind.
  virtual std::unique_ptr<IWindowHandle> MakeNativeHandle(IPlatform& platform, IWindowHandle* parent);
  void BoundsChanged(bool moved, bool sized) override;
  // Tells the native handle of new bounds.
  virtual void TellHandleBounds();
  void FontChanged() override;
  void ParentFontChanged() override;
  void ParentColorChanged() override;
  virtual void AlignControls(TRect& rect);

  std::vector<TControl*> FControls;     // windowless children
  std::vector<TWinControl*> FWinControls;  // windowed children
  int FTabOrder = -1;
  bool FTabStop = false;
  TControl* FFocusedItem = nullptr;
  HWND FHWnd = 0;
  std::unique_ptr<IWindowHandle> FNative;
  std::unique_ptr<TBitmap> FSurface;
  std::unique_ptr<TCanvas> FSurfaceCanvas;
  TRect FDirty;
  std::vector<TRect> FDirtyRects;
  int FAlignLevel = 0;
  bool FAutoSize = false;
  bool FPainting = false;
  bool FSurfacePrepared = false;  // by the loop's pass, for the coming paint
  TSize FLastClientSize;

  friend class TControl;

 private:
  // The topmost visible child at a client point (windowed children above windowless ones,
  // later siblings above earlier ones); disabled ones only with allowDisabled, windowless
  // ones without a role for a screen reader not with accessibleOnly.
  TControl* ChildAtPos(TPoint clientPoint, bool allowDisabled, bool accessibleOnly) const;
  void AddDirtyRect(const TRect& r);
  void ClearDirty();
  void SetAllDirty();
  bool CoveredByChild(const TRect& clip) const;
  // The preparation of the visible windowless children the invalid rectangles reach, in
  // child order (with `firstOnly`, of those never prepared). False when this control went
  // with a preparation.
  bool PrepareChildren(bool firstOnly);
  void PaintSurfaceRect(const TRect& clip, bool filled);
};

class TCustomControl : public TWinControl {
  TK_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TCanvas& Canvas() { return *FCanvas; }
  virtual void Paint() {}

 protected:
  void PaintWindow(TCanvas& canvas) override;
  bool PaintsOwnContent() const override { return true; }

 private:
  std::unique_ptr<TCanvas> FCanvas;
};

class TCustomPanel : public TCustomControl {
  TK_CLASS(TCustomPanel, TCustomControl)
 public:
  explicit TCustomPanel(TComponent* owner);
  TBevelCut BevelInner() const { return FBevelInner; }
  TBevelCut BevelOuter() const { return FBevelOuter; }
  int BevelWidth() const { return FBevelWidth; }
  int BorderWidth() const { return FBorderWidth; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  bool FullRepaint() const { return FFullRepaint; }
  void SetBevelInner(TBevelCut v);
  void SetBevelOuter(TBevelCut v);
  void SetBevelWidth(int v);
  void SetBorderWidth(int v);
  void SetBorderStyle(TBorderStyle v);
  void SetFullRepaint(bool v) { FFullRepaint = v; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v);
  // Background in Color, bevels as set, the painted caption centred.
  void Paint() override;
  // A container named with its caption.
  void DescribeAccess(TAccessInfo& info) const override;

 protected:
  // The text Paint shows: the caption.
  virtual String PaintedCaption() const { return Caption(); }

 private:
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  bool FFullRepaint = true;
  TAlignment FAlignment = taCenter;
};

class TPanel : public TCustomPanel {
  TK_CLASS(TPanel, TCustomPanel)
 public:
  using TCustomPanel::TCustomPanel;
};
