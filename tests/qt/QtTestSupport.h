// Running Qt's loop from integration tests.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <functional>

// Runs Qt's loop a round at a time until the condition holds; gives up after a number of
// rounds. Each round ends on a 1 ms timer, so the loop runs dry and reaches its idle moment
// (a 0 ms single shot is a posted call and would end the round before that).
inline bool SpinUntil(const std::function<bool()>& done, int rounds = 300) {
  for (int i = 0; i < rounds; ++i) {
    if (done()) return true;
    QEventLoop loop;
    QTimer::singleShot(1, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return done();
}

inline void Spin(int rounds = 10) { SpinUntil([] { return false; }, rounds); }
