// The entry point of the Qt integration tests: an application on the offscreen platform
// unless the caller chose another.
#include <gtest/gtest.h>

#include <QApplication>

#include "backends/qt/QtEnvironment.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  PrepareQtEnvironment();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
