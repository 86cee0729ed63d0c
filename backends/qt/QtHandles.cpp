#include "backends/qt/QtHandles.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QSet>
#include <cmath>

#include "backends/qt/QtPlatform.h"
#include "toolkit/Cp1252.h"

// ---- conversions ------------------------------------------------------------------------

QString ToQString(const String& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

String FromQString(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

namespace {

// Families with metrics close to the Windows fonts the descriptions name, best first; the
// first one this system has is used.
QStringList CandidateFamilies(const QString& name) {
  const QString n = name.toLower();
  if (n == "ms sans serif" || n == "microsoft sans serif" || n == "arial" || n == "helvetica" || n == "tahoma" ||
      n == "ms shell dlg" || n == "ms shell dlg 2")
    return {"Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L", "DejaVu Sans"};
  if (n == "verdana") return {"DejaVu Sans", "Bitstream Vera Sans", "Liberation Sans"};
  if (n == "courier new" || n == "courier" || n == "fixedsys")
    return {"Liberation Mono", "Cousine", "Nimbus Mono PS", "DejaVu Sans Mono"};
  if (n == "times new roman" || n == "times") return {"Liberation Serif", "Tinos", "Nimbus Roman", "DejaVu Serif"};
  return {name};
}

QString AvailableFamily(const QString& name) {
  static const QSet<QString> families = [] {
    QSet<QString> s;
    for (const QString& f : QFontDatabase::families()) s.insert(f.toLower());
    return s;
  }();
  for (const QString& f : CandidateFamilies(name))
    if (families.contains(f.toLower())) return f;
  return QString();  // the system's default sans font
}

}  // namespace

QString QtFontFamily(const String& name) { return AvailableFamily(ToQString(name)); }

QFont ToQFont(const TFont& font) {
  QFont f;
  const QString family = AvailableFamily(ToQString(font.Name()));
  if (!family.isEmpty()) f.setFamily(family);
  f.setStyleHint(QFont::SansSerif);
  // The size the core draws the font at.
  if (const int size = FontPixelSize(font); size > 0) f.setPixelSize(size);
  const TFontStyles style = font.Style();
  f.setBold(style.Contains(fsBold));
  f.setItalic(style.Contains(fsItalic));
  f.setUnderline(style.Contains(fsUnderline));
  f.setStrikeOut(style.Contains(fsStrikeOut));
  return f;
}

// ---- the base handle --------------------------------------------------------------------

namespace {
const char* const kControlProperty = "toolkitControl";
}

TQtWindowHandle::TQtWindowHandle(TQtPlatform& platform, TWinControl* control)
    : FPlatform(platform), FControl(control), FContext(std::make_unique<QObject>()) {}

TQtWindowHandle::~TQtWindowHandle() {
  // Connections and filters end with the context; the widget then says nothing more.
  FContext.reset();
  if (FWidget) {
    FWidget->setProperty(kControlProperty, QVariant());
    FWidget->hide();
    FWidget->deleteLater();
  }
}

TWinControl* ControlOfWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    QVariant v = w->property(kControlProperty);
    if (v.isValid()) return static_cast<TWinControl*>(v.value<void*>());
  }
  return nullptr;
}

void TQtWindowHandle::Adopt(QWidget* widget, IWindowHandle* parent) {
  FWidget = widget;
  QWidget* container = ContainerOf(parent);
  if (container && widget->parentWidget() != container) widget->setParent(container);
  widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(FControl)));
  widget->setFont(ToQFont(FControl->Font()));
  if (!dynamic_cast<TCustomForm*>(FControl)) {
    const TAccessInfo info = FControl->AccessInfo();
    SetAccessibleDescription(widget, ToQString(info.Description));
    SetAccessibleName(widget, ToQString(info.Name));
  }
  BoundsChanged();
  EnabledChanged();
  VisibleChanged();
}

