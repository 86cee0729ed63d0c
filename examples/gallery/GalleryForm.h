// The control gallery: two-pin jumpers in every orientation, open and closed, with and
// without outline; three-pin jumpers in their states; a radio panel whose two-pin jumpers
// act as a radio group; the program's own mode panel to try the mode list by hand; and a
// small board image with ring markers of the three kinds, among them a linked pair.
#pragma once

#include "Forms.h"

class TBoardHighlight;
class TBoardImage;
class TLabel;
class TMainForm;
class TRadioPanel;

class TGalleryForm : public TForm {
  TK_CLASS(TGalleryForm, TForm)
 public:
  explicit TGalleryForm(TComponent* owner);

  // The radio group's panel and the line that reports its changes.
  TRadioPanel* RadioGroup = nullptr;
  TLabel* RadioStatus = nullptr;
  // The program's main form, kept hidden, whose mode panel the gallery shows.
  TMainForm* ModeHost = nullptr;
  // A board image with a generated picture and markers over it: two linked "Jumper
  // block" settings markers, two unlinked "Connector" markers of different kinds and a
  // calibration marker.
  TBoardImage* Board = nullptr;
  TBoardHighlight* Markers[5] = {};

 private:
  void RadioChanged(TObject* sender);
  TLabel* AddLabel(TWinControl* parent, int left, int top, const String& caption, bool bold = false);
  void AddBoard(int left, int top);
  int FRadioChanges = 0;
};
