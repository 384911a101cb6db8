// orv-cli's commands as the table declares them: the usage shows every command's lines, the
// lines name every option and operand the parser takes for it (so the two cannot drift apart),
// and --help after a command names that command.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "Commands.h"

namespace orv::cli {
namespace {

std::string synopses(const Command& c) {
  std::string all;
  for (const UsageLine& line : c.usage) all += std::string(line.synopsis) + "\n";
  return all;
}

// The names a command (and its steps) declares to the parser: options, operands, steps.
void declaredNames(const CLI::App& app, std::vector<std::string>& names) {
  for (const CLI::Option* o : app.get_options()) {
    if (o == app.get_help_ptr()) continue;
    names.push_back(o->get_positional() ? o->get_name() : o->get_name(false, true));
  }
  for (const CLI::App* step : app.get_subcommands([](const CLI::App*) { return true; })) {
    names.push_back(step->get_name());
    declaredNames(*step, names);
  }
}

TEST(CommandTable, TheUsageShowsEveryCommandsLines) {
  const std::string usage = usageText();
  ASSERT_GE(commands().size(), 16u);
  for (const Command& c : commands()) {
    ASSERT_FALSE(c.usage.empty()) << c.name;
    for (const UsageLine& line : c.usage) {
      // A synopsis starts with the command's name and stands at the start of a line.
      const std::string synopsis = line.synopsis;
      EXPECT_EQ((synopsis + " ").rfind(std::string(c.name) + " ", 0), 0u) << synopsis;
      EXPECT_NE(usage.find("\n  " + std::string(line.synopsis)), std::string::npos)
          << c.name << ": " << line.synopsis;
    }
  }
}

TEST(CommandTable, EveryDeclaredOptionOperandAndStepIsInTheCommandsUsage) {
  for (const Command& c : commands()) {
    CLI::App app;
    Options o;
    c.declare(*addCommand(app, c.name), o);
    std::vector<std::string> names;
    declaredNames(*app.get_subcommand(c.name), names);
    const std::string lines = synopses(c);
    for (const std::string& name : names)
      EXPECT_NE(lines.find(name), std::string::npos)
          << c.name << " declares " << name << " that its usage does not show";
  }
}

TEST(CommandTable, HelpAfterACommandNamesThatCommand) {
  for (const Command& c : commands()) {
    std::string error;
    HelpRequest help;
    EXPECT_FALSE(parseOptions({c.name, "--help"}, error, help));
    EXPECT_TRUE(help.asked) << c.name << ": " << error;
    EXPECT_EQ(help.command, c.name);
    const std::string usage = commandUsage(c.name);
    for (const UsageLine& line : c.usage)
      EXPECT_NE(usage.find("  " + std::string(line.synopsis)), std::string::npos) << c.name;
    // Only its own lines.
    for (const Command& other : commands()) {
      if (&other == &c) continue;
      EXPECT_EQ(usage.find("\n  " + std::string(other.usage.front().synopsis) + "\n"),
                std::string::npos)
          << c.name << " shows " << other.name;
    }
  }
  std::string error;
  HelpRequest help;
  EXPECT_FALSE(parseOptions({"--help"}, error, help));
  EXPECT_TRUE(help.asked);
  EXPECT_EQ(help.command, "");
  EXPECT_EQ(commandUsage("frobnicate"), "");
}

// Mistakes anywhere in the table's commands are refused, naming the command and the word.
TEST(CommandTable, MistakesAreNamedForEveryCommand) {
  for (const Command& c : commands()) {
    std::string error;
    EXPECT_FALSE(parseOptions({"--simulate", c.name, "--bogus"}, error)) << c.name;
    EXPECT_NE(error.find(std::string(c.name) + " does not take the option --bogus"),
              std::string::npos)
        << error;
    // A program option after the command belongs before it.
    EXPECT_FALSE(parseOptions({"--simulate", c.name, "--trace"}, error)) << c.name;
    EXPECT_NE(error.find("orv-cli's own options go before the command"), std::string::npos)
        << error;
  }
  struct Case {
    std::vector<std::string> argv;
    const char* error;
  };
  for (const Case& c : {
           Case{{"--simulate", "dali", "12345", "address", "--bogus"},
                "dali address does not take the option --bogus"},
           Case{{"--simulate", "dali", "12345"}, "dali takes address, scan or groups"},
           Case{{"--simulate", "dali", "12345", "scan", "x"}, "dali scan takes no arguments"},
           Case{{"--simulate", "dali", "12345", "groups"}, "dali groups needs one SHORT"},
           Case{{"--simulate", "ir", "12345", "learn", "--timeout"}, "--timeout needs a value"},
           Case{{"--simulate", "ir", "12345", "send", "--channel", "2"}, "ir send needs one ENTRY"},
           Case{{"--simulate", "ir", "12345", "blink"}, "ir takes learn or send"},
           Case{{"export", "--format", "doc", "a.zar", "b"},
                "--format takes csv, html, txt or pdf"},
           Case{{"export", "a.zar"}, "export needs SOURCE OUT"},
           Case{{"--simulate", "keys", "1", "2", "3"}, "keys needs one SERIAL [KEY]"},
           Case{{"--simulate", "restore"}, "restore needs one FILE.zar [SERIAL ...]"},
           // A word with one dash is an option too; after "--" it is the TEXT.
           Case{{"--simulate", "write", "-x"},
                "write does not take the option -x (a TEXT that starts with \"-\" goes after"},
           Case{{"--simulate", "relay-server"}, "relay-server needs --udp INPORT:OUTPORT"},
           Case{{"--simulate", "relay-server", "--http", "http://h", "--peer", "x"},
                "--peer belongs to relay-server --udp"},
           Case{{"--udp", "h:1", "relay-server", "--udp", "1:2"}, "relay-server serves a bus"},
           Case{{"--simulate", "relay-server", "--udp", "1"}, "relay-server --udp takes"},
       }) {
    std::string error;
    EXPECT_FALSE(parseOptions(c.argv, error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.error << " / " << error;
  }
}

// A mistake is placed where it was made, so that the usage after it is the part that helps:
// the command's own, the list of commands, or the whole usage.
TEST(CommandTable, MistakesArePlacedInTheCommandTheyWereMadeIn) {
  using Kind = MistakeScope::Kind;
  struct Case {
    std::vector<std::string> argv;
    Kind kind;
    const char* command;
  };
  std::vector<Case> cases = {
      {{"--simulate", "ir", "12345", "learn", "--timeout"}, Kind::Command, "ir"},
      {{"--simulate", "locate", "--timeout", "soon"}, Kind::Command, "locate"},
      {{"export", "--format", "doc", "a.zar", "b"}, Kind::Command, "export"},
      {{"--simulate", "dali", "12345", "groups"}, Kind::Command, "dali"},
      {{"--simulate", "scan", "--port", "1"}, Kind::Command, "scan"},
      {{"--simulate", "relay-server"}, Kind::Command, "relay-server"},
      {{"--simulate", "frobnicate"}, Kind::UnknownCommand, ""},
      {{"--simulate", "x.zar", "frobnicate"}, Kind::UnknownCommand, ""},
      {{"--port", "9", "scan"}, Kind::Program, ""},
      {{"--simulate", "--bogus", "scan"}, Kind::Program, ""},
      {{"scan"}, Kind::Program, ""},
      {{"--simulate"}, Kind::Program, ""},
  };
  for (const Command& c : commands())
    cases.push_back({{"--simulate", c.name, "--bogus"}, Kind::Command, c.name});
  for (const Case& c : cases) {
    std::string error;
    HelpRequest help;
    MistakeScope scope{Kind::Command, "stale"};
    EXPECT_FALSE(parseOptions(c.argv, error, help, &scope)) << c.argv.back();
    EXPECT_EQ(scope.kind, c.kind) << c.argv.back() << ": " << error;
    EXPECT_EQ(scope.command, c.command) << c.argv.back() << ": " << error;
    const std::string usage = mistakeUsage(scope);
    EXPECT_EQ(usage, c.kind == Kind::Command          ? commandUsage(c.command)
                     : c.kind == Kind::UnknownCommand ? commandListUsage()
                                                      : usageText())
        << c.argv.back();
  }
  // The list of commands is the usage's own section, without the connections.
  const std::string list = commandListUsage();
  const std::size_t start = list.find("\nCommands:\n");
  const std::size_t end = list.rfind("\n\n") + 1;
  ASSERT_LT(start, end);
  EXPECT_NE(usageText().find(list.substr(start, end - start)), std::string::npos) << list;
  EXPECT_EQ(list.find("Connection (one of):"), std::string::npos);
}

// What the steps and options of dali, ir and export give their commands.
TEST(CommandTable, StepsAndTheirOptionsReachTheCommand) {
  std::string error;
  auto o = parseOptions({"--simulate", "dali", "12345", "address", "--new-only"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->dali.serial, std::vector<std::string>{"12345"});
  EXPECT_EQ(o->dali.step, "address");
  EXPECT_TRUE(o->dali.newOnly);
  EXPECT_FALSE(o->dali.keepAddresses);
  // "-3" is a change, not an option.
  o = parseOptions({"--simulate", "dali", "12345", "groups", "2", "+3", "-12"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->dali.step, "groups");
  EXPECT_EQ(o->dali.group, (std::vector<std::string>{"2", "+3", "-12"}));
  o = parseOptions({"--simulate", "ir", "12345", "send", "7", "--channel", "2"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->ir.step, "send");
  EXPECT_EQ(o->ir.entry, std::vector<std::string>{"7"});
  EXPECT_EQ(o->ir.channel, "2");
  o = parseOptions({"export", "--language", "cz", "a.zar", "--format", "pdf", "b.out"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->connection.kind, Connection::Kind::None);
  EXPECT_EQ(o->exportRequest.operands, (std::vector<std::string>{"a.zar", "b.out"}));
  EXPECT_TRUE(o->exportRequest.czech);
  EXPECT_TRUE(exportWritesPages(o->exportRequest));
  // A TEXT that names a command is still the TEXT.
  o = parseOptions({"--simulate", "query", "scan"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->command, "query");
  EXPECT_EQ(o->args, std::vector<std::string>{"scan"});
  o = parseOptions({"--simulate", "write", "--", "-x"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->args, std::vector<std::string>{"-x"});
  o = parseOptions({"--simulate", "restore", "a.zar", "10231", "20417"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->args, (std::vector<std::string>{"a.zar", "10231", "20417"}));
}

}  // namespace
}  // namespace orv::cli
