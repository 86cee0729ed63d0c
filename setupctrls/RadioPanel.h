// TRadioPanel: the container one highlight's popup shows (jumpers, labels, a mode list)
// with the description lines for the popup's status memo. Its two-pin jumpers can act as
// a radio group: with RadioEnabled the clicked one ends up the only closed one.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/Controls.h"

class TTwoJumper;

// Sender is the clicked two-pin jumper, not the panel.
using TRadioPanelChangeEvent = TEvent<void(TObject*)>;

class TRadioPanel : public TCustomPanel {
  TK_CLASS(TRadioPanel, TCustomPanel)
 public:
  // 194 x 100, hidden, no outer bevel, empty Lines, MemoHeight 58, RadioEnabled false.
  // The panel never takes its component name as caption.
  explicit TRadioPanel(TComponent* owner);
  ~TRadioPanel() override;

  bool RadioEnabled() const { return FRadioEnabled; }
  void SetRadioEnabled(bool value) { FRadioEnabled = value; }
  // The text for the popup's status memo. Writing copies the strings; the panel never
  // holds the caller's list.
  TStrings& Lines() { return *FLines; }
  void SetLines(TStrings* value);
  // Height of the status memo placed under the panel in its popup.
  int MemoHeight() const { return FMemoHeight; }
  void SetMemoHeight(int value) { FMemoHeight = value; }
  // The Anchors the panel takes once it is inside its popup; after the move a new value
  // applies at once.
  TAnchors FinalAnchors() const { return FFinalAnchors; }
  void SetFinalAnchors(TAnchors value);
  // Whether the panel has been moved into its popup; set by the popup that takes it.
  bool InPopup() const { return FInPopup; }
  void SetInPopup(bool value) { FInPopup = value; }

  // Called by a TTwoJumper child when it is clicked while RadioEnabled is true: closes the
  // sender, opens every other child whose class is exactly TTwoJumper, and calls
  // OnRadioChange(sender) if any of them changed.
  void RadioClick(TTwoJumper* sender);

  // Paints as any panel, but never shows caption text.
  String PaintedCaption() const override { return String(); }
  // What the jumpers on the panel show, as a screen reader tells it: the two-pin jumpers
  // in reading order (top to bottom, then left to right), each by its name with "on" or
  // "off", then each three-pin jumper as "selector on the <label> side" or "selector
  // open"; joined with ", ". Empty on a panel without visible jumpers.
  String JumperPattern() const;
  // The visible jumpers in the order JumperPattern tells them (two-pin jumpers in reading
  // order, then three-pin jumpers in reading order), and the words it tells one of them with
  // ("RS485 TERM on", "selector on the RS232 side", "selector open"); empty for a control
  // that is no jumper.
  std::vector<const TControl*> PatternJumpers() const;
  static String PatternWords(const TControl& jumper);
  // A container named with its popup's caption once it is in its popup (its own caption is
  // never shown), described by its jumper pattern (after the name of the mode its mode list
  // shows, when it has one), or without jumpers by its Lines (the text of the popup's
  // description).
  void DescribeAccess(TAccessInfo& info) const override;
  // A mode list (a combo box on a panel with jumpers) is named "Mode" (no label on the panel
  // says what it is for) and described by the jumper pattern, so that a screen reader tells
  // the pattern of the mode chosen. A list on a panel without jumpers is left as it is.
  void DescribeChildAccess(const TControl& child, TAccessInfo& info) const override;
  // A jumper that changed changes the panel's description and its mode lists' too.
  void ChildAccessChanged(TControl& child, TAccessChange change) override;

  TRadioPanelChangeEvent OnRadioChange;
  // Carried for the popup window, which takes them as its own.
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  // The class and its published properties for form descriptions.
  static void Register();

 private:
  bool FRadioEnabled = false;
  std::unique_ptr<TStringList> FLines;
  int FMemoHeight = 58;
  TAnchors FFinalAnchors{akLeft, akTop};
  bool FInPopup = false;
};
