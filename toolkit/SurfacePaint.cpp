// Surface painting: invalidation, painting a windowed control's surface with its
// windowless children, the surface's extent, and PaintTo.
#include "toolkit/Controls.h"

#include <algorithm>
#include <cstddef>

#include "toolkit/FlagRestorer.h"
#include "toolkit/Forms.h"

void TControl::InvalidateParentArea(const TRect& r) {
  if (FParent) FParent->InvalidateRect(r);
}

void TControl::PrepareToPaint() {
  if (FPaintPrepared) return;
  PrepareFirstPaint();
  FPaintPrepared = true;
}

void TControl::Invalidate() {
  if (FParent && FVisible) FParent->InvalidateRect(BoundsRect());
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TWinControl::InvalidateRect(const TRect& r) {
  if (!HasSurface()) return;
  TRect clipped = IntersectRect(r, ClientRect());
  if (clipped.IsEmpty()) return;
  FDirty = UnionRect(FDirty, clipped);
  AddDirtyRect(clipped);
  if (Application) Application->SurfaceInvalidated(this);
  if (FNative) FNative->Invalidate(clipped);
}

void TWinControl::Invalidate() { InvalidateRect(ClientRect()); }

void TWinControl::Update() {
  if (SurfaceDirty()) PaintSurface();
}

void TWinControl::PaintBackground(TCanvas& canvas, const TRect& clip) {
  if (FControlStyle.Contains(csOpaque)) return;
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(FColor);
  canvas.FillRect(clip);
}

// The invalid area is kept as a few rectangles, so that two small areas far apart do not
// make the whole band between them invalid. Beyond kMaxDirtyRects they merge into one.
void TWinControl::AddDirtyRect(const TRect& r) {
  constexpr std::size_t kMaxDirtyRects = 8;
  for (const TRect& d : FDirtyRects)
    if (IntersectRect(d, r) == r) return;
  FDirtyRects.erase(std::remove_if(FDirtyRects.begin(), FDirtyRects.end(),
                                   [&](const TRect& d) { return IntersectRect(d, r) == d; }),
                    FDirtyRects.end());
  if (FDirtyRects.size() < kMaxDirtyRects) {
    FDirtyRects.push_back(r);
    return;
  }
  FDirtyRects.assign(1, FDirty);
}

void TWinControl::ClearDirty() {
  FDirty = TRect{};
  FDirtyRects.clear();
}

void TWinControl::SetAllDirty() {
  ClearDirty();
  FDirty = ClientRect();
  if (!FDirty.IsEmpty()) FDirtyRects.push_back(FDirty);
}

bool TWinControl::FillNewSurface(TBitmap&, const TSize&) { return false; }

bool TWinControl::CoveredByChild(const TRect& clip) const {
  for (const TControl* c : FControls)
    if (c->Visible() && dynamic_cast<const TGraphicControl*>(c) && c->PaintsOpaque() &&
        IntersectRect(c->BoundsRect(), clip) == clip)
      return true;
  return false;
}

void TWinControl::PaintSurface() {
  if (!HasSurface()) {
    ClearDirty();
    return;
  }
  // Before anything of the surface is painted: the control may still move (a board image
  // centres itself on its form).
  if (!FPainting) PrepareToPaint();
  const TSize extent = SurfaceExtent();
  const double ratio = SurfacePixelRatio();
  bool filled = false;
  if (FSurface->Width() != extent.cx || FSurface->Height() != extent.cy || FSurface->PixelRatio() != ratio) {
    if (FSurface->PixelRatio() != ratio) {
      // A surface of another ratio is made anew, all of it.
      FSurface->SetSize(0, 0);
      FSurface->SetPixelRatio(ratio);
    }
    if (!FPainting) filled = FillNewSurface(*FSurface, extent);
    if (filled && (FSurface->Width() != extent.cx || FSurface->Height() != extent.cy ||
                   FSurface->PixelRatio() != ratio))
      filled = false;
    if (!filled) {
      FSurface->SetPixelRatio(ratio);
      FSurface->SetSize(extent.cx, extent.cy);
    }
    SetAllDirty();
  }
  const TRect surfaceRect = Rect(0, 0, extent.cx, extent.cy);
  std::vector<TRect> rects;
  rects.swap(FDirtyRects);
  ClearDirty();
  if (FPainting) return;
  // A paint handler may free its own control, or this one with it: nothing of a freed
  // control is touched afterwards.
  TControlWatch self(this);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TRect clip = IntersectRect(rects[i], surfaceRect);
    if (clip.IsEmpty()) continue;
    {
      // On a failure the rectangles not reached yet stay invalid for the next pass.
      TOnFailure keep([&] {
        if (self.Alive())
          for (std::size_t j = i + 1; j < rects.size(); ++j) InvalidateRect(rects[j]);
      });
      PaintSurfaceRect(clip, filled);
    }
    if (!self.Alive()) return;
    filled = false;
  }
}

