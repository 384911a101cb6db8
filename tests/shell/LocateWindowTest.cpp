// F3 Locate in the main window over the simulated demo bus.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "SimBus.h"
#include "check/Locate.h"
#include "shell/SimulatedWindow.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

// Each test starts a fresh window, then finds the STOP button and the simulated bus, and fails at
// once if either is missing.
class LocateWindowTest : public ::testing::Test, public test::SimulatedWindow {
 protected:
  void SetUp() override {
    startWindow();
    stop = window->findChild<QPushButton*>("Stopka");
    ASSERT_NE(stop, nullptr);
    bus = window->session().ports().simulatedBus<sim::SimBus>();
    ASSERT_NE(bus, nullptr);
    // Prompts recorded while the window started are forgotten, so every check on `prompt.texts`
    // counts only what the test's own Locate run showed.
    prompt.forget();
  }

  // Walks the 1-based nodes and returns the first whose marker is "ONL" and whose record begins
  // with `serial`; 0 means no such node.
  int nodeOf(const std::string& serial) {
    const DeviceTree& tree = window->treeModel();
    for (int i = 1; i <= tree.count(); ++i)
      if (tree.node(i).marker() == "ONL" && tree.node(i).record().rfind(serial, 0) == 0) return i;
    return 0;
  }

  // F3 "&Locate".
  void runLocate() { window->action("menNaj")->trigger(); }

  QPushButton* stop = nullptr;
  sim::SimBus* bus = nullptr;
};

// Locate should make the pressed module's node the current one and put focus on that module's
// first channel control.
TEST_F(LocateWindowTest, FindsThePressedModuleAndFocusesItsChannel) {
  struct Case {
    std::string serial;
    QString control;
  };
  for (const Case& c :
       std::vector<Case>{{test::demo::kRelay, "RelFun(1)"}, {test::demo::kDimmer2, "StmFun(1)"}}) {
    // The test button is held down only while Locate runs and is released before the next case, so
    // each search finds only its own module pressed.
    ASSERT_TRUE(bus->setTestButton(c.serial, true));
    runLocate();
    bus->setTestButton(c.serial, false);
    EXPECT_EQ(window->session().currentNode(), nodeOf(c.serial)) << c.serial;
    ASSERT_TRUE(window->focusWidget()) << c.serial;
    EXPECT_EQ(window->focusWidget()->objectName(), c.control) << c.serial;
    // After a find, the window is usable again: the tree and status bar are enabled, STOP is
    // hidden and the panel area shows.
    EXPECT_TRUE(window->tree()->isEnabled());
    EXPECT_TRUE(window->statusBar()->isEnabled());
    EXPECT_TRUE(stop->isHidden());
    EXPECT_TRUE(window->widget("Ram")->isVisible());
  }
  EXPECT_TRUE(prompt.texts.empty());
}

// The clock callback runs each time the search lets events through; on the 40th turn it records
// what the window shows, then clicks STOP.
TEST_F(LocateWindowTest, StopWorksWhileItSearchesAndTheWindowStaysUsable) {
  // Nobody presses; the STOP button is clicked while the search lets events run.
  int runs = 0;
  bool stopShown = false;
  bool treeDisabled = false;
  QString shown;
  clock.onEvents([&] {
    if (++runs == 40) {
      stopShown = stop->isVisible();
      treeDisabled = !window->tree()->isEnabled();
      shown = window->information()->text();
      QTest::mouseClick(stop, Qt::LeftButton);
    }
  });
  const QString before = window->information()->text();
  runLocate();
  // Removing the callback keeps later event processing from counting turns or clicking STOP again.
  clock.onEvents({});
  EXPECT_GE(runs, 40);
  EXPECT_TRUE(prompt.texts.empty());
  EXPECT_TRUE(stopShown);
  EXPECT_TRUE(treeDisabled);
  EXPECT_TRUE(shown.startsWith(qs(RE(kLocatePressText))) || shown == qs(RE(kLocateStartText)))
      << shown.toStdString();
  // Once stopped, the information label gets back the text it had before the search.
  EXPECT_EQ(window->information()->text(), before);
  EXPECT_TRUE(window->tree()->isEnabled());
  EXPECT_TRUE(stop->isHidden());
}

