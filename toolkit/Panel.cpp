// The panel: bevels, border and caption.
#include "toolkit/Controls.h"

#include "toolkit/Canvas.h"

// ---------------------------------------------------------------------------------------

TK_IMPLEMENT_CLASS(TCustomPanel, TCustomControl)

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  // The panel counts as opaque because Paint fills its whole client area before drawing anything
  // else.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks, csReplicatable};
  FColor = clBtnFace;
  SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetBevelInner(TBevelCut v) {
  if (FBevelInner == v) return;
  FBevelInner = v;
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut v) {
  if (FBevelOuter == v) return;
  FBevelOuter = v;
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int v) {
  if (FBevelWidth == v) return;
  FBevelWidth = v;
  Invalidate();
}

void TCustomPanel::SetBorderWidth(int v) {
  if (FBorderWidth == v) return;
  FBorderWidth = v;
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle v) {
  if (FBorderStyle == v) return;
  FBorderStyle = v;
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment v) {
  if (FAlignment == v) return;
  FAlignment = v;
  Invalidate();
}

namespace {
// Draws nested rings one pixel wide and shrinks r by each, so the caller continues inside the
// frame: 0,0,185,41 with width 2 ends as 2,2,183,39. A width of zero or less draws nothing and
// leaves r alone.
void Frame3D(TCanvas& c, TRect& r, TColor topLeft, TColor bottomRight, int width) {
  for (int i = 0; i < width; ++i) {
    c.Pen().SetStyle(psSolid);
    c.Pen().SetColor(topLeft);
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Left, r.Top);
    c.LineTo(r.Right - 1, r.Top);
    c.Pen().SetColor(bottomRight);
    c.LineTo(r.Right - 1, r.Bottom - 1);
    // Running on to Left - 1 suits a LineTo that leaves its end point undrawn, as in GDI; stopping
    // at Left would then miss the corner pixel.
    c.LineTo(r.Left - 1, r.Bottom - 1);
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
}
}  // namespace

void TCustomPanel::DescribeAccess(TAccessInfo& info) const {
  info.Role = arPanel;
  info.Name = Caption();
}

// Works from the outside inwards on one rectangle: outer bevel, border gap, inner bevel, then the
// caption in what remains. A lowered bevel swaps the light and dark colours of a raised one.
void TCustomPanel::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(r);
  if (FBevelOuter != bvNone)
    Frame3D(c, r, FBevelOuter == bvLowered ? clBtnShadow : clBtnHighlight,
            FBevelOuter == bvLowered ? clBtnHighlight : clBtnShadow, FBevelWidth);
  // The border keeps the background colour and is taken off even when there is no outer bevel.
  r = Rect(r.Left + FBorderWidth, r.Top + FBorderWidth, r.Right - FBorderWidth, r.Bottom - FBorderWidth);
  if (FBevelInner != bvNone)
    Frame3D(c, r, FBevelInner == bvLowered ? clBtnShadow : clBtnHighlight,
            FBevelInner == bvLowered ? clBtnHighlight : clBtnShadow, FBevelWidth);
  const String caption = PaintedCaption();
  if (!caption.empty()) {
    // The font must be set before measuring, since the extent depends on it.
    c.Font().Assign(&Font());
    TSize s = c.TextExtent(caption);
    // Between 2 and 183, a caption 61 wide starts at 2, 122 or, centred, (2 + 183 - 61) / 2 = 62.
    // A centred caption wider than r starts to the left of it.
    int x = FAlignment == taLeftJustify ? r.Left : FAlignment == taRightJustify ? r.Right - s.cx : (r.Left + r.Right - s.cx) / 2;
    c.TextRect(r, x, (r.Top + r.Bottom - s.cy) / 2, caption);
  }
}

TK_IMPLEMENT_CLASS(TPanel, TCustomPanel)
