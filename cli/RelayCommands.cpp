#include "RelayCommands.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <map>

#include "link/RelayMessages.h"
#include "platform/DatagramRelayServer.h"
#include "platform/HttpRelayServer.h"
#include "records/ModuleReader.h"
#include "scan/BusScan.h"
#include "scan/ReadAllModules.h"
#include "tree/DeviceTree.h"

namespace orv::cli {
namespace {

// A bus without a notification of received bytes (the simulated bus) is looked at this often.
constexpr int kBusPollMs = 2;

int signalPipe[2] = {-1, -1};

void onStopSignal(int) {
  const char c = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &c, 1);
}

// SIGINT and SIGTERM end the event loop through a pipe, the only thing a signal handler may
// safely touch.
class StopOnSignals {
 public:
  StopOnSignals() {
    if (::pipe(signalPipe) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [] {
      char c;
      [[maybe_unused]] const auto got = ::read(signalPipe[0], &c, 1);
      QCoreApplication::quit();
    });
    struct sigaction a {};
    a.sa_handler = onStopSignal;
    sigemptyset(&a.sa_mask);
    ::sigaction(SIGINT, &a, nullptr);
    ::sigaction(SIGTERM, &a, nullptr);
  }
  ~StopOnSignals() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    notifier_.reset();
    for (int& fd : signalPipe) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

// The records the HTTP relay's tag requests are answered from: the modules of a scan, each
// read when its first piece is asked for (or when the server has not read it yet).
class ServedRecords {
 public:
  ServedRecords(Link& link, Prompt& prompt, std::ostream& log)
      : link_(link), prompt_(prompt), log_(log) {}

  std::string record(const std::string& serial, bool reread) {
    const auto cached = records_.find(serial);
    if (!reread && cached != records_.end()) return cached->second;
    int node = find(serial);
    if (node == 0) {
      scan();
      node = find(serial);
    }
    if (node == 0) {
      log_ << "no module " << serial << " on the bus" << std::endl;
      return {};
    }
    const ModuleRead got = readModule(link_, prompt_, moduleRef(tree_, node));
    if (got.outcome != ReadOutcome::Read) {
      log_ << "reading module " << serial << " failed: " << got.error << std::endl;
      return {};
    }
    log_ << "read module " << serial << " (" << got.record.size() << " characters)" << std::endl;
    return records_[serial] = got.record;
  }

 private:
  int find(const std::string& serial) const {
    for (int i = 1; i <= tree_.count(); ++i)
      if (tree_.node(i).text == serial && tree_.node(i).marker().rfind("ON", 0) == 0) return i;
    return 0;
  }
  void scan() {
    ScanOptions options;
    options.folder = std::filesystem::current_path();
    const ScanResult result = ZobrazDisk(link_, tree_, options);
    log_ << "scanned the bus: " << result.modules << " modules" << std::endl;
  }

  Link& link_;
  Prompt& prompt_;
  std::ostream& log_;
  DeviceTree tree_;
  std::map<std::string, std::string> records_;
};

}  // namespace

int runRelayServer(const RelayServerOptions& options, BusConnection& bus, Link& link,
                   Prompt& prompt, std::ostream& log) {
  StopOnSignals stop;
  const auto logLine = [&log](const std::string& line) { log << line << std::endl; };

  if (options.kind == RelayServerOptions::Kind::Udp) {
    DatagramRelayServer server(bus.transport(), bus.clock());
    server.setObserver({logLine, {}});
    std::string error;
    if (!server.start(static_cast<quint16>(options.inputPort),
                      static_cast<quint16>(options.outputPort),
                      QString::fromStdString(options.peer), error)) {
      log << "orv-cli: " << error << std::endl;
      return 1;
    }
    QTimer poll;
    if (!bus.onData([&server] { server.forwardBus(); })) {
      QObject::connect(&poll, &QTimer::timeout, &poll, [&server] { server.forwardBus(); });
      poll.start(kBusPollMs);
    }
    log << "relay server: datagrams on port " << server.localPort() << ", answers to port "
        << options.outputPort;
    if (!options.peer.empty()) log << ", test messages only from " << options.peer;
    log << std::endl;
    QCoreApplication::exec();
    bus.onData({});
    server.stop();  // logs the drops still waiting for their summary line
    log << "relay server stopped (" << server.droppedDatagrams() << " datagrams dropped)"
        << std::endl;
    return 0;
  }

  ServedRecords records(link, prompt, log);
  HttpRelayServer server(bus.transport(), bus.clock(),
                         [&records](const std::string& serial, bool reread) {
                           return records.record(serial, reread);
                         });
  HttpRelayServer::Observer observer;
  observer.log = logLine;
  // The first line says how the server takes turns with the relay, which its first fetch finds
  // out (a relay that cannot be reached or refuses is reported before it).
  observer.pace = [&](RelayPace pace, PollReason reason) {
    log << "relay server: through " << maskedRelayKey(options.url) << " ("
        << relayPaceText(pace, reason) << ")" << std::endl;
  };
  // A relay that refuses the access key will not take it later: the serving ends (exit 1).
  observer.refused = [](const std::string&) { QCoreApplication::exit(1); };
  server.setObserver(std::move(observer));
  server.start(options.url);
  QCoreApplication::exec();
  server.stop();
  log << "relay server stopped" << std::endl;
  return server.refused() ? 1 : 0;
}

const std::vector<UsageLine> kRelayServerUsage = {
    {"relay-server --udp INPORT:OUTPORT [--peer HOST] | --http URL",
     "serve the bus of the connection to remote clients: over\n"
     "datagrams (listening on INPORT, answering to OUTPORT; bus\n"
     "traffic only from the client that completed the test\n"
     "handshake, or from HOST) or through the HTTP relay at URL.\n"
     "One line per forwarded exchange; stops on Ctrl-C or TERM."},
};

void declareRelayServer(CLI::App& command, RelayServerOptions& r) {
  addValueOption(command, "--udp", [&r](const std::string& v) {
    const auto colon = v.find(':');
    const std::string first = v.substr(0, colon);
    const std::string second = colon == std::string::npos ? "" : v.substr(colon + 1);
    // INPORT 0: any free port, named in the first line the server prints.
    const auto in = first == "0" ? std::optional<int>(0) : datagramPort(first);
    const auto out = datagramPort(second);
    if (!in || !out) throw Mistake("relay-server --udp takes INPORT:OUTPORT");
    r.kind = RelayServerOptions::Kind::Udp;
    r.inputPort = *in;
    r.outputPort = *out;
  });
  addValueOption(command, "--peer", [&r](const std::string& v) { r.peer = v; });
  addValueOption(command, "--http", [&r](const std::string& v) {
    if (!isHttpUrl(v)) throw Mistake("relay-server --http takes an http:// or https:// URL");
    r.kind = RelayServerOptions::Kind::Http;
    r.url = v;
  });
}

std::string relayServerMistake(const Connection& connection, const RelayServerOptions& r) {
  if (connection.kind == Connection::Kind::Udp || connection.kind == Connection::Kind::Http)
    return "relay-server serves a bus: give --device, --port or --simulate";
  if (r.kind == RelayServerOptions::Kind::None)
    return "relay-server needs --udp INPORT:OUTPORT or --http URL";
  if (!r.peer.empty() && r.kind != RelayServerOptions::Kind::Udp)
    return "--peer belongs to relay-server --udp";
  return {};
}

}  // namespace orv::cli
