// The hand-off of a control unit to the burn program, in the main window on the simulated bus,
// with a fake burn program that records its start.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>

#include "SimBus.h"
#include "SimModule.h"
#include "firmware/BurnProgramIni.h"
#include "firmware/RewriteMode.h"
#include "firmware/ui/FirmwareTool.h"
#include "link/Frame.h"
#include "shell/SimulatedWindow.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"

namespace orv {
namespace {

using test::demo::kRelay;
using test::demo::kUnit;

// A burn program that notes each start in a file beside it.
QString writeFakeProgram(const QString& folder, const QString& name) {
  // Writes a shell script that appends one line to started.txt in its own folder each time it
  // runs, then makes it executable for its owner. starts() counts those lines.
  const QString path = folder + "/" + name;
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(QString("#!/bin/sh\necho started >> '%1/started.txt'\n").arg(folder).toUtf8());
  f.close();
  f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  return path;
}

class FirmwareHandOff : public ::testing::Test, public test::SimulatedWindow {
 protected:
  // Opens the simulated main window and finds the hand-off object by its object name. The fake
  // program is written into the fixture's temporary folder.
  void SetUp() override {
    startWindow();
    handOff = window->findChild<BurnProgramHandOff*>("FirmwareHandOff");
    ASSERT_NE(handOff, nullptr);
    program = writeFakeProgram(folder.path(), "burn.sh");
    // At the moment the program starts, records whether the window is shown, the port is open and
    // the refresh timer Tblik is running. Tests then check that all three were stopped for the
    // run.
    QObject::connect(handOff, &BurnProgramHandOff::programStarted, [this] {
      visibleWhileRunning = window->isVisible();
      portOpenWhileRunning = window->session().ports().isOpen();
      refreshWhileRunning = window->findChild<QTimer*>("Tblik")->isActive();
    });
    window->show();
  }

  // The hand-off's settings file path, turned into a local file name with Qt's file-name encoding.
  std::filesystem::path settingsFile() const {
    return QFile::encodeName(handOff->settingsFile()).toStdString();
  }
  void storePath(const QString& path) {
    ASSERT_EQ(storeBurnProgramPath(settingsFile(), QFile::encodeName(path).toStdString()), "");
  }
  QString storedPath() const {
    return QFile::decodeName(readBurnProgramPath(settingsFile()).c_str());
  }
  // Each start of the fake program adds one line, so counting newlines counts starts. If there is
  // no file, there were no starts.
  int starts() const {
    QFile f(folder.path() + "/started.txt");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return static_cast<int>(f.readAll().count('\n'));
  }
  sim::SimBus& bus() { return *window->session().ports().simulatedBus<sim::SimBus>(); }
  // Counts received frames whose bytes from the second one on begin with body. The first byte of
  // each frame is not compared.
  int framesStartingWith(const std::string& body) {
    int n = 0;
    for (const auto& f : bus().received())
      if (f.bytes.compare(1, body.size(), body) == 0) ++n;
    return n;
  }
  // Runs the entry for the selected node and waits for the hand-off's end.
  void runEntry() {
    // The spy is attached before the trigger, so a finished signal emitted during the trigger
    // itself is caught. The test waits only when nothing has arrived yet.
    QSignalSpy done(handOff, &BurnProgramHandOff::finished);
    window->action("menPop_PrepisFirmware")->trigger();
    if (done.isEmpty()) {
      ASSERT_TRUE(done.wait(10000)) << "the hand-off did not end";
    }
  }

