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
  std::string command;                     // "query", "write", ...
  bool required = false;                   // query --required
  std::optional<std::string> optionValue;  // the value of a command's option that takes one
                                           // (clock --set TIME)
  std::optional<double> timeoutS;          // locate --timeout S
  std::vector<std::string> args;           // the command's operands (TEXT, SERIAL, FILE.zar)
};

// Parses the command line (without the program name). orv-cli's own options come before the
// command, the command's own options after it; "--" ends the options, so that a TEXT may start
// with "--". On a mistake (an unknown command or option, an option the command does not take,
// a missing or extra operand) returns nothing and puts the reason in `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& argv, std::string& error);

const char* usageText();

}  // namespace orv::cli
