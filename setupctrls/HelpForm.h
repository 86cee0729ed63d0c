// THelpForm: the help window the setup supporter builds at the first idle moment. Its rich
// text explains the board view's coloured circles; its Start button hides the window and
// asks the main form's board image to open its first marker.
#pragma once

#include "toolkit/Forms.h"

class TButton;
class TLabel;
class TRichEdit;

class THelpForm : public TForm {
  TK_CLASS(THelpForm, TForm)
 public:
  // A new window without a stored description (TSetupSupporter::BuildWindows fills it).
  explicit THelpForm(TComponent* owner) : TForm(owner) {}

  TRichEdit* HelpRich = nullptr;
  TLabel* HelpLabel = nullptr;
  TButton* StartButton = nullptr;

  // The window's client size for a monitor of `monitor` logical pixels: the laid-out size
  // `base` scaled by min(height / 450, width / 800), at least 1 (an unknown size: 1);
  // halves round to the even neighbour. Fonts keep their size.
  static TSize ScaledClientSize(TSize base, TSize monitor);
  // Sizes the window for the monitor it opens on (the main form's), from its laid-out
  // client size `base`; BuildWindows calls it once the controls are laid out.
  void SizeForMonitor(TSize base);
  // Shown on a monitor of another size than the one it was last sized for (the main form
  // moved meanwhile), the window is sized anew for it and centred again; on the same one it
  // keeps the size the user gave it.
  void SetVisible(bool v) override;

  // OnClick of StartButton: hides the window, then sends CM_ACTIVATEFIRST (WParam 0) to the
  // first direct child of the main form that is a TBoardImage or derives from one.
  void StartButtonClick(TObject* sender);

 private:
  TSize FBaseClient{0, 0};  // the laid-out client size, before scaling
  TSize FSizedFor{0, 0};    // the monitor's size it was scaled for
};
