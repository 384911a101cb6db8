// Every bus operation against every fault of the simulated bus, on the virtual clock. Whatever
// the fault, an operation ends within its bound, a failure is told in words, and nothing wrong
// is left behind: a backup holds exactly what the modules hold or is not written, a module
// holds either its old record or the one it was sent unless the user was told it failed, the
// DALI ballasts never share a short address, and what is printed is what the modules hold.
// The suite prints the table operation x fault -> result at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "BusCommands.h"
#include "ClockCommands.h"
#include "DaliCommands.h"
#include "FileCommands.h"
#include "IrCommands.h"
#include "PolicyPrompt.h"
#include "SimBus.h"
#include "SimIr.h"
#include "SimTransport.h"
#include "VirtualClock.h"
#include "link/Link.h"
#include "records/Download.h"
#include "records/ModuleValues.h"
#include "records/ZarFile.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using sim::Fault;
using sim::FaultKind;
namespace demo = test::demo;

enum class Operation {
  Scan,
  Read,
  Backup,
  Restore,
  Compare,
  Download,
  DaliAddressing,
  IrLearning,
  Clock
};

struct OperationInfo {
  Operation op;
  const char* name;
  std::string target;   // the module the operation is about
  std::string command;  // the first request of the operation's own after the scan
  int boundS;           // virtual seconds it may take at most, whatever the fault
};

// The bounds are what the link's retries and questions allow with the prompt answering no
// (each exchange 2 s at most, three tries), with room for the slowest fault.
const OperationInfo kOperations[] = {
    {Operation::Scan, "scan", demo::kRelay, "\"", 120},
    {Operation::Read, "read", demo::kRelay, "3", 90},
    {Operation::Backup, "backup", demo::kRelay, "3", 240},
    {Operation::Restore, "restore", demo::kRelay, "Q", 240},
    {Operation::Compare, "compare", demo::kRelay, "3", 240},
    {Operation::Download, "download", demo::kRelay, "Q", 150},
    {Operation::DaliAddressing, "dali", demo::kDali, "`", 600},
    {Operation::IrLearning, "ir-learn", demo::kIr, "4", 30},
    {Operation::Clock, "clock", demo::kUnit, "", 30},
};

// Cases that take longer than their operation's bound, and why; they are held to kLongBoundS.
// Answers later than the time-out make every exchange wait for its repeats and for the late
// answers to be read away, so a restore's many writes and the DALI search's many queries each
// take seconds, although every one of them is answered.
constexpr int kLongBoundS = 2400;
const std::set<std::string> kLongCases = {"restore_late", "dali_late"};

struct FaultInfo {
  const char* name;
  FaultKind kind;
  int ms = 0;
  bool onTarget = false;  // only the answers of the operation's module
  bool midExchange = false;
};

const FaultInfo kFaults[] = {
    {"none", FaultKind::Silence, 0, false, false},  // no fault is added
    {"silence", FaultKind::Silence, 0, true},
    {"late", FaultKind::LateAnswer, 2500},
    {"noise", FaultKind::BytesBeforeSoh},
    {"double", FaultKind::TwoAnswers},
    {"damaged", FaultKind::DamagedChar},
    {"busy", FaultKind::BusyLine},
    {"closed", FaultKind::PortClosed},
    {"closed-mid", FaultKind::PortClosed, 0, true, true},
};

void PrintTo(const OperationInfo& o, std::ostream* os) {
  *os << o.name;
}
void PrintTo(const FaultInfo& f, std::ostream* os) {
  *os << f.name;
}

std::string shortResult(int status, std::int64_t ms) {
  std::ostringstream s;
  s << (status == 0 ? "ok" : "fail") << " " << std::fixed << std::setprecision(1)
    << static_cast<double>(ms) / 1000 << "s";
  return s.str();
}

using Table = std::map<std::string, std::map<std::string, std::string>>;
Table& table() {
  static Table t;
  return t;
}

using Param = std::tuple<OperationInfo, FaultInfo>;

