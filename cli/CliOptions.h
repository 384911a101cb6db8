#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DaliCommands.h"
#include "ExportCommands.h"
#include "IrCommands.h"
#include "JournalCommands.h"

namespace orv::cli {

// How orv-cli reaches the bus.
struct Connection {
  enum class Kind { None, Device, Port, Simulate, Udp, Http };
  Kind kind = Kind::None;
  std::string device;        // --device PATH
  int port = 0;              // --port N
  std::string installation;  // --simulate [FILE.zar]; empty: the demo installation
  // --udp HOST:OUTPORT[:INPORT]: the serving program's host and port, and the local port its
  // answers come to (0: the output port, as the relay window pairs them).
  std::string host;
  int outputPort = 0;
  int inputPort = 0;
  std::string url;  // --http URL
};

// relay-server: the serving end of a relay, on the bus the connection opens.
struct RelayServerOptions {
  enum class Kind { None, Udp, Http };
  Kind kind = Kind::None;
  int inputPort = 0;  // --udp INPORT:OUTPORT
  int outputPort = 0;
  std::string peer;  // --peer HOST: taken without a handshake
  std::string url;   // --http URL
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
  bool journal = true;                     // --no-journal: writes are not journaled
  std::string command;                     // "query", "write", ...
  bool required = false;                   // query --required
  std::optional<std::string> optionValue;  // the value of a command's option that takes one
                                           // (clock --set TIME)
  std::optional<double> timeoutS;          // locate --timeout S
  std::vector<std::string> args;           // the command's operands (TEXT, SERIAL, FILE.zar)
  RelayServerOptions relay;                // relay-server
  DaliRequest dali;                        // dali
  IrRequest ir;                            // ir
  ExportRequest exportRequest;             // export
  JournalRequest journalRequest;           // history, rollback
};

// What `parseOptions` gives besides the options: that --help was asked, for the program (no
// command) or for the command named.
struct HelpRequest {
  bool asked = false;
  std::string command;
};

// Where a mistake `parseOptions` found lies, so that the usage shown after the reason is the part
// that helps with it.
struct MistakeScope {
  enum class Kind {
    Program,         // the program's own options, or no command: the whole usage
    UnknownCommand,  // a word where a command goes that is none: the list of commands
    Command,         // in the options or operands of `command`: that command's usage
  };
  Kind kind = Kind::Program;
  std::string command;
};

// Parses the command line (without the program name) as the command table declares it.
// orv-cli's own options come before the command, the command's own options after it; "--" ends
// the options, so that a TEXT may start with "-". On a mistake (an unknown command or option,
// an option the command does not take, a missing or extra operand) returns nothing and puts the
// reason in `error`; on --help returns nothing and fills `help`.
// `scope`, when given, says where a mistake lies.
std::optional<Options> parseOptions(const std::vector<std::string>& argv, std::string& error,
                                    HelpRequest& help, MistakeScope* scope = nullptr);
// The same where --help counts as a mistake.
std::optional<Options> parseOptions(const std::vector<std::string>& argv, std::string& error);

// The usage: the program's options, then every command's usage lines.
std::string usageText();

// The usage of one command: how the program is called, then the command's lines. Empty for a
// name that is no command.
std::string commandUsage(const std::string& name);

// How the program is called, then every command's lines.
std::string commandListUsage();

// The usage that follows the reason for a mistake in `scope`.
std::string mistakeUsage(const MistakeScope& scope);

}  // namespace orv::cli
