// Every bus operation against every fault of the simulated bus, on the virtual clock. Whatever
// the fault, an operation ends within its bound, a failure is told in words, and nothing wrong
// is left behind: a backup holds exactly what the modules hold or is not written, a module
// holds either its old record or the one it was sent unless the user was told it failed, the
// DALI ballasts never share a short address, and what is printed is what the modules hold.
// The relay server between a client and the faulted bus is the last row, on real time (its
// sockets and timer do not run on the virtual clock). The table operation x fault -> result is
// printed at the end of the run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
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
#include "link/SteadyClock.h"
#include "platform/DatagramRelayServer.h"
#include "platform/DatagramTransport.h"
#include "records/ChannelCodecs.h"
#include "records/Download.h"
#include "records/Encoders.h"
#include "records/ModuleValues.h"
#include "records/ZarFile.h"
#include "support/CliBus.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"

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
// Answers later than the time-out make every write wait out its repeats before the late
// acknowledgement is read, so a restore's many writes take seconds each. Every one of them
// reaches the module and is acknowledged, and the restore tells the truth about each module:
// it is slow, not wrong, so it is not cut short.
constexpr int kLongBoundS = 900;
const std::set<std::string> kLongCases = {"restore_late"};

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

// The rows of the table: the operations, then the relay server (on real time, below).
const char* const kRowNames[] = {"scan",     "read", "backup",   "restore", "compare",
                                 "download", "dali", "ir-learn", "clock",   "relay"};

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

// Prints the table operation x fault -> result once every case has run.
class TablePrinter : public ::testing::Environment {
 public:
  void TearDown() override {
    if (table().empty()) return;
    std::ostringstream s;
    s << std::left << std::setw(10) << "operation";
    for (const FaultInfo& f : kFaults) s << " | " << std::setw(10) << f.name;
    s << "\n";
    for (const char* name : kRowNames) {
      if (!table().count(name)) continue;
      s << std::setw(10) << name;
      for (const FaultInfo& f : kFaults) s << " | " << std::setw(10) << table()[name][f.name];
      s << "\n";
    }
    std::cout << s.str();
  }
};
[[maybe_unused]] ::testing::Environment* const kTablePrinter =
    ::testing::AddGlobalTestEnvironment(new TablePrinter);

using Param = std::tuple<OperationInfo, FaultInfo>;

class FaultMatrix : public ::testing::TestWithParam<Param>,
                    protected test::CliBus,
                    protected test::TestFolder {
 protected:
  void SetUp() override { bus.setModules(test::demoRecordList()); }

  std::vector<std::string> records() {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < bus.moduleCount(); ++i) r.push_back(bus.moduleAt(i).record());
    return r;
  }

  fs::path file() const { return folder / "installation.zar"; }

  // The installation with the relay module's second row renamed: what restore and download send.
  std::string changedRelayRecord() {
    ModuleEditorValues values = decodeRecord(bus.module(demo::kRelay)->record());
    values.ownValuesToFill<RelayValues>().rows[1].name = "Matrix";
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
      values.ownValuesToFill<RelayValues>().rows[1].name = "Matrix";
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

// The relay server between a client and the faulted bus. Its sockets and its silence timer run
// on real time, so these cases do too: the client's link in datagram mode (the remote time-outs)
// sends one write, through the relay server, of the relay module's renamed second row. The
// server runs in a thread of its own with its event loop, as it would in the serving program,
// and polls the bus for what arrived.
// One write's sends, each waiting out the remote time-out when no acknowledgement fits (a damaged
// one), and room; the busy line's limit is shorter.
constexpr int kRelayBoundMs =
    (kAutomaticRepeats + 1) * (kWriteTimeoutRemoteMs + kRetrySpacingMs) + 2000;

class RelayServerFaults : public ::testing::TestWithParam<FaultInfo> {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "faults_tests";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);
    }
  }
  void SetUp() override { bus.setModules(test::demoRecordList()); }

  // Serves the bus until `stop`; `port` holds the server's port once it listens (0 on error).
  void serve(quint16 clientPort) {
    // The loop first: the thread's event dispatcher must be there when the socket binds.
    QEventLoop loop;
    DatagramRelayServer server(busSide, clock);
    std::string error;
    if (!server.start(0, clientPort, QStringLiteral("127.0.0.1"), error)) {
      port = 0;
      started = true;
      return;
    }
    port = server.localPort();
    started = true;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      server.forwardBus();
      if (stop) loop.quit();
    });
    poll.start(2);
    loop.exec();
  }

  SteadyClock clock;
  sim::SimBus bus;
  sim::SimTransport busSide{bus, clock};
  std::atomic<bool> started{false};
  std::atomic<bool> stop{false};
  std::atomic<quint16> port{0};
};

