// The IR panel and the library window in the main window, on the simulated demo bus.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <utility>

#include "SimBus.h"
#include "SimIr.h"
#include "infrared/IrCode.h"
#include "infrared/IrLibrary.h"
#include "infrared/IrList.h"
#include "infrared/ui/IrLibraryWindow.h"
#include "infrared/ui/IrPanel.h"
#include "link/Frame.h"
#include "records/ModuleReader.h"
#include "records/RecordText.h"
#include "shell/MainWindow.h"
#include "shell/SimulatedWindow.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"

namespace orv {
namespace {

// The module key that frames, bus lookups and list reads in these tests are addressed with.
constexpr const char* kIr = "90120";
// The codes in the form captureTag reports for the simulator's NEC and Sony reports.
const std::string kNecCode = "209010449005600560168                  2020=?10>?          ";
const std::string kSonyCode = "10243005801210058                      0<56?0              ";

class IrPanelTest : public ::testing::Test, protected test::SimulatedWindow {
 protected:
  // SimulatedWindow starts the main window on the simulated demo bus. Selecting the first QVW281
  // node shows the IR panel, whose library is then moved to the temporary folder.
  void SetUp() override {
    startWindow();
    selectFirst("QVW281");
    panel = window->findChild<IrPanel*>();
    ASSERT_NE(panel, nullptr);
    panel->setLibraryFolder(folder.path().toStdString());
  }

  template <class W>
  W* find(const char* name) const {
    W* w = window->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
  // The simulated bus behind the window's session, used to queue IR reports and inspect the frames
  // the program sent.
  sim::SimBus& bus() { return *window->session().ports().simulatedBus<sim::SimBus>(); }
  // The list as the simulated module stores it, as opposed to the panel's edited copy.
  std::string moduleList() { return irListText(bus().module(kIr)->record()); }
  // Converts a 1-based entry number to the tree's 0-based item index.
  QTreeWidgetItem* row(int r) { return find<QTreeWidget>("IRList")->topLevelItem(r - 1); }
  // A row counts as marked when its description column is bold and red.
  bool rowMarked(int r) {
    QTreeWidgetItem* item = row(r);
    return item->font(2).bold() && item->foreground(2).color() == QColor(255, 0, 0);
  }
  std::string entry(int r) { return irListEntry(panel->listText(), r); }
  // Presses "Stop loading" once the window's events have run `runs` times during a capture.
  void stopAfterEventRuns(int runs) {
    // The callback runs each time the window processes events; it presses Stop on the runs-th time
    // only. Another onEvents call replaces it.
    clock.onEvents([this, runs, seen = 0]() mutable {
      if (++seen == runs) click("IrNacistSTOP");
    });
  }

  IrPanel* panel = nullptr;
};

TEST_F(IrPanelTest, LearntCodeGoesIntoAnEntryAndComesBackFromTheModule) {
  bus().queueIrReport(sim::irReport(sim::IrReportKind::Nec), kIr);
  QTimer* refresh = find<QTimer>("Tblik");
  bool refreshDuringCapture = true;
  // While it learns, "send IR" (or anything else in the window) cannot put a frame on the line.
  panel->selectRow(3);
  find<QComboBox>("IRzaznKan")->setCurrentIndex(1);
  const std::string& record = bus().module(kIr)->record();
  // The send frame is built from the bank digit at record index 12, the two-digit address at index
  // 39 and entry 3, so the count below sees only this send.
  const std::string sendFrame = irSendFrame(record[12] - '0', std::stoi(record.substr(39, 2)), 3);
  // On every event run during the capture this records whether the refresh timer is running, and
  // presses Send on the first run only; std::exchange returns the old false once.
  clock.onEvents([&, clicked = false]() mutable {
    refreshDuringCapture = refresh->isActive();
    if (!std::exchange(clicked, true)) click("IRzazn(0)");
  });
  click("IRnacist");
  EXPECT_FALSE(refreshDuringCapture);
  EXPECT_TRUE(refresh->isActive());
  EXPECT_EQ(bus().timesReceived(sendFrame), 0);
  EXPECT_EQ(panel->captureTag(), kNecCode);
  // The report is the main window's caption too.
  EXPECT_TRUE(window->windowTitle().endsWith("<ETB><ETX>")) << window->windowTitle().toStdString();
  // Removes the callback, so the clicks below are not intercepted.
  clock.onEvents({});
  click("IRzazn(0)");
  EXPECT_EQ(bus().timesReceived(sendFrame), 1);
  const QStringList lines = find<QPlainTextEdit>("IRtext")->toPlainText().split('\n');
  // The capture summary has eight lines; the first holds the library name, empty here because the
  // temporary library is empty.
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], "");  // the library does not know the code
  EXPECT_EQ(lines[1], "Controler type:NEC ");
  EXPECT_EQ(lines[2], "Bits count:32");

