/*
 * Tests OnlineFile, which saves the online tree as "<name>.zar" in the folder given by setFolder.
 * WriteConfigFile calls the rebuild hook, then writes configFileLines joined with CRLF.
 * SaveOrMarkConfigFile writes, only marks the file unsaved, asks, or does nothing, depending on
 * whether a file is online and on its locked, pendingFile and unsaved state. A failed write must
 * keep the old file, leave no temporary file, show an error and keep unsaved on. Further tests
 * cover quoted paths, .zar completion, the save-as and new-name dialogs driven by the scripted
 * prompt, and case-blind lookup of archived files.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "files/ConfigFile.h"
#include "files/FilesFixture.h"
#include "records/ZarFile.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// The bus view with the file "house" online: a file module on the bus, a bus module the file
// does not hold and that was never read, and a file module that is not on the bus.
DeviceTree onlineTree() {
  // The relay and IR tags are a three-character marker followed by the whole record, while the
  // dimmer's tag is the marker alone; configFileLines turns that marker-only module into an empty
  // line.
  DeviceTree tree;
  const int root = tree.add(0, "ORV", "house", "QVO3");
  const int relays = tree.add(root, "QVR637", "QVR637");
  tree.add(relays, {}, demo::kRelay, "ON2" + demoRecord(demo::kRelay), 1, 1);
  const int dimmers = tree.add(root, "QVD174", "QVD174");
  tree.add(dimmers, {}, demo::kDimmer, "ON3", 22, 22);
  const int ir = tree.add(root, "QVW281", "QVW281", "SLN");
  tree.add(ir, {}, demo::kIr, "ON1" + demoRecord(demo::kIr), 15, 15);
  return tree;
}

class ConfigFileTest : public FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    // Saves go into this test's own folder, and each rebuild call is counted so tests can see it
    // ran.
    file.setFolder([this] { return folder; });
    file.setRebuild([this] { ++rebuilds; });
  }
  fs::path housePath() const { return folder / "house.zar"; }

  // tree is declared before file, so it is already built when file is constructed from it.
  DeviceTree tree = onlineTree();
  OnlineFile file{tree, prompt};
  int rebuilds = 0;
};

TEST_F(ConfigFileTest, WritesOnlineNodesInTreeOrderWithAnEmptyLineForAnUnreadModule) {
  EXPECT_EQ(configFileLines(tree),
            (std::vector<std::string>{demoRecord(demo::kRelay), "", demoRecord(demo::kIr)}));
  ASSERT_TRUE(file.WriteConfigFile("house"));
  EXPECT_EQ(rebuilds, 1) << "the shown module is rebuilt first";
  // Every line, the last one too, ends in CRLF, so the unread dimmer shows as two CRLFs in a row.
  EXPECT_EQ(bytesOf(housePath()),
            demoRecord(demo::kRelay) + "\r\n\r\n" + demoRecord(demo::kIr) + "\r\n");
  // Reading the file skips the empty line.
  const ZarReadResult read = readZarFile(housePath());
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.records,
            (std::vector<std::string>{demoRecord(demo::kRelay), demoRecord(demo::kIr)}));
  // Only the final file remains, so nothing temporary from the write is left in the folder.
  EXPECT_EQ(folderNames(), std::vector<std::string>{"house.zar"});
}

TEST_F(ConfigFileTest, AnUnlockedFileIsWrittenAtEveryCall) {
  // opened() puts a file online, and it starts locked, so the lock is turned off for the path that
  // writes at each call.
  file.opened();
  file.state().locked = false;
  // With the lock off, both the plain call (false) and the floppy click (true) write without
  // asking; the file is removed first so each call's write can be seen, and each write clears
  // unsaved.
  for (bool ask : {false, true, false}) {
    fs::remove(housePath());
    EXPECT_EQ(file.SaveOrMarkConfigFile(ask), OnlineFile::Outcome::Written) << ask;
    EXPECT_TRUE(fs::exists(housePath()));
    EXPECT_FALSE(file.state().unsaved);
  }
  EXPECT_TRUE(prompt.texts.empty()) << "no question for an unlocked file";
}

TEST_F(ConfigFileTest, ALockedFileOnlyShowsTheFloppyUntilTheUserSaves) {
  file.opened();
  // With the lock on, a pending change only turns unsaved on, leaving the disk untouched and the
  // user unasked.
  file.state().pendingFile = true;
  EXPECT_EQ(file.SaveOrMarkConfigFile(false), OnlineFile::Outcome::Marked);
  EXPECT_TRUE(file.state().unsaved);
  EXPECT_FALSE(fs::exists(housePath()));
  EXPECT_TRUE(prompt.texts.empty());
}

TEST_F(ConfigFileTest, FloppyClickWithoutChangesDoesNothing) {
  file.opened();
  EXPECT_EQ(file.SaveOrMarkConfigFile(true), OnlineFile::Outcome::Nothing);
  EXPECT_TRUE(prompt.texts.empty());
  EXPECT_FALSE(fs::exists(housePath()));
}

TEST_F(ConfigFileTest, FloppyClickWithChangesAsksAndWritesOnlyOnYes) {
  file.opened();
  // With unsaved changes the floppy click asks once, with RE(103) followed by the file name and "
  // ?". No returns Declined and keeps unsaved on; Yes writes and clears it.
  file.state().unsaved = true;
  prompt.answers = {Answer::No};
  EXPECT_EQ(file.SaveOrMarkConfigFile(true), OnlineFile::Outcome::Declined);
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_EQ(prompt.texts[0], RE(103) + "house ?");
  EXPECT_EQ(prompt.buttons[0], Buttons::YesNo);
  EXPECT_EQ(prompt.defaults[0], Answer::Yes) << "the button that loses nothing";
  EXPECT_FALSE(fs::exists(housePath()));
  EXPECT_TRUE(file.state().unsaved);

  prompt.answers = {Answer::Yes};
  EXPECT_EQ(file.SaveOrMarkConfigFile(true), OnlineFile::Outcome::Written);
  EXPECT_TRUE(fs::exists(housePath()));
  EXPECT_FALSE(file.state().unsaved);
}

TEST_F(ConfigFileTest, NothingHappensWithoutAnOnlineFile) {
  EXPECT_EQ(file.SaveOrMarkConfigFile(true), OnlineFile::Outcome::Nothing);
  EXPECT_EQ(file.SaveOrMarkConfigFile(false), OnlineFile::Outcome::Nothing);
  // toggleLock reports whether it changed anything; without opened() it returns false and the lock
  // stays off.
  EXPECT_FALSE(file.toggleLock()) << "a lock click while no file is online changes nothing";
  EXPECT_FALSE(file.state().locked);
  EXPECT_EQ(rebuilds, 0);
  EXPECT_TRUE(folderNames().empty());
}

TEST_F(ConfigFileTest, LockClickTogglesWhileAFileIsOnline) {
  file.opened();
  ASSERT_TRUE(file.state().locked);
  EXPECT_TRUE(file.toggleLock());
  EXPECT_FALSE(file.state().locked);
  EXPECT_TRUE(file.toggleLock());
  EXPECT_TRUE(file.state().locked);
}

// A save that cannot be written keeps the old file byte for byte, leaves no temporary file,
// says why in the system's error style, and keeps the unsaved-changes picture on.
struct WriteFault {
  const char* name;
  // Runs after the old file exists and before opened(); it receives the OnlineFile so a fault can
  // be put in through setSync.
  void (*arrange)(const fs::path& folder, OnlineFile& file);
  const char* reason;  // part of the message
};

// Taking every write bit off the existing file makes overwriting it fail.
void readOnlyFile(const fs::path& folder, OnlineFile&) {
  fs::permissions(folder / "house.zar",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}
void fullDisk(const fs::path&, OnlineFile& file) {
  // Replaces the sync step with one that returns the ENOSPC message text, which the save must
  // treat as a failure and quote in its message.
  file.setSync([](const fs::path&) { return std::string(std::strerror(ENOSPC)); });
}
void folderInTheWay(const fs::path& folder, OnlineFile&) {
  // A directory holding a file sits at the target name; the save must fail and leave the
  // directory's content as it was.
  fs::remove(folder / "house.zar");
  fs::create_directory(folder / "house.zar");
  std::ofstream(folder / "house.zar" / "inside.txt") << "kept";
}

class WriteFaultTest : public ConfigFileTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(WriteFaultTest, OldFileStaysAndNothingIsLeftBehind) {
  const std::string old = "old content\r\n";
  writeBytes(housePath(), old);
  GetParam().arrange(folder, file);
  // Decided before the save, so the check below reads inside the directory instead of reading it
  // as a file.
  const bool folderCase = fs::is_directory(housePath());
  file.opened();
  // Unlocked, so the plain call writes instead of only marking.
  file.state().locked = false;
  EXPECT_EQ(file.SaveOrMarkConfigFile(false), OnlineFile::Outcome::Failed);
  if (folderCase)
    EXPECT_EQ(bytesOf(housePath() / "inside.txt"), "kept");
  else
    EXPECT_EQ(bytesOf(housePath()), old);
  EXPECT_EQ(folderNames(), std::vector<std::string>{"house.zar"}) << "no temporary file";
  ASSERT_EQ(prompt.titles.size(), 1u);
  // Each fault shows one message under the title RE(74), and its text must contain the fault's
  // reason.
  EXPECT_EQ(prompt.titles[0], RE(74));
  EXPECT_NE(prompt.texts[0].find(GetParam().reason), std::string::npos) << prompt.texts[0];
  EXPECT_TRUE(file.state().unsaved) << "the floppy stays on so nothing is silently lost";
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFaultTest,
                         ::testing::Values(WriteFault{"ReadOnly", readOnlyFile, "read-only"},
                                           WriteFault{"FullDisk", fullDisk, "No space"},
                                           WriteFault{"Folder", folderInTheWay, "house.zar"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same on a real file system that runs full: a tmpfs of 64 KiB (needs the right to mount;
// skipped without it).
TEST_F(ConfigFileTest, FullTmpfsKeepsTheOldFile) {
  const fs::path mountPoint = folder / "small";
  fs::create_directory(mountPoint);
  // Mounting needs privileges; without them the test is skipped, not failed.
  if (::mount("orvtest", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  // Unmounts on scope exit on every path, including a failed ASSERT that returns early.
  struct Unmount {
    fs::path p;
    ~Unmount() { ::umount(p.c_str()); }
  } unmount{mountPoint};
  const std::string old = "old content\r\n";
  writeBytes(mountPoint / "house.zar", old);
  // Fill the rest of the file system.
  {
    std::ofstream filler(mountPoint / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    // Writes 4 KiB blocks until the stream fails, using up the free space of the tmpfs.
    while (filler.write(block.data(), block.size())) {
    }
  }
  // Records large enough not to fit in what is left.
  DeviceTree big = onlineTree();
  // Forty extra modules of about 4000 characters each come to roughly 160 KB, more than the whole
  // 64 KiB file system.
  for (int i = 0; i < 40; ++i)
    big.add(2, {}, "1" + std::to_string(1000 + i), "ON3" + std::string(4000, 'r'));
  OnlineFile onSmall(big, prompt);
  onSmall.setFolder([&] { return mountPoint; });
  onSmall.opened();
  onSmall.state().locked = false;
  EXPECT_EQ(onSmall.SaveOrMarkConfigFile(true), OnlineFile::Outcome::Failed);
  EXPECT_EQ(bytesOf(mountPoint / "house.zar"), old);
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(mountPoint)) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  // Only the filler and the untouched old file may remain.
  EXPECT_EQ(left, (std::vector<fs::path>{"filler", "house.zar"})) << "a temporary file was left";
  EXPECT_TRUE(onSmall.state().unsaved);
  ASSERT_FALSE(prompt.titles.empty());
  EXPECT_EQ(prompt.titles.back(), RE(74));
}

TEST(ConfigFileNames, QuotedPathsOpenLikeUnquotedOnes) {
  const struct {
    const char* given;
    const char* path;
  } cases[] = {{"\"/tmp/a b/house.zar\"", "/tmp/a b/house.zar"},
               {"/tmp/house.zar", "/tmp/house.zar"},
               {"\"\"", ""},
               {"", ""}};
  // A surrounding pair of double quotes is stripped and an unquoted path passes unchanged; "\"\""
  // gives an empty path, like the empty string.
  for (const auto& c : cases) EXPECT_EQ(unquotedPath(c.given), c.path) << c.given;
}

// .zar is added unless the name already ends in it in any letter case, so "house.zar.bak" gets a
// second one; the base name is the name without that final .zar.
TEST(ConfigFileNames, SaveAsCompletesANameTypedWithoutTheExtension) {
  const struct {
    const char* chosen;
    const char* completed;
    const char* base;
  } cases[] = {{"/w/house", "/w/house.zar", "house"},
               {"/w/house.zar", "/w/house.zar", "house"},
               {"/w/HOUSE.ZAR", "/w/HOUSE.ZAR", "HOUSE"},
               {"/w/house.zar.bak", "/w/house.zar.bak.zar", "house.zar.bak"}};
  for (const auto& c : cases) {
    EXPECT_EQ(withZarExtension(c.chosen).string(), c.completed);
    EXPECT_EQ(configBaseName(withZarExtension(c.chosen)), c.base);
  }
}

TEST_F(ConfigFileTest, FileExistOnlyForAFileThatCanBeRead) {
  writeBytes(folder / "a.zar", "x");
  fs::create_directory(folder / "dir.zar");
  // Only a file that can be read counts; a missing name or a directory named like a .zar file
  // gives false.
  EXPECT_TRUE(FileExist(folder / "a.zar"));
  EXPECT_FALSE(FileExist(folder / "missing.zar"));
  EXPECT_FALSE(FileExist(folder / "dir.zar"));
}

TEST_F(ConfigFileTest, SaveAsWithAnExistingNameAsksAndShowsTheDialogAgainOnNo) {
  writeBytes(folder / "house.zar", "x");
  std::vector<std::string> proposals;
  // The dialog returns the picks in turn and nullopt once they run out, which stands for Cancel.
  // "house" is completed to the existing house.zar, so the overwrite question RE(54) with default
  // No is asked; two Nos lead on to villa, completed to villa.zar.
  std::vector<fs::path> picks = {folder / "house", folder / "house.zar", folder / "villa"};
  std::size_t next = 0;
  const ChoosePath dialog = [&](const std::string& proposal) -> std::optional<fs::path> {
    proposals.push_back(proposal);
    return next < picks.size() ? std::optional<fs::path>(picks[next++]) : std::nullopt;
  };
  prompt.answers = {Answer::No, Answer::No};
  EXPECT_EQ(chooseSaveAsPath(dialog, prompt, "house"), folder / "villa.zar");
  EXPECT_EQ(prompt.texts, (std::vector<std::string>{RE(54), RE(54)}));
  EXPECT_EQ(prompt.defaults[0], Answer::No);
  // Each reopening proposes the original name again, not the rejected pick.
  EXPECT_EQ(proposals, (std::vector<std::string>{"house", "house", "house"}));

  next = 0;
  prompt.answers = {Answer::Yes};
  // Yes to the overwrite question accepts the existing file's path.
  EXPECT_EQ(chooseSaveAsPath(dialog, prompt, "house"), folder / "house.zar");
  picks.clear();
  EXPECT_EQ(chooseSaveAsPath(dialog, prompt, "house"), std::nullopt) << "Cancel ends silently";
}

TEST_F(ConfigFileTest, NewNameAsksAgainProposingTheLastAnswer) {
  std::vector<std::string> offered;
  std::vector<std::string> typed = {"house", "villa"};
  std::size_t next = 0;
  // The text dialog returns typed names in turn and nullopt after them.
  const AskText ask = [&](const std::string& label, const std::string& proposal) {
    EXPECT_EQ(label, RE(52));
    offered.push_back(proposal);
    return next < typed.size() ? std::optional<std::string>(typed[next++]) : std::nullopt;
  };
  const auto exists = [](const std::string& n) { return n == "house"; };
  prompt.answers = {Answer::No};
  // "house" exists, so the user is asked and answers No; the dialog comes back proposing "house",
  // and the free "villa" is returned.
  EXPECT_EQ(askNewName(ask, prompt, "root", exists), "villa");
  EXPECT_EQ(offered, (std::vector<std::string>{"root", "house"}));

  prompt.forget();
  // With the typed names used up the dialog gives nullopt, which is reported once with RE(53) and
  // ends with nullopt.
  EXPECT_EQ(askNewName(ask, prompt, "root", exists), std::nullopt);
  EXPECT_EQ(prompt.texts, std::vector<std::string>{RE(53)}) << "an empty answer";
}

TEST(ConfigFileTree, FindsTheArchiveFileWithoutRegardToCase) {
  DeviceTree tree;
  tree.add(0, "ORV", "ORV", "ORV0");
  // The archive node "DIS" holds the files; the lookup compares names without regard to case and
  // returns a node index, with 0 when nothing matches. Node 3 is the first child added, "House".
  const int archive = tree.add(0, "DIS", "ARCHIVE", "OFF");
  tree.add(archive, "Housefile", "House", "DSL0");
  const int villa = tree.add(archive, "villafile", "villa", "DSL0");
  EXPECT_EQ(findArchiveFile(tree, "VILLA"), villa);
  EXPECT_EQ(findArchiveFile(tree, "house"), 3);
  EXPECT_EQ(findArchiveFile(tree, "hut"), 0);
}

}  // namespace
}  // namespace orv::test
