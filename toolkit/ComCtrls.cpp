/*
 * Keeps a status bar's panels and paints them as a row of bevelled cells. Each panel and the panel
 * list hold a pointer to the bar; a real change travels through Changed or PanelsChanged to
 * Invalidate, while setting an equal value stops early. Paint then takes each cell's place from
 * PanelRect, so layout is worked out anew on every paint and nothing has to be kept in step.
 */
#include "toolkit/ComCtrls.h"

#include <algorithm>

#include "toolkit/Canvas.h"

TK_IMPLEMENT_CLASS(TStatusPanel, TPersistent)

void TStatusPanel::SetBevel(TStatusPanelBevel v) {
  if (FBevel == v) return;
  FBevel = v;
  Changed();
}

void TStatusPanel::SetText(const String& v) {
  if (FText == v) return;
  FText = v;
  Changed();
}

void TStatusPanel::SetWidth(int v) {
  if (FWidth == v) return;
  FWidth = v;
  Changed();
}

void TStatusPanel::Changed() { FBar->PanelsChanged(); }

TK_IMPLEMENT_CLASS(TStatusPanels, TPersistent)

TStatusPanel* TStatusPanels::Add() {
  FItems.push_back(std::make_unique<TStatusPanel>(FBar));
  FBar->PanelsChanged();
  // The list keeps ownership; the returned pointer is good until Clear destroys the panel.
  return FItems.back().get();
}

void TStatusPanels::Clear() {
  FItems.clear();
  FBar->PanelsChanged();
}

TK_IMPLEMENT_CLASS(TStatusBar, TCustomControl)

TStatusBar::TStatusBar(TComponent* owner) : TCustomControl(owner), FPanels(std::make_unique<TStatusPanels>(this)) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FColor = clBtnFace;
  FWidth = 19;
  FHeight = 19;
  FAlign = alBottom;
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool v) {
  if (FSimplePanel == v) return;
  FSimplePanel = v;
  PanelsChanged();
}

void TStatusBar::PanelsChanged() { Invalidate(); }

TRect TStatusBar::PanelRect(int i) const {
  int x = 0;
  for (int k = 0; k < i; ++k) x += FPanels->Items(k)->Width();
  // The last panel ignores its own width and runs to the bar's right edge. With widths 50 and 50
  // in a bar 200 wide, the cells span 0 to 48 and 50 to 198, the 2 pixels left over being the gap.
  const bool last = i == PaintedPanelCount() - 1;
  const int w = last || FSimplePanel ? Width() - x : FPanels->Items(i)->Width();
  return Rect(x, 2, x + std::max(0, w - 2), std::max(2, Height()));
}

void TStatusBar::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  c.Font().Assign(&Font());
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.Pen().SetStyle(psSolid);
  for (int i = 0; i < PaintedPanelCount(); ++i) {
    const TStatusPanel* panel = FSimplePanel ? nullptr : FPanels->Items(i);
    const TRect r = PanelRect(i);
    // In simple mode there is no panel object to ask, so the single cell is always lowered.
    const TStatusPanelBevel bevel = panel ? panel->Bevel() : pbLowered;
    if (bevel != pbNone && !r.IsEmpty()) {
      // The top and left edges in one colour, the right and bottom ones, corners and all,
      // in the other.
      c.Pen().SetColor(bevel == pbLowered ? clBtnShadow : clBtnHighlight);
      c.MoveTo(r.Left, r.Bottom - 1);
      c.LineTo(r.Left, r.Top);
      c.LineTo(r.Right - 1, r.Top);
      c.Pen().SetColor(bevel == pbLowered ? clBtnHighlight : clBtnShadow);
      c.LineTo(r.Right - 1, r.Bottom - 1);
      // LineTo leaves its end pixel undrawn, as in GDI, so the line aims at Left - 1 to cover the
      // bottom left corner.
      c.LineTo(r.Left - 1, r.Bottom - 1);
    }
    if (panel && !panel->Text().empty()) {
      const TRect text = Rect(r.Left + 3, r.Top, r.Right - 3, r.Bottom);
      const TSize s = c.TextExtent(panel->Text());
      // Centres the text vertically: a cell 17 high with text 13 high starts it 2 pixels below the
      // cell's top.
      c.TextRect(text, text.Left, text.Top + (text.Height() - s.cy) / 2, panel->Text());
    }
  }
}
