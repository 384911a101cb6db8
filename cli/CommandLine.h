#pragma once

// The pieces every orv-cli command is declared with: its usage lines, its operands, and the
// one way a command line is parsed and its mistakes named.

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv::cli {

// One line pair of the usage text: how a command (or option) is written, then what it does.
struct UsageLine {
  const char* synopsis;
  const char* text;  // lines separated by "\n"
};

// The usage lines laid out as --help shows them: the synopsis indented by two, the text in a
// column of its own (beside a short synopsis, else below it).
std::string formatUsage(const std::vector<UsageLine>& lines, std::size_t textColumn = 28);

// A mistake in the command line, with the text orv-cli shows for it.
class Mistake : public CLI::ParseError {
 public:
  explicit Mistake(const std::string& text)
      : CLI::ParseError("Mistake", text, CLI::ExitCodes::ValidationError) {}
};

// An option (or the options of a connection) whose values are checked and stored as they are
// met on the command line, so that of two the last one counts. `take` throws a Mistake for a
// value it does not take.
CLI::Option* addValueOption(CLI::App& app, const std::string& name,
                            std::function<void(const std::string&)> take);

// The command's operands, in order: `name` once (optional: at most once) or, with `many`, any
// number of times; each value goes to `into`.
CLI::Option* addOperand(CLI::App& app, const std::string& name, std::vector<std::string>& into,
                        bool optional = false, bool many = false);

// A command or one of its steps: no help but "--help" (so "-h" stays an operand), its mistakes
// left for `parseCommandLine` to name.
CLI::App* addCommand(CLI::App& parent, const std::string& name);

// What parsing a command line gave.
struct ParseOutcome {
  std::string error;                 // empty: parsed
  bool help = false;                 // --help was asked
  std::vector<std::string> helpFor;  // the command (and step) --help was given to
};

// Parses `args` (without the program's name) with `app`, a fresh one each time. The error names
// a value an option does not take or an option without its value; what else is wrong is left
// among the extras and the operands for `commandMistake`.
ParseOutcome parseCommandLine(CLI::App& app, std::vector<std::string> args);

// The first mistake of the parsed command (or step) `app`, called `path` in the message, then
// of the step it was given: an option it does not take, operands it did not get or more than
// it takes, no step where it takes one. `programOptions` are the program's own options, which
// belong before the command, so that one given after it is told as such. Empty: none.
std::string commandMistake(const CLI::App& app, const std::string& path,
                           const std::vector<std::string>& programOptions = {});

// True for an argument that looks like an option ("--x"); a lone "--" ends the options.
bool isOptionLike(const std::string& a);

// The values options take: a decimal number of at most six digits; a datagram port (1 to
// 65535); an http:// or https:// URL.
std::optional<int> decimal(const std::string& s);
std::optional<int> datagramPort(const std::string& s);
bool isHttpUrl(const std::string& url);

}  // namespace orv::cli