  panel->selectRow(10);
  click("IRzazn(1)");
  // substr(13) skips the description and the one character after it.
  EXPECT_EQ(entry(10).substr(13), kNecCode);
  EXPECT_TRUE(rowMarked(10));
  EXPECT_FALSE(rowMarked(9));
  EXPECT_TRUE(find<QWidget>("IrFramParam")->isVisible());
  find<QLineEdit>("IRprejmen")->setText("Projector 1");  // 11 characters
  // The 11 typed characters are padded to the 12-character description.
  EXPECT_EQ(entry(10).substr(0, 12), "Projector 1 ");
  EXPECT_TRUE(window->widget("Uloz")->isEnabled());

  bus().clearReceived();
  click("Uloz");
  // Only the marked entry was written, three writes.
  int listWrites = 0;
  // Counts list-write frames for this module by the digit at byte 10, so frames for other modules
  // or other kinds of writes are left out.
  for (const auto& f : bus().received())
    if (f.bytes.find(std::string("P") + kIr + STX) != std::string::npos && f.bytes.size() > 11 &&
        f.bytes[10] >= '1' && f.bytes[10] <= '3')
      ++listWrites;
  EXPECT_EQ(listWrites, 3);
  // The description typed with 11 characters is stored as 12 and sent as 11.
  EXPECT_EQ(bus().timesReceived(frameModuleBody(std::string("P") + kIr + STX + "110Projector 1")),
            1);
  const std::string written = irListEntry(moduleList(), 10);
  EXPECT_EQ(written, "Projector 1 " + std::string(" ") + kNecCode);

