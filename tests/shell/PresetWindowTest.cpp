// Presets as a person uses them: saved from one relay module through the Functions menu, loaded
// on a relay module of another firmware, downloaded with the mouse, and read on the simulated
// module.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "SimBus.h"
#include "SimulatedWindow.h"
#include "editors/ui/RelayPanel.h"
#include "records/DeviceRecord.h"
#include "records/RelayTime.h"
#include "support/DemoRecords.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/ChangeMarks.h"

namespace orv::test {
namespace {

constexpr int kRows = 6;

// A relay module beside the demo's (firmware 1.11): its rows with the demo relay's values, in
// the block of its own firmware (no unit before 1.11).
std::string relayRecord(const std::string& serial, char firmware) {
  const DeviceRecord demoRelay(demoRecord(demo::kRelay));
  const std::string& demoText = demoRelay.text();
  std::string text = serial + demoRelay.model() + firmware + field(demoText, kBankPos, 3);
  for (int k = 1; k <= kRows; ++k) {
    std::string data = demoRelay.data(k);
    if (!relayTimeUnitsOn(firmware)) data.resize(data.size() - 1);
    text += data + field(demoText, demoRelay.layout().namePos(k), demoRelay.layout().nameWidth);
  }
  return text;
}

class PresetWindowTest : public ::testing::Test, public SimulatedWindow {
 protected:
  static constexpr const char* kOld = "12002";  // firmware 1.10: seconds only
  static constexpr const char* kNew = "12003";  // firmware 1.12

  void SetUp() override {
    before = QDir::currentPath();
    askText = [this](const QString&, const QString&) { return std::optional<QString>(typed); };
    startWindow();
    // Presets are files of the working folder.
    QDir::setCurrent(folder.path());
    // The 1.12 module's timed rows count in hours: the same digits are another time there.
    DeviceRecord newer(relayRecord(kNew, '<'));
    for (int k : {3, 4}) {
      newer.set(k, BlockField::RelayTime, "0100");
      newer.set(k, BlockField::RelayUnit, "2");
    }
    bus()->addModule(relayRecord(kOld, ':'));
    bus()->addModule(newer.text());
    window->bus().scanBus(false);
    window->bus().readAllModules();
    window->resize(1366, 768);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    QDir::setCurrent(before);
  }

  sim::SimBus* bus() { return window->session().ports().simulatedBus<sim::SimBus>(); }

  int nodeOf(const std::string& serial) const {
    const DeviceTree& tree = window->treeModel();
    for (int i = 1; i <= tree.count(); ++i)
      if (tree.node(i).text == serial && tree.node(i).tag.rfind("ONL", 0) == 0) return i;
    return 0;
  }

  // A left click at a point of the window, as the mouse gives it.
  void clickAt(QPoint point) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
    QApplication::processEvents();
  }

  // Selects a module by clicking its line in the tree.
  void clickModule(const std::string& serial) {
    const int node = nodeOf(serial);
    ASSERT_NE(node, 0) << serial;
    DeviceTreeView* tree = window->tree();
    tree->expandAll();
    tree->scrollToItem(tree->item(node));
    QApplication::processEvents();
    const QRect line = tree->visualItemRect(tree->item(node));
    ASSERT_TRUE(line.isValid()) << serial;
    clickAt(tree->viewport()->mapTo(window.get(), line.center()));
    ASSERT_EQ(window->session().currentNode(), node) << serial;
  }

  // Runs an entry of the Functions menu that the selected node offers.
  void runFunction(const char* entry) {
    QAction* a = window->findChild<QAction*>(entry);
    ASSERT_NE(a, nullptr) << entry;
    ASSERT_TRUE(a->isVisible() && a->isEnabled()) << entry;
    a->trigger();
    QApplication::processEvents();
  }

  // "Save to present" under the typed name.
  void savePreset(const QString& name) {
    typed = name;
    runFunction("menPOPs(5)");
  }

  // Chooses the preset of that name from "Load from presets".
  void loadPreset(const QString& name) {
    auto* presets = window->findChild<QMenu*>("menPOPnac");
    ASSERT_NE(presets, nullptr);
    ASSERT_TRUE(presets->menuAction()->isVisible() && presets->menuAction()->isEnabled());
    for (QAction* a : presets->actions())
      if (a->text() == name && a->isVisible()) {
        a->trigger();
        QApplication::processEvents();
        return;
      }
    FAIL() << "no preset " << name.toStdString() << " offered";
  }

  // The download button, clicked at its point of the window.
  void download() {
    auto* uloz = qobject_cast<QPushButton*>(window->widget("Uloz"));
    ASSERT_NE(uloz, nullptr);
    ASSERT_TRUE(uloz->isVisible() && uloz->isEnabled());
    const QPoint point = uloz->mapTo(window.get(), uloz->rect().center());
    QWidget* hit = window->childAt(point);
    ASSERT_TRUE(hit == uloz || uloz->isAncestorOf(hit)) << "the button lies under another widget";
    clickAt(point);
  }

  // The durations of the six relay times of a module on the bus, in tenths of a second.
  std::vector<long long> durations(const std::string& serial) {
    const DeviceRecord r(bus()->module(serial)->record());
    std::vector<long long> tenths;
    for (int k = 1; k <= kRows; ++k)
      tenths.push_back(relayTimeTenths(r.get(k, BlockField::RelayTime),
                                       std::max(0, r.number(k, BlockField::RelayUnit))));
    return tenths;
  }