void TWinControl::PaintSurfaceRect(const TRect& clip, bool filled) {
  TControlWatch self(this);
  // A failed Paint must not leave the surface marked as painting: it would never paint
  // again.
  TFlagRestorer<bool> painting(FPainting, true, self);
  TPixelBuffer buffer = FSurface->Buffer();
  TCanvas& canvas = *FSurfaceCanvas;
  // The control's own paint is left out where the surface already holds it, or where an
  // opaque windowless child covers all of the area (it paints every pixel of it anyway).
  if (!filled && !CoveredByChild(clip)) {
    canvas.SetTarget(buffer, Point(0, 0), clip, FSurface->PixelRatio());
    {
      TOnFailure clear([&] {
        if (self.Alive()) canvas.ClearTarget();
      });
      PaintBackground(canvas, clip);
      PaintWindow(canvas);
    }
    if (!self.Alive()) return;
    canvas.ClearTarget();
  }
  // Children may reorder or resize themselves while painting: re-read the list each step.
  for (size_t i = 0; i < FControls.size(); ++i) {
    TControl* child = FControls[i];
    auto* graphic = dynamic_cast<TGraphicControl*>(child);
    if (!graphic || !child->Visible()) continue;
    TRect area = IntersectRect(child->BoundsRect(), clip);
    if (area.IsEmpty()) continue;
    TCanvas& cc = graphic->Canvas();
    cc.SetTarget(buffer, Point(child->Left(), child->Top()), area, FSurface->PixelRatio());
    TControlWatch watch(child);
    {
      TOnFailure clear([&] {
        if (watch.Alive()) cc.ClearTarget();
      });
      graphic->PrepareToPaint();
      if (watch.Alive()) graphic->Paint();
    }
    if (!self.Alive()) return;
    if (watch.Alive()) cc.ClearTarget();
  }
  if (FFocusedItem) {
    canvas.SetTarget(buffer, Point(0, 0), clip, FSurface->PixelRatio());
    PaintFocusIndicator(canvas, clip);
    canvas.ClearTarget();
  }
}

TSize TWinControl::SurfaceExtent() const {
  const int w = std::max(0, ClientWidth()), h = std::max(0, ClientHeight());
  if (FControlStyle.Contains(csOpaque) || PaintsOwnContent()) return TSize{w, h};
  // Only the colour lies beyond the windowless children: the surface ends where they do,
  // and the backend fills the rest with the colour directly.
  int right = 0, bottom = 0;
  for (const TControl* c : FControls) {
    if (!c->Visible() || !dynamic_cast<const TGraphicControl*>(c) || c->Width() <= 0 || c->Height() <= 0) continue;
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  right = std::min(right, w);
  bottom = std::min(bottom, h);
  if (right <= 0 || bottom <= 0) return TSize{0, 0};
  return TSize{right, bottom};
}

bool TWinControl::SurfaceCurrent() const {
  if (SurfaceDirty()) return false;
  const TSize extent = SurfaceExtent();
  return FSurface->Width() == extent.cx && FSurface->Height() == extent.cy &&
         FSurface->PixelRatio() == SurfacePixelRatio();
}

double TWinControl::SurfacePixelRatio() const {
  const TCustomForm* form = ParentForm();
  return form ? form->PixelRatio() : 1.0;
}

void TWinControl::PaintSurfaceFully() {
  SetAllDirty();
  PaintSurface();
}

void TWinControl::PaintTo(TBitmap& target) {
  if (!SurfaceCurrent()) PaintSurface();
  target.SetPixelRatio(HasSurface() ? FSurface->PixelRatio() : SurfacePixelRatio());
  target.SetSize(ClientWidth(), ClientHeight());
  // What the surface does not cover is the control's colour, as the backend shows it.
  target.Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
  target.Canvas().Brush().SetColor(FColor);
  target.Canvas().FillRect(ClientRect());
  if (HasSurface()) BitBlt(&target.Canvas(), 0, 0, FSurface->Width(), FSurface->Height(), &FSurface->Canvas(), 0, 0, SRCCOPY);
  for (TWinControl* c : FWinControls) {
    if (!c->Visible()) continue;
    TBitmap child;
    c->PaintTo(child);
    BitBlt(&target.Canvas(), c->Left(), c->Top(), child.Width(), child.Height(), &child.Canvas(), 0, 0, SRCCOPY);
  }
}
