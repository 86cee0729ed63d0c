#include "toolkit/ComCtrls.h"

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
  return FItems.back().get();
}

void TStatusPanels::Clear() {
  FItems.clear();
  FBar->PanelsChanged();
}

TK_IMPLEMENT_CLASS(TStatusBar, TNativeControl)

TStatusBar::TStatusBar(TComponent* owner) : TNativeControl(owner), FPanels(std::make_unique<TStatusPanels>(this)) {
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

void TStatusBar::PanelsChanged() {
  if (FNative) dynamic_cast<IStatusBarHandle*>(FNative.get())->PanelsChanged();
}

std::unique_ptr<IWindowHandle> TStatusBar::MakeNativeHandle(IPlatform& platform, IWindowHandle* parent) {
  return platform.CreateStatusBarHandle(this, parent);
}