  // Read back: the module gives the same 72 characters for every entry that holds a code.
  const ModuleRead back = readModule(window->session().link(), prompt, {kIr, "QVW281", "ONL"});
  ASSERT_EQ(back.outcome, ReadOutcome::Read);
  for (int e = 1; e <= kIrListEntries; ++e)
    if (irEntryHoldsCode(entry(e))) {
      EXPECT_EQ(irListEntry(irListText(back.record), e), entry(e)) << e;
    }
}

TEST_F(IrPanelTest, StopBeforeAReportLeavesTheTextAndAnEmptyTag) {
  const QString before = find<QPlainTextEdit>("IRtext")->toPlainText();
  // Stop comes on the third event run, before any report is queued, so the capture ends with
  // nothing learnt.
  stopAfterEventRuns(3);
  bus().clearReceived();
  click("IRnacist");
  EXPECT_EQ(panel->captureTag(), "");
  EXPECT_EQ(find<QPlainTextEdit>("IRtext")->toPlainText(), before);
  EXPECT_TRUE(prompt.texts.empty());
  // Stopping sends the learn-off frame exactly once and the simulator leaves learning mode.
  EXPECT_EQ(bus().timesReceived(irLearnOffFrame(kIr)), 1);
  EXPECT_FALSE(bus().ir().learning(kIr));
  EXPECT_TRUE(find<QPushButton>("IRnacist")->isVisible());
  EXPECT_FALSE(find<QPushButton>("IrNacistSTOP")->isVisible());
  // "Add >" after a stopped capture changes nothing.
  panel->selectRow(20);
  click("IRzazn(1)");
  EXPECT_FALSE(rowMarked(20));
}

TEST_F(IrPanelTest, UnknownCodeIsToldAndTaggedError) {
  // A garbage report is one the program cannot recognise.
  bus().queueIrReport(sim::irReport(sim::IrReportKind::Garbage), kIr);
  click("IRnacist");
  EXPECT_EQ(panel->captureTag(), "ERROR");
  ASSERT_EQ(prompt.texts.size(), 1u);
  // rfind at position 0 checks that the prompt text begins with RE(197).
  EXPECT_EQ(prompt.texts[0].rfind(RE(197), 0), 0u) << prompt.texts[0];
  panel->selectRow(20);
  click("IRzazn(1)");
  EXPECT_FALSE(rowMarked(20));
}

TEST_F(IrPanelTest, RemovedEntryStaysMarkedUntilTheDownloadThenReadsBackEmpty) {
  ASSERT_TRUE(irEntryHoldsCode(entry(1)));
  panel->selectRow(1);
  // Remove blanks the whole entry but keeps the row marked until the list is downloaded.
  click("IRzazn(2)");
  EXPECT_TRUE(rowMarked(1));
  EXPECT_EQ(entry(1), std::string(72, ' '));
  EXPECT_TRUE(isMarked(find<QWidget>("IroTextListu")));
  click("Uloz");
  EXPECT_FALSE(irEntryHoldsCode(irListEntry(moduleList(), 1)));
  // Selecting the module again reads it: the row is empty and no longer marked.
  selectFirst("QVR637");
  selectFirst("QVW281");
  EXPECT_FALSE(rowMarked(1));
  EXPECT_EQ(row(1)->text(4), "");
  EXPECT_EQ(row(1)->text(2), "");
}

TEST_F(IrPanelTest, PropertiesEditOnlyEntriesThatHoldACode) {
  QTreeWidget* list = find<QTreeWidget>("IRList");
  // Row 30 opens the frame with its edit part hidden; selecting row 2 shows it filled from that
  // row.
  emit list->itemDoubleClicked(row(30), 2);
  EXPECT_TRUE(find<QWidget>("IrFramParam")->isVisible());
  EXPECT_FALSE(find<QWidget>("IRFramParamUka")->isVisible());
  // With the frame open, another row is shown by a click.
  panel->selectRow(2);
  EXPECT_TRUE(find<QWidget>("IRFramParamUka")->isVisible());
  EXPECT_EQ(find<QLineEdit>("IRprejmen")->text(), row(2)->text(2));
  find<QLineEdit>("IRopak")->setText("7");
  // The character after the 12-character description is the repeat count, shown in column 1.
  EXPECT_EQ(entry(2)[12], '7');
  EXPECT_EQ(row(2)->text(1), "7");
  EXPECT_TRUE(rowMarked(2));
  find<QLineEdit>("IRopak")->setText("1");  // back to the stored count
  // Marks compare the entry with the stored list, so returning to the stored value clears the
  // mark.
  EXPECT_FALSE(rowMarked(2));
  click("IRFramClose");
  EXPECT_FALSE(find<QWidget>("IrFramParam")->isVisible());
}

TEST_F(IrPanelTest, SendUsesTheStoredChannelAddressAndIsOffWhileItIsEdited) {
  auto* send = find<QPushButton>("IRzazn(0)");
  EXPECT_TRUE(send->isEnabled());
  panel->selectRow(3);
  find<QComboBox>("IRzaznKan")->setCurrentIndex(1);
  bus().clearReceived();
  QTimer* refresh = find<QTimer>("Tblik");
  click("IRzazn(0)");
  EXPECT_TRUE(refresh->isActive());
  const std::string& record = bus().module(kIr)->record();
  // Bank and address are read from the module record, as in the first test, so the expected frame
  // matches the stored channel.
  const int bank = record[12] - '0';
  const int address = std::stoi(record.substr(39, 2));
  EXPECT_EQ(bus().timesReceived(irSendFrame(bank, address, 3)), 1);
  find<QLineEdit>("IroAdr(2)")->setText("33");
  // An address that differs from the stored one disables Send until it is restored.
  EXPECT_FALSE(send->isEnabled());
  // Pads to two digits with a zero, e.g. 5 becomes "05", to match the stored text exactly.
  find<QLineEdit>("IroAdr(2)")->setText(QString("%1").arg(address, 2, 10, QChar('0')));
  EXPECT_TRUE(send->isEnabled());
}

class IrLibraryTest : public IrPanelTest {
 protected:
  void SetUp() override {
    IrPanelTest::SetUp();
    library = panel->libraryWindow();
    // Text questions are answered from names in order, giving std::nullopt once names runs out;
    // yes/no questions always answer yes. Both kinds are recorded in questions in the order they
    // were asked.
    library->setQuestions(
        [this](const QString& question, const QString&) -> std::optional<QString> {
          questions << question;
          if (names.isEmpty()) return std::nullopt;
          return names.takeFirst();
        },
        [this](const QString& question) {
          questions << question;
          return true;
        });
  }
  void TearDown() override {
    library->close();
    // Removes the library file the test wrote, after close has written it.
    std::filesystem::remove(panel->libraryPath());
  }
  // Reads what is on disk now, so it shows only what the window has already written.
  IrLibrary file() const { return readIrLibrary(panel->libraryPath()); }
  template <class W>
  W* inLibrary(const char* name) const {
    W* w = library->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void libraryClick(const char* name) {
    QTest::mouseClick(inLibrary<QPushButton>(name), Qt::LeftButton);
  }
  // Walks the library tree one level per name, taking the first item whose column-0 text matches.
  // Returns nullptr as soon as a level has no such item.
  QTreeWidgetItem* node(const QStringList& path) {
    QTreeWidget* tree = library->tree();
    QTreeWidgetItem* item = nullptr;
    for (const QString& name : path) {
      QTreeWidgetItem* next = nullptr;
      const int n = item ? item->childCount() : tree->topLevelItemCount();
      for (int i = 0; i < n && !next; ++i) {
        QTreeWidgetItem* c = item ? item->child(i) : tree->topLevelItem(i);
        if (c->text(0) == name) next = c;
      }
      if (!next) return nullptr;
      item = next;
    }
    return item;
  }

  IrLibraryWindow* library = nullptr;
  QStringList names;
  QStringList questions;
};

TEST_F(IrLibraryTest, NewControllerLearnsUntilEndSettingAndWritesTheFile) {
  click("IRknihov");
  ASSERT_TRUE(library->isVisible());
  // The library window opens at the top-left corner of the screen.
  EXPECT_EQ(library->pos(), QPoint(0, 0));
  // Two keys, an unknown burst in between (captured again), then the user ends the sequence.
  bus().queueIrReport(sim::irReport(sim::IrReportKind::Sony), kIr);
  bus().queueIrReport(sim::irReport(sim::IrReportKind::Garbage), kIr);
  bus().queueIrReport(sim::irReport(sim::IrReportKind::Nec), kIr);
  // The answers in the order they are asked: manufacturer, device, then one command name per
  // recognised key. The garbage capture uses no name.
  names = {"Hisense International Co.", "Living room TV", "Power", "Volume"};
  int runs = 0;
  clock.onEvents([&] {
    // Once the three reports are used up the fourth capture waits: END SETTING.
    if (bus().ir().queued(kIr) == 0 && ++runs == 10) libraryClick("IRstop");
  });
  // Returns once the learning sequence has ended, so every check below sees its finished result.
  libraryClick("ILnovslo");
  EXPECT_EQ(questions.value(0), QString::fromStdString(RE(198)));
  EXPECT_EQ(questions.value(1), QString::fromStdString(RE(199)));
  // The garbage report is the only prompt, and it does not end the sequence.
  EXPECT_EQ(prompt.texts.size(), 1u);  // the unknown code
  EXPECT_FALSE(inLibrary<QPushButton>("IRstop")->isVisible());
  const IrLibrary lib = file();
  ASSERT_EQ(lib.manufacturers().size(), 1u);
  // A 25-character manufacturer is cut to 20 in the file and comes back cut.
  EXPECT_EQ(lib.manufacturers()[0].name, "Hisense Internationa");
  const auto& commands = lib.manufacturers()[0].devices[0].commands;
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].name, "Power");
  // Codes are stored trimmed, as irTrimmed gives them.
  EXPECT_EQ(commands[0].code, irTrimmed(kSonyCode));
  EXPECT_EQ(commands[1].name, "Volume");
  // The list names the codes it now finds in the library.
  EXPECT_EQ(row(1)->text(3), "Hisense Internationa/Living room TV/Power");
}

