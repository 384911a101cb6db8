// orv-cli itself, started with each command the table declares: its --help and its mistakes
// end as the usage promises (0 for help, 2 for a mistake in the command line) before any bus
// is opened.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Commands.h"
#include "support/ChildProcess.h"

namespace orv::cli {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Ended {
  int status = -1;  // the exit status; -1: did not end by itself in time
  std::string out, err;
};

// Runs orv-cli with `args`, its output in files of `folder`; a run that does not end in time
// is killed, and nothing outlives the test.
Ended runCli(const std::vector<std::string>& args, const fs::path& folder) {
  std::vector<std::string> command{ORV_CLI_PATH};
  command.insert(command.end(), args.begin(), args.end());
  test::ChildProcess cli(command, folder);
  Ended ended;
  const std::optional<int> status = cli.waitFor(20s);
  if (!status) return ended;
  if (WIFEXITED(*status)) ended.status = WEXITSTATUS(*status);
  ended.out = cli.output();
  ended.err = cli.errorOutput();
  return ended;
}

class CommandLineProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("orv-cli-commands-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(CommandLineProgram, HelpListsEveryCommandAndEachCommandDispatchesItsOwn) {
  const Ended all = runCli({"--help"}, dir);
  ASSERT_EQ(all.status, 0) << all.err;
  for (const Command& c : commands()) {
    for (const UsageLine& line : c.usage)
      EXPECT_NE(all.out.find("\n  " + std::string(line.synopsis)), std::string::npos)
          << line.synopsis;
    const Ended one = runCli({c.name, "--help"}, dir);
    EXPECT_EQ(one.status, 0) << c.name << ": " << one.err;
    EXPECT_EQ(one.err, "") << c.name;
    for (const UsageLine& line : c.usage)
      EXPECT_NE(one.out.find("\n  " + std::string(line.synopsis)), std::string::npos)
          << c.name << " --help: " << one.out;
  }
}

// Where a usage line of the command stands in a text, as the usage lays it out.
std::size_t synopsisAt(const std::string& text, const UsageLine& line) {
  return text.find("\n  " + std::string(line.synopsis));
}

TEST_F(CommandLineProgram, MistakesEndWithTheUsageErrorStatus) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // in what orv-cli prints on stderr
    std::string usage;  // a part of the usage that follows it
  };
  std::vector<Case> cases = {
      {{}, "", "Commands:"},
      {{"--simulate", "frobnicate"}, "orv-cli: unknown command frobnicate", "Commands:"},
      {{"--simulate", "--bogus", "scan"}, "orv-cli: unknown option --bogus", "Commands:"},
      {{"scan"}, "orv-cli: no connection", "Commands:"},
      {{"--simulate"}, "orv-cli: no command", "Commands:"},
  };
  for (const Command& c : commands())
    cases.push_back({{"--simulate", c.name, "--bogus"},
                     std::string("orv-cli: ") + c.name + " does not take the option --bogus",
                     "\n  " + std::string(c.usage.front().synopsis)});
  for (const Case& c : cases) {
    const Ended ended = runCli(c.args, dir);
    const std::string line = c.args.empty() ? "(nothing)" : c.args.back();
    EXPECT_EQ(ended.status, 2) << line << ": " << ended.err;
    EXPECT_EQ(ended.err.rfind(c.error, 0), 0u) << line << ": " << ended.err;
    // The usage follows the reason (on stdout when no arguments were given at all).
    EXPECT_NE((ended.out + ended.err).find(c.usage), std::string::npos) << line;
  }
}

// After a mistake in a command (an option it does not take, an operand missing, a value an
// option does not take) only that command's usage follows the reason, on stderr; after an
// unknown command, the list of commands without the connections.
TEST_F(CommandLineProgram, AMistakeInACommandShowsThatCommandsUsageOnly) {
  struct Case {
    std::vector<std::string> args;
    std::string command;  // whose usage follows; empty: every command's
  };
  std::vector<Case> cases = {
      {{"--simulate", "read"}, "read"},
      {{"--simulate", "locate", "--timeout", "soon"}, "locate"},
      {{"--simulate", "dali", "80310", "--bogus"}, "dali"},
      {{"--simulate", "keys", "95001", "1", "2"}, "keys"},
      {{"--simulate", "scan", "--port", "1"}, "scan"},
      {{"--simulate", "frobnicate"}, ""},
      {{"--udp", "host:1001", "relay-server"}, "relay-server"},
  };
  for (const Command& c : commands()) cases.push_back({{"--simulate", c.name, "--bogus"}, c.name});
  for (const Case& c : cases) {
    const Ended ended = runCli(c.args, dir);
    const std::string line = c.args.back();
    EXPECT_EQ(ended.status, 2) << line << ": " << ended.err;
    EXPECT_EQ(ended.out, "") << line;
    EXPECT_EQ(ended.err.rfind("orv-cli: ", 0), 0u) << line << ": " << ended.err;
    for (const Command& other : commands())
      for (const UsageLine& usage : other.usage)
        EXPECT_EQ(synopsisAt(ended.err, usage) != std::string::npos,
                  c.command.empty() || c.command == other.name)
            << line << " (" << usage.synopsis << "):\n"
            << ended.err;
    EXPECT_EQ(ended.err.find("Connection (one of):"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace orv::cli
