#include "backends/qt/QtAccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "backends/qt/QtFormHandle.h"
#include "backends/qt/QtHandles.h"
#include "backends/qt/QtPlatform.h"

namespace {

TQtPlatform* gPlatform = nullptr;

QAccessible::Role RoleOf(TAccessRole role) {
  switch (role) {
    case arNone: break;
    case arWindow: return QAccessible::Window;
    case arDialog: return QAccessible::Dialog;
    case arPanel: return QAccessible::Pane;
    case arGraphic: return QAccessible::Graphic;
    case arButton: return QAccessible::Button;
    case arCheckBox: return QAccessible::CheckBox;
    case arStaticText: return QAccessible::StaticText;
  }
  return QAccessible::Client;
}

const QString& ActionText(TAccessAction action) {
  return action == aaToggle ? QAccessibleActionInterface::toggleAction() : QAccessibleActionInterface::pressAction();
}

TQtSurfaceWidget* SurfaceOf(TWinControl* control) {
  if (!control) return nullptr;
  if (auto* form = dynamic_cast<TCustomForm*>(control)) return dynamic_cast<TQtSurfaceWidget*>(ClientWidget(form));
  return dynamic_cast<TQtSurfaceWidget*>(NativeWidget(control));
}

// ---- a windowless control -------------------------------------------------------------------

QAccessibleInterface* ObjectOf(TQtSurfaceWidget* surface, TControl* control);

class TQtControlAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TQtControlAccessible(TQtSurfaceWidget* surface, TControl* control) : FSurface(surface), FControl(control) {}

  TQtSurfaceWidget* Surface() const { return FSurface; }
  // The control, while it is still a child of the surface's control.
  TControl* Control() const {
    TWinControl* owner = FSurface ? FSurface->Control() : nullptr;
    return Application && owner && owner->ContainsControl(FControl) ? FControl : nullptr;
  }

  bool isValid() const override { return Control() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return FSurface ? FSurface->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return FSurface ? QAccessible::queryAccessibleInterface(FSurface.data()) : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    TControl* c = Control();
    if (!c) return QString();
    const TAccessInfo info = c->AccessInfo();
    if (t == QAccessible::Name) return ToQString(info.Name);
    if (t == QAccessible::Description) return ToQString(info.Description);
    return QString();
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    TControl* c = Control();
    if (!c) return QRect();
    return QRect(FSurface->mapToGlobal(QPoint(c->Left(), c->Top())), QSize(c->Width(), c->Height()));
  }

  QAccessible::Role role() const override {
    TControl* c = Control();
    return c ? RoleOf(c->AccessInfo().Role) : QAccessible::NoRole;
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    TControl* c = Control();
    if (!c) {
      s.invisible = true;
      return s;
    }
    const TAccessStates states = c->AccessInfo().States;
    s.invisible = states.Contains(asInvisible) || !c->Showing();
    s.disabled = states.Contains(asUnavailable);
    s.checkable = states.Contains(asCheckable);
    s.checked = states.Contains(asChecked);
    s.selected = states.Contains(asHot);
    s.expandable = states.Contains(asExpandable);
    s.expanded = states.Contains(asExpanded);
    s.collapsed = s.expandable && !s.expanded;
    s.focusable = states.Contains(asFocusable);
    s.focused = states.Contains(asFocused);
    return s;
  }

