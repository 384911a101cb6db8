// The save and the bounded read on whatever system the tests run on: these cases use the
// standard library only, so that they run on Windows too, where the system calls differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "records/FileSystem.h"
#include "records/ZarFile.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Bytes a text-mode write or read would change: CR LF and a bare LF (newline translation),
// Ctrl-Z (the end of a text file to the C runtime on Windows), NUL and the high half of
// Windows-1250 ("Kuchyň").
const std::string kAwkwardBytes =
    std::string("QVR637;Kuchy\xf2\r\nsecond\nthird\x1a fourth\r\r\n", 32) + std::string(1, '\0') +
    "\xff\x80 end";

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of this process's own, so that builds testing side by side never share one.
    std::random_device random;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    dir = fs::temp_directory_path() /
          ("orv-fs-" + std::to_string(now) + "-" + std::to_string(random()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  static std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // What stands in the folder: a save leaves nothing beside its target.
  std::vector<fs::path> entries() const {
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
};

TEST_F(FileSystemTest, ASaveReplacesTheFileWithExactlyTheBytesAndLeavesNothingElse) {
  const fs::path file = dir / "house.zar";
  writeBytes(file, "the old contents, longer than the new ones will be\r\n");
  const ZarWriteResult saved = writeFileAtomically(file, kAwkwardBytes);
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_EQ(bytesOf(file), kAwkwardBytes);
  EXPECT_EQ(entries(), std::vector<fs::path>{"house.zar"});

  const BoundedRead read = readBoundedFile(file, kAwkwardBytes.size(), "test file");
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.bytes, kAwkwardBytes);
}

TEST_F(FileSystemTest, RecordsWithCrLfComeBackAsWritten) {
  const fs::path file = dir / "lines.zar";
  const std::vector<std::string> lines = {"10231QVR637;025012000000Kuchy\xf2 strop", "",
                                          "20417QVD174612501310509901003Lo\x9enice"};
  ASSERT_TRUE(writeZarFile(file, lines).ok);
  EXPECT_EQ(bytesOf(file), lines[0] + "\r\n\r\n" + lines[2] + "\r\n");
  const ZarReadResult read = readZarFile(file);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.records, (std::vector<std::string>{lines[0], lines[2]}));
  EXPECT_EQ(read.lines, (std::vector<int>{1, 3}));
}

TEST_F(FileSystemTest, ANameOutsideAsciiIsSavedAndReadUnderThatName) {
  // "Dům.zar", as a Czech installer names a file.
  const fs::path file = dir / fs::path(u8"D\u016fm.zar");
  ASSERT_TRUE(writeFileAtomically(file, kAwkwardBytes).ok);
  EXPECT_EQ(entries(), std::vector<fs::path>{file.filename()});
  const BoundedRead read = readBoundedFile(file, kMaxZarFileBytes, "test file");
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.bytes, kAwkwardBytes);
}

TEST_F(FileSystemTest, AFailedSaveNamesTheFileEvenOutsideAscii) {
  const fs::path file = dir / fs::path(u8"Slo\u017eka") / fs::path(u8"D\u016fm.zar");
  ZarWriteResult saved;
  EXPECT_NO_THROW(saved = writeFileAtomically(file, "x"));
  EXPECT_FALSE(saved.ok);
  EXPECT_NE(saved.error.find("D"), std::string::npos) << saved.error;
  EXPECT_NE(saved.error.find(".zar: "), std::string::npos) << saved.error;
  EXPECT_TRUE(entries().empty());
}

TEST_F(FileSystemTest, TheBoundedReadTakesARegularFileUpToTheLimitOnly) {
  const fs::path file = dir / "ten.bin";
  writeBytes(file, std::string(10, '\n'));
  struct Case {
    fs::path path;
    std::uintmax_t limit;
    bool ok;
    std::string errorPart;
  };
  const std::vector<Case> cases = {
    {file, 10, true, ""},
    {file, 9, false, "larger than 9 bytes, so no test file"},
    {dir, 100, false, "is a folder"},
    {dir / "missing.bin", 100, false, "missing.bin: "},
  // A device reads as endless bytes or waits for input: it is refused unread (the C
  // runtime of Windows already says there is no such file).
#if defined(_WIN32)
    {dir / "NUL", 100, false, "NUL: "},
    {"CON", 100, false, "CON: "},
#else
    {"/dev/null", 100, false, "not a regular file"},
    {"/dev/zero", 100, false, "not a regular file"},
#endif
  };
  for (const Case& c : cases) {
    const BoundedRead read = readBoundedFile(c.path, c.limit, "test file");
    EXPECT_EQ(read.ok, c.ok) << c.path << " " << read.error;
    if (c.ok) {
      EXPECT_EQ(read.bytes, std::string(10, '\n'));
    } else {
      EXPECT_NE(read.error.find(c.errorPart), std::string::npos) << read.error;
      EXPECT_TRUE(read.bytes.empty());
    }
  }
}

// What was opened is checked, not only what the name showed before: a device that took the
// place of a file is not read.
TEST(FileSystemCalls, WhatIsOpenedIsReadOnlyWhenItIsARegularFile) {
#if defined(_WIN32)
  const std::vector<fs::path> devices = {"NUL"};  // CON opens only where there is a console
#else
  const std::vector<fs::path> devices = {"/dev/null", "/dev/zero"};
#endif
  for (const fs::path& device : devices) {
    const os::RegularFileRead read = os::readRegularFile(device, 100);
    EXPECT_EQ(read.outcome, os::RegularFileRead::Outcome::NotRegular) << device;
    EXPECT_TRUE(read.bytes.empty()) << device;
  }
}

