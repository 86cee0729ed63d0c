// The control tree: controls and their parents, bounds, visibility, colour and font, the
// order of children, hit testing, focus and tab order, and the native handles.
#include "toolkit/Controls.h"

#include <algorithm>
#include <iterator>

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "toolkit/FlagRestorer.h"
#include "toolkit/Forms.h"

// Keeps a tree in which each control points to its parent and each windowed control lists its
// windowless and windowed children separately. SetParent moves a control between parents through
// RemoveControl and InsertControl, which keep the pointer and the lists in step. Size changes go
// through SetBounds, which calls BoundsChanged; a windowed control then lays out its children
// again. Colour and font run down the tree through ParentColorChanged and ParentFontChanged, while
// hover messages climb it. Native handles are made parent first and released children first.
// Windowless controls have no handle and are shown by invalidating their area of the parent.
TK_IMPLEMENT_CLASS(TControl, TComponent,
                   {CM_MOUSEENTER, MessageHandler(&TControl::CMMouseEnter)},
                   {CM_MOUSELEAVE, MessageHandler(&TControl::CMMouseLeave)})

TControl::TControl(TComponent* owner)
    : TComponent(owner), FConstraints(std::make_unique<TSizeConstraints>()), FFont(std::make_unique<TFont>()) {
  FFont->OnChange = MakeEvent<&TControl::DoFontChange>(this);
  FConstraints->OnChange = MakeEvent<&TControl::DoConstraintsChange>(this);
}

TControl::~TControl() {
  Destroying();
  AccessChanged(acDestroyed);
  if (Application) Application->ControlDestroyed(this);
  if (FParent) FParent->RemoveControl(this);
}

// The old parent lets go before the new one takes over, so the control is never in two child
// lists. RemoveControl clears FParent and InsertControl sets it again; a null parent just detaches
// the control.
void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Limits come first, so the comparison below sees the size really taken. With MinWidth 100 and a
  // width of 100, asking for 80 gives 100 again and, if nothing else differs, the call ends there.
  ApplyConstraints(width, height);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  // Taken before the fields change, because a windowless control must have both the area it leaves
  // and the area it enters repainted.
  TRect old = BoundsRect();
  bool moved = left != FLeft || top != FTop;
  bool sized = width != FWidth || height != FHeight;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  if (!dynamic_cast<TWinControl*>(this) && FParent && FVisible) {
    FParent->InvalidateRect(old);
    FParent->InvalidateRect(BoundsRect());
  }
  // A move made by code becomes the new reference for anchoring. While FAnchoring is set the old
  // reference is kept.
  if (!FAnchoring) UpdateAnchorRules();
  BoundsChanged(moved, sized);
  if (sized) Resize();
  if (FParent && FAlign != alNone && !FAnchoring) FParent->Realign();
}

// The difference between outer and client width is carried over: with a width of 108 and a client
// width of 100, asking for 200 sets 208.
void TControl::SetClientWidth(int v) { SetWidth(v + (FWidth - ClientWidth())); }
void TControl::SetClientHeight(int v) { SetHeight(v + (FHeight - ClientHeight())); }

// Adds up the positions along the parent chain: a control at (10, 20) in a parentless one at (100,
// 50) has its origin at (110, 70).
TPoint TControl::ClientOrigin() const {
  if (!FParent) return Point(FLeft, FTop);
  TPoint p = FParent->ClientOrigin();
  return Point(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint o = ClientOrigin();
  return Point(p.X + o.X, p.Y + o.Y);
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint o = ClientOrigin();
  return Point(p.X - o.X, p.Y - o.Y);
}

void TControl::SetVisible(bool v) {
  if (FVisible == v) return;
  VisibleChanging();
  FVisible = v;
  if (FParent) {
    FParent->InvalidateRect(BoundsRect());
    if (FAlign != alNone) FParent->Realign();
  }
}

// Recurses upwards and gives false at a control without a parent, so a root that counts as showing
// has to override this.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool v) {
  if (FEnabled == v) return;
  FEnabled = v;
  Invalidate();
}

void TControl::SetAlign(TAlign v) {
  if (FAlign == v) return;
  FAlign = v;
  if (FParent) FParent->Realign();
}

void TControl::SetAnchors(TAnchors v) {
  FAnchors = v;
  UpdateAnchorRules();
}

void TControl::SetText(const String& v) {
  if (FText == v) return;
  FText = v;
  Invalidate();
  AccessChanged(acName);
}

void TControl::SetColor(TColor v) {
  // Setting the colour it already has still counts as an explicit choice and ends the following of
  // the parent.
  if (FColor == v) {
    FParentColor = false;
    return;
  }
  FColor = v;
  FParentColor = false;
  Invalidate();
}

