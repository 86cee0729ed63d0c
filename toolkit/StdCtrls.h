// Standard controls: the label (windowless) and the native ones the backend realises as
// widgets: button, memo, rich text view and combo box.
#pragma once

#include "toolkit/Controls.h"
#include "toolkit/RichText.h"

class TLabel : public TGraphicControl {
  TK_CLASS(TLabel, TGraphicControl)
 public:
  explicit TLabel(TComponent* owner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v);
  void SetText(const String& v) override;
  void Paint() override;
  void Loaded() override;
  // A text to read: the caption.
  void DescribeAccess(TAccessInfo& info) const override;
  // With AutoSize: the size of the caption's text (alTop/alBottom labels keep their width).
  void AdjustBounds();

 protected:
  void FontChanged() override;

 private:
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  bool FTransparent = false;
  bool FWordWrap = false;
};

// Controls realised by a native widget of the backend: they paint no surface.
class TNativeControl : public TWinControl {
  TK_CLASS(TNativeControl, TWinControl)
 public:
  using TWinControl::TWinControl;
  bool HasSurface() const override { return false; }
};

class TButton : public TNativeControl {
  TK_CLASS(TButton, TNativeControl)
 public:
  explicit TButton(TComponent* owner);
  bool Default() const { return FDefault; }
  void SetDefault(bool v);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool v) { FCancel = v; }
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int v) { FModalResult = v; }
  void SetText(const String& v) override;

 protected:
  std::unique_ptr<IWindowHandle> MakeNativeHandle(IPlatform& platform, IWindowHandle* parent) override;

 private:
  bool FDefault = false;
  bool FCancel = false;
  int FModalResult = 0;
};

// The lines of a memo-like control: changes are told to the control's handle.
class TControlLines : public TStringList {
  TK_CLASS(TControlLines, TStringList)
 public:
  explicit TControlLines(std::function<void()> changed) : FChangedHook(std::move(changed)) {}

 protected:
  void Changed() override;

 private:
  std::function<void()> FChangedHook;
};

class TCustomMemo : public TNativeControl {
  TK_CLASS(TCustomMemo, TNativeControl)
 public:
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;
  TStrings& Lines() { return *FLines; }
  void SetLines(TStrings* lines) { FLines->Assign(lines); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle v);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v);
  // Enter starts a new line in an editable memo instead of pressing the form's Default
  // button.
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool v) { FWantReturns = v; }
  // The whole text: the lines joined with CR LF.
  String AllText() const { return FLines->Text(); }
  void SetText(const String& v) override;
  // A user edit from the backend: no push back to the handle.
  void UserEdited(const String& text);
  TNotifyEvent OnChange;

 protected:
  virtual void LinesChanged();
  virtual void OptionsChanged();
  std::unique_ptr<TControlLines> FLines;
  bool FReadOnly = false;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FUserEditing = false;
};

class TMemo : public TCustomMemo {
  TK_CLASS(TMemo, TCustomMemo)
 public:
  using TCustomMemo::TCustomMemo;

 protected:
  std::unique_ptr<IWindowHandle> MakeNativeHandle(IPlatform& platform, IWindowHandle* parent) override;
  void LinesChanged() override;
  void OptionsChanged() override;
};

class TRichEdit;

// The lines of a rich edit: loading from a stream reads RTF (a stream that does not start
// with "{\rtf" loads as plain text); the lines then hold the document's plain text.
class TRichEditLines : public TControlLines {
  TK_CLASS(TRichEditLines, TControlLines)
 public:
  TRichEditLines(TRichEdit* owner, std::function<void()> changed) : TControlLines(std::move(changed)), FOwner(owner) {}
  void LoadFromStream(TStream& stream) override;

 private:
  TRichEdit* FOwner;
};

// A view of rich text. Document() is what the view shows: the model read from RTF, or the
// lines as plain paragraphs once the lines are set any other way.
class TRichEdit : public TCustomMemo {
  TK_CLASS(TRichEdit, TCustomMemo)
 public:
  explicit TRichEdit(TComponent* owner);
  const TRichTextDocument& Document() const { return FDocument; }
  // Shows the document; the lines take its plain text.
  void SetDocument(TRichTextDocument document);

 protected:
  std::unique_ptr<IWindowHandle> MakeNativeHandle(IPlatform& platform, IWindowHandle* parent) override;
  void LinesChanged() override;
  void OptionsChanged() override;

 private:
  TRichTextDocument FDocument;
  bool FSettingDocument = false;
};

class TComboBox : public TNativeControl {
  TK_CLASS(TComboBox, TNativeControl)
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;
  TStrings& Items() { return *FItems; }
  void SetItems(TStrings* items) { FItems->Assign(items); }
  int ItemIndex() const { return FItemIndex; }
  // From code: selects without OnChange.
  void SetItemIndex(int v);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle v);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int v) { FItemHeight = v; }
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int v) { FDropDownCount = v; }
  void SetText(const String& v) override;
  // A user's choice in the list: selects and fires OnChange.
  void UserChoose(int index);
  // A user's typing in the edit field: the text changes, no item is selected, OnChange.
  void UserEdited(const String& text);
  TNotifyEvent OnChange;

 protected:
  std::unique_ptr<IWindowHandle> MakeNativeHandle(IPlatform& platform, IWindowHandle* parent) override;
  virtual void Change();

 private:
  void ItemsChanged();
  std::unique_ptr<TControlLines> FItems;
  int FItemIndex = -1;
  TComboBoxStyle FStyle = csDropDown;
  int FItemHeight = 13;
  int FDropDownCount = 8;
};
