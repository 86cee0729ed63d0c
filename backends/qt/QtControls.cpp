// The native controls: button, memo, rich text view, combo box and status bar. Each handle
// pulls its control's state when made and again when told of a change; only the user's
// own actions go back to the core (pushes from the core are made with signals blocked or
// under a flag).
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "backends/qt/QtHandles.h"
#include "backends/qt/QtPlatform.h"
#include "toolkit/StdCtrls.h"

namespace {

QString LinesText(TStrings& lines) {
  QStringList out;
  for (const String& s : lines.ToVector()) out << ToQString(s);
  return out.join('\n');
}

// An item of a combo box as its list shows it. Qt's drop-down lists take a tab for the
// start of a shortcut and push the rest to the far edge: a tab shows as a gap instead.
QString ComboText(const String& text) { return ToQString(text).replace(QLatin1Char('\t'), QLatin1String("    ")); }

Qt::ScrollBarPolicy Policy(TScrollStyle style, bool vertical) {
  bool on = style == ssBoth || (vertical ? style == ssVertical : style == ssHorizontal);
  return on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
}

// Colours of an edit field: the control's colour behind, its font's colour for the text.
void ApplyColors(QWidget* w, TCustomMemo* memo) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, ToQColor(memo->Color()));
  pal.setColor(QPalette::Text, ToQColor(memo->Font().Color()));
  w->setPalette(pal);
}

// A read-only text read from the keyboard: while the focus came by Tab (or Shift+Tab), the
// arrow keys, Page Up and Down and Ctrl+Home move a caret through it, which a screen reader
// follows; the mouse's focus keeps it as it is, without a caret.
class TQtReadOnlyKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn) return false;
    auto* view = qobject_cast<QTextEdit*>(watched);
    auto* plain = qobject_cast<QPlainTextEdit*>(watched);
    if (!(view ? view->isReadOnly() : plain && plain->isReadOnly())) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    const Qt::TextInteractionFlags flags =
        keyboard ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard : Qt::TextSelectableByMouse;
    if (view) view->setTextInteractionFlags(flags);
    if (plain) plain->setTextInteractionFlags(flags);
    return false;
  }
};

void ReadFromKeyboard(QWidget* w) { w->installEventFilter(new TQtReadOnlyKeys(w)); }

// The caret at the start of a new text, where a reader starts reading.
template <typename W>
void CaretToStart(W* w) {
  QTextCursor start(w->document());
  w->setTextCursor(start);
}

// Read-only state, scroll bars, wrapping and colours of a memo-like widget (plain or rich).
template <typename W>
void ApplyMemoOptions(W* w, TCustomMemo* memo) {
  w->setReadOnly(memo->ReadOnly());
  w->setVerticalScrollBarPolicy(Policy(memo->ScrollBars(), true));
  w->setHorizontalScrollBarPolicy(Policy(memo->ScrollBars(), false));
  w->setLineWrapMode(memo->WordWrap() ? W::WidgetWidth : W::NoWrap);
  ApplyColors(w, memo);
}

// ---- button -----------------------------------------------------------------------------

class TQtButtonHandle : public TQtWindowHandle, public IButtonHandle {
 public:
  TQtButtonHandle(TQtPlatform& platform, TButton* button, IWindowHandle* parent)
      : TQtWindowHandle(platform, button), FButton(button) {
    auto* w = new QPushButton(ContainerOf(parent));
    // Enter and Esc are the core's (Default and Cancel buttons).
    w->setAutoDefault(false);
    QObject::connect(w, &QPushButton::clicked, Context(), [this] {
      if (Application) Application->Reports().Post(TReport::ButtonPressed(FButton));
    });
    Adopt(w, parent);
    CaptionChanged();
    DefaultChanged();
  }
  void CaptionChanged() override {
    if (FWidget) Native()->setText(ToQString(FButton->Caption()));
  }
  void DefaultChanged() override {
    if (FWidget) Native()->setDefault(FButton->Default());
  }

