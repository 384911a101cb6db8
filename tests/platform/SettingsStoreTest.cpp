// The per-user settings store on its INI file: what is set comes back after a sync, and a store
// that cannot be written (a full file system, a folder in the way) leaves the old file as it
// was and no temporary file beside it. QSettings writes through a temporary file and a rename;
// these cases hold it to that.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ProgramFiles.h"
#include "platform/QtSettingsStore.h"
#include "scan/DataFolders.h"
#include "support/FileSizeLimit.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class SettingsStoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("orv-settings-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "QV.conf";
  }
  void TearDown() override { fs::remove_all(dir); }

  QString path() const { return QFile::decodeName(file.c_str()); }
  std::string contents() const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<fs::path> entries() const {
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Sets many values, so that the file is longer than the size limit below.
  static void fill(QtSettingsStore& store, const std::string& value) {
    for (int i = 0; i < 20; ++i) store.setValue("Nastaveni", "Key" + std::to_string(i), value);
  }

  fs::path dir;
  fs::path file;
};

TEST_F(SettingsStoreFile, ValuesComeBackFromTheFileInTheirSections) {
  {
    QtSettingsStore store(path());
    store.setValue("Nastaveni", "CommPort", "3");
    store.setValue("Pozice", "Command", "/a");
    EXPECT_EQ(store.sync(), QString());
  }
  QtSettingsStore again(path());
  EXPECT_EQ(again.value("Nastaveni", "CommPort"), "3");
  EXPECT_EQ(again.value("Pozice", "Command"), "/a");
  EXPECT_EQ(again.value("Pozice", "CommPort"), std::nullopt);
}

TEST_F(SettingsStoreFile, AFullFileSystemLeavesTheOldFileAndNoTemporaryFile) {
  {
    QtSettingsStore store(path());
    store.setValue("Nastaveni", "Rec", "1");
    store.sync();
  }
  const std::string old = contents();
  ASSERT_FALSE(old.empty());
  const std::vector<fs::path> before = entries();

  {
    const test::FileSizeLimit full(64);
    QtSettingsStore store(path());
    fill(store, std::string(40, 'v'));
    const QString why = store.sync();
    EXPECT_TRUE(why.contains(QString::fromStdString(file.filename().string())))
        << why.toStdString();
  }

  EXPECT_EQ(contents(), old);
  EXPECT_EQ(entries(), before) << "a temporary file was left";
}

TEST_F(SettingsStoreFile, AFolderInTheWayStaysAndNothingIsLeft) {
  fs::create_directories(file / "inside");
  const std::vector<fs::path> before = entries();
  {
    QtSettingsStore store(path());
    fill(store, "value");
    EXPECT_FALSE(store.sync().isEmpty());
  }
  EXPECT_TRUE(fs::is_directory(file / "inside"));
  EXPECT_EQ(entries(), before) << "a temporary file was left";
}

// A file that comes with the program and is found nowhere: the path beside the program, so that
// a message names the place it was looked for first.
TEST(ProgramDataFile, NotFoundAnywhereIsThePathBesideTheProgram) {
  const fs::path folder = fs::temp_directory_path() / ("orv-nothing-" + std::to_string(::getpid()));
  const QString programFolder = QFile::decodeName(folder.c_str());
  EXPECT_EQ(programDataFile(programFolder, "no-such-file.zar"),
            programFolder + "/no-such-file.zar");
}

// Where the program works: its own folder for a build or an unpacked copy; an installed program
// in "ORV" in the user's documents, made once with the demo installation in it.
TEST(WorkingFolder, OwnFolderUnlessInstalledThenTheUsersDocuments) {
  const fs::path root = fs::temp_directory_path() / ("orv-installed-" + std::to_string(::getpid()));
  const fs::path bin = root / "bin";
  const fs::path documents = root / "documents";
  fs::create_directories(bin);
  fs::create_directories(documents);
  const QString program = QFile::decodeName(bin.c_str());
  const QString docs = QFile::decodeName(documents.c_str());
  // A folder of its own, no installation beside it: a build or a copy.
  EXPECT_EQ(workingFolder(program, docs), program);

  const fs::path data = installationDataFolder(bin);
  fs::create_directories(data);
  std::ofstream(data / "demo.zar") << "demo\r\n";
  const QString user = QFile::decodeName((documents / "ORV").c_str());
  EXPECT_EQ(workingFolder(program, docs), user);
  std::ifstream copied(documents / "ORV" / "demo.zar");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "demo\r\n");
  // Made once: a demo the user deleted does not come back.
  fs::remove(documents / "ORV" / "demo.zar");
  EXPECT_EQ(workingFolder(program, docs), user);
  EXPECT_FALSE(fs::exists(documents / "ORV" / "demo.zar"));
  // A configuration file beside the program: it works there, installed or not.
  std::ofstream(bin / "house.zar") << "\r\n";
  EXPECT_EQ(workingFolder(program, docs), program);
  fs::remove_all(root);
}

}  // namespace
}  // namespace orv
