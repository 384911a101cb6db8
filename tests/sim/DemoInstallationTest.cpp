/*
 * Checks the demo installation file that the simulator loads and the lookup that finds it. The
 * record checks read the file through readZarFile and SimBus: each record must have a known layout
 * of exactly its length, every known model must appear, serials must be distinct, and no two
 * addressed channels may share a bank and address. The byte check wants CR LF after every line.
 * The two path tests each build their own temporary folder, named with the process id, and remove
 * it at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "records/ZarFile.h"
#include "scan/DataFolders.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"

namespace orv::sim {
namespace {

using test::SimLinkFixture;
using namespace test::demo;

TEST(DemoInstallation, HoldsOneWellFormedModuleOfEachModel) {
  const ZarReadResult file = readZarFile(test::demoFile());
  ASSERT_TRUE(file.ok) << file.error;

  std::set<std::string> models;
  std::set<std::string> serials;
  for (const std::string& record : file.records) {
    const RecordLayout layout = recordLayoutOf(record);
    // The first 11 characters of the record are printed to tell a failing record apart.
    EXPECT_TRUE(layout.known()) << record.substr(0, 11);
    EXPECT_EQ(static_cast<int>(record.size()), layout.length) << record.substr(0, 11);
    models.insert(layout.model);
    // Collecting serials in a set lets the size check below catch any duplicate: a repeated serial
    // leaves the set smaller than the record list.
    serials.insert(field(record, kSerialPos, kSerialWidth));
  }
  const std::vector<std::string> all = knownModels();
  EXPECT_EQ(models, std::set<std::string>(all.begin(), all.end()));
  EXPECT_EQ(serials.size(), file.records.size());
  // The first record's firmware character must read as "1.11" through firmwareText.
  EXPECT_EQ(firmwareText(charAt(file.records.front(), kFirmwarePos)), "1.11");
}

TEST(DemoInstallation, NoTwoChannelsShareBankAndAddress) {
  SimBus bus;
  ASSERT_TRUE(bus.load(test::demoFile()));
  std::set<std::pair<int, int>> taken;
  for (std::size_t i = 0; i < bus.moduleCount(); ++i) {
    const SimModule& m = bus.moduleAt(i);
    const RecordLayout& layout = m.layout();
    // Key-area modules are left out of this check.
    if (layout.blockKind == BlockKind::KeyArea) continue;
    for (int n = 1; n <= layout.channels; ++n) {
      const std::string a = field(m.record(), layout.blockPos(n), 2);
      // The tens digit goes through decodeDisabledFlag, so a channel's address is counted whatever
      // its disabled flag; for example, the field "13" gives 1 * 10 + 3 = 13.
      const int address = (decodeDisabledFlag(a[0]).digit - '0') * 10 + (a[1] - '0');
      // insert reports false in second when the bank and address pair is already in the set, which
      // is what marks a clash.
      EXPECT_TRUE(taken.insert({m.bank(), address}).second)
          << m.serial() << " channel " << n << " bank " << m.bank() << " address " << address;
    }
  }
}

TEST(DemoInstallation, LinesEndInCrLf) {
  std::ifstream in(test::demoFile(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty());
  // The file's last two bytes must be the line end, so the final line is terminated as well.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  for (std::size_t p = bytes.find('\n'); p != std::string::npos; p = bytes.find('\n', p + 1))
    EXPECT_EQ(bytes[p - 1], '\r') << "at byte " << p;
}

// The build and the installation put demo.zar beside each program; the copy in the source tree
// serves only a program that has none beside it.
TEST(DemoInstallation, IsLookedForBesideTheProgramFirst) {
  namespace fs = std::filesystem;
  // The process id in the name keeps concurrent test runs from sharing the folder.
  const fs::path folder =
      fs::temp_directory_path() / ("orv-demo-beside-" + std::to_string(::getpid()));
  // Clearing first removes whatever an interrupted earlier run left behind.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string sourceTree = test::demoFile();

  EXPECT_EQ(demoInstallationPath(folder), sourceTree) << "nothing beside the program yet";
  // A single record followed by CR LF is enough for the lookup to find a file beside the program.
  std::ofstream(folder / "demo.zar", std::ios::binary) << test::demoRecordList().front() << "\r\n";
  EXPECT_EQ(demoInstallationPath(folder), (folder / "demo.zar").string());
  // An empty program folder falls back to the source-tree copy.
  EXPECT_EQ(demoInstallationPath({}), sourceTree);

  fs::remove_all(folder);
}

// An installed program has no demo.zar beside it: it uses the one of its installation.
TEST(DemoInstallation, AnInstalledProgramFindsItInItsDataFolder) {
  namespace fs = std::filesystem;
  const fs::path root =
      fs::temp_directory_path() / ("orv-demo-installed-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "usr/bin");
  fs::create_directories(root / "usr/share/orv");
  std::ofstream(root / "usr/share/orv/demo.zar", std::ios::binary) << "\r\n";

  // A program in usr/bin finds the file under usr/share/orv even though that file holds only a
  // line end.
  EXPECT_EQ(demoInstallationPath(root / "usr/bin"), (root / "usr/share/orv/demo.zar").string());

  fs::remove_all(root);
}

}  // namespace
}  // namespace orv::sim
