/*
 * Turns the command line into Options with the CLI::App parser. It uses a table of the program's
 * own options together with each command's declaration, and builds the usage texts from the same
 * table. Each table entry carries its usage lines and a take function that checks its value, fills
 * Options, and throws Mistake for a bad value; declare registers every entry and every command on
 * the app. parseOptions then runs the parse, decides where any mistake lies so that mistakeUsage
 * can show the matching usage, and checks the connection, the command and the command's own rules,
 * in that order.
 */
#include "CliOptions.h"

#include <algorithm>
#include <cctype>

#include "Commands.h"

namespace orv::cli {
namespace {

// Letter case aside, as the program matches "*.zar".
bool endsWithZar(const std::string& s) {
  // Only the last four characters are lowered: "HOME.ZAR" and "a.Zar" pass, while "zar" fails at
  // the size check.
  constexpr std::size_t kLength = 4;
  if (s.size() < kLength) return false;
  std::string tail = s.substr(s.size() - kLength);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".zar";
}

// "A:B" or "A:B:C" split at its colons.
std::vector<std::string> colonParts(const std::string& s) {
  // Each part runs from just past the previous colon to the next one, and once no colon is left,
  // substr with npos takes the rest. So "h:1:2" gives h, 1, 2; "h" gives just h; and "h:" ends
  // with an empty part.
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const auto colon = s.find(':', from);
    parts.push_back(s.substr(from, colon == std::string::npos ? colon : colon - from));
    if (colon == std::string::npos) return parts;
    from = colon + 1;
  }
}

// Starting from a default Connection means a connection option replaces every field an earlier one
// set, so no device, port or host lingers.
Connection connectionOf(Connection::Kind kind) {
  Connection c;
  c.kind = kind;
  return c;
}

// orv-cli's own options, given before the command.
struct ProgramOption {
  const char* name;
  // Picks the usage heading under which programUsage lists the entry.
  enum Section { Connection, Questions, Writes } section;
  std::vector<UsageLine> usage;
  // Value needs an argument, MaybeValue accepts zero or one (declare sets expected(0, 1)), and
  // Nothing is registered as a flag.
  enum Takes { Value, MaybeValue, Nothing } takes;
  // Stores the option's value (empty for one given without), throwing a Mistake for a value it
  // does not take.
  void (*take)(Options& o, const std::string& value);
};

const std::vector<ProgramOption>& programOptions() {
  static const std::vector<ProgramOption> list = {
      {"--device",
       ProgramOption::Connection,
       {{"--device PATH", "a serial device, e.g. /dev/ttyUSB0"}},
       ProgramOption::Value,
       [](Options& o, const std::string& v) {
         o.connection = connectionOf(Connection::Kind::Device);
         o.connection.device = v;
       }},
      {"--port",
       ProgramOption::Connection,
       {{"--port N", "serial port N (1 to 8) as the program numbers them"}},
       ProgramOption::Value,
       [](Options& o, const std::string& v) {
         // Text that is no decimal and numbers outside 1 to 8 are both refused, e.g. --port x or
         // --port 9.
         const auto n = decimal(v);
         if (!n || *n < 1 || *n > 8) throw Mistake("--port takes a number from 1 to 8");
         o.connection = connectionOf(Connection::Kind::Port);
         o.connection.port = *n;
       }},
      {"--simulate",
       ProgramOption::Connection,
       {{"--simulate [FILE.zar]", "the built-in simulated bus (the demo installation by default)"}},
       ProgramOption::MaybeValue,
       [](Options& o, const std::string& v) {
         // A word that is no installation is where the command was meant to be.
         if (!v.empty() && !endsWithZar(v)) {
           // The word is kept as o.command before the throw, so that parseOptions, seeing no
           // subcommand reached, scopes the mistake as an unknown command and shows the command
           // list.
           o.command = v;
           throw Mistake("unknown command " + v);
         }
         o.connection = connectionOf(Connection::Kind::Simulate);
         o.connection.installation = v;
       }},
      {"--udp",
       ProgramOption::Connection,
       {{"--udp HOST:OUTPORT[:INPORT]",
         "a datagram relay served at HOST, port OUTPORT; answers come to\n"
         "INPORT (default: OUTPORT; 0: any free port)"}},
       ProgramOption::Value,
       [](Options& o, const std::string& v) {
         // "h:5000" gives out and in 5000; "h:5000:0" gives in 0, which is matched before
         // datagramPort sees it; "h" or "h:1:2:3" leave out empty; ":5000" fails on the empty
         // host.
         const auto parts = colonParts(v);
         const auto out =
             parts.size() >= 2 && parts.size() <= 3 ? datagramPort(parts[1]) : std::nullopt;
         // INPORT 0: any free port (the server answers to the port the test message names).
         const auto in = parts.size() == 3
                             ? (parts[2] == "0" ? std::optional<int>(0) : datagramPort(parts[2]))
                             : out;
         if (parts[0].empty() || !out || !in) throw Mistake("--udp takes HOST:OUTPORT[:INPORT]");
         o.connection = connectionOf(Connection::Kind::Udp);
         o.connection.host = parts[0];
         o.connection.outputPort = *out;
         o.connection.inputPort = *in;
       }},
      {"--http",
       ProgramOption::Connection,
       {{"--http URL",
         "an HTTP relay (its folder's URL, http or https; a secret\n"
         "folder and a ?key=... token are kept)"}},
       ProgramOption::Value,
       [](Options& o, const std::string& v) {
         if (!isHttpUrl(v)) throw Mistake("--http takes an http:// or https:// URL");
         o.connection = connectionOf(Connection::Kind::Http);
         o.connection.url = v;
       }},
      {"--answer",
       ProgramOption::Questions,
       {{"--answer no", "give up (the default)"},
        {"--answer cancel", "cancel (the program would restart; orv-cli stops)"},
        {"--answer yes=N", "repeat N times, then give up"}},
       ProgramOption::Value,
       [](Options& o, const std::string& v) {
         // For yes=N, the text after the first four characters must be a decimal: yes=3 gives Yes
         // with count 3, and yes=x is refused.
         if (v == "no")
           o.answers = {AnswerPolicy::Kind::No, 0};
         else if (v == "cancel")
           o.answers = {AnswerPolicy::Kind::Cancel, 0};
         else if (v.rfind("yes=", 0) == 0 && decimal(v.substr(4)))
           o.answers = {AnswerPolicy::Kind::Yes, *decimal(v.substr(4))};
         else
           throw Mistake("--answer takes no, cancel or yes=N");
       }},
      {"--trace",
       ProgramOption::Questions,
       {{"--trace", "print the traffic monitor lines to stderr"}},
       ProgramOption::Nothing,
       [](Options& o, const std::string&) { o.trace = true; }},
      {"--no-journal",
       ProgramOption::Writes,
       {{"--no-journal",
         "write without keeping what the modules held in the write\n"
         "journal (kept by default, as the program keeps it)"}},
       ProgramOption::Nothing,
       [](Options& o, const std::string&) { o.journal = false; }},
  };
  return list;
}

// The table's option names, handed to commandMistake when it checks the command's own part of the
// line.
std::vector<std::string> programOptionNames() {
  std::vector<std::string> names;
  for (const ProgramOption& p : programOptions()) names.push_back(p.name);
  return names;
}

// The whole command line declared: the program's options, then every command.
void declare(CLI::App& app, Options& o) {
  // require_subcommand(0, 1) lets the parse pass with no command or with one. A missing command is
  // reported later by parseOptions with its own message.
  app.set_help_flag("-h,--help");
  app.require_subcommand(0, 1);
  for (const ProgramOption& p : programOptions()) {
    const auto take = p.take;
    if (p.takes == ProgramOption::Nothing) {
      // Flags call take with an empty value as soon as they are parsed. The lambdas hold a
      // reference to the caller's Options, which must outlive the parse.
      app.add_flag_callback(p.name, [&o, take] { take(o, {}); })->trigger_on_parse();
    } else {
      CLI::Option* option =
          addValueOption(app, p.name, [&o, take](const std::string& v) { take(o, v); });
      if (p.takes == ProgramOption::MaybeValue) option->expected(0, 1);
    }
  }
  for (const Command& c : commands()) c.declare(*addCommand(app, c.name), o);
}

// Shared first line of the full usage, a single command's usage and the command list.
constexpr const char* kUsageHead =
    "Usage: orv-cli CONNECTION [--answer no|cancel|yes=N] [--trace] [--no-journal] COMMAND ...\n";

std::string programUsage(ProgramOption::Section section) {
  std::vector<UsageLine> lines;
  for (const ProgramOption& p : programOptions())
    if (p.section == section) lines.insert(lines.end(), p.usage.begin(), p.usage.end());
  // Passed to formatUsage as the column for the program options' descriptions.
  constexpr std::size_t kProgramTextColumn = 23;
  return formatUsage(lines, kProgramTextColumn);
}

constexpr const char* kHelpPointer = "\norv-cli --help tells the connections and every command.\n";

std::string commandSection() {
  std::string text = "\nCommands:\n";
  for (const Command& c : commands()) text += formatUsage(c.usage);
  return text;
}

}  // namespace

