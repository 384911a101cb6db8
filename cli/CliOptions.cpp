#include "CliOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace orv::cli {
namespace {

// Letter case aside, as the program matches "*.zar".
bool endsWithZar(const std::string& s) {
  constexpr std::size_t kLength = 4;
  if (s.size() < kLength) return false;
  std::string tail = s.substr(s.size() - kLength);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".zar";
}

std::optional<int> number(const std::string& s) {
  if (s.empty() || s.size() > 6) return std::nullopt;
  for (const char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return std::atoi(s.c_str());
}

// What a command takes after its name: at most one option of its own and at most one operand.
struct CommandSyntax {
  const char* name;
  const char* option;         // nullptr: none
  const char* operand;        // nullptr: none
  bool moreOperands = false;  // more operands may follow the first
  bool optionValue = false;   // the option takes a value (the next argument)
};

constexpr CommandSyntax kCommands[] = {
    {"query", "--required", "TEXT"},
    {"write", nullptr, "TEXT"},
    {"scan", nullptr, nullptr},
    {"read", nullptr, "SERIAL"},
    {"backup", nullptr, "FILE.zar"},
    {"restore", nullptr, "FILE.zar", true},
    {"compare", nullptr, "FILE.zar"},
    {"dali", nullptr, nullptr},
    {"ir", nullptr, nullptr},
    {"keys", nullptr, "SERIAL", true},
    {"clock", "--set", "SERIAL", false, true},
    {"run-key", nullptr, "SERIAL KEY", true},
    {"locate", "--timeout", nullptr, false, true},
    {"export", nullptr, "SOURCE", true},
    {"check", nullptr, "FILE.zar"},
};

// The seconds of an option such as --timeout: a positive number.
std::optional<double> seconds(const std::string& s) {
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (s.empty() || *end != '\0' || !(v > 0)) return std::nullopt;
  return v;
}

const CommandSyntax* commandSyntax(const std::string& name) {
  for (const CommandSyntax& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

bool isOptionLike(const std::string& a) {
  return a.size() > 2 && a.compare(0, 2, "--") == 0;
}

bool isProgramOption(const std::string& a) {
  for (const char* o : {"--device", "--port", "--simulate", "--answer", "--trace"})
    if (a == o) return true;
  return false;
}

// The command's arguments: its own option, then its operand; "--" ends the options.
bool parseCommandArguments(const CommandSyntax& c, const std::vector<std::string>& args, Options& o,
                           std::string& error) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && isOptionLike(a)) {
      if (c.option && a == c.option && c.optionValue) {
        if (i + 1 >= args.size()) {
          error = a + " needs a value";
          return false;
        }
        o.optionValue = args[++i];
        continue;
      }
      if (c.option && a == c.option) {
        o.required = true;
        continue;
      }
      error = std::string(c.name) + " does not take the option " + a;
      if (isProgramOption(a))
        error += " (orv-cli's own options go before the command)";
      else if (c.operand)
        error += std::string(" (a ") + c.operand + " that starts with \"--\" goes after \"--\")";
      return false;
    } else {
      o.args.push_back(a);
    }
  }
  const std::size_t wanted = c.operand ? 1 : 0;
  if (o.args.size() != wanted && !(c.moreOperands && o.args.size() > wanted)) {
    error = c.operand ? std::string(c.name) + " needs one " + c.operand
                      : std::string(c.name) + " takes no arguments";
    return false;
  }
  return true;
}

}  // namespace

