/*
 * Builds orv-cli's command lines on CLI11 and names their mistakes in its own words. Commands and
 * steps are declared with addCommand, addOperand and addValueOption, so arguments CLI11 cannot
 * place stay behind as extras instead of raising errors. parseCommandLine runs the parse and turns
 * help requests, options missing their value and Mistakes thrown by value callbacks into a
 * ParseOutcome. Missing operands and stray arguments are left to commandMistake, which the caller
 * runs next on the parsed app and which descends into the step that was given. formatUsage lays
 * out the help text from UsageLine tables.
 */
#include "CommandLine.h"

#include <algorithm>
#include <sstream>

namespace orv::cli {
namespace {

bool looksLikeAnOption(const std::string& a) {
  // "-" alone and negative numbers are operands, as the parser takes them.
  return isOptionLike(a) ||
         (a.size() > 1 && a[0] == '-' && a[1] != '-' && (a[1] < '0' || a[1] > '9'));
}

// Operands are the positional options, in the order they were declared; operandWords and the hints
// below rely on that order.
std::vector<const CLI::Option*> operandsOf(const CLI::App& app) {
  return app.get_options([](const CLI::Option* o) { return o->get_positional(); });
}

// "one SERIAL", "SERIAL KEY", "one FILE.zar [SERIAL ...]": what a command wants for operands.
std::string operandWords(const CLI::App& app) {
  std::vector<std::string> required, optional;
  for (const CLI::Option* o : operandsOf(app)) {
    const std::string name = o->get_name();
    if (o->get_required())
      required.push_back(name);
    else
      optional.push_back("[" + name + (o->get_expected_max() > 1 ? " ...]" : "]"));
  }
  // "one " is written only for a single required operand, and no space follows it: keys gives "one
  // SERIAL [KEY]", restore "one FILE.zar [SERIAL ...]" and run-key "SERIAL KEY".
  std::string words = required.size() == 1 ? "one " : "";
  for (const auto* list : {&required, &optional})
    for (const std::string& w : *list) words += (words.empty() || words == "one " ? "" : " ") + w;
  return words;
}

// The command and steps --help was given to: the parsed ones, outermost first.
std::vector<std::string> parsedPath(const CLI::App& app) {
  std::vector<std::string> path;
  // get_subcommands() without a filter gives only the steps that were parsed, so following the
  // first one at each level yields the names of the steps given, outermost first, without the
  // app's own name.
  for (const CLI::App* at = &app; !at->get_subcommands().empty();) {
    at = at->get_subcommands().front();
    path.push_back(at->get_name());
  }
  return path;
}

}  // namespace

std::string commandMistake(const CLI::App& app, const std::string& path,
                           const std::vector<std::string>& programOptions) {
  // remaining(false) gives the arguments that no option or operand took, in command-line order,
  // with the "--" that ended the options among them.
  std::vector<std::string> extras = app.remaining(false);
  // The "--" that ended the options is kept among them; it is no mistake, and what follows it
  // are operands, whatever they look like.
  const auto mark = std::find(extras.begin(), extras.end(), "--");
  const auto optionsEnd = mark == extras.end() ? extras.end() : mark;
  const auto operands = operandsOf(app);
  // Only extras before "--" are checked, and the first option-like one is reported before any
  // operand count is judged. The hint tells one of the program's own options apart from an operand
  // that merely starts with a dash.
  for (auto e = extras.begin(); e != optionsEnd; ++e) {
    if (!looksLikeAnOption(*e)) continue;
    std::string error = path + " does not take the option " + *e;
    if (std::find(programOptions.begin(), programOptions.end(), *e) != programOptions.end())
      error += " (orv-cli's own options go before the command)";
    else if (!operands.empty())
      error += " (a " + operands.front()->get_name() + " that starts with \"" +
               (isOptionLike(*e) ? "--" : "-") + "\" goes after \"--\")";
    return error;
  }
  if (mark != extras.end()) extras.erase(mark);
  const auto needs = [&] {
    return operands.empty() ? path + " takes no arguments" : path + " needs " + operandWords(app);
  };
  // A required operand with no value means too few were given. This is checked before the steps,
  // so "dali" with no SERIAL reports "dali needs one SERIAL".
  for (const CLI::Option* o : operands)
    if (o->get_required() && o->count() == 0) return needs();
  const auto steps = app.get_subcommands([](const CLI::App*) { return true; });
  const auto given = app.get_subcommands();
  // A command with steps that was given none: the steps are joined as "address, scan or groups",
  // and the first extra, which stood where a step belongs, is quoted after "not".
  if (!steps.empty() && given.empty()) {
    std::string names;
    for (std::size_t i = 0; i < steps.size(); ++i)
      names += (i == 0 ? "" : i + 1 == steps.size() ? " or " : ", ") + steps[i]->get_name();
    return path + " takes " + names + (extras.empty() ? "" : ", not " + extras.front());
  }
  // Extras still left at this point are operands beyond what the command takes.
  if (!extras.empty()) return needs();
  if (given.empty()) return {};
  // The given step is judged in turn, with its name appended to the path, for example "dali
  // groups".
  return commandMistake(*given.front(), path + " " + given.front()->get_name(), programOptions);
}

bool isOptionLike(const std::string& a) {
  return a.size() > 2 && a.compare(0, 2, "--") == 0;
}

std::optional<int> decimal(const std::string& s) {
  // At most six digits keep std::stoi within int range, so 999999 is the largest value accepted.
  if (s.empty() || s.size() > 6) return std::nullopt;
  for (const char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoi(s);
}

std::optional<int> datagramPort(const std::string& s) {
  const auto n = decimal(s);
  if (!n || *n < 1 || *n > 65535) return std::nullopt;
  return n;
}

bool isHttpUrl(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string formatUsage(const std::vector<UsageLine>& lines, std::size_t kTextColumn) {
  std::ostringstream text;
  for (const UsageLine& line : lines) {
    const std::string synopsis = line.synopsis;
    std::istringstream rest(line.text);
    std::string first;
    std::getline(rest, first);
    // The synopsis sits beside the text only when it is one line and leaves at least one space
    // before the column. With the default column of 28, "scan" is padded by 22 spaces after its
    // two-space indent, while a synopsis of 26 or more characters goes on its own line with the
    // text beneath it.
    if (synopsis.size() + 2 < kTextColumn && synopsis.find('\n') == std::string::npos)
      text << "  " << synopsis << std::string(kTextColumn - 2 - synopsis.size(), ' ') << first
           << "\n";
    else
      text << "  " << synopsis << "\n" << std::string(kTextColumn, ' ') << first << "\n";
    for (std::string more; std::getline(rest, more);)
      text << std::string(kTextColumn, ' ') << more << "\n";
  }
  return text.str();
}

CLI::Option* addValueOption(CLI::App& app, const std::string& name,
                            std::function<void(const std::string&)> take) {
  return app
      .add_option(name,
                  [take](const CLI::results_t& values) {
                    take(values.empty() ? std::string() : values.back());
                    return true;
                  })
      ->expected(1)
      ->trigger_on_parse();
}

CLI::Option* addOperand(CLI::App& app, const std::string& name, std::vector<std::string>& into,
                        bool optional, bool many) {
  CLI::Option* operand = app.add_option(name, [&into](const CLI::results_t& values) {
    // Values are appended, so several operands declared on one command share `into` in
    // command-line order, for example FILE.zar followed by the SERIALs.
    into.insert(into.end(), values.begin(), values.end());
    return true;
  });
  // With many, zero or more values are taken, and allow_extra_args lets the operand keep taking
  // the arguments that follow.
  if (many)
    operand->expected(0, CLI::detail::expected_max_vector_size)->allow_extra_args();
  else
    operand->expected(1);
  if (!optional) operand->required();
  return operand;
}

CLI::App* addCommand(CLI::App& parent, const std::string& name) {
  CLI::App* command = parent.add_subcommand(name);
  command->set_help_flag("--help");
  // allow_extras keeps unknown options and surplus operands out of CLI11's errors, so
  // commandMistake can report them itself.
  command->allow_extras();
  return command;
}

ParseOutcome parseCommandLine(CLI::App& app, std::vector<std::string> args) {
  ParseOutcome outcome;
  app.allow_extras();
  // CLI11's vector overload of parse consumes its arguments from the back, so they are handed over
  // last first.
  std::reverse(args.begin(), args.end());
  // Mistake, ArgumentMismatch and RequiredError all derive from ParseError. Their handlers must
  // come before the generic one, or that one would take them.
  try {
    app.parse(args);
  } catch (const CLI::CallForHelp&) {
    // helpFor records the steps that were parsed, so the caller can show the help of the command
    // that was asked about.
    outcome.help = true;
    outcome.helpFor = parsedPath(app);
    return outcome;
  } catch (const Mistake& m) {
    outcome.error = m.what();
    return outcome;
  } catch (const CLI::ArgumentMismatch& e) {
    // An option without its value: the message starts with the option's name.
    const std::string what = e.what();
    // The text up to the first ':' is the option's name, for example "--timeout needs a value".
    // Without a ':', the whole message is kept.
    outcome.error = what.substr(0, what.find(':')) + " needs a value";
    return outcome;
  } catch (const CLI::RequiredError&) {
    // An operand missing: `commandMistake` names it with the command it belongs to.
  } catch (const CLI::ParseError& e) {
    outcome.error = e.what();
  }
  return outcome;
}

}  // namespace orv::cli
