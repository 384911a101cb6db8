/*
 * Checks the write journal's file format and file handling. parseJournal must rebuild entries from
 * text made by beforeLine and afterLine, pair each after-line with its entry, and count damaged
 * lines without losing their neighbours. JournalFile appends lines to a file under a size cap and
 * reads them back. Each fixture test works in a scratch folder that the destructor deletes. Tests
 * outside the fixture cover journalFileName, which turns a connection text into a file name, and
 * the reading and printing of journal times.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "journal/WriteJournal.h"
#include "records/FileSystem.h"
#include "support/DemoRecords.h"
#ifndef _WIN32
#include "support/FileSizeLimit.h"
#endif
#include "support/ScratchFolder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A scratch folder of the test's own, removed with it.
class JournalFileTest : public ::testing::Test {
 protected:
  JournalFileTest() {
    folder_ = test::scratchFolder("orv-journal");
  }
  ~JournalFileTest() override {
    // Using remove_all with an error_code keeps the destructor from throwing; a folder that cannot
    // be deleted is left behind and the test still passes or fails on its own checks.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Binary mode keeps line-end translation from changing the bytes being compared. A file that
  // cannot be opened yields an empty string.
  static std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Entry n gets the id "idN" and a time of the base plus n, so entries built from consecutive n
  // are one second apart; the test of a full journal relies on this. The after-record stays empty.
  static JournalEntry entry(int n, const std::string& serial = test::demo::kRelay) {
    JournalEntry e;
    e.id = "id" + std::to_string(n);
    e.time = 1'800'000'000 + n;
    e.connection = "serial /dev/ttyUSB0";
    e.serial = serial;
    e.model = "QVR637";
    e.firmware = "1.11";
    e.operation = "download";
    e.before = test::demoRecord(serial);
    return e;
  }

  fs::path folder_;
};

TEST_F(JournalFileTest, EntriesComeBackAsWrittenWhateverBytesTheRecordsHold) {
  // Every byte value, the field separator and the line end among them, survives a line.
  std::string odd;
  // All 256 byte values from 0 to 255 in order, so the record holds every value the line format
  // has to carry.
  for (int c = 0; c < 256; ++c) odd += static_cast<char>(c);
  JournalEntry first = entry(1);
  first.before = odd;
  first.operation = "IR list";
  const JournalEntry second = entry(2, test::demo::kDimmer);
  // Only id1 gets an after-line, and it comes after entry 2's line, so entry 2 must come back with
  // an empty after while entry 1 still finds its own.
  const std::string text =
      beforeLine(first) + beforeLine(second) + afterLine("id1", first.time + 3, odd + "after");
  const JournalContents got = parseJournal(text);
  ASSERT_EQ(got.entries.size(), 2u);
  EXPECT_EQ(got.damagedLines, 0);
  EXPECT_EQ(got.entries[0].before, odd);
  EXPECT_EQ(got.entries[0].after, odd + "after");
  EXPECT_EQ(got.entries[0].operation, "IR list");
  EXPECT_EQ(got.entries[0].time, first.time);
  EXPECT_EQ(got.entries[1].serial, test::demo::kDimmer);
  EXPECT_EQ(got.entries[1].before, second.before);
  EXPECT_EQ(got.entries[1].after, "");
  EXPECT_EQ(got.entries[1].connection, "serial /dev/ttyUSB0");
}

TEST_F(JournalFileTest, ATornOrDamagedLineIsDroppedAloneNeverTheRest) {
  const std::string a = beforeLine(entry(1));
  const std::string b = beforeLine(entry(2));
  const std::string c = beforeLine(entry(3));
  std::string flipped = b;
  // Flipping the low bit of the middle byte keeps the line's length and its line end, so the
  // damage is in the content alone and the parser must still reject just this line.
  flipped[flipped.size() / 2] ^= 0x01;
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> ids;
    int damaged;
  };
  // Each case lists the ids that must survive and the number of damaged lines. A torn last line
  // counts once, a repeated entry drops its second copy, an after-line with no entry counts once,
  // two foreign lines count twice, and empty text gives nothing at all.
  const Case cases[] = {
      {"the last line cut off by a power cut", a + b + c.substr(0, c.size() / 2), {"id1", "id2"},
       1},
      {"the last line without its line end only", a + b + c.substr(0, c.size() - 1),
       {"id1", "id2"}, 1},
      {"a byte changed in a middle line", a + flipped + c, {"id1", "id3"}, 1},
      {"a middle line cut, the next one appended after it", a + b.substr(0, 40) + "\n" + c,
       {"id1", "id3"}, 1},
      {"an after-record whose entry gave way", afterLine("gone", 5, "x") + a, {"id1"}, 1},
      {"the same entry twice", a + a + b, {"id1", "id2"}, 1},
      {"lines of something else", "hello\n" + a + "ORVJ1\tB\n", {"id1"}, 2},
      {"nothing", "", {}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const JournalContents got = parseJournal(k.text);
    std::vector<std::string> ids;
    for (const JournalEntry& e : got.entries) ids.push_back(e.id);
    EXPECT_EQ(ids, k.ids);
    EXPECT_EQ(got.damagedLines, k.damaged);
  }
}

// The torn second entry leaves the file without a final line end. The next append must still start
// on a line of its own, or entry 3 would be joined to the torn bytes and lost with them.
TEST_F(JournalFileTest, AnEntryAfterATornLineStartsALineOfItsOwn) {
  const fs::path path = folder_ / "bus.journal";
  JournalFile file(path, 1 << 20);
  ASSERT_EQ(file.append(beforeLine(entry(1))), "");
  // A power cut in the middle of the second entry.
  {
    // This writes through a separate stream opened in append mode, so entry 1 stays. The block
    // closes the stream before JournalFile writes again.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << beforeLine(entry(2)).substr(0, 30);
  }
  ASSERT_EQ(file.append(beforeLine(entry(3))), "");
  const JournalContents got = file.read();
  ASSERT_EQ(got.entries.size(), 2u);
  EXPECT_EQ(got.entries[0].id, "id1");
  EXPECT_EQ(got.entries[1].id, "id3");
  EXPECT_EQ(got.damagedLines, 1);
}

#ifndef _WIN32
// After a failed append the file must hold exactly the bytes it had before, and the returned text
// must name the journal's path.
TEST_F(JournalFileTest, AFullDiskLeavesTheJournalAsItWasAndSaysWhy) {
  const fs::path path = folder_ / "bus.journal";
  JournalFile file(path, 1 << 20);
  ASSERT_EQ(file.append(beforeLine(entry(1))), "");
  const std::string before = bytesOf(path);
  std::string why;
  {
    // Room for part of the next line only: the write fails half way.
    const test::FileSizeLimit limit(before.size() + 100);
    why = file.append(beforeLine(entry(2)));
  }
  EXPECT_NE(why.find(path.string()), std::string::npos) << why;
  EXPECT_EQ(bytesOf(path), before);
}
#endif

TEST_F(JournalFileTest, AFullJournalLetsItsOldestEntriesGo) {
  const std::string one = beforeLine(entry(0)) + afterLine("id0", 1, test::demoRecord("10231"));
  // Room for about ten entries with their after-records.
  const std::uintmax_t max = one.size() * 10;
  const fs::path path = folder_ / "bus.journal";
  JournalFile file(path, max);
  for (int n = 1; n <= 40; ++n) {
    ASSERT_EQ(file.append(beforeLine(entry(n))), "");
    ASSERT_EQ(file.append(afterLine(entry(n).id, n, test::demoRecord("10231"))), "");
    // The size is checked after every append, so the cap must hold at every point and not only
    // once the loop ends.
    ASSERT_LE(fs::file_size(path), max) << "after entry " << n;
  }
  const JournalContents got = file.read();
  EXPECT_EQ(got.damagedLines, 0);
  ASSERT_GE(got.entries.size(), 5u);
  // The newest ones, in order, each still with its after-record.
  EXPECT_EQ(got.entries.back().id, "id40");
  // Times rising by exactly one show that the kept entries are an unbroken run of the newest. A
  // non-empty after on each shows that trimming never separates an entry from its after-line.
  for (std::size_t i = 1; i < got.entries.size(); ++i) {
    EXPECT_EQ(got.entries[i].time, got.entries[i - 1].time + 1);
    EXPECT_FALSE(got.entries[i].after.empty());
  }
  // No temporary file of the rewrite is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// A directory at the journal path must make both append and read report an error. append returns
// an empty string on success, so any text it returns counts as a failure.
TEST_F(JournalFileTest, AJournalThatIsNoFileIsNotReadNorWritten) {
  const fs::path path = folder_ / "bus.journal";
  fs::create_directory(path);
  JournalFile file(path, 1 << 20);
  EXPECT_NE(file.append(beforeLine(entry(1))), "");
  EXPECT_NE(file.read().error, "");
  // A folder that cannot be made (a file stands where it should be).
  std::ofstream(folder_ / "plain") << "x";
  JournalFile under(folder_ / "plain" / "bus.journal", 1 << 20);
  EXPECT_NE(under.append(beforeLine(entry(1))), "");
}

// The name must begin with "serial-dev-ttyUSB0-" and end in ".journal", and connections that
// differ in one character must get different names. Hostile texts must give names with no slash,
// no backslash and no leading dot, at most 90 characters long. The hostile texts include path
// climbing, drive-like colons, 500 slashes and the empty text.
TEST(JournalNames, EachConnectionHasAFileOfItsOwnWithATameName) {
  const std::string a = journalFileName("serial /dev/ttyUSB0");
  EXPECT_EQ(a.rfind("serial-dev-ttyUSB0-", 0), 0u) << a;
  EXPECT_EQ(a.substr(a.size() - 8), ".journal");
  EXPECT_NE(journalFileName("serial /dev/ttyUSB1"), a);
  for (const std::string& hostile :
       {std::string("http relay http://x/../../etc/passwd"), std::string("..\\..\\x:y"),
        std::string(500, '/'), std::string()}) {
    const std::string name = journalFileName(hostile);
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    EXPECT_EQ(name.find('\\'), std::string::npos) << name;
    EXPECT_NE(name.front(), '.') << name;
    EXPECT_LE(name.size(), 90u) << name;
  }
}

// A full time prints back unchanged, and a T may stand in place of the space. A time without
// seconds is 12 seconds before 05:03:12, so missing seconds count as zero, and a date alone means
// midnight. Single-digit hours, month 13, 30 February, other field orders, hour 24, wrong
// separators, empty text and a trailing space must all be rejected.
TEST(JournalTimes, UsersGiveLocalTimesToTheSecondOrTheDay) {
  const auto t = parseJournalTime("2026-12-14 05:03:12");
  ASSERT_TRUE(t);
  EXPECT_EQ(journalTimeText(*t), "2026-12-14 05:03:12");
  EXPECT_EQ(parseJournalTime("2026-12-14T05:03:12"), t);
  EXPECT_EQ(parseJournalTime("2026-12-14 05:03"), *t - 12);
  EXPECT_EQ(journalTimeText(*parseJournalTime("2026-12-14")), "2026-12-14 00:00:00");
  for (const char* wrong : {"2026-12-14 5:03", "2026-13-01", "2026-02-30", "14.12.2026", "now",
                            "2026-12-14 24:00", "2026-12-14x05:03", "", "2026-12-14 05:03:12 "})
    EXPECT_FALSE(parseJournalTime(wrong)) << wrong;
}

}  // namespace
}  // namespace orv
