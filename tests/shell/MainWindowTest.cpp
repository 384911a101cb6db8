#include "shell/MainWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>

#include "SimBus.h"
#include "SimModule.h"
#include "VirtualClock.h"
#include "scan/DataFolders.h"
#include "scan/SettingsStore.h"
#include "shell/HelpWindow.h"
#include "shell/StatusPanels.h"
#include "support/DemoRecords.h"
#include "support/ScriptedPrompt.h"
#include "text/Texts.h"

namespace orv {
namespace {

// Entries the partner edition hides.
const char* kMakerOnly[] = {"menVizu",      "MenMonZap",   "menRemote", "menModnEntry",
                            "menReciEntry", "MenPopEntry", "menPrik",   "menOtevriDir"};

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    QFile help(QDir(folder.path()).filePath("orvEn.html"));
    help.open(QIODevice::WriteOnly);
    help.write(
        "<html><body><a name=\"contents\"></a>Contents<a name=\"topic11\"></a></body>"
        "</html>");
  }
  ~MainWindowTest() override { setLanguageOffset(kEnglish); }

  std::unique_ptr<MainWindow> start(const QString& args, bool simulate = true) {
    ShellEnvironment env;
    env.settings = &settings;
    env.prompt = &prompt;
    env.programFolder = folder.path();
    env.serialProbe = [this](int n) { return openablePorts.count(n) > 0; };
    env.simulate = simulate;
    env.restart = [this] { ++restarts; };
    env.clock = &clock;
    env.device = device;
    env.serialDevices = serialDevices;
    env.askDevicePath = [this](const QString& current) {
      offeredDevice = current;
      return typedDevice;
    };
    auto w = std::make_unique<MainWindow>(env);
    started = w->startUp(args);
    return w;
  }

  // Every caption the language switch may touch.
  static QStringList captions(MainWindow& w) {
    QStringList out;
    for (QObject* o : w.findChildren<QObject*>()) {
      QString text;
      if (auto* a = qobject_cast<QAction*>(o))
        text = a->text();
      else if (auto* b = qobject_cast<QAbstractButton*>(o))
        text = b->text();
      else if (auto* l = qobject_cast<QLabel*>(o))
        text = l->text();
      else if (auto* g = qobject_cast<QGroupBox*>(o))
        text = g->title();
      else
        continue;
      out << o->objectName() + "=" + text;
    }
    return out;
  }

  QTemporaryDir folder;
  sim::VirtualClock clock;
  MemorySettings settings;
  test::ScriptedPrompt prompt;
  std::set<int> openablePorts{1};
  bool started = false;
  int restarts = 0;
  QString device;                                      // --device
  std::function<QList<SerialDevice>()> serialDevices;  // the system's devices
  std::optional<QString> typedDevice;                  // typed for "Other device..."
  QString offeredDevice;                               // what that input box offered
};

TEST_F(MainWindowTest, MakerEditionShowsEveryMenuAndStoresTheStartSwitch) {
  auto w = start("/A");
  ASSERT_TRUE(started);
  EXPECT_TRUE(w->session().makerEdition());
  for (const char* name : kMakerOnly) EXPECT_TRUE(w->action(name)->isVisible()) << name;
  EXPECT_EQ(settings.value("Pozice", "Command"), "/a");
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->action("menSoubEntry")->text(), "&File");
}

TEST_F(MainWindowTest, PartnerEditionHidesTheMakersMenusAndRunsInEnglishModeZero) {
  settings.setValue("Nastaveni", "Rec", "1");
  settings.setValue("Nastaveni", "Mod", "1");
  auto w = start("");
  ASSERT_TRUE(started);
  EXPECT_FALSE(w->session().makerEdition());
  for (const char* name : kMakerOnly) EXPECT_FALSE(w->action(name)->isVisible()) << name;
  EXPECT_EQ(w->options().languageIndex(), 0);
  EXPECT_EQ(w->session().addressMode(), 0);
  EXPECT_EQ(settings.value("Pozice", "Command"), "");
  EXPECT_EQ(settings.value("Nastaveni", "Rec"), "1");  // not touched by the partner edition
  EXPECT_EQ(settings.value("Nastaveni", "Mod"), "1");
}

