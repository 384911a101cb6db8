// The program learns an IR code through the real serial port: orv-sim on a pseudo-terminal
// with a queued report, the main window on the real clock.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "infrared/IrCode.h"
#include "infrared/IrList.h"
#include "infrared/ui/IrPanel.h"
#include "records/ModuleReader.h"
#include "scan/SettingsStore.h"
#include "shell/MainWindow.h"
#include "support/DemoRecords.h"
#include "support/PtySimulator.h"
#include "support/ScriptedPrompt.h"
#include "tree/ui/DeviceTreeView.h"

namespace orv {
namespace {

// Each test runs the simulator as a separate process on a pseudo-terminal, with one NEC report
// queued and the demo record file loaded. device is the terminal's path, which the main window
// opens as its serial port.
class IrPanelOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.start({"--ir-report", "nec", QString::fromStdString(test::demoFile())}))
        << sim.error().toStdString();
    device = sim.device();
  }
  // The window lets go of the port before the simulator ends.
  void TearDown() override { window.reset(); }

  // Clicks the named button where the person sees it in the window.
  void clickButton(const char* name) {
    // Looking up the widget under the button's centre checks that a person could reach it. The
    // point is mapped to window coordinates and must hit the button or one of its children; the
    // click goes to that widget at the same point.
    auto* button = window->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
    const QPoint point = button->mapTo(window.get(), button->rect().center());
    QWidget* hit = window->childAt(point);
    ASSERT_TRUE(hit == button || button->isAncestorOf(hit)) << name << " lies under another widget";
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window.get(), point));
  }

  test::PtySimulator sim{QStringLiteral(ORV_SIM_PATH)};
  QString device;
  // The temporary folder is both the program folder and the library folder, and is removed with
  // the fixture.
  QTemporaryDir folder;
  MemorySettings settings;
  test::ScriptedPrompt prompt;
  std::unique_ptr<MainWindow> window;
};

TEST_F(IrPanelOverPty, LearntCodeIsDownloadedAndReadBackEqual) {
  ShellEnvironment env;
  env.settings = &settings;
  env.prompt = &prompt;
  env.programFolder = folder.path();
  // No serial port is probed and restart does nothing, so the window uses only the given device.
  env.serialProbe = [](int) { return false; };
  env.device = device;
  env.restart = [] {};
  window = std::make_unique<MainWindow>(env);
  // Whatever startUp does to the current folder is undone, since where the library is read from
  // can depend on that folder.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(window->startUp("/a"));
  QDir::setCurrent(before);
  window->show();
  // Waiting until the window is shown makes the visibility checks in clickButton meaningful.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

  const DeviceTree& tree = window->treeModel();
  const int group = tree.findKey("QVW281");
  ASSERT_NE(group, 0);
  window->tree()->selectNode(tree.children(group).front());
  auto* panel = window->findChild<IrPanel*>();
  ASSERT_NE(panel, nullptr);
  // The library is kept in the temporary folder, so the capture's lookup reads no library outside
  // the test.
  panel->setLibraryFolder(folder.path().toStdString());

  ASSERT_NO_FATAL_FAILURE(clickButton("IRnacist"));
  // Capturing waits on the real clock until the simulator's queued report arrives over the
  // terminal.
  ASSERT_EQ(panel->captureTag(), "209010449005600560168                  2020=?10>?          ");
  panel->selectRow(40);
  ASSERT_NO_FATAL_FAILURE(clickButton("IRzazn(1)"));
  // changedRows is indexed from 0, so row 40 is index 39.
  ASSERT_TRUE(panel->changedRows()[39]);
  ASSERT_NO_FATAL_FAILURE(clickButton("Uloz"));

  // The module's serial text is taken from its tree node, so the module can be read back directly
  // over the same link.
  const std::string serial = tree.node(tree.children(group).front()).text;
  const ModuleRead back = readModule(window->session().link(), prompt, {serial, "QVW281", "ONL"});
  ASSERT_EQ(back.outcome, ReadOutcome::Read) << back.error;
  const std::string list = irListText(back.record);
  // substr(13) skips the 12-character description and the one character after it, leaving the
  // code.
  EXPECT_EQ(irListEntry(list, 40).substr(13), panel->captureTag());
  // Only entries holding a code are compared; other entries may differ in their blank part.
  for (int e = 1; e <= kIrListEntries; ++e)
    if (irEntryHoldsCode(irListEntry(panel->listText(), e))) {
      EXPECT_EQ(irListEntry(list, e), irListEntry(panel->listText(), e)) << e;
    }
}

}  // namespace
}  // namespace orv
