// The monitor and help windows are made when first needed: not at start, and a monitored
// session loses no line because its window did not exist yet. "Enter command..." asks for its
// command only when it is used.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "link/ControlText.h"
#include "link/Frame.h"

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
  window->bus().readAllModules();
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

// F8: the box offers "<STX>"; the command typed in readable form goes to the bus once and the
// module's answer is shown in readable form.
TEST_F(LazyToolsTest, EnterCommandSendsWhatIsTypedAndShowsTheAnswer) {
  startWindow();
  QString offered;
  bool typed = false;
  QTimer typer;
  QObject::connect(&typer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    auto* line = box ? box->findChild<QLineEdit*>() : nullptr;
    if (!line || typed) return;
    typed = true;
    offered = line->text();
    line->clear();
    QTest::keyClicks(line, "y2095001<STX>");
    QTest::keyClick(line, Qt::Key_Return);
  });
  typer.start(0);  // each turn of the box's own event loop
  prompt.forget();
  QAction* entry = window->action("menPrik");
  ASSERT_EQ(entry->shortcut(), QKeySequence(Qt::Key_F8));
  entry->trigger();
  typer.stop();

  ASSERT_TRUE(typed) << "no input box";
  EXPECT_EQ(offered, "<STX>");
  ASSERT_EQ(prompt.texts.size(), 1u);
  const std::string answer =
      window->session().query(std::string(kBusBodyPrefix) + "y2095001" + STX, false);
  ASSERT_FALSE(answer.empty());
  EXPECT_EQ(prompt.texts.front(), toControlText(answer));
}

}  // namespace
}  // namespace orv::test
