// Nothing of a module or a bus that is gone stays in the window: a reload hides and empties the
// editors as at start, and leaving a bus (a relay disconnected, another port) drops every record
// read through it and reads the new bus. Driven as a person does: clicks at points of the
// window, menu entries, keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "SimBus.h"
#include "SimModule.h"
#include "SimTransport.h"
#include "SimulatedWindow.h"
#include "editors/ui/RelayPanel.h"
#include "remote/ui/RemoteWindow.h"
#include "shell/StatusPanels.h"
#include "support/DemoRecords.h"
#include "text/Cp1250.h"
#include "widgets/ChangeMarks.h"

namespace orv::test {
namespace {

// The relay module's first channel name in its record (firmware above 1.10: 31 characters a
// channel, the name 22 characters from position 25).
constexpr std::size_t kRelayFirstName = 24;
constexpr std::size_t kRelayNameWidth = 22;

std::string withFirstRelayName(std::string record, const std::string& name) {
  record.replace(kRelayFirstName, kRelayNameWidth, name + std::string(22 - name.size(), ' '));
  return record;
}

std::string firstRelayName(const std::string& record) {
  std::string name = record.substr(kRelayFirstName, kRelayNameWidth);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

class StaleStateTest : public ::testing::Test, public SimulatedWindow {
 protected:
  void SetUp() override {
    askDevicePath = [this](const QString&) { return typedDevice; };
    startWindow();
    window->resize(1366, 768 - 70);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    settle();
  }

  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  // The node of the on-line view with that serial number; 0 when there is none.
  int nodeOf(const std::string& serial) const {
    const DeviceTree& tree = window->treeModel();
    for (int i = 1; i <= tree.count(); ++i)
      if (tree.node(i).text == serial && tree.node(i).marker().rfind("ON", 0) == 0) return i;
    return 0;
  }

  // A left click at the centre of a control, where the window shows it; the control must be
  // what a person sees there.
  void clickOn(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QWidget* top = w->window();
    const QPoint point = w->mapTo(top, w->rect().center());
    QWidget* hit = top->childAt(point);
    ASSERT_TRUE(hit == w || w->isAncestorOf(hit))
        << w->objectName().toStdString() << " is covered by "
        << (hit ? hit->objectName().toStdString() : "nothing");
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, point);
    settle();
  }

  // Selects a module by clicking its line in the tree.
  void clickModule(const std::string& serial) {
    const int node = nodeOf(serial);
    ASSERT_NE(node, 0) << serial;
    DeviceTreeView* tree = window->tree();
    tree->expandAll();
    tree->scrollToItem(tree->item(node));
    settle();
    const QRect line = tree->visualItemRect(tree->item(node));
    ASSERT_TRUE(line.isValid()) << serial;
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      tree->viewport()->mapTo(window.get(), line.center()));
    settle();
    ASSERT_EQ(window->session().currentNode(), node) << serial;
  }

  // Clicks into a box and types.
  void typeInto(QLineEdit* box, const QString& text) {
    clickOn(box);
    box->selectAll();
    QTest::keyClicks(box, text);
    settle();
  }

  // The editors as at start: no frame of the editor column shown, nothing marked (`marks`; a
  // language switch marks the empty lists as at start, hidden), no relay row holding a value,
  // no module shown, and at the point where the relay rows were a person sees none of them.
  void expectEditorsAsAtStart(QPoint whereRelayRowsWere, bool marks = true) {
    for (const char* frame :
         {"Ram", "ReFr", "OvFr", "IRFr", "StFr(0)", "StFr(1)", "StFr(2)", "StFr(3)", "ULOZfr"})
      EXPECT_FALSE(window->widget(frame)->isVisible()) << frame << " still shown";
    for (QWidget* w : window->widget("EditorColumn")->findChildren<QWidget*>())
      EXPECT_FALSE(marks && isMarked(w)) << w->objectName().toStdString() << " still marked";
    RelayPanel* relay = window->editors().find<RelayPanel>();
    for (int k = 1; k <= 6; ++k) {
      EXPECT_EQ(relay->function(k)->currentText(), "") << k;
      EXPECT_EQ(relay->name(k)->text(), "") << k;
    }
    EXPECT_EQ(window->session().currentNode(), 0);
    QWidget* seen = window->childAt(whereRelayRowsWere);
    EXPECT_FALSE(seen && window->widget("ReFr")->isAncestorOf(seen))
        << seen->objectName().toStdString() << " of the old relay rows is still there";
    EXPECT_TRUE(window->information()->isVisible());
  }

