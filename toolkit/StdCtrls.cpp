/*
 * Implements the label, button, memo, rich edit and combo box. The label paints itself; the others
 * keep their state in fields and pass changes on to a native handle if there is one, so they can
 * be set up before their window is made. Lists of text report changes through a TControlLines
 * hook, which leads to the control's LinesChanged or ItemsChanged. Input by the user enters
 * through UserEdited and UserChoose, which update the same fields and fire OnChange.
 */
#include "toolkit/StdCtrls.h"

#include <algorithm>

#include "toolkit/Canvas.h"
#include "toolkit/FlagRestorer.h"
#include "toolkit/Forms.h"
#include "toolkit/Streams.h"

TK_IMPLEMENT_CLASS(TLabel, TGraphicControl)

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle = FControlStyle + TControlStyle{csReplicatable};
  FParentColor = true;
  FColor = clBtnFace;
  FWidth = 65;
  FHeight = 17;
}

void TLabel::SetAlignment(TAlignment v) {
  if (FAlignment == v) return;
  FAlignment = v;
  Invalidate();
}

void TLabel::SetAutoSize(bool v) {
  if (FAutoSize == v) return;
  FAutoSize = v;
  AdjustBounds();
}

void TLabel::SetTransparent(bool v) {
  if (FTransparent == v) return;
  FTransparent = v;
  Invalidate();
}

void TLabel::SetWordWrap(bool v) {
  if (FWordWrap == v) return;
  FWordWrap = v;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetText(const String& v) {
  if (FText == v) return;
  TGraphicControl::SetText(v);
  AdjustBounds();
}

void TLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

// AdjustBounds does nothing while csLoading is set, so the fitting skipped during loading is made
// up here, after the inherited Loaded.
void TLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

// Fits the label to its text but leaves alone the sides that its alignment rules: alTop and
// alBottom keep the width, alLeft and alRight the height, alClient both. An empty text is measured
// as a blank, so the label keeps the height of a line with a width of 0.
void TLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  TSize s = TextExtentOf(Font(), FText.empty() ? String(" ") : FText);
  if (FText.empty()) s.cx = 0;
  int w = (FAlign == alTop || FAlign == alBottom || FAlign == alClient) ? FWidth : s.cx;
  int h = (FAlign == alLeft || FAlign == alRight || FAlign == alClient) ? FHeight : s.cy;
  int left = FLeft;
  // Keeps the right edge in place: at left 100 and width 65, a text 40 wide moves the left to 125,
  // and the edge stays at 165.
  if (FAlignment == taRightJustify && w != FWidth && FAlign == alNone) left = FLeft + FWidth - w;
  SetBounds(left, FTop, w, h);
}

void TLabel::DescribeAccess(TAccessInfo& info) const {
  info.Role = arStaticText;
  info.Name = Caption();
}

void TLabel::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  if (!FTransparent) {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(r);
  }
  if (FText.empty()) return;
  c.Font().Assign(&Font());
  if (!Enabled()) c.Font().SetColor(clGrayText);
  TSize s = c.TextExtent(FText);
  int x = FAlignment == taLeftJustify ? 0 : FAlignment == taRightJustify ? r.Right - s.cx : (r.Right - s.cx) / 2;
  c.TextRect(r, x, 0, FText);
}

// ---------------------------------------------------------------------------------------

TK_IMPLEMENT_CLASS(TNativeControl, TWinControl)
TK_IMPLEMENT_CLASS(TButton, TNativeControl)

TButton::TButton(TComponent* owner) : TNativeControl(owner) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FWidth = 75;
  FHeight = 25;
  FTabStop = true;
}

void TButton::SetDefault(bool v) {
  if (FDefault == v) return;
  FDefault = v;
  if (FNative) dynamic_cast<IButtonHandle*>(FNative.get())->DefaultChanged();
}

void TButton::SetText(const String& v) {
  if (FText == v) return;
  FText = v;
  if (FNative) dynamic_cast<IButtonHandle*>(FNative.get())->CaptionChanged();
}

std::unique_ptr<IWindowHandle> TButton::MakeNativeHandle(IPlatform& platform, IWindowHandle* parent) {
  return platform.CreateButtonHandle(this, parent);
}

// ---------------------------------------------------------------------------------------

TK_IMPLEMENT_CLASS(TControlLines, TStringList)

void TControlLines::Changed() {
  TStringList::Changed();
  // The hook is held back while FUpdateCount is not 0, so a batch of edits does not notify the
  // control for each line.
  if (FUpdateCount == 0 && FChangedHook) FChangedHook();
}

TK_IMPLEMENT_CLASS(TCustomMemo, TNativeControl)