void TQtWindowHandle::BoundsChanged() {
  if (!FWidget) return;
  const QRect target(FControl->Left(), FControl->Top(), std::max(0, FControl->Width()), std::max(0, FControl->Height()));
  const bool moved = FWidget->pos() != target.topLeft();
  FWidget->setGeometry(target);
  // A child that moves is painted anew where it lands: what the window showed at its old
  // place may be older than the control (a board image centred while its window is still
  // being framed), so it is not carried over.
  if (moved && FWidget->isVisible()) FWidget->update();
}

void TQtWindowHandle::VisibleChanged() {
  if (FWidget) FWidget->setVisible(FControl->Visible());
}

void TQtWindowHandle::EnabledChanged() {
  if (FWidget) FWidget->setEnabled(FControl->Enabled());
}

void TQtWindowHandle::FocusChanged() {
  if (!FWidget) return;
  // The focus on the holder of the control's items' focus stays there: it is the control's.
  auto* surface = dynamic_cast<TQtSurfaceWidget*>(FWidget.data());
  if (surface && surface->ItemFocus()->hasFocus()) return;
  TCustomForm* form = FControl->ParentForm();
  if (!form || form->ActiveControl() != FControl || !form->Active()) return;
  // A surface whose item has the focus (or a picture walked with the arrow keys) takes it
  // on the holder of its items' focus, never on itself: the keys go on to the items, and
  // one object reads focused (the item, or the picture while none has it). A popup's
  // panel without a focused item takes it itself, as before.
  if (surface && !FControl->FocusItems().empty() && (FControl->FocusedItem() || FControl->ArrowsMoveItemFocus()))
    surface->ItemFocus()->setFocus(Qt::OtherFocusReason);
  else
    FWidget->setFocus(Qt::OtherFocusReason);
}

void TQtWindowHandle::ZOrderChanged() {
  // Later windowed siblings lie above earlier ones: raise them all in the core's order.
  TWinControl* parent = FControl->Parent();
  if (!parent) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* sibling = dynamic_cast<TWinControl*>(parent->Controls(i));
    if (!sibling) continue;
    if (auto* h = dynamic_cast<TQtWindowHandle*>(sibling->NativeHandle()); h && h->Widget()) h->Widget()->raise();
  }
}

void TQtWindowHandle::FontChanged() {
  // A window's own font is the form's business, not its widgets'.
  if (FWidget && !FWidget->isWindow()) FWidget->setFont(ToQFont(FControl->Font()));
}

void TQtWindowHandle::TabOrderChanged() {
  if (TCustomForm* form = FControl->ParentForm()) ApplyTabOrder(form);
}

void AskForCloseButtonOnly(QWidget* window, bool closeOnly) {
  if (!closeOnly || WindowManagerName() != "Openbox") {
    window->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, false);
    return;
  }
  // The type goes to the native window, which must exist before it is mapped: Qt writes
  // the type only when the attribute changes on an existing native window.
  window->winId();
  window->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, false);
  window->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, true);
}

void SetAccessibleDescription(QWidget* widget, const QString& description) {
  if (!widget) return;
  if (widget->accessibleDescription() != description) widget->setAccessibleDescription(description);
  // While the choice changes a reader follows the edit field of an editable combo box, and
  // it speaks a change of that field's name (Qt 6.4 tells a changed description without
  // its text): the field is named with the description.
  if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
    if (combo->lineEdit()->accessibleName() != description) combo->lineEdit()->setAccessibleName(description);
}

namespace {
// Ties the label that names a combo box to it: a child of the combo box, which takes the
// label along when it goes.
class TQtNameLabelLink : public QObject {
 public:
  explicit TQtNameLabelLink(QComboBox* combo) : QObject(combo) { setObjectName(kName); }
  ~TQtNameLabelLink() override {
    if (Label) Label->deleteLater();
  }
  static constexpr char kName[] = "settingsNameLabelLink";
  QPointer<QLabel> Label;
};
}  // namespace

