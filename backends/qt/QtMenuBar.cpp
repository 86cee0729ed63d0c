// A form's menu bar: built from the core's main menu, rebuilt when it changes, and the
// user's choices reported to the core.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "backends/qt/QtFormHandle.h"
#include "backends/qt/QtPlatform.h"
#include "toolkit/Menus.h"

int TQtPlatform::MenuBarHeight() {
  if (FMenuBarHeight < 0) {
    QMenuBar bar;
    bar.setNativeMenuBar(false);
    bar.addMenu(QStringLiteral("&File"));
    FMenuBarHeight = std::max(1, bar.sizeHint().height());
  }
  return FMenuBarHeight;
}

void TQtFormHandle::MenuChanged() {
  const bool hasMenu = FForm->Menu() != nullptr;
  if (hasMenu != (FMenuHeight > 0)) FMenuHeight = hasMenu ? FPlatform.MenuBarHeight() : 0;
  if (FMenuQueued) return;
  // Rebuilt from the loop: the change may come from inside a handler of the menu itself.
  FMenuQueued = true;
  QMetaObject::invokeMethod(
      Context(),
      [this] {
        FMenuQueued = false;
        RebuildMenu();
      },
      Qt::QueuedConnection);
}

void TQtFormHandle::RebuildMenu() {
  if (!FWindow) return;
  for (auto& m : FMenus)
    if (m) m->deleteLater();
  FMenus.clear();
  if (FMenuBar) FMenuBar->clear();
  TMainMenu* menu = FForm->Menu();
  int height = 0;
  if (menu) {
    if (!FMenuBar) {
      FMenuBar = new QMenuBar(FWindow);
      FMenuBar->setNativeMenuBar(false);
    }
    TMenuItem* root = menu->Items();
    for (int i = 0; i < root->Count(); ++i) {
      TMenuItem* item = root->Items(i);
      if (!item->Visible()) continue;
      QMenu* sub = FMenuBar->addMenu(ToQString(item->Caption()));
      sub->setEnabled(item->Enabled());
      FMenus.emplace_back(sub);
      AddItems(sub, item);
    }
    height = std::max(1, FMenuBar->sizeHint().height());
  }
  if (height != FMenuHeight) {
    // The frame's top changes with the menu bar: the window keeps its outer size and the
    // client area gives way, as the core reckons it.
    if (FFrameKnown) FMetrics.Top += height - FMenuHeight;
    FMenuHeight = height;
    LayoutChildren();
    if (Application) Application->Reports().Post(TReport::MenuBarChanged(FForm));
  }
  LayoutChildren();
}

void TQtFormHandle::AddItems(QMenu* menu, TMenuItem* parent) {
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (!item->Visible()) continue;
    if (item->Caption() == "-") {
      menu->addSeparator();
      continue;
    }
    if (item->Count() > 0) {
      QMenu* sub = menu->addMenu(ToQString(item->Caption()));
      sub->setEnabled(item->Enabled());
      AddItems(sub, item);
      continue;
    }
    QAction* action = menu->addAction(ToQString(item->Caption()));
    action->setEnabled(item->Enabled());
    if (item->Checked()) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    QObject::connect(action, &QAction::triggered, Context(), [this, item] { ChooseItem(item); });
  }
}

void TQtFormHandle::ChooseItem(TMenuItem* item) {
  // The item may have left the menu since the bar was built: only items still in it count
  // (the core looks again when it takes the report).
  if (!FForm->Menu() || !FForm->Menu()->Holds(item) || !Application) return;
  Application->Reports().Post(TReport::MenuItemChosen(FForm, item));
  // A checkable entry toggles itself in Qt; the core's check marks are the ones to show.
  MenuChanged();
}
