// A plain Qt program for comparison with the example host's calibration on the
// accessibility bus: one window with a list of four lines, each rewritten every 100 ms with
// a new reading, as the host's calibration does, and a Start button. Nothing of the
// program's own toolkit: what Qt itself tells the bus for this work.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Plain list");
  auto* layout = new QVBoxLayout(&window);
  auto* list = new QComboBox(&window);
  for (int i = 0; i < 4; ++i) list->addItem(QString("Channel %1").arg(i));
  auto* start = new QPushButton("Stop", &window);
  layout->addWidget(list);
  layout->addWidget(start);
  int tick = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++tick;
    for (int i = 0; i < 4; ++i) {
      const int value = (tick * 37 + i * 911) % 4096;
      list->setItemText(i, QString("Channel %1    %2 V  (%3)").arg(i).arg(value * 5.0 / 4095.0, 5, 'f', 3).arg(value, 4));
    }
  });
  timer.start(100);
  window.show();
  return app.exec();
}
