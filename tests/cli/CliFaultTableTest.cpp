// orv-cli's bus commands against the simulated bus with each of its faults, on the virtual
// clock: a command that succeeds printed or wrote exactly what the modules hold; one that fails
// says which module failed, or that the scan could not tell which modules there are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "BusCommands.h"
#include "PolicyPrompt.h"
#include "SimBus.h"
#include "SimTransport.h"
#include "VirtualClock.h"
#include "link/Link.h"
#include "records/ZarFile.h"
#include "support/CliBus.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"

namespace orv::cli {
namespace {

namespace fs = std::filesystem;
using sim::Fault;
using sim::FaultKind;

enum class Command { Scan, Read, Backup };

// What a case must end in: success, failure, or either (the outcome depends on how the retries
// meet the faults' timing; the rule holds both ways).
enum class Expect { Success, Failure, Either };

struct FaultCase {
  const char* name;
  std::vector<Fault> faults;
  std::string target;  // the module `read` reads; a failure names it
  Expect scan, read, backup;
  bool targetSilent = false;  // the target never answers: it is not on the bus for anybody
  std::string named{};        // what a failure may name instead: the module as the scan saw it
  AnswerPolicy answers{AnswerPolicy::Kind::No, 0};  // --answer
};

constexpr AnswerPolicy kYesTwice{AnswerPolicy::Kind::Yes, 2};

Fault fault(FaultKind kind, const std::string& serial = {}, const std::string& command = {},
            int count = -1, int ms = 0) {
  Fault f;
  f.kind = kind;
  f.serial = serial;
  f.command = command;
  f.count = count;
  f.ms = ms;
  return f;
}

const std::string kRelay = test::demo::kRelay;
const std::string kDali = test::demo::kDali;
const std::string kUnit = test::demo::kUnit;
constexpr Expect S = Expect::Success;
constexpr Expect F = Expect::Failure;
constexpr Expect E = Expect::Either;

const FaultCase kCases[] = {
    {"none", {}, kRelay, S, S, S},
    {"silence_once", {fault(FaultKind::Silence, kRelay, {}, 1)}, kRelay, S, S, S},
    // A module silent to its header query is put to the user, and --answer no gives it up.
    {"silence_header_once", {fault(FaultKind::Silence, kDali, "0", 1)}, kDali, S, F, F},
    {"silence_channel", {fault(FaultKind::Silence, kRelay, "3")}, kRelay, S, F, F},
    {"silence_cue_rows", {fault(FaultKind::Silence, kUnit, "1")}, kUnit, S, F, F},
    {"silent_module", {fault(FaultKind::Silence, kDali)}, kDali, S, F, S, true},
    {"late_1500", {fault(FaultKind::LateAnswer, {}, {}, -1, 1500)}, kRelay, S, S, S},
    {"late_2500", {fault(FaultKind::LateAnswer, {}, {}, -1, 2500)}, kRelay, S, F, F},
    {"late_2500_yes2",
     {fault(FaultKind::LateAnswer, {}, {}, -1, 2500)},
     kRelay,
     S,
     E,
     E,
     false,
     {},
     kYesTwice},
    {"late_2500_one_module", {fault(FaultKind::LateAnswer, kRelay, {}, -1, 2500)}, kRelay, S, F, F},
    {"late_2500_one_module_yes2",
     {fault(FaultKind::LateAnswer, kRelay, {}, -1, 2500)},
     kRelay,
     S,
     E,
     E,
     false,
     {},
     kYesTwice},
    {"late_2500_channels", {fault(FaultKind::LateAnswer, kDali, "1", -1, 2500)}, kDali, S, E, E},
    {"noise", {fault(FaultKind::BytesBeforeSoh)}, kRelay, S, S, S},
    {"double", {fault(FaultKind::TwoAnswers)}, kRelay, F, F, F},
    {"double_one_module", {fault(FaultKind::TwoAnswers, kRelay)}, kRelay, F, F, F},
    {"double_channel", {fault(FaultKind::TwoAnswers, kRelay, "A")}, kRelay, S, F, F},
    {"double_once", {fault(FaultKind::TwoAnswers, kDali, "E", 1)}, kDali, S, S, S},
    {"damaged", {fault(FaultKind::DamagedChar)}, kRelay, F, F, F},
    {"damaged_channel", {fault(FaultKind::DamagedChar, kDali, "5")}, kDali, S, F, F},
    {"damaged_twice", {fault(FaultKind::DamagedChar, kDali, "5", 2)}, kDali, S, S, S},
    {"cut", {fault(FaultKind::NoTrailer)}, kRelay, F, F, F},
    {"cut_channel", {fault(FaultKind::NoTrailer, kUnit, "B")}, kUnit, S, F, F},
    // Its scan answer names a module that is not there, and that one is named.
    {"wrong_serial", {fault(FaultKind::WrongSerial, kRelay)}, kRelay, F, F, F, false, "10230"},
    {"wrong_serial_header", {fault(FaultKind::WrongSerial, kRelay, "0")}, kRelay, F, F, F},
    {"wrong_serial_header_yes2",
     {fault(FaultKind::WrongSerial, kRelay, "0")},
     kRelay,
     F,
     F,
     F,
     false,
     {},
     kYesTwice},
    {"wrong_serial_channel", {fault(FaultKind::WrongSerial, kRelay, "4")}, kRelay, S, F, F},
    {"repeat_300", {fault(FaultKind::Repeated, {}, {}, -1, 300)}, kRelay, F, E, F},
    {"repeat_2500", {fault(FaultKind::Repeated, kRelay, {}, -1, 2500)}, kRelay, E, E, E},
    {"repeat_channel", {fault(FaultKind::Repeated, kDali, "2", -1, 1000)}, kDali, S, E, E},
    {"busy_3s", {fault(FaultKind::BusyLine, {}, {}, -1, 3000)}, kRelay, S, S, S},
    {"busy", {fault(FaultKind::BusyLine)}, kRelay, F, F, F},
    {"closed", {fault(FaultKind::PortClosed)}, kRelay, F, F, F},
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

void PrintTo(Command c, std::ostream* os);

const char* commandName(Command c) {
  return c == Command::Scan ? "scan" : c == Command::Read ? "read" : "backup";
}

void PrintTo(Command c, std::ostream* os) {
  *os << commandName(c);
}

using Param = std::tuple<FaultCase, Command>;

class CliFaultTable : public ::testing::TestWithParam<Param>,
                      protected test::CliBus,
                      protected test::TestFolder {
 protected:
  CliFaultTable() : CliBus(std::get<0>(GetParam()).answers) {}

  void SetUp() override {
    bus.setModules(test::demoRecordList());
  }

  int run(Command c, const std::string& target) {
    switch (c) {
      case Command::Scan:
        return runScan(link, prompt, {}, out, err);
      case Command::Read:
        return runRead(link, prompt, {target}, out, err);
      case Command::Backup:
        return runBackup(link, prompt, {file().string()}, out, err);
    }
    return -1;
  }
  fs::path file() const { return folder / "backup.zar"; }

  // The records of the modules that answer, as the bus holds them after the command.
  std::vector<std::string> memory(const FaultCase& c) {
    std::vector<std::string> records;
    for (std::size_t i = 0; i < bus.moduleCount(); ++i)
      if (!(c.targetSilent && bus.moduleAt(i).serial() == c.target))
        records.push_back(bus.moduleAt(i).record());
    std::sort(records.begin(), records.end());
    return records;
  }
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

TEST_P(CliFaultTable, SucceedsWithTheModulesMemoryOrFailsNamingWhy) {
  const auto& [c, command] = GetParam();
  for (const Fault& f : c.faults) transport.addFault(f);
  const int status = run(command, c.target);
  const std::vector<std::string> held = memory(c);
  const std::string said = err.str();
  const Expect expected = command == Command::Scan   ? c.scan
                          : command == Command::Read ? c.read
                                                     : c.backup;
  if (expected != Expect::Either) {
    EXPECT_EQ(status == 0, expected == Expect::Success) << "exit " << status << ": " << said;
  }

  if (status == 0) {
    if (command == Command::Scan) {
      std::vector<std::string> expectedLines;
      for (const std::string& r : held)
        expectedLines.push_back(r.substr(5, 6) + " " + r.substr(0, 5));
      std::vector<std::string> printed = lines(out.str());
      std::sort(printed.begin(), printed.end());
      std::sort(expectedLines.begin(), expectedLines.end());
      EXPECT_EQ(printed, expectedLines);
    } else if (command == Command::Read) {
      EXPECT_EQ(out.str(), printable(bus.module(c.target)->record()) + "\n");
    } else {
      const ZarReadResult written = readZarFile(file());
      ASSERT_TRUE(written.ok) << written.error;
      std::vector<std::string> records = written.records;
      std::sort(records.begin(), records.end());
      EXPECT_EQ(records, held);
      EXPECT_EQ(fs::file_size(file()), zarText(records).size());
    }
    return;
  }
  EXPECT_EQ(status, 1) << said;
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(fs::exists(file()));
  // It says why: the module that failed, or that the scan cannot list the modules.
  const bool namesModule =
      said.find("module " + c.target) != std::string::npos ||
      (!c.named.empty() && said.find("module " + c.named) != std::string::npos);
  const bool namesLine = said.find(RE(6)) != std::string::npos ||
                         said.find(RE(5)) != std::string::npos ||
                         said.find("answers are lost on the line") != std::string::npos;
  EXPECT_TRUE(namesModule || namesLine) << said;
}

std::string caseName(const ::testing::TestParamInfo<Param>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + commandName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Faults, CliFaultTable,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Command::Scan, Command::Read,
                                                              Command::Backup)),
                         caseName);

}  // namespace
}  // namespace orv::cli