TEST_F(MainWindowTest, MissingFileShowsTheHelpBoxAndEnds) {
  auto w = start("/nowhere/missing.zar");
  EXPECT_FALSE(started);
  ASSERT_EQ(prompt.titles.size(), 1u);
  EXPECT_EQ(prompt.titles[0], "HELP");
  EXPECT_EQ(prompt.texts[0].substr(0, 14), "Command line:\r");
}

TEST_F(MainWindowTest, FileArgumentOpensItsFolderInTheEditionOfTheLastStart) {
  const QString file = QDir(folder.path()).filePath("house.zar");
  QFile(file).open(QIODevice::WriteOnly);
  settings.setValue("Pozice", "Command", "/a");
  const QString before = QDir::currentPath();
  auto w = start("\"" + file + "\"");
  ASSERT_TRUE(started);
  EXPECT_TRUE(w->session().makerEdition());
  EXPECT_EQ(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());
  QDir::setCurrent(before);
}

TEST_F(MainWindowTest, PortsThatDoNotOpenAreHidden) {
  openablePorts = {2, 4};
  settings.setValue("Nastaveni", "CommPort", "3");
  auto w = start("/a");
  ASSERT_TRUE(started);
  for (int n = 1; n <= 8; ++n)
    EXPECT_EQ(w->action(QString("menCom(%1)").arg(n))->isVisible(), n == 2 || n == 4) << n;
  EXPECT_EQ(settings.value("Nastaveni", "CommPort"), "3");
}

// Without any serial port the program starts (and reloads) on an empty bus, with the texts of
// an empty bus and the port menu offered, the simulated bus in it.
TEST_F(MainWindowTest, NoPortOffersThePortMenuInsteadOfEnding) {
  openablePorts.clear();
  auto w = start("/a", false);
  ASSERT_TRUE(started);
  EXPECT_TRUE(prompt.texts.empty()) << prompt.texts.front();
  EXPECT_FALSE(w->session().ports().isOpen());
  EXPECT_EQ(w->information()->text().toStdString(), RE(5));
  auto* portMenu = w->findChild<QMenu*>("menKomuVol");
  EXPECT_TRUE(portMenu->isVisible()) << "the port menu is offered";
  EXPECT_TRUE(w->action("menComSim")->isVisible());

  portMenu->hide();
  w->reload();
  EXPECT_TRUE(w->isVisible()) << "a reload without any port ends nothing";
  EXPECT_TRUE(prompt.texts.empty()) << prompt.texts.front();
  EXPECT_EQ(w->information()->text().toStdString(), RE(5));
  EXPECT_TRUE(portMenu->isVisible());
  portMenu->hide();

  // The simulated bus from the menu: a usable bus.
  w->action("menComSim")->trigger();
  EXPECT_EQ(w->session().ports().current(), BusPorts::kSimulatedPort);
  ASSERT_GE(w->treeModel().count(), 1);
  EXPECT_EQ(w->treeModel().node(1).tag, "ORV12");
}

TEST_F(MainWindowTest, StoredOptionsOfTheMakersEdition) {
  settings.setValue("Nastaveni", "Rec", "2");
  settings.setValue("Nastaveni", "Mod", "1");
  settings.setValue("Nastaveni", "Monitor", "1");
  auto w = start("/a");
  EXPECT_EQ(w->options().languageIndex(), 0);
  EXPECT_EQ(w->session().addressMode(), 1);
  EXPECT_TRUE(w->options().monitorOn());
  EXPECT_TRUE(w->action("MenMonitor")->isVisible());
  EXPECT_FALSE(w->widget("Texa")->isVisibleTo(w.get()));
  w->setAddressMode(0);
  EXPECT_EQ(settings.value("Nastaveni", "Mod"), "0");
  EXPECT_TRUE(w->action("menMod(0)")->isChecked());
  EXPECT_FALSE(w->action("menMod(1)")->isChecked());
}

