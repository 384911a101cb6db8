// The traffic monitor window over the simulated bus on the virtual clock: the command box and
// its keys, the repeat box, clearing, saving, clicking and double-clicking lines, the filter.
#include "remote/ui/MonitorWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

#include "link/ControlText.h"
#include "link/Frame.h"
#include "scan/SettingsStore.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"
#include "text/Texts.h"

namespace orv::test {
namespace {

// Monitor lines of the fixture's bus go to the window, as the main window's observer sends them.
class MonitorWindowTest : public SimLinkFixture {
 protected:
  class Forward : public LinkObserver {
   public:
    MonitorWindow* window = nullptr;
    void monitorLine(const std::string& line) override { window->add(line); }
  };

  MonitorWindowTest() {
    forward.window = &window;
    monitored.setTransport(&transport);
    monitored.setMonitor(true);
  }

  std::string row(int r) { return window.model().lineAt(r); }
  void typeCommand(const std::string& bytes) {
    window.commandBox()->setText(QString::fromLatin1(toControlText(bytes).c_str()));
  }

  Forward forward;
  Link monitored{clock, prompt, forward};
  QString status;
  MonitorWindow window{monitored, [this](const QString& s) { status = s; }};
};

const std::string kHeaderBody = "y20" + demo::kRelay + STX;

TEST_F(MonitorWindowTest, EnterSendsTheCommandAsABusQueryAsOftenAsTheRepeatBoxSays) {
  typeCommand(kHeaderBody);
  window.repeatBox()->setCurrentText("2x");
  QTest::keyClick(window.commandBox(), Qt::Key_Return);
  EXPECT_EQ(monitored.exchangeNumber(), 2);
  // Two exchanges, each with its own number: a sent line and an answer line each, newest on top.
  ASSERT_EQ(window.model().rowCount(), 4);
  const std::string frame = SOH + kHeaderBody + ETB + ETX;
  EXPECT_EQ(row(3), "0001 > " + frame);
  EXPECT_EQ(row(1), "0002 > " + frame);
  EXPECT_EQ(row(0).substr(0, 7 + 9), "0002 < " + std::string(1, SOH) + "y20" + demo::kRelay);
}

TEST_F(MonitorWindowTest, DeleteKeepsTheTextBeforeStx) {
  const struct {
    std::string box, kept;
  } cases[] = {{"y2600132" + std::string(1, STX) + "99", "y2600132" + std::string(1, STX)},
               {"y2600132", std::string(1, STX)}};
  for (const auto& c : cases) {
    typeCommand(c.box);
    QTest::keyClick(window.commandBox(), Qt::Key_Delete);
    EXPECT_EQ(fromControlText(window.commandBox()->text().toStdString()), c.kept) << c.box;
  }
}

TEST_F(MonitorWindowTest, ClearStartsTheNumberingAgain) {
  typeCommand(kHeaderBody);
  window.sendCommand();
  window.sendCommand();
  window.clearList();
  EXPECT_EQ(window.model().rowCount(), 0);
  window.sendCommand();
  EXPECT_EQ(row(1).substr(0, 7), "0001 > ");
}

TEST_F(MonitorWindowTest, SavedFileListsTheOldestLineFirst) {
  window.add("0001 > first");
  window.add("0002 > second");
  QTemporaryDir folder;
  const QString path = folder.filePath("monitor.txt");
  ASSERT_TRUE(window.saveTo(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), "0001 > first\r\n0002 > second\r\n");
}

TEST_F(MonitorWindowTest, AFailedSaveToMonitorTxtTellsTheUserWhy) {
  window.add("0001 > first");
  QTemporaryDir folder;
  // A folder named monitor.txt in the current folder: the file cannot be written.
  ASSERT_TRUE(QDir(folder.path()).mkpath("monitor.txt/inside"));
  const QString before = QDir::currentPath();
  QDir::setCurrent(folder.path());
  QString title;
  QString text;
  QObject guard;  // no box, no answer: the pending answer goes with the test
  QTimer::singleShot(0, &guard, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    title = box->windowTitle();
    text = box->text();
    box->accept();
  });
  window.findChild<QPushButton*>("MonSave")->click();
  QDir::setCurrent(before);

  EXPECT_EQ(title.toStdString(), RE(74));
  EXPECT_TRUE(text.contains(folder.filePath("monitor.txt"))) << text.toStdString();
  EXPECT_TRUE(QFileInfo(folder.filePath("monitor.txt/inside")).isDir());
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{"monitor.txt"})
      << "a temporary file was left";
}

TEST_F(MonitorWindowTest, DoubleClickOfAHeaderQueryLineFillsTheCommandBox) {
  window.add("0001 > " + std::string(1, SOH) + kHeaderBody + ETB + ETX);
  window.add("0002 E Answer error");
  window.lineDoubleClicked(1);
  EXPECT_EQ(fromControlText(window.commandBox()->text().toStdString()), kHeaderBody);
}

TEST_F(MonitorWindowTest, ClickShowsTheLineInHexInStatusPanelAndToolTip) {
  window.add("0001 > " + std::string(1, SOH) + "y2");
  window.lineClicked(0);
  EXPECT_EQ(status, "01 79 32 ");
  EXPECT_EQ(window.list()->toolTip(), "hex: 01 79 32 ");
}

