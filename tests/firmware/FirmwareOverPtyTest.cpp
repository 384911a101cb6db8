// The hand-off end to end: the main window on a serial device that orv-sim serves through a
// pseudo-terminal, a fake burn program, and the simulator's own record of what it received.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "firmware/RewriteMode.h"
#include "firmware/ui/FirmwareTool.h"
#include "scan/SettingsStore.h"
#include "shell/MainWindow.h"
#include "support/DemoRecords.h"
#include "support/PtySimulator.h"
#include "support/ScriptedPrompt.h"

namespace orv {
namespace {

class HandOffOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    // A small installation: the relay module and the control unit of the demo.
    QFile zar(sim.filePath("bus.zar"));
    ASSERT_TRUE(zar.open(QIODevice::WriteOnly));
    for (const std::string& serial : {test::demo::kRelay, test::demo::kUnit})
      zar.write(QByteArray::fromStdString(test::demoRecord(serial) + "\r\n"));
    zar.close();

    sim.keepLog();
    ASSERT_TRUE(sim.start({"--verbose", zar.fileName()})) << sim.error().toStdString();
    device = sim.device();

    // The fake burn program notes the simulator's log size when it starts and when it ends.
    program = folder.filePath("burn.sh");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\n"
                         "wc -c < '%1' > '%2/start.txt'\n"
                         "sleep 0.2\n"
                         "wc -c < '%1' > '%2/end.txt'\n")
                     .arg(log(), folder.path())
                     .toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  }
  // The window lets go of the port before the simulator ends.
  void TearDown() override { window.reset(); }

  QString log() const { return sim.logPath(); }
  qint64 number(const QString& name) const {
    QFile f(folder.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.readAll().trimmed().toLongLong();
  }

  QTemporaryDir folder;
  test::PtySimulator sim{QStringLiteral(ORV_SIM_PATH)};
  QString device;
  QString program;
  MemorySettings settings;
  test::ScriptedPrompt prompt;
  std::unique_ptr<MainWindow> window;
};

TEST_F(HandOffOverPty, ThePortIsClosedWhileTheProgramRunsThenTheBusIsScannedAgain) {
  ShellEnvironment env;
  env.settings = &settings;
  env.prompt = &prompt;
  env.programFolder = folder.path();
  env.serialProbe = [](int) { return false; };
  env.serialDevices = [] { return QList<SerialDevice>(); };
  env.device = device;
  env.restart = [] {};
  window = std::make_unique<MainWindow>(env);
  ASSERT_TRUE(window->startUp("/a"));
  window->show();
  const int group = window->treeModel().findKey("QVE154");
  ASSERT_NE(group, 0) << "the control unit was not found over the pseudo-terminal";
  window->tree()->selectNode(window->treeModel().children(group).front());

  auto* handOff = window->findChild<BurnProgramHandOff*>("FirmwareHandOff");
  ASSERT_NE(handOff, nullptr);
  {
    QSettings s(handOff->settingsFile(), QSettings::IniFormat);
    s.setValue(QString("%1/%2").arg(kBurnProgramSection, kBurnProgramKey), program);
  }
  bool visible = true, portOpen = true;
  QObject::connect(handOff, &BurnProgramHandOff::programStarted, [&] {
    visible = window->isVisible();
    portOpen = window->session().ports().isOpen();
  });
  QSignalSpy done(handOff, &BurnProgramHandOff::finished);
  prompt.answers = {Answer::Yes};

  window->action("menPop_PrepisFirmware")->trigger();
  ASSERT_TRUE(done.count() > 0 || done.wait(20000)) << "the hand-off did not end";

  EXPECT_FALSE(visible);
  EXPECT_FALSE(portOpen);
  const qint64 start = number("start.txt"), end = number("end.txt");
  ASSERT_GE(start, 0) << "the burn program did not run";
  EXPECT_EQ(start, end) << "the simulator heard something while the burn program ran";
  QFile logFile(log());
  ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
  const QByteArray all = logFile.readAll();
  EXPECT_TRUE(all.left(start).contains(
      QByteArray::fromStdString("y2" + rewriteRequest(test::demo::kUnit, 0).substr(0, 6))));
  // After the program: the scan query again, and the tree is rebuilt.
  EXPECT_TRUE(all.mid(end).contains("y2\"")) << all.mid(end).left(200).toStdString();
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->session().ports().isOpen());
  EXPECT_NE(window->treeModel().findKey("QVE154"), 0);
}

}  // namespace
}  // namespace orv