// The sections come in a fixed order: connections, question answers, writes, commands, then the
// general notes.
std::string usageText() {
  std::string text = kUsageHead;
  text += "\nConnection (one of):\n" + programUsage(ProgramOption::Connection);
  text += "\nQuestions of the link (printed to stderr) are answered by:\n" +
          programUsage(ProgramOption::Questions);
  text += "\nWrites:\n" + programUsage(ProgramOption::Writes);
  text += commandSection();
  text +=
      "\n"
      "The options above go before the command; after it only the command's own.\n"
      "\"--\" ends the options: what follows is the command's TEXT even\n"
      "when it starts with \"--\".\n"
      "In TEXT and in what is printed, control characters are written <SOH>, <STX>, <ETX>,\n"
      "<ENQ>, <ETB>, and any other byte below 32 or above 126 (and \"<\") as <xHH>.\n"
      "A TEXT starting with JINA is sent as a bus-level frame.\n"
      "scan and backup take the modules only when two scans find the same ones; read and\n"
      "backup fail, naming the module, when an exchange with it fails, and backup then\n"
      "writes nothing (an older file of that name stays as it was).\n"
      "Exit status: 0 on success (an accepted answer, an acknowledged write, every module\n"
      "listed or read), 2 for a mistake in the command line, 1 otherwise.\n";
  return text;
}

