// Layout: size constraints, anchors, alignment of children and the fit to the children.
#include "toolkit/Controls.h"

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------------------

TK_IMPLEMENT_CLASS(TSizeConstraints, TPersistent)

void TSizeConstraints::Assign(TPersistent* source) {
  // Writes the four fields directly instead of going through the setters, so OnChange fires once
  // for the whole copy rather than once for each limit. A source of another class, or null, is
  // left to the base class.
  if (auto* o = dynamic_cast<TSizeConstraints*>(source)) {
    FMinWidth = o->FMinWidth;
    FMinHeight = o->FMinHeight;
    FMaxWidth = o->FMaxWidth;
    FMaxHeight = o->FMaxHeight;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

// Each setter returns early on an unchanged value, so OnChange fires only for a real difference.
#define TK_CONSTRAINT_SETTER(Name)                \
  void TSizeConstraints::Set##Name(int v) {       \
    if (F##Name == v) return;                     \
    F##Name = v;                                  \
    Changed();                                    \
  }
TK_CONSTRAINT_SETTER(MinWidth)
TK_CONSTRAINT_SETTER(MinHeight)
TK_CONSTRAINT_SETTER(MaxWidth)
TK_CONSTRAINT_SETTER(MaxHeight)
#undef TK_CONSTRAINT_SETTER

void TSizeConstraints::ApplyLimits(int& width, int& height, int minWidth, int minHeight, int maxWidth, int maxHeight) {
  // A limit of zero or less means no limit. The minimums are applied last and so win a conflict:
  // width 50 with a maximum of 100 and a minimum of 200 becomes 200.
  if (maxWidth > 0 && width > maxWidth) width = maxWidth;
  if (maxHeight > 0 && height > maxHeight) height = maxHeight;
  if (minWidth > 0 && width < minWidth) width = minWidth;
  if (minHeight > 0 && height < minHeight) height = minHeight;
}

void TSizeConstraints::Changed() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------

void TControl::UpdateAnchorRules() {
  // Records the pair that AnchorTo measures from: the control's bounds and the parent's client
  // size at the same moment. Refreshing one without the other would make the next resize move the
  // control by a wrong distance.
  FAnchorRect = BoundsRect();
  if (FParent)
    FAnchorParentSize = TSize{FParent->ClientWidth(), FParent->ClientHeight()};
  else
    FAnchorParentSize = TSize{};
}

// Works from the recorded rectangle and not from the current bounds, so rounding does not add up
// over many resizes. For a control at Left 150, Width 40 in a parent growing from 200 to 300, the
// right anchor alone gives Left 250, both anchors give Width 140, and neither keeps the centre in
// proportion: 170 * 300 / 200 = 255, so Left is 235.
void TControl::AnchorTo(int parentWidth, int parentHeight) {
  // Without a recorded parent size there is nothing to measure the change against.
  if (FAnchorParentSize.cx <= 0 && FAnchorParentSize.cy <= 0) return;
  const TRect& r = FAnchorRect;
  int left = r.Left, top = r.Top, width = r.Width(), height = r.Height();
  int dw = parentWidth - FAnchorParentSize.cx;
  int dh = parentHeight - FAnchorParentSize.cy;
  bool l = FAnchors.Contains(akLeft), rr = FAnchors.Contains(akRight);
  if (l && rr)
    width += dw;
  else if (rr)
    left += dw;
  else if (!l && FAnchorParentSize.cx > 0)
    left = Round(double(r.Left + r.Width() / 2) * parentWidth / FAnchorParentSize.cx) - width / 2;
  bool t = FAnchors.Contains(akTop), b = FAnchors.Contains(akBottom);
  if (t && b)
    height += dh;
  else if (b)
    top += dh;
  else if (!t && FAnchorParentSize.cy > 0)
    top = Round(double(r.Top + r.Height() / 2) * parentHeight / FAnchorParentSize.cy) - height / 2;
  FAnchoring = true;
  // With opposite anchors a parent that shrinks by more than the control's size would give a
  // negative extent, hence the clamp to zero.
  SetBounds(left, top, std::max(0, width), std::max(0, height));
  FAnchoring = false;
}

void TWinControl::Realign() {
  // A raised FAlignLevel holds layout back while several bounds change together, as in
  // FitToControls.
  if (FAlignLevel > 0 || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  TRect r = ClientRect();
  AlignControls(r);
  int cw = ClientWidth(), ch = ClientHeight();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Controls anchored left and top keep their place whatever the parent's size, so they are
    // skipped.
    if (c->Align() == alNone && c->Anchors() != TAnchors{akLeft, akTop}) c->AnchorTo(cw, ch);
  }
}

// Each aligned child takes a strip off rect, and the next one gets what is left, so the order of
// the kinds decides who owns the corners. In 300 x 200, a top child 30 high and a left child 80
// wide leave the client child 220 x 170 at 80,30. The caller's rect ends as the remaining space.
void TWinControl::AlignControls(TRect& rect) {
  std::vector<TControl*> children;
  for (int i = 0; i < ControlCount(); ++i) children.push_back(Controls(i));
  for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    for (TControl* c : children)
      if (c->Align() == kind && c->Visible()) list.push_back(c);
    auto key = [kind](TControl* c) {
      switch (kind) {
        case alTop: return c->Top();
        // The far edge is negated so that the child nearest the bottom sorts first and is placed
        // outermost; alRight does the same. The stable sort keeps child order for equal keys.
        case alBottom: return -(c->Top() + c->Height());
        case alLeft: return c->Left();
        case alRight: return -(c->Left() + c->Width());
        default: return 0;
      }
    };
    std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) { return key(a) < key(b); });
    for (TControl* c : list) {
      c->FAnchoring = true;
      switch (kind) {
        case alTop:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), c->Height());
          // The height is read again after SetBounds, so the strip taken off is the height the
          // control now has.
          rect.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(rect.Left, rect.Bottom - c->Height(), rect.Width(), c->Height());
          rect.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(rect.Left, rect.Top, c->Width(), rect.Height());
          rect.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), rect.Height());
          rect.Right -= c->Width();
          break;
        default:
          // Rect is not reduced here, so several client children share the same area.
          c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
          break;
      }
      c->FAnchoring = false;
    }
  }
}

void TWinControl::SetAutoSize(bool v) {
  if (FAutoSize == v) return;
  FAutoSize = v;
}

void TWinControl::FitToControls() {
  TRect u;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Visible()) u = UnionRect(u, c->BoundsRect());
  }
  // With no visible area to fit, the present size stays.
  if (u.IsEmpty()) return;
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Hidden children shift too, which keeps their place relative to the visible ones. A union
    // from 10,20 to 110,90 moves every child by -10,-20 and gives a client area of 100 x 70.
    c->SetBounds(c->Left() - u.Left, c->Top() - u.Top, c->Width(), c->Height());
  }
  SetClientWidth(u.Width());
  SetClientHeight(u.Height());
  // The anchors must be measured from the fitted size, or the next Realign would treat this fit as
  // a resize of the parent.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->UpdateAnchorRules();
  --FAlignLevel;
}
