/*
 * Checks the record file format. writeZarFile stores each record as one CR LF ended line, using a
 * temporary file that is synced to disk and then put in place of the target. readZarFile and
 * parseZarText split the text back into records and drop empty lines. The fixture gives each test
 * its own folder under the system temp folder, named after the test, emptied before the test and
 * removed after it. Tests pass in their own sync callback to see the state of both files at the
 * moment of the sync. They also check that a failed create or sync leaves the old file as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/ZarFile.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class ZarFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the folder after the current test keeps tests apart, and remove_all first clears
    // anything an earlier run left there.
    dir =
        fs::temp_directory_path() /
        ("orv-zar-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Reads in binary mode so CR LF pairs are compared as raw bytes and not translated.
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
  // Every record ends with CR LF, the last one included.
  EXPECT_EQ(bytesOf(file), kRelay + "\r\n" + kDimmer + "\r\n");

  const ZarReadResult read = readZarFile(file);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.records, (std::vector<std::string>{kRelay, kDimmer}));
  // After a successful save, no temporary file is left beside the target.
  EXPECT_FALSE(fs::exists(zarTemporaryPath(file)));
}

TEST_F(ZarFileTest, AnUnreadRecordIsWrittenAsAnEmptyLineAndSkippedOnReading) {
  const fs::path file = dir / "partly.zar";
  // An empty string marks a record that was not read. It is written as an empty line, which the
  // reader drops, so the list read back is one shorter than the list written.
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
  // Lines may end with CR LF, with a bare LF or, on the last line, with nothing. Every empty line
  // is skipped wherever it stands, and an empty text gives no records.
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
  // A path that does not exist and a path that is a directory must both fail with a message and no
  // records.
  for (const fs::path& p : {dir / "missing.zar", dir}) {
    const ZarReadResult read = readZarFile(p);
    EXPECT_FALSE(read.ok) << p;
    EXPECT_FALSE(read.error.empty()) << p;
    EXPECT_TRUE(read.records.empty()) << p;
  }
}

TEST_F(ZarFileTest, AFailedSaveKeepsTheOldFile) {
  const fs::path file = dir / "house.zar";
  writeBytes(file, "old content\r\n");
  // The temporary file cannot be created where a folder of its name stands.
  fs::create_directory(zarTemporaryPath(file));

  // With the temporary path blocked by a folder, the save must fail and leave the target's bytes
  // unchanged.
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
  // Runs in place of the disk sync. At the moment of the sync it checks that the temporary file
  // already holds the whole text and the target still holds the old text. Returning an empty
  // string reports success.
  const auto sync = [&](const fs::path& p) {
    synced.push_back(p);
    EXPECT_EQ(bytesOf(p), kRelay + "\r\n") << "synced before it was written out";
    EXPECT_EQ(bytesOf(file), "old content\r\n") << "renamed before it was synced";
    return std::string();
  };
  ASSERT_TRUE(writeZarFile(file, {kRelay}, sync).ok);
  // Exactly one sync happened, and it was of the temporary file, not the target.
  EXPECT_EQ(synced, std::vector<fs::path>{zarTemporaryPath(file)});
  EXPECT_EQ(bytesOf(file), kRelay + "\r\n");
}

TEST_F(ZarFileTest, AFailedSyncKeepsTheOldFileAndSaysWhy) {
  const fs::path file = dir / "house.zar";
  writeBytes(file, "old content\r\n");
  // Any non-empty string from the sync counts as failure, and its text must appear in the save's
  // error.
  const auto failing = [](const fs::path&) { return std::string("Input/output error"); };
  const ZarWriteResult result = writeZarFile(file, {kRelay}, failing);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("Input/output error"), std::string::npos) << result.error;
  EXPECT_EQ(bytesOf(file), "old content\r\n");
  // A failed sync also removes the temporary file.
  EXPECT_FALSE(fs::exists(zarTemporaryPath(file)));
}

TEST_F(ZarFileTest, SyncToDiskTellsWhyItCannot) {
  const fs::path file = dir / "synced.zar";
  writeBytes(file, "bytes\r\n");
  // An empty string means the sync worked; a missing file gives a message.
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
