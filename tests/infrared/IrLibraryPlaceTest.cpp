// Where an installed program keeps the IR code library: in the user's folder, whatever folder
// is current and never in the program's own; a library kept where an earlier version kept it
// (the current folder) is read until the user's folder has one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "infrared/IrCode.h"
#include "infrared/IrLibrary.h"
#include "infrared/IrList.h"
#include "infrared/ui/IrLibraryWindow.h"
#include "infrared/ui/IrPanel.h"
#include "shell/SimulatedWindow.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

const std::string kNecCode = "209010449005600560168                  2020=?10>?          ";

std::filesystem::path local(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

class IrLibraryPlace : public ::testing::Test, public test::SimulatedWindow {
 protected:
  void SetUp() override {
    bin = folder.filePath("usr/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("usr/share/orv")));
    programFolder = bin;
    documentsFolder = folder.filePath("home/Documents");
    userFile = documentsFolder + "/ORV/" + kIrLibraryFileName;
    before = QDir::currentPath();
    startWindow();
    // The program's folder is the current one, as when a configuration file beside it was
    // opened: the library still goes to the user's folder.
    ASSERT_TRUE(QDir::setCurrent(bin));
    oldFile = bin + "/" + kIrLibraryFileName;
  }
  void TearDown() override {
    window.reset();
    QDir::setCurrent(before);
  }
  // Selects the IR module and opens its library window with the panel's button.
  IrLibraryWindow* openLibrary() {
    selectFirst("QVW281");
    auto* panel = window->findChild<IrPanel*>();
    EXPECT_NE(panel, nullptr);
    if (!panel) return nullptr;
    auto* button = window->findChild<QPushButton*>("IRknihov");
    EXPECT_NE(button, nullptr);
    if (!button) return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    return panel->libraryWindow();
  }
  static QStringList manufacturers(IrLibraryWindow* library) {
    QStringList names;
    for (int i = 0; i < library->tree()->topLevelItemCount(); ++i)
      names << library->tree()->topLevelItem(i)->text(0);
    return names;
  }
  QByteArray bytesOf(const QString& file) const {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QString bin;
  QString userFile;
  QString oldFile;
  QString before;
};

TEST_F(IrLibraryPlace, ALibraryIsWrittenIntoTheUsersFolderNotTheProgramsOrTheCurrentOne) {
  IrLibraryWindow* library = openLibrary();
  ASSERT_NE(library, nullptr);
  ASSERT_TRUE(library->isVisible());
  EXPECT_TRUE(manufacturers(library).isEmpty());
  library->close();  // closing writes the library back

  EXPECT_TRUE(QFile::exists(userFile)) << userFile.toStdString();
  EXPECT_EQ(QDir(bin).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(IrLibraryPlace, AnEarlierLibraryInTheCurrentFolderIsReadThenKeptInTheUsersFolder) {
  IrLibrary old;
  old.addCommand("Panasonic", "Projector", "Standby", irTrimmed(kNecCode));
  ASSERT_EQ(writeIrLibrary(local(oldFile), old), "");
  const QByteArray oldBytes = bytesOf(oldFile);

  IrLibraryWindow* library = openLibrary();
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(manufacturers(library), QStringList{"Panasonic"}) << "the earlier library is lost";
  library->close();

  ASSERT_TRUE(QFile::exists(userFile));
  const IrLibrary kept = readIrLibrary(local(userFile));
  ASSERT_EQ(kept.manufacturers().size(), 1u);
  EXPECT_EQ(kept.manufacturers()[0].name, "Panasonic");
  EXPECT_EQ(bytesOf(oldFile), oldBytes) << "the earlier file is left as it was";

  // From now on the user's library is the one read, whatever lies in the current folder.
  IrLibrary other;
  other.addCommand("Sony", "TV", "Power", irTrimmed(kNecCode));
  ASSERT_EQ(writeIrLibrary(local(oldFile), other), "");
  library = openLibrary();
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(manufacturers(library), QStringList{"Panasonic"});
  library->close();
}

}  // namespace
}  // namespace orv
