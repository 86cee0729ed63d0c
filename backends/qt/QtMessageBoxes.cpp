// Message boxes and the error report, as application-modal Qt message boxes.
#include "backends/qt/QtPlatform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "backends/qt/QtHandles.h"

namespace {

struct TBoxButton {
  QMessageBox::StandardButton Button;
  int Answer;
};

// The core's buttons (MessageBoxButtons) as Qt's standard buttons.
std::vector<TBoxButton> ButtonsFor(unsigned flags) {
  static const std::pair<int, QMessageBox::StandardButton> standard[] = {
      {IDOK, QMessageBox::Ok},     {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry},
      {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},       {IDNO, QMessageBox::No}};
  const TMessageBoxButtons core = MessageBoxButtons(flags);
  std::vector<TBoxButton> buttons;
  for (int i = 0; i < core.Count; ++i)
    for (const auto& [answer, button] : standard)
      if (answer == core.Answers[i]) buttons.push_back({button, answer});
  return buttons;
}

// Eats Esc in a box where the core says Esc does nothing: a QMessageBox without an escape
// button picks one itself (No, Abort). The key reaches the box from its focused button.
class TEscapeEater : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Cancel);
  }
};

QMessageBox::Icon IconFor(unsigned flags) {
  switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int TQtPlatform::MessageBox(const String& text, const String& caption, unsigned flags) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(ToQString(caption));
  box.setText(ToQString(text));
  box.setIcon(IconFor(flags));
  const std::vector<TBoxButton> buttons = ButtonsFor(flags);
  for (const TBoxButton& b : buttons) box.addButton(b.Button);
  for (const TBoxButton& b : buttons)
    if (b.Answer == MessageBoxDefaultAnswer(flags)) box.setDefaultButton(b.Button);
  // Esc and the close box answer what the core says Esc answers (Cancel or a lone OK).
  for (const TBoxButton& b : buttons)
    if (b.Answer == MessageBoxEscapeAnswer(flags)) box.setEscapeButton(b.Button);
  TEscapeEater escapeEater;
  if (MessageBoxEscapeAnswer(flags) == 0) box.installEventFilter(&escapeEater);
  box.setWindowModality(Qt::ApplicationModal);
  // After the modality, which sets the window flags anew.
  if (flags & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  AskForCloseButtonOnly(&box, true);
  ++FModal;
  box.exec();
  --FModal;
  const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
  for (const TBoxButton& b : buttons)
    if (b.Button == clicked) return b.Answer;
  return 0;  // closed without a button
}

void TQtPlatform::ShowError(const String& message) {
  QString title = Application ? ToQString(Application->Title()) : QString();
  if (title.isEmpty()) title = QCoreApplication::applicationName();
  QMessageBox box(QMessageBox::Critical, title, ToQString(message), QMessageBox::Ok, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  AskForCloseButtonOnly(&box, true);
  // A report nobody can see would wait for its answer for ever: while the program is
  // still starting (the loop does not run yet), without a screen of a usable size, or when
  // the box itself has no valid size, the report goes to stderr and the program ends.
  const QSize size = box.sizeHint();
  const bool showable = FRunning && QGuiApplication::primaryScreen() && Screen && Screen->SizeKnown() &&
                        TScreen::SaneSize(TSize{size.width(), size.height()});
  if (!showable) {
    // Once the program is ending, later reports are the first one's consequences.
    if (FErrorOnStderr) return;
    std::fprintf(stderr, "%s: %s\n", FProgramName.c_str(), ToQString(message).toLocal8Bit().constData());
    std::fflush(stderr);
    FErrorOnStderr = true;
    Quit();
    return;
  }
  ++FModal;
  box.exec();
  --FModal;
}