  // The labels that name the control (Qt: each one the Label of this) and the controls a
  // label names (each one Labelled by this), among the surface's windowless controls.
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> list;
    TControl* c = Control();
    if (!c) return list;
    const TAccessInfo info = c->AccessInfo();
    const auto add = [&](const std::vector<const TControl*>& others, QAccessible::Relation relation) {
      if (!(match & relation)) return;
      for (const TControl* other : others)
        if (other->Parent() == c->Parent())
          list.append({ObjectOf(FSurface.data(), const_cast<TControl*>(other)), relation});
    };
    add(info.LabelledBy, QAccessible::Label);
    add(info.LabelFor, QAccessible::Labelled);
    return list;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  // ---- actions ----
  QStringList actionNames() const override {
    QStringList names;
    if (TControl* c = Control())
      for (TAccessAction action : c->AccessInfo().Actions) names << ActionText(action);
    return names;
  }
  void doAction(const QString& name) override {
    TControl* c = Control();
    if (!c || !gPlatform) return;
    for (TAccessAction action : c->AccessInfo().Actions)
      if (ActionText(action) == name) {
        // Asked of the program by assistive technology, outside the core's work: taken at
        // once, so the action's result is there when the call returns.
        if (Application && !Application->Busy())
          QtGuard(*gPlatform, [c, action] { Application->SendReport(TReport::AccessAction(c, action)); });
        return;
      }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<TQtSurfaceWidget> FSurface;
  TControl* FControl;
};

// The objects made for windowless controls, by control.
std::unordered_map<const TControl*, QAccessible::Id>& Objects() {
  static std::unordered_map<const TControl*, QAccessible::Id> objects;
  return objects;
}

void Forget(const TControl* control) {
  auto& objects = Objects();
  auto it = objects.find(control);
  if (it == objects.end()) return;
  const QAccessible::Id id = it->second;
  objects.erase(it);
  if (QAccessible::accessibleInterface(id)) QAccessible::deleteAccessibleInterface(id);
}

// The object of a windowless control on this surface, made when first asked for.
QAccessibleInterface* ObjectOf(TQtSurfaceWidget* surface, TControl* control) {
  auto& objects = Objects();
  if (auto it = objects.find(control); it != objects.end()) {
    auto* existing = dynamic_cast<TQtControlAccessible*>(QAccessible::accessibleInterface(it->second));
    if (existing && existing->Surface() == surface) return existing;
    Forget(control);  // the control was shown on another surface
  }
  auto* object = new TQtControlAccessible(surface, control);
  objects[control] = QAccessible::registerAccessibleInterface(object);
  return object;
}

// ---- a surface: its control's children in the core's order -----------------------------------

class TQtSurfaceAccessible : public QAccessibleWidget {
 public:
  explicit TQtSurfaceAccessible(TQtSurfaceWidget* surface) : QAccessibleWidget(surface, QAccessible::Client) {}

  TQtSurfaceWidget* Surface() const { return static_cast<TQtSurfaceWidget*>(widget()); }

  QAccessible::Role role() const override {
    TWinControl* c = Surface()->Control();
    if (!c || !Application) return QAccessible::Client;
    if (dynamic_cast<TCustomForm*>(c)) return QAccessible::Pane;  // a window's client area
    const TAccessRole role = c->AccessInfo().Role;
    return role == arNone ? QAccessible::Client : RoleOf(role);
  }

  QString text(QAccessible::Text t) const override {
    TWinControl* c = Surface()->Control();
    if (c && Application && !dynamic_cast<TCustomForm*>(c)) {
      const TAccessInfo info = c->AccessInfo();
      if (t == QAccessible::Name && !info.Name.empty()) return ToQString(info.Name);
      if (t == QAccessible::Description && !info.Description.empty()) return ToQString(info.Description);
    }
    return QAccessibleWidget::text(t);
  }

  int childCount() const override { return static_cast<int>(Children().size()); }

  QAccessibleInterface* child(int index) const override {
    const std::vector<TChild> list = Children();
    return index >= 0 && index < static_cast<int>(list.size()) ? Object(list[static_cast<size_t>(index)]) : nullptr;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // The holder of the items' focus counts as the surface's own focus.
    if (QWidget* holder = Surface()->ItemFocus(); holder && holder->hasFocus()) {
      TWinControl* c = Surface()->Control();
      s.focused = !(c && Application && c->FocusedItem());
    }
    return s;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    const auto* own = dynamic_cast<const TQtControlAccessible*>(child);
    if (own && own->Surface() != Surface()) return -1;
    const std::vector<TChild> list = Children();
    for (size_t i = 0; i < list.size(); ++i)
      if (own ? !list[i].Widget && list[i].Control == own->Control() : list[i].Widget && list[i].Widget == child->object())
        return static_cast<int>(i);
    return -1;
  }

