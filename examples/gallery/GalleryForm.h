// The control gallery: two-pin jumpers in every orientation, open and closed, with and
// without outline; three-pin jumpers in their states; a radio panel whose two-pin jumpers
// act as a radio group; the program's own mode panel to try the mode list by hand; and a
// small board image with ring markers of the three kinds, among them a linked pair. The
// markers open their popups and add their entries to the gallery's own menu bar, so
// popups, menus and Previous/Next can be tried here.
#pragma once

#include "Forms.h"

class TBoardHighlight;
class TBoardImage;
class TLabel;
class TMainForm;
class TMainMenu;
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
  // The gallery's menu bar ("&File" with "E&xit"); the board image names it in Menu, so
  // the markers add their kinds' menus and entries to it at their first paint.
  TMainMenu* MainMenu = nullptr;
  // The panel the "Power LED" marker's popup shows (hidden on the gallery until then).
  TRadioPanel* LedPanel = nullptr;

 private:
  void RadioChanged(TObject* sender);
  void ExitClick(TObject* sender);
  TLabel* AddLabel(TWinControl* parent, int left, int top, const String& caption, bool bold = false);
  void AddBoard(int left, int top);
  int FRadioChanges = 0;
};
