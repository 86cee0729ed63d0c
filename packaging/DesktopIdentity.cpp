#include "packaging/DesktopIdentity.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <QPixmap>
#include <QString>

#include "packaging/ProgramIcon.h"

QIcon ProgramIcon() {
  QIcon icon;
  for (const ProgramIconImage& image : ProgramIconImages()) {
    QPixmap pixmap;
    if (pixmap.loadFromData(image.png, static_cast<uint>(image.length), "PNG")) icon.addPixmap(pixmap);
  }
  return icon;
}

void ApplyDesktopIdentity() {
  // The desktop entry's file name without ".desktop"; the build passes it in.
  QGuiApplication::setDesktopFileName(QStringLiteral(SETTINGS_DESKTOP_ID));
  // The icon's pictures are decoded once a window of the program is on the screen, when
  // the loop next waits: nothing of the first frame waits for them. The windows there are
  // then take the icon, and later ones are made with it.
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) {
    QGuiApplication::setWindowIcon(ProgramIcon());
    return;
  }
  auto waiting = std::make_shared<QMetaObject::Connection>();
  *waiting = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qApp, [waiting] {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    if (std::none_of(windows.begin(), windows.end(), [](const QWindow* w) { return w->isExposed(); })) return;
    QObject::disconnect(*waiting);
    QGuiApplication::setWindowIcon(ProgramIcon());
  });
}
