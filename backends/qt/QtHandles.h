// The parts every Qt handle shares: conversions between the component model's values and
// Qt's, the base handle that keeps a control's widget in step with the control, and the
// surface widget that shows a windowed container's bitmap.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "toolkit/Forms.h"

class TQtPlatform;

// The platform's guard around calls into the core (TQtPlatform::Guard and GuardDeferred)
// and its clock, for the handle code that needs no more of the platform.
void QtGuard(TQtPlatform& platform, const std::function<void()>& call);
void QtGuardDeferred(TQtPlatform& platform, const std::function<void()>& call);
unsigned QtTickCount(TQtPlatform& platform);

QString ToQString(const String& text);
String FromQString(const QString& text);
QColor ToQColor(TColor color);
// The font of the model as Qt shows it: the height in pixels, the style, and for the
// Windows font names a family with similar metrics that this system has.
QFont ToQFont(const TFont& font);
// The family this system shows for a font name of the model (empty: the default sans font).
QString QtFontFamily(const String& name);
inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect FromQRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }
// The core's screen coordinates start at the primary monitor's corner; Qt's at the corner
// of the virtual desktop. These convert a point on the screen between the two.
QPoint ScreenOrigin();
inline TPoint ToCorePoint(const QPoint& p) {
  const QPoint o = ScreenOrigin();
  return TPoint{p.x() - o.x(), p.y() - o.y()};
}
inline QPoint ToQtPoint(const TPoint& p) { return QPoint(p.X, p.Y) + ScreenOrigin(); }
inline TRect ToCoreRect(const QRect& r) { return FromQRect(r.translated(-ScreenOrigin())); }

// A control's widget. The handle deletes its widget when it goes (unless Qt has deleted it
// with its parent first); connections and event filters run through a context object the
// handle owns, so nothing reaches a handle that is gone.
class TQtWindowHandle : public virtual IWindowHandle {
 public:
  TQtWindowHandle(TQtPlatform& platform, TWinControl* control);
  ~TQtWindowHandle() override;

  TWinControl* Control() const { return FControl; }
  // The widget that shows the control (for a form: its top-level window).
  virtual QWidget* Widget() const { return FWidget; }
  // The widget the control's windowed children are placed in.
  virtual QWidget* Container() const { return FWidget; }

  void BoundsChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void FocusChanged() override;
  void ZOrderChanged() override;
  void FontChanged() override;
  void TabOrderChanged() override;

 protected:
  // Takes the widget a kind of handle made: places it in the parent's container and pulls
  // bounds, visibility, enabled state and font.
  void Adopt(QWidget* widget, IWindowHandle* parent);
  QObject* Context() const { return FContext.get(); }

  TQtPlatform& FPlatform;
  TWinControl* FControl;
  QPointer<QWidget> FWidget;
  std::unique_ptr<QObject> FContext;
};

// Tool windows, dialogs and message boxes have a close button only. Openbox keeps the
// minimise and maximise buttons of any window that is not a toolbar whatever the window's
// hints say, so under openbox such windows name the toolbar type first (the type of their
// flags follows it). Other window managers take the hints, and some (mutter) give a
// toolbar no title bar at all: there the window keeps the type of its flags. Call before
// the window is shown.
void AskForCloseButtonOnly(QWidget* window, bool closeOnly);
// The X11 window manager's own name ("" off X11 or without one).
QByteArray WindowManagerName();
// Chains the focus of the form's widgets in the core's tab order.
void ApplyTabOrder(TCustomForm* form);
// The container widget of a handle made by this backend, or nullptr.
QWidget* ContainerOf(IWindowHandle* handle);
// The control whose widget holds this widget (inside the same window), or nullptr.
TWinControl* ControlOfWidget(const QWidget* widget);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// Sets the description a screen reader reads for a control's widget (for an editable combo
// box, as its edit field's name too: a reader follows the field while the choice changes).
// Qt tells the bus when it changed.
void SetAccessibleDescription(QWidget* widget, const QString& description);
// Sets the name a screen reader reads for a control's widget (empty: the widget's own).
// Qt names a combo box on Linux by its current text and takes what the list is for from
// the label whose buddy it is (the bus's labelled-by): a combo box gets a label of that
// name beside it, never shown. Called again when the widget moves to another parent.
void SetAccessibleName(QWidget* widget, const QString& name);

// Shows the surface of a windowed container: paints it through the core when it is dirty,
// then copies it to the screen. Mouse presses and releases go to the core.
class TQtSurfaceWidget : public QWidget {
 public:
  TQtSurfaceWidget(TQtPlatform& platform, TWinControl* control, QWidget* parent);
  void Detach() { FControl = nullptr; }
  TWinControl* Control() const { return FControl; }
  // The child that holds the keyboard focus for the control's windowless items.
  QWidget* ItemFocus() const { return FItemFocus; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Button(QMouseEvent* event, bool down);
  TQtPlatform& FPlatform;
  TWinControl* FControl;
  QWidget* FItemFocus = nullptr;
};

// Holds the keyboard focus while one of a surface's windowless items has it
// (TWinControl::FocusItems): an empty child of the surface that draws nothing, takes no
// mouse input and stands in the window's Tab chain right after the surface's windowed
// children. Tab, Shift+Tab and the keys it gets go to the core, which moves the focus
// among the items; the rest goes on as Qt does.
class TQtItemFocusWidget : public QWidget {
 public:
  TQtItemFocusWidget(TQtPlatform& platform, TQtSurfaceWidget* surface);
  TWinControl* Control() const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent*) override {}

 private:
  TQtPlatform& FPlatform;
};

std::unique_ptr<IWindowHandle> MakeQtSurfaceHandle(TQtPlatform& platform, TWinControl* control, IWindowHandle* parent);
std::unique_ptr<IButtonHandle> MakeQtButtonHandle(TQtPlatform& platform, TButton* control, IWindowHandle* parent);
std::unique_ptr<IMemoHandle> MakeQtMemoHandle(TQtPlatform& platform, TMemo* control, IWindowHandle* parent);
std::unique_ptr<IRichEditHandle> MakeQtRichEditHandle(TQtPlatform& platform, TRichEdit* control, IWindowHandle* parent);
std::unique_ptr<IComboBoxHandle> MakeQtComboBoxHandle(TQtPlatform& platform, TComboBox* control, IWindowHandle* parent);