TEST_F(IrLibraryTest, AddToListNamesTheEntryFromTheLibrary) {
  IrLibrary lib;
  lib.addCommand("Panasonic", "Projector", "Standby", irTrimmed(kNecCode));
  ASSERT_EQ(writeIrLibrary(panel->libraryPath(), lib), "");
  click("IRknihov");
  QTreeWidgetItem* command = node({"Panasonic", "Projector", "Standby"});
  ASSERT_NE(command, nullptr);
  auto* add = inLibrary<QPushButton>("IRadd");
  library->tree()->setCurrentItem(node({"Panasonic"}));
  // Add is enabled only when a command is selected, not a manufacturer.
  EXPECT_FALSE(add->isEnabled());
  library->tree()->setCurrentItem(command);
  EXPECT_TRUE(add->isEnabled());
  // Clicking the command shows its protocol name and payload in the library's text box.
  QTest::mouseClick(library->tree()->viewport(), Qt::LeftButton, {},
                    library->tree()->visualItemRect(command).center());
  EXPECT_EQ(inLibrary<QPlainTextEdit>("ILtext")->toPlainText(), "NEC\n2020=?10>?");
  panel->selectRow(12);
  libraryClick("IRadd");
  // The description comes from irLibraryDescription: the first three letters of command, device
  // and manufacturer.
  EXPECT_EQ(entry(12).substr(0, 12), "Sta Pro Pan ");
  EXPECT_EQ(irTrimmed(entry(12).substr(13)), irTrimmed(kNecCode));
  EXPECT_EQ(row(12)->text(3), "Panasonic/Projector/Standby");
  // Releasing "Library" closes the window and writes the file.
  click("IRknihov");
  EXPECT_FALSE(library->isVisible());
  // Adding to the list leaves the library file unchanged.
  EXPECT_EQ(file().lines(), lib.lines());
}

