/*
 * Tests for the IR code library: the file format, reading it back into a tree of manufacturers,
 * devices and commands, editing that tree, and finding a command's name from a captured code.
 * Fixture tests write with writeIrLibrary into their own temporary folder, then compare either the
 * raw bytes or the tree that readIrLibrary builds from them. Tree and lookup tests work on an
 * in-memory IrLibrary only. ZjistiJmenoIR is called both with a file path and with the lines() of
 * a library.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "infrared/IrLibrary.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Pads the head with spaces so the payload starts at character 40. For example, a 13-character
// head gets 26 spaces. The head must be at most 39 characters, or the unsigned subtraction wraps
// and the string constructor throws.
std::string code(const std::string& head, const std::string& payload) {
  std::string c = head + std::string(39 - head.size(), ' ') + payload;
  return c;
}

class IrLibraryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the run's random seed and the test's name, so each test writes into a
    // folder of its own; TearDown removes it with everything in it.
    folder = fs::temp_directory_path() /
             ("orv-irlib-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    path = folder / kIrLibraryFileName;
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string bytes() const {
    // Binary mode keeps the CR LF endings exactly as written, so bytes() can be compared character
    // by character.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path folder;
  fs::path path;
};

TEST_F(IrLibraryFile, LinesHaveFixedColumnsAndCrLf) {
  IrLibrary lib;
  lib.addCommand("Sony", "Television", "Power", code("10243005801210058", "0<56?0"));
  // A manufacturer with no commands writes no line, so the expected file below is the single Sony
  // line.
  lib.manufacturer("Empty maker");  // no commands: not written
  ASSERT_EQ(writeIrLibrary(path, lib), "");
  const std::string expected =
      std::string("Sony                Television                    Power               ") +
      code("10243005801210058", "0<56?0") + "\r\n";
  EXPECT_EQ(bytes(), expected);
  // The folder's entry is the library file under kIrLibraryFileName itself.
  EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), kIrLibraryFileName);
}

TEST_F(IrLibraryFile, ReadBackGivesTheSameTreeAndNamesAreCut) {
  IrLibrary lib;
  // Adding "X" makes the name 25 characters, over the 20-character column; the name read back is
  // its first 20.
  const std::string longMaker = "Manufacturer of 25 chars";  // 24
  lib.addCommand(longMaker + "X", "Projector", "On", code("2090104490056", "20=?10>?"));
  lib.addCommand("Sony", "TV", "Power", code("1024300580121", "0<56?0"));
  // The same manufacturer, device and command name again makes a second command under Sony/TV
  // rather than replacing the first. That gives Sony/TV two commands and the library four lines.
  lib.addCommand("Sony", "TV", "Power", code("1024300580121", "0<4900"));         // names repeat
  // A byte above 0x7F must pass through write and read unchanged.
  lib.addCommand("Sony", "Radio", "Bass \xe8", code("1024300580121", "0<4900"));  // cp1250 byte
  ASSERT_EQ(writeIrLibrary(path, lib), "");
  const IrLibrary back = readIrLibrary(path);
  ASSERT_EQ(back.manufacturers().size(), 2u);
  EXPECT_EQ(back.manufacturers()[0].name, (longMaker + "X").substr(0, 20));
  const auto& sony = back.manufacturers()[1];
  ASSERT_EQ(sony.devices.size(), 2u);
  EXPECT_EQ(sony.devices[0].commands.size(), 2u);
  EXPECT_EQ(sony.devices[1].commands[0].name, "Bass \xe8");
  EXPECT_EQ(sony.devices[0].commands[1].code, code("1024300580121", "0<4900"));
  EXPECT_EQ(back.lines().size(), 4u);
}

// A missing file is not an error: it reads as an empty library, and a lookup in it returns an
// empty name.
TEST_F(IrLibraryFile, MissingFileIsAnEmptyLibraryWithNoNames) {
  EXPECT_TRUE(readIrLibrary(path).manufacturers().empty());
  EXPECT_EQ(ZjistiJmenoIR(path, "10<56?0"), "");
}

// addCommand reuses a manufacturer or device of the same name, so three Sony commands make one
// manufacturer with two devices. The remove calls return false once the node is already gone.
TEST(IrLibraryTree, ManufacturersAndDevicesAreUnique) {
  IrLibrary lib;
  lib.addCommand("Sony", "TV", "Power", "1x");
  lib.addCommand("Sony", "TV", "Mute", "1y");
  lib.addCommand("Sony", "Radio", "Power", "1z");
  lib.addCommand("LG", "TV", "Power", "2a");
  ASSERT_EQ(lib.manufacturers().size(), 2u);
  EXPECT_EQ(lib.manufacturers()[0].devices.size(), 2u);
  EXPECT_EQ(lib.manufacturers()[1].devices.size(), 1u);
  EXPECT_TRUE(lib.removeDevice("Sony", "TV"));
  EXPECT_FALSE(lib.removeDevice("Sony", "TV"));
  // Index 0 is Radio's only command, so a second removal at 0 finds nothing.
  EXPECT_TRUE(lib.removeCommand("Sony", "Radio", 0));
  EXPECT_FALSE(lib.removeCommand("Sony", "Radio", 0));
  EXPECT_TRUE(lib.removeManufacturer("LG"));
  EXPECT_TRUE(lib.lines().empty());
}

// The lookup key is the protocol digit followed by the payload. Lines are searched in order, so of
// two commands with equal codes the earlier one, Power, is named.
TEST(IrLibraryLookup, ProtocolDigitAndPayloadFirstLineWins) {
  IrLibrary lib;
  lib.addCommand("Sony", "TV", "Power", code("10243005801210058", "0<56?0"));
  lib.addCommand("Sony", "TV", "Standby", code("10243005801210058", "0<56?0"));  // same code
  lib.addCommand("Sony", "TV", "Mute", code("10243005801210058", "0<4900"));
  const auto lines = lib.lines();
  EXPECT_EQ(ZjistiJmenoIR(lines, "10<56?0"), "Sony/TV/Power");
  EXPECT_EQ(ZjistiJmenoIR(lines, "10<4900"), "Sony/TV/Mute");
  // The timing does not count; the protocol digit does.
  EXPECT_EQ(ZjistiJmenoIR(lines, "20<56?0"), "");
  // A key that is only a prefix of a stored payload does not match; the whole payload must be
  // equal.
  EXPECT_EQ(ZjistiJmenoIR(lines, "10<56"), "");
}

}  // namespace
}  // namespace orv
