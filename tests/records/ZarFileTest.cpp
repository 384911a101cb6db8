#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "records/ZarFile.h"
#include "support/FileSizeLimit.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class ZarFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir =
        fs::temp_directory_path() /
        ("orv-zar-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // The names in the folder, sorted: a save leaves no temporary file beside its target.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
};

// "Kuchyň strop" in Windows-1250: the bytes pass through untouched.
const std::string kRelay = "10231QVR637;025012000000Kuchy\xf2 strop";
const std::string kDimmer = "20417QVD174612501310509901003Lo\x9enice";

TEST_F(ZarFileTest, WriteThenReadGivesTheSameRecords) {
  const fs::path file = dir / "house.zar";
  ASSERT_TRUE(writeZarFile(file, {kRelay, kDimmer}).ok);
  EXPECT_EQ(bytesOf(file), kRelay + "\r\n" + kDimmer + "\r\n");

  const ZarReadResult read = readZarFile(file);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.records, (std::vector<std::string>{kRelay, kDimmer}));
  EXPECT_EQ(entries(), std::vector<std::string>{"house.zar"});
}

TEST_F(ZarFileTest, AnUnreadRecordIsWrittenAsAnEmptyLineAndSkippedOnReading) {
  const fs::path file = dir / "partly.zar";
  ASSERT_TRUE(writeZarFile(file, {kRelay, "", kDimmer}).ok);
  EXPECT_EQ(bytesOf(file), kRelay + "\r\n\r\n" + kDimmer + "\r\n");
  EXPECT_EQ(readZarFile(file).records, (std::vector<std::string>{kRelay, kDimmer}));
}

struct ParseCase {
  const char* name;
  std::string text;
  std::vector<std::string> records;
};

TEST(ZarText, LineEndsAndEmptyLines) {
  const ParseCase cases[] = {
      {"CR LF", "abc\r\ndef\r\n", {"abc", "def"}},
      {"bare LF", "abc\ndef\n", {"abc", "def"}},
      {"mixed, no final line end", "abc\ndef\r\nghi", {"abc", "def", "ghi"}},
      {"empty lines", "\r\n\r\nabc\r\n\n\r\ndef\r\n\r\n", {"abc", "def"}},
      {"empty file", "", {}},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(parseZarText(c.text), c.records) << c.name;
}

TEST_F(ZarFileTest, AFileThatCannotBeReadGivesAnError) {
  for (const fs::path& p : {dir / "missing.zar", dir}) {
    const ZarReadResult read = readZarFile(p);
    EXPECT_FALSE(read.ok) << p;
    EXPECT_FALSE(read.error.empty()) << p;
    EXPECT_TRUE(read.records.empty()) << p;
  }
}

// What is not a regular file is never opened: a FIFO would block the reader until some other
// program wrote to it, a device such as /dev/zero would never end.
TEST_F(ZarFileTest, OnlyARegularFileIsRead) {
  const fs::path fifo = dir / "p.zar";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto reading = std::async(std::launch::async, [&] { return readZarFile(fifo); });
  if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "reading a FIFO blocks";
    std::ofstream{fifo};  // a writer that closes at once ends the blocked read
  }
  const ZarReadResult fromFifo = reading.get();
  EXPECT_FALSE(fromFifo.ok);
  EXPECT_NE(fromFifo.error.find("not a regular file"), std::string::npos) << fromFifo.error;

  const fs::path endless = dir / "zero.zar";
  fs::create_symlink("/dev/zero", endless);
  const ZarReadResult fromDevice = readZarFile(endless);
  EXPECT_FALSE(fromDevice.ok);
  EXPECT_NE(fromDevice.error.find("not a regular file"), std::string::npos) << fromDevice.error;

  // A link to a regular file is read as the file.
  writeBytes(dir / "real.zar", kRelay + "\r\n");
  fs::create_symlink(dir / "real.zar", dir / "link.zar");
  EXPECT_EQ(readZarFile(dir / "link.zar").records, std::vector<std::string>{kRelay});
}

