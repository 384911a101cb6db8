// The clock frame on the simulated bus with the PC's time fixed.
#include "controlunit/ui/ClockPanel.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "editors/PanelFixture.h"
#include "support/SimLinkFixture.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"

namespace orv {
namespace {

class ClockPanelTest : public test::SimLinkFixture {
 protected:
  // The simulated unit's clock follows `pc` plus its skew, so a fixed `pc` keeps the unit's time
  // fixed too; queries go to the real link, and messages are collected for the checks.
  ClockPanelTest() {
    bus.clocks().setNow([this] { return civilSeconds(pc); });
    services.onQuery = [this](const std::string& text) { return link.LinkQuery(text, true); };
    services.onMessage = [this](const std::string& text) { messages.push_back(text); };
    panel.setServices(&services);
    panel.setUnit("95001");
    panel.setSetTimeButton(&setTime);
    panel.setPcClock([this] { return pc; });
  }
  QString label(const char* name) { return panel.findChild<QLabel*>(name)->text(); }
  // Clock commands that went out: "@" reads, "`" sets.
  int sent(char command) {
    int n = 0;
    // Byte 0 of a frame is skipped; it is the start byte, as the "\x01" in the answers below
    // shows.
    for (const auto& f : bus.received())
      if (f.bytes.size() > 4 && f.bytes.substr(1, 3) == std::string("y2") + command) ++n;
    return n;
  }
  std::string lastSet() {
    for (auto f = bus.received().rbegin(); f != bus.received().rend(); ++f)
      if (f->bytes.substr(1, 3) == "y2`") return f->bytes.substr(10, 13);
    return {};
  }

  ClockTime pc{9, 3, 15, 18, 30, 0};  // a Sunday
  FunctionBus services;
  std::vector<std::string> messages;
  QPushButton setTime{"Set time"};
  ClockPanel panel;
};

TEST_F(ClockPanelTest, OpensReadingTheClockAndTicksWhileOpen) {
  // 61 s behind 18:30:00 is 18:28:59, the time the label must show.
  bus.clocks().setSkew(-61);
  panel.open();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(panel.timerRunning());
  // The panel's timer ticks every 200 ms.
  EXPECT_EQ(panel.findChild<QObject*>("OVLCasTim")->property("interval").toInt(), 200);
  EXPECT_EQ(sent('@'), 1);
  EXPECT_EQ(label("OVLcasJ"), "15.03.09 18:28:59");

  // One minute and one second behind: red; then synchronised on the Sunday (weekday 0).
  panel.tick();
  EXPECT_EQ(label("OVLcasPC"), "15.03.09 18:30:00");
  EXPECT_TRUE(panel.setTimeRed());
  EXPECT_EQ(setTime.palette().color(QPalette::Button), QColor(Qt::red));
  QTest::mouseClick(panel.findChild<QPushButton*>("OVLNasSyn"), Qt::LeftButton);
  // Synchronise sends the PC's time; the next tick finds no skew left and clears the red.
  EXPECT_EQ(lastSet(), "0030181503090");
  panel.tick();
  EXPECT_FALSE(panel.setTimeRed());
  EXPECT_NE(setTime.palette().color(QPalette::Button), QColor(Qt::red));

  QTest::mouseClick(panel.findChild<QPushButton*>("OVLNasZav"), Qt::LeftButton);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(panel.timerRunning());
}

TEST_F(ClockPanelTest, SetTimeRedRuleAtTheMinute) {
  struct RedCase {
    int skew;
    bool red;
  };
  // Up to 60 s either way is accepted; 61 s either way turns the button red.
  for (const RedCase& c : {RedCase{-60, false}, RedCase{60, false}, RedCase{-61, true},
                           RedCase{61, true}, RedCase{0, false}}) {
    bus.clocks().setSkew("95001", c.skew);
    panel.tick();
    EXPECT_EQ(panel.setTimeRed(), c.red) << c.skew;
  }
  // A unit that does not answer the clock read.
  panel.setUnit("10231");
  panel.tick();
  // A unit that does not answer turns the button red as well.
  EXPECT_TRUE(panel.setTimeRed());
}

// An answer that is no date shows the characters where the time would stand, as many as came;
// one that ends before them shows nothing (and does not bring the frame down).
TEST_F(ClockPanelTest, AnswerThatIsNoDateShowsWhatCame) {
  const struct {
    std::string answer;
    QString shown;
  } cases[] = {
      {"\x01y2@95001\x02xAB", "AB"},
      {"\x01y2@95001", ""},
      {"\x01y2@", ""},
  };
  for (const auto& c : cases) {
    // Captures by reference; the answer is read within the same iteration.
    services.onQuery = [&c](const std::string&) { return c.answer; };
    panel.tick();
    EXPECT_EQ(label("OVLcasJ"), c.shown) << c.answer.size();
  }
}

TEST_F(ClockPanelTest, TypedTimeIsSentOnlyWhenValid) {
  auto* typed = panel.findChild<QLineEdit*>("OVLNasZadej");
  panel.open();
  typed->setText("31.02.24 10:00:00");
  QTest::mouseClick(panel.findChild<QPushButton*>("OVLNasZaOK"), Qt::LeftButton);
  // 31 February is no date: only message 134 is shown and no set frame goes out.
  EXPECT_EQ(messages, std::vector<std::string>{RE(134)});
  EXPECT_EQ(sent('`'), 0);
  typed->clear();
  QTest::keyClicks(typed, "29.02.24 07:05:00");
  // Return submits like the OK button; 29.02.24 is a Thursday, so the weekday digit is 4.
  QTest::keyClick(typed, Qt::Key_Return);
  EXPECT_EQ(lastSet(), "0005072902244");
  EXPECT_EQ(messages.size(), 1u);
  panel.tick();
  // With `pc` fixed, the next read shows exactly the time that was set.
  EXPECT_EQ(label("OVLcasJ"), "29.02.24 07:05:00");
}

TEST_F(ClockPanelTest, DaylightSavingBoxCarriesItsChangeMark) {
  auto* box = panel.findChild<QCheckBox*>("OvlCasLetni");
  panel.loadDaylightSaving(true, true);
  EXPECT_FALSE(isMarked(box));
  int changes = 0;
  QObject::connect(&panel, &ClockPanel::daylightSavingChanged, [&] { ++changes; });
  panel.show();
  box->click();
  // The first click unchecks the box and marks it; the second click returns it to the loaded
  // state, clearing the mark and tooltip; each click emits the signal once.
  EXPECT_FALSE(panel.daylightSaving());
  EXPECT_TRUE(isMarked(box));
  EXPECT_EQ(box->toolTip().toStdString(), RE(82) + "1");
  box->click();
  EXPECT_FALSE(isMarked(box));
  EXPECT_TRUE(box->toolTip().isEmpty());
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace orv
