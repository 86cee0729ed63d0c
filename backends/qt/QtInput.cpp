// The platform's input: the application event filter that turns Qt's mouse, key, focus and
// paint events into reports to the core.
#include "backends/qt/QtPlatform.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>

#include "backends/qt/QtFormHandle.h"
#include "backends/qt/QtHandles.h"

TQtFormHandle* TQtPlatform::FormOfWidget(QWidget* widget) const {
  if (!widget) return nullptr;
  auto* window = dynamic_cast<TQtFormWindow*>(widget->window());
  return window ? window->Handle() : nullptr;
}

bool TQtPlatform::FilterEvent(QObject* watched, QEvent* event) {
  if (!Application) return false;
  switch (event->type()) {
    case QEvent::UpdateRequest:
    case QEvent::Expose:
      // Qt is about to compose a frame of one of the program's windows (a repaint asked
      // for, or the window system showing the window): the core paints first.
      if (IsFormWindow(watched)) PaintBeforeFrame();
      return false;
    case QEvent::MouseMove: {
      // Seen here for every widget, tracked or not: the core knows what is under the cursor
      // across all the program's windows.
      TQtFormHandle* handle = FormOfWidget(qobject_cast<QWidget*>(watched));
      if (!handle) return false;
      auto* me = static_cast<QMouseEvent*>(event);
      const TPoint screen = ToCorePoint(me->globalPosition().toPoint());
      if (me->timestamp() == FLastMoveStamp && screen == FLastMovePoint) return false;  // passed on to a parent
      FLastMoveStamp = me->timestamp();
      FLastMovePoint = screen;
      const TShiftState shift = ShiftStateOf(me->modifiers(), me->buttons());
      Application->Reports().Post(TReport::MouseMoved(handle->Form(), screen, shift));
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // Seen before the widget handles it: an activation the window system reported just
      // before is one by a click.
      if (TQtFormHandle* handle = FormOfWidget(qobject_cast<QWidget*>(watched))) handle->ButtonPressedInWindow();
      return false;
    }
    case QEvent::Leave: {
      // Leaving a window, not moving into one of its child widgets (those do not send the
      // window a Leave).
      auto* window = dynamic_cast<TQtFormWindow*>(watched);
      if (window && window->Handle()) CheckMouseLeft();
      return false;
    }
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      unsigned key = 0;
      if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) key = VK_RETURN;
      if (ke->key() == Qt::Key_Escape) key = VK_ESCAPE;
      if (key == 0) return false;
      auto* widget = qobject_cast<QWidget*>(watched);
      TQtFormHandle* handle = FormOfWidget(widget);
      if (!handle) return false;
      // The core decides whether the key is the form's (Default and Cancel buttons) or the
      // focused control's (an editable memo keeps its Enter), or the menu bar's or a
      // shortcut; a key it leaves goes on.
      TCustomForm* form = handle->Form();
      const TShiftState shift = ShiftStateOf(ke->modifiers(), Qt::NoButton);
      const bool inMenuBar = qobject_cast<QMenuBar*>(widget) != nullptr;
      bool used = false;
      if (!Application->Busy())
        Guard([&] { used = Application->SendReport(TReport::KeyPressed(form, key, shift, inMenuBar)); });
      return used;
    }
    default:
      return false;
  }
}

void TQtPlatform::CheckMouseLeft() {
  // The core decides whether the cursor is still over one of the program's windows.
  Application->Reports().Post(TReport::CursorLeftWindows(ToCorePoint(QCursor::pos())));
}

void TQtPlatform::FocusMoved(QWidget* now) {
  // The focus moved to a control by the user (click, Tab): the core makes it the form's
  // active control.
  if (!now || !Application) return;
  TWinControl* control = ControlOfWidget(now);
  if (!control) return;
  Application->Reports().Post(TReport::ControlFocused(control));
}

void TQtPlatform::SettleEventsLater() {
  QMetaObject::invokeMethod(
      FContext.get(),
      [] {
        if (Application) Application->Reports().Post(TReport::EventsSettled());
      },
      Qt::QueuedConnection);
}
