// The screen: the program's forms, their window order and the form at a screen point.
#include "toolkit/Forms.h"

#include <algorithm>
#include <cstdlib>

TK_IMPLEMENT_CLASS(TScreen, TComponent)

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

// Falls back from the screen to the desktop. The result is 0 by 0 when there is no platform or
// neither size passes SaneSize.
TSize TScreen::Size() const {
  if (!Platform()) return TSize{0, 0};
  // An output switched off, or a screen resized before the program started, can leave the
  // window system reporting an empty screen: the desktop then stands for it.
  const TSize screen = Platform()->ScreenSize();
  if (SaneSize(screen)) return screen;
  const TSize desktop = Platform()->DesktopSize();
  if (SaneSize(desktop)) return desktop;
  return TSize{0, 0};
}

int TScreen::Width() const { return Size().cx; }

// A monitor is dropped when its size fails SaneSize or its left or top lies more than MaxSide from
// 0. If none is left, the screen size stands in as one monitor at 0, 0; the list stays empty only
// when that width is 0 too.
std::vector<TMonitor> TScreen::Monitors() const {
  std::vector<TMonitor> monitors;
  if (Platform()) {
    for (TMonitor m : Platform()->Monitors()) {
      const TSize size{m.Bounds.Width(), m.Bounds.Height()};
      const bool inside = std::abs(m.Bounds.Left) <= MaxSide && std::abs(m.Bounds.Top) <= MaxSide;
      if (!SaneSize(size) || !inside) continue;
      // A work area outside its monitor (or none) leaves the whole monitor.
      const TRect work = IntersectRect(m.WorkArea, m.Bounds);
      if (work.IsEmpty()) m.WorkArea = m.Bounds;
      monitors.push_back(m);
    }
  }
  if (monitors.empty()) {
    const TSize size = Size();
    if (size.cx > 0) monitors.push_back(TMonitor{Bounds(0, 0, size.cx, size.cy), Bounds(0, 0, size.cx, size.cy)});
  }
  return monitors;
}

namespace {

long long Overlap(const TRect& a, const TRect& b) {
  const TRect r = IntersectRect(a, b);
  return r.IsEmpty() ? 0 : static_cast<long long>(r.Width()) * r.Height();
}

// How far a rectangle lies from a monitor (0 when they touch or overlap).
long long Distance(const TRect& r, const TRect& m) {
  // The result is the squared distance, which is enough for comparing: a gap of 30 across and 40
  // down gives 900 + 1600 = 2500.
  const long long dx = std::max({0, m.Left - r.Right, r.Left - m.Right});
  const long long dy = std::max({0, m.Top - r.Bottom, r.Top - m.Bottom});
  return dx * dx + dy * dy;
}

}  // namespace

// Picks the monitor that shares the largest area with the form or, if none shares any, the nearest
// one. Both loops compare strictly, so on a tie the earlier monitor stays. A null form gets the
// first monitor.
TMonitor TScreen::MonitorOf(const TCustomForm* form) const {
  const std::vector<TMonitor> monitors = Monitors();
  if (monitors.empty()) return TMonitor{};
  if (!form || monitors.size() == 1) return monitors.front();
  const TRect r = form->BoundsRect();
  const TMonitor* best = &monitors.front();
  long long most = 0;
  for (const TMonitor& m : monitors)
    if (const long long o = Overlap(r, m.Bounds); o > most) {
      most = o;
      best = &m;
    }
  if (most > 0) return *best;
  long long nearest = Distance(r, best->Bounds);
  for (const TMonitor& m : monitors)
    if (const long long d = Distance(r, m.Bounds); d < nearest) {
      nearest = d;
      best = &m;
    }
  return *best;
}

TMonitor TScreen::MainMonitor() const { return MonitorOf(Application ? Application->MainForm() : nullptr); }
int TScreen::Height() const { return Size().cy; }

// FForms is the register that HasForm asks. FOrder holds the same forms from back to front, so a
// new form starts in front.
void TScreen::AddForm(TCustomForm* form) {
  FForms.push_back(form);
  FOrder.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
  FOrder.erase(std::remove(FOrder.begin(), FOrder.end(), form), FOrder.end());
  // Otherwise FActiveForm would keep pointing at the removed form.
  if (FActiveForm == form) FActiveForm = nullptr;
}

bool TScreen::HasForm(const TCustomForm* form) const {
  return std::find(FForms.begin(), FForms.end(), form) != FForms.end();
}

TCustomForm* TScreen::ChangeActiveForm(TCustomForm* form) {
  TCustomForm* old = FActiveForm;
  FActiveForm = form;
  if (form) RaiseForm(form);
  return old;
}

// Cascades in steps of 24: counts 0 to 7 give 24 to 192, and count 8 starts again at 24.
TPoint TScreen::NextDefaultPosition() {
  const int step = 24 * (1 + FDefaultPlaced++ % 8);
  return TPoint{step, step};
}

void TScreen::RaiseForm(TCustomForm* form) {
  auto it = std::find(FOrder.begin(), FOrder.end(), form);
  if (it == FOrder.end()) return;
  FOrder.erase(it);
  FOrder.push_back(form);
}

// Runs from back to front. Stay-on-top forms follow all others, so raising a normal form cannot
// lift it above them. Hidden forms are left out.
std::vector<TCustomForm*> TScreen::ZOrder() const {
  std::vector<TCustomForm*> r;
  for (TCustomForm* f : FOrder)
    if (f->Visible() && f->FormStyle() != fsStayOnTop) r.push_back(f);
  for (TCustomForm* f : FOrder)
    if (f->Visible() && f->FormStyle() == fsStayOnTop) r.push_back(f);
  return r;
}

TCustomForm* TScreen::FormAt(TPoint p) const {
  std::vector<TCustomForm*> order = ZOrder();
  for (size_t i = order.size(); i-- > 0;)
    if (PtInRect(order[i]->BoundsRect(), p)) return order[i];
  return nullptr;
}
