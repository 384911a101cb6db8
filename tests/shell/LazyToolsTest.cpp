// The monitor and help windows are made when first needed: not at start, and a monitored
// session loses no line because its window did not exist yet.
#include <gtest/gtest.h>

#include <QAction>

#include "remote/ui/MonitorWindow.h"
#include "shell/HelpWindow.h"
#include "shell/SimulatedWindow.h"

namespace orv::test {
namespace {

class LazyToolsTest : public ::testing::Test, protected SimulatedWindow {};

TEST_F(LazyToolsTest, NeitherWindowExistsAfterAStartWithoutMonitoring) {
  startWindow();
  EXPECT_EQ(window->monitorWindow(), nullptr);
  EXPECT_EQ(window->helpWindow(), nullptr);
  window->action("menPomHelp")->trigger();
  ASSERT_NE(window->helpWindow(), nullptr);
  EXPECT_TRUE(window->helpWindow()->isVisible());
  EXPECT_EQ(window->monitorWindow(), nullptr);  // help does not make the monitor
}

TEST_F(LazyToolsTest, MonitoringKeepsEveryLineFromTheFirstOnWhileTheWindowIsUnseen) {
  startWindow();
  window->action("MenMonZap")->trigger();  // monitoring on; the window is not shown
  ASSERT_TRUE(window->action("MenMonZap")->isChecked());
  window->readAllModules();
  MonitorWindow* monitor = window->monitorWindow();
  ASSERT_NE(monitor, nullptr);
  EXPECT_FALSE(monitor->isVisible());
  const std::size_t lines = monitor->model().lines().size();
  EXPECT_GT(lines, 0u);

  window->action("MenMonitor")->trigger();
  EXPECT_EQ(window->monitorWindow(), monitor);  // the same window, with what it collected
  EXPECT_TRUE(monitor->isVisible());
  EXPECT_GE(monitor->model().lines().size(), lines);
  window->action("MenMonZap")->trigger();  // off: the window goes away from the screen
  EXPECT_FALSE(monitor->isVisible());
}

}  // namespace
}  // namespace orv::test