TEST_F(MonitorWindowTest, FilterShowsOnlyMatchingLinesAndTrimKeepsTheNewest) {
  typeCommand(kHeaderBody);
  window.sendCommand();
  typeCommand("y20" + demo::kDimmer + STX);
  window.sendCommand();
  window.findChild<QLineEdit*>("MonFilter")->setText(QString::fromStdString(demo::kDimmer + " <"));
  ASSERT_EQ(window.model().rowCount(), 1);
  EXPECT_EQ(row(0).substr(0, 7), "0002 < ");
  window.findChild<QLineEdit*>("MonFilter")->clear();
  EXPECT_EQ(window.model().rowCount(), 4);
  window.model().trim(3);
  ASSERT_EQ(window.model().rowCount(), 3);
  EXPECT_EQ(row(2).substr(0, 7), "0001 < ");
}

TEST_F(MonitorWindowTest, ThirtyThousandLinesAreRowsOfOneModel) {
  for (int i = 0; i < 30005; ++i) window.add("0001 C line");
  window.model().trim();
  EXPECT_EQ(window.model().rowCount(), 30000);
  EXPECT_TRUE(window.findChildren<QWidget*>().size() < 30);
}

// Lines that come while the one-second refresh cannot run (a long operation, a question on the
// screen): the list keeps its bound and the newest lines, every one or those the filter shows.
TEST_F(MonitorWindowTest, TheBoundHoldsWhileNoRefreshRuns) {
  const std::size_t bound = MonitorList::kMaxLines;
  const std::size_t added = bound + 50;
  // Every third line an error line; the number after the mark tells the lines apart.
  const auto line = [](std::size_t i) {
    char number[8];
    std::snprintf(number, sizeof number, "%04zu", i % 10000);
    return number + std::string(i % 3 == 0 ? " E " : " C ") + std::to_string(i);
  };
  const struct {
    const char* filter;
    std::size_t every;  // the filter shows every so many lines
  } cases[] = {{"", 1}, {"E", 3}};
  window.show();
  for (const auto& c : cases) {
    window.clearList();
    window.findChild<QLineEdit*>("MonFilter")->setText(c.filter);
    for (std::size_t i = 0; i < added; ++i) window.add(line(i));
    QApplication::processEvents();

    const std::size_t oldestKept = added - bound;
    const std::size_t oldestShown = (oldestKept + c.every - 1) / c.every * c.every;
    ASSERT_EQ(window.model().lines().size(), bound) << c.filter;
    EXPECT_EQ(window.model().lines().line(bound - 1), line(oldestKept)) << c.filter;
    ASSERT_EQ(window.model().rowCount(),
              static_cast<int>((added - oldestShown + c.every - 1) / c.every))
        << c.filter;
    EXPECT_EQ(row(0), line(added - 1 - (added - 1) % c.every)) << c.filter;
    EXPECT_EQ(row(window.model().rowCount() - 1), line(oldestShown)) << c.filter;
  }
}

TEST_F(MonitorWindowTest, EscapeHidesTheWindow) {
  window.show();
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// The placement is kept in twips ("Pozice"/"ML", "MN", "MS", "MV"), 15 to a pixel.
class MonitorPlacementTest : public SimLinkFixture {
 protected:
  std::string stored(const char* key) { return settings.valueOr(settings::kPozice, key, "-"); }
  MemorySettings settings;
  MonitorWindow window{link, [](const QString&) {}};
};

TEST_F(MonitorPlacementTest, ShowingReadsThePlacementAndHidingStoresIt) {
  settings.setValue(settings::kPozice, "ML", "1500");
  settings.setValue(settings::kPozice, "MN", "750");
  settings.setValue(settings::kPozice, "MS", "6600");
  settings.setValue(settings::kPozice, "MV", "4500");
  window.setPlacementStore(&settings);
  window.show();
  EXPECT_EQ(window.pos(), QPoint(100, 50));
  EXPECT_EQ(window.size(), QSize(440, 300));
  window.move(30, 45);
  window.resize(450, 330);
  window.hide();
  EXPECT_EQ(stored("ML"), "450");
  EXPECT_EQ(stored("MN"), "675");
  EXPECT_EQ(stored("MS"), "6750");
  EXPECT_EQ(stored("MV"), "4950");
}

TEST_F(MonitorPlacementTest, WithoutSettingsItSitsTopLeftWhereEveryControlHasItsRoom) {
  window.setPlacementStore(&settings);
  window.show();
  EXPECT_EQ(window.pos(), QPoint(0, 0));
  EXPECT_EQ(window.size(), QSize(MonitorWindow::kDefaultWidth, MonitorWindow::kDefaultHeight));
  // Made as small as it goes, it keeps 2930 x 2200 twips and the room of its buttons and legend.
  window.resize(10, 10);
  EXPECT_GE(window.width() * 15, 2930);
  EXPECT_GE(window.height() * 15, 2200);
  for (QWidget* w : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!w->isVisible()) continue;
    EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
    EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
  }
  window.hide();
  EXPECT_EQ(stored("MS"), std::to_string(window.width() * 15));
}

}  // namespace
}  // namespace orv::test
