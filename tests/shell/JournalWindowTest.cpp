// The write journal as the window keeps it: what a download finds when the journal cannot be
// written, and what it leaves in the journal when it can.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "SimBus.h"
#include "editors/ui/RelayPanel.h"
#include "journal/JournalKeeper.h"
#include "journal/Rollback.h"
#include "shell/MainWindow.h"
#include "shell/Session.h"
#include "shell/SimulatedWindow.h"
#include "support/DemoRecords.h"
#include "widgets/ChangeMarks.h"

namespace orv {
namespace {

class JournalWindowTest : public ::testing::Test, protected test::SimulatedWindow {
 protected:
  // Clicks the control where a person sees it: whatever lies on top there gets the click.
  void clickAt(QWidget* control) {
    const QPoint point = control->mapTo(window.get(), control->rect().center());
    QWidget* at = window->childAt(point);
    ASSERT_EQ(at, control) << "something lies over " << control->objectName().toStdString();
    QTest::mouseClick(at, Qt::LeftButton, {}, at->mapFrom(window.get(), point));
  }
  std::string moduleRecord() {
    return window->session().ports().simulatedBus<sim::SimBus>()->module(test::demo::kRelay)
        ->record();
  }
  // Channel 6's name edited by typing into it, and Download clicked.
  QLineEdit* editAndDownload() {
    QLineEdit* name = window->editors().find<RelayPanel>()->name(6);
    clickAt(name);
    name->end(false);
    QTest::keyClicks(name, " test");
    EXPECT_TRUE(isMarked(name));
    clickAt(window->widget("Uloz"));
    return name;
  }
};

TEST_F(JournalWindowTest, ADownloadIsJournaledWithWhatTheModuleHeldAndWhatItHoldsNow) {
  startShownWindow();
  clickFirst("QVR637");
  const std::string before = moduleRecord();
  editAndDownload();
  const std::vector<JournalEntry> entries = window->session().journal().file().read().entries;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].operation, operation::kDownload);
  EXPECT_EQ(entries[0].connection, "simulated bus");
  EXPECT_EQ(entries[0].before, before);
  EXPECT_EQ(entries[0].after, moduleRecord());
  EXPECT_EQ(changedFields(entries[0]), std::vector<std::string>{"channel 6 name"});
}

TEST_F(JournalWindowTest, ADownloadTheJournalCannotKeepWritesNothingAndKeepsTheEdits) {
  // A file stands where the journal's folder should be made.
  QFile blocker(folder.filePath("journal"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  startShownWindow();
  clickFirst("QVR637");
  const std::string before = moduleRecord();
  prompt.forget();
  QLineEdit* name = editAndDownload();
  EXPECT_EQ(moduleRecord(), before);
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_NE(prompt.texts[0].find("The write journal could not be written"), std::string::npos)
      << prompt.texts[0];
  // The edit is still there, marked, and can be downloaded once the journal allows it.
  EXPECT_TRUE(name->text().endsWith(" test"));
  EXPECT_TRUE(isMarked(name));
  EXPECT_TRUE(window->widget("Uloz")->isEnabled());
}

}  // namespace
}  // namespace orv