  // The core finds the child (TWinControl::AccessChildAt): windowed children above
  // windowless ones, later siblings above earlier ones.
  QAccessibleInterface* childAt(int x, int y) const override {
    TWinControl* c = Surface()->Control();
    if (!c || !Application) return nullptr;
    const QPoint p = Surface()->mapFromGlobal(QPoint(x, y));
    TControl* found = c->AccessChildAt(TPoint{p.x(), p.y()});
    for (const TChild& child : found ? Children() : std::vector<TChild>{})
      if (child.Control == found) return Object(child);
    return nullptr;
  }

 private:
  // A child as a reader sees it: a windowless control of the surface's control (Widget
  // nullptr), a windowed one by its widget, or a widget no control stands for (Control
  // nullptr).
  struct TChild {
    TControl* Control;
    QWidget* Widget;
  };

  // The children in the core's order (TWinControl::AccessChildren), then the surface's
  // widgets no child control has, in Qt's order. The holder of the items' focus
  // (TQtItemFocusWidget) is left out: it is nothing a reader should see.
  std::vector<TChild> Children() const {
    std::vector<TChild> list;
    TWinControl* c = Surface()->Control();
    if (c && Application)
      for (TControl* child : c->AccessChildren()) {
        auto* windowed = dynamic_cast<TWinControl*>(child);
        QWidget* widget = windowed ? NativeWidget(windowed) : nullptr;
        if (!windowed)
          list.push_back({child, nullptr});
        else if (widget && widget->parentWidget() == Surface())
          list.push_back({child, widget});
      }
    QWidget* holder = Surface()->ItemFocus();
    for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i) {
      QAccessibleInterface* widgetChild = QAccessibleWidget::child(i);
      QObject* object = widgetChild ? widgetChild->object() : nullptr;
      if (!object || object == holder) continue;
      if (std::none_of(list.begin(), list.end(), [object](const TChild& known) { return known.Widget == object; }))
        if (auto* widget = qobject_cast<QWidget*>(object)) list.push_back({nullptr, widget});
    }
    return list;
  }

  QAccessibleInterface* Object(const TChild& child) const {
    return child.Widget ? QAccessible::queryAccessibleInterface(child.Widget) : ObjectOf(Surface(), child.Control);
  }
};

// ---- a window: a frame for the main form, a dialog for the others ----------------------------

class TQtWindowAccessible : public QAccessibleWidget {
 public:
  explicit TQtWindowAccessible(TQtFormWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}
  QAccessible::Role role() const override {
    auto* window = static_cast<TQtFormWindow*>(widget());
    TQtFormHandle* handle = window->Handle();
    // A window made ahead has no form yet and only ever becomes a secondary one: it is a
    // dialog from the start, so a reader never sees its role change.
    if (!handle || !Application) return QAccessible::Dialog;
    return RoleOf(handle->Form()->AccessInfo().Role);
  }
};

// ---- the application: its windows, without the one made ahead ---------------------------------

// Qt's own object lists every top-level window that has a native window. The window made
// ahead for the next popup (TQtPlatform::TakeSpareWindow) has one long before a form takes
// it; until then it is left out, so a reader never finds a hidden window without a name.
// Otherwise as Qt's: the windows that are not menus, the application's name.
class TQtApplicationAccessible : public QAccessibleObject {
 public:
  TQtApplicationAccessible() : QAccessibleObject(qApp) {}

