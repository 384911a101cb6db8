// orv-cli: headless commands over the module bus.
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BusConnection.h"
#include "CliOptions.h"
#include "Commands.h"
#include "ExportCommands.h"
#include "JournalCommands.h"
#include "PolicyPrompt.h"
#include "SimBus.h"
#include "link/ControlText.h"
#include "link/Link.h"
#include "platform/ProgramFiles.h"
#include "records/ZarFile.h"
#include "scan/DataFolders.h"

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

}  // namespace
}  // namespace orv::cli

int main(int argc, char** argv) {
  orv::ignoreFileSizeSignal();
  using namespace orv::cli;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cout << usageText();
    return 2;
  }
  std::string error;
  HelpRequest help;
  MistakeScope mistake;
  const auto options = parseOptions(args, error, help, &mistake);
  if (help.asked) {
    std::cout << (help.command.empty() ? usageText() : commandUsage(help.command));
    return 0;
  }
  if (!options) {
    std::cerr << "orv-cli: " << error << "\n\n" << mistakeUsage(mistake);
    return 2;
  }
  const Command& command = *findCommand(options->command);

  // Pages (a PDF) need fonts, that is the graphical application, on no screen.
  const bool pages = options->command == "export" && exportWritesPages(options->exportRequest);
  if (pages && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QCoreApplication> application =
      pages ? std::make_unique<QGuiApplication>(argc, argv)
            : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication::setOrganizationName("QV");
  QCoreApplication::setApplicationName("QV");

  PolicyPrompt prompt(options->answers, std::cerr);
  if (options->connection.kind == Connection::Kind::None)
    return command.run({*options, nullptr, nullptr, prompt, std::cout, std::cerr});

  Connection connection = options->connection;
  if (connection.kind == Connection::Kind::Simulate && connection.installation.empty())
    connection.installation =
        orv::demoInstallationPath(QCoreApplication::applicationDirPath().toStdString());
  std::unique_ptr<BusConnection> bus = openBus(connection, error);
  if (!bus) {
    std::cerr << "orv-cli: " << error << "\n";
    return 1;
  }

  TraceObserver observer;
  orv::Link link(bus->clock(), prompt, observer);
  link.setTransport(&bus->transport());
  link.setTransportMode(bus->mode());
  link.setMonitor(options->trace);
  bus->onLineEvent([&link](const std::string& text) { link.reportLineEvent(text); });
  // Every write passes the journal of this connection, the same file the window keeps for it.
  // orv-cli reads no settings: the journal keeps its default size.
  CliJournal journal(link, prompt, bus->clock());
  journal.setFolder(QFile::encodeName(orv::journalFolder()).toStdString());
  journal.setEnabled(options->journal);
  return command.run({*options, &link, bus.get(), prompt, std::cout, std::cerr});
}
