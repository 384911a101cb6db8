// The History and Compare windows in the main window on the simulated demo bus, used as a
// person uses them: clicks at points of the windows, answers to the questions.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "SimBus.h"
#include "SimModule.h"
#include "editors/ui/RelayPanel.h"
#include "files/Compare.h"
#include "records/DeviceRecord.h"
#include "journal/JournalKeeper.h"
#include "journal/ui/CompareWindow.h"
#include "journal/ui/HistoryWindow.h"
#include "records/ZarFile.h"
#include "shell/SimulatedWindow.h"
#include "RecordFieldEdit.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"

namespace orv {
namespace {

using test::withField;

// A click where a person sees the control: the window's child at that point gets it.
void clickAt(QWidget* control, QPoint inControl = {-1, -1}) {
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
  // A point of (-1, -1) stands for no point given; the control's centre is clicked then.
  if (inControl == QPoint(-1, -1)) inControl = control->rect().center();
  QWidget* top = control->window();
  const QPoint at = control->mapTo(top, inControl);
  // The top window's child at that point gets the click, so a widget lying over the control takes
  // it instead, as it would for a person, and the check on the next line fails when nothing is
  // there.
  QWidget* target = top->childAt(at);
  ASSERT_NE(target, nullptr) << control->objectName().toStdString();
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, at));
  // Work the click posts is run before the caller checks anything.
  test::SimulatedWindow::runPostedEvents();
}

// Each test gets a shown main window on the simulated bus, a journal in the test's folder and a
// prompt with no messages yet; file dialogs are answered from `chosen`.
class HistoryCompareTest : public ::testing::Test, public test::SimulatedWindow {
 protected:
  void SetUp() override {
    // Every file question is answered with `chosen`, so a test sets it before the action that
    // asks.
    chooseFile = [this](bool, const QString&) { return chosen; };
    startShownWindow();
    // A journal of this test's own.
    window->session().journal().setFolder(
        std::filesystem::path(folder.filePath("journal").toStdString()));
    // The simulated bus is kept so that tests read a module's record on the bus itself, not what
    // the window shows of it.
    bus = window->session().ports().simulatedBus<sim::SimBus>();
    ASSERT_NE(bus, nullptr);
    // Messages from starting the window are dropped, so the tests' counts and indexes of
    // prompt.texts start at zero.
    prompt.forget();
  }
  void TearDown() override { window.reset(); }

  // The serial must name a module on the simulated bus: what module() returns is used without a
  // check.
  std::string busRecord(const std::string& serial) { return bus->module(serial)->record(); }

  template <typename W>
  W* toolWindow(const char* entry) {
    // EXPECT rather than ASSERT because the helper returns a value; a missing entry gives nullptr,
    // which callers assert against.
    QAction* a = window->action(entry);
    EXPECT_NE(a, nullptr) << entry;
    if (!a) return nullptr;
    a->trigger();
    runPostedEvents();
    // The first child window of type W is taken, so each tool window is expected once under the
    // main window.
    auto* w = window->findChild<W*>();
    EXPECT_TRUE(w && w->isVisible()) << entry;
    return w;
  }

  // The last question asked: its default button must be No.
  void expectAskedWithDefaultNo(std::size_t index) {
    // The index is checked first, so the reads of buttons and defaults below stay in range.
    ASSERT_LT(index, prompt.defaults.size());
    EXPECT_EQ(prompt.buttons[index], Buttons::YesNo) << prompt.texts[index];
    EXPECT_EQ(prompt.defaults[index], Answer::No) << prompt.texts[index];
  }

  // A click on the check box of a field row of the comparison.
  void tick(CompareWindow* compare, const std::string& serial, const std::string& field) {
    QTreeWidgetItem* item = compare->fieldItem(serial, field);
    ASSERT_NE(item, nullptr) << field;
    compare->tree()->scrollToItem(item);
    // The click lands on the check box's rectangle in viewport coordinates; a click elsewhere on
    // the row would not tick it.
    clickAt(compare->tree()->viewport(), compare->tree()->checkBoxRect(item).center());
    // Confirms the click reached the check box and was not taken by something lying over it.
    ASSERT_EQ(item->checkState(0), Qt::Checked) << field;
  }

  sim::SimBus* bus = nullptr;
  std::optional<QString> chosen;
};