  // Shows the relay module with its first function box marked; where its rows lie.
  QPoint showEditedRelay() {
    clickModule(demo::kRelay);
    RelayPanel* relay = window->editors().find<RelayPanel>();
    EXPECT_TRUE(relay->function(1)->isVisible());
    typeInto(relay->name(1), "Edited");
    EXPECT_TRUE(isMarked(relay->name(1)));
    return relay->function(1)->mapTo(window.get(), relay->function(1)->rect().center());
  }

  // After the window forgot a module, selecting it again shows it as the module has it.
  void expectRelayShownAgain(const std::string& firstName) {
    clickModule(demo::kRelay);
    RelayPanel* relay = window->editors().find<RelayPanel>();
    EXPECT_TRUE(relay->function(1)->isVisible());
    EXPECT_EQ(relay->name(1)->text().toStdString(), cp1250ToUtf8(firstName));
    for (int k = 1; k <= 6; ++k) {
      EXPECT_FALSE(isMarked(relay->function(k))) << k;
      EXPECT_FALSE(isMarked(relay->name(k))) << k;
    }
    EXPECT_FALSE(window->widget("Uloz")->isEnabled());
  }

  std::optional<QString> typedDevice;  // what "Other device..." is answered

  // With ORV_SHOTS_DIR set, the window's picture goes there (to look at, not to compare).
  void shoot(const char* name) {
    const QString dir = qEnvironmentVariable("ORV_SHOTS_DIR");
    if (!dir.isEmpty()) window->grab().save(dir + "/" + name);
  }

  std::string localRecord(const std::string& serial) {
    sim::SimBus* bus = window->session().ports().simulatedBus<sim::SimBus>();
    if (!bus || !bus->module(serial)) return {};
    return bus->module(serial)->record();
  }
};

// F5 as a key and as the menu entry "&Reload": the same reload.
class ReloadTest : public StaleStateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReloadTest, HidesAndEmptiesTheEditorsUntilAModuleIsSelectedAgain) {
  const std::string localName = firstRelayName(localRecord(demo::kRelay));
  const QPoint rows = showEditedRelay();
  if (GetParam()) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F5);
  } else {
    window->action("Reset")->trigger();
  }
  settle();
  ASSERT_NE(nodeOf(demo::kRelay), 0) << "the bus was scanned again";
  shoot(GetParam() ? "after-f5.png" : "after-reload.png");
  expectEditorsAsAtStart(rows);
  // A language switch compares nothing left over.
  window->action("menRec(1)")->trigger();
  window->action("menRec(0)")->trigger();
  expectEditorsAsAtStart(rows, false);
  expectRelayShownAgain(localName);
}

INSTANTIATE_TEST_SUITE_P(KeyAndMenu, ReloadTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "F5Key" : "ReloadEntry"; });