// The read after the open, as both systems make it, given the read calls' results in turn:
// the limit holds for the size the file had when opened and for what it gives while it is read.
TEST(FileSystemCalls, TheOpenFileIsReadToItsEndWithinTheLimit) {
  using Outcome = os::RegularFileRead::Outcome;
  struct Case {
    const char* name;
    std::uintmax_t size;
    std::vector<os::ReadCall> calls;  // then the end of the file
    Outcome outcome;
    std::string bytes;
    std::size_t callsMade;
  };
  const std::vector<Case> cases = {
      {"in pieces", 6, {{2}, {4}}, Outcome::Read, "abcdef", 3},
      {"empty", 0, {}, Outcome::Read, "", 1},
      {"exactly the limit", 8, {{8}}, Outcome::Read, "abcdefgh", 2},
      {"above the limit when opened", 9, {{9}}, Outcome::TooLarge, "", 0},
      {"grew past the limit", 4, {{4}, {4}, {1}}, Outcome::TooLarge, "", 3},
      {"failed halfway", 6, {{3}, os::ReadCall::failure("I/O error")}, Outcome::ReadFailed, "", 2},
  };
  constexpr std::uintmax_t kLimit = 8;
  for (const Case& c : cases) {
    std::size_t made = 0;
    std::size_t given = 0;
    const os::RegularFileRead read =
        os::readOpenFile(c.size, kLimit, [&](char* buffer, std::size_t room) {
          const os::ReadCall call = made < c.calls.size() ? c.calls[made] : os::ReadCall();
          ++made;
          EXPECT_GE(room, call.count) << c.name;
          for (std::size_t i = 0; i < call.count; ++i)
            buffer[i] = static_cast<char>('a' + (given + i) % 26);
          given += call.count;
          return call;
        });
    EXPECT_EQ(read.outcome, c.outcome) << c.name;
    EXPECT_EQ(read.bytes, c.bytes) << c.name;
    EXPECT_EQ(made, c.callsMade) << c.name;
    EXPECT_EQ(read.why, c.outcome == Outcome::ReadFailed ? "I/O error" : "") << c.name;
  }
}

TEST_F(FileSystemTest, ANewFileIsNeverMadeOverWhatStandsAtItsName) {
  const fs::path file = dir / "taken.tmp";
  writeBytes(file, "someone else's");
  os::NewFile newFile;
  std::string why;
  EXPECT_EQ(newFile.create(file, why), os::NewFile::Created::TryAnotherName);
  EXPECT_FALSE(newFile.isOpen());
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(bytesOf(file), "someone else's");

  const fs::path fresh = dir / "fresh.tmp";
  ASSERT_EQ(newFile.create(fresh, why), os::NewFile::Created::Yes) << why;
  EXPECT_EQ(newFile.writeAll(kAwkwardBytes), "");
  EXPECT_EQ(newFile.sync(), "");
  EXPECT_EQ(newFile.close(), "");
  EXPECT_FALSE(newFile.isOpen());
  EXPECT_EQ(bytesOf(fresh), kAwkwardBytes);

  // In a folder that does not exist no other name will do.
  os::NewFile nowhere;
  EXPECT_EQ(nowhere.create(dir / "no" / "such.tmp", why), os::NewFile::Created::Failed);
  EXPECT_FALSE(why.empty());
}

TEST_F(FileSystemTest, AReplaceTakesThePlaceOfAFileButNotOfAFolder) {
  const fs::path from = dir / "new.tmp";
  const fs::path to = dir / "target.zar";
  writeBytes(from, "new");
  writeBytes(to, "old");
  EXPECT_EQ(os::replaceFile(from, to), "");
  EXPECT_EQ(bytesOf(to), "new");
  EXPECT_FALSE(fs::exists(from));

  const fs::path folder = dir / "folder.zar";
  fs::create_directory(folder);
  writeBytes(from, "again");
  EXPECT_NE(os::replaceFile(from, folder), "");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(bytesOf(from), "again");
}

TEST_F(FileSystemTest, AFailedSyncKeepsTheOldFileAndNothingElse) {
  const fs::path file = dir / "house.zar";
  writeBytes(file, "old");
  fs::path syncedName;
  std::string syncedBytes;
  const ZarWriteResult saved = writeFileAtomically(file, "new", [&](const fs::path& p) {
    syncedName = p;
    syncedBytes = bytesOf(p);  // the file is open for writing meanwhile
    return std::string("the disk said no");
  });
  EXPECT_FALSE(saved.ok);
  EXPECT_NE(saved.error.find("the disk said no"), std::string::npos) << saved.error;
  EXPECT_EQ(bytesOf(file), "old");
  EXPECT_EQ(entries(), std::vector<fs::path>{"house.zar"});
  // The sync was given the temporary file, beside the target, with the whole of the bytes.
  EXPECT_EQ(syncedBytes, "new");
  EXPECT_EQ(syncedName.parent_path(), dir);
  EXPECT_NE(syncedName.filename(), file.filename());

  EXPECT_EQ(syncToDisk(file), "");
  EXPECT_NE(syncToDisk(dir / "missing.zar"), "");
}

TEST_F(FileSystemTest, TheTargetCheckLeavesNothingBehind) {
  EXPECT_EQ(zarTargetProblem(dir / "house.zar"), "");
  EXPECT_NE(zarTargetProblem(dir), "");
  EXPECT_NE(zarTargetProblem(dir / "no" / "house.zar"), "");
  EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace orv
