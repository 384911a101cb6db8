// The address check window left open while the tree changes: it shows the tree as it is, not
// as it was when the window opened. An online file holds a copy of the relay module under
// another serial number (so every relay address is taken twice); removing that module and
// sending the file to the archive are done from the Functions menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>

#include "addressmap/ui/AddressMapWindow.h"
#include "check/AddressCheck.h"
#include "shell/SimulatedWindow.h"
#include "shell/StatusPanels.h"
#include "support/DemoRecords.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

constexpr const char* kStranger = "99998";

class AddressMapFollowsTreeTest : public ::testing::Test, public test::SimulatedWindow {
 protected:
  void SetUp() override {
    before = QDir::currentPath();
    const QString house = folder.filePath("house.zar");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(test::demoFile()), house));
    QFile file(house);
    ASSERT_TRUE(file.open(QIODevice::Append));
    std::string copy = test::demoRecord(test::demo::kRelay);
    copy.replace(0, 5, kStranger);
    file.write(QByteArray::fromStdString(copy + "\r\n"));
    file.close();
    chooseFile = [house](bool, const QString&) { return std::optional<QString>(house); };
    startWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->action("menOtevri")->trigger();  // "Open ...": the file goes online
    QApplication::processEvents();
    ASSERT_NE(nodeOf(kStranger), 0);
  }
  void TearDown() override {
    window.reset();
    QDir::setCurrent(before);
  }

  int nodeOf(const std::string& serial) const {
    const DeviceTree& tree = window->treeModel();
    for (int i = 1; i <= tree.count(); ++i)
      if (tree.node(i).text == serial && tree.node(i).marker().rfind("ON", 0) == 0) return i;
    return 0;
  }

  // Selects a node by clicking its line in the tree.
  void clickNode(int node) {
    ASSERT_NE(node, 0);
    DeviceTreeView* tree = window->tree();
    tree->expandAll();
    tree->scrollToItem(tree->item(node));
    QApplication::processEvents();
    const QRect line = tree->visualItemRect(tree->item(node));
    ASSERT_TRUE(line.isValid());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      tree->viewport()->mapTo(window.get(), line.center()));
    QApplication::processEvents();
    ASSERT_EQ(window->tree()->currentNode(), node);
  }

  void runFunction(const char* entry) {
    QAction* a = window->findChild<QAction*>(entry);
    ASSERT_NE(a, nullptr) << entry;
    ASSERT_TRUE(a->isVisible() && a->isEnabled()) << entry;
    a->trigger();
    QApplication::processEvents();
  }

  QStringList shownLines(AddressMapWindow* ad) const {
    QStringList lines;
    for (int i = 0; i < ad->list()->count(); ++i) lines << ad->list()->item(i)->text();
    return lines;
  }

  // The window shows what the check over the tree gives now, and so does status panel 2.
  void expectFollowsTheTree(AddressMapWindow* ad) {
    ASSERT_TRUE(ad->isVisible());
    const AddressCheckResult check = KontrolAdr(window->treeModel());
    const AddressMapContents want = addressMapContents(check);
    QStringList wanted;
    for (const std::string& line : want.list) wanted << qs(line);
    EXPECT_EQ(shownLines(ad).join("\n").toStdString(), wanted.join("\n").toStdString());
    for (int i = 0; i < kOccupancyRows; ++i)
      EXPECT_EQ(ad->row(i)->text().toStdString(), want.rows[i]) << i;
    EXPECT_EQ(window->statusPanels()->panel(2)->text().toStdString(), check.statusText);
  }

  bool listsSerial(AddressMapWindow* ad, const QString& serial) const {
    for (const QString& line : shownLines(ad))
      if (line.mid(25, 5) == serial) return true;
    return false;
  }

  QString before;
};

TEST_F(AddressMapFollowsTreeTest, RemoveInterfaceAndSendToArchiveShowInTheOpenWindow) {
  window->action("menChec")->trigger();  // F4
  auto* ad = window->findChild<AddressMapWindow*>("Ad");
  ASSERT_NE(ad, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ad));
  ASSERT_TRUE(listsSerial(ad, kStranger));
  ASSERT_TRUE(shownLines(ad).join("\n").contains("CONFLICT"));
  ASSERT_EQ(window->statusPanels()->panel(2)->text().toStdString(), "conflict");

  // "Remove interface" on the copy: no conflict is left.
  clickNode(nodeOf(kStranger));
  runFunction("menPOPs(11)");
  ASSERT_EQ(nodeOf(kStranger), 0);
  expectFollowsTheTree(ad);
  EXPECT_FALSE(listsSerial(ad, kStranger));
  EXPECT_FALSE(shownLines(ad).join("\n").contains("CONFLICT"));
  EXPECT_EQ(window->statusPanels()->panel(2)->text().toStdString(), "OK");

  // "Send to archive" on the file's root: the bus's modules alone, read again.
  clickNode(1);
  prompt.answers = {Answer::No};  // the changed file is not saved
  runFunction("menPOPs(3)");
  EXPECT_EQ(window->treeModel().node(1).marker(), "ORV");
  expectFollowsTheTree(ad);
  EXPECT_GT(ad->list()->count(), 0);
  // Every line names a node of the bus view as the tree is now.
  for (const QString& line : shownLines(ad)) {
    const auto parsed = parseChannelListLine(line.toStdString());
    ASSERT_TRUE(parsed) << line.toStdString();
    ASSERT_TRUE(window->treeModel().valid(parsed->node)) << line.toStdString();
    EXPECT_EQ(window->treeModel().node(parsed->node).marker(), "ONL") << line.toStdString();
  }
}

}  // namespace
}  // namespace orv
