/*
 * Tests for the command-line export and check commands, run against demo records written to ZAR
 * files in a scratch folder or placed on a simulated bus. Each export test runs runExport with an
 * argument list and then compares the output file with what exportBytes gives for the same tree.
 * The exit codes the tests expect are 0 for success, 1 for a write failure or check findings, and
 * 2 for bad arguments, an unreadable source or a bus export without a link. The check tests build
 * control-unit records whose key rows point at chosen targets and match each report line in order.
 */
#include "ExportCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PolicyPrompt.h"
#include "SimBus.h"
#include "SimTransport.h"
#include "VirtualClock.h"
#include "controlunit/KeyArea.h"
#include "export/ExportWriters.h"
#include "records/DeviceRecord.h"
#include "records/RecordText.h"
#include "records/ZarFile.h"
#include "support/CliBus.h"
#include "support/DemoRecords.h"

namespace orv::cli {
namespace {

namespace fs = std::filesystem;
namespace demo = test::demo;

class ExportCommands : public ::testing::Test, protected test::CliBus, protected test::TestFolder {
 protected:
  // Writes the records to a ZAR file and returns its path, which the tests pass as the source
  // argument.
  std::string file(const std::vector<std::string>& records) { return zar(records); }
  // Reads the whole file in binary, so CR/LF bytes are compared exactly.
  static std::string read(const fs::path& path) {
    std::stringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
  }
};

TEST_F(ExportCommands, FileSourceGivesTheProgramsBytesForEveryKind) {
  const std::string source = file(test::demoRecordList());
  int node = 0;
  // `node` receives the file's node in a tree built the way the command builds it, so exportBytes
  // over that tree is the expected output.
  const DeviceTree tree = fileTree("house", test::demoRecordList(), "SOU", &node);
  // The format comes from the output extension unless --format overrides it. With no
  // --address-mode the mode is 0; "channel" gives 1 and "device" gives 0.
  const struct {
    std::vector<std::string> options;
    std::string out;
    ExportKind kind;
    int addressMode;
  } cases[] = {
      {{}, "a.csv", kExportCsv, 0},
      {{"--format", "html", "--address-mode", "channel"}, "b.out", kExportHtml, 1},
      {{"--address-mode", "device"}, "c.txt", kExportText, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(source);
    args.push_back((folder / c.out).string());
    // The options come first, then the source and the output path, in the order the command parses
    // them.
    ASSERT_EQ(runExport(nullptr, prompt, args, out, err), 0) << err.str();
    // Every export uses ',' as the decimal character, the same as the expected bytes here.
    EXPECT_EQ(read(folder / c.out), exportBytes(c.kind, tree, node, {c.addressMode, {','}}));
  }
  // The file's modules are there, under the file's node.
  EXPECT_NE(read(folder / "a.csv").find(demo::kRelay), std::string::npos);
}

TEST_F(ExportCommands, BusSourceScansAndReadsFirst) {
  // The simulated modules are scanned and read through `link`, so their serials appear in the CSV
  // next to their model.
  bus.setModules({test::demoRecord(demo::kRelay), test::demoRecord(demo::kDimmer)});
  const fs::path out1 = folder / "bus.csv";
  ASSERT_EQ(runExport(&link, prompt, {"bus", out1.string()}, out, err), 0) << err.str();
  const std::string csv = read(out1);
  EXPECT_NE(csv.find("QVR637;" + demo::kRelay), std::string::npos);
  EXPECT_NE(csv.find("QVD174;" + demo::kDimmer), std::string::npos);
  // A "bus" source with no link fails as an argument error (2), not as a write failure.
  EXPECT_EQ(runExport(nullptr, prompt, {"bus", out1.string()}, out, err), 2);
}

TEST_F(ExportCommands, MistakesInTheArguments) {
  const std::string source = file({test::demoRecord(demo::kRelay)});
  // Each entry is wrong in a different way: output missing, unknown format, unknown address mode,
  // unknown language, unknown option, or a source file that does not exist.
  const std::vector<std::vector<std::string>> mistakes = {
      {source},
      {"--format", "doc", source, "x.csv"},
      {"--address-mode", "bank", source, "x.csv"},
      {"--language", "de", source, "x.csv"},
      {"--verbose", source, "x.csv"},
      {(folder / "missing.zar").string(), "x.csv"},
  };
  for (const auto& args : mistakes) EXPECT_EQ(runExport(nullptr, prompt, args, out, err), 2);
  // Valid arguments but an output folder that does not exist: the write fails with 1, not 2.
  EXPECT_EQ(runExport(nullptr, prompt, {source, (folder / "no" / "x.csv").string()}, out, err), 1);
}

TEST_F(ExportCommands, NeedsNoConnectionForFilesAndPagesForPdf) {
  // Checks and file exports need no connection; a bus export or a scan needs one even under
  // --simulate.
  EXPECT_TRUE(runsWithoutConnection({"check", "a.zar"}));
  EXPECT_TRUE(runsWithoutConnection({"export", "a.zar", "b.csv"}));
  EXPECT_FALSE(runsWithoutConnection({"--simulate", "export", "bus", "b.csv"}));
  EXPECT_FALSE(runsWithoutConnection({"--simulate", "scan"}));
  EXPECT_TRUE(exportNeedsPages({"export", "a.zar", "b.pdf"}));
  EXPECT_TRUE(exportNeedsPages({"export", "--format", "pdf", "a.zar", "b.out"}));
  EXPECT_FALSE(exportNeedsPages({"export", "a.zar", "b.htm"}));
}

// The demo control unit whose key 1 holds only these rows.
std::string unitWith(const std::vector<std::string>& rows) {
  const std::string record = test::demoRecord(demo::kUnit);
  const DeviceRecord unit(record);
  std::string text = record;
  setField(text, unit.layout().blockPos(1),
           withCueRows(unit.keyArea(1), rows, keyAreaShape(unit.firmwareChar())));
  // The other keys are emptied so that only the given rows reach the check, and the demo unit's
  // own rows add no findings.
  for (int key = 2; key <= unit.layout().channels; ++key)
    setField(text, unit.layout().blockPos(key),
             withCueRows(unit.keyArea(key), {}, keyAreaShape(unit.firmwareChar())));
  return text;
}

TEST_F(ExportCommands, CheckFindsConflictsAndRowsThatPointNowhere) {
  const DeviceRecord relay(test::demoRecord(demo::kRelay));
  const int relayBank = relay.bank().digit - '0';
  const std::string bank = std::to_string(relayBank);
  const std::string ir = test::demoRecord(demo::kIr);
  const DeviceRecord irModule(ir);
  // Two-digit address followed by the bank digit, the middle of an IR cue row.
  const std::string irTarget =
      zeroFilled(irModule.address(1).value, 2) + std::string(1, irModule.bank().digit);
  // An IR list entry without a description.
  int emptyEntry = 0;
  // Stops at the first entry whose description is empty; the empty-IR case needs one to exist.
  for (int e = 1; e <= irModule.layout().listEntries && emptyEntry == 0; ++e)
    if (irModule.irDescription(e).empty()) emptyEntry = e;
  ASSERT_NE(emptyEntry, 0);

  const struct {
    std::string what;
    std::vector<std::string> records;
    std::vector<std::string> findings;  // a piece of each line, in order
  } cases[] = {
      {"clean",
       {relay.text(), unitWith({"020" + std::to_string(relay.address(3).value) + bank + ":00"})},
       {}},
      {"conflict",
       {relay.text(),
        [&] {
          std::string second = relay.text();
          // Only the serial field differs, so everything else in the copy repeats the first relay,
          // and the check reports six CONFLICT lines naming the model and the new serial.
          setField(second, 1, "12345");
          return second;
        }()},
       std::vector<std::string>(6, "CONFLICT  QVR637  12345")},
      {"missing target",
       {relay.text(), unitWith({"02"
                                "97"
                                "0"
                                ":00"})},
       {"key 1 row 1: target bank 0 address 97 does not exist"}},
      {"scene start",
       {relay.text(), unitWith({"05"
                                "88"
                                "0"
                                "003"})},
       {"scene start of key 3 of unit address 88"}},
      {"empty IR entry",
       {relay.text(), ir, unitWith({"03" + irTarget + "0" + zeroFilled(emptyEntry, 2)})},
       {"IR list entry " + std::to_string(emptyEntry)}},
      {"paired with itself",
       [&] {
         DeviceRecord r(relay.text());
         // Function 4 is "run", whose pair field names a partner channel; pairing channel 2 with 2
         // is the finding.
         r.set(2, BlockField::Function, "4");
         r.set(2, BlockField::RelayPair, "2");
         return std::vector<std::string>{r.text()};
       }(),
       {"channel 2: paired with itself"}},
  };
  for (const auto& c : cases) {
    std::ostringstream lines, problems;
    const int rc = runCheck({file(c.records)}, lines, problems);
    // Any finding makes the check return 1; a clean set of records returns 0.
    EXPECT_EQ(rc, c.findings.empty() ? 0 : 1) << c.what << "\n" << lines.str() << problems.str();
    std::istringstream in(lines.str());
    std::vector<std::string> got;
    for (std::string line; std::getline(in, line);) got.push_back(line);
    // Each finding is one line, and every line must hold its expected piece in the same order.
    ASSERT_EQ(got.size(), c.findings.size()) << c.what << "\n" << lines.str();
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NE(got[i].find(c.findings[i]), std::string::npos) << c.what << ": " << got[i];
  }
  // A source that cannot be read returns 2.
  EXPECT_EQ(runCheck({(folder / "none.zar").string()}, out, err), 2);
}

}  // namespace
}  // namespace orv::cli
