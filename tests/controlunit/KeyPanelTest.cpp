// The key panel in the main window on the simulated demo bus.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QValidator>

#include "SimBus.h"
#include "SimModule.h"
#include "controlunit/KeyWrites.h"
#include "controlunit/UnitCodec.h"
#include "controlunit/ui/ControlUnitPanel.h"
#include "editors/ui/HeaderPanel.h"
#include "platform/BusPorts.h"
#include "records/DeviceRecord.h"
#include "records/ModuleValues.h"
#include "shell/EditorHost.h"
#include "shell/SimulatedWindow.h"
#include "support/DemoRecords.h"
#include "text/Cp1250.h"
#include "widgets/ChangeMarks.h"

namespace orv {
namespace {

// Runs the main window on the simulated demo bus and finds the one ControlUnitPanel in it. The
// helpers look up widgets by object name, so the tests depend on those names.
class KeyPanelTest : public ::testing::Test, protected test::SimulatedWindow {
 protected:
  void SetUp() override {
    startWindow();
    window->show();
    panel = window->findChild<ControlUnitPanel*>();
    ASSERT_NE(panel, nullptr);
  }
  // The simulated bus behind the session's ports, used to read what a module holds after a
  // download.
  sim::SimBus* bus() { return window->session().ports().simulatedBus<sim::SimBus>(); }
  // LED labels are named OVLPop(i) with a 0-based i. On a 12-key unit, labels i and i + 12 show
  // the same LED.
  QLabel* led(int i) { return window->findChild<QLabel*>(QString("OVLPop(%1)").arg(i)); }
  QWidget* control(const QString& name) { return window->widget(name); }
  QTreeWidget* list() { return window->findChild<QTreeWidget*>("OVLlist"); }
  // The download button is enabled only while something is marked, so this asserts that before
  // clicking.
  void download() {
    ASSERT_TRUE(control("Uloz")->isEnabled());
    QTest::mouseClick(qobject_cast<QPushButton*>(control("Uloz")), Qt::LeftButton);
  }

