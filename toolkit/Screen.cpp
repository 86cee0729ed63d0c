// The screen: the program's forms, their window order and the form at a screen point.
#include "toolkit/Forms.h"

#include <algorithm>

TK_IMPLEMENT_CLASS(TScreen, TComponent)

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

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
int TScreen::Height() const { return Size().cy; }

void TScreen::AddForm(TCustomForm* form) {
  FForms.push_back(form);
  FOrder.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
  FOrder.erase(std::remove(FOrder.begin(), FOrder.end(), form), FOrder.end());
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