TEST_F(HistoryCompareTest, HistoryListsADownloadPutsItBackAndSavesTheStateBeforeIt) {
  // The relay's record before the edit, which the put back must restore.
  const std::string original = busRecord(test::demo::kRelay);
  const int node = clickFirst("QVR637");
  ASSERT_EQ(window->treeModel().node(node).text, test::demo::kRelay);
  QLineEdit* name = window->editors().find<RelayPanel>()->name(1);
  clickAt(name);
  // Everything is selected first, so the typed name replaces channel 1's name rather than adding
  // to it.
  name->selectAll();
  QTest::keyClicks(name, "Stairs");
  clickAt(window->widget("Uloz"));
  // A download that never reached the bus would leave nothing to list or put back.
  ASSERT_NE(busRecord(test::demo::kRelay), original) << "the download reached the module";

  auto* history = toolWindow<HistoryWindow>("menPopHistory");
  ASSERT_NE(history, nullptr);
  ASSERT_NE(history->modules()->currentItem(), nullptr);
  EXPECT_EQ(history->modules()->currentItem()->text(0).toStdString(), test::demo::kRelay)
      << "the tree's module is chosen";
  QTreeWidget* writes = history->writes();
  ASSERT_EQ(writes->topLevelItemCount(), 1);
  EXPECT_EQ(writes->topLevelItem(0)->text(1), "download");
  EXPECT_EQ(writes->topLevelItem(0)->text(2), "channel 1 name");

  // No to the question writes nothing; Yes puts the module back.
  clickAt(history->putBackButton());
  // No answer is queued, so the question is answered No; the module keeps the downloaded name.
  ASSERT_EQ(prompt.texts.size(), 1u);
  expectAskedWithDefaultNo(0);
  EXPECT_NE(busRecord(test::demo::kRelay), original);
  prompt.answers = {Answer::Yes};
  clickAt(history->putBackButton());
  // Three texts: the first question, the second question answered Yes, then one message that the
  // module was written.
  ASSERT_EQ(prompt.texts.size(), 3u) << "asked, then told once";
  expectAskedWithDefaultNo(1);
  EXPECT_EQ(prompt.texts[2], test::demo::kRelay + " written.");
  // The session's online record, the bus module and the tree node all hold the original again.
  EXPECT_EQ(window->session().onlineRecord(test::demo::kRelay, true), original);
  EXPECT_EQ(busRecord(test::demo::kRelay), original);
  EXPECT_EQ(window->treeModel().node(node).record(), original);
  // The put back is a write of its own, newest first.
  ASSERT_EQ(writes->topLevelItemCount(), 2);
  EXPECT_EQ(writes->topLevelItem(0)->text(1), "put back");
  EXPECT_EQ(writes->topLevelItem(0)->text(2), "channel 1 name");

  // The download chosen: the installation before it, saved as a file.
  const QRect downloadRow = writes->visualItemRect(writes->topLevelItem(1));
  clickAt(writes->viewport(), downloadRow.center());
  ASSERT_EQ(history->chosenWrite()->operation, "download");
  chosen = folder.filePath("before.zar");
  clickAt(history->saveButton());
  const ZarReadResult saved = readZarFile(std::filesystem::path(chosen->toStdString()));
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_EQ(saved.records.size(), test::demoRecordList().size());
  bool relaySaved = false;
  for (const std::string& r : saved.records)
    if (r.rfind(test::demo::kRelay, 0) == 0) relaySaved = r == original;
  EXPECT_TRUE(relaySaved);
  // Hidden files count too, so a temporary file left beside before.zar would be found.
  EXPECT_TRUE(QDir(folder.path()).entryList({"before.zar.*"}, QDir::Files | QDir::Hidden).isEmpty())
      << "no temporary file is left";
}

TEST_F(HistoryCompareTest, CompareListsTheDifferingFieldsAndWritesOrTakesTheChosenOnes) {
  // A file that differs from the bus in two fields of the relay.
  std::vector<std::string> records;
  const std::string bus10231 = busRecord(test::demo::kRelay);
  for (const std::string& r : test::demoRecordList()) {
    // The first five characters of a record are its serial.
    const std::string serial = r.substr(0, 5);
    // Only the relay's record differs from the bus, in two fields; every other record is copied
    // from the bus, so each other module should read as the same.
    records.push_back(serial == test::demo::kRelay
                          ? withField(withField(bus10231, "channel 1 name", "Hall"),
                                      "channel 2 name", "Porch")
                          : busRecord(serial));
  }
  const std::filesystem::path file(folder.filePath("other.zar").toStdString());
  // The file is written before the comparison opens it through the chosen path.
  ASSERT_TRUE(writeZarFile(file, records).ok);

  auto* compare = toolWindow<CompareWindow>("menToolCompare");
  ASSERT_NE(compare, nullptr);
  chosen = QString::fromStdString(file.string());
  clickAt(compare->openButton());
  QTreeWidgetItem* relay = compare->moduleItem(test::demo::kRelay);
  ASSERT_NE(relay, nullptr);
  EXPECT_EQ(relay->text(0).toStdString(), test::demo::kRelay + " QVR637: differs");
  ASSERT_EQ(relay->childCount(), 2);
  EXPECT_EQ(relay->child(0)->text(1), "channel 1 name");
  EXPECT_EQ(relay->child(0)->text(2), "Hall");
  EXPECT_EQ(relay->child(1)->text(1), "channel 2 name");
  EXPECT_EQ(relay->child(1)->text(2), "Porch");
  for (int i = 0; i < compare->tree()->topLevelItemCount(); ++i)
    if (compare->tree()->topLevelItem(i) != relay)
      EXPECT_TRUE(compare->tree()->topLevelItem(i)->text(0).endsWith(": same"))
          << compare->tree()->topLevelItem(i)->text(0).toStdString();

  // The first field's check box clicked; written after a Yes.
  tick(compare, test::demo::kRelay, "channel 1 name");
  prompt.answers = {Answer::Yes};
  clickAt(compare->writeButton());
  // At least the question and the message that follows it; the check does not pin the count.
  ASSERT_GE(prompt.texts.size(), 2u);
  expectAskedWithDefaultNo(0);
  EXPECT_EQ(prompt.texts[1], "Modules written: " + test::demo::kRelay);
  EXPECT_EQ(DeviceRecord(busRecord(test::demo::kRelay)).name(1), "Hall");
  // Only the ticked field was written: channel 2's name is still what the bus held before.
  EXPECT_EQ(DeviceRecord(busRecord(test::demo::kRelay)).name(2),
            DeviceRecord(bus10231).name(2));
  // The item is looked up again instead of reusing the one from before the write.
  relay = compare->moduleItem(test::demo::kRelay);
  ASSERT_NE(relay, nullptr);
  ASSERT_EQ(relay->childCount(), 1) << "the written field is the same now";
  EXPECT_EQ(relay->child(0)->text(1), "channel 2 name");

  // The other field taken from the bus into the file: the module is the same everywhere.
  prompt.forget();
  tick(compare, test::demo::kRelay, "channel 2 name");
  prompt.answers = {Answer::Yes};
  clickAt(compare->takeButton());
  // Taking into a file asks once and tells nothing afterwards.
  ASSERT_EQ(prompt.texts.size(), 1u);
  expectAskedWithDefaultNo(0);
  relay = compare->moduleItem(test::demo::kRelay);
  ASSERT_NE(relay, nullptr);
  EXPECT_EQ(relay->text(0).toStdString(), test::demo::kRelay + " QVR637: same");
  const ZarReadResult saved = readZarFile(file);
  ASSERT_TRUE(saved.ok);
  EXPECT_EQ(saved.records.size(), records.size());
  // Every relay record in the file now equals the bus's record.
  for (const std::string& r : saved.records)
    if (r.rfind(test::demo::kRelay, 0) == 0) EXPECT_EQ(r, busRecord(test::demo::kRelay));
}

