#pragma once

#include <QCoreApplication>

namespace orv::test {

// Qt's serial port and event queue expect an application object; one serves all tests.
inline void ensureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

}  // namespace orv::test