TEST_F(ZarFileTest, AFileAboveTheSizeLimitIsRefusedWithAReason) {
  const fs::path big = dir / "big.zar";
  writeBytes(big, kRelay + "\r\n");
  fs::resize_file(big, kMaxZarFileBytes + 1);  // sparse: no room taken on the disk
  const ZarReadResult read = readZarFile(big);
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.records.empty());
  EXPECT_NE(read.error.find("larger than 64 MiB"), std::string::npos) << read.error;
}

// A backup checks where it will write before it spends minutes reading the bus.
TEST_F(ZarFileTest, TargetThatCannotBeWrittenIsToldBeforehand) {
  EXPECT_EQ(zarTargetProblem(dir / "house.zar"), "");
  EXPECT_EQ(entries(), std::vector<std::string>{}) << "the check left something behind";
  writeBytes(dir / "old.zar", "old\r\n");
  EXPECT_EQ(zarTargetProblem(dir / "old.zar"), "");
  EXPECT_EQ(bytesOf(dir / "old.zar"), "old\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"old.zar"});

  EXPECT_NE(zarTargetProblem(dir / "no-such-folder" / "house.zar"), "");
  EXPECT_NE(zarTargetProblem(dir), "");  // a folder stands there
  fs::create_directory(dir / "locked");
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() != 0) {
    EXPECT_NE(zarTargetProblem(dir / "locked" / "house.zar"), "");
  }
  fs::permissions(dir / "locked", fs::perms::owner_all);
}

TEST_F(ZarFileTest, AFailedSaveKeepsTheOldFile) {
  const fs::path file = dir / "house.zar";
  writeBytes(file, "old content\r\n");
  ZarWriteResult result;
  {
    // The new content does not fit: the write fails as on a full disk.
    const test::FileSizeLimit full(16);
    result = writeZarFile(file, {kRelay});
  }
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find(file.string()), std::string::npos) << result.error;
  EXPECT_EQ(bytesOf(file), "old content\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"house.zar"});
}

