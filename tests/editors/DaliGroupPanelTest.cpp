// The DALI group list on the offscreen platform, driven by QTest input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "editors/ModuleAddress.h"
#include "editors/ui/DaliGroupPanel.h"
#include "records/DeviceRecord.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"
#include "widgets/QtText.h"
#include "widgets/UpDown.h"

namespace orv {
namespace {

// The gateway of the demo installation: all 15 groups on, group g at address g.
std::string demoGatewayRecord() {
  return test::demoRecordOfModel("QVF162");
}

// The demo record with group g's address characters replaced (a first character raised by 16
// switches the group off).
std::string withAddress(std::string record, int g, const std::string& characters) {
  // The address characters of group g are set on a parsed copy and the record text is returned.
  DeviceRecord r(std::move(record));
  r.set(g, BlockField::Address, characters);
  return r.text();
}

std::string withName(const std::string& record, int g, const std::string& name) {
  std::string text = record;
  // The name, passed through ZAROVNEJ with kNameWidth, is written at group g's name position in a
  // copy of the record.
  setField(text, DeviceRecord(record).layout().namePos(g), ZAROVNEJ(name, kNameWidth));
  return text;
}

class DaliGroupPanelTest : public PanelFixture<DaliGroupPanel> {
 protected:
  void SetUp() override {
    demo = demoGatewayRecord();
    ASSERT_FALSE(demo.empty());
    // The panel is sized and shown so that visibility, focus and layout checks see real geometry.
    panel.resize(640, 400);
    panel.show();
  }