TEST_F(LocateWindowTest, ItsTextIsNotCoveredByTheShownModulesPanel) {
  // A module is shown when Locate starts: its panel must not lie over the text that tells the
  // installer what to press, and comes back when the search is stopped.
  const int relay = nodeOf(test::demo::kRelay);
  // Selecting the relay node first puts its panel on screen before the search starts.
  window->view().Tre_NodeClick(relay);
  QWidget* relayFrame = window->widget("ReFr");
  ASSERT_TRUE(relayFrame && relayFrame->isVisible());
  int runs = 0;
  QWidget* underText = nullptr;
  clock.onEvents([&] {
    if (++runs == 40) {
      QLabel* text = window->information();
      // `childAt` at the label's centre gives the topmost widget there; if it lies inside the
      // relay frame, the panel covers the text.
      underText = window->childAt(text->mapTo(window.get(), text->rect().center()));
      QTest::mouseClick(stop, Qt::LeftButton);
    }
  });
  runLocate();
  clock.onEvents({});
  ASSERT_GE(runs, 40);
  EXPECT_FALSE(underText && relayFrame->isAncestorOf(underText))
      << underText->objectName().toStdString();
  EXPECT_TRUE(relayFrame->isVisible()) << "the panel is back after STOP";
  EXPECT_TRUE(window->widget("Ram")->isVisible());

  // Found while it is the module shown: its panel shows again.
  ASSERT_TRUE(bus->setTestButton(test::demo::kRelay, true));
  runLocate();
  bus->setTestButton(test::demo::kRelay, false);
  EXPECT_EQ(window->session().currentNode(), relay);
  EXPECT_TRUE(relayFrame->isVisible());
}

TEST_F(LocateWindowTest, EscapeIsStop) {
  int runs = 0;
  clock.onEvents([&] {
    if (++runs == 5) QTest::keyClick(stop, Qt::Key_Escape);
    // If Escape fails, the click on turn 500 ends the search anyway, and the check on `runs` then
    // shows 500 instead of 5.
    if (runs == 500) stop->click();  // the test must end even when Escape did nothing
  });
  runLocate();
  clock.onEvents({});
  EXPECT_EQ(runs, 5) << "the search ended at the next look at STOP";
  EXPECT_TRUE(stop->isHidden());
}

// The added node copies the relay's record with its first five characters replaced. It is placed
// under the same parent, so Locate refuses to start.
TEST_F(LocateWindowTest, RefusedWithAConflict) {
  DeviceTree& tree = window->treeModel();
  const int relay = nodeOf(test::demo::kRelay);
  std::string twin = tree.node(relay).record();
  twin.replace(0, 5, "10999");
  tree.add(tree.node(relay).parent, "10999", "10999", "ONL" + twin, 1);
  // The count of frames the bus has received is taken first, so any poll sent by a refused Locate
  // would raise it.
  const int polls = static_cast<int>(bus->received().size());
  runLocate();
  EXPECT_EQ(static_cast<int>(bus->received().size()), polls) << "nothing polled";
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_EQ(prompt.texts[0], RE(kLocateRefusedText));
}

TEST_F(LocateWindowTest, NothingToPollTellsText95) {
  DeviceTree& tree = window->treeModel();
  // Every node gets picture 11, and the last prompt must then be the "nothing to poll" text.
  for (int i = 1; i <= tree.count(); ++i) tree.node(i).picture = 11;
  runLocate();
  ASSERT_FALSE(prompt.texts.empty());
  EXPECT_EQ(prompt.texts.back(), RE(kLocateNothingText));
}

}  // namespace
}  // namespace orv
