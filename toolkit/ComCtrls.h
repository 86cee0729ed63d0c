// The status bar with its panels, painted by the core on its surface.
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

// Panels side by side, each as wide as its Width (the last one takes the rest), sunken or
// raised as its bevel says (pbNone: no frame), with its text at the left; a simple panel
// is one sunken panel across the bar.
class TStatusBar : public TCustomControl {
  TK_CLASS(TStatusBar, TCustomControl)
 public:
  explicit TStatusBar(TComponent* owner);
  ~TStatusBar() override;
  TStatusPanels& Panels() { return *FPanels; }
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool v);
  void PanelsChanged();
  // The panels painted: one for a simple panel, else one for each of Panels.
  int PaintedPanelCount() const { return FSimplePanel ? 1 : FPanels->Count(); }
  // The frame of painted panel i in client coordinates: from 2 pixels below the top to the
  // bottom, as wide as the panel less 2 pixels of gap to the next one.
  TRect PanelRect(int i) const;
  void Paint() override;

 private:
  std::unique_ptr<TStatusPanels> FPanels;
  bool FSimplePanel = false;
};
