#include "CliOptions.h"

#include <gtest/gtest.h>

namespace orv::cli {
namespace {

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

  o = parse({"--simulate", "query", "x"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->connection.installation, "");
  EXPECT_EQ(o->command, "query");
  EXPECT_EQ(o->args, std::vector<std::string>{"x"});
}

TEST(CliOptions, AnswerPolicyAndTrace) {
  auto o = parse({"--simulate", "--answer", "yes=3", "--trace", "query", "--required", "t"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->answers.kind, AnswerPolicy::Kind::Yes);
  EXPECT_EQ(o->answers.yesCount, 3);
  EXPECT_TRUE(o->trace);
  EXPECT_EQ(o->args, (std::vector<std::string>{"--required", "t"}));
  o = parse({"--simulate", "query", "t"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->answers.kind, AnswerPolicy::Kind::No);
  EXPECT_FALSE(o->trace);
}

TEST(CliOptions, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> argv;
    const char* error;
  };
  for (const Case& c :
       {Case{{"query", "x"}, "no connection"}, Case{{"--port", "9", "query", "x"}, "--port takes"},
        Case{{"--port", "x1", "query", "x"}, "--port takes"},
        Case{{"--simulate", "--answer", "maybe", "query", "x"}, "--answer takes"},
        Case{{"--simulate", "--answer", "yes=", "query", "x"}, "--answer takes"},
        Case{{"--simulate"}, "no command"}, Case{{"--device"}, "--device needs a value"},
        Case{{"--simulate", "--bogus", "query"}, "unknown option"}}) {
    std::string error;
    EXPECT_FALSE(parse(c.argv, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace orv::cli