const char* usageText() {
  return "Usage: orv-cli CONNECTION [--answer no|cancel|yes=N] [--trace] COMMAND ...\n"
         "\n"
         "Connection (one of):\n"
         "  --device PATH        a serial device, e.g. /dev/ttyUSB0\n"
         "  --port N             serial port N (1 to 8) as the program numbers them\n"
         "  --simulate [FILE.zar]\n"
         "                       the built-in simulated bus (the demo installation by default)\n"
         "\n"
         "Questions of the link (printed to stderr) are answered by:\n"
         "  --answer no          give up (the default)\n"
         "  --answer cancel      cancel (the program would restart; orv-cli stops)\n"
         "  --answer yes=N       repeat N times, then give up\n"
         "  --trace              print the traffic monitor lines to stderr\n"
         "\n"
         "Commands:\n"
         "  query [--required] [--] TEXT\n"
         "                            send TEXT as a query and print the answer on one line\n"
         "  write [--] TEXT           send TEXT as a write and wait for the acknowledgement\n"
         "  scan                      list the modules on the bus (model and serial number)\n"
         "  read SERIAL               read one module and print its record\n"
         "  backup FILE.zar           read every module and write them to a configuration file\n"
         "  ir SERIAL learn [--timeout S]\n"
         "                            learn one IR code (30 s unless told) and print it, then\n"
         "                            its summary\n"
         "  ir SERIAL send ENTRY --channel 1|2\n"
         "                            send IR list entry ENTRY through that channel\n"
         "  dali SERIAL address [--keep-addresses] [--new-only]\n"
         "                            give the ballasts behind DALI gateway SERIAL short\n"
         "                            addresses; print the number found and the scan\n"
         "  dali SERIAL scan          print which short addresses answer (\"03A010203\")\n"
         "  dali SERIAL groups SHORT [+G|-G ...]\n"
         "                            add a ballast to or remove it from groups 1 to 16,\n"
         "                            then print its groups\n"
         "  restore FILE.zar [SERIAL ...]\n"
         "                            write the file's modules (or the listed ones) to the\n"
         "                            modules of the bus: SERIAL MODEL written, not on the bus,\n"
         "                            or failed: REASON; exit 0 when every one was written\n"
         "  compare FILE.zar          read the bus and compare it with the file field by field:\n"
         "                            SERIAL MODEL same, differs: FIELD file=... bus=..., only in\n"
         "                            the file, only on the bus; exit 0 same, 1 differs, 2 error\n"
         "  locate [--timeout S]      wait for a module's test button (default 60 s) and print\n"
         "                            SERIAL MODEL channel N; exit 1 when no module could be\n"
         "                            polled, channels share a bank and address, or time is up\n"
         "  keys SERIAL [KEY]         print the control unit's keys (or one) as scenes: name,\n"
         "                            fades, LEDs, start time, then each cue row with its target\n"
         "  export [--format csv|html|txt|pdf] [--address-mode device|channel]\n"
         "         [--language en|cz] SOURCE OUT\n"
         "                            the configuration table of SOURCE (a .zar file, no\n"
         "                            connection needed, or bus) into OUT; without --format\n"
         "                            the kind follows OUT's extension\n"
         "  check FILE.zar            address conflicts and cue rows, IR rows, scene starts\n"
         "                            and relay pairs that point nowhere, one finding a line;\n"
         "                            no connection needed; exit 0 clean, 1 with findings\n"
         "  clock SERIAL [--set now | --set \"dd.mm.yy hh:nn:ss\"]\n"
         "                            print the control unit's time, the PC's time and the\n"
         "                            difference in seconds; --set sets the unit's clock first\n"
         "                            (to the PC's time or the one given) and reads it back;\n"
         "                            exit 1 when the unit does not answer\n"
         "  run-key SERIAL KEY        start key KEY (1 to 24) of the control unit: its bank and\n"
         "                            unit address are read from the unit, the start frame is\n"
         "                            sent and nothing is awaited\n"
         "\n"
         "The options above go before the command; after it only the command's own\n"
         "(--required, --set, --timeout). \"--\" ends the options: what follows is the command's "
         "TEXT even\n"
         "when it starts with \"--\".\n"
         "In TEXT and in what is printed, control characters are written <SOH>, <STX>, <ETX>,\n"
         "<ENQ>, <ETB>, and any other byte below 32 or above 126 (and \"<\") as <xHH>.\n"
         "A TEXT starting with JINA is sent as a bus-level frame.\n"
         "scan and backup take the modules only when two scans find the same ones; read and\n"
         "backup fail, naming the module, when an exchange with it fails, and backup then\n"
         "writes nothing (an older file of that name stays as it was).\n"
         "Exit status: 0 on success (an accepted answer, an acknowledged write, every module\n"
         "listed or read), 2 for a mistake in the command line, 1 otherwise.\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& argv, std::string& error) {
  Options o;
  std::size_t i = 0;
  auto needValue = [&](const std::string& opt) -> std::optional<std::string> {
    if (i + 1 >= argv.size()) {
      error = opt + " needs a value";
      return std::nullopt;
    }
    return argv[++i];
  };
  for (; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--device") {
      const auto v = needValue(a);
      if (!v) return std::nullopt;
      o.connection = {Connection::Kind::Device, *v, 0, {}};
    } else if (a == "--port") {
      const auto v = needValue(a);
      if (!v) return std::nullopt;
      const auto n = number(*v);
      if (!n || *n < 1 || *n > 8) {
        error = "--port takes a number from 1 to 8";
        return std::nullopt;
      }
      o.connection = {Connection::Kind::Port, {}, *n, {}};
    } else if (a == "--simulate") {
      o.connection = {Connection::Kind::Simulate, {}, 0, {}};
      if (i + 1 < argv.size() && endsWithZar(argv[i + 1])) o.connection.installation = argv[++i];
    } else if (a == "--answer") {
      const auto v = needValue(a);
      if (!v) return std::nullopt;
      if (*v == "no") {
        o.answers = {AnswerPolicy::Kind::No, 0};
      } else if (*v == "cancel") {
        o.answers = {AnswerPolicy::Kind::Cancel, 0};
      } else if (v->rfind("yes=", 0) == 0 && number(v->substr(4))) {
        o.answers = {AnswerPolicy::Kind::Yes, *number(v->substr(4))};
      } else {
        error = "--answer takes no, cancel or yes=N";
        return std::nullopt;
      }
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a.rfind("--", 0) == 0) {
      error = "unknown option " + a;
      return std::nullopt;
    } else {
      o.command = a;
      break;
    }
  }
  const std::vector<std::string> rest(
      argv.begin() + static_cast<long>(std::min(i + 1, argv.size())), argv.end());
  // check and the export of a file need no bus.
  const bool noBusNeeded =
      o.command == "check" ||
      (o.command == "export" && std::find(rest.begin(), rest.end(), "bus") == rest.end());
  if (o.connection.kind == Connection::Kind::None && !noBusNeeded) {
    error = "no connection: give --device, --port or --simulate";
    return std::nullopt;
  }
  if (o.command.empty()) {
    error = "no command";
    return std::nullopt;
  }
  const CommandSyntax* syntax = commandSyntax(o.command);
  if (!syntax) {
    error = "unknown command " + o.command;
    return std::nullopt;
  }
  // dali, ir and export take their own arguments (a serial number or a source, what to do and
  // that step's own options); they read them themselves.
  if (o.command == "dali" || o.command == "ir" || o.command == "export") {
    o.args = rest;
    return o;
  }
  if (!parseCommandArguments(*syntax, rest, o, error)) return std::nullopt;
  if (o.command == "locate" && o.optionValue) {
    o.timeoutS = seconds(*o.optionValue);
    if (!o.timeoutS) {
      error = "--timeout takes a number of seconds above 0";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace orv::cli
