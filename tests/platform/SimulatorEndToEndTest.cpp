#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "TestApplication.h"
#include "link/Frame.h"
#include "link/Link.h"
#include "platform/QtClock.h"
#include "platform/SerialTransport.h"

namespace orv {
namespace {

// Gives up on every question, so a failing exchange ends the test instead of repeating.
class GiveUpPrompt : public Prompt {
 public:
  Answer ask(const std::string& text, Buttons buttons) override {
    questions.push_back(text);
    return buttons == Buttons::Ok         ? Answer::Ok
           : buttons == Buttons::OkCancel ? Answer::Cancel
                                          : Answer::No;
  }
  std::vector<std::string> questions;
};

// The serial number of the first module of the demo installation.
std::string firstDemoSerial() {
  QFile file(QStringLiteral(ORV_DEMO_ZAR));
  if (!file.open(QIODevice::ReadOnly)) return {};
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (line.size() >= 5) return line.left(5).toStdString();
  }
  return {};
}

class SimulatorOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensureApplication();
    sim.start(QStringLiteral(ORV_SIM_PATH),
              {QStringLiteral("--pty"), QStringLiteral(ORV_DEMO_ZAR)});
    ASSERT_TRUE(sim.waitForStarted(5000)) << sim.errorString().toStdString();
    QByteArray out;
    while (!out.contains('\n') && sim.waitForReadyRead(5000)) out += sim.readAllStandardOutput();
    device = QString::fromLocal8Bit(out.left(out.indexOf('\n'))).trimmed();
    ASSERT_FALSE(device.isEmpty()) << "the simulator printed no device";
  }
  void TearDown() override {
    sim.terminate();
    if (!sim.waitForFinished(3000)) {
      sim.kill();
      sim.waitForFinished(3000);
    }
  }

  QProcess sim;
  QString device;
};

TEST_F(SimulatorOverPty, HeaderQueryIsAnswered) {
  const std::string serial = firstDemoSerial();
  ASSERT_EQ(serial.size(), 5u);

  QtClock clock;
  GiveUpPrompt prompt;
  LinkObserver observer;
  SerialTransport transport(clock);
  ASSERT_TRUE(transport.open(device)) << transport.errorText().toStdString();
  Link link(clock, prompt, observer);
  link.setTransport(&transport);

  const std::string answer = link.LinkQuery("0" + serial + STX, true);
  ASSERT_FALSE(answer.empty()) << "no accepted answer";
  EXPECT_EQ(answer.substr(0, 9), std::string(1, SOH) + "y20" + serial);
  EXPECT_EQ(answer.back(), ETX);
  EXPECT_TRUE(prompt.questions.empty()) << prompt.questions.front();
}

}  // namespace
}  // namespace orv
