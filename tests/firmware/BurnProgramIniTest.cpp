// The burn program's settings file: reading a key as the system's profile functions read it,
// and changing one key while every other line stays as it was.
#include "firmware/BurnProgramIni.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>

#include "firmware/RewriteMode.h"

namespace orv {
namespace {

// One read case: an INI text and the value expected for key WayToBurnProgram in section MAIN, or
// empty when the key is not found.
struct ReadCase {
  const char* name;
  const char* text;
  const char* expected;
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheKeyOfTheSection) {
  EXPECT_EQ(iniValue(GetParam().text, "MAIN", "WayToBurnProgram"), GetParam().expected);
}

// Section and key names match without regard to case and with blanks around them ignored. The
// value is trimmed and loses enclosing double quotes. A line starting with ';' is a comment. A key
// counts only under its own section, and a key before any section header belongs to none.
const ReadCase kReadCases[] = {
    {"plain", "[MAIN]\r\nWayToBurnProgram=C:\\Burn\\burn.exe\r\n", "C:\\Burn\\burn.exe"},
    {"lf_line_ends", "[MAIN]\nWayToBurnProgram=/opt/burn\n", "/opt/burn"},
    {"no_line_end", "[MAIN]\r\nWayToBurnProgram=/opt/burn", "/opt/burn"},
    {"names_without_case", "[main]\r\nwaytoburnprogram=x.exe\r\n", "x.exe"},
    {"blanks_around", "  [ MAIN ]  \r\n  WayToBurnProgram = C:\\a b\\c.exe  \r\n",
     "C:\\a b\\c.exe"},
    {"quoted", "[MAIN]\r\nWayToBurnProgram=\"C:\\a, b\\c.exe\"\r\n", "C:\\a, b\\c.exe"},
    {"other_section", "[OTHER]\r\nWayToBurnProgram=no\r\n[MAIN]\r\nWayToBurnProgram=yes\r\n",
     "yes"},
    {"key_in_other_section_only", "[OTHER]\r\nWayToBurnProgram=no\r\n", ""},
    {"comment", "[MAIN]\r\n;WayToBurnProgram=no\r\n", ""},
    {"empty", "", ""},
    {"key_before_any_section", "WayToBurnProgram=no\r\n[MAIN]\r\n", ""},
};

// The name callback turns each case's name into its test name, so every name must use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, IniRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One write case: the file text before WayToBurnProgram of MAIN is set to /new, and the exact text
// expected after.
struct WriteCase {
  const char* name;
  const char* before;
  const char* after;
};

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyTheKey) {
  EXPECT_EQ(withIniValue(GetParam().before, "MAIN", "WayToBurnProgram", "/new"), GetParam().after);
}

// The key line is rewritten with the given key's case and no blanks around '=', and every other
// line is kept byte for byte. A missing key is added as the last line of the first MAIN section; a
// missing section is appended at the end. A last line without a line end gets CR LF before
// anything is added. Only the first MAIN section changes, even when a later one holds the key.
const WriteCase kWriteCases[] = {
    {"new_file", "", "[MAIN]\r\nWayToBurnProgram=/new\r\n"},
    {"replaces", "[MAIN]\r\nWayToBurnProgram=/old\r\n", "[MAIN]\r\nWayToBurnProgram=/new\r\n"},
    {"keeps_the_rest",
     "; burn\r\n[MAIN]\r\nPort=3\r\nwaytoburnprogram = /old\r\nSpeed=9600\r\n[X]\r\nA=1\r\n",
     "; burn\r\n[MAIN]\r\nPort=3\r\nWayToBurnProgram=/new\r\nSpeed=9600\r\n[X]\r\nA=1\r\n"},
    {"adds_to_its_section", "[MAIN]\r\nPort=3\r\n[X]\r\nA=1\r\n",
     "[MAIN]\r\nPort=3\r\nWayToBurnProgram=/new\r\n[X]\r\nA=1\r\n"},
    {"adds_the_section", "[X]\r\nA=1", "[X]\r\nA=1\r\n[MAIN]\r\nWayToBurnProgram=/new\r\n"},
    {"section_last_without_line_end", "[MAIN]\r\nPort=3",
     "[MAIN]\r\nPort=3\r\nWayToBurnProgram=/new\r\n"},
    {"only_the_first_section", "[MAIN]\r\n[MAIN]\r\nWayToBurnProgram=/old\r\n",
     "[MAIN]\r\nWayToBurnProgram=/new\r\n[MAIN]\r\nWayToBurnProgram=/old\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BurnProgramFile, StoresAndReadsBackThePathKeepingTheRest) {
  namespace fs = std::filesystem;
  // The process id keeps separate runs of the test binary from sharing one folder.
  const fs::path dir =
      fs::temp_directory_path() / ("orv-burn-program-ini-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / kBurnProgramSettingsFile;
  EXPECT_EQ(readBurnProgramPath(file), "") << "no file, no path";
  std::ofstream(file, std::ios::binary) << "[MAIN]\r\nPort=3\r\n";

  // An empty string from the store means success. The existing Port line keeps its place and the
  // new key follows it.
  EXPECT_EQ(storeBurnProgramPath(file, "/opt/burn/burn"), "");
  EXPECT_EQ(readBurnProgramPath(file), "/opt/burn/burn");
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "[MAIN]\r\nPort=3\r\nWayToBurnProgram=/opt/burn/burn\r\n");

  // Only the first 260 characters of a stored path count.
  EXPECT_EQ(storeBurnProgramPath(file, std::string(300, 'p')), "");
  // The 300-character path reads back as its first kBurnProgramPathLimit characters.
  EXPECT_EQ(readBurnProgramPath(file), std::string(kBurnProgramPathLimit, 'p'));
  fs::remove_all(dir);
}

// The settings file is read only when it is a regular file of a settings file's size: a FIFO is
// not waited on, a device or a huge file is not read; the error names the file, and a store
// leaves such a file as it is.
TEST(BurnProgramFile, OnlyARegularFileOfASettingsSizeIsRead) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("orv-burn-program-bounds-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / kBurnProgramSettingsFile;
  // Each case makes the settings file in a way a plain read would block on or read in full, and
  // names the text its error must contain.
  const struct {
    const char* what;
    std::function<void()> make;
    const char* error;
  } cases[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "not a regular file"},
      {"200 MB",
       [&] {
         std::ofstream(file, std::ios::binary) << "[MAIN]\r\nWayToBurnProgram=/opt/burn\r\n";
         fs::resize_file(file, 200u << 20);  // sparse: no room taken on the disk
       },
       "larger than 1 MiB, so no settings file"},
  };
  for (const auto& c : cases) {
    // remove_all removes a symlink itself and not its target, so each case starts from no file at
    // all.
    fs::remove_all(file);
    c.make();
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    // The read runs on its own thread, so a read stuck on the FIFO fails the test after five
    // seconds instead of hanging it.
    auto reading =
        std::async(std::launch::async, [&] { return readBurnProgramPath(file, &error); });
    if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << c.what << ": the reading blocks";
      // Opening the FIFO for writing gives a blocked reader a writer, which lets the read finish
      // so get() can return.
      std::ofstream{file};
    }
    EXPECT_EQ(reading.get(), "") << c.what;
    // Under one second: the file must be rejected from its type and size, not after reading it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
    // The error must begin with the file's path followed by ": ".
    EXPECT_EQ(error.find(file.string() + ": "), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;

    // symlink_status looks at the link itself, so for the /dev/zero case the link's own type is
    // compared, not the device's.
    const fs::file_status before = fs::symlink_status(file);
    const std::string stored = storeBurnProgramPath(file, "/opt/other");
    // The store must refuse for the same reason as the read, and it must leave the file's type
    // unchanged.
    EXPECT_NE(stored.find(c.error), std::string::npos) << c.what << ": " << stored;
    EXPECT_EQ(fs::symlink_status(file).type(), before.type()) << c.what;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orv