void SetAccessibleName(QWidget* widget, const QString& name) {
  if (!widget) return;
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
  auto* combo = qobject_cast<QComboBox*>(widget);
  if (!combo) return;
  auto* link = dynamic_cast<TQtNameLabelLink*>(
      combo->findChild<QObject*>(TQtNameLabelLink::kName, Qt::FindDirectChildrenOnly));
  if (name.isEmpty() || !combo->parentWidget()) {
    delete link;
    return;
  }
  if (!link) link = new TQtNameLabelLink(combo);
  if (!link->Label) {
    // A sibling of the combo box: Qt looks for its labels among them.
    link->Label = new QLabel(combo->parentWidget());
    link->Label->hide();
    link->Label->setBuddy(combo);
  }
  if (link->Label->parentWidget() != combo->parentWidget()) {
    link->Label->setParent(combo->parentWidget());
    link->Label->hide();
  }
  if (link->Label->text() != name) link->Label->setText(name);
}

void ApplyTabOrder(TCustomForm* form) {
  auto* formHandle = dynamic_cast<TQtWindowHandle*>(form->NativeHandle());
  QWidget* client = formHandle ? formHandle->Container() : nullptr;
  if (!client) return;
  std::vector<TWinControl*> order;
  form->GetTabOrderList(order);
  // The chain starts at the client area, so the first control is the one a newly activated
  // window gives the focus to. Qt links only widgets that take the focus (and will not move
  // the widget right behind the window), so the client area takes it for the moment.
  const Qt::FocusPolicy clientPolicy = client->focusPolicy();
  client->setFocusPolicy(Qt::TabFocus);
  QWidget* previous = client;
  const auto chain = [&previous](QWidget* w) {
    QWidget::setTabOrder(previous, w);
    previous = w;
  };
  // The focus holder of a surface with windowless items comes after the surface's windowed
  // children: the controls inside it that are still to be chained when it is reached.
  std::vector<TWinControl*> open;
  const auto holderOf = [](TWinControl* control) -> QWidget* {
    auto* surface = dynamic_cast<TQtSurfaceWidget*>(NativeWidget(control));
    QWidget* holder = surface ? surface->ItemFocus() : nullptr;
    if (!holder) return nullptr;
    holder->setFocusPolicy(control->FocusItems().empty() ? Qt::NoFocus : Qt::TabFocus);
    return holder->focusPolicy() == Qt::NoFocus ? nullptr : holder;
  };
  for (TWinControl* control : order) {
    while (!open.empty() && !open.back()->ContainsControl(control)) {
      chain(holderOf(open.back()));
      open.pop_back();
    }
    if (holderOf(control)) open.push_back(control);
    auto* h = dynamic_cast<TQtWindowHandle*>(control->NativeHandle());
    QWidget* w = h ? h->Widget() : nullptr;
    if (!w) continue;
    if (w->focusPolicy() != Qt::NoFocus) {
      chain(w);
    } else if (dynamic_cast<TQtSurfaceWidget*>(w)) {
      // A surface takes the focus only when the core gives it (a popup's panel); Tab from
      // there goes on to what follows it in the core's order.
      w->setFocusPolicy(Qt::TabFocus);
      chain(w);
      w->setFocusPolicy(Qt::NoFocus);
    }
  }
  for (; !open.empty(); open.pop_back()) chain(holderOf(open.back()));
  client->setFocusPolicy(clientPolicy);
}