  ControlUnitPanel* panel = nullptr;
};

// Column 3 shows the parameter. Column 4 holds target names only after nameAllRows, and a row
// whose target is not in the tree shows "  {NOT EXIST}". Right after loading no key is marked and
// the download button is disabled. The 13-24 page button selects key index 12 and swaps the
// visible name boxes.
TEST_F(KeyPanelTest, DemoUnitShowsTwentyFourKeysAndTheFirstScene) {
  selectFirst("QVE154");
  EXPECT_EQ(panel->keyCount(), 24);
  EXPECT_TRUE(control("Button13_24")->isEnabled());
  EXPECT_EQ(qobject_cast<QLabel*>(control("OVFram"))->text(),
            QString::fromUtf8("Scene 1. - V\u0161e zhasnout"));
  ASSERT_EQ(list()->topLevelItemCount(), 5);
  EXPECT_EQ(list()->topLevelItem(0)->text(3), "Off");
  panel->nameAllRows();
  EXPECT_EQ(list()->topLevelItem(0)->text(4), QString::fromUtf8("Kuchy\u0148 strop"));
  EXPECT_EQ(list()->topLevelItem(4)->text(4), "  {NOT EXIST}");
  EXPECT_TRUE(control("OVLBootPoz")->isVisibleTo(window.get()));
  EXPECT_EQ(qobject_cast<QLineEdit*>(control("OvlAdrZar"))->text(), "1");
  for (int k = 0; k < 24; ++k) EXPECT_FALSE(panel->keyMarked(k)) << k;
  EXPECT_FALSE(control("Uloz")->isEnabled());
  // Page 13-24 selects key 13.
  QTest::mouseClick(qobject_cast<QPushButton*>(control("Button13_24")), Qt::LeftButton);
  EXPECT_EQ(panel->currentKey(), 12);
  EXPECT_TRUE(control("OvlNaz(12)")->isVisibleTo(window.get()));
  EXPECT_FALSE(control("OvlNaz(0)")->isVisibleTo(window.get()));
}

// Key index 1 loses its first row, its relay row is switched off and its wait is set to 2.5 s. The
// separator is taken from the shown text, "1.0 s" or "1,0 s", so the test works under either
// locale.
TEST_F(KeyPanelTest, ChangedRowsAndNameAreDownloadedAndTheUnitHoldsTheNewArea) {
  const int node = selectFirst("QVE154");
  const std::string serial = test::demo::kUnit;
  QTest::mouseClick(qobject_cast<QPushButton*>(control("OvlSe(1)")), Qt::LeftButton);
  ASSERT_EQ(panel->currentKey(), 1);
  std::vector<CueListItem> rows = panel->rows();
  ASSERT_EQ(rows.size(), 4u);
  rows.erase(rows.begin());   // the first row goes
  rows[1].parameter = "Off";  // the relay row was on
  // The wait, with the separator the list shows ("1.0 s" or "1,0 s").
  ASSERT_EQ(rows[0].parameter.size(), 5u);
  rows[0].parameter = std::string("2") + rows[0].parameter[1] + "5 s";
  panel->setRows(rows);
  qobject_cast<QLineEdit*>(control("OvlNaz(1)"))->setText("Noc");
  EXPECT_TRUE(panel->keyMarked(1));
  EXPECT_FALSE(panel->keyMarked(0));
  EXPECT_TRUE(isMarked(control("OvlNaz(1)")));
  const std::string area = panel->keyAreas()[1];
  // The area now holds, from offset 63, the wait "04000025", the relay off "02050000" and the
  // untouched dimmer "01041300".
  EXPECT_EQ(area.substr(63, 24), "040000250205000001041300");
  EXPECT_EQ(keyNameOf(area), "Noc");

  // Key 2: two texts, three rows and the end of the list; every other key its two texts.
  ModuleEditorValues v;
  v.model = "QVE154";
  panel->collect(v, window->treeModel().node(node).record());
  const std::vector<std::string>& keyWrites = v.ownValuesToFill<ControlUnitValues>().keyWrites;
  // Writes are grouped by key: every key sends its two texts, and only the changed key 2 adds
  // three rows and its end. Indices 0 and 1 are key 1's texts, 2 and 3 key 2's, 4 to 6 its rows
  // and 7 the end write.
  ASSERT_EQ(keyWrites.size(), 24u * 2 + 4);
  EXPECT_EQ(keyWrites[4], cueRowWrite(serial, 2, 0, "04000025"));
  EXPECT_EQ(keyWrites[7], cueRowWrite(serial, 2, 3, {}));

  download();
  const DeviceRecord module(bus()->module(serial)->record());
  EXPECT_EQ(module.keyArea(2), area);
  // Key 1 must be untouched: the demo record has a 19-character header, and key 1's 863 characters
  // follow it. After the download the marks clear because the panel now matches the unit.
  EXPECT_EQ(module.keyArea(1), test::demoRecord(serial).substr(19, 863));
  EXPECT_FALSE(panel->keyMarked(1));
  EXPECT_FALSE(isMarked(control("OvlNaz(1)")));
}

// The mark compares the box with the loaded value, so typing 7 marks it and typing the loaded 0
// back clears it. The unit address typed later reaches the simulated module through the download.
TEST_F(KeyPanelTest, UnitSettingsAreMarkedAndWritten) {
  selectFirst("QVE154");
  auto* boot = qobject_cast<QLineEdit*>(control("OvlBoot"));
  boot->setText("7");
  EXPECT_TRUE(isMarked(boot));
  EXPECT_TRUE(control("Uloz")->isEnabled());
  boot->setText("0");
  EXPECT_FALSE(isMarked(boot));
  qobject_cast<QLineEdit*>(control("OvlAdrZar"))->setText("12");
  download();
  EXPECT_EQ(DeviceRecord(bus()->module(test::demo::kUnit)->record()).unitAddress(), 12);
}

// Showing the unit again and again, as an installer going through the modules does, leaves the
// fade boxes one character filter each, and it still takes digits and the separator only.
TEST_F(KeyPanelTest, ShowingTheUnitAgainKeepsOneFilterPerFadeBox) {
  auto* fade = qobject_cast<QLineEdit*>(control("OVLnab(0)"));
  ASSERT_NE(fade, nullptr);
  // Alternating with a QVR637 module makes the unit's editor show again five times.
  for (int i = 0; i < 5; ++i) {
    selectFirst("QVR637");
    selectFirst("QVE154");
  }
  EXPECT_EQ(fade->findChildren<QValidator*>(Qt::FindDirectChildrenOnly).size(), 1);
  ASSERT_TRUE(fade->isVisibleTo(window.get()));
  // The fade box must be the widget at its own centre, so the click reaches it and no other widget
  // covers it.
  const QPoint at = fade->mapTo(window.get(), fade->rect().center());
  ASSERT_EQ(window->childAt(at), fade);
  QTest::mouseClick(window->childAt(at), Qt::LeftButton);
  fade->selectAll();
  // The validator drops the 'x', leaving "12".
  QTest::keyClicks(fade, "1x2");
  EXPECT_EQ(fade->text(), "12");
}

// A unit with firmware 1.xx: 12 keys, no second page; LED characters "1000" light labels 1
// and 13 yellow and leave the rest unchanged.
TEST_F(KeyPanelTest, FirmwareOneUnitHasTwelveKeysAndLedLabelsPairUp) {
  // A second unit with firmware '1', serial 95002 and twelve 399-character areas. Only key 1 has
  // LED 1 on, and every key has one relay row.
  const KeyAreaShape shape = keyAreaShape('1');
  std::string record = "95002QVE1541" + std::string("425") + "0001";
  for (int k = 1; k <= 12; ++k) {
    KeyAreaParts parts;
    parts.name = "Key " + std::to_string(k);
    if (k == 1) parts.leds[0] = kLedOn;
    parts.rows = {"02010:00"};
    record += makeKeyArea(parts, shape);
  }
  // 19 header characters plus 12 areas of 399.
  ASSERT_EQ(record.size(), 19u + 12 * 399);
  bus()->addModule(record);
  window->reload();
  const int group = window->treeModel().findKey("QVE154");
  // The new unit is found among the QVE154 children by its tree text, and 0 means it was not
  // found.
  int node = 0;
  for (int child : window->treeModel().children(group))
    if (window->treeModel().node(child).text == "95002") node = child;
  ASSERT_NE(node, 0);
  window->tree()->selectNode(node);
  EXPECT_EQ(panel->keyCount(), 12);
  EXPECT_FALSE(control("Button13_24")->isEnabled());
  // Both labels of LED 1's pair (0 and 12) turn yellow for state 1, while its neighbours stay at
  // state 0.
  EXPECT_EQ(led(0)->palette().color(QPalette::Window), QColor(255, 255, 128));
  EXPECT_EQ(led(12)->palette().color(QPalette::Window), QColor(255, 255, 128));
  EXPECT_EQ(led(0)->property("ledState").toString(), "1");
  EXPECT_EQ(led(1)->property("ledState").toString(), "0");
  EXPECT_EQ(led(13)->property("ledState").toString(), "0");
}

}  // namespace
}  // namespace orv