  QWindow* window() const override { return nullptr; }
  QAccessibleInterface* parent() const override { return nullptr; }
  int childCount() const override { return static_cast<int>(Windows().size()); }
  QAccessibleInterface* child(int index) const override {
    const QObjectList list = Windows();
    return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() ? static_cast<int>(Windows().indexOf(child->object())) : -1;
  }
  QAccessibleInterface* focusChild() const override {
    QWindow* focus = QGuiApplication::focusWindow();
    return focus ? focus->accessibleRoot() : nullptr;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QGuiApplication::applicationName();
    if (t == QAccessible::Description) return QGuiApplication::applicationFilePath();
    return QString();
  }
  QAccessible::Role role() const override { return QAccessible::Application; }
  QAccessible::State state() const override { return QAccessible::State(); }

 private:
  static QObjectList Windows() {
    QObjectList list;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->type() == Qt::Popup || window->type() == Qt::Desktop) continue;
      QAccessibleInterface* root = window->accessibleRoot();
      QObject* object = root ? root->object() : nullptr;
      if (!object) continue;
      if (auto* form = dynamic_cast<TQtFormWindow*>(object); form && !form->Handle()) continue;
      list.append(object);
    }
    return list;
  }
};

// The holder of a surface's items' focus: never itself focused to a reader (the focused
// item is), and not among the surface's children.
class TQtItemFocusAccessible : public QAccessibleWidget {
 public:
  explicit TQtItemFocusAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focused = false;
    s.focusable = false;
    return s;
  }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (!gPlatform) return nullptr;
  if (object == qApp) return new TQtApplicationAccessible;
  if (auto* holder = dynamic_cast<TQtItemFocusWidget*>(object)) return new TQtItemFocusAccessible(holder);
  if (auto* window = dynamic_cast<TQtFormWindow*>(object)) return new TQtWindowAccessible(window);
  if (auto* surface = dynamic_cast<TQtSurfaceWidget*>(object)) return new TQtSurfaceAccessible(surface);
  return nullptr;
}

// ---- announcements ----------------------------------------------------------------------------

// What a screen reader should speak at once: a notification that shows. Qt 6.4 tells a
// changed description without its text, which readers then cannot speak; the new
// description of the control that holds the keyboard focus is told this way instead. It
// has no parent, so a reader speaks no window or container around it again (Orca would
// speak every one above it). One object serves every announcement and lives as long as
// the program's accessibility.
class TQtAnnouncement : public QAccessibleInterface {
 public:
  void Announce(QWidget* focus, const QString& text) {
    FWindow = focus;
    FText = text;
  }
  bool isValid() const override { return true; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return FWindow ? FWindow->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? FText : QString(); }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return QRect(); }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override { return QAccessible::State(); }

 private:
  QPointer<QWidget> FWindow;
  QString FText;
};

QAccessible::Id gAnnouncement = 0;

void Announce(QWidget* widget, const QString& text) {
  if (text.isEmpty() || !QAccessible::isActive()) return;
  auto* object = gAnnouncement ? static_cast<TQtAnnouncement*>(QAccessible::accessibleInterface(gAnnouncement)) : nullptr;
  if (!object) {
    object = new TQtAnnouncement;
    gAnnouncement = QAccessible::registerAccessibleInterface(object);
  }
  object->Announce(widget, text);
  QAccessibleEvent event(object, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&event);
}

// A windowed control's description as the core gives it, set on its widget: Qt's own
// object of the widget reads it, and Qt tells the bus when it changed. Set once the input
// being handled is done, so that a screen reader hears it after what the widget itself
// announces for that input (a mode list's new item, then the pattern it shows); several
// changes in one go reach the bus as one.
void DescribeWidgetLater(TWinControl* control) {
  QWidget* widget = NativeWidget(control);
  if (!widget || dynamic_cast<TCustomForm*>(control)) return;
  QMetaObject::invokeMethod(
      widget,
      [widget] {
        if (!gPlatform || !Application) return;
        TWinControl* c = ControlOfWidget(widget);
        if (!c || NativeWidget(c) != widget) return;
        QString description;
        QtGuard(*gPlatform, [c, &description] { description = ToQString(c->AccessInfo().Description); });
        const bool changed = widget->accessibleDescription() != description;
        SetAccessibleDescription(widget, description);
        // The control with the keyboard focus (the innermost one around the focused widget)
        // has its new description spoken.
        QWidget* focus = QApplication::focusWidget();
        if (changed && focus && ControlOfWidget(focus) == c) Announce(focus, description);
      },
      Qt::QueuedConnection);
}

