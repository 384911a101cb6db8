// The online file used as a new user would: open the demo file, send it online, edit, save
// locked and unlocked, reopen.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "SimulatedWindow.h"
#include "editors/ui/RelayPanel.h"
#include "shell/StatusPanels.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"

namespace orv::test {
namespace {

class OnlineFileWindowTest : public ::testing::Test, public SimulatedWindow {
 protected:
  void SetUp() override {
    before = QDir::currentPath();
    for (const char* name : {"house.zar", "villa.zar"})
      ASSERT_TRUE(QFile::copy(QString::fromStdString(demoFile()), path(name)));
    chooseFile = [this](bool, const QString&) { return chosen; };
    startWindow();
  }
  void TearDown() override {
    window.reset();
    QDir::setCurrent(before);
  }
  QString path(const char* name) const { return folder.filePath(name); }
  // The temporary files of saves of house.zar that were left behind.
  QStringList leftovers() const {
    return QDir(folder.path()).entryList({"house.zar.tmp*"}, QDir::Files | QDir::Hidden);
  }
  QByteArray bytes(const char* name) const {
    QFile f(path(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  // The node with the text; of the bus view ("ON…") when there is one there.
  int nodeWithText(const std::string& text) const {
    const DeviceTree& tree = window->treeModel();
    int found = 0;
    for (int i = tree.count(); i >= 1; --i)
      if (tree.node(i).text == text && (found == 0 || tree.node(i).tag.rfind("ON", 0) == 0))
        found = i;
    return found;
  }
  // Shown where it lies (`Zamek2` lies on the download panel, which a module node shows).
  bool shown(const char* name) const { return !window->widget(name)->isHidden(); }
  bool floppy() const { return window->statusPanels()->floppy()->isVisibleTo(window.get()); }
  bool openLock() const { return window->statusPanels()->openLock()->isVisibleTo(window.get()); }
  void open(const char* name) {
    chosen = path(name);
    window->files().openCommand();
  }
  // Edits the relay module's first name and downloads.
  void editRelayName(const QString& name) {
    window->tree()->selectNode(nodeWithText(demo::kRelay));
    ASSERT_EQ(window->session().currentNode(), nodeWithText(demo::kRelay));
    window->editors().find<RelayPanel>()->name(1)->setText(name);
    QTest::mouseClick(qobject_cast<QPushButton*>(window->widget("Uloz")), Qt::LeftButton);
  }
  // The status bar and the window, as the user sees the lock states; saved only when
  // ORV_SHOTS_DIR names a folder for them.
  void shoot(const QString& name) {
    const QString dir = qEnvironmentVariable("ORV_SHOTS_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    window->statusPanels()->grab().save(dir + "/" + name + "-statusbar.png");
    window->grab().save(dir + "/" + name + "-window.png");
  }

  QString before;
  std::optional<QString> chosen;
};

TEST_F(OnlineFileWindowTest, OpenEditSaveLockedAndUnlockedThenReopen) {
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_FALSE(openLock());
  shoot("1-no-file-online");

  open("house.zar");
  const DeviceTree& tree = window->treeModel();
  EXPECT_EQ(tree.node(1).text, "house");
  EXPECT_EQ(tree.node(1).marker(), "QVO");
  EXPECT_EQ(window->tree()->item(1)->text(0), "house") << "the file's name in the tree root";
  EXPECT_TRUE(openLock());
  EXPECT_TRUE(shown("Zamek2")) << "the file starts locked";
  EXPECT_FALSE(floppy());
  EXPECT_TRUE(window->action("menUloz")->isEnabled());
  EXPECT_EQ(tree.node(nodeWithText(demo::kRelay)).marker(), "ON2");
  shoot("2-locked");

  // Locked: the edit waits in memory, the floppy says so.
  const QByteArray original = bytes("house.zar");
  editRelayName("Edited");
  EXPECT_TRUE(floppy());
  EXPECT_EQ(bytes("house.zar"), original);
  shoot("3-locked-changed");
  window->files().saveCommand();
  EXPECT_FALSE(floppy());
  EXPECT_TRUE(bytes("house.zar").contains("Edited"));

  // Unlocked: every download writes the file at once.
  QTest::mouseClick(window->statusPanels()->openLock(), Qt::LeftButton);
  EXPECT_FALSE(shown("Zamek2"));
  EXPECT_TRUE(openLock());
  shoot("4-unlocked");
  editRelayName("Second");
  EXPECT_FALSE(floppy());
  EXPECT_TRUE(bytes("house.zar").contains("Second"));
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

  // Reopened, the edit is there.
  prompt.forget();
  open("house.zar");
  window->tree()->selectNode(nodeWithText(demo::kRelay));
  EXPECT_EQ(window->editors().find<RelayPanel>()->name(1)->text(), "Second");
  EXPECT_TRUE(shown("Zamek2")) << "reopened locked";
}

TEST_F(OnlineFileWindowTest, ASecondFileOnlineOffersToSaveTheFirstAndStartsFromARescan) {
  open("house.zar");
  editRelayName("Edited");
  ASSERT_TRUE(floppy());
  prompt.forget();
  prompt.answers = {Answer::Yes};
  const int villa = nodeWithText("villa");
  ASSERT_NE(villa, 0);
  window->files().sendToOnline(villa);
  ASSERT_FALSE(prompt.texts.empty());
  EXPECT_EQ(prompt.texts.front(), RE(103) + "house ?");
  EXPECT_TRUE(bytes("house.zar").contains("Edited")) << "saved on Yes";
  EXPECT_EQ(window->treeModel().node(1).text, "villa");
  EXPECT_EQ(nodeWithText("house") != 0, true) << "the first file is back in the archive";
  EXPECT_FALSE(floppy());
}

TEST_F(OnlineFileWindowTest, AFailedSaveKeepsTheFileAndTheFloppy) {
  open("house.zar");
  editRelayName("Edited");
  const QByteArray original = bytes("house.zar");
  QFile::setPermissions(path("house.zar"), QFileDevice::ReadOwner);
  prompt.forget();
  window->files().saveCommand();
  QFile::setPermissions(path("house.zar"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(bytes("house.zar"), original);
  ASSERT_EQ(prompt.titles.size(), 1u);
  EXPECT_EQ(prompt.titles[0], RE(74));
  EXPECT_TRUE(floppy()) << "nothing is silently lost";
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

TEST_F(OnlineFileWindowTest, FloppyClickAsksAndLockClickWithoutAFileDoesNothing) {
  QTest::mouseClick(window->statusPanels()->panel(5), Qt::LeftButton);
  EXPECT_FALSE(shown("Zamek2"));
  open("house.zar");
  editRelayName("Edited");
  prompt.forget();
  prompt.answers = {Answer::No};
  window->files().SaveOrMarkConfigFile(true);  // what a click on the floppy runs
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_EQ(prompt.texts[0], RE(103) + "house ?");
  EXPECT_FALSE(bytes("house.zar").contains("Edited"));
  prompt.answers = {Answer::Yes};
  QTest::mouseClick(window->statusPanels()->floppy(), Qt::LeftButton);
  EXPECT_TRUE(bytes("house.zar").contains("Edited"));
  EXPECT_FALSE(floppy());
}

TEST_F(OnlineFileWindowTest, SaveAsCompletesTheNameAndTakesTheFileOnline) {
  open("house.zar");
  chosen = path("copy");
  window->files().saveAsCommand();
  EXPECT_TRUE(QFile::exists(path("copy.zar")));
  EXPECT_EQ(window->treeModel().node(1).text, "copy");
  EXPECT_TRUE(shown("Zamek2"));
}

// A file module that is not on the bus gets a new number through the tree's in-place editor;
// an edit left with Escape changes nothing and marks nothing.
TEST_F(OnlineFileWindowTest, ChangeSerialNumberOpensTheEditorAndTakesTheTypedNumber) {
  QFile file(path("house.zar"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  file.close();
  const int start = text.indexOf(QByteArray::fromStdString(demo::kRelay));
  ASSERT_GE(start, 0);
  QByteArray stranger = text.mid(start, text.indexOf("\r\n", start) - start);
  stranger.replace(0, 5, "99998");
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(stranger + "\r\n");
  file.close();
  open("house.zar");
  window->show();
  const int node = nodeWithText("99998");
  ASSERT_NE(node, 0);
  ASSERT_EQ(window->treeModel().node(node).marker(), "ON1");
  window->tree()->selectNode(node);
  QAction* change = window->findChild<QAction*>("menPOPs(9)");
  ASSERT_NE(change, nullptr);

  // The editor open now (a closed one is only deleted later).
  auto editor = [this]() -> QLineEdit* {
    for (QLineEdit* e : window->tree()->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  };
  change->trigger();
  QApplication::processEvents();
  ASSERT_NE(editor(), nullptr) << "the in-place editor opens";
  QTest::keyClick(editor(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(window->treeModel().node(node).text, "99998");
  EXPECT_FALSE(floppy()) << "an edit left as it was marks nothing";

  change->trigger();
  QApplication::processEvents();
  ASSERT_NE(editor(), nullptr);
  editor()->selectAll();
  QTest::keyClicks(editor(), "12345");
  QTest::keyClick(editor(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(prompt.texts.empty()) << prompt.texts.front();
  ASSERT_NE(nodeWithText("12345"), 0) << window->treeModel().node(node).text;
  const TreeNode& edited = window->treeModel().node(nodeWithText("12345"));
  EXPECT_EQ(edited.text, "12345");
  EXPECT_EQ(edited.tag.substr(3, 5), "12345");
  EXPECT_EQ(nodeWithText("99998"), 0);
  EXPECT_TRUE(floppy() || bytes("house.zar").contains("\r\n12345"));
}

}  // namespace
}  // namespace orv::test
