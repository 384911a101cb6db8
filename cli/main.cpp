// orv-cli: headless commands over the module bus.
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BusCommands.h"
#include "BusConnection.h"
#include "CliOptions.h"
#include "SimBus.h"
#include "link/ControlText.h"
#include "link/Link.h"
#include "text/Texts.h"

namespace orv::cli {
namespace {

const char* answerName(Answer a) {
  switch (a) {
    case Answer::Ok:
      return "OK";
    case Answer::Cancel:
      return "Cancel";
    case Answer::Yes:
      return "Yes";
    case Answer::No:
      return "No";
  }
  return "?";
}

// Answers the link's questions by the policy of --answer and prints both to stderr.
class PolicyPrompt : public Prompt {
 public:
  explicit PolicyPrompt(AnswerPolicy policy) : policy_(policy) {}

  Answer ask(const std::string& text, Buttons buttons) override {
    const Answer a = choose(text, buttons);
    std::cerr << "? " << toControlText(text) << " -> " << answerName(a) << "\n";
    return a;
  }

 private:
  Answer choose(const std::string& text, Buttons buttons) {
    if (buttons == Buttons::Ok) return Answer::Ok;
    const bool hasNo = buttons == Buttons::YesNoCancel || buttons == Buttons::YesNo;
    Answer yes = buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    Answer no = hasNo ? Answer::No : Answer::Cancel;
    // "Interface is not conected": Cancel asks the module again, OK gives up and rescans.
    if (text == orv::RE(96)) std::swap(yes, no);
    switch (policy_.kind) {
      case AnswerPolicy::Kind::No:
        return no;
      case AnswerPolicy::Kind::Cancel:
        return Answer::Cancel;
      case AnswerPolicy::Kind::Yes:
        if (policy_.yesCount > 0) {
          --policy_.yesCount;
          return yes;
        }
        return no;
    }
    return no;
  }

  AnswerPolicy policy_;
};

class TraceObserver : public LinkObserver {
 public:
  void monitorLine(const std::string& line) override { std::cerr << toControlText(line) << "\n"; }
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
  using namespace orv::cli;
  QCoreApplication app(argc, argv);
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

  Connection connection = options->connection;
  if (connection.kind == Connection::Kind::Simulate && connection.installation.empty())
    connection.installation =
        orv::sim::demoInstallationPath(QCoreApplication::applicationDirPath().toStdString());
  std::unique_ptr<BusConnection> bus = openBus(connection, error);
  if (!bus) {
    std::cerr << "orv-cli: " << error << "\n";
    return 1;
  }

  PolicyPrompt prompt(options->answers);
  TraceObserver observer;
  orv::Link link(bus->clock(), prompt, observer);
  link.setTransport(&bus->transport());
  link.setMonitor(options->trace);
  bus->onLineEvent([&link](const std::string& text) { link.reportLineEvent(text); });

  if (options->command == "query") return runQuery(link, *options);
  if (options->command == "write") return runWrite(link, options->args);
  if (options->command == "scan") return runScan(link, prompt, options->args);
  if (options->command == "read") return runRead(link, prompt, options->args);
  if (options->command == "backup") return runBackup(link, prompt, options->args);
  std::cerr << "orv-cli: unknown command " << options->command << "\n\n" << usageText();
  return 2;
}
