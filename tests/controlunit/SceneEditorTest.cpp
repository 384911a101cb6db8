// The scene editor of the key panel, in the main window on the simulated demo bus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "SimBus.h"
#include "SimModule.h"
#include "controlunit/KeyStart.h"
#include "controlunit/ui/ControlUnitPanel.h"
#include "controlunit/ui/SceneEditor.h"
#include "platform/BusPorts.h"
#include "records/DeviceRecord.h"
#include "shell/SimulatedWindow.h"
#include "support/DemoRecords.h"
#include "text/Cp1250.h"
#include "text/Texts.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/ChangeMarks.h"

namespace orv {
namespace {

constexpr const char* kSmallUnit = "95002";

class SceneEditorTest : public ::testing::Test, protected test::SimulatedWindow {
 protected:
  void SetUp() override {
    askText = [](const QString&, const QString&) { return std::optional<QString>("Scenes"); };
    startWindow();
    window->show();
    panel = window->findChild<ControlUnitPanel*>();
    ASSERT_NE(panel, nullptr);
  }
  sim::SimBus* bus() { return window->session().ports().simulatedBus<sim::SimBus>(); }
  template <class W = QWidget>
  W* control(const QString& name) {
    return qobject_cast<W*>(window->widget(name));
  }
  QTreeWidget* list() { return control<QTreeWidget>("OVLlist"); }
  SceneEditor* editor() { return panel->sceneEditor(); }
  std::string area(int key) { return panel->keyAreas()[key]; }
  std::string row(int key, int r) { return cueRowAt(area(key), r); }

  void click(const QString& name) {
    auto* b = control<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Replaces a box's text by typing, as the user does.
  void type(const QString& name, const QString& text) {
    auto* box = control<QLineEdit>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
    if (text.isEmpty())
      QTest::keyClick(box, Qt::Key_Backspace);
    else
      QTest::keyClicks(box, text);
  }
  void clickRow(int r) {
    QTreeWidgetItem* item = list()->topLevelItem(r);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(item).center());
  }
  void chooseType(int entry) {
    auto* combo = control<QComboBox>("OVLcombo");
    combo->setFocus();
    while (combo->currentIndex() > entry) QTest::keyClick(combo, Qt::Key_Up);
    while (combo->currentIndex() < entry) QTest::keyClick(combo, Qt::Key_Down);
  }
  // A unit with firmware 1.xx (12 keys of 42 rows); key 1 holds `rows`.
  void selectSmallUnit(const std::vector<std::string>& rows) {
    const KeyAreaShape shape = keyAreaShape('1');
    std::string record = std::string(kSmallUnit) + "QVE1541" + "425" + "0001";
    for (int k = 1; k <= 12; ++k) {
      KeyAreaParts parts;
      parts.name = "Key " + std::to_string(k);
      if (k == 1) parts.rows = rows;
      record += makeKeyArea(parts, shape);
    }
    bus()->addModule(record);
    window->reload();
    const int group = window->treeModel().findKey("QVE154");
    for (int child : window->treeModel().children(group))
      if (window->treeModel().node(child).text == kSmallUnit) window->tree()->selectNode(child);
    ASSERT_EQ(panel->keyCount(), 12);
  }

  // Pictures of the window when ORV_SHOTS_DIR names a folder for them.
  void shot(const QString& name, QWidget* popup = nullptr) {
    const QString dir = qEnvironmentVariable("ORV_SHOTS_DIR");
    if (dir.isEmpty()) return;
    window->grab().save(dir + "/" + name + ".png");
    if (popup) popup->grab().save(dir + "/" + name + "-popup.png");
  }