TCustomMemo::TCustomMemo(TComponent* owner) : TNativeControl(owner) {
  FLines = std::make_unique<TControlLines>([this] { LinesChanged(); });
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  FWidth = 185;
  FHeight = 89;
  FTabStop = true;
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::SetReadOnly(bool v) {
  if (FReadOnly == v) return;
  FReadOnly = v;
  OptionsChanged();
}

void TCustomMemo::SetScrollBars(TScrollStyle v) {
  if (FScrollBars == v) return;
  FScrollBars = v;
  OptionsChanged();
}

void TCustomMemo::SetWordWrap(bool v) {
  if (FWordWrap == v) return;
  FWordWrap = v;
  OptionsChanged();
}

void TCustomMemo::SetText(const String& v) { FLines->SetText(v); }

// FUserEditing stops LinesChanged from sending the text back to the window it came from. OnChange
// is fired here and not in LinesChanged, so setting the lines from code does not raise it.
void TCustomMemo::UserEdited(const String& text) {
  FUserEditing = true;
  FLines->SetText(text);
  FUserEditing = false;
  if (OnChange) OnChange(this);
}

void TCustomMemo::LinesChanged() {}
void TCustomMemo::OptionsChanged() {}

TK_IMPLEMENT_CLASS(TMemo, TCustomMemo)

std::unique_ptr<IWindowHandle> TMemo::MakeNativeHandle(IPlatform& platform, IWindowHandle* parent) {
  return platform.CreateMemoHandle(this, parent);
}

void TMemo::LinesChanged() {
  if (FNative && !FUserEditing) dynamic_cast<IMemoHandle*>(FNative.get())->TextChanged();
}

void TMemo::OptionsChanged() {
  if (FNative) dynamic_cast<IMemoHandle*>(FNative.get())->OptionsChanged();
}

TK_IMPLEMENT_CLASS(TRichEditLines, TControlLines)

void TRichEditLines::LoadFromStream(TStream& stream) {
  const String data = stream.ReadRest();
  FOwner->SetDocument(IsRichText(data) ? ReadRichText(data) : PlainRichText(data));
}

TK_IMPLEMENT_CLASS(TRichEdit, TCustomMemo)

TRichEdit::TRichEdit(TComponent* owner) : TCustomMemo(owner) {
  // Replaces the list made by the inherited constructor, since loading from a stream needs lines
  // that know their rich edit.
  FLines = std::make_unique<TRichEditLines>(this, [this] { LinesChanged(); });
}

// The flag makes LinesChanged return at once; without it, setting the lines would replace
// FDocument by a plain version and lose the formats. The handle is told afterwards, when document
// and lines agree.
void TRichEdit::SetDocument(TRichTextDocument document) {
  FDocument = std::move(document);
  {
    TFlagRestorer<bool> setting(FSettingDocument, true);
    FLines->SetText(FDocument.LinesText());
  }
  if (FNative) dynamic_cast<IRichEditHandle*>(FNative.get())->TextChanged();
}

std::unique_ptr<IWindowHandle> TRichEdit::MakeNativeHandle(IPlatform& platform, IWindowHandle* parent) {
  return platform.CreateRichEditHandle(this, parent);
}

void TRichEdit::LinesChanged() {
  if (FSettingDocument) return;
  // Lines set from code or by the user: the view shows them as plain paragraphs.
  FDocument = PlainRichText(FLines->Text());
  if (FNative && !FUserEditing) dynamic_cast<IRichEditHandle*>(FNative.get())->TextChanged();
}

void TRichEdit::OptionsChanged() {
  if (FNative) dynamic_cast<IRichEditHandle*>(FNative.get())->OptionsChanged();
}

// ---------------------------------------------------------------------------------------

TK_IMPLEMENT_CLASS(TComboBox, TNativeControl)

TComboBox::TComboBox(TComponent* owner) : TNativeControl(owner) {
  FItems = std::make_unique<TControlLines>([this] { ItemsChanged(); });
  FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks};
  FColor = clWindow;
  FWidth = 145;
  FHeight = 21;
  FTabStop = true;
}

TComboBox::~TComboBox() = default;

// An index past the new end is dropped: with index 4 chosen and the list cut to 3 items, it
// becomes -1. FText is left as it was.
void TComboBox::ItemsChanged() {
  if (FItemIndex >= FItems->Count()) {
    FItemIndex = -1;
  }
  if (FNative) dynamic_cast<IComboBoxHandle*>(FNative.get())->ItemsChanged();
}

// An index outside the list, such as 3 with 3 items, becomes -1, which also clears the text.
// OnChange is not fired for a choice made by code.
void TComboBox::SetItemIndex(int v) {
  if (v < -1 || v >= FItems->Count()) v = -1;
  FItemIndex = v;
  FText = v >= 0 ? FItems->Get(v) : String();
  if (FNative) dynamic_cast<IComboBoxHandle*>(FNative.get())->SelectionChanged();
}

void TComboBox::SetStyle(TComboBoxStyle v) {
  if (FStyle == v) return;
  FStyle = v;
  if (FNative) dynamic_cast<IComboBoxHandle*>(FNative.get())->ItemsChanged();
}

// Chooses the first item equal to the text: with items a, b, b the text b gives index 1. Without a
// match the index is -1 and the text is kept.
void TComboBox::SetText(const String& v) {
  FText = v;
  FItemIndex = -1;
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Get(i) == v) {
      FItemIndex = i;
      break;
    }
  if (FNative) dynamic_cast<IComboBoxHandle*>(FNative.get())->SelectionChanged();
}

void TComboBox::UserChoose(int index) {
  if (index < -1 || index >= FItems->Count()) index = -1;
  FItemIndex = index;
  FText = index >= 0 ? FItems->Get(index) : String();
  Change();
}

// Typed text leaves the index at -1 even when it equals an item, unlike SetText. The handle is not
// told, as the edit came from the user.
void TComboBox::UserEdited(const String& text) {
  FText = text;
  FItemIndex = -1;
  Change();
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}

std::unique_ptr<IWindowHandle> TComboBox::MakeNativeHandle(IPlatform& platform, IWindowHandle* parent) {
  return platform.CreateComboBoxHandle(this, parent);
}