// A relay client faked in-process: the session's link goes to a second simulated bus, which
// has the same relay module with other data and no other module but the control unit, and the
// tree is reloaded through it, as the client's handshake does.
TEST_F(StaleStateTest, DisconnectDropsTheRemoteRecordsAndReadsTheOwnBusAgain) {
  const std::string localName = firstRelayName(localRecord(demo::kRelay));
  ASSERT_NE(localName, "Remote hall");
  sim::SimBus remoteBus;
  remoteBus.setModules(
      {withFirstRelayName(demoRecord(demo::kRelay), "Remote hall"), demoRecord(demo::kUnit)});
  sim::SimTransport remoteLine(remoteBus, clock);

  window->action("menRemote")->trigger();
  auto* remote = window->findChild<RemoteWindow*>("Remote");
  ASSERT_NE(remote, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(remote));
  window->session().link().setTransport(&remoteLine);
  window->session().link().setTransportMode(TransportMode::Datagram);
  window->reload();
  settle();
  ASSERT_EQ(nodeOf(demo::kDimmer), 0) << "the tree is the remote bus's";
  clickModule(demo::kRelay);
  ASSERT_EQ(window->editors().find<RelayPanel>()->name(1)->text(), "Remote hall");
  const QPoint rows = window->editors().find<RelayPanel>()->function(1)->mapTo(
      window.get(), window->editors().find<RelayPanel>()->function(1)->rect().center());

  clickOn(remote->findChild<QPushButton*>("Zavre"));  // "Disconnect"
  ASSERT_EQ(window->session().link().transport(), window->session().ports().transport());
  EXPECT_EQ(window->session().link().transportMode(), TransportMode::Serial);

  // Every module of the own bus is back, each with its own record; none of the remote's stays.
  EXPECT_NE(nodeOf(demo::kDimmer), 0);
  const DeviceTree& tree = window->treeModel();
  int modules = 0;
  for (int i = 1; i <= tree.count(); ++i) {
    const TreeNode& node = tree.node(i);
    if (node.marker() != "ONL") continue;
    ++modules;
    EXPECT_EQ(node.record(), localRecord(node.text)) << node.text;
  }
  EXPECT_GT(modules, 2);
  shoot("after-disconnect.png");
  // Not even the status bar still shows the remote module's names under the pointer's text.
  EXPECT_FALSE(window->statusPanels()->statusText().contains("Remote hall"));
  expectEditorsAsAtStart(rows);
  expectRelayShownAgain(localName);

  // A download from this view writes what was edited into the own module, nothing remote.
  typeInto(window->editors().find<RelayPanel>()->name(2), "Stairs");
  clickOn(window->widget("Uloz"));
  const std::string written = localRecord(demo::kRelay);
  EXPECT_EQ(firstRelayName(written), localName);
  EXPECT_NE(written.find("Stairs"), std::string::npos);
  EXPECT_EQ(remoteBus.module(demo::kRelay)->record().find("Stairs"), std::string::npos);
}

// Another port is another bus: nothing of the old one stays, and the new one is read at once.
TEST_F(StaleStateTest, AnotherPortDropsTheOldBusAndReadsTheNewOne) {
  const QPoint rows = showEditedRelay();
  typedDevice = "/nonexistent/orv-tty";
  window->action("menComOther")->trigger();
  settle();
  EXPECT_FALSE(window->session().ports().isOpen());
  EXPECT_EQ(nodeOf(demo::kRelay), 0);
  expectEditorsAsAtStart(rows);

  // Without a port the port menu is put in front of the user: the simulated bus is chosen there.
  auto* ports = window->findChild<QMenu*>("menKomuVol");
  ASSERT_TRUE(ports->isVisible());
  const QRect entry = ports->actionGeometry(window->action("menComSim"));
  QTest::mouseClick(ports->windowHandle(), Qt::LeftButton, {}, entry.center());
  settle();
  ASSERT_FALSE(ports->isVisible());
  ASSERT_EQ(window->session().ports().current(), BusPorts::kSimulatedPort);
  const DeviceTree& tree = window->treeModel();
  int modules = 0;
  for (int i = 1; i <= tree.count(); ++i) {
    const TreeNode& node = tree.node(i);
    if (node.marker() != "ONL") continue;
    ++modules;
    EXPECT_EQ(node.record(), localRecord(node.text)) << node.text << " read from the new bus";
  }
  EXPECT_GT(modules, 2);
  expectEditorsAsAtStart(rows);
  expectRelayShownAgain(firstRelayName(localRecord(demo::kRelay)));
}

}  // namespace
}  // namespace orv::test