// ---- what reaches the bus ---------------------------------------------------------------------

// Every event, Qt's own and the program's, passes here on its way to the bus. An object
// that is not shown (a hidden window, a hidden control, a control in a hidden window) tells
// nothing but its showing, hiding, making and freeing. A change of name, description, value
// or state is told once the loop turn that made it is over, once per object and kind, and
// not at all when the text told is the one told last; any other event first sends the
// changes waiting before it, so the order stays. A combo box whose current line changed
// its text while the choice stayed (readings rewritten every 100 ms) tells no value
// change: the line the user has is announced instead, at most once every two seconds, while
// it has the focus.
class TQtBusFilter {
 public:
  static void Install() { QAccessible::installUpdateHandler(&Handle); }
  static void Remove() {
    QAccessible::installUpdateHandler(nullptr);
    Pending().clear();
    Told().clear();
    Choices().clear();
  }
  // The events forwarded to the bus so far (for the tests' count).
  static long Forwarded() { return ForwardedCount(); }

 private:
  struct TWaiting {
    QAccessible::Id Id;
    QAccessible::Event Type;
    QAccessible::State States;  // a state change: the states that changed, all of them
  };
  static std::vector<TWaiting>& Pending() {
    static std::vector<TWaiting> pending;
    return pending;
  }
  // The last text told, by object and kind (name, description, value).
  static std::map<std::pair<QAccessible::Id, int>, QString>& Told() {
    static std::map<std::pair<QAccessible::Id, int>, QString> told;
    return told;
  }
  // A combo box's choice when its value was last told, and when a reading was last said.
  struct TChoice {
    int Index = -1;
    qint64 Announced = 0;
  };
  static std::unordered_map<QAccessible::Id, TChoice>& Choices() {
    static std::unordered_map<QAccessible::Id, TChoice> choices;
    return choices;
  }
  static long& ForwardedCount() {
    static long count = 0;
    return count;
  }

