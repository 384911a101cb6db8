#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace orv::test {

// Runs the event loop until `done` (asked once a turn: it may take what it looks at) or
// timeoutMs of real time; whether `done` came true.
inline bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  QElapsedTimer t;
  t.start();
  for (;;) {
    if (done()) return true;
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

// Runs the event loop for ms of real time.
inline void runFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace orv::test
