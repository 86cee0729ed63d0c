// The control gallery: two-pin jumpers in every orientation, open and closed, with and
// without outline; three-pin jumpers in their states; a radio panel whose two-pin jumpers
// act as a radio group; a serial mode panel whose list and jumpers follow each other; and a
// small board image with ring markers of the three kinds, among them a linked pair. The
// markers open their popups and add their entries to the gallery's own menu bar, so
// popups, menus and Previous/Next can be tried here.
//
// The menu bar and the mode panel are read from the gallery's stored description (its
// events bound by name to the published methods below); the rest is built in code.
#pragma once

#include "toolkit/Forms.h"

class TBoardHighlight;
class TBoardImage;
class TComboBox;
class TLabel;
class TMainMenu;
class TRadioPanel;
class TThreeJumper;
class TTwoJumper;

class TGalleryForm : public TForm {
  TK_CLASS(TGalleryForm, TForm)
 public:
  // Registers the gallery's class unless that was done, reads the stored description into
  // the form, takes the references to its components and adds the controls built in code.
  explicit TGalleryForm(TComponent* owner);

  // The radio group's panel and the line that reports its changes.
  TRadioPanel* RadioGroup = nullptr;
  TLabel* RadioStatus = nullptr;
  // The mode panel: a three-pin jumper, five two-pin jumpers (TX, RX, TERM, TxRx+, TxRx-)
  // and the list of the modes they make.
  TRadioPanel* ModePanel = nullptr;
  TThreeJumper* ModeJumper = nullptr;
  TTwoJumper* TxJumper = nullptr;
  TTwoJumper* RxJumper = nullptr;
  TTwoJumper* TermJumper = nullptr;
  TTwoJumper* TxRxPlusJumper = nullptr;
  TTwoJumper* TxRxMinusJumper = nullptr;
  TComboBox* ModeList = nullptr;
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

  // Published methods, bound by name from the description.
  // A choice in the mode list sets the six jumpers to that mode's pattern.
  void ModeListChange(TObject* sender);
  // A clicked jumper of the mode panel has already changed itself: the list shows the mode
  // whose pattern the jumpers now make, or nothing when they make none.
  void ModeJumperClick(TObject* sender);
  void ExitClick(TObject* sender);

  // Registers the classes the description names, the gallery's class and its published
  // methods (safe to call again).
  static void Register();

 private:
  void RadioChanged(TObject* sender);
  TLabel* AddLabel(TWinControl* parent, int left, int top, const String& caption, bool bold = false);
  void AddBoard(int left, int top);
  int FRadioChanges = 0;
};

// The gallery's stored description (generated from assets/Gallery.txt).
const char* GalleryDescription();
