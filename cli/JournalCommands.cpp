/*
 * Implements the history and rollback commands and the journal keeper orv-cli installs on its
 * link. CliJournal installs itself as the link's write guard for its lifetime, and looks modules
 * up through BusModules. BusModules holds modules by serial, taken from a command's own scan or
 * from one lazy scan. CliJournal also keeps the serials whose change it refused, so a failed
 * rollback can name that reason. Both commands check their arguments first, returning 2 on a
 * mistake, and then read the journal through readJournal. Rollback then picks an entry, checks its
 * record against the serial and model, finds the module and writes the record back with putBack.
 */
#include "JournalCommands.h"

#include <sstream>

#include "BusCommands.h"
#include "journal/Rollback.h"
#include "link/WriteGuard.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "scan/ReadAllModules.h"

namespace orv::cli {
namespace {

// True only for a string of exactly kSerialWidth ASCII digits; a sign, space or letter anywhere
// fails.
bool isSerial(const std::string& s) {
  if (s.size() != static_cast<std::size_t>(kSerialWidth)) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A mistake in the arguments: told, exit status 2.
int mistake(std::ostream& err, const std::string& text) {
  err << "orv-cli: " << text << "\n";
  return 2;
}

// The journal's entries; false (and why on `err`) when it cannot be read. Lines that are not
// what was written are left out, and told.
bool readJournal(const JournalKeeper& journal, std::vector<JournalEntry>& entries,
                 std::ostream& err) {
  const JournalFile file = journal.file();
  // Only a read error makes this fail; damaged lines are counted and reported, but the readable
  // entries are still returned.
  JournalContents contents = file.read();
  if (!contents.error.empty()) {
    err << "orv-cli: cannot read the write journal " << file.path().string() << ": "
        << printable(contents.error) << "\n";
    return false;
  }
  if (contents.damagedLines > 0)
    err << "orv-cli: " << contents.damagedLines << " damaged lines of the write journal "
        << file.path().string() << " left out\n";
  entries = std::move(contents.entries);
  return true;
}

// Either the parsed time, or nothing after the reason has gone to `err`; callers then return 2
// without printing anything more.
std::optional<std::int64_t> timeOption(const std::string& option, const std::string& text,
                                       std::ostream& err) {
  const auto time = parseJournalTime(text);
  if (!time)
    err << "orv-cli: " << option << " takes a time \"YYYY-MM-DD[ HH:MM[:SS]]\", not \""
        << printable(text) << "\"\n";
  return time;
}

}  // namespace

void BusModules::remember(const DeviceTree& tree) {
  for (int node : moduleNodes(tree)) {
    const ModuleRef module = moduleRef(tree, node);
    modules_[module.serial] = module;
  }
}

std::optional<ModuleRef> BusModules::find(const std::string& serial) {
  // The fallback scan is made at most once per BusModules, even when it fails or misses the
  // serial, so a second unknown serial does not cause another scan.
  if (!modules_.count(serial) && !scanned_) {
    scanned_ = true;
    // A module no scan finds is not written: the keeper says why.
    DeviceTree tree;
    // The scan's messages are discarded; a serial that is not found surfaces through the keeper
    // instead.
    std::ostringstream ignored;
    if (scanOnce(link_, tree, ignored)) remember(tree);
  }
  const auto found = modules_.find(serial);
  if (found == modules_.end()) return std::nullopt;
  return found->second;
}

CliJournal::CliJournal(Link& link, Prompt& prompt, Clock& clock)
    : JournalKeeper(link, prompt, clock), link_(link), modules_(link) {
  // The keeper's lookups go through modules_.find, so the keeper's first lookup of an unknown
  // module may start the one scan.
  setModuleLookup([this](const std::string& serial) { return modules_.find(serial); });
  setOffHint([] { return std::string("orv-cli --no-journal writes without it."); });
  link_.setWriteGuard(this);
}

CliJournal::~CliJournal() {
  // Cleared only if this is still the installed guard, so a guard installed later is left in
  // place.
  if (link_.writeGuard() == this) link_.setWriteGuard(nullptr);
}

bool CliJournal::beforeChange(const std::string& serial) {
  const bool go = JournalKeeper::beforeChange(serial);
  // Refused serials accumulate; nothing shown here removes them, so heldBack stays true for the
  // rest of this object's life.
  if (!go) heldBack_.insert(serial);
  return go;
}

CliJournal* cliJournal(const Link& link) {
  // Null both when no guard is set and when the guard is some other WriteGuard type.
  return dynamic_cast<CliJournal*>(link.writeGuard());
}

const std::vector<UsageLine> kHistoryUsage = {
    {"history [SERIAL] [--since TIME]",
     "list the writes the journal of this connection keeps,\n"
     "oldest first: time, serial, model, operation, the fields\n"
     "changed (only the module's, only from TIME on: \"YYYY-MM-DD\n"
     "[HH:MM[:SS]]\", local time)"},
};

const std::vector<UsageLine> kRollbackUsage = {
    {"rollback SERIAL [--to TIME | --before N]",
     "write back what the module held before its N-th write from\n"
     "the last (default 1), or at TIME, then read it back:\n"
     "SERIAL MODEL written, not on the bus, failed: REASON or read\n"
     "back differs: FIELD file=... bus=...; exit 0 written, 1 not\n"
     "written, 2 no such write"},
};

void declareHistory(CLI::App& history, std::vector<std::string>& args, JournalRequest& request) {
  addOperand(history, "SERIAL", args, true);
  addValueOption(history, "--since", [&request](const std::string& v) { request.since = v; });
}

void declareRollback(CLI::App& rollback, std::vector<std::string>& args,
                     JournalRequest& request) {
  addOperand(rollback, "SERIAL", args);
  addValueOption(rollback, "--to", [&request](const std::string& v) { request.to = v; });
  // Checked at parse time; runRollback checks the value again for requests built without this
  // declaration.
  addValueOption(rollback, "--before", [&request](const std::string& v) {
    const auto n = decimal(v);
    if (!n || *n < 1) throw Mistake("--before takes a number of writes from 1");
    request.before = v;
  });
}

std::string rollbackMistake(const JournalRequest& request) {
  // An empty result means the options go together; a message means both --to and --before were
  // given.
  return request.to && request.before ? "rollback takes --to or --before, not both" : "";
}

int runHistory(const CliJournal& journal, const std::vector<std::string>& args,
               const JournalRequest& request, std::ostream& out, std::ostream& err) {
  if (args.size() > 1 || (args.size() == 1 && !isSerial(args[0])))
    return mistake(err, "history takes at most one SERIAL of five digits");
  std::optional<std::int64_t> since;
  // The assignment in the condition runs only when --since was given, so `since` stays empty
  // otherwise and nothing is filtered by time.
  if (request.since && !(since = timeOption("--since", *request.since, err))) return 2;
  std::vector<JournalEntry> entries;
  if (!readJournal(journal, entries, err)) return 2;
  for (const JournalEntry& entry : args.empty() ? entries : entriesOf(entries, args[0]))
    if (!since || entry.time >= *since) out << printable(historyLine(entry)) << "\n";
  return 0;
}

int runRollback(Link& link, Prompt& prompt, CliJournal& journal,
                const std::vector<std::string>& args, const JournalRequest& request,
                std::ostream& out, std::ostream& err) {
  if (args.size() != 1 || !isSerial(args[0]))
    return mistake(err, "rollback needs one SERIAL of five digits");
  const std::string& serial = args[0];
  if (const std::string both = rollbackMistake(request); !both.empty()) return mistake(err, both);
  // With no --before, 1 selects the record held before the most recent write.
  const auto n = request.before ? decimal(*request.before) : std::optional<int>(1);
  if (!n || *n < 1) return mistake(err, "--before takes a number of writes from 1");
  std::optional<std::int64_t> to;
  if (request.to && !(to = timeOption("--to", *request.to, err))) return 2;
  std::vector<JournalEntry> entries;
  if (!readJournal(journal, entries, err)) return 2;

  // --to wins when given; giving both was already refused above.
  const std::optional<JournalEntry> entry =
      to ? firstWriteAfter(entries, serial, *to) : writeFromLast(entries, serial, *n);
  if (!entry) {
    // Counted only for the message: with 2 writes and --before 3 it prints "holds 2 writes of
    // module S, not 3".
    const std::size_t writes = entriesOf(entries, serial).size();
    err << "orv-cli: the write journal holds ";
    if (to)
      err << "no write of module " << serial << " after " << journalTimeText(*to)
          << ": it holds now what it held then\n";
    else
      err << writes << (writes == 1 ? " write" : " writes") << " of module " << serial
          << ", not " << *n << "\n";
    return 2;
  }
  // The record comes from a file: it is written only when it is the module's.
  const std::string& record = entry->before;
  const std::string head = serial + " " + printable(entry->model);
  // The serial and model fields of the stored record must match both the requested serial and the
  // entry's model before anything is written.
  if (field(record, kSerialPos, kSerialWidth) != serial ||
      field(record, kModelPos, kModelWidth) != entry->model) {
    out << head << " failed: the journal's record is not the module's\n";
    return 1;
  }

  // This may trigger the single bus scan when no earlier scan found the serial.
  const std::optional<ModuleRef> module = journal.modules().find(serial);
  if (!module) {
    out << head << " not on the bus\n";
    return 1;
  }
  if (module->model != entry->model) {
    out << head << " failed: the module on the bus is a " << printable(module->model) << "\n";
    return 1;
  }
  // putBack writes the record and reads it back for comparison; each outcome below maps to exit 0
  // or 1.
  const PutBackOutcome put = putBack(link, prompt, *module, record, operation::kPutBack);
  switch (put.result) {
    case PutBackResult::Written:
      out << head << " written\n";
      return 0;
    case PutBackResult::NotOnBus:
      out << head << " not on the bus\n";
      return 1;
    case PutBackResult::Failed:
      out << head << " failed: "
          << (journal.heldBack(serial) ? std::string(kHeldBackByJournal) : put.reason) << "\n";
      return 1;
    case PutBackResult::ReadBackDiffers:
      for (const FieldDifference& d : put.differences)
        out << head << " read back differs: " << d.field << " file=" << printable(d.fileValue)
            << " bus=" << printable(d.busValue) << "\n";
      return 1;
  }
  // Reached only for a result value that no case above handles.
  return 1;
}

}  // namespace orv::cli