  static void Forward(QAccessibleEvent* event) {
    ++ForwardedCount();
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&Handle);
  }

  static bool Shown(QAccessibleInterface* object) {
    if (QObject* o = object->object()) {
      if (auto* widget = qobject_cast<QWidget*>(o)) return widget->isVisible();
      return true;
    }
    if (object->role() == QAccessible::Notification) return true;
    QWindow* window = object->window();
    return !window || window->isVisible();
  }

  static bool Waits(QAccessible::Event type) {
    return type == QAccessible::NameChanged || type == QAccessible::DescriptionChanged ||
           type == QAccessible::ValueChanged || type == QAccessible::StateChanged;
  }

  static void Handle(QAccessibleEvent* event) {
    QAccessibleInterface* object = event->accessibleInterface();
    const QAccessible::Event type = event->type();
    if (!object) {
      Forward(event);
      return;
    }
    const bool always = type == QAccessible::ObjectShow || type == QAccessible::ObjectHide ||
                        type == QAccessible::ObjectCreated || type == QAccessible::ObjectDestroyed;
    if (!always && !Shown(object)) return;
    if (!Waits(type)) {
      // The choice a list has when it takes the focus: a move from there is the user's.
      if (type == QAccessible::Focus)
        if (auto* combo = qobject_cast<QComboBox*>(object->object()))
          Choices()[QAccessible::uniqueId(object)].Index = combo->currentIndex();
      Flush();
      Forward(event);
      return;
    }
    const QAccessible::Id id = QAccessible::uniqueId(object);
    QAccessible::State states;
    if (type == QAccessible::StateChanged) states = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    auto& pending = Pending();
    const bool first = pending.empty();
    auto it = std::find_if(pending.begin(), pending.end(), [&](const TWaiting& w) { return w.Id == id && w.Type == type; });
    if (it == pending.end()) {
      pending.push_back({id, type, states});
    } else if (type == QAccessible::StateChanged) {
      // The union of the changed states.
      static_assert(sizeof(QAccessible::State) == sizeof(quint64));
      quint64 all = 0, more = 0;
      std::memcpy(&all, &it->States, sizeof all);
      std::memcpy(&more, &states, sizeof more);
      all |= more;
      std::memcpy(static_cast<void*>(&it->States), &all, sizeof all);
    }
    if (first) QMetaObject::invokeMethod(qApp, [] { Flush(); }, Qt::QueuedConnection);
  }

  static void Flush() {
    std::vector<TWaiting> pending;
    pending.swap(Pending());
    for (const TWaiting& w : pending) {
      QAccessibleInterface* object = QAccessible::accessibleInterface(w.Id);
      if (!object || !object->isValid() || !Shown(object)) continue;
      switch (w.Type) {
        case QAccessible::StateChanged: {
          QAccessibleStateChangeEvent event(object, w.States);
          Forward(&event);
          break;
        }
        case QAccessible::ValueChanged: {
          const QString value = ValueOf(object);
          if (auto* combo = qobject_cast<QComboBox*>(object->object())) {
            TChoice& choice = Choices()[w.Id];
            if (choice.Index == combo->currentIndex() && choice.Index >= 0) {
              AnnounceReading(combo, choice);
              break;
            }
            const bool moved = choice.Index >= 0;
            choice.Index = combo->currentIndex();
            // A list that is not editable tells nothing a reader speaks when its choice moves
            // (Qt's norm): the focused one has its new line said.
            if (moved && !combo->isEditable() && Focused(combo)) {
              choice.Announced = QDateTime::currentMSecsSinceEpoch();
              Announce(combo, combo->currentText());
            }
          }
          if (!Changed(w.Id, w.Type, value)) break;
          QAccessibleValueChangeEvent event(object, value);
          Forward(&event);
          break;
        }
        default: {
          const QString text = object->text(w.Type == QAccessible::NameChanged ? QAccessible::Name : QAccessible::Description);
          if (!Changed(w.Id, w.Type, text)) break;
          QAccessibleEvent event(object, w.Type);
          Forward(&event);
          // A focused button that changes its caption (Start becomes Stop) is heard: Orca
          // speaks no new name of the object it is on.
          auto* button = qobject_cast<QAbstractButton*>(object->object());
          if (button && w.Type == QAccessible::NameChanged && QApplication::focusWidget() == button) Announce(button, text);
          break;
        }
      }
    }
  }

  static QString ValueOf(QAccessibleInterface* object) {
    if (QAccessibleValueInterface* value = object->valueInterface()) return value->currentValue().toString();
    return object->text(QAccessible::Value);
  }

  static bool Changed(QAccessible::Id id, QAccessible::Event type, const QString& text) {
    QString& told = Told()[{id, static_cast<int>(type)}];
    if (told == text && !told.isNull()) return false;
    told = text.isNull() ? QString("") : text;
    return true;
  }

  // The focused combo box's line, said politely: at most once every two seconds.
  static bool Focused(QComboBox* combo) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == combo || combo->isAncestorOf(focus));
  }
  static void AnnounceReading(QComboBox* combo, TChoice& choice) {
    if (!Focused(combo)) return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (choice.Announced && now - choice.Announced < 2000) return;
    choice.Announced = now;
    Announce(combo, combo->currentText());
  }
};

// Qt's own objects of the text widgets move a text cursor to whatever offset an assistive
// technology asks for, and each offset past the text's end makes Qt warn
// "QTextCursor::setPosition: Position 'N' out of range": thousands of lines from a client
// that asks again and again. The first is passed on, saying so, and the rest are dropped.
QtMessageHandler gOuterMessages = nullptr;
bool gOffsetWarned = false;