TEST_F(IrLibraryTest, DeleteAsksAndRemovesTheNodeWithEverythingUnderIt) {
  IrLibrary lib;
  lib.addCommand("Sony", "TV", "Power", irTrimmed(kSonyCode));
  lib.addCommand("Sony", "Radio", "Power", irTrimmed(kSonyCode));
  lib.addCommand("LG", "TV", "Power", irTrimmed(kNecCode));
  ASSERT_EQ(writeIrLibrary(panel->libraryPath(), lib), "");
  click("IRknihov");
  library->tree()->setCurrentItem(node({"Sony"}));
  // The confirmation callback answers yes, so Sony goes with both of its devices.
  libraryClick("IRclear");
  EXPECT_EQ(questions.value(0), QString::fromStdString(RE(79)) + "Sony?");
  // The file is read before the window closes, so deleting writes the file at once.
  ASSERT_EQ(file().manufacturers().size(), 1u);
  EXPECT_EQ(file().manufacturers()[0].name, "LG");
}

// The panel after a capture with a marked row, and the library window beside it, as pictures
// (saved to the folder in ORV_IR_SHOTS when it is set).
TEST_F(IrLibraryTest, PanelAndLibraryPictures) {
  IrLibrary lib;
  lib.addCommand("Sony", "Television", "Power", irTrimmed(kSonyCode));
  // The extra "1" gives Volume up a different code, so the lookup below can only name Power.
  lib.addCommand("Sony", "Television", "Volume up", irTrimmed(kSonyCode) + "1");
  lib.addCommand("Panasonic", "Projector", "Standby", irTrimmed(kNecCode));
  ASSERT_EQ(writeIrLibrary(panel->libraryPath(), lib), "");
  bus().queueIrReport(sim::irReport(sim::IrReportKind::Sony), kIr);
  click("IRnacist");
  panel->selectRow(6);
  // Adds the captured Sony code to row 6 and marks it.
  click("IRzazn(1)");
  click("IRknihov");
  library->tree()->expandAll();
  const QPixmap shownPanel = panel->grab();
  const QPixmap shownLibrary = library->grab();
  // Grabbing the widgets with a non-trivial width shows they were laid out and painted.
  EXPECT_GE(shownPanel.width(), 400);
  EXPECT_GE(shownLibrary.width(), 300);
  // The capture found the code in the library: its name heads the summary.
  EXPECT_TRUE(panel->captureText().startsWith("Sony/Television/Power\n"));
  EXPECT_EQ(row(6)->text(3), "Sony/Television/Power");
  const QByteArray folderName = qgetenv("ORV_IR_SHOTS");
  // Without ORV_IR_SHOTS no pictures are saved, and the test ends with the checks above.
  if (!folderName.isEmpty()) {
    const QDir out(QString::fromLocal8Bit(folderName));
    EXPECT_TRUE(window->grab().save(out.filePath("ir-window.png")));
    EXPECT_TRUE(shownPanel.save(out.filePath("ir-panel.png")));
    EXPECT_TRUE(shownLibrary.save(out.filePath("ir-library.png")));
  }
}

}  // namespace
}  // namespace orv