void TControl::SetParentColor(bool v) {
  if (FParentColor == v) return;
  FParentColor = v;
  if (v) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (FParentColor && FParent && FColor != FParent->Color()) {
    // Written directly, since SetColor would clear FParentColor and the control would stop
    // following its parent.
    FColor = FParent->Color();
    Invalidate();
  }
}

void TControl::SetParentFont(bool v) {
  if (FParentFont == v) return;
  FParentFont = v;
  if (v) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  bool keep = FParentFont;
  // The copy can reach DoFontChange through the font's OnChange, which clears FParentFont; hence
  // the flag is put back afterwards.
  FFont->Assign(&FParent->Font());
  FParentFont = keep;
}

void TControl::DoFontChange(TObject*) {
  // A font set on the control itself ends the following of the parent's font; the
  // parent's font arriving through ParentFontChanged restores the flag after the copy.
  FParentFont = false;
  FontChanged();
}

void TControl::FontChanged() { Invalidate(); }

// Passes the present bounds through SetBounds again so that new limits take hold at once; a size
// that already fits changes nothing.
void TControl::DoConstraintsChange(TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); }

void TControl::SetName(const String& name) {
  // Decided before the rename, while Name() is still the old name. A control named Button1 with
  // the text Button1 takes the new name as its text, but one whose text is Save keeps it.
  bool changeText = FControlStyle.Contains(csSetCaption) && !ComponentState().Contains(csLoading) &&
                    Name() == FText &&
                    (!Owner() || !Owner()->ComponentState().Contains(csLoading));
  TComponent::SetName(name);
  if (changeText) SetText(name);
}

// Handles windowless controls only, as it searches FControls; TWinControl overrides it for the
// other list. The end of the list is the top, which ChildAtPos tries first within the group.
void TControl::BringToFront() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  list.push_back(this);
  Invalidate();
}

LRESULT TControl::Perform(Cardinal msg, WPARAM wparam, LPARAM lparam) {
  TMessage m{msg, wparam, lparam, 0};
  WndProc(m);
  return m.Result;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

// Climbs to the root, starting with the control itself, so a parentless form returns itself. A
// root that is not a form gives nullptr.
TCustomForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::Loaded() {
  TComponent::Loaded();
  UpdateAnchorRules();
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::CMMouseEnter(TMessage& message) {
  // LParam 0 means the message started here, so this control puts in its own address. A parent
  // passing it on finds LParam set and keeps it, so every ancestor learns which control the mouse
  // entered.
  if (FParent) FParent->Perform(CM_MOUSEENTER, 0, message.LParam == 0 ? reinterpret_cast<LPARAM>(this) : message.LParam);
}

void TControl::CMMouseLeave(TMessage& message) {
  if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, message.LParam == 0 ? reinterpret_cast<LPARAM>(this) : message.LParam);
}

// ---------------------------------------------------------------------------------------

TK_IMPLEMENT_CLASS(TGraphicControl, TControl)

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner), FCanvas(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

// ---------------------------------------------------------------------------------------

TK_IMPLEMENT_CLASS(TWinControl, TControl)

TWinControl::TWinControl(TComponent* owner)
    : TControl(owner), FSurface(std::make_unique<TBitmap>()), FSurfaceCanvas(std::make_unique<TCanvas>()) {}

TWinControl::~TWinControl() {
  Destroying();
  // Children go first, the last one first; owned ones leave their owner as they go.
  while (ControlCount() > 0) {
    // The highest index is a windowed child as long as there are some, so those go before the
    // windowless ones. Removing the child first clears its FParent, so its destructor does not
    // call back into this list.
    TControl* child = Controls(ControlCount() - 1);
    RemoveControl(child);
    delete child;
  }
  DestroyNativeHandles();
  if (Application) {
    Application->SurfaceDestroyed(this);
    // A zero FHWnd means Handle() never registered a window, so there is nothing to take back.
    if (FHWnd) Application->UnregisterWindow(FHWnd);
  }
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) throw EListError("Control index out of bounds (" + std::to_string(index) + ")");
  // Windowless children take the low indexes. With two of them and three windowed ones, index 1 is
  // FControls[1] and index 3 is FWinControls[1].
  size_t i = static_cast<size_t>(index);
  if (i < FControls.size()) return FControls[i];
  return FWinControls[i - FControls.size()];
}

void TWinControl::InsertControl(TControl* control) {
  // Set before the calls below, which read the parent's font, colour and size through it. Taking
  // the control out of a former parent is left to SetParent.
  control->FParent = this;
  if (auto* win = dynamic_cast<TWinControl*>(control))
    FWinControls.push_back(win);
  else
    FControls.push_back(control);
  control->ParentFontChanged();
  control->ParentColorChanged();
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    // Without a handle here the child waits: CreateNativeHandles on this control will reach it
    // later.
    if (FNative) win->CreateNativeHandles();
  }
  control->UpdateAnchorRules();
  if (control->Align() != alNone) Realign();
  control->Invalidate();
}

