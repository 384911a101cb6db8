#pragma once

// orv-cli keeps the same write journal as the window: every command that changes a module
// passes it, `history` lists it and `rollback` puts a module back as it was.

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "journal/JournalKeeper.h"
#include "link/Link.h"
#include "records/ModuleReader.h"
#include "tree/DeviceTree.h"

namespace orv::cli {

// The modules of the bus by serial number: those a command's own scan found, else those one
// scan finds the first time a module is asked for (that scan is made once).
class BusModules {
 public:
  explicit BusModules(Link& link) : link_(link) {}
  // The modules of a scan the command made.
  void remember(const DeviceTree& tree);
  // The module under `serial`; nothing when no scan found it.
  std::optional<ModuleRef> find(const std::string& serial);

 private:
  Link& link_;
  std::map<std::string, ModuleRef> modules_;
  bool scanned_ = false;
};

// The journal keeper of orv-cli, on the link for as long as it stands. It reads a module before
// its first change when no fresh record is known, finding it among the modules above, and
// tells which modules it held back (what they held could not be kept: nothing went out to them).
class CliJournal : public JournalKeeper {
 public:
  CliJournal(Link& link, Prompt& prompt, Clock& clock);
  ~CliJournal() override;
  CliJournal(const CliJournal&) = delete;
  CliJournal& operator=(const CliJournal&) = delete;

  BusModules& modules() { return modules_; }
  bool heldBack(const std::string& serial) const { return heldBack_.count(serial) > 0; }

  bool beforeChange(const std::string& serial) override;

 private:
  Link& link_;
  BusModules modules_;
  std::set<std::string> heldBack_;
};

// The journal installed on the link, when there is one.
CliJournal* cliJournal(const Link& link);

// Why a module was not changed when the journal held it back (the keeper has told the reason).
inline constexpr const char* kHeldBackByJournal =
    "the write journal could not keep what it held, nothing written (--no-journal writes "
    "without it)";

// history and rollback's options.
struct JournalRequest {
  std::optional<std::string> since;   // history --since TIME
  std::optional<std::string> to;      // rollback --to TIME
  std::optional<std::string> before;  // rollback --before N
};

extern const std::vector<UsageLine> kHistoryUsage;
extern const std::vector<UsageLine> kRollbackUsage;
void declareHistory(CLI::App& history, std::vector<std::string>& args, JournalRequest& request);
void declareRollback(CLI::App& rollback, std::vector<std::string>& args, JournalRequest& request);
// The options rollback does not take together; empty when none.
std::string rollbackMistake(const JournalRequest& request);

// history [SERIAL] [--since TIME]: the journal of the connection, one line a write, oldest
// first (time, serial, model, operation, the fields it changed); only the module's writes and
// those made at TIME or later when told. Exit 0 (also when nothing is listed), 2 for a TIME that
// is none or a journal that cannot be read.
int runHistory(const CliJournal& journal, const std::vector<std::string>& args,
               const JournalRequest& request, std::ostream& out, std::ostream& err);

// rollback SERIAL [--to TIME | --before N]: writes the record module SERIAL held before its
// N-th write counted from the last (1 unless told), or the one it held at TIME (the record
// before its first write after TIME), reads it back and compares. Prints "SERIAL MODEL
// written", "... not on the bus", "... failed: REASON" or "... read back differs: FIELD
// file=... bus=..." (one line a field). Exit 0 written, 1 not written, 2 for a mistake in the
// arguments, no such write or a journal that cannot be read.
int runRollback(Link& link, Prompt& prompt, CliJournal& journal,
                const std::vector<std::string>& args, const JournalRequest& request,
                std::ostream& out, std::ostream& err);

}  // namespace orv::cli