 private:
  QPushButton* Native() const { return static_cast<QPushButton*>(FWidget.data()); }
  TButton* FButton;
};

// ---- memo -------------------------------------------------------------------------------

class TQtMemoHandle : public TQtWindowHandle, public IMemoHandle {
 public:
  TQtMemoHandle(TQtPlatform& platform, TMemo* memo, IWindowHandle* parent) : TQtWindowHandle(platform, memo), FMemo(memo) {
    auto* w = new QPlainTextEdit(ContainerOf(parent));
    ReadFromKeyboard(w);
    QObject::connect(w, &QPlainTextEdit::textChanged, Context(), [this] {
      if (!FWidget || !Application) return;
      Application->Reports().Post(TReport::TextEdited(FMemo, FromQString(Native()->toPlainText())));
    });
    Adopt(w, parent);
    OptionsChanged();
    TextChanged();
  }
  void TextChanged() override {
    if (!FWidget) return;
    // The core's own text is no edit by the user.
    const QSignalBlocker block(Native());
    Native()->setPlainText(LinesText(FMemo->Lines()));
  }
  void OptionsChanged() override {
    if (!FWidget) return;
    ApplyMemoOptions(Native(), FMemo);
  }

 private:
  QPlainTextEdit* Native() const { return static_cast<QPlainTextEdit*>(FWidget.data()); }
  TMemo* FMemo;
};

// ---- rich text view ---------------------------------------------------------------------

// The character format of a run over the view's own font: what the run leaves unset keeps
// the view's font and text colour.
QTextCharFormat CharFormat(const TRichTextFormat& f, const QFont& base) {
  QTextCharFormat out;
  QFont font = base;
  if (!f.FontName.empty()) {
    const QString family = QtFontFamily(f.FontName);
    if (!family.isEmpty()) font.setFamily(family);
  }
  if (f.HalfPoints > 0) font.setPointSizeF(f.HalfPoints / 2.0);
  font.setBold(f.Bold || base.bold());
  font.setItalic(f.Italic || base.italic());
  font.setUnderline(f.Underline || base.underline());
  out.setFont(font);
  if (f.HasColor) out.setForeground(ToQColor(f.Color));
  return out;
}

// Builds the view's document from the control's model, paragraph by paragraph.
void FillDocument(QTextDocument& doc, const TRichTextDocument& model, const QFont& base) {
  doc.clear();
  doc.setDefaultFont(base);
  QTextCursor cursor(&doc);
  QTextBlockFormat block;
  block.setTopMargin(0);
  block.setBottomMargin(0);
  for (size_t i = 0; i < model.Paragraphs.size(); ++i) {
    const TRichTextParagraph& p = model.Paragraphs[i];
    const QTextCharFormat mark = CharFormat(p.EndFormat, base);
    if (i == 0) {
      cursor.setBlockFormat(block);
      cursor.setBlockCharFormat(mark);
    } else {
      cursor.insertBlock(block, mark);
    }
    for (const TRichTextRun& run : p.Runs) cursor.insertText(QString::fromStdString(run.Text), CharFormat(run.Format, base));
  }
}

class TQtRichEditHandle : public TQtWindowHandle, public IRichEditHandle {
 public:
  TQtRichEditHandle(TQtPlatform& platform, TRichEdit* rich, IWindowHandle* parent)
      : TQtWindowHandle(platform, rich), FRich(rich) {
    auto* w = new QTextEdit(ContainerOf(parent));
    ReadFromKeyboard(w);
    w->setAcceptRichText(false);
    QObject::connect(w, &QTextEdit::textChanged, Context(), [this] {
      if (!FWidget || !Application) return;
      Application->Reports().Post(TReport::TextEdited(FRich, FromQString(Native()->toPlainText())));
    });
    Adopt(w, parent);
    OptionsChanged();
    TextChanged();
  }
  void TextChanged() override {
    if (!FWidget) return;
    const QSignalBlocker block(Native());
    FillDocument(*Native()->document(), FRich->Document(), ToQFont(FRich->Font()));
    if (Native()->isReadOnly()) CaretToStart(Native());
  }
  void OptionsChanged() override {
    if (!FWidget) return;
    ApplyMemoOptions(Native(), FRich);
  }
  void FontChanged() override {
    TQtWindowHandle::FontChanged();
    TextChanged();
  }