// Detaches the control without deleting it; a control that is not a child of this one is ignored.
void TWinControl::RemoveControl(TControl* control) {
  if (control->FParent != this) return;
  // Cleared first, so that the focused item cannot point to a control that has left or is being
  // destroyed.
  if (FFocusedItem == control) FFocusedItem = nullptr;
  if (control->Visible()) InvalidateRect(control->BoundsRect());
  // The control may be part-way through its destructor, where its dynamic type is no
  // longer the windowed one: find it by address in both lists.
  // Searched from the end: children mostly go last created first.
  auto wit = std::find_if(FWinControls.rbegin(), FWinControls.rend(),
                          [control](TWinControl* w) { return static_cast<TControl*>(w) == control; })
                 .base();
  // base() lies one past the match. With three children and a match at index 1 it is index 2, and
  // stepping back gives 1; without a match it equals begin(), which is turned into end() here.
  wit = wit == FWinControls.begin() ? FWinControls.end() : std::prev(wit);
  if (wit != FWinControls.end()) {
    // A child in its destructor is left alone here, since ~TWinControl releases the handles
    // itself.
    if (!control->ComponentState().Contains(csDestroying)) (*wit)->DestroyNativeHandles();
    FWinControls.erase(wit);
  } else {
    auto it = std::find(FControls.rbegin(), FControls.rend(), control);
    if (it != FControls.rend()) FControls.erase(std::prev(it.base()));
  }
  control->FParent = nullptr;
  if (Application) Application->ControlRemoved(control);
  // A container being destroyed skips the layout, as its remaining children are about to go too.
  if (control->Align() != alNone && !ComponentState().Contains(csDestroying)) Realign();
}

// A control contains itself; nullptr gives false.
bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ChildAtPos(TPoint p, bool allowDisabled, bool accessibleOnly) const {
  const auto takes = [&](const TControl* c) {
    return c->Visible() && (allowDisabled || c->Enabled()) && PtInRect(c->BoundsRect(), p);
  };
  // Both lists are walked from the end, because later siblings lie on top. The point is in this
  // control's client coordinates, the same as the children's bounds.
  for (size_t i = FWinControls.size(); i-- > 0;)
    if (takes(FWinControls[i])) return FWinControls[i];
  for (size_t i = FControls.size(); i-- > 0;) {
    TControl* c = FControls[i];
    if (takes(c) && (!accessibleOnly || c->AccessInfo().Role != arNone)) return c;
  }
  return nullptr;
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) {
  TControl* c = ChildAtPos(p, allowDisabled, false);
  if (auto* windowed = dynamic_cast<TWinControl*>(c))
    return windowed->FindControlAt(Point(p.X - c->Left(), p.Y - c->Top()), allowDisabled);
  return c;
}

TControl* TWinControl::FindControlAt(TPoint p, bool allowDisabled) {
  TControl* c = ControlAtPos(p, allowDisabled);
  return c ? c : this;
}

void TWinControl::SetTabOrder(int v) {
  if (FTabOrder == v) return;
  FTabOrder = v;
  if (FParent && FParent->FNative) FParent->FNative->TabOrderChanged();
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  // A copy is sorted, because the order of FWinControls is also the stacking order. The stable
  // sort keeps child order among equal tab orders.
  std::vector<TWinControl*> children(FWinControls);
  std::stable_sort(children.begin(), children.end(), [](const TWinControl* a, const TWinControl* b) {
    // The cast turns -1 into the largest unsigned value, which puts it behind every set tab order.
    const unsigned ka = static_cast<unsigned>(a->FTabOrder), kb = static_cast<unsigned>(b->FTabOrder);  // -1 last
    return ka < kb;
  });
  for (TWinControl* c : children) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

bool TWinControl::CanFocus() const {
  TCustomForm* form = ParentForm();
  if (!form || !form->Visible()) return false;
  // Starts at the control and includes the root, so one hidden or disabled ancestor is enough to
  // refuse the focus.
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  TCustomForm* form = ParentForm();
  return form && form->ActiveControl() == this && Screen && Screen->ActiveForm() == form;
}

void TWinControl::SetFocus() {
  if (TCustomForm* form = ParentForm()) form->FocusControl(this);
}

HWND TWinControl::Handle() {
  // Registered on first use and kept until the destructor; without an Application the result stays
  // 0 and a later call tries again.
  if (!FHWnd && Application) FHWnd = Application->RegisterWindow(this);
  return FHWnd;
}

std::unique_ptr<IWindowHandle> TWinControl::MakeNativeHandle(IPlatform& platform, IWindowHandle* parent) {
  return platform.CreateSurfaceHandle(this, parent);
}

void TWinControl::CreateNativeHandles() {
  if (FNative || !Platform()) return;
  // A child's handle needs its parent's, so nothing is made until the parent has one. The parent's
  // own call then comes back down to this control.
  if (FParent && !FParent->FNative) return;
  FNative = MakeNativeHandle(*Platform(), FParent ? FParent->FNative.get() : nullptr);
  if (HasSurface()) InvalidateRect(ClientRect());
  for (size_t i = 0; i < FWinControls.size(); ++i) FWinControls[i]->CreateNativeHandles();
  // Told only after the loop, when the children have had their handles made.
  if (FNative && !FWinControls.empty()) FNative->TabOrderChanged();
}

void TWinControl::DestroyNativeHandles() {
  // Children release theirs first, so no child handle outlives the one it was created under.
  for (TWinControl* c : FWinControls) c->DestroyNativeHandles();
  FNative.reset();
}


void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
}

