// TTwoJumper: a drawn two-pin jumper header, open or closed by a shunt, in four
// orientations; a click toggles it and, on a radio panel with RadioEnabled, makes it the
// panel's only closed two-pin jumper.
#pragma once

#include "toolkit/Canvas.h"
#include "setupctrls/Jumper.h"

// The class tree the toolkit sees: TTwoJumper -> TGraphicControl (see Jumper.h).
class TTwoJumper : public TJumper {
  TK_CLASS(TTwoJumper, TGraphicControl)
 public:
  // 34 x 18, open, upright, single border, grey body, yellow pins, maroon shunt.
  explicit TTwoJumper(TComponent* owner);
  ~TTwoJumper() override;

  // Stores and invalidates only when the value changes; does not fire OnClick. The
  // colours, Orientation and BorderStyle are TJumper's; bsSingle draws a black outline
  // around body or shunt, bsNone an outline in the fill colour.
  bool Closed() const { return FClosed; }
  void SetClosed(bool value);

  // Toggles, repaints, takes the radio step of a TRadioPanel parent with RadioEnabled,
  // then fires OnClick.
  void Click() override;
  // A check box named after the label on its row, checked while the shunt is on; its
  // toggle action is a click.
  void DescribeAccess(TAccessInfo& info) const override;
  bool DoAccessAction(TAccessAction action) override;

  // The class and its published properties for form descriptions.
  static void Register();

 protected:
  // The body, or the shunt over the whole header when closed, and the two pins.
  void DrawHeader(TCanvas& canvas, int w, int h) override;

 private:
  bool FClosed = false;
};
