// The simulator fixture the pseudo-terminal tests share: it serves a device, says why when it
// cannot, and leaves no process and no folder behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "platform/TestApplication.h"
#include "support/DemoRecords.h"
#include "support/PtySimulator.h"

namespace orv::test {
namespace {

// Whether a process of that id is still there (a zombie counts: it was not reaped).
bool processExists(qint64 pid) {
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

class PtySimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override { ensureApplication(); }
};

TEST_F(PtySimulatorTest, ServesADeviceThenLeavesNoProcessAndNoFolder) {
  auto sim = std::make_unique<PtySimulator>(QStringLiteral(ORV_SIM_PATH));
  sim->keepLog();
  ASSERT_TRUE(sim->start({"--verbose", QString::fromStdString(demoFile())}))
      << sim->error().toStdString();
  EXPECT_TRUE(sim->running());
  EXPECT_TRUE(sim->error().isEmpty());
  EXPECT_TRUE(sim->device().startsWith("/dev/")) << sim->device().toStdString();
  EXPECT_TRUE(QFileInfo(sim->device()).exists());
  EXPECT_TRUE(QFileInfo(sim->logPath()).absolutePath() == QDir(sim->folder()).absolutePath());

  // What a test leaves in the folder goes with it.
  QFile extra(sim->filePath("extra.txt"));
  ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
  extra.write("left by the test");
  extra.close();

  const qint64 pid = sim->pid();
  const QString folder = sim->folder();
  ASSERT_TRUE(processExists(pid));
  ASSERT_TRUE(QDir(folder).exists());
  sim.reset();
  EXPECT_FALSE(processExists(pid)) << "the simulator outlived its fixture";
  EXPECT_FALSE(QDir(folder).exists()) << "the scratch folder was left behind";
}

TEST_F(PtySimulatorTest, StopEndsTheSimulatorAndStartServesAgain) {
  PtySimulator sim(QStringLiteral(ORV_SIM_PATH));
  ASSERT_TRUE(sim.start({QString::fromStdString(demoFile())})) << sim.error().toStdString();
  const qint64 first = sim.pid();
  sim.stop();
  EXPECT_FALSE(sim.running());
  EXPECT_FALSE(processExists(first));
  EXPECT_TRUE(QDir(sim.folder()).exists()) << "the folder goes with the object, not on stop";

  ASSERT_TRUE(sim.start({QString::fromStdString(demoFile())})) << sim.error().toStdString();
  EXPECT_TRUE(sim.running());
  EXPECT_TRUE(QFileInfo(sim.device()).exists());
}

TEST_F(PtySimulatorTest, AFailedStartSaysWhyAndLeavesNothingRunning) {
  const struct {
    const char* what;
    QString program;
    QStringList arguments;
    const char* said;
  } cases[] = {
      // The simulator starts but cannot load its installation: its own message is passed on.
      {"missing installation",
       QStringLiteral(ORV_SIM_PATH),
       {"no-such-installation.zar"},
       "orv-sim:"},
      // An option it does not know: it prints its usage and ends.
      {"unknown option", QStringLiteral(ORV_SIM_PATH), {"--no-such-option"}, "Usage"},
      // No such program at all.
      {"no program", QStringLiteral(ORV_SIM_PATH) + ".missing", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtySimulator sim(c.program);
    EXPECT_FALSE(sim.start(c.arguments));
    EXPECT_FALSE(sim.running());
    EXPECT_TRUE(sim.device().isEmpty());
    EXPECT_FALSE(sim.error().isEmpty());
    EXPECT_TRUE(sim.error().contains(QString::fromUtf8(c.said), Qt::CaseInsensitive))
        << sim.error().toStdString();
  }
}

}  // namespace
}  // namespace orv::test
