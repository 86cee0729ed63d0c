// The program's identity towards the desktop: the icon built into it has every rendered
// size, each drawn (opaque board, transparent surround), and the main form's window
// carries it, which is what the window manager reads (_NET_WM_ICON on X11); the desktop
// file name the program reports names its desktop entry.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include "packaging/DesktopIdentity.h"
#include "backends/qt/QtPlatform.h"
#include "tests/qt/QtTestSupport.h"
#include "app/MainForm.h"

namespace {

QList<QSize> RenderedSizes() {
  QList<QSize> sizes;
  for (int s : {SETTINGS_ICON_SIZES}) sizes << QSize(s, s);
  return sizes;
}

TEST(ProgramIcon, HasEveryRenderedSizeEachWithTheBoardDrawnOnATransparentSurround) {
  const QIcon icon = ProgramIcon();
  ASSERT_EQ(icon.availableSizes(), RenderedSizes());
  for (const QSize& size : RenderedSizes()) {
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), size);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size.width() << " px: the corner is transparent";
    EXPECT_EQ(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255)
        << size.width() << " px: the middle is drawn";
  }
}

TEST(DesktopIdentity, TheMainWindowCarriesTheIconAndTheProgramNamesItsDesktopEntry) {
  ApplyDesktopIdentity();
  EXPECT_TRUE(QFileInfo(SETTINGS_DESKTOP_FILE).fileName() == QGuiApplication::desktopFileName() + ".desktop")
      << QGuiApplication::desktopFileName().toStdString();

  TQtPlatform platform;
  InitializeToolkit(&platform);
  Application->CreateForm(MainForm);
  MainForm->Show();
  QWidget* widget = NativeWidget(MainForm);
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(SpinUntil([&] { return widget->isVisible() && widget->windowHandle() != nullptr; }));
  // The icon comes once the window is on the screen, when the loop next waits.
  EXPECT_TRUE(SpinUntil([&] { return !widget->windowHandle()->icon().isNull(); }));
  EXPECT_EQ(widget->windowHandle()->icon().availableSizes(), RenderedSizes());
  FinalizeToolkit();
  QGuiApplication::setWindowIcon(QIcon());
}

}  // namespace
