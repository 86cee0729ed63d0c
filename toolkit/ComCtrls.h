// The status bar with its panels.
#pragma once

#include <vector>

#include "toolkit/StdCtrls.h"

class TStatusBar;

class TStatusPanel : public TPersistent {
  TK_CLASS(TStatusPanel, TPersistent)
 public:
  explicit TStatusPanel(TStatusBar* bar) : FBar(bar) {}
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel v);
  const String& Text() const { return FText; }
  void SetText(const String& v);
  int Width() const { return FWidth; }
  void SetWidth(int v);

 private:
  void Changed();
  TStatusBar* FBar;
  TStatusPanelBevel FBevel = pbLowered;
  String FText;
  int FWidth = 50;
};

class TStatusPanels : public TPersistent {
  TK_CLASS(TStatusPanels, TPersistent)
 public:
  explicit TStatusPanels(TStatusBar* bar) : FBar(bar) {}
  TStatusPanel* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TStatusPanel* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
  void Clear();

 private:
  TStatusBar* FBar;
  std::vector<std::unique_ptr<TStatusPanel>> FItems;
};

class TStatusBar : public TNativeControl {
  TK_CLASS(TStatusBar, TNativeControl)
 public:
  explicit TStatusBar(TComponent* owner);
  ~TStatusBar() override;
  TStatusPanels& Panels() { return *FPanels; }
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool v);
  void PanelsChanged();

 protected:
  std::unique_ptr<IWindowHandle> MakeNativeHandle(IPlatform& platform, IWindowHandle* parent) override;

 private:
  std::unique_ptr<TStatusPanels> FPanels;
  bool FSimplePanel = false;
};