class FaultMatrix : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    bus.setModules(test::demoRecordList());
    link.setTransport(&transport);
    std::string name = "orv-faults-" +
                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::replace(name.begin(), name.end(), '/', '_');
    dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static void TearDownTestSuite() {
    if (table().empty()) return;
    std::ostringstream s;
    s << std::left << std::setw(10) << "operation";
    for (const FaultInfo& f : kFaults) s << " | " << std::setw(10) << f.name;
    s << "\n";
    for (const OperationInfo& o : kOperations) {
      if (!table().count(o.name)) continue;
      s << std::setw(10) << o.name;
      for (const FaultInfo& f : kFaults) s << " | " << std::setw(10) << table()[o.name][f.name];
      s << "\n";
    }
    std::cout << s.str();
  }

  std::vector<std::string> records() {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < bus.moduleCount(); ++i) r.push_back(bus.moduleAt(i).record());
    return r;
  }

  fs::path file() const { return dir / "installation.zar"; }

  // The installation with the relay module's second row renamed: what restore and download send.
  std::string changedRelayRecord() {
    ModuleEditorValues values = decodeRecord(bus.module(demo::kRelay)->record());
    values.relays[1].name = "Matrix";
    return rebuildRecord(values, bus.module(demo::kRelay)->record()).record;
  }

  void addFault(const OperationInfo& o, const FaultInfo& f) {
    if (std::string(f.name) == "none") return;
    Fault fault;
    fault.kind = f.kind;
    fault.ms = f.ms;
    if (f.onTarget) fault.serial = o.target;
    if (f.midExchange) fault.command = o.command;
    transport.addFault(fault);
  }

  sim::VirtualClock clock;
  sim::SimBus bus;
  sim::SimTransport transport{bus, clock};
  std::ostringstream questions;
  cli::PolicyPrompt prompt{cli::AnswerPolicy{cli::AnswerPolicy::Kind::No, 0}, questions};
  LinkObserver observer;
  Link link{clock, prompt, observer};
  std::ostringstream out, err;
  fs::path dir;
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_P(FaultMatrix, EndsInTimeTellsWhyAndLeavesNoWrongData) {
  const auto& [o, f] = GetParam();
  const std::vector<std::string> before = records();
  const std::string relayBefore = bus.module(demo::kRelay)->record();
  const std::string relaySent = changedRelayRecord();
  ASSERT_NE(relaySent, relayBefore);

  // What the operation works on, made before the fault starts.
  std::vector<std::string> fileRecords = before;
  if (o.op == Operation::Restore || o.op == Operation::Compare) {
    for (std::string& r : fileRecords)
      if (r == relayBefore) r = relaySent;
    ASSERT_TRUE(writeZarFile(file(), fileRecords).ok);
  }
  if (o.op == Operation::DaliAddressing) bus.dali().setLine(demo::kDali, 3, 7);
  if (o.op == Operation::IrLearning)
    bus.queueIrReport(sim::irReport(sim::IrReportKind::Nec), demo::kIr);

  addFault(o, f);
  const std::int64_t start = clock.nowMs();
  int status = -1;
  switch (o.op) {
    case Operation::Scan:
      status = cli::runScan(link, prompt, {}, out, err);
      break;
    case Operation::Read:
      status = cli::runRead(link, prompt, {o.target}, out, err);
      break;
    case Operation::Backup:
      status = cli::runBackup(link, prompt, {file().string()}, out, err);
      break;
    case Operation::Restore:
      status = cli::runRestore(link, prompt, {file().string()}, out, err);
      break;
    case Operation::Compare:
      status = cli::runCompare(link, prompt, {file().string()}, out, err);
      break;
    case Operation::Download: {
      ModuleEditorValues values = decodeRecord(relayBefore);
      values.relays[1].name = "Matrix";
      runDownload(link, downloadCommands(values));
      status = bus.module(o.target)->record() == relaySent ? 0 : 1;
      break;
    }
    case Operation::DaliAddressing:
      status = cli::runDali(link, clock, prompt, {o.target, "address"}, out, err);
      break;
    case Operation::IrLearning:
      status = cli::runIr(link, clock, {o.target, "learn", "--timeout", "5"}, out, err);
      break;
    case Operation::Clock:
      status = cli::runClock(link, {o.target}, std::nullopt, out, err);
      break;
  }
  const std::int64_t elapsed = clock.nowMs() - start;
  // compare ends 1 when it found the difference it should find.
  const bool failed = o.op == Operation::Compare ? status == 2 : status != 0;
  table()[o.name][f.name] = shortResult(failed ? 1 : 0, elapsed);
  // restore tells per module on its output.
  const std::string said =
      err.str() + questions.str() + (o.op == Operation::Restore ? out.str() : std::string());
  SCOPED_TRACE("exit " + std::to_string(status) + ", said: " + said + ", printed: " + out.str());

  const bool long_ = kLongCases.count(std::string(o.name) + "_" + f.name) > 0;
  EXPECT_LE(elapsed, (long_ ? kLongBoundS : o.boundS) * 1000);
  // Stray bytes before SOH are skipped by every answer check, the write acknowledgement's too.
  if (std::string(f.name) == "none" || std::string(f.name) == "noise") {
    EXPECT_TRUE(status == 0 || (o.op == Operation::Compare && status == 1));
  }
  if (std::string(f.name) == "closed") {
    EXPECT_NE(status, 0);
  }
  // A failure is told: in the command's message or in the question the link put.
  if (failed) {
    EXPECT_FALSE(said.empty());
  }

  // No module holds anything but its old record or the one it was sent; one that holds neither
  // was reported.
  const std::vector<std::string> after = records();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    EXPECT_TRUE(before[i] == relayBefore &&
                (o.op == Operation::Restore || o.op == Operation::Download))
        << "a module changed that nobody wrote: " << bus.moduleAt(i).serial();
    if (after[i] != relaySent) {
      EXPECT_TRUE(failed) << "a half-written module went unreported";
    }
  }

  switch (o.op) {
    case Operation::Scan:
      if (status == 0) {
        for (const std::string& line : lines(out.str())) {
          EXPECT_NE(bus.module(line.substr(line.find(' ') + 1)), nullptr) << line;
        }
      }
      break;
    case Operation::Read:
      if (status == 0) {
        EXPECT_EQ(out.str(), cli::printable(bus.module(o.target)->record()) + "\n");
      }
      break;
    case Operation::Backup:
      // Written only when whole: every module, each with its own record, nothing else.
      if (status == 0) {
        const ZarReadResult written = readZarFile(file());
        ASSERT_TRUE(written.ok) << written.error;
        // A module silent to everything is not on the bus: it is absent, never empty.
        std::vector<std::string> got = written.records, held;
        for (std::size_t i = 0; i < after.size(); ++i)
          if (!(f.kind == FaultKind::Silence && f.onTarget && bus.moduleAt(i).serial() == o.target))
            held.push_back(after[i]);
        std::sort(got.begin(), got.end());
        std::sort(held.begin(), held.end());
        EXPECT_EQ(got, held);
      } else {
        EXPECT_FALSE(fs::exists(file()));
      }
      break;
    case Operation::Restore:
      // A module reported written holds the file's record.
      for (const std::string& line : lines(out.str()))
        if (has(line, " written")) {
          EXPECT_EQ(
              bus.module(line.substr(0, 5))->record(),
              *std::find_if(fileRecords.begin(), fileRecords.end(), [&](const std::string& r) {
                return r.substr(0, 5) == line.substr(0, 5);
              }));
        }
      if (status == 0) {
        EXPECT_EQ(bus.module(demo::kRelay)->record(), relaySent);
      }
      break;
    case Operation::Compare:
      // The verdicts are true: the relay module differs, the others are the same.
      if (status != 2)
        for (const std::string& line : lines(out.str())) {
          if (has(line, " same")) {
            EXPECT_NE(line.substr(0, 5), demo::kRelay) << line;
          }
          if (has(line, " differs")) {
            EXPECT_EQ(line.substr(0, 5), demo::kRelay) << line;
          }
        }
      if (status != 2) {
        EXPECT_EQ(status, 1);
      }
      break;
    case Operation::DaliAddressing: {
      std::set<int> shorts;
      for (const sim::SimBallast& b : bus.dali().line(o.target).ballasts())
        if (b.shortAddress >= 0) {
          EXPECT_TRUE(shorts.insert(b.shortAddress).second)
              << "two ballasts with short address " << b.shortAddress;
        }
      if (status == 0) {
        EXPECT_TRUE(has(out.str(), "found " + std::to_string(shorts.size())));
      }
      break;
    }
    case Operation::IrLearning:
      if (status == 0)
        EXPECT_FALSE(lines(out.str()).empty());
      else
        EXPECT_EQ(out.str(), "");
      break;
    case Operation::Clock:
      // The unit's clock runs without skew: a time read is within a second of the PC's.
      if (status == 0) {
        EXPECT_TRUE(has(out.str(), "difference 0 s") || has(out.str(), "difference 1 s") ||
                    has(out.str(), "difference -1 s"))
            << out.str();
      } else {
        EXPECT_EQ(out.str(), "");
      }
      break;
    case Operation::Download:
      break;
  }
}

std::string caseName(const ::testing::TestParamInfo<Param>& info) {
  std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(All, FaultMatrix,
                         ::testing::Combine(::testing::ValuesIn(kOperations),
                                            ::testing::ValuesIn(kFaults)),
                         caseName);

}  // namespace
}  // namespace orv