void SayOffsetWarningsOnce(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QLatin1String("QTextCursor::setPosition: Position")) &&
      text.endsWith(QLatin1String("out of range"))) {
    if (gOffsetWarned) return;
    gOffsetWarned = true;
    gOuterMessages(type, context, text + QLatin1String(" (an assistive technology asked for it; said once)"));
    return;
  }
  gOuterMessages(type, context, text);
}

}  // namespace

void InstallQtAccessibility(TQtPlatform& platform) {
  gPlatform = &platform;
  QAccessible::installFactory(&Factory);
  TQtBusFilter::Install();
  gOffsetWarned = false;
  // Installed once however many platforms are made (never as its own outer handler).
  if (QtMessageHandler previous = qInstallMessageHandler(SayOffsetWarningsOnce); previous != SayOffsetWarningsOnce)
    gOuterMessages = previous;
}

void RemoveQtAccessibility() {
  TQtBusFilter::Remove();
  // Another handler installed since stays.
  if (QtMessageHandler current = qInstallMessageHandler(gOuterMessages); current != SayOffsetWarningsOnce)
    qInstallMessageHandler(current);
  QAccessible::removeFactory(&Factory);
  if (gAnnouncement && QAccessible::accessibleInterface(gAnnouncement)) QAccessible::deleteAccessibleInterface(gAnnouncement);
  gAnnouncement = 0;
  while (!Objects().empty()) Forget(Objects().begin()->first);
  gPlatform = nullptr;
}

void QtAccessWindowTaken(QWidget* window) {
  if (!window || !QAccessible::isActive()) return;
  QAccessibleEvent event(window, QAccessible::ObjectCreated);
  QAccessible::updateAccessibility(&event);
}

void QtAccessChanged(TControl* control, TAccessChange change, TAccessStates states) {
  if (change == acDestroyed) {
    Forget(control);
    return;
  }
  if (!gPlatform || !control) return;
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    if (change == acDescription) DescribeWidgetLater(windowed);
    if (change == acName && !dynamic_cast<TCustomForm*>(windowed))
      SetAccessibleName(NativeWidget(windowed), ToQString(windowed->AccessInfo().Name));
    return;
  }
  if (!QAccessible::isActive()) return;
  TQtSurfaceWidget* surface = SurfaceOf(control->Parent());
  if (!surface || control->AccessInfo().Role == arNone) return;
  QAccessibleInterface* object = ObjectOf(surface, control);
  switch (change) {
    case acName: {
      QAccessibleEvent event(object, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&event);
      break;
    }
    case acDescription: {
      QAccessibleEvent event(object, QAccessible::DescriptionChanged);
      QAccessible::updateAccessibility(&event);
      break;
    }
    case acState: {
      QAccessible::State changed;
      changed.checked = states.Contains(asChecked);
      changed.expanded = states.Contains(asExpanded);
      if (changed.checked || changed.expanded) {
        QAccessibleStateChangeEvent event(object, changed);
        QAccessible::updateAccessibility(&event);
      }
      // A lit marker is spoken as selected.
      if (states.Contains(asHot)) {
        QAccessibleEvent event(object, QAccessible::Selection);
        QAccessible::updateAccessibility(&event);
      }
      break;
    }
    case acFocus: {
      // Told once the input is handled: after Qt has told of its own widget taking the
      // focus (the holder of the items' focus), so the reader ends on the item.
      QMetaObject::invokeMethod(
          surface,
          [control] {
            if (!Objects().count(control) || !Application) return;
            TWinControl* parent = control->Parent();
            if (!parent || parent->FocusedItem() != control) return;
            auto* object = QAccessible::accessibleInterface(Objects()[control]);
            if (!object) return;
            QAccessibleEvent event(object, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
          },
          Qt::QueuedConnection);
      break;
    }
    case acDestroyed: break;
  }
}