QWidget* ContainerOf(IWindowHandle* handle) {
  auto* h = dynamic_cast<TQtWindowHandle*>(handle);
  return h ? h->Container() : nullptr;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s;
  if (modifiers & Qt::ShiftModifier) s.Include(ssShift);
  if (modifiers & Qt::AltModifier) s.Include(ssAlt);
  if (modifiers & Qt::ControlModifier) s.Include(ssCtrl);
  if (modifiers & Qt::MetaModifier) s.Include(ssMeta);
  if (buttons & Qt::LeftButton) s.Include(ssLeft);
  if (buttons & Qt::RightButton) s.Include(ssRight);
  if (buttons & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

// ---- surfaces ---------------------------------------------------------------------------

TQtSurfaceWidget::TQtSurfaceWidget(TQtPlatform& platform, TWinControl* control, QWidget* parent)
    : QWidget(parent), FPlatform(platform), FControl(control) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  FItemFocus = new TQtItemFocusWidget(platform, this);
}

// ---- the focus of windowless items -----------------------------------------------------------

TQtItemFocusWidget::TQtItemFocusWidget(TQtPlatform& platform, TQtSurfaceWidget* surface)
    : QWidget(surface), FPlatform(platform) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(0, 0, 1, 1);
}

TWinControl* TQtItemFocusWidget::Control() const {
  auto* surface = static_cast<TQtSurfaceWidget*>(parentWidget());
  return Application ? surface->Control() : nullptr;
}

void TQtItemFocusWidget::focusInEvent(QFocusEvent* event) {
  TWinControl* c = Control();
  if (!c) return;
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) {
    // Back in an active window: the item that had the focus has it again.
    if (TControl* item = c->FocusedItem()) QtGuard(FPlatform, [item] { item->AccessChanged(acFocus); });
    return;
  }
  const bool forward = reason == Qt::TabFocusReason;
  bool taken = false;
  if (!Application->Busy())
    QtGuard(FPlatform, [c, forward, &taken] { taken = Application->SendReport(TReport::ItemFocusTabbed(c, forward)); });
  if (taken) return;
  // No item to take it: the focus goes on.
  QPointer<QWidget> self(this);
  QMetaObject::invokeMethod(
      this, [self, forward] {
        if (self && self->hasFocus()) static_cast<TQtItemFocusWidget*>(self.data())->QWidget::focusNextPrevChild(forward);
      },
      Qt::QueuedConnection);
}

void TQtItemFocusWidget::focusOutEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  if (TWinControl* c = Control()) Application->Reports().Post(TReport::ItemFocusLeft(c));
}

namespace {
// Whether Tab from this widget would reach another widget of its window.
bool OtherTabStop(QWidget* self) {
  for (QWidget* w = self->nextInFocusChain(); w && w != self; w = w->nextInFocusChain())
    if (w->window() == self->window() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
        w->isVisibleTo(self->window()))
      return true;
  return false;
}
}  // namespace

bool TQtItemFocusWidget::focusNextPrevChild(bool next) {
  TWinControl* c = Control();
  // A picture walked with the arrow keys that is its window's only stop: Tab and Shift+Tab
  // go on to the next or previous item as the arrow keys do, so Tab never leaves the user
  // on the picture with nothing said.
  if (c && c->ArrowsMoveItemFocus() && c->FocusedItem() && !OtherTabStop(this)) {
    const unsigned key = next ? VK_RIGHT : VK_LEFT;
    if (!Application->Busy()) QtGuard(FPlatform, [c, key] { Application->SendReport(TReport::ItemKey(c, key, {})); });
    return true;
  }
  bool moved = false;
  if (c && !Application->Busy())
    QtGuard(FPlatform, [c, next, &moved] { moved = Application->SendReport(TReport::ItemFocusTabbed(c, next)); });
  return moved || QWidget::focusNextPrevChild(next);
}

void TQtItemFocusWidget::keyPressEvent(QKeyEvent* event) {
  unsigned key = 0;
  switch (event->key()) {
    case Qt::Key_Space: key = VK_SPACE; break;
    case Qt::Key_Left: key = VK_LEFT; break;
    case Qt::Key_Right: key = VK_RIGHT; break;
    case Qt::Key_Up: key = VK_UP; break;
    case Qt::Key_Down: key = VK_DOWN; break;
    case Qt::Key_Home: key = VK_HOME; break;
    case Qt::Key_End: key = VK_END; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = VK_RETURN; break;
    default: break;
  }
  TWinControl* c = Control();
  bool used = false;
  const TShiftState shift = ShiftStateOf(event->modifiers(), Qt::NoButton);
  if (key && c && !Application->Busy())
    QtGuard(FPlatform, [c, key, shift, &used] { used = Application->SendReport(TReport::ItemKey(c, key, shift)); });
  if (used)
    event->accept();
  else
    QWidget::keyPressEvent(event);
}

void TQtSurfaceWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  TWinControl* c = FControl;
  if (!c || !Application) {
    painter.fillRect(area, palette().window());
    return;
  }
  TBitmap* surface = c->Surface();
  if (!c->SurfaceCurrent())
    QtGuardDeferred(FPlatform, [c] { c->PaintSurface(); });
  if (!FControl) return;
  const QRect covered(0, 0, surface->Width(), surface->Height());
  const QRect part = covered & area;
  if (!part.isEmpty()) {
    // The core keeps the fourth byte of each pixel 0xFF, as Qt's RGB32 wants it (an ARGB
    // target would otherwise take the pixels for transparent): the surface is shown as it
    // is, without a copy.
    QImage image(reinterpret_cast<const uchar*>(surface->Bits()), surface->PixelWidth(), surface->PixelHeight(),
                 static_cast<qsizetype>(surface->PixelWidth()) * 4, QImage::Format_RGB32);
    if (surface->PixelRatio() == 1.0) {
      painter.drawImage(part.topLeft(), image, part);
    } else {
      // Device pixels: the whole surface at its origin, one device pixel to one, clipped to
      // the part to show (a part on its own would be scaled again at fractional ratios).
      image.setDevicePixelRatio(surface->PixelRatio());
      painter.save();
      painter.setClipRect(part);
      painter.drawImage(QPointF(0, 0), image);
      painter.restore();
    }
  }
  const QRegion rest = QRegion(area) - QRegion(covered);
  for (const QRect& r : rest) painter.fillRect(r, ToQColor(c->Color()));
}

void TQtSurfaceWidget::Button(QMouseEvent* event, bool down) {
  event->accept();
  if (!FControl || !Application) return;
  TMouseButton button;
  switch (event->button()) {
    case Qt::LeftButton: button = mbLeft; break;
    case Qt::RightButton: button = mbRight; break;
    case Qt::MiddleButton: button = mbMiddle; break;
    default: return;
  }
  TCustomForm* form = FControl->ParentForm();
  const TPoint screen = ToCorePoint(event->globalPosition().toPoint());
  const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
  const unsigned time = QtTickCount(FPlatform);
  Application->Reports().Post(down ? TReport::MouseButtonDown(form, button, screen, time, shift)
                                   : TReport::MouseButtonUp(form, button, screen, time, shift));
}

void TQtSurfaceWidget::mousePressEvent(QMouseEvent* event) { Button(event, true); }
// The core tells double clicks itself: Qt's double click is the second press.
void TQtSurfaceWidget::mouseDoubleClickEvent(QMouseEvent* event) { Button(event, true); }
void TQtSurfaceWidget::mouseReleaseEvent(QMouseEvent* event) { Button(event, false); }

namespace {

class TQtSurfaceHandle : public TQtWindowHandle {
 public:
  TQtSurfaceHandle(TQtPlatform& platform, TWinControl* control, IWindowHandle* parent) : TQtWindowHandle(platform, control) {
    Adopt(new TQtSurfaceWidget(platform, control, ContainerOf(parent)), parent);
  }
  ~TQtSurfaceHandle() override {
    if (auto* w = dynamic_cast<TQtSurfaceWidget*>(FWidget.data())) w->Detach();
  }
  void Invalidate(const TRect& rect) override {
    if (FWidget) FWidget->update(ToQRect(rect));
  }
};

}  // namespace

std::unique_ptr<IWindowHandle> MakeQtSurfaceHandle(TQtPlatform& platform, TWinControl* control, IWindowHandle* parent) {
  return std::make_unique<TQtSurfaceHandle>(platform, control, parent);
}