  ControlUnitPanel* panel = nullptr;
};

// With 41 rows on a unit below firmware 2.00, "x New" with count 3 adds one row and then
// shows text 149; the row added before the limit stays.
TEST_F(SceneEditorTest, RowLimitStopsInsertingWithItsText) {
  selectSmallUnit(std::vector<std::string>(41, "02010:00"));
  ASSERT_EQ(list()->topLevelItemCount(), 41);
  type("OVLListInsertPocet", "3");
  auto* add = control<QPushButton>("OVLListInsert(1)");
  QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(add->width() - 8, add->height() / 2));
  EXPECT_EQ(list()->topLevelItemCount(), 42);
  EXPECT_EQ(prompt.texts, std::vector<std::string>{RE(149)});
  EXPECT_EQ(row(0, 41), "04000000");
  EXPECT_EQ(control<QLineEdit>("OVLListInsertPocet")->text(), "1");
  EXPECT_TRUE(panel->keyMarked(0));
  // A full list takes nothing more from the Insert key either.
  prompt.texts.clear();
  list()->setFocus();
  QTest::keyClick(list(), Qt::Key_Insert);
  EXPECT_EQ(list()->topLevelItemCount(), 42);
  EXPECT_EQ(prompt.texts, std::vector<std::string>{RE(149)});
}

// Inserting into an empty list adds the first row: a wait of 0.0 s, opened in the edit frame.
TEST_F(SceneEditorTest, InsertIntoAnEmptyListGivesAWaitOfNothing) {
  selectFirst("QVE154");
  click("OvlSe(7)");
  ASSERT_EQ(list()->topLevelItemCount(), 0);
  click("OVLListInsert(0)");
  ASSERT_EQ(list()->topLevelItemCount(), 1);
  EXPECT_EQ(row(7, 0), "04000000");
  EXPECT_TRUE(blankRow(row(7, 1)));
  const std::string shown = panel->rows()[0].parameter;
  EXPECT_TRUE(shown == "0.0 s" || shown == "0,0 s") << shown;
  EXPECT_EQ(panel->rows()[0].bank, " ");
  EXPECT_TRUE(editor()->isVisible());
  EXPECT_EQ(editor()->title(), "Cue 1");
  EXPECT_EQ(control<QComboBox>("OVLcombo")->currentIndex(), kEntryWait);
  EXPECT_FALSE(control("OVLBan")->isVisible());
  EXPECT_TRUE(panel->keyMarked(7));
  // Delete leaves the list empty again, and the key as loaded.
  list()->setFocus();
  QTest::keyClick(list(), Qt::Key_Delete);
  EXPECT_EQ(list()->topLevelItemCount(), 0);
  EXPECT_TRUE(blankRow(row(7, 0)));
  EXPECT_FALSE(panel->keyMarked(7));
}

// Type changes rewrite the row's cells: a wait row changed to "Relays" gets its bank and
// address back from the boxes; "Key" on a dimmer row makes it a "06" key-enable row and
// releasing it writes the level back.
TEST_F(SceneEditorTest, TypeChangesRewriteTheRowsCells) {
  selectFirst("QVE154");
  click("OvlSe(1)");  // 01021400 04000010 02050:00 01041300
  clickRow(2);
  list()->setFocus();
  QTest::keyClick(list(), Qt::Key_Return);
  ASSERT_TRUE(editor()->isVisible());
  EXPECT_EQ(editor()->title(), "Cue 3");
  EXPECT_TRUE(control<QRadioButton>("OvlRelPrep(1)")->isChecked());
  chooseType(kEntryWait);
  EXPECT_EQ(row(1, 2), "04000000");
  EXPECT_FALSE(control("OVLBan")->isVisible());
  chooseType(kEntryRelay);
  EXPECT_EQ(row(1, 2), "02050:00");
  EXPECT_TRUE(control("OVLBan")->isVisible());
  EXPECT_EQ(panel->rows()[2].parameter, "On");

  clickRow(0);
  EXPECT_EQ(editor()->title(), "Cue 1");
  EXPECT_EQ(control<QLineEdit>("OvlStmMIM")->text(), "40");
  click("OVLkey");
  EXPECT_EQ(panel->rows()[0].parameter, "   ena key");
  EXPECT_EQ(row(1, 0), "06021100");
  EXPECT_TRUE(control("OVLkeyStav")->isVisible());
  EXPECT_FALSE(control("OVLparamS")->isVisible());
  click("OVLkeyStav");
  EXPECT_EQ(row(1, 0), "06021000");
  EXPECT_EQ(panel->rows()[0].parameter, "   dis key");
  click("OVLkey");
  EXPECT_EQ(row(1, 0), "01021400");
  EXPECT_TRUE(control("OVLparamS")->isVisible());
  // The rows of the list and the area agree after every edit, and the key is back as loaded.
  EXPECT_FALSE(panel->keyMarked(1));
}

struct BoxCase {
  const char* box;
  const char* typed;
  const char* shown;
  const char* row;  // the edited row 4 (a dimmer row) afterwards
};

// Character filters and limits of the edit frame's boxes; each box writes its cell at once.
TEST_F(SceneEditorTest, BoxesFilterCharactersAndKeepTheirLimits) {
  selectFirst("QVE154");
  click("OvlSe(1)");
  clickRow(3);
  QTest::keyClick(list(), Qt::Key_Return);
  const BoxCase cases[] = {
      {"OvlStmMIM", "7x5", "75", "01041750"}, {"OvlStmMIM", "120", "12", "01041120"},
      {"OVLBan", "a3", "3", "01043120"},      {"OVLAdr", "11", "11", "01113120"},
      {"OVLAdr", "0", "0", "01003120"},
  };
  for (const BoxCase& c : cases) {
    type(c.box, c.typed);
    EXPECT_EQ(control<QLineEdit>(c.box)->text(), c.shown) << c.box << " " << c.typed;
    EXPECT_EQ(row(1, 3), c.row) << c.box << " " << c.typed;
  }
  // Address 0 clears and disables "On-line".
  EXPECT_FALSE(control("OVLonStmivac")->isEnabled());
  type("OVLAdr", "4");
  EXPECT_TRUE(control("OVLonStmivac")->isEnabled());
  // The slider stops at 99.
  auto* slider = window->findChild<QAbstractSlider*>("OVLStSlid");
  EXPECT_EQ(slider->maximum(), 99);
  slider->setValue(99);
  EXPECT_EQ(row(1, 3), "01043990");

  chooseType(kEntryWait);
  type("OVLwaitparam", "2,5");
  EXPECT_EQ(control<QLineEdit>("OVLwaitparam")->text(), "2.5");
  EXPECT_EQ(row(1, 3), "04000025");
  type("OVLwaitparam", "150");
  EXPECT_EQ(control<QLineEdit>("OVLwaitparam")->text(), "");
  EXPECT_EQ(row(1, 3), "04000000");
  chooseType(kEntryScene);
  type("OVLparamPscen", "24");
  EXPECT_EQ(row(1, 3), "05043024");
  type("OVLparamPscen", "25");
  EXPECT_EQ(control<QLineEdit>("OVLparamPscen")->text(), "");
}

// A scene box value of 13 on a unit below firmware 2.00 is emptied when the key is released.
TEST_F(SceneEditorTest, SceneThirteenIsEmptiedBelowFirmwareTwo) {
  selectSmallUnit({"05014007"});
  clickRow(0);
  QTest::keyClick(list(), Qt::Key_Return);
  EXPECT_EQ(control<QLineEdit>("OVLparamPscen")->text(), "7");
  type("OVLparamPscen", "12");
  EXPECT_EQ(row(0, 0), "05014012");
  type("OVLparamPscen", "13");
  EXPECT_EQ(control<QLineEdit>("OVLparamPscen")->text(), "");
  EXPECT_EQ(row(0, 0), "05014000");
}

// Moving rows keeps the list, the area and the mark in step.
TEST_F(SceneEditorTest, MovingRowsUpAndDown) {
  selectFirst("QVE154");
  click("OvlSe(3)");  // 02010:00 01041800
  clickRow(1);
  click("OVLListUpDn(0)");
  EXPECT_EQ(row(3, 0), "01041800");
  EXPECT_EQ(row(3, 1), "02010:00");
  EXPECT_EQ(panel->selectedRow(), 0);
  EXPECT_EQ(list()->topLevelItem(0)->text(3), "80 %");
  EXPECT_TRUE(panel->keyMarked(3));
  click("OVLListUpDn(0)");  // the first row goes nowhere
  EXPECT_EQ(row(3, 0), "01041800");
  click("OVLListUpDn(1)");
  EXPECT_EQ(row(3, 0), "02010:00");
  EXPECT_FALSE(panel->keyMarked(3));
}

// "All LEDs blinking", then "The LED not changed" on LED 3 (clicked on its label of the
// second page's pair as well): bit 2 clear in the first and third LED characters.
TEST_F(SceneEditorTest, LedMenuSetsTheKeysLedCharacters) {
  selectFirst("QVE154");
  click("OvlSe(2)");
  auto* menu = window->findChild<QMenu*>("MenOVLled");
  QTest::mouseClick(control("OVLPop(2)"), Qt::LeftButton);
  EXPECT_TRUE(menu->isVisible());
  menu->findChild<QAction*>("MenLED(8)")->trigger();
  menu->hide();
  EXPECT_EQ(keyField(area(2), kKeyLeds), "oooo");
  EXPECT_EQ(control("OVLPop(14)")->property("ledState").toString(), "3");
  QTest::mouseClick(control("OVLPop(2)"), Qt::RightButton);
  EXPECT_TRUE(menu->findChild<QAction*>("MenLED(3)")->isChecked());
  menu->findChild<QAction*>("MenLED(0)")->trigger();
  menu->hide();
  EXPECT_EQ(keyField(area(2), kKeyLeds), "koko");
  EXPECT_EQ(control("OVLPop(2)")->property("ledState").toString(), "0");
  EXPECT_EQ(control("OVLPop(3)")->property("ledState").toString(), "3");
  EXPECT_TRUE(panel->keyMarked(2));
  EXPECT_FALSE(panel->keyMarked(1));
}

// Fade boxes: the locale's separator, 99.9 at most, the key marked.
TEST_F(SceneEditorTest, FadeTimesAreStoredInTenths) {
  selectFirst("QVE154");
  click("OvlSe(4)");
  const QString sep = control<QLineEdit>("OVLnab(0)")->text().mid(1, 1);
  type("OVLnab(0)", "2" + sep + "5");
  EXPECT_EQ(keyField(area(4), kKeyFadeLong), "025");
  type("OVLnab(1)", "250");
  EXPECT_EQ(control<QLineEdit>("OVLnab(1)")->text(), "99" + sep + "9");
  EXPECT_EQ(keyField(area(4), kKeyFadeShort), "999");
  type("OVLnab(1)", "x");  // the filter drops the letter
  EXPECT_EQ(control<QLineEdit>("OVLnab(1)")->text(), "99" + sep + "9");
  EXPECT_EQ(keyField(area(4), kKeyFadeShort), "999");
  EXPECT_TRUE(panel->keyMarked(4));
}

// A key of the 24-key unit (100-row scenes) pasted into a unit below firmware 2.00: the rows
// that fit, "(copy)" after the name, the key marked and its rows written.
TEST_F(SceneEditorTest, CopyAndPasteAKeyIntoASmallerUnit) {
  selectFirst("QVE154");
  panel->copyKey(1);
  const QString clip = QApplication::clipboard()->text();
  ASSERT_TRUE(clip.startsWith("ORVcopy "));
  selectSmallUnit({"02010:00"});
  panel->pasteKey(3);
  EXPECT_EQ(panel->currentKey(), 3);
  EXPECT_EQ(area(3).size(), 399u);
  EXPECT_EQ(control<QLineEdit>("OvlNaz(3)")->text(),
            QString::fromUtf8("Ve\u010der          (copy)"));
  EXPECT_EQ(row(3, 0), "01021400");
  EXPECT_EQ(row(3, 3), "01041300");
  EXPECT_TRUE(panel->keyMarked(3));
  EXPECT_EQ(list()->topLevelItemCount(), 4);
  // Without the prefix nothing is pasted.
  QApplication::clipboard()->setText("something else");
  panel->pasteKey(4);
  EXPECT_EQ(keyNameOf(area(4)), "Key 5");
}

// The user builds a three-row scene with the keyboard and the mouse only: three new rows, a
// dimmer, a wait and a relay picked with "Set" in the tree; the download writes it and the
// unit holds exactly the new area.
TEST_F(SceneEditorTest, BuildAThreeRowSceneWithKeyboardAndMouseAndDownloadIt) {
  selectFirst("QVE154");
  const int unitNode = window->tree()->currentNode();
  click("OvlSe(5)");
  ASSERT_EQ(list()->topLevelItemCount(), 0);
  type("OVLListInsertPocet", "3");
  auto* add = control<QPushButton>("OVLListInsert(1)");
  QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(add->width() - 8, add->height() / 2));
  ASSERT_EQ(list()->topLevelItemCount(), 3);
  EXPECT_EQ(editor()->title(), "Cue 3");

