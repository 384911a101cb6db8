// Where an installed program keeps the burn program's settings file: in the user's folder, never
// in its own; a file an earlier version left beside the program is still read.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include "firmware/BurnProgramIni.h"
#include "firmware/RewriteMode.h"
#include "firmware/ui/FirmwareTool.h"
#include "shell/SimulatedWindow.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

std::filesystem::path local(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// A burn program that notes each start in a file beside it.
QString writeFakeProgram(const QString& folder, const QString& name) {
  const QString path = folder + "/" + name;
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(QString("#!/bin/sh\necho started >> '%1/started.txt'\n").arg(folder).toUtf8());
  f.close();
  f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  return path;
}

struct PlaceCase {
  const char* name;
  const char* besideProgram;  // what the file beside the program names: "", "burn", "gone"
  const char* inUserFolder;   // the same for the file in the user's folder
  bool asked;                 // the open-file dialog is shown
  const char* storedInUser;   // what the user's file names afterwards ("" none)
};

// The program installed under usr/ (its data folder beside it), the user's documents apart.
class FirmwareSettingsPlace : public ::testing::Test,
                              public test::SimulatedWindow,
                              public ::testing::WithParamInterface<PlaceCase> {
 protected:
  void SetUp() override {
    bin = folder.filePath("usr/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("usr/share/orv")));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(test::demoFile()),
                            folder.filePath("usr/share/orv/demo.zar")));
    programFolder = bin;
    documentsFolder = folder.filePath("home/Documents");
    userFolder = documentsFolder + "/ORV";
    burn = writeFakeProgram(folder.path(), "burn.sh");
    before = QDir::currentPath();
    startWindow();
    QDir::setCurrent(before);
    handOff = window->findChild<BurnProgramHandOff*>("FirmwareHandOff");
    ASSERT_NE(handOff, nullptr);
    window->show();
  }
  void TearDown() override {
    window.reset();
    QDir::setCurrent(before);
  }
  QString named(const char* which) const {
    const std::string w = which;
    return w == "burn" ? burn : w == "gone" ? folder.filePath("gone.sh") : QString();
  }
  void store(const QString& inFolder, const char* which) {
    if (std::string(which).empty()) return;
    ASSERT_TRUE(QDir().mkpath(inFolder));
    ASSERT_EQ(
        storeBurnProgramPath(local(inFolder + "/" + kBurnProgramSettingsFile), local(named(which))),
        "");
  }
  QString storedIn(const QString& inFolder) const {
    const QString file = inFolder + "/" + kBurnProgramSettingsFile;
    if (!QFileInfo::exists(file)) return {};
    return QFile::decodeName(readBurnProgramPath(local(file)).c_str());
  }
  QByteArray bytesOf(const QString& file) const {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  int starts() const {
    return static_cast<int>(bytesOf(folder.filePath("started.txt")).count('\n'));
  }

  QString bin;
  QString userFolder;
  QString burn;
  QString before;
  BurnProgramHandOff* handOff = nullptr;
};

TEST_P(FirmwareSettingsPlace, TheUsersFolderIsWrittenTheProgramsFolderOnlyRead) {
  const PlaceCase& c = GetParam();
  store(bin, c.besideProgram);
  store(userFolder, c.inUserFolder);
  const QByteArray beside = bytesOf(bin + "/" + kBurnProgramSettingsFile);
  int asked = 0;
  handOff->setProgramChooser([&] {
    ++asked;
    return burn;
  });
  selectFirst("QVE154");
  prompt.answers = {Answer::Yes};
  QSignalSpy done(handOff, &BurnProgramHandOff::finished);

  window->action("menPop_PrepisFirmware")->trigger();
  if (done.isEmpty()) {
    ASSERT_TRUE(done.wait(10000)) << "the hand-off did not end";
  }

  EXPECT_EQ(asked, c.asked ? 1 : 0);
  EXPECT_EQ(starts(), 1);
  EXPECT_EQ(handOff->settingsFile(), userFolder + "/" + kBurnProgramSettingsFile);
  EXPECT_EQ(storedIn(userFolder), named(c.storedInUser));
  // The program's own folder is never written: what was there stays as it was.
  EXPECT_EQ(bytesOf(bin + "/" + kBurnProgramSettingsFile), beside);
  EXPECT_EQ(QDir(bin).entryList(QDir::Files | QDir::Hidden),
            beside.isEmpty() ? QStringList() : QStringList{kBurnProgramSettingsFile});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirmwareSettingsPlace,
    ::testing::Values(
        // First use: the path chosen goes into the user's folder, which is made for it.
        PlaceCase{"NothingStored", "", "", true, "burn"},
        // An earlier version's file beside the program still names the program.
        PlaceCase{"EarlierFileBesideTheProgram", "burn", "", false, ""},
        // Its path is gone: the new choice is kept in the user's folder.
        PlaceCase{"EarlierFileWithAStalePath", "gone", "", true, "burn"},
        // Once the user's folder has the file, the one beside the program is not read.
        PlaceCase{"TheUsersFileComesFirst", "gone", "burn", false, "burn"}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orv
