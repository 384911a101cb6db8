// What a configuration file's readers take as module records, and what they refuse.
#include "records/ZarRecords.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own under the temporary directory, and the folder is emptied
// before and after the test.
class ZarRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps two processes that run the same test from sharing a folder.
    dir = fs::temp_directory_path() /
          ("orv-zar-records-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The file is written in binary mode, so line ends such as "\r\n" reach the disk exactly as
  // given.
  fs::path write(const std::string& name, const std::string& bytes) const {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  fs::path dir;
};

// A demo record of a relay module: a line of the right length with a known model, used as the
// valid baseline.
std::string relay() {
  return test::demoRecord(test::demo::kRelay);
}

TEST(ZarRecords, EveryDemoRecordIsAModuleRecord) {
  ASSERT_FALSE(test::demoRecordList().empty());
  // Each demo record must give an empty problem text; a failure names the record by its model
  // field.
  for (const std::string& r : test::demoRecordList())
    EXPECT_EQ(zarRecordProblem(r), "") << field(r, kModelPos, kModelWidth);
}

TEST(ZarRecords, LinesThatAreNoModuleRecords) {
  const std::string good = relay();
  std::string unknown = good;
  // Overwriting the model field keeps the record's length, so only the unknown model can make the
  // line fail.
  setField(unknown, kModelPos, "QVX999");
  const struct {
    const char* what;
    std::string line;
    const char* problem;  // a piece of the text
  } cases[] = {
      {"unknown model", unknown, "the model QVX999 is not known"},
      {"no model at all", "12345", "no model name"},
      {"control bytes", std::string("12345\x01\x02QV\xff\xfe"), "no model name"},
      {"one character short", good.substr(0, good.size() - 1), "characters, where a QVR637"},
      {"one character long", good + " ", "characters, where a QVR637"},
      {"only the header", good.substr(0, kCommonLength), "15 characters"},
  };
  // Each case passes if the problem text contains the expected piece, not the whole message.
  for (const auto& c : cases) {
    const std::string problem = zarRecordProblem(c.line);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
  }
}

TEST(ZarRecords, SkippedLinesAreListedByTheirNumbersAndToldOnce) {
  const std::string good = relay();
  const std::string text =
      good + "\r\n" + "junk\r\n" + "\r\n" + good.substr(0, 40) + "\r\n" + good + "\r\n";
  const ConfigurationRead read = configurationOf(text, "house.zar");
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.records, (std::vector<std::string>{good, good}));
  // The record at each index keeps the 1-based number of its source line.
  EXPECT_EQ(read.lines, (std::vector<int>{1, 5}));
  ASSERT_EQ(read.skipped.size(), 2u);
  EXPECT_EQ(read.skipped[0].line, 2);
  EXPECT_EQ(read.skipped[1].line, 4);  // the empty line 3 is a module never read
  const std::string message = read.skippedMessage("house.zar");
  // The message starts with the file name, the count and the first skipped line, all on one line.
  EXPECT_EQ(message.find("house.zar: 2 lines skipped (line 2: "), 0u) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos);
  // When no line is skipped, the message is empty.
  EXPECT_EQ(configurationOf(good + "\r\n", "x").skippedMessage("x"), "");
}

// Zero bytes and blank lines read as a configuration without modules. Plain text and UTF-16, with
// or without a byte-order mark, are refused. The UTF-16 strings are given explicit lengths so that
// their embedded NUL bytes are kept.
TEST(ZarRecords, AFileWithoutOneModuleRecordIsRefused) {
  const struct {
    const char* what;
    std::string bytes;
    bool ok;
    const char* error;
  } cases[] = {
      {"zero bytes: a configuration without modules", "", true, ""},
      {"empty lines: modules never read", "\r\n\r\n\r\n", true, ""},
      {"text", "Dear customer,\r\nplease find attached\r\n", false, "no module record"},
      {"UTF-16 with its mark",
       std::string("\xff\xfe"
                   "1\0"
                   "0\0",
                   6) +
           "\n",
       false, "UTF-16"},
      {"UTF-16 without a mark",
       std::string("1\0"
                   "0\0"
                   "2\0\r\0\n\0",
                   10),
       false, "UTF-16"},
  };
  for (const auto& c : cases) {
    const ConfigurationRead read = configurationOf(c.bytes, "f.zar");
    EXPECT_EQ(read.ok, c.ok) << c.what;
    EXPECT_TRUE(read.records.empty()) << c.what;
    // noRecords is set exactly when the file is refused.
    EXPECT_EQ(read.noRecords, !c.ok) << c.what;
    if (!c.ok) {
      // Every refusal starts with the file name passed to configurationOf.
      EXPECT_EQ(read.error.find("f.zar: "), 0u) << c.what << ": " << read.error;
      EXPECT_NE(read.error.find(c.error), std::string::npos) << c.what << ": " << read.error;
    }
  }
}