std::string commandUsage(const std::string& name) {
  const Command* command = findCommand(name);
  if (!command) return {};
  return std::string(kUsageHead) + "\n" + formatUsage(command->usage) + kHelpPointer;
}

std::string commandListUsage() {
  return kUsageHead + commandSection() + kHelpPointer;
}

// A Command scope whose name has no usage falls through to the whole usage, as a Program scope
// does.
std::string mistakeUsage(const MistakeScope& scope) {
  switch (scope.kind) {
    case MistakeScope::Kind::Command:
      if (const std::string usage = commandUsage(scope.command); !usage.empty()) return usage;
      break;
    case MistakeScope::Kind::UnknownCommand:
      return commandListUsage();
    case MistakeScope::Kind::Program:
      break;
  }
  return usageText();
}

std::optional<Options> parseOptions(const std::vector<std::string>& argv, std::string& error,
                                    HelpRequest& help, MistakeScope* scope) {
  // Without a scope pointer, the scope is written into a local that is thrown away, so the code
  // below can assign it unconditionally; it starts as Program.
  MistakeScope ignored;
  MistakeScope& where = scope ? *scope : ignored;
  where = {};
  Options o;
  CLI::App app("", "orv-cli");
  declare(app, o);
  const ParseOutcome parsed = parseCommandLine(app, argv);
  if (parsed.help) {
    help.asked = true;
    // An empty helpFor means --help for the program; otherwise its first entry names the command.
    help.command = parsed.helpFor.empty() ? std::string() : parsed.helpFor.front();
    return std::nullopt;
  }
  if (!parsed.error.empty()) {
    // The parse stopped at the mistake: a command met before it is the one it was made in.
    if (const auto reached = app.get_subcommands(); !reached.empty())
      where = {MistakeScope::Kind::Command, reached.front()->get_name()};
    else if (!o.command.empty())
      where.kind = MistakeScope::Kind::UnknownCommand;
    error = parsed.error;
    return std::nullopt;
  }
  // remaining(false) gives the words the parse left over. The first "--" among them is dropped,
  // and any other word that looks like an option is unknown.
  std::vector<std::string> extras = app.remaining(false);
  if (const auto mark = std::find(extras.begin(), extras.end(), "--"); mark != extras.end())
    extras.erase(mark);
  for (const std::string& e : extras)
    if (isOptionLike(e)) {
      error = "unknown option " + e;
      return std::nullopt;
    }
  const auto given = app.get_subcommands();
  // A command found by the parser wins; otherwise the first leftover word stands as the name. For
  // example, "--device x frob" leaves "frob", which findCommand does not know.
  o.command = !given.empty() ? given.front()->get_name() : extras.empty() ? "" : extras.front();
  const Command* command = findCommand(o.command);
  // A missing connection is an error unless the command exists, declares needsBus, and needsBus
  // returns false for these options. So an unknown word given without a connection is reported as
  // a missing connection first.
  if (o.connection.kind == Connection::Kind::None &&
      (!command || !command->needsBus || command->needsBus(o))) {
    error = "no connection: give --device, --port, --simulate, --udp or --http";
    return std::nullopt;
  }
  if (o.command.empty()) {
    error = "no command";
    return std::nullopt;
  }
  // Both are needed: a known name that came only as a leftover word is also reported as unknown.
  if (!command || given.empty()) {
    where.kind = MistakeScope::Kind::UnknownCommand;
    error = "unknown command " + o.command;
    return std::nullopt;
  }
  // The command's own check runs only when commandMistake found nothing, and either error is
  // scoped to the command.
  error = commandMistake(*given.front(), o.command, programOptionNames());
  if (error.empty() && command->check) error = command->check(o);
  if (!error.empty()) {
    where = {MistakeScope::Kind::Command, o.command};
    return std::nullopt;
  }
  return o;
}

// On --help the full overload returns nothing, so the caller gets no options together with this
// message.
std::optional<Options> parseOptions(const std::vector<std::string>& argv, std::string& error) {
  HelpRequest help;
  auto options = parseOptions(argv, error, help);
  if (help.asked) error = "--help asks for the usage";
  return options;
}

}  // namespace orv::cli
