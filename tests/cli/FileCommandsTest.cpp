// orv-cli's restore and compare on the in-process bus and the virtual clock.
#include "FileCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "ExportCommands.h"
#include "PolicyPrompt.h"
#include "SimBus.h"
#include "SimTransport.h"
#include "VirtualClock.h"
#include "records/RecordText.h"
#include "records/ZarFile.h"
#include "records/ZarRecords.h"
#include "support/CliBus.h"
#include "support/DemoRecords.h"

namespace orv::cli {
namespace {

namespace fs = std::filesystem;
namespace demo = test::demo;

class FileCommandsTest : public ::testing::Test,
                         protected test::CliBus,
                         protected test::TestFolder {
 protected:
  std::string file(const std::vector<std::string>& records) { return zar(records); }
  std::string bytesFile(const std::string& name, const std::string& bytes) const {
    const fs::path p = folder / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  static std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // orv-cli export of the file to CSV; its exit code.
  int exportCsv(const std::string& source, std::ostream& output, std::ostream& errors) {
    return runExport(nullptr, prompt, {source, (folder / "out.csv").string()}, output, errors);
  }
  // The simulator's loading of the file, with the notices it gives.
  static bool simLoads(const std::string& path, std::vector<std::string>* notices,
                       std::size_t* modules = nullptr) {
    sim::SimBus sim;
    sim.setNoticeSink([&](const std::string& n) { notices->push_back(n); });
    std::string error;
    const bool loaded = sim.load(path, &error);
    if (modules) *modules = sim.moduleCount();
    return loaded;
  }
};

// A module under the file's serial number but of another model is not written.
TEST_F(FileCommandsTest, RestoreWritesNoModuleOfAnotherModel) {
  const std::string relay = test::demoRecord(demo::kRelay);
  std::string dimmer = test::demoRecord(demo::kDimmer);
  setField(dimmer, 1, demo::kRelay);
  const std::string ir = test::demoRecord(demo::kIr);
  bus.setModules({dimmer, ir});
  EXPECT_EQ(runRestore(link, prompt, {file({relay, ir})}, out, err), 1) << err.str();
  EXPECT_EQ(out.str(), demo::kRelay + " QVR637 failed: the module on the bus is a QVD174\n" +
                           demo::kIr + " QVW281 written\n");
  EXPECT_EQ(bus.module(demo::kRelay)->record(), dimmer);
}

TEST_F(FileCommandsTest, ArgumentsAndUnreadableFiles) {
  bus.setModules({test::demoRecord(demo::kDimmer)});
  const std::string missing = (folder / "none.zar").string();
  EXPECT_EQ(runRestore(link, prompt, {}, out, err), 2);
  EXPECT_EQ(runRestore(link, prompt, {missing}, out, err), 1);
  EXPECT_EQ(runCompare(link, prompt, {missing}, out, err), 2);
  EXPECT_EQ(runCompare(link, prompt, {}, out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(bus.received().empty());
}

TEST_F(FileCommandsTest, CompareTellsModulesOnOneSideOnly) {
  const std::string dimmer = test::demoRecord(demo::kDimmer);
  std::string changed = dimmer;
  setField(changed, kBankPos, "9");
  bus.setModules({changed, test::demoRecord(demo::kClimate)});
  EXPECT_EQ(runCompare(link, prompt, {file({dimmer, test::demoRecord(demo::kRelay)})}, out, err), 1)
      << err.str();
  EXPECT_EQ(out.str(), demo::kDimmer + " QVD174 differs: bank file=" + dimmer.substr(12, 1) +
                           " bus=9\n" + demo::kRelay + " QVR637 only in the file\n" +
                           demo::kClimate + " QVM147 only on the bus\n");
}

// Lines that are no module records (a model nobody knows, a record of the wrong length) are
// findings of check, one a line with its number; the readers leave them out, telling it once.
TEST_F(FileCommandsTest, LinesThatAreNoModuleRecordsAreFoundAndSkipped) {
  const std::string relay = test::demoRecord(demo::kRelay);
  const std::string dimmer = test::demoRecord(demo::kDimmer);
  std::string unknown = relay;
  setField(unknown, kModelPos, "QVX999");
  const std::string path =
      bytesFile("mixed.zar", relay + "\r\n" + unknown + "\r\n\r\n" + dimmer.substr(0, 30) + "\r\n" +
                                 dimmer + "\r\n" + "not a record\n");

  EXPECT_EQ(runCheck({path}, out, err), 1) << err.str();
  const std::vector<std::string> findings = linesOf(out.str());
  ASSERT_EQ(findings.size(), 3u) << out.str();
  EXPECT_EQ(findings[0].find("line 2: no module record: the model QVX999 is not known"), 0u);
  EXPECT_EQ(findings[1].find("line 4: no module record: 30 characters"), 0u) << findings[1];
  EXPECT_EQ(findings[2].find("line 6: no module record"), 0u) << findings[2];

  std::ostringstream exported, exportErrors;
  EXPECT_EQ(exportCsv(path, exported, exportErrors), 0) << exportErrors.str();
  ASSERT_EQ(linesOf(exportErrors.str()).size(), 1u) << exportErrors.str();
  EXPECT_NE(exportErrors.str().find("mixed.zar: 3 lines skipped (line 2: "), std::string::npos)
      << exportErrors.str();

  std::ostringstream restored, restoreErrors;
  bus.setModules({relay, dimmer});
  EXPECT_EQ(runRestore(link, prompt, {path}, restored, restoreErrors), 0) << restoreErrors.str();
  EXPECT_EQ(restored.str(),
            demo::kRelay + " QVR637 written\n" + demo::kDimmer + " QVD174 written\n");
  EXPECT_EQ(linesOf(restoreErrors.str()).size(), 1u) << restoreErrors.str();

  std::vector<std::string> notices;
  std::size_t modules = 0;
  EXPECT_TRUE(simLoads(path, &notices, &modules));
  EXPECT_EQ(modules, 2u);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("3 lines skipped"), std::string::npos) << notices[0];

  // The demo installation has no such lines: none found (its cue rows that point nowhere
  // stay its findings), nothing told.
  std::ostringstream demoOut, demoErr;
  runCheck({test::demoFile()}, demoOut, demoErr);
  EXPECT_EQ(demoOut.str().find("no module record"), std::string::npos) << demoOut.str();
  EXPECT_EQ(demoErr.str(), "");
  notices.clear();
  EXPECT_TRUE(simLoads(test::demoFile(), &notices, &modules));
  EXPECT_EQ(modules, test::demoRecordList().size());
  EXPECT_TRUE(notices.empty());
}

// Bytes that only happen to sit in a file named .zar: check finds them, the readers refuse.
TEST_F(FileCommandsTest, RandomBytesAndUtf16TextAreNoConfiguration) {
  std::mt19937 random(2024);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string utf16 = "\xff\xfe";
  for (char c : test::demoRecord(demo::kRelay) + "\r\n") utf16 += std::string{c, '\0'};

  for (const auto& [name, bytes] : {std::pair{"random.zar", noise}, {"utf16.zar", utf16}}) {
    const std::string path = bytesFile(name, bytes);
    std::ostringstream found, problems;
    EXPECT_EQ(runCheck({path}, found, problems), 1) << name << problems.str();
    const std::vector<std::string> findings = linesOf(found.str());
    ASSERT_FALSE(findings.empty()) << name;
    for (std::size_t i = 0; i + 1 < findings.size(); ++i)
      EXPECT_EQ(findings[i].rfind("line ", 0), 0u) << name << ": " << findings[i];
    EXPECT_NE(findings.back().find("so no configuration file"), std::string::npos) << name;

    std::ostringstream exported, exportErrors;
    EXPECT_EQ(exportCsv(path, exported, exportErrors), 2) << name;
    EXPECT_NE(exportErrors.str().find(name), std::string::npos) << exportErrors.str();
    EXPECT_FALSE(fs::exists(folder / "out.csv")) << name;

    std::ostringstream restored, restoreErrors;
    EXPECT_EQ(runRestore(link, prompt, {path}, restored, restoreErrors), 1) << name;
    EXPECT_TRUE(bus.received().empty()) << name;

    std::vector<std::string> notices;
    EXPECT_FALSE(simLoads(path, &notices)) << name;
  }
  std::ostringstream exported, exportErrors;
  exportCsv(bytesFile("utf16.zar", utf16), exported, exportErrors);
  EXPECT_NE(exportErrors.str().find("UTF-16"), std::string::npos) << exportErrors.str();
}

// Short control unit records (a header of 20 characters a line) made a PDF of 24 key lines
// for each 22 bytes of the file: they are no module records, and nothing is drawn.
TEST_F(FileCommandsTest, ShortControlUnitRecordsMakeNoPages) {
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += "95001QVE154@4250001V\r\n";
  const std::string path = bytesFile("units.zar", lines);
  EXPECT_EQ(runExport(nullptr, prompt, {path, (folder / "units.pdf").string()}, out, err), 2);
  EXPECT_NE(err.str().find("units.zar: no module record"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(folder / "units.pdf"));
}

// No installation comes near ten thousand modules: a file with more is refused by all.
TEST_F(FileCommandsTest, MoreModulesThanAnyInstallationAreRefused) {
  const std::string relay = test::demoRecord(demo::kRelay);
  const std::vector<std::string> many(kMaxZarRecords + 1, relay);
  const std::string path = file(many);
  std::ostringstream found, problems;
  EXPECT_EQ(runCheck({path}, found, problems), 2);
  EXPECT_EQ(found.str(), "");
  EXPECT_NE(problems.str().find("house.zar: more than 10000 lines, so no configuration file"),
            std::string::npos)
      << problems.str();
  std::ostringstream exported, exportErrors;
  EXPECT_EQ(exportCsv(path, exported, exportErrors), 2);
  std::vector<std::string> notices;
  EXPECT_FALSE(simLoads(path, &notices));

  const std::vector<std::string> atLimit(kMaxZarRecords, relay);
  std::size_t modules = 0;
  EXPECT_TRUE(simLoads(file(atLimit), &notices, &modules));
  EXPECT_EQ(modules, kMaxZarRecords);
}

// check and the export take time in proportion to the file: four times the file, about four
// times the time (the target names of the control units' cue rows were looked up by walking
// the whole tree for each row, sixteen times the time). Processor time, the least of three runs.
TEST_F(FileCommandsTest, CheckAndExportTakeTimeInProportionToTheFile) {
  auto copies = [&](int n) {
    std::vector<std::string> records;
    for (int i = 0; i < n; ++i)
      records.insert(records.end(), test::demoRecordList().begin(), test::demoRecordList().end());
    return file(records);
  };
  auto seconds = [](const std::function<void()>& run) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      const std::clock_t start = std::clock();
      run();
      best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return std::max(best, 1e-4);
  };
  double checkTime[2] = {}, exportTime[2] = {};
  const int sizes[2] = {50, 200};
  for (int i = 0; i < 2; ++i) {
    const std::string path = copies(sizes[i]);
    checkTime[i] = seconds([&] {
      std::ostringstream o, e;
      runCheck({path}, o, e);
    });
    exportTime[i] = seconds([&] {
      std::ostringstream o, e;
      EXPECT_EQ(exportCsv(path, o, e), 0) << e.str();
    });
  }
  EXPECT_LT(checkTime[1] / checkTime[0], 8.0) << checkTime[0] << " s, " << checkTime[1] << " s";
  EXPECT_LT(exportTime[1] / exportTime[0], 8.0) << exportTime[0] << " s, " << exportTime[1] << " s";
}

}  // namespace
}  // namespace orv::cli
