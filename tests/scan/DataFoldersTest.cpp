// Where the files that come with the program are found: beside the program first, then in the
// data folder of the installation it belongs to, then in the configured one.
#include "scan/DataFolders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace orv {
namespace {

namespace fs = std::filesystem;

// A scratch root laid out as an installation: usr/bin for the programs, usr/share/orv for the
// data and usr/share/orv/help for the help pages.
class DataFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A root of its own: the cases run in parallel processes.
    root = fs::temp_directory_path() /
           ("orv-data-folders-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    bin = root / "usr/bin";
    share = root / "usr/share/orv";
    fs::remove_all(root);
    fs::create_directories(bin);
    fs::create_directories(share / "help");
  }
  void TearDown() override { fs::remove_all(root); }
  static void touch(const fs::path& file) { std::ofstream(file) << "x"; }

  fs::path root;
  fs::path bin;
  fs::path share;
};

TEST_F(DataFoldersTest, TheProgramsFolderComesFirstThenItsInstallationThenTheConfiguredOne) {
  const std::vector<fs::path> folders = dataFolders(bin);
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0], bin);
  EXPECT_EQ(folders[1], share);
  EXPECT_EQ(folders[2], configuredDataFolder());
  EXPECT_EQ(dataFolders(bin, "help")[1], share / "help");
  EXPECT_EQ(dataFolders(bin, "help")[0], bin) << "beside the program the help lies directly";
  EXPECT_EQ(dataFolders({}).size(), 1u) << "no program folder: only the configured one";
}

TEST_F(DataFoldersTest, AFileBesideTheProgramWinsOverTheInstalledOne) {
  touch(share / "demo.zar");
  EXPECT_EQ(findDataFile(bin, "demo.zar"), share / "demo.zar");
  touch(bin / "demo.zar");
  EXPECT_EQ(findDataFile(bin, "demo.zar"), bin / "demo.zar");
}

TEST_F(DataFoldersTest, HelpPagesAreFoundInTheHelpFolderOfTheInstallation) {
  touch(share / "help" / "page.html");
  EXPECT_EQ(findDataFile(bin, "page.html", "help"), share / "help" / "page.html");
  EXPECT_EQ(findDataFile(bin, "page.html"), fs::path()) << "not in the data folder itself";
}

TEST_F(DataFoldersTest, NothingFoundIsEmptyAndAFolderOfThatNameIsNoFile) {
  EXPECT_EQ(findDataFile(bin, "demo.zar"), fs::path());
  fs::create_directories(bin / "demo.zar");
  EXPECT_EQ(firstFileIn({bin, share}, "demo.zar"), fs::path());
}

// The files the program writes for its user: an installed copy or a folder that cannot be
// written sends them to the user's folder, a build keeps them beside itself.
TEST_F(DataFoldersTest, UserFilesGoToTheUsersFolderUnlessTheProgramIsABuild) {
  const fs::path user = root / "home/Documents/ORV";
  const fs::path build = root / "build";
  fs::create_directories(build);
  struct Case {
    fs::path program;
    bool writable;
    fs::path expected;
  };
  const Case cases[] = {
      {bin, true, user},     // installed, even where it may write
      {bin, false, user},    // installed into a folder of the system
      {build, true, build},  // a build, or a copy unpacked anywhere
      {build, false, user},  // a copy in a folder it may not write
      {fs::path(), true, user},
  };
  for (const Case& c : cases)
    EXPECT_EQ(userFilesFolder(c.program, c.writable, user), c.expected)
        << c.program << " writable " << c.writable;
  EXPECT_TRUE(installedProgram(bin));
  EXPECT_FALSE(installedProgram(build));
}

// A user's file is read from the user's folder once it is there, until then from where an
// earlier version kept it; nothing anywhere reads (and later writes) the user's folder.
TEST_F(DataFoldersTest, AUserFileIsReadFromItsFolderElseFromTheEarlierPlace) {
  const fs::path user = root / "home/Documents/ORV";
  const fs::path current = root / "work";
  fs::create_directories(user);
  fs::create_directories(current);
  EXPECT_EQ(userFileToRead(user, "ircommand.txt", {current, bin}), user / "ircommand.txt");
  touch(bin / "ircommand.txt");
  EXPECT_EQ(userFileToRead(user, "ircommand.txt", {current, bin}), bin / "ircommand.txt");
  touch(current / "ircommand.txt");
  EXPECT_EQ(userFileToRead(user, "ircommand.txt", {current, bin}), current / "ircommand.txt");
  touch(user / "ircommand.txt");
  EXPECT_EQ(userFileToRead(user, "ircommand.txt", {current, bin}), user / "ircommand.txt");
  EXPECT_EQ(userFileToRead(root / "missing", "x.ini", {}), root / "missing" / "x.ini");
}

TEST(ConfiguredDataFolder, IsTheOrvFolderOfAnAbsoluteDataFolder) {
  EXPECT_TRUE(configuredDataFolder().is_absolute());
  EXPECT_EQ(configuredDataFolder().filename(), "orv");
}

}  // namespace
}  // namespace orv
