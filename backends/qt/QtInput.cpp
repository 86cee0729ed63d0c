// The platform's input: the application event filter that turns Qt's mouse, key, focus and
// paint events into reports to the core.
#include "backends/qt/QtPlatform.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <map>

#include <xcb/xcb.h>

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

// The X server answers a query of the pointer at once, while the events it sent before
// (a click, then a move away) may still wait in Qt's queue: an answer handed on at once
// would overtake them. So each question first sends a client message to a window of the
// program's own and then queries the pointer; the message comes back in the server's
// stream after every event sent before it, and Qt hands on the events it takes with it
// before its queued calls run, so the answer is posted behind them. What the answer tells
// is no older than those events.
class TQtPlatform::TCursorQuestions : public QAbstractNativeEventFilter {
 public:
  TCursorQuestions(QObject* context, xcb_connection_t* connection) : FContext(context), FConnection(connection) {
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    static const char name[] = "_CORVEL2_CURSOR_QUESTION";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!root || !atom) {
      std::free(atom);
      return;
    }
    FAtom = atom->atom;
    std::free(atom);
    // Never mapped; it only receives the messages.
    FWindow = xcb_generate_id(connection);
    xcb_create_window(connection, 0, FWindow, root->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
  }
  ~TCursorQuestions() override {
    if (FWindow) xcb_destroy_window(FConnection, FWindow);
    xcb_flush(FConnection);
  }
  bool Usable() const { return FWindow != 0; }

  void Ask(unsigned token) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = FWindow;
    message.type = FAtom;
    message.data.data32[0] = token;
    xcb_send_event(FConnection, 0, FWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // The query's round trip sends the message first.
    FAnswers[token] = ToCorePoint(QCursor::pos());
  }

  bool nativeEventFilter(const QByteArray& type, void* event, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    if ((generic->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    const auto* message = static_cast<const xcb_client_message_event_t*>(event);
    if (message->window != FWindow || message->type != FAtom) return false;
    const auto answer = FAnswers.find(message->data.data32[0]);
    if (answer == FAnswers.end()) return true;
    const unsigned token = answer->first;
    const TPoint point = answer->second;
    FAnswers.erase(answer);
    QMetaObject::invokeMethod(
        FContext,
        [point, token] {
          if (Application) Application->Reports().Post(TReport::CursorAt(point, token));
        },
        Qt::QueuedConnection);
    return true;
  }

 private:
  QObject* FContext;
  xcb_connection_t* FConnection;
  xcb_atom_t FAtom = 0;
  xcb_window_t FWindow = 0;
  std::map<unsigned, TPoint> FAnswers;
};

void TQtPlatform::AskCursor(unsigned token) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->connection() && !FCursorQuestions) {
    auto questions = std::make_unique<TCursorQuestions>(FContext.get(), x11->connection());
    if (questions->Usable()) {
      qApp->installNativeEventFilter(questions.get());
      FCursorQuestions = std::move(questions);
    }
  }
  if (FCursorQuestions) {
    static_cast<TCursorQuestions*>(FCursorQuestions.get())->Ask(token);
    return;
  }
  // Elsewhere the answer waits behind what the window system has handed on so far.
  const TPoint point = CursorPos();
  QMetaObject::invokeMethod(
      FContext.get(),
      [point, token] {
        if (Application) Application->Reports().Post(TReport::CursorAt(point, token));
      },
      Qt::QueuedConnection);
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