  clickRow(0);
  EXPECT_EQ(editor()->title(), "Cue 1");
  chooseType(kEntryDimmer);
  type("OVLBan", "1");
  type("OVLAdr", "5");
  type("OvlStmMIM", "50");
  shot("edit-frame-dimmer");

  clickRow(1);
  type("OVLwaitparam", "2.5");

  clickRow(2);
  chooseType(kEntryRelay);
  click("OVLUka");
  EXPECT_TRUE(window->widget("OVLset")->isVisible());
  const DeviceTree& tree = window->treeModel();
  const int relayNode = tree.children(tree.findKey("QVR637")).front();
  QTreeWidgetItem* relayItem = window->tree()->item(relayNode);
  window->tree()->scrollToItem(relayItem);
  QTest::mouseClick(window->tree()->viewport(), Qt::LeftButton, {},
                    window->tree()->visualItemRect(relayItem).center());
  // The editors still show the unit; the module's channels are offered.
  EXPECT_EQ(window->session().currentNode(), unitNode);
  QMenu* popup = panel->targetPopup();
  ASSERT_TRUE(popup->isVisible());
  QAction* channel3 = popup->findChild<QAction*>("MenA(3)");
  ASSERT_NE(channel3, nullptr);
  EXPECT_EQ(channel3->text().left(7), "  03   ");
  shot("set-mode", popup);
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(channel3).center());
  EXPECT_FALSE(control<QPushButton>("OVLUka")->isChecked());
  EXPECT_FALSE(window->widget("OVLset")->isVisible());
  EXPECT_EQ(window->tree()->currentNode(), unitNode);
  click("OvlRelPrep(1)");
  click("Command2");
  EXPECT_FALSE(editor()->isVisible());

  const std::string built = area(5);
  EXPECT_EQ(built.substr(63, 24), "010515000400002502030:00");
  EXPECT_TRUE(blankRow(cueRowAt(built, 3)));
  EXPECT_TRUE(panel->keyMarked(5));
  QTest::mouseClick(control<QPushButton>("Uloz"), Qt::LeftButton);
  EXPECT_EQ(DeviceRecord(bus()->module(test::demo::kUnit)->record()).keyArea(6), built);
  EXPECT_FALSE(panel->keyMarked(5));
  EXPECT_EQ(area(5), built);
  // Loading the unit again ends on key 1; key 6 shows the new rows with their targets.
  click("OvlSe(5)");
  ASSERT_EQ(list()->topLevelItemCount(), 3);
  panel->nameAllRows();
  EXPECT_EQ(utf8ToCp1250(list()->topLevelItem(2)->text(4).toStdString()),
            DeviceRecord(test::demoRecord(test::demo::kRelay)).name(3));
}

