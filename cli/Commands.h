#pragma once

// Every orv-cli command, declared once: its name, its usage lines, its options and operands
// (declared to the command-line parser) and what runs it. The usage text, the parsing and the
// dispatch all come from this table.

#include <ostream>
#include <string>
#include <vector>

#include "BusConnection.h"
#include "CliOptions.h"
#include "CommandLine.h"
#include "link/Link.h"

namespace orv::cli {

// What a command runs with. `link` and `bus` are null for a command that runs without a
// connection.
struct CommandRun {
  const Options& options;
  Link* link;
  BusConnection* bus;
  Prompt& prompt;
  std::ostream& out;
  std::ostream& err;
};

struct Command {
  const char* name;
  std::vector<UsageLine> usage;
  // Declares the command's options and operands on `command`, storing what is given in `o`.
  void (*declare)(CLI::App& command, Options& o);
  int (*run)(const CommandRun& run);
  // Whether the command, as given, needs the bus; null: always.
  bool (*needsBus)(const Options& o) = nullptr;
  // A mistake the options make together, once parsed; empty: none. Null: none possible.
  std::string (*check)(const Options& o) = nullptr;
};

// The commands in the order the usage lists them.
const std::vector<Command>& commands();
const Command* findCommand(const std::string& name);

}  // namespace orv::cli