// Needs an existing handle; BoundsChanged checks for one before calling.
void TWinControl::TellHandleBounds() { FNative->BoundsChanged(); }

void TWinControl::BoundsChanged(bool moved, bool sized) {
  if (FNative) TellHandleBounds();
  TSize client{ClientWidth(), ClientHeight()};
  const bool clientSized = client.cx != FLastClientSize.cx || client.cy != FLastClientSize.cy;
  if (clientSized) {
    // Stored before Realign, so that if the layout leads back here with the same client size, it
    // is not taken for another change.
    FLastClientSize = client;
    InvalidateRect(ClientRect());
    Realign();
  }
  // Windowed children that place themselves at paint time from their parent's size (a
  // board image centres itself) are told whenever that size changes, whether the change
  // came from code, the user or the window system.
  if (clientSized || sized)
    for (size_t i = 0; i < FWinControls.size(); ++i) FWinControls[i]->ParentSizeChanged();
}

void TWinControl::ParentSizeChanged() { Invalidate(); }

void TWinControl::SetVisible(bool v) {
  if (FVisible == v) return;
  TControl::SetVisible(v);
  // A control whose handle was not made while it was hidden gets one now. FVisible is already set,
  // so the handle is created for a visible control.
  if (v && FParent && FParent->FNative && !FNative) CreateNativeHandles();
  if (FNative) FNative->VisibleChanged();
  if (v) Invalidate();
}

void TWinControl::SetEnabled(bool v) {
  if (FEnabled == v) return;
  TControl::SetEnabled(v);
  if (FNative) FNative->EnabledChanged();
}

void TWinControl::BringToFront() {
  if (!FParent) return;
  auto& list = FParent->FWinControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  list.push_back(this);
  if (FNative) FNative->ZOrderChanged();
}

void TWinControl::SetColor(TColor v) {
  TColor old = FColor;
  TControl::SetColor(v);
  // Children hear of it only when the colour really changed, and each takes it only if its own
  // ParentColor is set.
  if (old != FColor)
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->ParentColorChanged();
}

void TWinControl::ParentColorChanged() {
  TColor old = FColor;
  TControl::ParentColorChanged();
  if (old != FColor)
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->ParentColorChanged();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  if (FNative) FNative->FontChanged();
  // Children that follow this control's font take the new one.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->ParentFontChanged();
}

void TWinControl::ParentFontChanged() {
  TControl::ParentFontChanged();
  // Children are asked even if this control keeps its own font, since each tests its own
  // ParentFont. A whole subtree inserted at once is thus brought up to date.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->ParentFontChanged();
}


void TWinControl::Loaded() {
  TControl::Loaded();
  // Records the loaded size as already known, so a later BoundsChanged with the same client size
  // does not count as a change.
  FLastClientSize = TSize{ClientWidth(), ClientHeight()};
}

// ---------------------------------------------------------------------------------------

TK_IMPLEMENT_CLASS(TCustomControl, TWinControl)

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner), FCanvas(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(TCanvas& canvas) {
  FCanvas->CopyTarget(canvas);
  // Paint runs handlers that may delete this control, so the watch is asked before FCanvas is
  // touched again.
  TControlWatch self(this);
  {
    // Covers a Paint that throws: the borrowed target is dropped, so the canvas does not keep
    // pointing to it after this call. The line after the block does the same for a normal return.
    TOnFailure clear([&] {
      if (self.Alive()) FCanvas->ClearTarget();
    });
    Paint();
  }
  if (self.Alive()) FCanvas->ClearTarget();
}
