/*
 * Runs restore and compare of a .zar file against the bus. restore reads the file and narrows it
 * to the listed serials, refusing an unknown one before anything is sent. It then scans once and
 * transfers each record under one WriteOperation, printing a line per module. compare scans twice,
 * reads every module and refuses to compare when any module is unread, then prints
 * compareInstallations' verdict per module. Both take serials and models from fixed record fields
 * and report skipped file lines as warnings.
 */
#include "FileCommands.h"

#include <algorithm>
#include <map>

#include "BusCommands.h"
#include "JournalCommands.h"
#include "files/Compare.h"
#include "files/Transfer.h"
#include "link/WriteGuard.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "records/ZarRecords.h"
#include "scan/ReadAllModules.h"
#include "tree/DeviceTree.h"

namespace orv::cli {
namespace {

std::string serialOf(const std::string& record) {
  return field(record, kSerialPos, kSerialWidth);
}

std::string modelOf(const std::string& record) {
  return field(record, kModelPos, kModelWidth);
}

std::string moduleLine(const std::string& record) {
  return printable(serialOf(record)) + " " + printable(modelOf(record));
}

// The model the scan found under each serial number.
std::map<std::string, std::string> foundModels(const DeviceTree& tree) {
  // The model comes from each module node's parent; a serial found under two nodes keeps the later
  // one.
  std::map<std::string, std::string> found;
  for (int node : moduleNodes(tree)) {
    const TreeNode& n = tree.node(node);
    found[n.text] = tree.node(n.parent).text;
  }
  return found;
}

bool readFile(const std::string& file, std::vector<std::string>& records, std::ostream& err) {
  // Skipped lines only warn; just a file that cannot be read at all fails, and the caller chooses
  // the exit code (1 in restore, 2 in compare).
  ConfigurationRead read = readConfigurationFile(file);
  if (!read.ok) {
    err << "orv-cli: cannot read " << file << ": " << printable(read.error) << "\n";
    return false;
  }
  if (!read.skipped.empty()) err << "orv-cli: " << printable(read.skippedMessage(file)) << "\n";
  records = std::move(read.records);
  return true;
}

}  // namespace

int runRestore(Link& link, Prompt&, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) {
  if (args.empty()) {
    err << "orv-cli: restore needs a FILE.zar\n";
    return 2;
  }
  std::vector<std::string> records;
  if (!readFile(args[0], records, err)) return 1;
  // The listed modules, in file order; a serial number the file does not hold is a mistake
  // found before anything is sent.
  const std::vector<std::string> listed(args.begin() + 1, args.end());
  // Every listed serial is checked against the file before the bus is touched, so one wrong serial
  // means nothing is sent.
  for (const std::string& serial : listed) {
    if (std::none_of(records.begin(), records.end(),
                     [&](const std::string& r) { return serialOf(r) == serial; })) {
      err << "orv-cli: " << args[0] << " holds no module " << printable(serial) << "\n";
      return 2;
    }
  }
  // Records are removed rather than rebuilt from the list, so the file's order stays; listing 3
  // then 1 still writes 1 first if the file holds it first. Duplicate listed serials write a
  // module once.
  if (!listed.empty())
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const std::string& r) {
                                   return std::find(listed.begin(), listed.end(), serialOf(r)) ==
                                          listed.end();
                                 }),
                  records.end());

  // One scan tells the models on the bus; the header query before each transfer tells whether
  // the module is there (a module whose scan answer was lost is still written).
  DeviceTree tree;
  if (!scanOnce(link, tree, err)) {
    err << "orv-cli: nothing written\n";
    return 1;
  }
  const std::map<std::string, std::string> found = foundModels(tree);
  // The journal may be absent; when present it learns the scanned modules before any write.
  CliJournal* journal = cliJournal(link);
  if (journal) journal->modules().remember(tree);
  // One operation: each module written gets its entry, and holds the file's record after it.
  WriteOperation op(link, operation::kRestore);
  bool allWritten = true;
  for (const std::string& record : records) {
    const auto bus = found.find(serialOf(record));
    // The module under the serial number must be of the record's model; the transfer checks
    // its firmware.
    TransferOutcome outcome{TransferResult::Failed,
                            "the module on the bus is a " +
                                (bus == found.end() ? std::string() : printable(bus->second))};
    if (bus == found.end() || bus->second == modelOf(record))
      outcome = transferModule(link, record);
    // Only a written module is recorded in the operation, with the file's record as its new
    // contents.
    if (outcome.result == TransferResult::Written) op.known(serialOf(record), record);
    // A failure on a module the journal holds back is reported with the journal's reason instead
    // of the transfer's.
    if (outcome.result == TransferResult::Failed && journal && journal->heldBack(serialOf(record)))
      outcome.reason = kHeldBackByJournal;
    // Any module not on the bus or failed makes the exit 1.
    allWritten = allWritten && outcome.result == TransferResult::Written;
    out << moduleLine(record);
    switch (outcome.result) {
      case TransferResult::Written:
        out << " written\n";
        break;
      case TransferResult::NotOnBus:
        out << " not on the bus\n";
        break;
      case TransferResult::Failed:
        out << " failed: " << outcome.reason << "\n";
        break;
    }
    // Each line is flushed as soon as its module is done, so progress shows during a long restore.
    out.flush();
    // A requested restart stops the loop; the remaining records are neither tried nor listed.
    if (link.restartRequested()) break;
  }
  return allWritten ? 0 : 1;
}

int runCompare(Link& link, Prompt& prompt, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) {
  if (args.size() != 1) {
    err << "orv-cli: compare needs one FILE.zar\n";
    return 2;
  }
  std::vector<std::string> fileRecords;
  // An unreadable file is an error here (exit 2), not a difference.
  if (!readFile(args[0], fileRecords, err)) return 2;
  DeviceTree tree;
  if (!scanTwice(link, tree, err)) return 2;
  ReadAllHooks hooks;
  // Read progress goes to err, keeping out for the comparison lines alone.
  hooks.status = [&err](const std::string& text) { err << text << "\n"; };
  const ReadAllResult all = ObnovTagONL(link, prompt, tree, hooks);
  std::vector<std::string> busRecords;
  bool unread = !all.failed.empty();
  for (const FailedModule& f : all.failed)
    err << "orv-cli: module " << printable(f.serial) << " not read: " << f.error << "\n";
  for (int node : moduleNodes(tree)) {
    const std::string record = tree.node(node).record();
    // A module node whose record is empty was not read, even when no failure was reported for it.
    if (record.empty()) unread = true;
    busRecords.push_back(record);
  }
  // A module that could not be read would pass for one that differs.
  if (unread) {
    err << "orv-cli: not every module was read: nothing compared\n";
    return 2;
  }
  bool same = true;
  // same stays true only when every comparison is Same; an empty list of comparisons gives exit 0.
  for (const ModuleComparison& c : compareInstallations(fileRecords, busRecords)) {
    const std::string head = printable(c.serial) + " " + printable(c.model);
    switch (c.state) {
      case ModuleState::Same:
        out << head << " same\n";
        break;
      case ModuleState::Differs:
        for (const FieldDifference& d : c.differences)
          out << head << " differs: " << d.field << " file=" << printable(d.fileValue)
              << " bus=" << printable(d.busValue) << "\n";
        break;
      case ModuleState::OnlyInFile:
        out << head << " only in the file\n";
        break;
      case ModuleState::OnlyOnBus:
        out << head << " only on the bus\n";
        break;
    }
    same = same && c.state == ModuleState::Same;
  }
  return same ? 0 : 1;
}

}  // namespace orv::cli
