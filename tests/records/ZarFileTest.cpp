#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "records/ZarFile.h"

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
  EXPECT_FALSE(fs::exists(zarTemporaryPath(file)));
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
  EXPECT_FALSE(fs::exists(dir / "house.zar"));
  EXPECT_FALSE(fs::exists(zarTemporaryPath(dir / "house.zar")));
  writeBytes(dir / "old.zar", "old\r\n");
  EXPECT_EQ(zarTargetProblem(dir / "old.zar"), "");
  EXPECT_EQ(bytesOf(dir / "old.zar"), "old\r\n");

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
  // The temporary file cannot be created where a folder of its name stands.
  fs::create_directory(zarTemporaryPath(file));

  const ZarWriteResult result = writeZarFile(file, {kRelay});
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(bytesOf(file), "old content\r\n");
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
  EXPECT_EQ(synced, std::vector<fs::path>{zarTemporaryPath(file)});
  EXPECT_EQ(bytesOf(file), kRelay + "\r\n");
}

TEST_F(ZarFileTest, AFailedSyncKeepsTheOldFileAndSaysWhy) {
  const fs::path file = dir / "house.zar";
  writeBytes(file, "old content\r\n");
  const auto failing = [](const fs::path&) { return std::string("Input/output error"); };
  const ZarWriteResult result = writeZarFile(file, {kRelay}, failing);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("Input/output error"), std::string::npos) << result.error;
  EXPECT_EQ(bytesOf(file), "old content\r\n");
  EXPECT_FALSE(fs::exists(zarTemporaryPath(file)));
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
