/*
 * Declares every orv-cli command in one table and runs each one through a small function that
 * takes a CommandRun. Each entry pairs a name and usage lines with a declare function, which
 * registers the command's options and operands on a CLI11 command and stores them into the shared
 * Options. It also holds a run function, which hands those Options, the link, the bus, the prompt
 * and the streams to the command's own module. Optional entries say when the bus is needed and
 * check options that conflict with one another. commands() builds the table once, and findCommand
 * looks a command up by name.
 */
#include "Commands.h"

#include <cstdlib>

#include "BusCommands.h"
#include "ClockCommands.h"
#include "DaliCommands.h"
#include "ExportCommands.h"
#include "FileCommands.h"
#include "IrCommands.h"
#include "JournalCommands.h"
#include "KeyCommands.h"
#include "LocateCommands.h"
#include "RelayCommands.h"
#include "link/ControlText.h"

namespace orv::cli {
namespace {

int runQuery(const CommandRun& r) {
  // More or fewer than one operand becomes an empty text, which the check below refuses with the
  // same message as text that does not convert.
  const std::string text = r.options.args.size() == 1 ? r.options.args[0] : std::string();
  const auto bytes = fromControlText(text);
  if (text.empty() || !bytes) {
    r.err << "orv-cli: query needs a TEXT (control characters as <STX> ...)\n";
    return 2;
  }
  // options.required, set by --required, is passed to the link with the query. The answer is
  // printed in control-text form, and an empty answer gives exit 1 after it is printed.
  const std::string answer = r.link->LinkQuery(*bytes, r.options.required);
  r.out << toControlText(answer) << std::endl;
  return answer.empty() ? 1 : 0;
}

int runWrite(const CommandRun& r) {
  const auto& args = r.options.args;
  // Unlike query, an empty byte string is refused as well, so write always has at least one byte
  // to send.
  const auto bytes = args.size() == 1 ? fromControlText(args[0]) : std::nullopt;
  if (!bytes || bytes->empty()) {
    r.err << "orv-cli: write needs one TEXT (control characters as <STX> ...)\n";
    return 2;
  }
  if (r.link->LinkWrite(*bytes)) return 0;
  // When the write fails, the journal is asked whether it held back the module the bytes address.
  // Only then is a reason printed; otherwise the failure shows only as exit status 1.
  const std::string serial = commandSerial(*bytes);
  if (const CliJournal* journal = cliJournal(*r.link); journal && journal->heldBack(serial))
    r.err << "orv-cli: module " << serial << ": " << kHeldBackByJournal << "\n";
  return 1;
}

// history and rollback read the journal the program keeps on its link.
int history(const CommandRun& r) {
  // cliJournal gives null when the link keeps no journal, which exits 2. rollback needs the
  // journal itself, not a const one, and is given the link as well.
  const CliJournal* journal = cliJournal(*r.link);
  if (!journal) {
    r.err << "orv-cli: no write journal on this connection\n";
    return 2;
  }
  return runHistory(*journal, r.options.args, r.options.journalRequest, r.out, r.err);
}
int rollback(const CommandRun& r) {
  CliJournal* journal = cliJournal(*r.link);
  if (!journal) {
    r.err << "orv-cli: no write journal on this connection\n";
    return 2;
  }
  return runRollback(*r.link, r.prompt, *journal, r.options.args, r.options.journalRequest, r.out,
                     r.err);
}

// The seconds of an option such as --timeout: a positive number.
std::optional<double> seconds(const std::string& s) {
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // strtod must consume the whole string: "1.5" gives 1.5, while "1.5s" and "" are refused. !(v >
  // 0) also refuses 0, negative values and NaN.
  if (s.empty() || *end != '\0' || !(v > 0)) return std::nullopt;
  return v;
}

void noOperands(CLI::App&, Options&) {}

// Commands whose operands are one or two of these words.
template <const char* kFirst>
void oneOperand(CLI::App& c, Options& o) {
  // The template argument names the operand, so one instantiation per word serves every command
  // with that single operand. kText, kSerial and kFile are named arrays because a string literal
  // cannot be a template argument.
  addOperand(c, kFirst, o.args);
}
constexpr char kText[] = "TEXT";
constexpr char kSerial[] = "SERIAL";
constexpr char kFile[] = "FILE.zar";

int scan(const CommandRun& r) {
  return runScan(*r.link, r.prompt, r.options.args, r.out, r.err);
}
int read(const CommandRun& r) {
  return runRead(*r.link, r.prompt, r.options.args, r.out, r.err);
}
int backup(const CommandRun& r) {
  return runBackup(*r.link, r.prompt, r.options.args, r.out, r.err);
}

std::vector<Command> declaredCommands() {
  std::vector<Command> list;
  list.push_back(
      {"query",
       {{"query [--required] [--] TEXT", "send TEXT as a query and print the answer on one line"}},
       [](CLI::App& c, Options& o) {
         // --required is a plain flag stored straight into Options, then read by runQuery.
         c.add_flag("--required", o.required);
         addOperand(c, "TEXT", o.args);
       },
       runQuery});
  list.push_back({"write",
                  {{"write [--] TEXT", "send TEXT as a write and wait for the acknowledgement"}},
                  oneOperand<kText>,
                  runWrite});
  list.push_back({"scan",
                  {{"scan", "list the modules on the bus (model and serial number)"}},
                  noOperands,
                  scan});
  list.push_back({"read",
                  {{"read SERIAL", "read one module and print its record"}},
                  oneOperand<kSerial>,
                  read});
  list.push_back({"backup",
                  {{"backup FILE.zar", "read every module and write them to a configuration file"}},
                  oneOperand<kFile>,
                  backup});
  // ir, dali and locate take the clock from r.bus, so their needsBus stays null, which means a
  // connection is always made for them.
  list.push_back({"ir", kIrUsage, [](CLI::App& c, Options& o) { declareIr(c, o.ir); },
                  [](const CommandRun& r) {
                    return runIr(*r.link, r.bus->clock(), r.options.ir, r.out, r.err);
                  }});
  list.push_back({"dali", kDaliUsage, [](CLI::App& c, Options& o) { declareDali(c, o.dali); },
                  [](const CommandRun& r) {
                    return runDali(*r.link, r.bus->clock(), r.prompt, r.options.dali, r.out, r.err);
                  }});
  list.push_back({"restore",
                  {{"restore FILE.zar [SERIAL ...]",
                    "write the file's modules (or the listed ones) to the\n"
                    "modules of the bus: SERIAL MODEL written, not on the bus,\n"
                    "or failed: REASON; exit 0 when every one was written"}},
                  [](CLI::App& c, Options& o) {
                    // FILE.zar and SERIAL both append to o.args, so args[0] is the file and any
                    // further entries are the modules chosen to restore.
                    addOperand(c, "FILE.zar", o.args);
                    addOperand(c, "SERIAL", o.args, true, true);
                  },
                  [](const CommandRun& r) {
                    return runRestore(*r.link, r.prompt, r.options.args, r.out, r.err);
                  }});
  list.push_back({"compare",
                  {{"compare FILE.zar",
                    "read the bus and compare it with the file field by field:\n"
                    "SERIAL MODEL same, differs: FIELD file=... bus=..., only in\n"
                    "the file, only on the bus; exit 0 same, 1 differs, 2 error"}},
                  oneOperand<kFile>,
                  [](const CommandRun& r) {
                    return runCompare(*r.link, r.prompt, r.options.args, r.out, r.err);
                  }});
  list.push_back({"history", kHistoryUsage,
                  [](CLI::App& c, Options& o) { declareHistory(c, o.args, o.journalRequest); },
                  history});
  // needsBus is null and the check runs rollbackMistake on the parsed journal request before
  // anything is run.
  list.push_back({"rollback", kRollbackUsage,
                  [](CLI::App& c, Options& o) { declareRollback(c, o.args, o.journalRequest); },
                  rollback, nullptr,
                  [](const Options& o) { return rollbackMistake(o.journalRequest); }});
  list.push_back({"locate",
                  {{"locate [--timeout S]",
                    "wait for a module's test button (default 60 s) and print\n"
                    "SERIAL MODEL channel N; exit 1 when no module could be\n"
                    "polled, channels share a bank and address, or time is up"}},
                  [](CLI::App& c, Options& o) {
                    // --timeout is checked as it is met: the raw text goes to optionValue and the
                    // number to timeoutS. A value that is not above 0 throws a Mistake, which
                    // parseCommandLine reports as the error.
                    addValueOption(c, "--timeout", [&o](const std::string& v) {
                      o.optionValue = v;
                      o.timeoutS = seconds(v);
                      if (!o.timeoutS) throw Mistake("--timeout takes a number of seconds above 0");
                    });
                  },
                  [](const CommandRun& r) {
                    return runLocateCommand(*r.link, r.prompt, r.bus->clock(), r.options.timeoutS,
                                            r.out, r.err);
                  }});
  list.push_back({"keys",
                  {{"keys SERIAL [KEY]",
                    "print the control unit's keys (or one) as scenes: name,\n"
                    "fades, LEDs, start time, then each cue row with its target"}},
                  [](CLI::App& c, Options& o) {
                    addOperand(c, "SERIAL", o.args);
                    addOperand(c, "KEY", o.args, true);
                  },
                  [](const CommandRun& r) {
                    return runKeys(*r.link, r.prompt, r.options.args, r.out, r.err);
                  }});
  // export needs the bus only when its first operand is "bus", and is given the link as a pointer
  // because it can run without a connection, when that pointer is null.
  list.push_back(
      {"export", kExportUsage, [](CLI::App& c, Options& o) { declareExport(c, o.exportRequest); },
       [](const CommandRun& r) {
         return runExport(r.link, r.prompt, r.options.exportRequest, r.out, r.err);
       },
       [](const Options& o) {
         return !o.exportRequest.operands.empty() && o.exportRequest.operands[0] == "bus";
       }});
  // needsBus always answers false, so check runs with link and bus null and uses only the file and
  // the streams.
  list.push_back({"check",
                  {{"check FILE.zar",
                    "address conflicts and cue rows, IR rows, scene starts\n"
                    "and relay pairs that point nowhere, one finding a line;\n"
                    "no connection needed; exit 0 clean, 1 with findings"}},
                  oneOperand<kFile>,
                  [](const CommandRun& r) { return runCheck(r.options.args, r.out, r.err); },
                  [](const Options&) { return false; }});
  list.push_back({"clock",
                  {{"clock SERIAL [--set now | --set \"dd.mm.yy hh:nn:ss\"]",
                    "print the control unit's time, the PC's time and the\n"
                    "difference in seconds; --set sets the unit's clock first\n"
                    "(to the PC's time or the one given) and reads it back;\n"
                    "exit 1 when the unit does not answer"}},
                  [](CLI::App& c, Options& o) {
                    addOperand(c, "SERIAL", o.args);
                    // --set is stored unchecked; runClock decides whether it is "now" or a date
                    // text, and answers 2 otherwise.
                    addValueOption(c, "--set", [&o](const std::string& v) { o.optionValue = v; });
                  },
                  [](const CommandRun& r) {
                    return runClock(*r.link, r.options.args, r.options.optionValue, r.out, r.err);
                  }});
  list.push_back(
      {"run-key",
       {{"run-key SERIAL KEY",
         "start key KEY (1 to 24) of the control unit: its bank and\n"
         "unit address are read from the unit, the start frame is\n"
         "sent and nothing is awaited"}},
       [](CLI::App& c, Options& o) {
         // Both operands are required and land in args in order: args[0] is SERIAL and args[1] is
         // KEY.
         addOperand(c, "SERIAL", o.args);
         addOperand(c, "KEY", o.args);
       },
       [](const CommandRun& r) { return runRunKey(*r.link, r.options.args, r.out, r.err); }});
  list.push_back({"relay-server", kRelayServerUsage,
                  [](CLI::App& c, Options& o) { declareRelayServer(c, o.relay); },
                  [](const CommandRun& r) {
                    return runRelayServer(r.options.relay, *r.bus, *r.link, r.prompt, r.out);
                  },
                  nullptr,
                  [](const Options& o) { return relayServerMistake(o.connection, o.relay); }});
  return list;
}

}  // namespace

const std::vector<Command>& commands() {
  // The table is built on the first call and kept for the program's lifetime, so the returned
  // reference stays valid and every caller sees the same entries in usage order.
  static const std::vector<Command> list = declaredCommands();
  return list;
}

const Command* findCommand(const std::string& name) {
  // A linear search by exact name; an unknown name gives null, which the caller has to handle.
  for (const Command& c : commands())
    if (name == c.name) return &c;
  return nullptr;
}

}  // namespace orv::cli
