/*
 * Forwards the clock's event hook to Qt's application event loop.
 */
#include "platform/QtClock.h"

#include <QCoreApplication>

namespace orv {

void QtClock::processEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace orv
