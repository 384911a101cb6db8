// What the user is told when an operation of the Functions menu ends: the transfer of the online
// file to the modules, and an export that no program could open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "SimBus.h"
#include "SimulatedWindow.h"
#include "shell/MessageBoxPrompt.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"

namespace orv::test {
namespace {

class EndMessagesTest : public ::testing::Test, public SimulatedWindow {
 protected:
  void SetUp() override {
    before = QDir::currentPath();
    ASSERT_TRUE(QFile::copy(QString::fromStdString(demoFile()), folder.filePath("house.zar")));
    chooseFile = [this](bool, const QString&) { return chosen; };
    startWindow();
    window->show();
  }
  void TearDown() override {
    if (languageOffset() != kEnglish) window->action("menRec(0)")->trigger();
    window.reset();
    QDir::setCurrent(before);
  }
  sim::SimBus& bus() { return *window->session().ports().simulatedBus<sim::SimBus>(); }
  // Clicks the tree's node where the person sees it.
  void clickNode(int node) {
    QTreeWidget* tree = window->tree();
    QTreeWidgetItem* item = window->tree()->item(node);
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  }
  // File / Open... on house.zar, which sends it on line; then the file's root is clicked.
  void openHouse() {
    chosen = folder.filePath("house.zar");
    window->action("menOtevri")->trigger();
    ASSERT_EQ(window->treeModel().node(1).marker(), "QVO");
    clickNode(1);
    ASSERT_EQ(window->session().currentNode(), 1);
  }
  // The file's modules on the bus: those a transfer writes.
  int modulesOnBus() const {
    const DeviceTree& tree = window->treeModel();
    int n = 0;
    for (int i = 2; i <= tree.count(); ++i)
      if (tree.node(i).marker() == "ON2" || tree.node(i).marker() == "ON3") ++n;
    return n;
  }