std::vector<std::string> framesSince(sim::SimBus* bus) {
  std::vector<std::string> frames;
  for (const auto& f : bus->received()) frames.push_back(f.bytes);
  return frames;
}

// "Run" sends the shown key's start frame by the header's bank and the unit address, and the
// refresh runs again afterwards; "TEST" sends the IR row's command; ticking "On-line" plays
// the scene's rows in order and then each level change of the edited dimmer row.
TEST_F(SceneEditorTest, RunTestAndOnLineSendTheirFrames) {
  selectFirst("QVE154");
  auto* refresh = window->findChild<QTimer*>("Tblik");
  ASSERT_TRUE(refresh->isActive());
  const std::string bank = control<QLineEdit>("Textaa")->text().toStdString();
  control<QLineEdit>("OvlAdrZar")->setText("7");
  click("Button13_24");
  bus()->clearReceived();
  click("OvlSpust");
  const std::string run = std::string("\x01") + "fP" + bank + "07\x02" + "13B\x17\x03";
  EXPECT_EQ(framesSince(bus()), std::vector<std::string>{run});
  EXPECT_TRUE(refresh->isActive());

  click("OvlSe(2)");  // 03032001 01011100 01020000 02020000
  clickRow(0);
  QTest::keyClick(list(), Qt::Key_Return);
  bus()->clearReceived();
  click("OVLinfTEST");
  EXPECT_EQ(framesSince(bus()),
            std::vector<std::string>{std::string("\x01") + "dP203\x02" + "01B\x17\x03"});

  click("OvlSe(1)");  // 01021400 04000010 02050:00 01041300
  clickRow(0);
  QTest::keyClick(list(), Qt::Key_Return);
  bus()->clearReceived();
  click("OVLonStmivac");
  const KeyAreaShape shape = keyAreaShape('@');
  const std::vector<std::string> replay = onlineReplayFrames(area(1), shape);
  ASSERT_EQ(replay.size(), 3u);  // the wait plays nothing
  EXPECT_EQ(framesSince(bus()), replay);
  EXPECT_EQ(panel->selectedRow(), 0);
  EXPECT_FALSE(control("OVLFrzaslepka")->isVisible());
  bus()->clearReceived();
  window->findChild<QAbstractSlider*>("OVLStSlid")->setValue(60);
  EXPECT_EQ(row(1, 0), "01021600");
  EXPECT_EQ(framesSince(bus()), std::vector<std::string>{*cueRowPlayFrame("01021600")});
  // Address 0 ends it; nothing more is sent.
  type("OVLAdr", "0");
  EXPECT_FALSE(control<QCheckBox>("OVLonStmivac")->isChecked());
  bus()->clearReceived();
  window->findChild<QAbstractSlider*>("OVLStSlid")->setValue(70);
  EXPECT_TRUE(framesSince(bus()).empty());
}