TEST_P(RelayServerFaults, ClientIsToldTheLinksFailureAndNothingWrongIsWritten) {
  const FaultInfo& f = GetParam();
  const std::string before = bus.module(demo::kRelay)->record();
  ModuleEditorValues values = decodeRecord(before);
  values.ownValuesToFill<RelayValues>().rows[1].name = "Matrix";
  const std::string sent = rebuildRecord(values, before).record;
  std::string command;
  for (const std::string& c : downloadCommands(values))
    if (c.find("Matrix") != std::string::npos) command = c;
  ASSERT_FALSE(command.empty());

  if (std::string(f.name) != "none") {
    Fault fault;
    fault.kind = f.kind;
    fault.ms = f.ms;
    if (f.onTarget) fault.serial = demo::kRelay;
    if (f.midExchange) fault.command = command.substr(0, 1);
    busSide.addFault(fault);
  }

  DatagramTransport client(clock);
  ASSERT_TRUE(client.open(QStringLiteral("127.0.0.1"), 0, 0)) << client.errorText().toStdString();
  std::thread server([this, &client] { serve(client.localPort()); });
  while (!started) std::this_thread::yield();
  bool ok = false;
  std::ostringstream questions;
  cli::PolicyPrompt prompt{cli::AnswerPolicy{cli::AnswerPolicy::Kind::No, 0}, questions};
  LinkObserver observer;
  Link link{clock, prompt, observer};
  const std::int64_t start = clock.nowMs();
  if (port != 0) {
    client.setOutputPort(port);
    link.setTransport(&client);
    link.setTransportMode(TransportMode::Datagram);
    ok = link.LinkWrite(command);
  }
  const std::int64_t elapsed = clock.nowMs() - start;
  stop = true;
  server.join();
  ASSERT_NE(port, 0) << "the relay server could not listen";
  table()["relay"][f.name] = shortResult(ok ? 0 : 1, elapsed);
  SCOPED_TRACE("said: " + questions.str());

  EXPECT_LE(elapsed, kRelayBoundMs);
  const std::string name = f.name;
  if (name == "none" || name == "noise") {
    EXPECT_TRUE(ok);
  }
  if (name == "closed" || name == "closed-mid" || name == "silence") {
    EXPECT_FALSE(ok);
  }
  // A bus port that refuses every frame is told to the client at once, not after the server's
  // silence time-out for each of the link's sends.
  if (name == "closed") {
    EXPECT_LT(elapsed, kQueryTimeoutSerialMs);
  }
  // A write given up is told in the link's words: no acknowledgement, or a line that stays busy.
  if (!ok) {
    EXPECT_TRUE(has(questions.str(), RE(135)) || has(questions.str(), kBusyLineText));
  }
  // The module holds its old record or the one sent, nothing else; a write reported done
  // reached it.
  const std::string after = bus.module(demo::kRelay)->record();
  EXPECT_TRUE(after == before || after == sent);
  if (ok) {
    EXPECT_EQ(after, sent);
  }
  for (std::size_t i = 0; i < bus.moduleCount(); ++i)
    if (bus.moduleAt(i).serial() != demo::kRelay) {
      EXPECT_EQ(bus.moduleAt(i).record(), test::demoRecordList()[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Relay, RelayServerFaults, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultInfo>& info) {
                           std::string name = std::string("relay_") + info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace orv