// A file of a great many short lines is refused before its lines take room: memory stays
// within the limit however the file is made.
TEST(ZarRecords, MoreLinesThanTheLimitRefuseTheFile) {
  const std::string good = relay();
  std::string text;
  // Exactly kMaxZarRecords lines are accepted; one more line refuses the whole file and keeps no
  // records.
  for (std::size_t i = 0; i < kMaxZarRecords; ++i) text += good + "\r\n";
  const ConfigurationRead atLimit = configurationOf(text, "big.zar");
  EXPECT_TRUE(atLimit.ok) << atLimit.error;
  EXPECT_EQ(atLimit.records.size(), kMaxZarRecords);

  const ConfigurationRead above = configurationOf(text + "x\r\n", "big.zar");
  EXPECT_FALSE(above.ok);
  EXPECT_TRUE(above.records.empty());
  EXPECT_EQ(above.error, "big.zar: more than 10000 lines, so no configuration file");

  // Three million one-character lines (6 MB): refused at the limit, not kept as strings.
  std::string shortLines;
  // Three million short lines are refused once the count passes the limit, so neither records nor
  // skipped lines are kept.
  for (int i = 0; i < 3'000'000; ++i) shortLines += "x\n";
  const ConfigurationRead tooMany = configurationOf(shortLines, "short.zar");
  EXPECT_FALSE(tooMany.ok);
  EXPECT_TRUE(tooMany.records.empty() && tooMany.skipped.empty());
  // Empty lines are no records: they count for nothing.
  EXPECT_TRUE(configurationOf(std::string(3'000'000, '\n') + good, "empty.zar").ok);
}

TEST_F(ZarRecordsTest, OneMebibyteOfRandomBytesIsNoConfiguration) {
  // The fixed seed makes the same mebibyte on every run.
  std::mt19937 random(7);
  std::string bytes(1 << 20, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  const ConfigurationRead read = readConfigurationFile(write("random.zar", bytes));
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.records.empty());
  // The random bytes hold many newline bytes, so more than a thousand non-empty lines are skipped,
  // yet the file is still refused.
  EXPECT_GT(read.skipped.size(), 1000u);
  EXPECT_NE(read.error.find("random.zar: "), std::string::npos) << read.error;
}

// readConfigurationFile refuses a FIFO and a file above kMaxZarFileBytes before opening it, just
// as readZarFile does.
TEST_F(ZarRecordsTest, TheReaderTakesTheBoundedReadingOfConfigurationFiles) {
  const fs::path fifo = dir / "p.zar";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto reading = std::async(std::launch::async, [&] { return readConfigurationFile(fifo); });
  if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "reading a FIFO blocks";
    // If the read is blocked, opening the FIFO for writing and closing it at once ends that read.
    std::ofstream{fifo};
  }
  EXPECT_NE(reading.get().error.find("not a regular file"), std::string::npos);

  const fs::path big = write("big.zar", relay() + "\r\n");
  // Resizing makes a sparse file, so going over the limit costs no disk space.
  fs::resize_file(big, kMaxZarFileBytes + 1);
  EXPECT_NE(readConfigurationFile(big).error.find("larger than 64 MiB"), std::string::npos);
}

}  // namespace
}  // namespace orv
