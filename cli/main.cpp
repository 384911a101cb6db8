// orv-cli: headless commands over the module bus.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BusCommands.h"
#include "BusConnection.h"
#include "CliOptions.h"
#include "ClockCommands.h"
#include "DaliCommands.h"
#include "ExportCommands.h"
#include "FileCommands.h"
#include "IrCommands.h"
#include "KeyCommands.h"
#include "LocateCommands.h"
#include "PolicyPrompt.h"
#include "RelayCommands.h"
#include "SimBus.h"
#include "link/ControlText.h"
#include "link/Link.h"
#include "records/ZarFile.h"

namespace orv::cli {
namespace {

// The monitor lines: the exchange number and mark as they are, the bytes as control text.
class TraceObserver : public LinkObserver {
 public:
  void monitorLine(const std::string& line) override {
    constexpr std::size_t kHead = 7;  // "0001 < "
    std::cerr << line.substr(0, kHead) << toControlText(line.substr(std::min(kHead, line.size())))
              << "\n";
  }
  void restartRequested() override { std::cerr << "restart requested: orv-cli stops\n"; }
};

int runQuery(Link& link, const Options& options) {
  const std::string text = options.args.size() == 1 ? options.args[0] : std::string();
  const auto bytes = fromControlText(text);
  if (text.empty() || !bytes) {
    std::cerr << "orv-cli: query needs a TEXT (control characters as <STX> ...)\n";
    return 2;
  }
  const std::string answer = link.LinkQuery(*bytes, options.required);
  std::cout << toControlText(answer) << std::endl;
  return answer.empty() ? 1 : 0;
}

int runWrite(Link& link, const std::vector<std::string>& args) {
  const auto bytes = args.size() == 1 ? fromControlText(args[0]) : std::nullopt;
  if (!bytes || bytes->empty()) {
    std::cerr << "orv-cli: write needs one TEXT (control characters as <STX> ...)\n";
    return 2;
  }
  return link.LinkWrite(*bytes) ? 0 : 1;
}

}  // namespace
}  // namespace orv::cli

int main(int argc, char** argv) {
  orv::ignoreFileSizeSignal();
  using namespace orv::cli;
  std::vector<std::string> commandLine(argv + 1, argv + argc);
  // Pages (a PDF) need fonts, that is the graphical application, on no screen.
  const bool pages = exportNeedsPages(commandLine);
  if (pages && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QCoreApplication> application =
      pages ? std::make_unique<QGuiApplication>(argc, argv)
            : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication::setOrganizationName("QV");
  QCoreApplication::setApplicationName("QV");

  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::cout << usageText();
    return args.empty() ? 2 : 0;
  }
  std::string error;
  const auto options = parseOptions(args, error);
  if (!options) {
    std::cerr << "orv-cli: " << error << "\n\n" << usageText();
    return 2;
  }

  if (options->connection.kind == Connection::Kind::None) {
    PolicyPrompt prompt(options->answers, std::cerr);
    if (options->command == "check") return runCheck(options->args, std::cout, std::cerr);
    return runExport(nullptr, prompt, options->args, std::cout, std::cerr);
  }

  Connection connection = options->connection;
  if (connection.kind == Connection::Kind::Simulate && connection.installation.empty())
    connection.installation =
        orv::sim::demoInstallationPath(QCoreApplication::applicationDirPath().toStdString());
  std::unique_ptr<BusConnection> bus = openBus(connection, error);
  if (!bus) {
    std::cerr << "orv-cli: " << error << "\n";
    return 1;
  }

  PolicyPrompt prompt(options->answers, std::cerr);
  TraceObserver observer;
  orv::Link link(bus->clock(), prompt, observer);
  link.setTransport(&bus->transport());
  link.setTransportMode(bus->mode());
  link.setMonitor(options->trace);
  bus->onLineEvent([&link](const std::string& text) { link.reportLineEvent(text); });

  if (options->command == "relay-server")
    return runRelayServer(options->relay, *bus, link, prompt, std::cout);
  if (options->command == "query") return runQuery(link, *options);
  if (options->command == "write") return runWrite(link, options->args);
  const auto& a = options->args;
  if (options->command == "scan") return runScan(link, prompt, a, std::cout, std::cerr);
  if (options->command == "read") return runRead(link, prompt, a, std::cout, std::cerr);
  if (options->command == "backup") return runBackup(link, prompt, a, std::cout, std::cerr);
  if (options->command == "ir") return runIr(link, bus->clock(), a, std::cout, std::cerr);
  if (options->command == "dali")
    return runDali(link, bus->clock(), prompt, a, std::cout, std::cerr);
  if (options->command == "restore") return runRestore(link, prompt, a, std::cout, std::cerr);
  if (options->command == "compare") return runCompare(link, prompt, a, std::cout, std::cerr);
  if (options->command == "locate")
    return runLocateCommand(link, prompt, bus->clock(), options->timeoutS, std::cout, std::cerr);
  if (options->command == "keys") return runKeys(link, prompt, a, std::cout, std::cerr);
  if (options->command == "export") return runExport(&link, prompt, a, std::cout, std::cerr);
  if (options->command == "check") return runCheck(a, std::cout, std::cerr);
  if (options->command == "clock")
    return runClock(link, a, options->optionValue, std::cout, std::cerr);
  if (options->command == "run-key") return runRunKey(link, a, std::cout, std::cerr);
  std::cerr << "orv-cli: unknown command " << options->command << "\n\n" << usageText();
  return 2;
}