  QString before;
  std::optional<QString> chosen;
};

struct TransferCase {
  const char* name;
  bool czech;
  bool relayAbsent;  // the relay module does not answer
  const char* end;   // how the end message begins
  MessageKind kind;
};

class TransferEndMessage : public EndMessagesTest,
                           public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TransferEndMessage, TellsHowManyModulesWereWrittenAndWhichWereNot) {
  const TransferCase& c = GetParam();
  openHouse();
  if (c.czech) {
    window->action("menRec(1)")->trigger();
    clickNode(1);
  }
  const int present = modulesOnBus();
  ASSERT_GT(present, 1);
  if (c.relayAbsent) {
    sim::Fault silent;
    silent.kind = sim::FaultKind::Silence;
    silent.command = "0" + demo::kRelay;
    bus().addFault(silent);
  }
  prompt.forget();

  window->action("menPOPs(1)")->trigger();

  ASSERT_FALSE(prompt.texts.empty()) << "nothing told at the end";
  const std::string& end = prompt.texts.back();
  EXPECT_EQ(prompt.kinds.back(), c.kind) << end;
  const int written = present - (c.relayAbsent ? 1 : 0);
  EXPECT_EQ(end.rfind(c.end + std::to_string(written) + ".", 0), 0u) << end;
  if (c.relayAbsent) {
    // Told when it is skipped, and once more in the list at the end.
    ASSERT_EQ(prompt.texts.size(), 2u);
    EXPECT_EQ(prompt.texts.front(), RE(97) + demo::kRelay);
    EXPECT_NE(end.find(c.czech ? "Nezapsané moduly: 1." : "Not written: 1."), std::string::npos)
        << end;
    EXPECT_NE(end.find("\r" + RE(97) + demo::kRelay), std::string::npos) << end;
  } else {
    EXPECT_EQ(prompt.texts.size(), 1u);
    EXPECT_EQ(end.find('\r'), std::string::npos) << end;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferEndMessage,
    ::testing::Values(TransferCase{"EveryModule", false, false,
                                   "Transfer finished. Modules written: ",
                                   MessageKind::Information},
                      TransferCase{"OneAbsent", false, true,
                                   "Transfer finished. Modules written: ", MessageKind::Error},
                      TransferCase{"EveryModuleCzech", true, false,
                                   "Přenos dokončen. Zapsané moduly: ", MessageKind::Information},
                      TransferCase{"OneAbsentCzech", true, true,
                                   "Přenos dokončen. Zapsané moduly: ", MessageKind::Error}),
    [](const ::testing::TestParamInfo<TransferCase>& info) { return info.param.name; });

// "Export ..." writes the file, then asks the desktop to open it; when nothing can (the
// offscreen platform has no program for it), the person is told which file, as an error.
TEST_F(EndMessagesTest, AnExportNoProgramCanOpenIsNamedInAnError) {
  clickNode(1);
  const QString path = folder.filePath("bus.csv");
  // The save dialog, answered as a person does: the name typed, "Save" clicked once the dialog
  // offers it (it looks at the folder first). A dialog that stays open is closed, so that the
  // test fails instead of waiting.
  bool answered = false;
  int ticks = 0;
  QTimer typer;
  QObject::connect(&typer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) {
      // The dialog's own question (the scripted prompt asks nothing modally): a failure.
      if (modal && answered) {
        ADD_FAILURE() << "the save dialog asked: " << modal->windowTitle().toStdString();
        modal->close();
      }
      return;
    }
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    if (!name || !buttons) return;
    if (!answered) {
      answered = true;
      name->clear();
      QTest::keyClicks(name, path);
      if (name->completer() && name->completer()->popup()) name->completer()->popup()->hide();
      return;
    }
    QAbstractButton* save = nullptr;
    for (QAbstractButton* b : buttons->buttons())
      if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) save = b;
    if (save && save->isEnabled()) {
      QTest::mouseClick(save, Qt::LeftButton);
    } else if (++ticks % 100 == 0 && ticks <= 500) {
      // A name typed while the dialog was still settling (a loaded machine) may not have been
      // taken: typed again, as a person would.
      name->clear();
      QTest::keyClicks(name, path);
    } else if (ticks > 1000) {
      ADD_FAILURE() << "the dialog stayed open with " << name->text().toStdString();
      dialog->reject();
    }
  });
  typer.start(20);
  prompt.forget();

  window->action("menPOPs(8)")->trigger();

  ASSERT_TRUE(answered) << "no save dialog";
  ASSERT_TRUE(QFile::exists(path)) << "the export was not written";
  ASSERT_EQ(prompt.texts.size(), 1u) << "the failed opening was not told";
  EXPECT_EQ(prompt.kinds.front(), MessageKind::Error);
  EXPECT_NE(prompt.texts.front().find(QDir::toNativeSeparators(path).toStdString()),
            std::string::npos)
      << prompt.texts.front();
  EXPECT_NE(prompt.texts.front().find("could not be opened"), std::string::npos)
      << prompt.texts.front();
}

// The program's message boxes: a message shows the information icon, a failure the error icon,
// under the program's name or the title given.
TEST(MessageBoxPromptIcons, AFailureShowsTheErrorIcon) {
  struct Case {
    std::function<void(Prompt&)> tell;
    QMessageBox::Icon icon;
    QString title;
  };
  const QString program = QApplication::applicationDisplayName();
  const Case cases[] = {
      {[](Prompt& p) { p.message("done"); }, QMessageBox::Information, program},
      {[](Prompt& p) { p.error("failed"); }, QMessageBox::Critical, program},
      {[](Prompt& p) { p.error("Error", "failed"); }, QMessageBox::Critical, "Error"},
      {[](Prompt& p) { p.message("Note", "done"); }, QMessageBox::Information, "Note"},
  };
  for (const Case& c : cases) {
    QWidget parent;
    MessageBoxPrompt prompt(&parent);
    std::optional<QMessageBox::Icon> shown;
    QString title;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      shown = box->icon();
      title = box->windowTitle();
      box->accept();
    });
    closer.start(10);
    c.tell(prompt);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, c.icon) << title.toStdString();
    EXPECT_EQ(title, c.title);
  }
}

}  // namespace
}  // namespace orv::test