  std::string demo;
};

// ---- Loading -------------------------------------------------------------------------------

struct GroupCase {
  int group;
  int address;
  const char* name;  // UTF-8
};
// Gives each parameter a readable name in test output.
void PrintTo(const GroupCase& c, std::ostream* os) {
  *os << "group " << c.group;
}

class DaliGroupLoad : public DaliGroupPanelTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(DaliGroupLoad, ShowsTheGroupBlockUnmarked) {
  const GroupCase& c = GetParam();
  loadBoth(demo);
  EXPECT_TRUE(panel.enabled(c.group));
  EXPECT_TRUE(panel.enableBox(c.group)->isChecked());
  EXPECT_EQ(panel.addressBox(c.group)->text(), QString::number(c.address));
  EXPECT_EQ(panel.address(c.group), c.address);
  EXPECT_EQ(panel.name(c.group), QString::fromUtf8(c.name));
  // A freshly loaded group carries no change mark on its switch, address or name.
  for (QWidget* w : {static_cast<QWidget*>(panel.enableBox(c.group)),
                     static_cast<QWidget*>(panel.addressBox(c.group)),
                     static_cast<QWidget*>(panel.nameBox(c.group))})
    EXPECT_FALSE(isMarked(w)) << w->objectName().toStdString();
}

// Group 2 carries the second input's function character; names come from Windows-1250.
INSTANTIATE_TEST_SUITE_P(Demo, DaliGroupLoad,
                         ::testing::Values(GroupCase{1, 1, "Kancelář stropy"},
                                           GroupCase{2, 2, "Zasedačka"}, GroupCase{10, 10, "Šatna"},
                                           GroupCase{12, 12, "Venkovní osvětlení"},
                                           GroupCase{15, 15, "Reklama"}));

TEST_F(DaliGroupPanelTest, NameBytesGoBackToTheRecordsCodePage) {
  loadBoth(demo);
  const DeviceRecord record(demo);
  for (const int g : {1, 10, 12}) EXPECT_EQ(panel.nameBytes(g), record.name(g)) << g;
}

TEST_F(DaliGroupPanelTest, SwitchedOffGroupShowsItsAddressWithoutTheFlagAndDisablesItsRow) {
  // The first character's code 65 is 49 plus 16, so the group is switched off at address 15; in
  // both address modes its row is disabled while group 6 stays usable, leaving 14 groups on.
  loadBoth(withAddress(demo, 5, "A5"));  // codes 65, 53: address 15, switched off
  for (const int mode : {0, 1}) {
    panel.setAddressMode(mode);
    EXPECT_FALSE(panel.enableBox(5)->isChecked());
    EXPECT_EQ(panel.addressBox(5)->text(), "15");
    EXPECT_FALSE(panel.addressBox(5)->isEnabled()) << mode;
    EXPECT_FALSE(panel.nameBox(5)->isEnabled()) << mode;
    EXPECT_FALSE(panel.upDown(5)->isEnabled()) << mode;
    EXPECT_TRUE(panel.nameBox(6)->isEnabled()) << mode;
  }
  EXPECT_FALSE(isMarked(panel.enableBox(5)));
  EXPECT_EQ(panel.enabledCount(), 14);
  const std::vector<int> groups = panel.enabledGroups();
  EXPECT_EQ(std::count(groups.begin(), groups.end(), 5), 0);
  EXPECT_EQ(groups.size(), 14u);
}

TEST_F(DaliGroupPanelTest, ClearEmptiesAddressesAndNames) {
  loadBoth(demo);
  panel.clear();
  for (const int g : {1, 8, 15}) {
    EXPECT_TRUE(panel.addressBox(g)->text().isEmpty());
    EXPECT_TRUE(panel.name(g).isEmpty());
  }
}

TEST_F(DaliGroupPanelTest, ShortRecordStopsThePreviousValues) {
  // A record cut short makes loadPrevious fail, yet groups before the cut still get their previous
  // values: group 3 has one, group 4 none.
  EXPECT_FALSE(panel.loadPrevious(demo.substr(0, 17 + 3 * 36 + 10)));
  EXPECT_EQ(previousValue(panel.addressBox(3)), "3");
  EXPECT_FALSE(hasPreviousValue(panel.addressBox(4)));
}

// ---- Enabled state -------------------------------------------------------------------------

struct ModeCase {
  int mode;
  bool addressEditable;
  bool upDownShown;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << "mode " << c.mode;
}

class DaliGroupEnable : public DaliGroupPanelTest,
                        public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DaliGroupEnable, SwitchingOnMarksTheBoxAndOpensTheRow) {
  const ModeCase& c = GetParam();
  // The code of '@' is that of '0' plus 16, so group 5 is loaded switched off at address 5.
  loadBoth(withAddress(demo, 5, "@5"));
  panel.setAddressMode(c.mode);
  QSignalSpy enabledChanged(&panel, &DaliGroupPanel::enabledChanged);
  QSignalSpy edited(&panel, &DaliGroupPanel::edited);

  QTest::mouseClick(panel.enableBox(5), Qt::LeftButton);
  EXPECT_TRUE(panel.enabled(5));
  EXPECT_TRUE(isMarked(panel.enableBox(5)));
  // A marked control's tooltip is text 82 followed by the loaded value, here 0 for switched off.
  EXPECT_EQ(panel.enableBox(5)->toolTip(), qs(RE(82)) + "0");
  EXPECT_EQ(panel.addressBox(5)->isEnabled(), c.addressEditable);
  EXPECT_EQ(panel.upDown(5)->isVisible(), c.upDownShown);
  EXPECT_TRUE(panel.upDown(5)->isEnabled());
  EXPECT_TRUE(panel.nameBox(5)->isEnabled());
  EXPECT_EQ(enabledChanged.count(), 1);
  EXPECT_GE(edited.count(), 1);

  // Clicking again returns to the loaded state, so the mark and tooltip disappear and the row
  // closes.
  QTest::mouseClick(panel.enableBox(5), Qt::LeftButton);
  EXPECT_FALSE(isMarked(panel.enableBox(5)));
  EXPECT_TRUE(panel.enableBox(5)->toolTip().isEmpty());
  EXPECT_FALSE(panel.addressBox(5)->isEnabled());
  EXPECT_FALSE(panel.nameBox(5)->isEnabled());
  EXPECT_EQ(enabledChanged.count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, DaliGroupEnable,
                         ::testing::Values(ModeCase{0, false, false}, ModeCase{1, true, true}));

TEST_F(DaliGroupPanelTest, LoadingSendsNoEditSignals) {
  QSignalSpy enabledChanged(&panel, &DaliGroupPanel::enabledChanged);
  QSignalSpy edited(&panel, &DaliGroupPanel::edited);
  loadBoth(withAddress(demo, 7, "@7"));
  EXPECT_EQ(enabledChanged.count(), 0);
  EXPECT_EQ(edited.count(), 0);
}

// ---- Addresses -----------------------------------------------------------------------------

TEST_F(DaliGroupPanelTest, ModuleAddressFillsTheEnabledGroupsInOrder) {
  loadBoth(withAddress(demo, 5, "A5"));
  // With 14 groups on, the module addresses 15 to 28 fill the enabled groups in order, skipping
  // group 5, which keeps its 15 unmarked.
  const ModuleAddressing m = channelAddressesFor("QVF162", 1, panel.enabledCount());
  panel.setAddresses(m.addresses);
  // 14 groups on: 15 to 28, group 5 skipped and left as it was.
  EXPECT_EQ(panel.address(1), 15);
  EXPECT_EQ(panel.address(4), 18);
  EXPECT_EQ(panel.address(5), 15);
  EXPECT_EQ(panel.address(6), 19);
  EXPECT_EQ(panel.address(15), 28);
  EXPECT_TRUE(isMarked(panel.addressBox(1)));
  EXPECT_EQ(panel.addressBox(1)->toolTip(), qs(RE(82)) + "1");
  EXPECT_FALSE(isMarked(panel.addressBox(5)));
}

struct TypedAddressCase {
  const char* label;
  const char* typed;
  const char* shown;  // once the box is left
};
void PrintTo(const TypedAddressCase& c, std::ostream* os) {
  *os << c.label;
}

class DaliGroupAddress : public DaliGroupPanelTest,
                         public ::testing::WithParamInterface<TypedAddressCase> {};

TEST_P(DaliGroupAddress, TypedAddressIsClampedAndNeverLeftEmpty) {
  const TypedAddressCase& c = GetParam();
  loadBoth(demo);
  panel.setAddressMode(1);
  // The window is activated so that setFocus takes effect and leaving the box runs its clamping.
  activate();
  QLineEdit* box = panel.addressBox(9);
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, c.typed);
  // Moving focus to the name box leaves the address box, which is when the typed text is clamped.
  panel.nameBox(9)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(box->text(), QString(c.shown));
  // Only a result different from the loaded 9 is marked.
  EXPECT_EQ(isMarked(box), QString(c.shown) != "9");
}

INSTANTIATE_TEST_SUITE_P(Cases, DaliGroupAddress,
                         ::testing::Values(TypedAddressCase{"AboveLimit", "45", "32"},
                                           TypedAddressCase{"Limit", "32", "32"},
                                           TypedAddressCase{"LettersDropped", "x2y", "2"},
                                           TypedAddressCase{"EmptyBecomesZero", "", "0"},
                                           TypedAddressCase{"Same", "9", "9"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DaliGroupPanelTest, UpDownStopsAtTheLargestAddress) {
  // Starting at 31, the first step reaches 32 and the second stays there.
  loadBoth(withAddress(demo, 4, "31"));
  panel.setAddressMode(1);
  auto* arrows = qobject_cast<UpDown*>(panel.upDown(4));
  ASSERT_NE(arrows, nullptr);
  arrows->step(1);
  arrows->step(1);
  EXPECT_EQ(panel.address(4), 32);
}

// ---- Names ---------------------------------------------------------------------------------

TEST_F(DaliGroupPanelTest, NameTypedBackLeavesNoMark) {
  loadBoth(withName(demo, 3, "Recepce"));
  QSignalSpy edited(&panel, &DaliGroupPanel::edited);
  // Retyping the loaded name removes the mark, although edits were still signalled.
  retype(panel.nameBox(3), "Vstup");
  EXPECT_TRUE(isMarked(panel.nameBox(3)));
  EXPECT_EQ(panel.nameBox(3)->toolTip(), qs(RE(82)) + "Recepce");
  retype(panel.nameBox(3), "Recepce");
  EXPECT_FALSE(isMarked(panel.nameBox(3)));
  EXPECT_GT(edited.count(), 0);
}

TEST_F(DaliGroupPanelTest, NameTakesAtMostTwentyTwoCharacters) {
  loadBoth(demo);
  retype(panel.nameBox(11), "abcdefghijklmnopqrstuvwxyz");
  // Only the first 22 of the 26 letters are kept.
  EXPECT_EQ(panel.name(11), "abcdefghijklmnopqrstuv");
}

// ---- Layout and button ---------------------------------------------------------------------

TEST_F(DaliGroupPanelTest, ScrollBarShowsOnlyWhenTheRowsDoNotFit) {
  loadBoth(demo);
  ASSERT_EQ(panel.scrollBar()->objectName(), "stFrScroll");
  // Events are processed after each resize so the layout settles before the scroll bar is checked.
  panel.resize(640, 900);
  QApplication::processEvents();
  EXPECT_FALSE(panel.scrollBar()->isVisible());
  panel.resize(640, 120);
  QApplication::processEvents();
  EXPECT_TRUE(panel.scrollBar()->isVisible());
}

TEST_F(DaliGroupPanelTest, TwoGroupsShareAGridRow) {
  panel.resize(640, 900);
  QApplication::processEvents();
  const auto top = [this](int g) { return panel.enableBox(g)->mapTo(&panel, QPoint()).y(); };
  const auto left = [this](int g) { return panel.enableBox(g)->mapTo(&panel, QPoint()).x(); };
  // Odd and even groups sit side by side, so group 5 starts the next row under group 3.
  EXPECT_EQ(top(3), top(4));
  EXPECT_LT(left(3), left(4));
  EXPECT_GT(top(5), top(3));
  EXPECT_EQ(left(5), left(3));
  // 150 twips between rows.
  EXPECT_GE(top(5) - (top(3) + panel.enableBox(3)->height()), 10);
}

TEST_F(DaliGroupPanelTest, ConfigureButtonWorksOnlyWhenAllowed) {
  QPushButton* button = panel.configureButton();
  EXPECT_EQ(button->objectName(), "StKonfig(0)");
  EXPECT_EQ(button->text(), "Configure DALI");
  QSignalSpy requested(&panel, &DaliGroupPanel::configureRequested);
  // A click before setConfigureAllowed(true) emits nothing.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(requested.count(), 0);
  panel.setConfigureAllowed(true);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(requested.count(), 1);
}

// ---- Rows 1 and 2 taken from the level rows ------------------------------------------------

TEST_F(DaliGroupPanelTest, ControlNamesAreUniqueAndRowsOneAndTwoHaveTheirOwn) {
  for (const char* control : {"StmEnb", "StmAdr", "UpStr", "StmNaz"}) {
    // Rows 1 and 2 have none of the generic control names; rows 3 to 15 have exactly one each, and
    // row 1 uses its own name such as StmEnbGroup(1).
    for (const int g : {1, 2})
      EXPECT_EQ(panel.findChildren<QWidget*>(QString("%1(%2)").arg(control).arg(g)).size(), 0);
    for (const int g : {3, 15})
      EXPECT_EQ(panel.findChildren<QWidget*>(QString("%1(%2)").arg(control).arg(g)).size(), 1);
  }
  EXPECT_EQ(panel.enableBox(1)->objectName(), "StmEnbGroup(1)");
}

}  // namespace
}  // namespace orv
