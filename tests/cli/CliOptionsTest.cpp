/*
 * Tests parseOptions, the parser behind orv-cli's command line. It covers which connection is
 * chosen, the answer policy and trace flags, and how the words after the command split into that
 * command's own option and its operands. It also checks the error text written for each kind of
 * mistake. Every test goes through the local parse wrapper, which hides the error out-parameter
 * unless a test asks for it. The last test looks in usageText for the lines that tell how to send
 * a TEXT starting with dashes.
 */
#include "CliOptions.h"

#include <gtest/gtest.h>

namespace orv::cli {
namespace {

// argv is taken by value so that brace lists can be passed directly. The error text is copied to
// *error only when a pointer is given, and it is copied whether parsing succeeded or not.
std::optional<Options> parse(std::vector<std::string> argv, std::string* error = nullptr) {
  std::string e;
  auto o = parseOptions(argv, e);
  if (error) *error = e;
  return o;
}

TEST(CliOptions, Connections) {
  auto o = parse({"--device", "/dev/pts/7", "query", "x"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->connection.kind, Connection::Kind::Device);
  EXPECT_EQ(o->connection.device, "/dev/pts/7");

  o = parse({"--port", "3", "write", "x"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->connection.kind, Connection::Kind::Port);
  EXPECT_EQ(o->connection.port, 3);

  o = parse({"--simulate", "house.zar", "query", "x"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->connection.kind, Connection::Kind::Simulate);
  EXPECT_EQ(o->connection.installation, "house.zar");

  // "--simulate" followed by a command name takes no installation. "query" is read as the command,
  // so the installation stays empty and "x" becomes its operand.
  o = parse({"--simulate", "query", "x"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->connection.installation, "");
  EXPECT_EQ(o->command, "query");
  EXPECT_EQ(o->args, std::vector<std::string>{"x"});

  // The installation's extension in any letter case, as the program lists "*.zar".
  for (const std::string file : {"HOUSE.ZAR", "house.Zar"}) {
    // The file name is kept exactly as written, letter case included. The parser only has to tell
    // it apart from a command name.
    o = parse({"--simulate", file, "scan"});
    ASSERT_TRUE(o) << file;
    EXPECT_EQ(o->connection.installation, file);
    EXPECT_EQ(o->command, "scan");
  }
}

TEST(CliOptions, AnswerPolicyAndTrace) {
  // --answer and --trace stand before the command, while --required comes after it and belongs to
  // query. "yes=3" gives the Yes kind with a count of 3.
  auto o = parse({"--simulate", "--answer", "yes=3", "--trace", "query", "--required", "t"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->answers.kind, AnswerPolicy::Kind::Yes);
  EXPECT_EQ(o->answers.yesCount, 3);
  EXPECT_TRUE(o->trace);
  EXPECT_TRUE(o->required);
  EXPECT_EQ(o->args, (std::vector<std::string>{"t"}));
  // Without --answer the policy falls back to No, and trace and required stay false.
  o = parse({"--simulate", "query", "t"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->answers.kind, AnswerPolicy::Kind::No);
  EXPECT_FALSE(o->trace);
  EXPECT_FALSE(o->required);
}

// After the command come only the command's own option and its operand; "--" ends the options.
TEST(CliOptions, CommandArguments) {
  struct Case {
    std::vector<std::string> argv;
    bool required;
    std::vector<std::string> args;
  };
  // Each case gives the argv, whether --required was seen, and the operands that remain.
  // --required may stand before or after the TEXT. Only the first "--" ends the options, so a
  // second "--" is itself the operand.
  for (const Case& c : {
           Case{{"--simulate", "query", "--required", "T"}, true, {"T"}},
           Case{{"--simulate", "query", "T", "--required"}, true, {"T"}},
           Case{{"--simulate", "query", "--", "--trace"}, false, {"--trace"}},
           Case{{"--simulate", "query", "--required", "--", "--required"}, true, {"--required"}},
           Case{{"--simulate", "query", "--", "--"}, false, {"--"}},
           Case{{"--simulate", "write", "--", "--x"}, false, {"--x"}},
           Case{{"--simulate", "write", "-"}, false, {"-"}},
           Case{{"--simulate", "scan"}, false, {}},
           Case{{"--simulate", "read", "10231"}, false, {"10231"}},
           Case{{"--simulate", "backup", "house.zar"}, false, {"house.zar"}},
       }) {
    std::string error;
    const auto o = parse(c.argv, &error);
    // The last word of argv labels a failing case in the test output.
    ASSERT_TRUE(o) << c.argv.back() << ": " << error;
    EXPECT_EQ(o->required, c.required) << c.argv.back();
    EXPECT_EQ(o->args, c.args) << c.argv.back();
  }
}

TEST(CliOptions, LocateTakesItsTimeOut) {
  std::string error;
  // "2.5" is read as a number of seconds. timeoutS is optional, so it stays empty when --timeout
  // is absent, which the later EXPECT_FALSE checks.
  auto o = parse({"--simulate", "locate", "--timeout", "2.5"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->command, "locate");
  EXPECT_EQ(o->timeoutS, 2.5);
  EXPECT_TRUE(o->args.empty());
  o = parse({"--simulate", "locate"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_FALSE(o->timeoutS);
}

TEST(CliOptions, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> argv;
    const char* error;
  };
  // Port 3 is accepted above, yet port 9 is refused with the same message as the non-number "x1".
  // "yes=" with no count is refused like "maybe".
  for (const Case& c :
       {Case{{"query", "x"}, "no connection"}, Case{{"--port", "9", "query", "x"}, "--port takes"},
        Case{{"--port", "x1", "query", "x"}, "--port takes"},
        Case{{"--simulate", "--answer", "maybe", "query", "x"}, "--answer takes"},
        Case{{"--simulate", "--answer", "yes=", "query", "x"}, "--answer takes"},
        Case{{"--simulate"}, "no command"}, Case{{"--device"}, "--device needs a value"},
        Case{{"--simulate", "--bogus", "query"}, "unknown option"},
        Case{{"--simulate", "frobnicate"}, "unknown command frobnicate"},
        // Options the command does not take, wherever they stand after it.
        Case{{"--simulate", "query", "--required", "--trace", "T"},
             "query does not take the option --trace (orv-cli's own options go before"},
        Case{{"--simulate", "query", "T", "--trace"}, "query does not take the option --trace"},
        Case{{"--simulate", "query", "--bogus", "T"},
             "query does not take the option --bogus (a TEXT that starts with \"--\" goes after"},
        Case{{"--simulate", "write", "--required", "T"},
             "write does not take the option --required"},
        Case{{"--simulate", "scan", "--answer", "yes=1"}, "scan does not take the option --answer"},
        Case{{"--simulate", "read", "--", "--required", "--x"}, "read needs one SERIAL"},
        // Operands.
        Case{{"--simulate", "query", "--required"}, "query needs one TEXT"},
        Case{{"--simulate", "write", "a", "b"}, "write needs one TEXT"},
        Case{{"--simulate", "scan", "x"}, "scan takes no arguments"},
        Case{{"--simulate", "backup"}, "backup needs one FILE.zar"},
        Case{{"--simulate", "locate", "--timeout"}, "--timeout needs a value"},
        Case{{"--simulate", "locate", "--timeout", "0"}, "--timeout takes a number of seconds"},
        Case{{"--simulate", "locate", "--timeout", "5s"}, "--timeout takes a number of seconds"},
        Case{{"--simulate", "locate", "x"}, "locate takes no arguments"},
        Case{{"--simulate", "query", "--timeout", "5", "T"},
             "query does not take the option --timeout"}}) {
    std::string error;
    // Each failed parse must still fill the error. The test uses find rather than equality, so the
    // full message may carry usage hints around the fragment.
    EXPECT_FALSE(parse(c.argv, &error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(CliOptions, UsageTellsHowToSendATextThatStartsWithDashes) {
  // Each fragment may appear anywhere in the usage text.
  const std::string usage = usageText();
  EXPECT_NE(usage.find("query [--required] [--] TEXT"), std::string::npos);
  EXPECT_NE(usage.find("\"--\" ends the options"), std::string::npos);
  EXPECT_NE(usage.find("2 for a mistake in the command line"), std::string::npos);
}

}  // namespace
}  // namespace orv::cli