// The temporary file reaches the disk before it replaces the old one, so a power cut after the
// rename cannot leave an empty or partial file in place of the old one.
TEST_F(ZarFileTest, SaveSyncsTheWholeTemporaryFileBeforeTheRename) {
  const fs::path file = dir / "house.zar";
  writeBytes(file, "old content\r\n");
  std::vector<fs::path> synced;
  const auto sync = [&](const fs::path& p) {
    synced.push_back(p);
    EXPECT_EQ(bytesOf(p), kRelay + "\r\n") << "synced before it was written out";
    EXPECT_EQ(bytesOf(file), "old content\r\n") << "renamed before it was synced";
    return std::string();
  };
  ASSERT_TRUE(writeZarFile(file, {kRelay}, sync).ok);
  ASSERT_EQ(synced.size(), 1u);
  EXPECT_EQ(synced[0].parent_path(), dir) << "the temporary file lies beside the target";
  EXPECT_EQ(bytesOf(file), kRelay + "\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"house.zar"});
}

TEST_F(ZarFileTest, AFailedSyncKeepsTheOldFileAndSaysWhy) {
  const fs::path file = dir / "house.zar";
  writeBytes(file, "old content\r\n");
  const auto failing = [](const fs::path&) { return std::string("Input/output error"); };
  const ZarWriteResult result = writeZarFile(file, {kRelay}, failing);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("Input/output error"), std::string::npos) << result.error;
  EXPECT_EQ(bytesOf(file), "old content\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"house.zar"});
}

// A link planted at a name the save might use (the fixed name "house.zar.tmp" of older
// versions, where anyone who may create files in the folder can put one) is never written
// through: neither the check before a backup nor the save opens it, and the saved file is a
// file, not the planted link.
TEST_F(ZarFileTest, ALinkPlantedAtATemporaryNameIsNeverWrittenThrough) {
  const fs::path file = dir / "house.zar";
  const fs::path victim = dir / "victim.txt";
  const std::string victimBytes = "somebody else's file\n";
  writeBytes(victim, victimBytes);
  fs::create_symlink(victim, dir / "house.zar.tmp");

  EXPECT_EQ(zarTargetProblem(file), "");
  EXPECT_EQ(bytesOf(victim), victimBytes) << "the check emptied the victim";
  ASSERT_TRUE(writeZarFile(file, {kRelay}).ok);

  EXPECT_EQ(bytesOf(victim), victimBytes);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << "the save left a link";
  EXPECT_EQ(bytesOf(file), kRelay + "\r\n");
  EXPECT_EQ(entries(), (std::vector<std::string>{"house.zar", "house.zar.tmp", "victim.txt"}));
}

// A link standing at the target itself is replaced by the saved file; what it pointed to is
// not written (that may be any file of the user's the link was planted for).
TEST_F(ZarFileTest, ALinkAtTheTargetIsReplacedAndItsDestinationKept) {
  const fs::path file = dir / "house.zar";
  const fs::path victim = dir / "victim.txt";
  writeBytes(victim, "victim\n");
  fs::create_symlink(victim, file);

  ASSERT_TRUE(writeZarFile(file, {kRelay}).ok);
  EXPECT_EQ(bytesOf(victim), "victim\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  EXPECT_EQ(bytesOf(file), kRelay + "\r\n");
  EXPECT_EQ(entries(), (std::vector<std::string>{"house.zar", "victim.txt"}));
}

// Every save makes its temporary file under a name of its own, beside the target and after
// its name, so that a name cannot be known (and a link planted there) beforehand.
TEST_F(ZarFileTest, EverySaveUsesATemporaryNameOfItsOwn) {
  const fs::path file = dir / "house.zar";
  std::vector<fs::path> used;
  const auto sync = [&](const fs::path& p) {
    used.push_back(p);
    return std::string();
  };
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(writeZarFile(file, {kRelay}, sync).ok);
  ASSERT_EQ(used.size(), 20u);
  const std::string pattern = zarTemporaryPath(file).filename().string();
  EXPECT_EQ(pattern, "house.zar.tmp.XXXXXX");
  for (const fs::path& p : used) {
    EXPECT_EQ(p.parent_path(), dir);
    const std::string name = p.filename().string();
    EXPECT_EQ(name.size(), pattern.size()) << name;
    EXPECT_EQ(name.rfind("house.zar.tmp.", 0), 0u) << name;
    EXPECT_NE(name, pattern);
  }
  std::sort(used.begin(), used.end());
  EXPECT_EQ(std::unique(used.begin(), used.end()), used.end()) << "a temporary name came twice";

  // A very long name is cut so that the temporary name is still a valid file name.
  const std::string longName(250, 'n');
  EXPECT_EQ(zarTemporaryPath(dir / longName).filename().string().size(), 255u);
  ASSERT_TRUE(writeZarFile(dir / longName, {kRelay}).ok);
  EXPECT_EQ(bytesOf(dir / longName), kRelay + "\r\n");
}

// The saved file gets the mode of any file the user creates (the umask applies), not the
// owner-only mode a temporary file would keep.
TEST_F(ZarFileTest, TheSavedFileHasTheModeOfANewFile) {
  const fs::path file = dir / "house.zar";
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    const mode_t saved = ::umask(mask);
    const bool ok = writeZarFile(file, {kRelay}).ok;
    ::umask(saved);
    ASSERT_TRUE(ok);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
}

TEST_F(ZarFileTest, SyncToDiskTellsWhyItCannot) {
  const fs::path file = dir / "synced.zar";
  writeBytes(file, "bytes\r\n");
  EXPECT_EQ(syncToDisk(file), "");
  EXPECT_NE(syncToDisk(dir / "missing.zar"), "");
}

TEST_F(ZarFileTest, SavingIntoAMissingFolderFails) {
  const ZarWriteResult result = writeZarFile(dir / "no-such-folder" / "house.zar", {kRelay});
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
}

}  // namespace
}  // namespace orv