TEST_F(MainWindowTest, WindowSettingsAreStoredAtTheEnd) {
  auto w = start("/a");
  w->resize(900, 700);
  w->close();
  for (const char* key : {"MAX", "HL", "HV", "HN", "HS", "ROZ", "IRSirka1", "IRSirka5"})
    EXPECT_TRUE(settings.value("Pozice", key).has_value()) << key;
  EXPECT_EQ(settings.value("Pozice", "HS"), "900");
  EXPECT_EQ(settings.value("Pozice", "MAX"), "0");
}

TEST_F(MainWindowTest, SwitchingToCzechAndBackRestoresEveryCaption) {
  auto w = start("/a");
  // The popup set-up names the selected node in the Functions caption; the switch resets it.
  w->switchLanguage(0);
  const QStringList english = captions(*w);
  w->switchLanguage(1);
  EXPECT_EQ(settings.value("Nastaveni", "Rec"), "1");
  const QStringList czech = captions(*w);
  EXPECT_NE(english, czech);
  EXPECT_EQ(w->action("menSoubEntry")->text(), QString::fromStdString(RE(534)).mid(8));
  w->switchLanguage(0);
  const QStringList back = captions(*w);
  ASSERT_EQ(back.size(), english.size());
  for (int i = 0; i < back.size(); ++i) EXPECT_EQ(back[i].toStdString(), english[i].toStdString());
  EXPECT_TRUE(w->options().languageMessages().isEmpty())
      << w->options().languageMessages().join("\n").toStdString();
}

TEST_F(MainWindowTest, LanguageDataReachesControlArraysAndReportsItsFaults) {
  auto w = start("/a");
  EXPECT_EQ(qobject_cast<QAbstractButton*>(w->control("OvlCasSdny(0)"))->text(), "Sunday");
  EXPECT_EQ(qobject_cast<QLabel*>(w->control("StPop(26)"))->text(), "Audio input:");

  delete w->control("OvlSpust");
  w->switchLanguage(0);
  EXPECT_EQ(w->options().languageMessages(),
            QStringList{"Error in language file. Control OvlSpust not exist"});

  setTextOverride(520, "no caret here");
  w->switchLanguage(0);
  setTextOverride(520, std::nullopt);
  // The block stops at the faulty entry, so the missing control further on is not reached.
  EXPECT_EQ(w->options().languageMessages(),
            QStringList{"Error in language data. Position 520 not found"});
}

TEST_F(MainWindowTest, HelpCommandFollowsTheHelpFileOfTheLanguage) {
  auto w = start("/a");
  EXPECT_TRUE(w->action("menPomHelp")->isVisible());
  w->switchLanguage(1);  // there is no Czech help file in the folder
  EXPECT_FALSE(w->action("menPomHelp")->isVisible());
  w->switchLanguage(0);
  EXPECT_TRUE(w->action("menPomHelp")->isVisible());
}

TEST_F(MainWindowTest, HelpOpensTheTopicOfTheSelectedModel) {
  auto w = start("/a");
  w->action("menPomHelp")->trigger();  // the root: contents
  EXPECT_EQ(w->helpWindow()->currentAnchor(), "contents");
  // The demo bus: the relay module is the first child of its model group.
  const DeviceTree& tree = w->treeModel();
  const int group = tree.findKey("QVR637");
  ASSERT_NE(group, 0);
  w->tree()->selectNode(tree.children(group).front());
  w->action("menPomHelp")->trigger();
  EXPECT_EQ(w->helpWindow()->currentAnchor(), "topic11");
}

