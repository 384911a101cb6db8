/*
 * Drives the DALI configuration window over the simulated gateway on the virtual clock, checking
 * the frames its controls put on the line, what it lists and ticks, and its status texts.
 * makeWindow routes queries through the link, questions to the scripted prompt and status texts
 * into statuses. configured() then lists four addressed ballasts and clears the recorded frames,
 * so a test sees only frames from its own actions. The last two tests open the window from the
 * main window's gateway panel, once as the maker's edition and once as the partner edition.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>

#include "SimDali.h"
#include "dali/DaliGateway.h"
#include "dali/ui/DaliWindow.h"
#include "editors/ui/DaliGroupPanel.h"
#include "shell/SimulatedWindow.h"
#include "shell/StatusPanels.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"
#include "text/Texts.h"

namespace orv {
namespace {

using test::demo::kDali;

// The window over the gateway of the demo installation, on the virtual clock: four ballasts at
// short addresses 1 to 4.
class DaliWindowTest : public test::SimLinkFixture {
 protected:
  DaliWindowTest() { setLanguageOffset(kEnglish); }

  // The status hook also adds one to enabledWhileRunning whenever button 0 is enabled while a
  // procedure runs, so any count above zero means a control stayed usable mid-procedure.
  std::unique_ptr<DaliWindow> makeWindow(bool maker = false, QStringList names = {}) {
    DaliWindowContext c;
    c.serial = kDali;
    c.query = [this](const std::string& t) { return link.LinkQuery(t, true); };
    c.clock = &clock;
    c.prompt = &prompt;
    c.makerEdition = maker;
    c.groupNames = names;
    c.status = [this](const std::string& s) {
      statuses.push_back(s);
      // Every control is disabled while a procedure runs.
      if (window && window->running()) enabledWhileRunning += window->button(0)->isEnabled();
    };
    return std::make_unique<DaliWindow>(c);
  }

  sim::SimDaliLine& line() { return bus.dali().line(kDali); }
  void configured(bool maker = false) {
    line().setAddressedBallasts(4);
    window = makeWindow(maker);
    window->DaliConfigure(false);
    line().clearFrames();
  }
  const std::vector<int>& frames() { return line().frames(); }

  std::unique_ptr<DaliWindow> window;
  std::vector<std::string> statuses;
  int enabledWhileRunning = 0;
};

TEST_F(DaliWindowTest, OpeningListsTheBallastsSelectsTheFirstAndSwitchesAllOn) {
  line().setAddressedBallasts(4);
  line().withShortAddress(1)->groups = 0x0101;  // groups 1 and 9
  window = makeWindow();
  window->DaliConfigure(false);
  ASSERT_EQ(window->ballastList()->count(), 4);
  EXPECT_EQ(window->ballastList()->item(3)->text(), "04");
  EXPECT_EQ(window->selectedBallast(), 1);
  // Bit i of the groups word ticks entry i: 0x0101 sets bits 0 and 8, so only entries 0 and 8 are
  // ticked.
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(window->groupList()->item(i)->checkState() == Qt::Checked, i == 0 || i == 8) << i;
  EXPECT_EQ(statuses.back(), "4 ballasts");
  EXPECT_TRUE(window->timer()->isActive());
  EXPECT_EQ(window->blinkPhase(), 1);  // the first at maximum
  EXPECT_EQ(frames().back(), 0xFF05);
  EXPECT_EQ(enabledWhileRunning, 0);
  EXPECT_TRUE(window->button(0)->isEnabled());
}

TEST_F(DaliWindowTest, GroupEntriesAreNamedOrNumbered) {
  QStringList names;
  // Only group 3 is named; empty names fall back to a 1-based number, so entry 11 reads # 12.
  for (int g = 1; g <= 15; ++g) names << (g == 3 ? "Hall" : "");
  window = makeWindow(false, names);
  EXPECT_EQ(window->groupList()->item(2)->text(), "Hall");
  EXPECT_EQ(window->groupList()->item(11)->text(), "# 12");
}

// Address byte 0x03 is short address 1 (address times two plus one) and 0x72 removes from group 2,
// sent twice because the line acts only on a repeated pair. Entry 2 is bit 2, so 0x0004 drops to
// 0; ticking entry 4 then sets bit 4, giving 0x0010.
TEST_F(DaliWindowTest, UntickingEntryThreeRemovesFromGroupTwoTwice) {
  configured();
  line().withShortAddress(1)->groups = 0x0004;
  window->selectBallast(0);
  line().clearFrames();
  window->groupList()->item(2)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(frames(), (std::vector<int>{0x0372, 0x0372}));
  EXPECT_EQ(line().withShortAddress(1)->groups, 0);
  window->groupList()->item(4)->setCheckState(Qt::Checked);
  EXPECT_EQ(line().withShortAddress(1)->groups, 0x0010);
}

// Buttons 4 to 6 send to the selected group entry only: with none current nothing goes out, and
// entry 14 gives address byte 0x9D with command 05, 06 or 00. Buttons 0 to 2 send the same
// commands broadcast, with no selection needed.
TEST_F(DaliWindowTest, GroupButtonsSendToTheSelectedEntryOnly) {
  configured();
  struct Case {
    int button;
    int frame;
  };
  for (const Case c : {Case{4, 0x9D05}, Case{5, 0x9D06}, Case{6, 0x9D00}}) {
    line().clearFrames();
    window->groupList()->setCurrentRow(-1);
    window->groupList()->clearSelection();
    window->button(c.button)->click();
    EXPECT_TRUE(frames().empty()) << "no group entry selected";
    window->groupList()->setCurrentRow(14);
    window->button(c.button)->click();
    EXPECT_EQ(frames(), std::vector<int>{c.frame});
  }
  for (const Case c : {Case{0, 0xFF05}, Case{1, 0xFF06}, Case{2, 0xFF00}}) {
    line().clearFrames();
    window->button(c.button)->click();
    EXPECT_EQ(frames(), std::vector<int>{c.frame});
  }
}

// Each blinkStep flips ballast 1 between minimum (06) and maximum (05); releasing the blink button
// stops the timer after one last step to minimum and leaves the phase at -1.
TEST_F(DaliWindowTest, BlinkingAlternatesAndEndsAtMinimum) {
  configured();
  window->blinkStep();  // ballast 1 to minimum
  window->blinkStep();  // and to maximum
  EXPECT_EQ(frames(), (std::vector<int>{0x0306, 0x0305}));
  line().clearFrames();
  window->blinkButton()->click();  // released: one more step to minimum
  EXPECT_FALSE(window->timer()->isActive());
  EXPECT_EQ(frames(), std::vector<int>{0x0306});
  EXPECT_EQ(window->blinkPhase(), -1);
  // Another ballast: nothing to the previous one, the new one at maximum, where it stays.
  line().clearFrames();
  // With blinking off, moving on sends nothing to ballast 1 and ends with 0x0505, ballast 2 at
  // maximum, where it stays.
  window->arrow(1)->click();
  EXPECT_EQ(window->selectedBallast(), 2);
  const auto f = frames();
  EXPECT_EQ(std::count_if(f.begin(), f.end(), [](int x) { return x >> 8 == 0x03; }), 0);
  EXPECT_EQ(f.back(), 0x0505);
  EXPECT_FALSE(window->timer()->isActive());
  EXPECT_EQ(line().withShortAddress(2)->level, sim::kSimBallastMaxLevel);
}

TEST_F(DaliWindowTest, SelectingAnotherBallastReturnsTheBlinkingOneToMinimum) {
  configured();
  // After opening, ballast 1 is at maximum, so leaving it first sends 0x0306 to return it to
  // minimum; the left arrow from the first entry wraps to the fourth.
  window->arrow(0)->click();  // before the first: the last
  EXPECT_EQ(window->selectedBallast(), 4);
  EXPECT_EQ(frames().front(), 0x0306);  // ballast 1 was at maximum
  EXPECT_EQ(line().withShortAddress(1)->level, sim::kSimBallastMinLevel);
}

TEST_F(DaliWindowTest, ASilentBallastShowsNoTicksAndSaysSo) {
  configured();
  line().withShortAddress(2)->groups = 0x0001;
  // With nobody answering at 2, the group query gets no answer, so no entry is ticked despite
  // group bit 0 and the status reports silence.
  line().withShortAddress(2)->shortAddress = 40;  // answers no more at 2
  window->arrow(1)->click();
  for (int i = 0; i < 15; ++i) EXPECT_EQ(window->groupList()->item(i)->checkState(), Qt::Unchecked);
  EXPECT_EQ(statuses.back(), kDaliGroupsSilent);
}

// Button 3 readdresses; the one Yes answers question 177. enabledWhileRunning staying 0 shows that
// every status text during the run saw button 0 disabled.
TEST_F(DaliWindowTest, ConfigurateReaddressesWithControlsDisabled) {
  configured();
  prompt.answers = {Answer::Yes};  // 177
  window->button(3)->click();
  EXPECT_EQ(window->ballastList()->count(), 4);
  EXPECT_EQ(enabledWhileRunning, 0);
  EXPECT_TRUE(window->groupList()->isEnabled());
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Founded ballasts:4"), statuses.end());
}

TEST_F(DaliWindowTest, NewOnlyOptionKeepsAddresses) {
  configured();
  EXPECT_FALSE(window->newOnlyBox()->isChecked());
  line().withShortAddress(4)->shortAddress = -1;
  // With new-only ticked, no question is put and no 0xFF80, the broadcast that deletes short
  // addresses, goes out.
  window->newOnlyBox()->setChecked(true);
  window->button(3)->click();
  EXPECT_TRUE(prompt.texts.empty());
  EXPECT_EQ(window->ballastList()->count(), 4);
  EXPECT_EQ(std::count(frames().begin(), frames().end(), 0xFF80), 0);
}

// The click answered No sends nothing; the one answered Yes to text 176 sends the broadcast 0xFF20
// twice.
TEST_F(DaliWindowTest, ResetAsksAndSendsTwice) {
  configured();
  prompt.answers = {Answer::No, Answer::Yes};
  window->resetButton()->click();
  EXPECT_TRUE(frames().empty());
  window->resetButton()->click();
  EXPECT_EQ(prompt.texts.back(), RE(176));
  EXPECT_EQ(std::count(frames().begin(), frames().end(), 0xFF20), 2);
}

TEST_F(DaliWindowTest, MakerLogKeepsTheNewestOnTop) {
  configured(true);
  ASSERT_NE(window->log(), nullptr);
  // 211 clicks overflow the log, which keeps kLogEntries lines with the newest, button 2's FF00,
  // at row 0.
  for (int i = 0; i < 210; ++i) window->button(0)->click();
  window->button(2)->click();
  EXPECT_EQ(window->log()->count(), DaliWindow::kLogEntries);
  EXPECT_EQ(window->log()->item(0)->text(), "FF00");
  EXPECT_GT(window->width(), makeWindow(false)->width());
  EXPECT_EQ(makeWindow(false)->log(), nullptr);
}

TEST_F(DaliWindowTest, ClosingSwitchesEverythingOff) {
  configured();
  window->show();
  window->close();
  EXPECT_EQ(frames().back(), 0xFF00);
  EXPECT_FALSE(window->timer()->isActive());
  EXPECT_EQ(statuses.back(), "");
}

// The gateway's "Configure DALI" opens the window on the simulated bus of the main window.
class DaliToolTest : public ::testing::Test, public test::SimulatedWindow {};

TEST_F(DaliToolTest, ConfigureDaliOpensTheWindowForTheGateway) {
  startWindow();
  // The demo gateway's StKonfig(0) button opens the modal window named Dali; its list is awaited
  // with event processing for up to 5000 ms.
  selectFirst("QVF162");
  auto* button = window->findChild<QPushButton*>("StKonfig(0)");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  button->click();
  auto* dali = window->findChild<DaliWindow*>("Dali");
  ASSERT_NE(dali, nullptr);
  EXPECT_TRUE(dali->isModal());
  QTRY_COMPARE_WITH_TIMEOUT(dali->ballastList()->count(), sim::SimDaliLines::kDefaultBallasts,
                            5000);
  EXPECT_EQ(window->statusPanels()->statusText(), "4 ballasts");
  EXPECT_NE(dali->log(), nullptr);  // the maker's edition
  // Screenshots for the record, when asked for.
  const QString shots = qEnvironmentVariable("ORV_DALI_SHOTS");
  if (!shots.isEmpty()) {
    QDir().mkpath(shots);
    dali->grab().save(shots + "/dali-maker.png");
    window->grab().save(shots + "/main-with-dali.png");
  }
  dali->close();
  EXPECT_FALSE(dali->isVisible());
}

TEST_F(DaliToolTest, PartnerEditionWindowHasNoLog) {
  // The main window is built by hand with simulation on, no serial port found and a no-op restart,
  // so the session runs as the partner edition.
  ShellEnvironment env;
  env.settings = &settings;
  env.prompt = &prompt;
  env.programFolder = folder.path();
  env.serialProbe = [](int) { return false; };
  env.simulate = true;
  env.clock = &clock;
  env.restart = [] {};
  window = std::make_unique<MainWindow>(env);
  const QString before = QDir::currentPath();
  ASSERT_TRUE(window->startUp(""));
  // The working directory is put back after startUp so later relative paths resolve as before.
  QDir::setCurrent(before);
  ASSERT_FALSE(window->session().makerEdition());
  ASSERT_NE(selectFirst("QVF162"), 0);
  auto* button = window->findChild<QPushButton*>("StKonfig(0)");
  ASSERT_TRUE(button->isEnabled());
  button->click();
  auto* dali = window->findChild<DaliWindow*>("Dali");
  ASSERT_NE(dali, nullptr);
  QTRY_COMPARE_WITH_TIMEOUT(dali->ballastList()->count(), sim::SimDaliLines::kDefaultBallasts,
                            5000);
  EXPECT_EQ(dali->log(), nullptr);
  const QString shots = qEnvironmentVariable("ORV_DALI_SHOTS");
  if (!shots.isEmpty()) dali->grab().save(shots + "/dali-partner.png");
  dali->close();
}

}  // namespace
}  // namespace orv