TEST_F(HistoryCompareTest, TheOnlineFileKeepsItsRecordsAndTakesTheChosenFieldsAsAnEdit) {
  // The demo installation with another name on the relay's first channel, online.
  const std::string onBus = busRecord(test::demo::kRelay);
  std::vector<std::string> records = test::demoRecordList();
  for (std::string& r : records)
    if (r.rfind(test::demo::kRelay, 0) == 0) r = withField(onBus, "channel 1 name", "Hall");
  const std::filesystem::path file(folder.filePath("house.zar").toStdString());
  ASSERT_TRUE(writeZarFile(file, records).ok);
  // The working folder is saved and restored around the opening of the file, which may change it.
  const QString before = QDir::currentPath();
  chosen = QString::fromStdString(file.string());
  window->files().openCommand();
  QDir::setCurrent(before);
  const DeviceTree& tree = window->treeModel();
  // The root marked QVO shows the file was opened as the online file.
  ASSERT_EQ(tree.node(1).marker(), "QVO");
  int node = 0;
  // The file's relay node is the one marked ON2 with the relay's serial; the last such node found
  // is kept.
  for (int i = 1; i <= tree.count(); ++i)
    if (tree.node(i).text == test::demo::kRelay && tree.node(i).marker() == "ON2") node = i;
  ASSERT_NE(node, 0);
  const std::string fileRecord = tree.node(node).record();
  ASSERT_EQ(DeviceRecord(fileRecord).name(1), "Hall");

  auto* compare = toolWindow<CompareWindow>("menPopCompare");
  ASSERT_NE(compare, nullptr);
  QTreeWidgetItem* relay = compare->moduleItem(test::demo::kRelay);
  ASSERT_NE(relay, nullptr);
  ASSERT_EQ(relay->childCount(), 1);
  EXPECT_EQ(relay->child(0)->text(1), "channel 1 name");
  // Reading the bus for the comparison leaves the file's record as it was.
  EXPECT_EQ(tree.node(node).record(), fileRecord) << "reading the bus leaves the file's record";

  // Taken into the online file: an edit of the locked file, not yet on the disk.
  tick(compare, test::demo::kRelay, "channel 1 name");
  prompt.answers = {Answer::Yes};
  clickAt(compare->takeButton());
  ASSERT_EQ(prompt.texts.size(), 1u);
  expectAskedWithDefaultNo(0);
  // The node now holds the bus's record, so the comparison shows no field left for the relay.
  EXPECT_EQ(tree.node(node).record(), onBus);
  relay = compare->moduleItem(test::demo::kRelay);
  ASSERT_NE(relay, nullptr);
  EXPECT_EQ(relay->childCount(), 0);
  EXPECT_TRUE(window->files().onlineFile().state().unsaved);
  const ZarReadResult saved = readZarFile(file);
  ASSERT_TRUE(saved.ok);
  // The file on disk still holds what was written before; the taken field waits there until the
  // file is saved.
  EXPECT_EQ(saved.records, records) << "a locked file waits for Save";
}

}  // namespace
}  // namespace orv