TEST_F(MainWindowTest, SizeLimitsLeaveAMinimisedWindowAlone) {
  auto w = start("/a");
  w->resize(600, 500);
  QTest::qWait(10);
  EXPECT_EQ(w->width(), 640);
  EXPECT_EQ(w->height(), 480);
  w->resize(900, 700);
  w->showMinimized();
  QTest::qWait(10);
  const QRect tree = w->tree()->geometry();
  w->resize(300, 200);
  QTest::qWait(10);
  EXPECT_EQ(w->tree()->geometry(), tree);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST_F(MainWindowTest, EditorTextBoxSelectsItsTextOnFocus) {
  auto w = start("/a");
  auto* bank = qobject_cast<QLineEdit*>(w->widget("Textaa"));
  ASSERT_TRUE(bank);
  w->widget("Ram")->show();
  bank->setText("7");
  bank->deselect();
  w->activateWindow();
  QApplication::setActiveWindow(w.get());
  bank->setFocus(Qt::MouseFocusReason);
  QTest::qWait(20);
  EXPECT_EQ(bank->selectedText(), "7");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST_F(MainWindowTest, DemoBusAndArchiveAreReadIntoTheTree) {
  QFile::copy(QString::fromStdString(orv::demoInstallationPath()),
              QDir(folder.path()).filePath("demo.zar"));
  const QString before = QDir::currentPath();
  auto w = start("/a");
  QDir::setCurrent(before);
  ASSERT_TRUE(started);
  DeviceTree& tree = w->treeModel();
  ASSERT_GE(tree.count(), 1);
  EXPECT_EQ(tree.node(1).tag, "ORV12");
  int read = 0;
  int archiveRecords = 0;
  for (int i = 1; i <= tree.count(); ++i) {
    const TreeNode& n = tree.node(i);
    if (n.marker() == "ONL" && n.record().size() > 15) ++read;
    if (n.marker() == "SOU") {
      ++archiveRecords;
      EXPECT_LT(n.picture, 10) << n.text;  // every record's module is on the bus
    }
  }
  EXPECT_EQ(read, 12);
  EXPECT_EQ(archiveRecords, 12);
  EXPECT_EQ(w->information()->text().left(10), "There are ");

  // Selecting the relay module shows its caption and the relay panel.
  const int relay = tree.findKey("QVR637") + 1;
  w->tree()->selectNode(relay);
  auto* ram = qobject_cast<QGroupBox*>(w->widget("Ram"));
  EXPECT_EQ(ram->title().left(26), "QVR637 - 6x relay max. 37A");
  EXPECT_TRUE(w->widget("ReFr")->isVisibleTo(w.get()));
  EXPECT_FALSE(w->widget("OvFr")->isVisibleTo(w.get()));

  // Resting the pointer on it shows its channel names in Unicode.
  emit w->tree()->pointerOver(relay);
  EXPECT_TRUE(w->statusPanels()->statusText().contains(QString::fromUtf8("Kuchyň")))
      << w->statusPanels()->statusText().toStdString();
}

TEST_F(MainWindowTest, DamagedArchiveRecordsNeverEndTheProgram) {
  // Records too short for anything, bytes that are no record, and the record of a relay module
  // that is not on the bus, cut in its second channel.
  const std::string relay = "10299" + test::demoRecord(test::demo::kRelay).substr(5);
  QFile file(QDir(folder.path()).filePath("damaged.zar"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const std::string lines =
      "1234\r\n1\r\n12\r\n\x01\xff\x80\x7fgarbage\r\n" + relay.substr(0, 50) + "\r\n";
  file.write(lines.data(), static_cast<qint64>(lines.size()));
  file.close();
  const QString before = QDir::currentPath();
  auto w = start("/a");
  QDir::setCurrent(before);
  ASSERT_TRUE(started);
  DeviceTree& tree = w->treeModel();
  std::vector<int> records;
  for (int i = 1; i <= tree.count(); ++i)
    if (tree.node(i).marker() == "SOU") records.push_back(i);
  // The lines without a known model are no records: left out, told once on the status bar.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(w->statusPanels()->statusText().contains("damaged.zar: 4 lines skipped (line 1: "))
      << w->statusPanels()->statusText().toStdString();
  prompt.texts.clear();
  for (int i : records) w->tree()->selectNode(i);
  // The cut relay record is reported once as short.
  EXPECT_EQ(std::count(prompt.texts.begin(), prompt.texts.end(), "tag is short"), 1);
  // The window goes on: a module of the bus still shows.
  w->tree()->selectNode(tree.findKey("QVR637") + 1);
  auto* ram = qobject_cast<QGroupBox*>(w->widget("Ram"));
  EXPECT_EQ(ram->title().left(6), "QVR637");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// Types `text` key by key, as a keyboard with those characters would (QTest's key clicks know
// only Latin-1 keys).
void typeText(QWidget* w, const QString& text) {
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, c, {});
}

TEST_F(MainWindowTest, NameBoxesRefuseWhatTheModulesCannotStore) {
  auto w = start("/a");
  ASSERT_TRUE(started);
  DeviceTree& tree = w->treeModel();
  const int relay = tree.children(tree.findKey("QVR637")).front();
  w->tree()->selectNode(relay);
  auto* name = qobject_cast<QLineEdit*>(w->widget("RelNaz(1)"));
  ASSERT_TRUE(name);
  name->selectAll();
  typeText(name, QString::fromUtf8("Señor Ω €"));
  EXPECT_EQ(name->text(), QString::fromUtf8("Seor  €"));
  EXPECT_TRUE(w->statusPanels()->statusText().contains(QString::fromUtf8("Ω")))
      << w->statusPanels()->statusText().toStdString();

  // What the box shows is what the module stores.
  QTest::mouseClick(w->widget("Uloz"), Qt::LeftButton);
  sim::SimModule* module =
      w->session().ports().simulatedBus<sim::SimBus>()->module(tree.node(relay).text);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->record().substr(24, 7), "Seor  \x80");  // the name from position 25
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// Closing the port while a module is shown: one message, the presence question with Cancel as
// its default, a quiet rescan that shows the texts of an empty bus, and a port menu that works.
TEST_F(MainWindowTest, LostPortIsReportedOnceAndThePortMenuStaysUsable) {
  auto w = start("/a");
  ASSERT_TRUE(started);
  DeviceTree& tree = w->treeModel();
  w->tree()->selectNode(tree.children(tree.findKey("QVR637")).front());
  sim::SimBus* bus = w->session().ports().simulatedBus<sim::SimBus>();
  ASSERT_NE(bus, nullptr);
  prompt.forget();
  // The fault acknowledged; question 96: ask the module again, then rescan.
  prompt.answers = {Answer::Ok, Answer::Cancel, Answer::Ok};
  sim::Fault closed;
  closed.kind = sim::FaultKind::PortClosed;
  bus->addFault(closed);

  w->bus().refreshTick();
  const auto faults = std::count_if(prompt.texts.begin(), prompt.texts.end(),
                                    [](const std::string& t) { return t.rfind(RE(74), 0) == 0; });
  EXPECT_EQ(faults, 1) << "one message for the lost port";
  const auto questions = std::count(prompt.texts.begin(), prompt.texts.end(), RE(96));
  EXPECT_EQ(questions, 2);
  for (std::size_t i = 0; i < prompt.texts.size(); ++i) {
    if (prompt.texts[i] == RE(96)) {
      EXPECT_EQ(prompt.defaults[i], Answer::Cancel);
    }
  }
  EXPECT_EQ(prompt.texts.size(), 3u) << "nothing else is put to the user";
  EXPECT_FALSE(w->session().ports().isOpen());
  EXPECT_EQ(w->session().ports().lost(), BusPorts::kSimulatedPort);
  EXPECT_EQ(w->information()->text().toStdString(), RE(5)) << "the text of an empty bus";
  EXPECT_FALSE(w->widget("Ram")->isVisibleTo(w.get()));

  // The port menu is offered and works: the simulated bus again, once it is back.
  auto* portMenu = w->findChild<QMenu*>("menKomuVol");
  EXPECT_TRUE(portMenu->isVisible());
  portMenu->hide();
  bus->clearFaults();
  prompt.forget();
  w->action("menComSim")->trigger();
  EXPECT_TRUE(prompt.texts.empty()) << prompt.texts.front();
  EXPECT_EQ(tree.node(1).tag, "ORV12");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST_F(MainWindowTest, PortMenuNamesTheDevicesAndTakesAnotherByItsPath) {
  openablePorts = {1, 2};
  serialDevices = [] {
    return QList<SerialDevice>{{"/dev/ttyS0", ""}, {"/dev/ttyUSB0", "FT232R USB UART"}};
  };
  auto w = start("/a");
  ASSERT_TRUE(started);
  EXPECT_EQ(w->action("menCom(1)")->text(), "&1  ttyUSB0 (FT232R USB UART)");
  EXPECT_EQ(w->action("menCom(2)")->text(), "&2  ttyS0");
  EXPECT_FALSE(w->action("menCom(3)")->isVisible());
  EXPECT_TRUE(w->action("menComOther")->isVisible());
  EXPECT_FALSE(w->action("menComDevice")->isVisible()) << "no device named yet";

  // "Other device...": a path typed in; a device that does not open is reported once, the
  // bus is empty and the port menu is offered again.
  prompt.forget();
  typedDevice = " /dev/orv-no-such-port ";
  w->action("menComOther")->trigger();
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_EQ(prompt.texts[0].rfind(RE(7), 0), 0u) << prompt.texts[0];
  EXPECT_EQ(settings.value("Nastaveni", "Device"), "/dev/orv-no-such-port");
  QAction* named = w->action("menComDevice");
  EXPECT_TRUE(named->isVisible());
  EXPECT_EQ(named->text(), "orv-no-such-port");
  EXPECT_EQ(w->information()->text().toStdString(), RE(5));
  auto* portMenu = w->findChild<QMenu*>("menKomuVol");
  EXPECT_TRUE(portMenu->isVisible());
  portMenu->hide();

  // Asked again, the box offers the device; cancelling it changes nothing.
  typedDevice.reset();
  prompt.forget();
  w->action("menComOther")->trigger();
  EXPECT_EQ(offeredDevice, "/dev/orv-no-such-port");
  EXPECT_TRUE(prompt.texts.empty());

  // The simulated bus from the menu; the device stays on offer.
  w->action("menComSim")->trigger();
  EXPECT_EQ(w->session().ports().current(), BusPorts::kSimulatedPort);
  EXPECT_TRUE(named->isVisible());
}

// `orv --device PATH`, and the device stored by "Other device...", come before the numbered
// ports; one that does not open is reported and the program goes on.
TEST_F(MainWindowTest, NamedDeviceIsOpenedAtStart) {
  struct Case {
    const char* what;
    QString commandLine;
    std::string stored;
  };
  const Case cases[] = {
      {"command line", "/dev/orv-no-such-port", ""},
      {"setting", "", "/dev/orv-no-such-port"},
      {"command line before setting", "/dev/orv-no-such-port", "/dev/orv-other"},
  };
  for (const Case& c : cases) {
    settings.setValue("Nastaveni", "Device", c.stored);
    device = c.commandLine;
    prompt.forget();
    auto w = start("/a", false);
    ASSERT_TRUE(started) << c.what;
    ASSERT_EQ(prompt.texts.size(), 1u) << c.what;
    EXPECT_NE(prompt.texts[0].find("orv-no-such-port"), std::string::npos) << prompt.texts[0];
    EXPECT_FALSE(w->session().ports().isOpen()) << c.what;
    EXPECT_EQ(w->session().ports().device(), "/dev/orv-no-such-port") << c.what;
    EXPECT_TRUE(w->action("menComDevice")->isVisible()) << c.what;
    EXPECT_EQ(w->information()->text().toStdString(), RE(5)) << c.what;
  }
}

}  // namespace
}  // namespace orv
