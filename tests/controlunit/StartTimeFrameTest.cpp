// The start-time frame and the clock frame in the key panel, on the simulated demo bus.
#include "controlunit/ui/StartTimeFrame.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "SimBus.h"
#include "controlunit/StartTime.h"
#include "controlunit/UnitClock.h"
#include "controlunit/UnitCodec.h"
#include "controlunit/ui/ClockPanel.h"
#include "controlunit/ui/ControlUnitPanel.h"
#include "platform/BusPorts.h"
#include "records/DeviceRecord.h"
#include "records/ModuleValues.h"
#include "shell/SimulatedWindow.h"
#include "support/DemoRecords.h"
#include "widgets/ChangeMarks.h"

namespace orv {
namespace {

class StartTimeFrameTest : public ::testing::Test, protected test::SimulatedWindow {
 protected:
  void SetUp() override {
    startWindow();
    window->resize(1100, 760);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    panel = window->findChild<ControlUnitPanel*>();
    ASSERT_NE(panel, nullptr);
    unitNode = selectFirst("QVE154");
    ASSERT_EQ(panel->keyCount(), 24);
    frame = panel->startTimeFrame();
    ASSERT_NE(frame, nullptr);
  }
  template <typename T = QWidget>
  T* find(const QString& name) {
    return qobject_cast<T*>(window->widget(name));
  }
  QLineEdit* box(int i) { return find<QLineEdit>(QString("OVLFrCasSDATE(%1)").arg(i)); }
  void click(const QString& name) {
    auto* b = find<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
  }
  // Types into a box as the user does: its text selected, then the keys.
  void type(int i, const char* text) {
    box(i)->setFocus();
    box(i)->selectAll();
    QTest::keyClicks(box(i), text);
  }
  std::string startField() { return panel->keyAreas()[panel->currentKey()].substr(31, 10); }
  QString summary() { return find<QLabel>("OVLCasSText")->text(); }
  void openFrame() {
    if (!frame->isVisible()) click("OVLFrCasSOK");
    ASSERT_TRUE(frame->isVisible());
  }
  void shot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("ORV_SHOTS_DIR");
    if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
  }

