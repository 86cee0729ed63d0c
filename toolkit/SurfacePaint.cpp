// Surface painting: invalidation, the preparation pass, painting a windowed control's
// surface with its windowless children, the surface's extent, and PaintTo.
#include "toolkit/Controls.h"

#include <algorithm>
#include <cstddef>

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "toolkit/FlagRestorer.h"
#include "toolkit/Forms.h"

void TControl::PrepareToPaint() {
  if (!FPaintPrepared) {
    PrepareFirstPaint();
    FPaintPrepared = true;
    return;
  }
  PrepareRepaint();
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

// ---- the preparation pass ---------------------------------------------------------------

void TApplication::PrepareInvalidSurfaces() {
  // A preparation may move or resize controls and so make further surfaces invalid: the
  // list is read again after each one, and every surface is prepared once per pass.
  std::vector<TWinControl*> done;
  for (bool again = true; again;) {
    again = false;
    for (TWinControl* c : FDirtySurfaces) {
      if (std::find(done.begin(), done.end(), c) != done.end()) continue;
      done.push_back(c);
      if (!c->SurfaceDirty() || !c->HasNativeHandle() || !c->Showing()) continue;
      try {
        c->PrepareSurface();
      } catch (const std::exception& e) {
        HandleException(e);
      }
      again = true;
      break;
    }
  }
}

void TWinControl::PrepareSurface() {
  if (!HasSurface() || FPainting) return;
  // Before anything of the surface is painted: the control may still move (a board image
  // centres itself on its form).
  TControlWatch self(this);
  PrepareToPaint();
  if (!self.Alive() || !PrepareChildren(false)) return;
  FSurfacePrepared = true;
}

bool TWinControl::PrepareChildren(bool firstOnly) {
  TControlWatch self(this);
  // The children the next paint reaches: those over an invalid rectangle, read again at
  // each step, as a preparation may resize its control.
  auto reached = [this](const TControl* child) {
    const TRect bounds = child->BoundsRect();
    for (const TRect& r : FDirtyRects)
      if (!IntersectRect(bounds, r).IsEmpty()) return true;
    return false;
  };
  for (size_t i = 0; i < FControls.size(); ++i) {
    TControl* child = FControls[i];
    if (!dynamic_cast<TGraphicControl*>(child) || !child->Visible() || !reached(child)) continue;
    if (firstOnly && child->PreparedToPaint()) continue;
    child->PrepareToPaint();
    if (!self.Alive()) return false;
  }
  return true;
}

namespace {

// Aims `canvas` at `part`, a buffer holding the device pixels of a surface from `corner`
// on, exactly as SetTarget(surface, origin, clip, ratio) would aim it at the surface.
void AimAtPart(TCanvas& canvas, const TPixelBuffer& part, TPoint corner, TPoint origin, const TRect& clip,
               double ratio) {
  canvas.SetTarget(TPixelBuffer{}, origin, clip, ratio);
  const TPoint o = canvas.Origin();
  const TRect c = canvas.ClipRect();
  canvas.SetDeviceTarget(part, Point(o.X - corner.X, o.Y - corner.Y),
                         Rect(c.Left - corner.X, c.Top - corner.Y, c.Right - corner.X, c.Bottom - corner.Y), ratio);
}

}  // namespace

void TWinControl::PaintBeneath(const TControl& child, TBitmap& target) {
  const double ratio = SurfacePixelRatio();
  target.SetPixelRatio(ratio);
  target.SetSize(child.Width(), child.Height());
  if (!HasSurface() || target.PixelWidth() <= 0 || target.PixelHeight() <= 0) return;
  const TSize extent = SurfaceExtent();
  const TRect surfaceRect = Rect(0, 0, extent.cx, extent.cy);
  if (IntersectRect(child.BoundsRect(), surfaceRect).IsEmpty()) return;
  const TPixelBuffer part = target.Buffer();
  const TPoint corner = Point(DeviceCoord(child.Left(), ratio), DeviceCoord(child.Top(), ratio));
  // The device pixels of the child may reach one logical pixel beyond its bounds.
  const TRect reach = Rect(child.Left(), child.Top(), child.Left() + child.Width() + 1, child.Top() + child.Height() + 1);

  TCanvas canvas;
  AimAtPart(canvas, part, corner, Point(0, 0), surfaceRect, ratio);
  PaintBackground(canvas, surfaceRect);
  PaintWindow(canvas);
  for (TControl* c : FControls) {
    if (c == &child) break;
    auto* graphic = dynamic_cast<TGraphicControl*>(c);
    if (!graphic || !c->Visible()) continue;
    const TRect area = IntersectRect(c->BoundsRect(), surfaceRect);
    if (area.IsEmpty() || IntersectRect(area, reach).IsEmpty()) continue;
    TCanvas& cc = graphic->Canvas();
    AimAtPart(cc, part, corner, Point(c->Left(), c->Top()), area, ratio);
    {
      TOnFailure clear([&] { cc.ClearTarget(); });
      graphic->Paint();
    }
    cc.ClearTarget();
  }
}

// ---- painting ---------------------------------------------------------------------------

void TWinControl::PaintSurface() {
  if (!HasSurface()) {
    ClearDirty();
    return;
  }
  if (!FPainting) {
    // After the loop's pass only what became invalid since is prepared (for the first
    // time); called directly (Update, PaintTo), the surface runs its whole preparation.
    const bool passRan = FSurfacePrepared;
    FSurfacePrepared = false;
    TControlWatch self(this);
    if (passRan)
      PrepareChildren(true);
    else
      PrepareSurface();
    if (!self.Alive()) return;
    FSurfacePrepared = false;
  }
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
    // All of it is painted now: children the pass did not reach are prepared before it.
    if (!FPainting) {
      TControlWatch self(this);
      if (!PrepareChildren(true) || !self.Alive()) return;
    }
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
      graphic->Paint();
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
