#include "packaging/DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>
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
  QGuiApplication::setWindowIcon(ProgramIcon());
}
