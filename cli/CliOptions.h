#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orv::cli {

// How orv-cli reaches the bus.
struct Connection {
  enum class Kind { None, Device, Port, Simulate };
  Kind kind = Kind::None;
  std::string device;        // --device PATH
  int port = 0;              // --port N
  std::string installation;  // --simulate [FILE.zar]; empty: the demo installation
};

// How the link's questions are answered without a user.
struct AnswerPolicy {
  enum class Kind { No, Cancel, Yes };
  Kind kind = Kind::No;
  int yesCount = 0;  // with Yes: answer Yes this many times, then No
};

struct Options {
  Connection connection;
  AnswerPolicy answers;
  bool trace = false;
  std::string command;            // "query", "write", ...
  std::vector<std::string> args;  // the command's own arguments
};

// Parses the command line (without the program name). On a mistake returns nothing and puts
// the reason in `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& argv, std::string& error);

const char* usageText();

}  // namespace orv::cli