  BurnProgramHandOff* handOff = nullptr;
  QString program;
  // All three flags start true, so a program that never starts makes the EXPECT_FALSE checks on
  // them fail.
  bool visibleWhileRunning = true;
  bool portOpenWhileRunning = true;
  bool refreshWhileRunning = true;
};

TEST_F(FirmwareHandOff, RunsTheProgramWithThePortClosedThenScansAgain) {
  storePath(program);
  selectFirst("QVE154");
  bus().clearReceived();
  // A single Yes is queued, taken by the first question the hand-off asks.
  prompt.answers = {Answer::Yes};

  runEntry();

  EXPECT_EQ(starts(), 1);
  EXPECT_FALSE(visibleWhileRunning);
  EXPECT_FALSE(portOpenWhileRunning);
  EXPECT_FALSE(refreshWhileRunning);
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(window->session().ports().isOpen());
  EXPECT_TRUE(window->findChild<QTimer*>("Tblik")->isActive());
  // The bus was scanned again and the tree rebuilt.
  EXPECT_GT(framesStartingWith("y2\""), 0);
  EXPECT_NE(window->treeModel().findKey("QVE154"), 0);
  ASSERT_FALSE(prompt.texts.empty());
  // The first message shown is text 174.
  EXPECT_EQ(prompt.texts.front(), RE(174));
}

// The rescan after the burn program rebuilds the tree: the control unit's panel does not stay.
TEST_F(FirmwareHandOff, TheEditorsAreEmptyAndHiddenAfterTheRescan) {
  storePath(program);
  selectFirst("QVE154");
  ASSERT_TRUE(window->widget("OvFr")->isVisible());
  prompt.answers = {Answer::Yes};

  runEntry();

  ASSERT_EQ(starts(), 1);
  for (const char* frame : {"Ram", "ReFr", "OvFr", "IRFr", "StFr(1)", "StFr(2)", "ULOZfr"})
    EXPECT_FALSE(window->widget(frame)->isVisible()) << frame;
  for (QWidget* w : window->widget("EditorColumn")->findChildren<QWidget*>())
    EXPECT_FALSE(isMarked(w)) << w->objectName().toStdString();
  // After the rebuild, no node is current.
  EXPECT_EQ(window->session().currentNode(), 0);
  // Selecting the unit again shows it.
  selectFirst("QVE154");
  EXPECT_TRUE(window->widget("OvFr")->isVisible());
  EXPECT_TRUE(window->widget("Ram")->isVisible());
}

TEST_F(FirmwareHandOff, TheSecondCodeIsTriedWhenTheFirstIsRefused) {
  storePath(program);
  selectFirst("QVE154");
  // The request for code index 0. The bus stays silent on exactly this command, so the hand-off
  // must move on to the next code for the program to start.
  const std::string first = rewriteRequest(kUnit, 0);
  sim::Fault refuse;
  refuse.kind = sim::FaultKind::Silence;
  refuse.command = first;
  bus().addFault(refuse);
  bus().clearReceived();
  prompt.answers = {Answer::Yes};

  runEntry();

  EXPECT_EQ(starts(), 1);
  ASSERT_FALSE(prompt.texts.empty());
  EXPECT_EQ(prompt.texts.front(), RE(174));
}

TEST_F(FirmwareHandOff, NeitherCodeAcceptedShowsTheFailure) {
  storePath(program);
  selectFirst("QVE154");
  sim::Fault refuse;
  refuse.kind = sim::FaultKind::Silence;
  // This fault matches the requests for both codes, as the two frames counted below show.
  refuse.command = "p" + kUnit;
  bus().addFault(refuse);
  bus().clearReceived();

  runEntry();

  // Each of the two requests went out once, with no repeats.
  EXPECT_EQ(framesStartingWith("y2p" + kUnit), 2);
  EXPECT_EQ(starts(), 0);
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_EQ(prompt.texts.front(), RE(173));
  EXPECT_EQ(prompt.kinds.front(), MessageKind::Error) << "a failure shows the error icon";
  EXPECT_TRUE(window->findChild<QTimer*>("Tblik")->isActive());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(FirmwareHandOff, AStalePathIsReplacedByTheDialogsChoice) {
  // The stored path names a file that does not exist, so the chooser must be asked once, its
  // choice started and then stored.
  storePath(folder.path() + "/gone.sh");
  int asked = 0;
  handOff->setProgramChooser([&] {
    ++asked;
    return program;
  });
  selectFirst("QVE154");
  prompt.answers = {Answer::Yes};

  runEntry();

  EXPECT_EQ(asked, 1);
  EXPECT_EQ(starts(), 1);
  EXPECT_EQ(storedPath(), program);
}

TEST_F(FirmwareHandOff, AChoiceThatCannotBeStoredIsReportedAndTheProgramStillRuns) {
  // A folder where the settings file belongs: nothing can be stored there.
  ASSERT_TRUE(QDir().mkpath(handOff->settingsFile() + "/inside"));
  handOff->setProgramChooser([&] { return program; });
  selectFirst("QVE154");
  prompt.answers = {Answer::Yes};

  runEntry();

  EXPECT_EQ(starts(), 1);
  // Two messages appear. The last is an error with title 74 whose text names the settings file
  // that could not be written.
  ASSERT_EQ(prompt.texts.size(), 2u);
  EXPECT_EQ(prompt.titles.back(), RE(74));
  EXPECT_EQ(prompt.kinds.back(), MessageKind::Error);
  EXPECT_NE(prompt.texts.back().find(handOff->settingsFile().toStdString()), std::string::npos)
      << prompt.texts.back();
  // The folder standing in the settings file's place is left as it was.
  EXPECT_TRUE(QFileInfo(handOff->settingsFile()).isDir());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(FirmwareHandOff, ARelayModuleGetsTheNotSupportedTextAndNoFrame) {
  storePath(program);
  // The node's tag holds the module's serial starting at its fourth character.
  const int node = selectFirst("QVR637");
  ASSERT_EQ(window->treeModel().node(node).tag.substr(3, 5), kRelay);
  bus().clearReceived();

  runEntry();

  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_EQ(prompt.texts.front(), RE(172));
  EXPECT_EQ(prompt.kinds.front(), MessageKind::Error) << "a failure shows the error icon";
  // No rewrite request frame goes out for a relay module.
  EXPECT_EQ(framesStartingWith("y2p"), 0);
  EXPECT_EQ(starts(), 0);
}

TEST_F(FirmwareHandOff, DecliningTheProgramEndsTheWindowAskingNothing) {
  storePath(program);
  selectFirst("QVE154");
  prompt.answers = {Answer::No};
  // The simulated bus outlives its port's closing.
  const sim::SimModule* unit = bus().module(kUnit);

  runEntry();

  EXPECT_EQ(starts(), 0);
  // After No, the window stays hidden and the program does not run. The unit has already been put
  // in rewrite mode.
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(prompt.texts.size(), 1u);
  EXPECT_TRUE(unit->rewriteMode());
}

}  // namespace
}  // namespace orv
