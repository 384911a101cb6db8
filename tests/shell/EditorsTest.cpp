// The editors in the main window: records loaded into the header and relay panels, change
// marks, the per-module address and the record rebuild, on the simulated demo bus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <optional>

#include "SimBus.h"
#include "VirtualClock.h"
#include "editors/ui/DaliGroupPanel.h"
#include "editors/ui/HeaderPanel.h"
#include "editors/ui/LevelPanel.h"
#include "editors/ui/RelayPanel.h"
#include "records/DeviceRecord.h"
#include "records/Encoders.h"
#include "records/RecordText.h"
#include "shell/HelpWindow.h"
#include "shell/MainWindow.h"
#include "shell/SimulatedWindow.h"
#include "shell/StatusPanels.h"
#include "support/DemoRecords.h"
#include "support/ScriptedPrompt.h"
#include "text/Cp1250.h"
#include "text/Texts.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/ChangeMarks.h"

namespace orv {
namespace {

// Fixture for every test below: each test gets a freshly started main window on the simulated demo
// bus, plus the scripted prompt, the virtual clock and the field/mark helpers inherited from the
// simulated-window base.
class EditorsTest : public ::testing::Test, protected test::SimulatedWindow {
 protected:
  void SetUp() override { startWindow(); }

  // Returns the tree node of the first module of that model and selects it, so that the editor
  // panels are loaded from its record before the test touches them.
  int select(const std::string& model) { return selectFirst(model); }