  int unitNode = 0;
  ControlUnitPanel* panel = nullptr;
  StartTimeFrame* frame = nullptr;
};

// Each start the user enters in the frame: what the key's area then holds and the summary.
TEST_F(StartTimeFrameTest, TypedStartsAreStoredInTheKeyAreaAndSummed) {
  struct Case {
    const char* what;
    int option;
    std::vector<int> days;
    std::vector<std::pair<int, const char*>> typed;  // box, text
    std::string field;                               // positions 32 to 41 (? for "as before")
    QString summary;
  };
  const Case cases[] = {
      {"weekly Monday and Friday", 0, {1, 5}, {{3, "7"}, {4, "05"}}, ":2??????0705", "7:05 Mo Fr"},
      {"weekly Thursday only", 0, {4}, {{3, "07"}, {4, "5"}}, "9@??????0705", "7:05 Th"},
      {"absolute",
       1,
       {},
       {{0, "09"}, {1, "03"}, {2, "15"}, {3, "18"}, {4, "30"}},
       "0903151830",
       "18:30 15.03.09 Sunday"},
      {"nothing", 2, {}, {}, "??????????", "No time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    click("OvlSe(2)");
    ASSERT_EQ(panel->currentKey(), 2);
    openFrame();
    const std::string before = startField();
    click(QString("OVLCasSVyb(%1)").arg(c.option));
    // The days wanted ticked and the others not, whatever the key had.
    if (c.option == 0)
      for (int d = 0; d < 7; ++d)
        if (find<QCheckBox>(QString("OvlCasSdny(%1)").arg(d))->isChecked() !=
            (std::find(c.days.begin(), c.days.end(), d) != c.days.end()))
          click(QString("OvlCasSdny(%1)").arg(d));
    for (const auto& [i, text] : c.typed) type(i, text);
    std::string expected = c.field;
    // A weekly start leaves month and day as they were.
    if (expected.size() == 12) expected = expected.substr(0, 2) + before.substr(2, 4) + "0705";
    EXPECT_EQ(startField(), expected);
    EXPECT_EQ(summary(), c.summary);
    EXPECT_EQ(frame->summary(), c.summary);
    if (c.option == 0) {
      EXPECT_EQ(dayMaskOf(startField()), [&] {
        int m = 0;
        for (int d : c.days) m |= 1 << d;
        return m;
      }());
      EXPECT_EQ(startModeOf(startField()), StartMode::Weekly);
    }
    EXPECT_EQ(panel->keyMarked(2), startField() != before);
    EXPECT_FALSE(panel->keyMarked(3));
    // Shown again from the area: another key and back gives the same frame.
    click("OvlSe(3)");
    click("OvlSe(2)");
    EXPECT_EQ(frame->field(), startField());
    EXPECT_EQ(summary(), c.summary);
    if (c.option < 2) {
      EXPECT_TRUE(find<QRadioButton>(QString("OVLCasSVyb(%1)").arg(c.option))->isChecked());
    }
    if (c.option == 0) {
      for (int d = 0; d < 7; ++d) {
        const bool ticked = std::find(c.days.begin(), c.days.end(), d) != c.days.end();
        EXPECT_EQ(find<QCheckBox>(QString("OvlCasSdny(%1)").arg(d))->isChecked(), ticked) << d;
      }
    }
    if (c.option == 1) shot(window.get(), "start-time-absolute");
    if (c.option == 0 && c.days.size() == 2) shot(window.get(), "start-time-weekly");
    // Written to the unit with the download.
    if (c.option == 1) {
      QTest::mouseClick(find<QPushButton>("Uloz"), Qt::LeftButton);
      const DeviceRecord module(window->session()
                                    .ports()
                                    .simulatedBus<sim::SimBus>()
                                    ->module(test::demo::kUnit)
                                    ->record());
      EXPECT_EQ(module.keyArea(3).substr(31, 10), "0903151830");
    }
  }
}

// Only one panel shows: days for weekly, date for absolute, neither (and no time) for none.
TEST_F(StartTimeFrameTest, OptionShowsItsPanelOnly) {
  openFrame();
  for (int option = 0; option < 3; ++option) {
    click(QString("OVLCasSVyb(%1)").arg(option));
    for (int p = 0; p < 3; ++p)
      EXPECT_EQ(frame->findChild<QWidget*>(QString("OVLCasSAbs(%1)").arg(p))->isVisible(),
                p == option)
          << option << " " << p;
    EXPECT_EQ(box(3)->isVisible(), option != 2) << option;
  }
}

// A year from 80 on is refused with its message: the area and the box keep the year stored,
// so an absolute start always reads back as absolute.
TEST_F(StartTimeFrameTest, YearsFromEightyAreRefused) {
  openFrame();
  click("OVLCasSVyb(1)");
  type(0, "07");
  const std::string stored = startField();
  ASSERT_EQ(stored.substr(0, 2), "07");
  prompt.forget();
  for (const char* year : {"85", "99", "80"}) {
    type(0, year);
    EXPECT_EQ(startField(), stored) << year;
    EXPECT_EQ(box(0)->text(), "07") << year;
    ASSERT_FALSE(prompt.texts.empty()) << year;
    EXPECT_EQ(prompt.texts.back(), startYearMessage());
  }
  EXPECT_EQ(startModeOf(startField()), StartMode::Absolute);
  // The year's arrows stay below 80: up from 79 wraps to 00.
  type(0, "79");
  frame->step(0, 1);
  EXPECT_EQ(box(0)->text(), "00");
  EXPECT_EQ(startField().substr(0, 2), "00");
  frame->step(0, -1);
  EXPECT_EQ(startField().substr(0, 2), "79");
  EXPECT_EQ(startModeOf(startField()), StartMode::Absolute);
}

// "7" in the hour box stores "07" and stays; "17" fills the box and moves on to the minute;
// a full minute box moves back to the hour. Leaving a box pads it.
TEST_F(StartTimeFrameTest, HourBoxPadsAndMovesTheFocus) {
  openFrame();
  click("OVLCasSVyb(1)");
  type(3, "7");
  EXPECT_EQ(startField().substr(6, 2), "07");
  EXPECT_EQ(window->focusWidget(), box(3));
  box(4)->setFocus();
  EXPECT_EQ(box(3)->text(), "07");
  type(3, "17");
  EXPECT_EQ(startField().substr(6, 2), "17");
  EXPECT_EQ(window->focusWidget(), box(4));
  type(4, "45");
  EXPECT_EQ(window->focusWidget(), box(3));
  // Date boxes: day to month, month to year, year to day.
  type(2, "15");
  EXPECT_EQ(window->focusWidget(), box(1));
  type(1, "03");
  EXPECT_EQ(window->focusWidget(), box(0));
  type(0, "09");
  EXPECT_EQ(window->focusWidget(), box(2));
  EXPECT_EQ(startField(), "0903151745");
}

// Arrow steps stay in each box's range and store at once.
TEST_F(StartTimeFrameTest, ArrowsStepWithinTheRanges) {
  openFrame();
  click("OVLCasSVyb(1)");
  for (int i = 0; i < kStartFields; ++i) {
    SCOPED_TRACE(i);
    const StartFieldRange r = kStartFieldRanges[i];
    type(i, std::to_string(r.high).c_str());
    frame->step(i, 1);
    EXPECT_EQ(box(i)->text().toInt(), r.low);
    frame->step(i, -1);
    EXPECT_EQ(box(i)->text().toInt(), r.high);
    EXPECT_EQ(std::stoi(startField().substr(2 * i, 2)), r.high);
  }
}

// The daylight-saving box of the clock frame: loaded from the flags character, marked against
// the record's value, collected for the unit settings; other models leave it untouched.
TEST_F(StartTimeFrameTest, DaylightSavingBoxComesFromTheFlagsAndIsCollected) {
  std::string stored = test::demoRecord(test::demo::kUnit);
  const struct {
    char flags;
    bool daylightSaving;
  } cases[] = {{'0', true}, {'1', true}, {'3', true}, {'4', false}, {'5', false}, {'7', false}};
  auto* box = find<QCheckBox>("OvlCasLetni");
  ASSERT_NE(box, nullptr);
  for (const auto& c : cases) {
    stored[16] = c.flags;
    const ModuleEditorValues shown = decodeRecord(stored);
    panel->showPrevious(shown);
    panel->showValues(shown);
    EXPECT_EQ(box->isChecked(), c.daylightSaving) << c.flags;
    EXPECT_FALSE(isMarked(box)) << c.flags;
    ModuleEditorValues v;
    v.model = "QVE154";
    panel->collect(v, stored);
    EXPECT_EQ(v.ownValuesOr<ControlUnitValues>().settings.daylightSaving, c.daylightSaving)
        << c.flags;
  }
  ModuleEditorValues untouched;
  untouched.ownValuesToFill<ControlUnitValues>().settings = {5, false, 9};
  panel->collect(untouched, test::demoRecord(test::demo::kRelay));
  EXPECT_FALSE(untouched.ownValuesOr<ControlUnitValues>().settings.daylightSaving);
  // Clicked: marked, and the change state lets the download go.
  selectFirst("QVE154");
  click("OVLcas");
  box->click();
  EXPECT_TRUE(isMarked(box));
  EXPECT_TRUE(find<QPushButton>("Uloz")->isEnabled());
}

// The clock frame: a unit whose clock is 61 s behind turns "Set time" red when loaded; the
// frame opens from the key panel showing that time, and Synchronize brings it within 2 s.
TEST_F(StartTimeFrameTest, ClockFrameShowsTheSkewAndSynchronizes) {
  const ClockTime pc{9, 3, 15, 18, 30, 0};
  sim::SimBus* bus = window->session().ports().simulatedBus<sim::SimBus>();
  bus->clocks().setNow([pc] { return civilSeconds(pc); });
  bus->clocks().setSkew(-61);
  ClockPanel* clock = panel->clockPanel();
  clock->setPcClock([pc] { return pc; });
  // Loading a unit on the bus reads its clock once.
  window->tree()->selectNode(window->treeModel().findKey("QVE154"));
  selectFirst("QVE154");
  // The first key's start time is summed beside its button after loading.
  EXPECT_EQ(summary().toStdString(), startTimeSummary(startField()));
  EXPECT_FALSE(summary().isEmpty());
  auto* setTime = find<QPushButton>("OVLcas");
  ASSERT_TRUE(setTime->isEnabled());
  EXPECT_TRUE(clock->setTimeRed());
  EXPECT_FALSE(clock->isVisible());
  click("OVLcas");
  EXPECT_TRUE(clock->isVisible());
  EXPECT_TRUE(clock->timerRunning());
  EXPECT_EQ(find<QLabel>("OVLcasJ")->text(), "15.03.09 18:28:59");
  clock->tick();
  EXPECT_EQ(find<QLabel>("OVLcasPC")->text(), "15.03.09 18:30:00");
  shot(window.get(), "clock-frame");
  click("OVLNasSyn");
  EXPECT_LT(std::llabs(bus->clocks().skew(test::demo::kUnit)), 2);
  clock->tick();
  EXPECT_FALSE(clock->setTimeRed());
  EXPECT_EQ(find<QLabel>("OVLcasJ")->text(), "15.03.09 18:30:00");
  click("OVLNasZav");
  EXPECT_FALSE(clock->isVisible());
  EXPECT_FALSE(clock->timerRunning());
}

}  // namespace
}  // namespace orv
