/*
 * Queues a lambda on the application object, where it cannot run yet, and checks that one
 * processEvents() call on QtClock runs it.
 */
#include "platform/QtClock.h"

#include <gtest/gtest.h>

#include <QMetaObject>

#include "TestApplication.h"

namespace orv {
namespace {

TEST(QtClock, ProcessEventsRunsQueuedEvents) {
  test::ensureApplication();
  QtClock clock;
  bool ran = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
  EXPECT_FALSE(ran);
  clock.processEvents();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace orv