  QString before;
  QString typed;
};

TEST_F(PresetWindowTest, APresetKeepsItsTimesOnARelayOfAnotherFirmware) {
  clickModule(demo::kRelay);  // firmware 1.11: row 3 is 120,0 sec, row 4 05:00 mm:ss
  const std::vector<long long> saved = durations(demo::kRelay);
  ASSERT_EQ(saved[2], 1200);
  ASSERT_EQ(saved[3], 3000);
  savePreset("Chodba");
  QFile file(QDir(folder.path()).filePath("Chodba.JR6"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_TRUE(prompt.texts.empty()) << prompt.texts.front();
  ASSERT_GE(lines.size(), 2 + 4 * kRows);
  EXPECT_EQ(lines[2 + 4 * 2 + 1], "120,0 sec\r");
  EXPECT_EQ(lines[2 + 4 * 3 + 1], "05:00 mm:ss\r");
  // An older copy of this program sets a time line into the time box as it stands: the box
  // keeps its first five characters, the time without its unit, as in a line of its own.
  QLineEdit olderBox;
  olderBox.setMaxLength(window->editors().find<RelayPanel>()->time(1)->maxLength());
  for (int k = 1; k <= kRows; ++k) {
    const QString line = QString::fromLatin1(lines[2 + 4 * (k - 1) + 1]).trimmed();
    olderBox.setText(line);
    EXPECT_EQ(olderBox.text(), line.left(line.indexOf(' '))) << k;
  }

  for (const char* target : {kOld, kNew}) {
    SCOPED_TRACE(target);
    clickModule(target);
    ASSERT_NE(durations(target), saved) << "the target starts with other times";
    loadPreset("Chodba");
    ASSERT_TRUE(prompt.texts.empty()) << prompt.texts.front();
    // Row 4's five minutes in the target's form: seconds on 1.10, its own unit on 1.12.
    const QString seconds =
        QString("300") + QChar(RelayPanel::numberFormat().decimalSeparator) + "0";
    EXPECT_EQ(window->editors().find<RelayPanel>()->time(4)->text(),
              target == kOld ? seconds : QString("05:00"));
    EXPECT_EQ(window->editors().find<RelayPanel>()->unit(4)->currentText(),
              target == kOld ? "sec" : "mm:ss");
    download();
    ASSERT_TRUE(prompt.texts.empty()) << prompt.texts.front();
    EXPECT_EQ(durations(target), saved);
  }
}

TEST_F(PresetWindowTest, ATimeTheModuleCannotHoldLoadsNothingAndSaysWhichChannel) {
  clickModule(kNew);  // rows 3 and 4 hold 01:00 hh:mm
  savePreset("Dlouhy");
  ASSERT_TRUE(prompt.texts.empty()) << prompt.texts.front();

  clickModule(kOld);
  RelayPanel* relay = window->editors().find<RelayPanel>();
  std::vector<QString> shown;
  for (int k = 1; k <= kRows; ++k) shown.push_back(relay->time(k)->text());
  const std::string recordBefore = bus()->module(kOld)->record();
  loadPreset("Dlouhy");
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_NE(prompt.texts[0].find("channels 3 \"Chodba\" (01:00 hh:mm), 4"), std::string::npos)
      << prompt.texts[0];
  for (int k = 1; k <= kRows; ++k) {
    EXPECT_EQ(relay->time(k)->text(), shown[k - 1]) << k;
    EXPECT_FALSE(isMarked(relay->time(k))) << k;
    EXPECT_FALSE(isMarked(relay->name(k))) << k;
    EXPECT_FALSE(isMarked(relay->function(k))) << k;
  }
  EXPECT_FALSE(window->widget("Uloz")->isEnabled()) << "nothing to download";
  EXPECT_EQ(bus()->module(kOld)->record(), recordBefore);

  // A module with units takes the same preset, in hours.
  prompt.forget();
  clickModule(demo::kRelay);
  loadPreset("Dlouhy");
  ASSERT_TRUE(prompt.texts.empty()) << prompt.texts.front();
  EXPECT_EQ(window->editors().find<RelayPanel>()->unit(3)->currentText(), "hh:mm");
  download();
  EXPECT_EQ(durations(demo::kRelay), durations(kNew));
}

// A preset written before the unit was kept holds the box's text alone. A seconds text (the
// only one with a decimal separator) is seconds on every module; any other goes into the box
// and is read in the row's unit, as it always was.
TEST_F(PresetWindowTest, AnOlderPresetWithoutUnitsLoadsItsSecondsAsSeconds) {
  QByteArray lines = "2\r\n5\r\n";
  for (int k = 1; k <= kRows; ++k)
    lines += QByteArray("6\r\n") +
             (k == 3   ? "25,0"
              : k == 4 ? "10:00"
                       : "0,0") +
             "\r\n0\r\nRoom " + QByteArray::number(k) + "\r\n";
  QFile old(QDir(folder.path()).filePath("Stary.JR6"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(lines);
  old.close();
  const struct {
    std::string serial;
    long long row4;                                      // "10:00" in the row's own unit
  } targets[] = {{demo::kRelay, 6000}, {kNew, 360000}};  // mm:ss, hh:mm
  for (const auto& t : targets) {
    SCOPED_TRACE(t.serial);
    clickModule(t.serial);
    loadPreset("Stary");
    ASSERT_TRUE(prompt.texts.empty()) << prompt.texts.front();
    EXPECT_EQ(window->editors().find<RelayPanel>()->unit(3)->currentText(), "sec");
    download();
    ASSERT_TRUE(prompt.texts.empty()) << prompt.texts.front();
    EXPECT_EQ(durations(t.serial)[2], 250);
    EXPECT_EQ(durations(t.serial)[3], t.row4);
    EXPECT_EQ(DeviceRecord(bus()->module(t.serial)->record()).name(4), "Room 4");
  }
}

}  // namespace
}  // namespace orv::test