  // The "Uloz" button is the download button; its enabled state is the window's own verdict on
  // whether any editor holds a change, so several tests use it as the single check for "something
  // is marked".
  bool ulozEnabled() { return window->widget("Uloz")->isEnabled(); }
};

// Field positions are one-based and relay block k starts at 31*k-15: for k = 1 the two-character
// address sits at 16 and the 22-character name at 25 (nine characters into the block). The panel
// shows the CP1250 name converted and trimmed.
TEST_F(EditorsTest, RelayModuleFillsTheSixRowsWithoutMarks) {
  const int node = select("QVR637");
  RelayPanel* relay = window->editors().find<RelayPanel>();
  const std::string record = window->treeModel().node(node).record();
  // All six rows are compared, and none may carry a change mark straight after loading.
  for (int k = 1; k <= 6; ++k) {
    const QString name = QString::fromStdString(cp1250ToUtf8(field(record, 31 * k - 6, 22)));
    EXPECT_EQ(relay->name(k)->text(), name.trimmed()) << k;
    EXPECT_EQ(relay->address(k)->text().toInt(), std::stoi(field(record, 31 * k - 15, 2))) << k;
    EXPECT_FALSE(isMarked(relay->name(k))) << k;
    EXPECT_FALSE(isMarked(relay->address(k))) << k;
  }
  // The relay frame must be shown for this model, and a freshly loaded module offers nothing to
  // download.
  EXPECT_TRUE(window->widget("ReFr")->isVisibleTo(window.get()));
  EXPECT_FALSE(ulozEnabled());
}

TEST_F(EditorsTest, TypingTheOldNameBackLeavesNoMark) {
  select("QVR637");
  QLineEdit* name = window->editors().find<RelayPanel>()->name(2);
  const QString old = name->text();
  // One extra character makes the box differ from the loaded value: it gets a mark, a tooltip made
  // of the RE(82) text followed by the old value, the download button and the per-row transfer
  // control.
  name->setText(old + "x");
  EXPECT_TRUE(isMarked(name));
  EXPECT_EQ(name->toolTip(), QString::fromStdString(RE(82)) + old);
  EXPECT_TRUE(ulozEnabled());
  EXPECT_TRUE(window->widget("PrenSouJed(1)")->isVisibleTo(window.get()));
  // Typing the original text back clears the mark and disables the download again, so marks
  // compare against the loaded value and do not merely record that an edit happened.
  name->setText(old);
  EXPECT_FALSE(isMarked(name));
  EXPECT_FALSE(ulozEnabled());
}

TEST_F(EditorsTest, HeaderSlidersShowMillisecondsAndMarkThem) {
  select("QVR637");
  HeaderPanel* header = window->editors().header();
  // Both sliders get the same position, 9, yet show 180 and 900 milliseconds, so each slider has
  // its own scale.
  header->slider(1)->setValue(9);
  header->slider(2)->setValue(9);
  EXPECT_EQ(header->milliseconds(1)->text(), "180");
  EXPECT_EQ(header->milliseconds(2)->text(), "900");
  // The mark is checked against the previous value rather than assumed, because the loaded record
  // may already hold 180.
  EXPECT_EQ(isMarked(header->milliseconds(1)),
            header->milliseconds(1)->text() != previousValue(header->milliseconds(1)));
  // The millisecond value reaches the header values the record is built from, not only the label.
  EXPECT_EQ(header->values().filterMs, 180);
}

TEST_F(EditorsTest, ModuleAddressDrivesTheRelayAddresses) {
  select("QVR637");
  HeaderPanel* header = window->editors().header();
  ASSERT_FALSE(header->address()->isHidden());
  // Setting the text triggers the clamp at once, without any focus change.
  header->address()->setText("99");  // clamped to the largest relay module address
  EXPECT_EQ(header->address()->text(), "15");
  // The channel addresses follow 6*M + k from the module address M: with M = 15, channel 1 gets 91
  // and channel 6 gets 96.
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(window->editors().find<RelayPanel>()->address(k)->text(), QString::number(90 + k))
        << k;
}

TEST_F(EditorsTest, ModuleAddressFollowsConsecutiveChannelAddressesOnly) {
  const int node = select("QVR637");
  DeviceTree& tree = window->treeModel();
  // The tag is the record with a three-character marker in front, which is why every field
  // position below is shifted by 3 from the record position.
  std::string tag = tree.node(node).tag;
  for (int k = 1; k <= 6; ++k)
    setField(tag, 3 + 31 * k - 15, k == 4 ? "40" : std::to_string(12 + k));
  // The tag is checked for changes first and then loaded into the frames, the same pair of calls a
  // real reload uses.
  window->view().Tag_KontrolaZmen(tag);
  window->view().Tag_ZTaguDoFramu(tag);
  HeaderPanel* header = window->editors().header();
  // Not consecutive: no module address stands for them, and loading changes none of them.
  EXPECT_EQ(header->address()->text(), "");
  EXPECT_FALSE(isMarked(header->address()));
  QLineEdit* fourth = window->editors().find<RelayPanel>()->address(4);
  EXPECT_EQ(fourth->text(), "40");
  EXPECT_FALSE(isMarked(fourth));
  EXPECT_FALSE(ulozEnabled());
  // The user's module address readdresses them.
  header->address()->setText("2");
  EXPECT_EQ(fourth->text(), "16");
  EXPECT_TRUE(isMarked(fourth));
  EXPECT_EQ(fourth->toolTip(), QString::fromStdString(RE(82)) + "40");

  // With channel 4 stored as 16 the addresses are 13 to 18, i.e. 6*2 + k for every k, so loading
  // gives module address 2 and nothing differs from what is stored.
  setField(tag, 3 + 31 * 4 - 15, "16");
  window->view().Tag_KontrolaZmen(tag);
  window->view().Tag_ZTaguDoFramu(tag);
  EXPECT_EQ(header->address()->text(), "2");
  EXPECT_FALSE(isMarked(header->address()));
  EXPECT_FALSE(isMarked(window->editors().find<RelayPanel>()->address(4)));
}

TEST_F(EditorsTest, BankLeftEmptyBecomesZero) {
  select("QVR637");
  QLineEdit* bank = window->editors().header()->bank();
  // Focus-out only reaches the box while the window is the active one, so the window is activated
  // before focus is moved.
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  bank->setFocus();
  // The box is emptied and focus then moves to another editor; the empty text is replaced by "0"
  // when the box loses focus.
  bank->clear();
  window->editors().find<RelayPanel>()->name(1)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(bank->text(), "0");
}

TEST_F(EditorsTest, RebuildKeepsTheLayoutAndRefusesWhatItCannotRebuild) {
  const int node = select("QVR637");
  DeviceTree& tree = window->treeModel();
  // The "ON1" marker lets the rebuild write into this node's tag, and selecting another module and
  // coming back reloads the panels from the changed tag.
  tree.node(node).tag.replace(0, 3, "ON1");
  window->tree()->selectNode(tree.findKey("QVD174"));
  window->tree()->selectNode(node);
  const std::size_t length = tree.node(node).tag.size();
  // A 30-character name goes into a 22-character field: the rebuild keeps the first 22 characters
  // and the tag's length, so the later blocks stay in place.
  window->editors().find<RelayPanel>()->name(1)->setText("A name of thirty characters..");
  window->view().RebuildRecordFromEditors();
  EXPECT_EQ(tree.node(node).tag.size(), length);
  EXPECT_EQ(field(tree.node(node).record(), 31 - 6, 22), "A name of thirty chara");

  // The QVM147 record is refused: the tag is left untouched and the RE(201) message is shown.
  const int climate = select("QVM147");
  tree.node(climate).tag.replace(0, 3, "ON1");
  window->tree()->selectNode(node);
  window->tree()->selectNode(climate);
  const std::string before = tree.node(climate).tag;
  // The prompt log is emptied before each rebuild so that only the messages of that rebuild are
  // checked.
  prompt.texts.clear();
  window->view().RebuildRecordFromEditors();
  EXPECT_EQ(tree.node(climate).tag, before);
  ASSERT_FALSE(prompt.texts.empty());
  EXPECT_EQ(prompt.texts.back(), RE(201));

  // The control unit's and the IR interface's own fields have no editors: the stored record
  // stands, without a message.
  for (const char* model : {"QVE154", "QVW281"}) {
    const int kept = select(model);
    tree.node(kept).tag.replace(0, 3, "ON1");
    window->tree()->selectNode(node);
    window->tree()->selectNode(kept);
    const std::string stored = tree.node(kept).tag;
    prompt.texts.clear();
    window->view().RebuildRecordFromEditors();
    EXPECT_EQ(tree.node(kept).tag, stored) << model;
    EXPECT_TRUE(prompt.texts.empty()) << model;
  }
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// A relay record at firmware 1.10 made from a 1.11 one: no time unit digit in the blocks.
std::string relayRecord110(const std::string& record111) {
  // Keeps the 15 header characters and puts ':' at the twelfth one, then keeps each 31-character
  // block without its ninth character. A 1.11 record of 15 + 6*31 = 201 characters becomes 15 +
  // 6*30 = 195.
  std::string out = record111.substr(0, 15);
  out[11] = ':';
  for (int k = 1; k <= 6; ++k) {
    const std::string block = field(record111, 31 * k - 15, 31);
    out += block.substr(0, 8) + block.substr(9, 22);
  }
  return out;
}

TEST_F(EditorsTest, RelayRecordSurvivesPanelsAndRebuildForEveryFirmware) {
  const int node = select("QVR637");
  DeviceTree& tree = window->treeModel();
  const std::string record111 = tree.node(node).record();
  // Both records are run through the same load and rebuild; the size streamed with a failure tells
  // which of the two broke, 201 or 195.
  for (const std::string& record : {record111, relayRecord110(record111)}) {
    // The tag is written directly and the panels are reloaded by selecting another module and this
    // one again; the rebuild must then give back the same bytes.
    tree.node(node).tag = "ON1" + record;
    window->tree()->selectNode(tree.findKey("QVD174"));
    window->tree()->selectNode(node);
    window->view().RebuildRecordFromEditors();
    EXPECT_EQ(tree.node(node).record(), record) << record.size();
  }
}

TEST_F(EditorsTest, LevelRecordsSurvivePanelsAndRebuild) {
  DeviceTree& tree = window->treeModel();
  // The node to step away to is the first child of the relay model's tree entry.
  const int away = tree.children(tree.findKey("QVR637")).front();
  // Each model is loaded from its own record with the "ON1" marker and rebuilt; it must come back
  // byte for byte and without any message.
  for (const char* model : {"QVD174", "QVD259", "QVA243", "QVT186", "QVT193", "QVF278", "QVB135"}) {
    const int node = select(model);
    const std::string record = tree.node(node).record();
    tree.node(node).tag = "ON1" + record;
    window->tree()->selectNode(away);
    window->tree()->selectNode(node);
    prompt.texts.clear();
    window->view().RebuildRecordFromEditors();
    EXPECT_TRUE(prompt.texts.empty()) << model;
    EXPECT_EQ(tree.node(node).record(), record) << model;
  }
  // The gateway's input assignment is not rebuilt: the length test refuses it.
  const int gateway = select("QVF162");
  // The gateway keeps its stored record as its marker is changed, so a refused rebuild can be told
  // apart by comparing the whole tag.
  tree.node(gateway).tag.replace(0, 3, "ON1");
  window->tree()->selectNode(away);
  window->tree()->selectNode(gateway);
  const std::string before = tree.node(gateway).tag;
  prompt.texts.clear();
  window->view().RebuildRecordFromEditors();
  EXPECT_EQ(tree.node(gateway).tag, before);
  ASSERT_FALSE(prompt.texts.empty());
  EXPECT_EQ(prompt.texts.back(), RE(201));
}

TEST_F(EditorsTest, OnLineRelayStateFollowsTheSimulatedModule) {
  select("QVR637");
  RelayPanel* relay = window->editors().find<RelayPanel>();
  // Ticking the on-line box is what enables the per-output state buttons.
  relay->onLineBox()->setChecked(true);
  ASSERT_TRUE(relay->onLine());
  QToolButton* state = relay->state(1);
  ASSERT_TRUE(state->isEnabled());
  EXPECT_FALSE(state->isChecked());
  state->click();  // switches output 1 on
  // The simulated module is found by the serial shown in the header, so the button is checked
  // against the module the panel is showing.
  sim::SimModule* module = window->session().ports().simulatedBus<sim::SimBus>()->module(
      window->editors().header()->serial()->text().toStdString());
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->outputOn(1));
  // The module's output is changed behind the panel's back; only refreshStates brings the button
  // back in line with it.
  module->setOutput(1, false);  // switched off on the bus: the refresh follows
  relay->refreshStates();
  EXPECT_FALSE(state->isChecked());
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST_F(EditorsTest, AModuleThatCouldNotBeReadOffersNothingToDownload) {
  // Without quick communication selecting a module reads it again; its channel answers are
  // lost after the header, and the user gives up.
  window->action("menRych")->setChecked(false);
  const int dimmer = select("QVD259");
  const DeviceTree& tree = window->treeModel();
  const int relay = tree.children(tree.findKey("QVR637")).front();
  const std::string stored = tree.node(relay).tag;
  // The fault silences the relay module's answers to command "1", so its read fails after the
  // header has been read.
  window->session().ports().simulatedBus<sim::SimBus>()->addFault(
      {.kind = sim::FaultKind::Silence, .serial = tree.node(relay).text, .command = "1"});
  // The prompt is reset before the read so that the failure report is the only text expected.
  prompt.forget();
  window->tree()->selectNode(relay);
  EXPECT_FALSE(prompt.texts.empty());  // the failed read was reported
  // The failed read leaves the stored tag as it was, and neither the header frame nor the download
  // controls are offered.
  EXPECT_EQ(tree.node(relay).tag, stored);
  EXPECT_FALSE(window->widget("Ram")->isVisibleTo(window.get()));
  EXPECT_FALSE(window->widget("ULOZfr")->isVisibleTo(window.get()));
  EXPECT_FALSE(ulozEnabled());
  // Confirms that the dimmer and the relay are different nodes, so the selection above really
  // moved.
  EXPECT_NE(dimmer, relay);

  // Reading every module names the one left unread and keeps its record.
  window->bus().readAllModules();
  EXPECT_EQ(window->statusPanels()->statusText(), "Modules not read: 10231");
  EXPECT_EQ(window->treeModel().node(relay).tag, stored);
}

// Fixture for leaving an edited module, checking for each answer to the RE(133) question what
// happens to the tree and to the simulated module.
class LeavingChangesTest : public EditorsTest {
 protected:
  // Edits the relay module's first name and selects the single-channel dimmer.
  void editAndLeave(Answer answer) {
    // The relay's first name is changed, then one answer is queued and selection moves to the
    // first child of the QVD174 entry, which must raise the question.
    relayNode = select("QVR637");
    oldName = window->editors().find<RelayPanel>()->name(1)->text();
    window->editors().find<RelayPanel>()->name(1)->setText("Changed name");
    prompt.texts.clear();
    prompt.answers = {answer};
    dimmerNode = window->treeModel().children(window->treeModel().findKey("QVD174")).front();
    window->tree()->selectNode(dimmerNode);
    ASSERT_FALSE(prompt.texts.empty());
    EXPECT_EQ(prompt.texts.front(), RE(133));
    // Enter keeps the edits and the module: Cancel is the default.
    EXPECT_EQ(prompt.defaults.front(), std::optional<Answer>(Answer::Cancel));
  }
  // Reads the first relay name from the simulated module's own record, at position 25 with 22
  // characters, so a test can tell whether anything was downloaded.
  std::string moduleName() {
    sim::SimModule* m = window->session().ports().simulatedBus<sim::SimBus>()->module(
        window->treeModel().node(relayNode).text);
    return field(m->record(), 31 - 6, 22);
  }
  // Node numbers start at 1, so 0 stands for "not set yet".
  int relayNode = 0;
  int dimmerNode = 0;
  QString oldName;
};

TEST_F(LeavingChangesTest, CancelStaysOnTheEditedModule) {
  editAndLeave(Answer::Cancel);
  EXPECT_EQ(window->tree()->currentNode(), relayNode);
  EXPECT_EQ(window->session().currentNode(), relayNode);
  EXPECT_EQ(window->editors().find<RelayPanel>()->name(1)->text(), "Changed name");
}

// A real mouse click goes through the tree's own selection handling, so after Cancel the click's
// selection has to be taken back, not just ignored.
TEST_F(LeavingChangesTest, CancelAfterAClickSelectsTheShownNodeAgain) {
  relayNode = select("QVR637");
  window->editors().find<RelayPanel>()->name(1)->setText("Changed name");
  prompt.forget();
  prompt.answers = {Answer::Cancel};
  dimmerNode = window->treeModel().children(window->treeModel().findKey("QVD174")).front();
  window->show();
  // The tree items only have on-screen rectangles once the window is shown and exposed and the
  // tree is expanded.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  DeviceTreeView* tree = window->tree();
  tree->expandAll();
  const QRect target = tree->visualItemRect(tree->item(dimmerNode));
  ASSERT_TRUE(target.isValid());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, target.center());
  QApplication::processEvents();
  // Exactly one question is expected, so the selection that puts the relay back must not ask
  // again.
  ASSERT_EQ(prompt.texts, std::vector<std::string>{RE(133)});
  EXPECT_EQ(tree->currentNode(), relayNode);
  // Both the current node and the selected items must return to the relay; otherwise the tree
  // would show a node different from the editors.
  EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{tree->item(relayNode)});
  EXPECT_EQ(window->session().currentNode(), relayNode);
  EXPECT_EQ(window->editors().find<RelayPanel>()->name(1)->text(), "Changed name");
}

TEST_F(LeavingChangesTest, NoLeavesWithoutDownloading) {
  editAndLeave(Answer::No);
  EXPECT_EQ(window->session().currentNode(), dimmerNode);
  // The module's name is still the old one; it is CP1250 and padded, so it is converted and
  // trimmed before comparing with the panel text.
  EXPECT_EQ(QString::fromStdString(cp1250ToUtf8(moduleName())).trimmed(), oldName);
}

TEST_F(LeavingChangesTest, YesDownloadsThenLeaves) {
  editAndLeave(Answer::Yes);
  EXPECT_EQ(window->session().currentNode(), dimmerNode);
  // The download writes the name padded to the 22-character field.
  EXPECT_EQ(moduleName(), ZAROVNEJ("Changed name", 22));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

class LevelEditorsTest : public EditorsTest {
 protected:
  // Finds the simulated module whose serial is shown in the header.
  sim::SimModule* shownModule() {
    return window->session().ports().simulatedBus<sim::SimBus>()->module(
        window->editors().header()->serial()->text().toStdString());
  }
  void download() {
    // The download is only clicked when the window offers it; a click on a disabled button would
    // silently do nothing.
    ASSERT_TRUE(ulozEnabled());
    QTest::mouseClick(qobject_cast<QPushButton*>(window->widget("Uloz")), Qt::LeftButton);
  }
};

TEST_F(LevelEditorsTest, DimmerEditsAreDownloadedAndReadBack) {
  const int dimmer = select("QVD259");
  LevelPanel* level = window->editors().find<LevelPanel>();
  ASSERT_EQ(level->channelCount(), 2);
  const std::string before = window->treeModel().node(dimmer).record();
  // The slider and the level box share row and column numbers, so the slider's change shows up in
  // level(2, 2).
  level->slider(2, 2)->setValue(77);  // maximum of row 2
  level->name(1)->setText("Hall ceiling");
  EXPECT_TRUE(isMarked(level->level(2, 2)));
  EXPECT_TRUE(isMarked(level->name(1)));
  download();

  // The module holds the new values and the panels show them without marks.
  const DeviceRecord module(shownModule()->record());
  EXPECT_EQ(module.number(2, BlockField::Maximum), 77);
  EXPECT_EQ(module.name(1), "Hall ceiling");
  // The second channel's name was not edited and must survive the download unchanged.
  EXPECT_EQ(module.name(2), DeviceRecord(before).name(2));
  EXPECT_FALSE(isMarked(level->level(2, 2)));
  EXPECT_FALSE(ulozEnabled());

  // Selecting another module and coming back reloads the panels; the downloaded values must show
  // with no marks and nothing to download.
  select("QVR637");
  window->tree()->selectNode(dimmer);
  EXPECT_EQ(level->level(2, 2)->text(), "77");
  EXPECT_EQ(level->name(1)->text(), "Hall ceiling");
  EXPECT_FALSE(isMarked(level->name(1)));
  EXPECT_FALSE(ulozEnabled());
}

TEST_F(LevelEditorsTest, DaliGatewayDownloadKeepsWhatWasNotEdited) {
  const int gateway = select("QVF162");
  const std::string before = window->treeModel().node(gateway).record();
  DaliGroupPanel* groups = window->editors().find<DaliGroupPanel>();
  // Only group 9's name is edited.
  groups->nameBox(9)->setText("Corridor");
  EXPECT_TRUE(isMarked(groups->nameBox(9)));
  EXPECT_TRUE(ulozEnabled());
  download();
  const DeviceRecord module(shownModule()->record());
  const DeviceRecord old(before);
  EXPECT_EQ(module.name(9), "Corridor");
  // All 15 groups except 9 are compared by name and by address with the record read before the
  // edit.
  for (int g = 1; g <= 15; ++g) {
    if (g == 9) continue;
    EXPECT_EQ(module.name(g), old.name(g)) << g;
    EXPECT_EQ(module.address(g).value, old.address(g).value) << g;
  }
  // The two DALI input assignments have no editor here and must pass through the download
  // unchanged.
  EXPECT_EQ(module.daliInputs().input1, old.daliInputs().input1);
  EXPECT_EQ(module.daliInputs().input2, old.daliInputs().input2);
  EXPECT_FALSE(ulozEnabled());
}

TEST_F(LevelEditorsTest, OnLineDimmingDrivesTheModuleAndTheRefreshShowsIt) {
  // Address mode 1 keeps the stored addresses, so going on line does not readdress the module
  // first.
  window->setAddressMode(1);  // the stored addresses stand as they are
  const int dimmer = select("QVD259");
  LevelPanel* level = window->editors().find<LevelPanel>();
  // The panel's minimum and maximum are remembered; going on line must not change them on screen.
  const QString keptMinimum = level->level(1, 0)->text();
  const QString keptMaximum = level->level(1, 2)->text();
  QCheckBox* onLine = level->onLineBox(1);
  ASSERT_TRUE(onLine->isEnabled());
  onLine->click();
  ASSERT_TRUE(level->onLine(1));

  // Opened to the full range on the module and in the stored record.
  const DeviceRecord module(shownModule()->record());
  EXPECT_EQ(module.number(1, BlockField::Minimum), 0);
  EXPECT_EQ(module.number(1, BlockField::Maximum), 99);
  const DeviceRecord stored(window->treeModel().node(dimmer).record());
  EXPECT_EQ(stored.number(1, BlockField::Minimum), 0);
  EXPECT_EQ(stored.number(1, BlockField::Maximum), 99);
  EXPECT_EQ(level->level(1, 0)->text(), keptMinimum);
  EXPECT_EQ(level->level(1, 2)->text(), keptMaximum);

  // The level reaches the module only once the virtual clock has been advanced, so the test moves
  // it on by 200 ms before checking.
  level->slider(1, 1)->setValue(42);
  clock.advanceMs(200);
  EXPECT_EQ(shownModule()->level(1), 42);
  window->bus().refreshTick();
  EXPECT_EQ(level->levelLabel(1)->text(), "42 %");
  // A level changed on the module is shown by the next refresh tick, which gives the bus-to-panel
  // direction.
  shownModule()->setLevel(1, 17);
  window->bus().refreshTick();
  EXPECT_EQ(level->levelLabel(1)->text(), "17 %");
}

TEST_F(LevelEditorsTest, UploadFromModuleMarksWhatTheModuleChangedAndUploadRestores) {
  select("QVD174");
  QLineEdit* bank = window->editors().header()->bank();
  const QString storedBank = bank->text();
  HeaderValues changed = window->editors().header()->values();
  // Adding 1 modulo 10 keeps the bank in 0..9 and always differs from the old value: 9 becomes 0.
  changed.bank = (changed.bank + 1) % 10;
  // Sets the simulated module's answer to 'P' to the header encoded from the changed values
  // without its first seven characters; has_value shows the module took it.
  ASSERT_TRUE(shownModule()->answer('P', KodZ(changed, "").substr(7)).has_value());

  // Obnovit2 takes the values from the module: the bank shows the new value and is marked against
  // the stored one, and the download is offered.
  window->view().Obnovit2();
  EXPECT_EQ(bank->text().toInt(), changed.bank);
  EXPECT_TRUE(isMarked(bank));
  EXPECT_EQ(bank->toolTip(), QString::fromStdString(RE(82)) + storedBank);
  EXPECT_TRUE(ulozEnabled());

  // Obnovit goes back to the stored record, which clears the mark and the download.
  window->view().Obnovit();
  EXPECT_EQ(bank->text(), storedBank);
  EXPECT_FALSE(isMarked(bank));
  EXPECT_FALSE(ulozEnabled());
}

TEST_F(LevelEditorsTest, RefreshBlinksTheControlUnitsBlinkingLeds) {
  select("QVE154");
  QWidget* panel = window->widget("OvFr");
  ASSERT_TRUE(panel->isVisibleTo(window.get()));
  // The two LED labels are found by object name inside the control unit's frame.
  auto* blinking = panel->findChild<QLabel*>("OVLPop(5)");
  auto* steady = panel->findChild<QLabel*>("OVLPop(6)");
  ASSERT_TRUE(blinking && steady);
  // State "3" blinks and state "1" is steady; the steady label's colour is taken before any tick
  // so it can be compared afterwards.
  blinking->setProperty("ledState", "3");
  steady->setProperty("ledState", "1");
  const QColor steadyColour = steady->palette().color(QPalette::Window);
  const QColor first(0x7f, 0xff, 0x40);   // 4259711
  const QColor second(0x7f, 0xdf, 0x70);  // 7397247
  // Each refresh tick swaps the blinking label between the two colours, starting with the first,
  // while the steady label keeps its colour.
  window->bus().refreshTick();
  EXPECT_EQ(blinking->palette().color(QPalette::Window), first);
  window->bus().refreshTick();
  EXPECT_EQ(blinking->palette().color(QPalette::Window), second);
  window->bus().refreshTick();
  EXPECT_EQ(blinking->palette().color(QPalette::Window), first);
  EXPECT_EQ(steady->palette().color(QPalette::Window), steadyColour);
}

TEST_F(LevelEditorsTest, ReloadForgetsTheShownModuleAndStartsAgain) {
  select("QVD174");
  window->editors().find<LevelPanel>()->name(1)->setText("Landing");
  download();
  // Reload drops the shown module, so nothing is current (node 0) and the header frame is hidden,
  // but the tree is built again with the demo modules.
  window->reload();
  EXPECT_EQ(window->session().currentNode(), 0);
  EXPECT_FALSE(window->widget("Ram")->isVisibleTo(window.get()));
  EXPECT_NE(window->treeModel().findKey("QVD174"), 0);
  // The simulated module still holds what was downloaded to it.
  select("QVD174");
  // The name comes back from the simulated module, which keeps the downloaded record across a
  // reload.
  EXPECT_EQ(window->editors().find<LevelPanel>()->name(1)->text(), "Landing");
}

TEST_F(LevelEditorsTest, LanguageSwitchKeepsTheCaptionsOfTheShownModel) {
  select("QVF162");
  window->switchLanguage(1);
  // The frame is fetched once and checked in both languages, so its title is rewritten on the same
  // widget rather than on a new one.
  const QGroupBox* input = window->editors().find<LevelPanel>()->frame(1);
  EXPECT_TRUE(input->title().contains(QString::fromStdString(RE(214))))
      << input->title().toStdString();
  window->switchLanguage(0);
  EXPECT_TRUE(input->title().contains(QString::fromStdString(RE(214))))
      << input->title().toStdString();
  // The climate unit's temperature unit must keep its caption after a language switch.
  select("QVM147");
  window->switchLanguage(1);
  EXPECT_EQ(window->editors().find<LevelPanel>()->unit(1, 2)->text(), "°C");
  window->switchLanguage(0);
}

TEST_F(LevelEditorsTest, EveryDemoModuleLoadsWithoutMarksOrConflicts) {
  const DeviceTree& tree = window->treeModel();
  for (const char* model : {"QVR637", "QVD174", "QVD259", "QVA243", "QVT186", "QVT193", "QVF278",
                            "QVM147", "QVB135", "QVF162", "QVW281", "QVE154"}) {
    // Every demo model must be in the tree; otherwise select would have nothing to load.
    ASSERT_NE(tree.findKey(model), 0) << model;
    select(model);
    EXPECT_FALSE(ulozEnabled()) << model;
    EXPECT_FALSE(window->widget("PrenSouJed(1)")->isVisibleTo(window.get())) << model;
  }
  // Panel 2 shows the address check; "OK" after loading all the modules means no two share an
  // address.
  EXPECT_EQ(window->statusPanels()->panel(2)->text(), "OK");
}

// Switching the language, or passing through a box with the keyboard, is no edit: nothing is
// marked and there is nothing to download.
TEST_F(LevelEditorsTest, LanguageSwitchAndTabbingThroughBoxesMarkNothing) {
  window->show();
  // Collects the object names of all visible, marked widgets in the editor column, so a failure
  // lists the widgets that were marked.
  const auto marked = [this] {
    std::vector<std::string> names;
    for (QWidget* w : window->widget("EditorColumn")->findChildren<QWidget*>())
      if (w->isVisibleTo(window.get()) && isMarked(w))
        names.push_back(w->objectName().toStdString());
    return names;
  };
  int language = 0;
  // QVR637 comes first and last, so the relay is shown again after all the other models have been
  // loaded in turn.
  for (const char* model : {"QVR637", "QVD174", "QVD259", "QVA243", "QVT186", "QVT193", "QVF278",
                            "QVM147", "QVB135", "QVF162", "QVW281", "QVE154", "QVR637"}) {
    SCOPED_TRACE(model);
    select(model);
    // Each module is shown in the language the one before it was switched to.
    EXPECT_EQ(marked(), std::vector<std::string>{});
    // The language alternates 0, 1, 0 with each module, so every model is checked under a switch
    // in both directions.
    language = 1 - language;
    window->switchLanguage(language);
    EXPECT_EQ(marked(), std::vector<std::string>{}) << language;
    EXPECT_FALSE(ulozEnabled());
    // Through every shown box of the header and back out, as the Tab key does.
    for (QLineEdit* box : window->widget("Ram")->findChildren<QLineEdit*>()) {
      // Hidden, disabled and read-only boxes are skipped because the Tab key never stops in them.
      if (!box->isVisible() || !box->isEnabled() || box->isReadOnly()) continue;
      box->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      QTest::keyClick(box, Qt::Key_Tab);
      QApplication::processEvents();
    }
    EXPECT_EQ(marked(), std::vector<std::string>{});
    EXPECT_FALSE(ulozEnabled());
  }
  // Relays of an older and a newer firmware, whose function lists differ.
  const std::string relay = test::demoRecordOfModel("QVR637");
  std::string older = relayRecord110(relay);
  older.replace(0, 5, "10232");
  std::string newer = relay;
  newer.replace(0, 5, "10233");
  newer[11] = '<';
  window->session().ports().simulatedBus<sim::SimBus>()->addModule(older);
  window->session().ports().simulatedBus<sim::SimBus>()->addModule(newer);
  // Reload makes the window pick up the two added modules.
  window->reload();
  for (const char* serial : {"10232", "10233"}) {
    SCOPED_TRACE(serial);
    const DeviceTree& tree = window->treeModel();
    // The node is chosen by serial among the children of the relay entry, and the header is then
    // checked to show that serial.
    for (int node : tree.children(tree.findKey("QVR637")))
      if (tree.node(node).text == serial) window->tree()->selectNode(node);
    ASSERT_EQ(window->editors().header()->serial()->text().toStdString(), serial);
    // The list ends on language 0, so the next tests start in the default language.
    for (int l : {1, 0}) {
      window->switchLanguage(l);
      EXPECT_EQ(marked(), std::vector<std::string>{}) << l;
      EXPECT_FALSE(ulozEnabled());
    }
  }
}

TEST_F(LevelEditorsTest, AddressCheckReportsInTheSecondStatusPanel) {
  QLabel* panel = window->statusPanels()->panel(2);
  EXPECT_EQ(panel->text(), "OK");
  // Two on-line modules made to share bank and address: the next check counts it.
  select("QVD174");
  LevelPanel* level = window->editors().find<LevelPanel>();
  DeviceTree& tree = window->treeModel();
  // The first module under QVT186 is made to share bank and channel-1 address with the dimmer
  // shown: its block-1 address is copied from position 16 and its bank from position 13.
  const int other = tree.children(tree.findKey("QVT186")).front();
  const int dimmer = window->session().currentNode();
  const DeviceRecord shown(tree.node(dimmer).record());
  DeviceRecord moved(tree.node(other).record());
  moved.set(1, BlockField::Address, field(shown.text(), 16, 2));
  std::string bank = moved.text();
  setField(bank, 13, field(shown.text(), 13, 1));
  // The marker is kept and the record behind it replaced, so the tree believes the other module
  // holds these values.
  tree.node(other).tag = tree.node(other).marker() + bank;
  // Going on line runs the address check: it is refused with RE(88), and panel 2 reports the
  // conflict with a tooltip of RE(100) followed by the count, 1.
  level->onLineBox(1)->click();
  EXPECT_FALSE(level->onLine(1));
  EXPECT_EQ(prompt.texts.back(), RE(88));
  EXPECT_EQ(panel->text(), "conflict");
  EXPECT_EQ(panel->toolTip().toStdString(), RE(100) + "1");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// Modules of an installation whose channel addresses no module address gives, put on the
// simulated bus beside the demo modules.
class ForeignAddressesTest : public EditorsTest {
 protected:
  // The node of a module added to the bus with that record.
  int addModule(const std::string& record) {
    // After the module is added, a bus scan and a full read are needed before it gets a tree node
    // with its record.
    window->session().ports().simulatedBus<sim::SimBus>()->addModule(record);
    window->bus().scanBus(false);
    window->bus().readAllModules();
    const DeviceTree& tree = window->treeModel();
    // Tree nodes run from 1 to count, and a module's node text is its five-character serial, the
    // record's first five characters.
    for (int i = 1; i <= tree.count(); ++i)
      if (tree.node(i).text == record.substr(0, 5)) return i;
    // A failed lookup returns 0, which the callers assert against.
    ADD_FAILURE() << record.substr(0, 5) << " not in the tree";
    return 0;
  }
  sim::SimModule* module(const std::string& serial) {
    return window->session().ports().simulatedBus<sim::SimBus>()->module(serial);
  }
};

// A two-channel dimmer with channel 1 on 14 and channel 2 switched off on 15.
std::string dimmerOn14And15() {
  // The demo two-channel dimmer gets serial 14003; the record is parsed again because the block
  // setters work on a DeviceRecord, not on the raw text.
  DeviceRecord r(test::demoRecord(test::demo::kDimmer2));
  std::string text = r.text();
  setField(text, 1, "14003");
  r = DeviceRecord(text);
  r.set(1, BlockField::Address, "14");
  r.set(2, BlockField::Address, "A5");  // 15 with the switched-off flag
  return r.text();
}

// A DALI gateway with all groups on: 1 to 12 on 1 to 12, group 13 on 20, 14 on 21, 15 on 15.
std::string gatewayNotConsecutive() {
  DeviceRecord r(test::demoRecord(test::demo::kDali));
  std::string text = r.text();
  setField(text, 1, "14001");
  r = DeviceRecord(text);
  for (int g = 1; g <= 15; ++g) {
    const int address = g == 13 ? 20 : g == 14 ? 21 : g;
    // Addresses are written as two digits: 100 + address with its first digit dropped gives "07"
    // for 7 and "20" for 20.
    r.set(g, BlockField::Address, std::to_string(100 + address).substr(1));
  }
  return r.text();
}

TEST_F(ForeignAddressesTest, SelectingInModeZeroChangesNothingAndLeavingWritesNothing) {
  window->setAddressMode(0);
  // Leaving goes to the relay's first child, which holds no edits of its own.
  const int away = window->treeModel().children(window->treeModel().findKey("QVR637")).front();
  for (const std::string& record : {dimmerOn14And15(), gatewayNotConsecutive()}) {
    const std::string serial = record.substr(0, 5);
    const int node = addModule(record);
    ASSERT_NE(node, 0);
    window->tree()->selectNode(node);
    ASSERT_EQ(window->session().currentNode(), node) << serial;
    // Neither record's channel addresses fit a module address, so the box stays empty and
    // unmarked, and nothing is offered for download.
    EXPECT_EQ(window->editors().header()->address()->text(), "") << serial;
    EXPECT_FALSE(isMarked(window->editors().header()->address())) << serial;
    EXPECT_FALSE(ulozEnabled()) << serial;
    if (serial == "14003") {
      // The dimmer's channels keep 14 and 15 as read, the second shown without its switched-off
      // flag.
      EXPECT_EQ(window->editors().find<LevelPanel>()->address(1)->text(), "14");
      EXPECT_EQ(window->editors().find<LevelPanel>()->address(2)->text(), "15");
    } else {
      EXPECT_EQ(window->editors().find<DaliGroupPanel>()->addressBox(13)->text(), "20");
      EXPECT_EQ(window->editors().find<DaliGroupPanel>()->addressBox(14)->text(), "21");
      for (const int g : {13, 14})
        EXPECT_FALSE(isMarked(window->editors().find<DaliGroupPanel>()->addressBox(g))) << g;
    }
    // Going back to the stored record must not create a difference either.
    window->view().Obnovit();
    EXPECT_FALSE(ulozEnabled()) << serial;

    // Enter on any question would download: none comes, nothing is written.
    prompt.forget();
    // A queued Yes would download if any question came, so the record compare below catches a
    // silent download as well as an unwanted prompt.
    prompt.answers = {Answer::Yes};
    window->session().ports().simulatedBus<sim::SimBus>()->clearReceived();
    window->tree()->selectNode(away);
    EXPECT_EQ(window->session().currentNode(), away) << serial;
    EXPECT_TRUE(prompt.texts.empty()) << serial;
    // The simulated module's record is compared with the one put on the bus, so any write, even an
    // unchanged one, would have to reproduce it exactly.
    EXPECT_EQ(module(serial)->record(), record) << serial;
    prompt.answers.clear();
  }
}

TEST_F(ForeignAddressesTest, OnLineTickAndUntickLeaveTheModulesBlockAsBefore) {
  window->setAddressMode(0);
  const int node = addModule(dimmerOn14And15());
  sim::SimModule* dimmer = module("14003");
  const std::string before = dimmer->record();
  window->tree()->selectNode(node);
  LevelPanel* level = window->editors().find<LevelPanel>();
  QCheckBox* onLine = level->onLineBox(1);
  ASSERT_TRUE(onLine->isEnabled());
  onLine->click();
  ASSERT_TRUE(level->onLine(1));
  // Going on line writes maximum 99 to the module; going off line must restore the module's block
  // and the stored record exactly as before.
  ASSERT_EQ(DeviceRecord(dimmer->record()).number(1, BlockField::Maximum), 99);
  onLine->click();
  EXPECT_EQ(dimmer->record(), before);
  EXPECT_EQ(window->treeModel().node(node).record(), before);
  EXPECT_FALSE(ulozEnabled());

  // Left while on line, and the window closed while on line.
  onLine->click();
  window->tree()->selectNode(
      window->treeModel().children(window->treeModel().findKey("QVR637")).front());
  EXPECT_EQ(dimmer->record(), before);
  EXPECT_TRUE(prompt.texts.empty());
  window->tree()->selectNode(node);
  onLine->click();
  ASSERT_TRUE(level->onLine(1));
  // Reload renumbers the tree, so the node is looked up again by its serial before the last check.
  window->reload();  // F5 closes the line
  EXPECT_EQ(dimmer->record(), before);
  const DeviceTree& tree = window->treeModel();
  int again = 0;
  for (int i = 1; i <= tree.count(); ++i)
    if (tree.node(i).text == "14003") again = i;
  ASSERT_GT(again, 0);
  window->tree()->selectNode(again);
  onLine->click();
  ASSERT_TRUE(level->onLine(1));
  // Closing the window while on line also restores the module's record.
  window->close();
  EXPECT_EQ(dimmer->record(), before);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST_F(ForeignAddressesTest, SwitchedOffChannelCanBeSwitchedOnInThePerChannelMode) {
  const int node = addModule(dimmerOn14And15());
  // Address mode 1 edits each channel on its own, which is where the switched-off channel's enable
  // box appears.
  window->setAddressMode(1);
  window->show();
  // The real mouse click below needs a shown and exposed window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->tree()->selectNode(node);
  LevelPanel* level = window->editors().find<LevelPanel>();
  QCheckBox* enable = level->enableBox(2);
  ASSERT_TRUE(enable->isVisible());
  EXPECT_FALSE(enable->isChecked());
  EXPECT_FALSE(level->address(2)->isEnabled());
  // The click lands inside the check indicator, half the box's height from its top-left corner, so
  // it ticks the box instead of missing it.
  QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(enable->height() / 2, enable->height() / 2));
  // Ticking enables the channel in the panel values and unlocks its address box, and that counts
  // as a change to download.
  EXPECT_TRUE(level->values(2).enabled);
  EXPECT_TRUE(level->address(2)->isEnabled());
  EXPECT_TRUE(ulozEnabled());
  // The gateway's inputs take their groups' state from the group list.
  select("QVF162");
  EXPECT_FALSE(level->enableBox(1)->isVisible());
  EXPECT_TRUE(window->editors().find<DaliGroupPanel>()->enableBox(3)->isVisible());
}

// A language switch while the control unit is shown: the start time's summary beside "Start
// time:" follows the language at once, not only when the unit is shown again.
TEST_F(EditorsTest, StartTimeSummaryFollowsTheLanguageWhileShown) {
  select("QVE154");
  auto* summary = qobject_cast<QLabel*>(window->widget("OVLCasSText"));
  ASSERT_NE(summary, nullptr);
  // The English text is kept to check that switching back restores it exactly.
  const QString english = summary->text();
  ASSERT_FALSE(english.isEmpty());
  window->switchLanguage(1);
  const QString czech = summary->text();
  EXPECT_NE(czech, english);
  window->switchLanguage(0);
  EXPECT_EQ(summary->text(), english);
  // Showing the unit again and then switching checks that the switch works after a reload of the
  // panels as well.
  select("QVE154");
  window->switchLanguage(1);
  EXPECT_EQ(summary->text(), czech);
  window->switchLanguage(0);
}

TEST_F(EditorsTest, CatalogueCaptionAndHelpFollowTheModelAndTheLanguage) {
  select("QVD174");
  // The catalogue prefix depends on the model; a model without a catalogue number shows an empty
  // prefix.
  EXPECT_EQ(window->editors().header()->prefix()->text(), "KT4401.");
  select("QVM147");  // no catalogue number
  EXPECT_EQ(window->editors().header()->prefix()->text(), "");

  select("QVR637");
  auto* ram = qobject_cast<QGroupBox*>(window->widget("Ram"));
  const QString english = ram->title();
  // The frame title carries RE(50) in both languages while the rest of the title changes.
  ASSERT_TRUE(english.contains(QString::fromStdString(RE(50))));
  // The help window only exists after the menu action has been triggered; before that the pointer
  // is null.
  window->action("menPomHelp")->trigger();  // the help window is made when first asked for
  ASSERT_NE(window->helpWindow(), nullptr);
  window->switchLanguage(1);
  EXPECT_TRUE(ram->title().contains(QString::fromStdString(RE(50)))) << ram->title().toStdString();
  EXPECT_NE(ram->title(), english);
  // The help window's title follows a language switch even while the window is hidden.
  EXPECT_TRUE(window->helpWindow()->windowTitle().contains(QString::fromUtf8("Nápověda")));
  window->switchLanguage(0);
  EXPECT_EQ(ram->title(), english);
  EXPECT_EQ(window->helpWindow()->windowTitle(), "ORV Help");

  HelpWindow* help = window->helpWindow();
  help->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  help->activateWindow();
  // Escape pressed in the help browser hides the help window.
  QTest::keyClick(help->browser(), Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
}

}  // namespace
}  // namespace orv