 private:
  QTextEdit* Native() const { return static_cast<QTextEdit*>(FWidget.data()); }
  TRichEdit* FRich;
};

// ---- combo box --------------------------------------------------------------------------

class TQtComboBoxHandle : public TQtWindowHandle, public IComboBoxHandle {
 public:
  TQtComboBoxHandle(TQtPlatform& platform, TComboBox* combo, IWindowHandle* parent)
      : TQtWindowHandle(platform, combo), FCombo(combo) {
    auto* w = new QComboBox(ContainerOf(parent));
    w->setInsertPolicy(QComboBox::NoInsert);
    // Only the user's choices reach the core: `activated` is not sent for values set here.
    QObject::connect(w, &QComboBox::activated, Context(), [this](int index) {
      if (Application) Application->Reports().Post(TReport::ComboItemChosen(FCombo, index));
    });
    Adopt(w, parent);
    ItemsChanged();
  }
  void ItemsChanged() override {
    if (!FWidget) return;
    QComboBox* w = Native();
    {
      const QSignalBlocker block(w);
      const bool editable = FCombo->Style() == csDropDown || FCombo->Style() == csSimple;
      if (editable != w->isEditable()) {
        w->setEditable(editable);
        if (editable) {
          w->setCompleter(nullptr);  // the field shows what the user typed, nothing more
          SetAccessibleDescription(w, w->accessibleDescription());
          QObject::connect(w->lineEdit(), &QLineEdit::textEdited, Context(), [this](const QString& text) {
            if (Application) Application->Reports().Post(TReport::TextEdited(FCombo, FromQString(text)));
          });
        }
      }
      // The same number of lines: only the lines whose text changed are written, so a
      // list rewritten line by line (readings every 100 ms) tells the bus only what changed.
      const std::vector<String> items = FCombo->Items().ToVector();
      if (static_cast<int>(items.size()) == w->count()) {
        for (int i = 0; i < w->count(); ++i) {
          const QString text = ComboText(items[static_cast<size_t>(i)]);
          if (w->itemText(i) != text) w->setItemText(i, text);
        }
      } else {
        w->clear();
        for (const String& s : items) w->addItem(ComboText(s));
      }
    }
    SelectionChanged();
  }
  void SelectionChanged() override {
    if (!FWidget) return;
    QComboBox* w = Native();
    const QSignalBlocker block(w);
    if (w->currentIndex() != FCombo->ItemIndex()) w->setCurrentIndex(FCombo->ItemIndex());
    if (w->isEditable()) {
      const QSignalBlocker blockEdit(w->lineEdit());
      w->setEditText(ComboText(FCombo->Text()));
    }
  }

 private:
  QComboBox* Native() const { return static_cast<QComboBox*>(FWidget.data()); }
  TComboBox* FCombo;
};

}  // namespace

std::unique_ptr<IButtonHandle> MakeQtButtonHandle(TQtPlatform& platform, TButton* control, IWindowHandle* parent) {
  return std::make_unique<TQtButtonHandle>(platform, control, parent);
}
std::unique_ptr<IMemoHandle> MakeQtMemoHandle(TQtPlatform& platform, TMemo* control, IWindowHandle* parent) {
  return std::make_unique<TQtMemoHandle>(platform, control, parent);
}
std::unique_ptr<IRichEditHandle> MakeQtRichEditHandle(TQtPlatform& platform, TRichEdit* control, IWindowHandle* parent) {
  return std::make_unique<TQtRichEditHandle>(platform, control, parent);
}
std::unique_ptr<IComboBoxHandle> MakeQtComboBoxHandle(TQtPlatform& platform, TComboBox* control, IWindowHandle* parent) {
  return std::make_unique<TQtComboBoxHandle>(platform, control, parent);
}