// A preset saved from the key panel and loaded on another unit gives it the same keys: names,
// fades, LEDs and rows, marked and written by the download.
TEST_F(SceneEditorTest, PresetCarriesTheKeysToAnotherUnit) {
  std::string other = test::demoRecord(test::demo::kUnit);
  other.replace(0, 5, "95003");
  const DeviceRecord demo(other);
  const KeyAreaShape shape = keyAreaShape(demo.firmwareChar());
  for (int k = 1; k <= shape.keys; ++k) {
    KeyAreaParts blank;
    blank.name = "Blank " + std::to_string(k);
    other.replace(demo.layout().blockPos(k) - 1, shape.length, makeKeyArea(blank, shape));
  }
  bus()->addModule(other);
  window->reload();

  selectFirst("QVE154");
  click("OvlSe(1)");
  clickRow(0);
  click("OVLListDel");
  type("OvlNaz(1)", "Evening");
  const std::vector<std::string> saved = panel->keyAreas();
  window->findChild<QAction*>("menPOPs(5)")->trigger();
  const std::filesystem::path file = window->files().onlineFile().folder() / "Scenes.JE1";
  struct Remove {
    std::filesystem::path path;
    ~Remove() { std::filesystem::remove(path); }
  } remove{file};
  ASSERT_TRUE(std::filesystem::exists(file));

  const DeviceTree& tree = window->treeModel();
  for (int child : tree.children(tree.findKey("QVE154")))
    if (tree.node(child).text == "95003") window->tree()->selectNode(child);
  ASSERT_EQ(keyNameOf(area(0)), "Blank 1");
  QAction* load = window->findChild<QAction*>("menPOPnac(1)");
  ASSERT_NE(load, nullptr);
  load->trigger();
  EXPECT_EQ(panel->keyAreas(), saved);
  EXPECT_EQ(control<QLineEdit>("OvlNaz(1)")->text(), "Evening");
  EXPECT_TRUE(panel->keyMarked(1));
  EXPECT_EQ(panel->currentKey(), 0);
  QTest::mouseClick(control<QPushButton>("Uloz"), Qt::LeftButton);
  const DeviceRecord written(bus()->module("95003")->record());
  for (int k = 1; k <= shape.keys; ++k) EXPECT_EQ(written.keyArea(k), saved[k - 1]) << k;
}

}  // namespace
}  // namespace orv
