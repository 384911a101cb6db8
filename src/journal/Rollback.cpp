/*
 * Answers history questions about journal entries and puts old records back. The queries filter an
 * entry list by serial and time, taking its order as oldest first. historyLine formats one entry
 * with the fields that compareRecords finds changed. putBack writes a record inside its own
 * WriteOperation, then reads the module back and compares it with what was written.
 */
#include "journal/Rollback.h"

#include <algorithm>

#include "files/Transfer.h"
#include "link/WriteGuard.h"
#include "text/OwnTexts.h"

namespace orv {

std::vector<std::string> changedFields(const JournalEntry& entry) {
  std::vector<std::string> names;
  // Without an after-record nothing is known to have changed, so the list stays empty rather than
  // naming every field.
  if (entry.after.empty()) return names;
  for (const FieldDifference& d : compareRecords(entry.before, entry.after))
    names.push_back(d.field);
  return names;
}

std::string historyLine(const JournalEntry& entry) {
  std::string line = journalTimeText(entry.time) + " " + entry.serial + " " + entry.model + " " +
                     entry.operation + ":";
  // Keeps an unknown after-record apart from one that equals the before-record.
  if (entry.after.empty()) return line + " (after not read back)";
  const std::vector<std::string> fields = changedFields(entry);
  if (fields.empty()) return line + " no field changed";
  // The first field follows a space and the rest follow ", ".
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? ", " : " ") + fields[i];
  return line;
}

std::vector<JournalEntry> entriesOf(const std::vector<JournalEntry>& entries,
                                    const std::string& serial) {
  std::vector<JournalEntry> own;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(own),
               [&](const JournalEntry& e) { return e.serial == serial; });
  return own;
}

std::optional<JournalEntry> firstWriteAfter(const std::vector<JournalEntry>& entries,
                                            const std::string& serial, std::int64_t time) {
  for (const JournalEntry& e : entries)
    if (e.serial == serial && e.time > time) return e;
  return std::nullopt;
}

std::optional<JournalEntry> writeFromLast(const std::vector<JournalEntry>& entries,
                                          const std::string& serial, int n) {
  if (n < 1) return std::nullopt;
  const std::vector<JournalEntry> own = entriesOf(entries, serial);
  if (static_cast<int>(own.size()) < n) return std::nullopt;
  // E.g. with five entries of the module, n 2 gives own[3], the second to last; n below 1 or above
  // five gives nothing.
  return own[own.size() - static_cast<std::size_t>(n)];
}

PutBackOutcome putBack(Link& link, Prompt& prompt, const ModuleRef& module,
                       const std::string& record, const std::string& operationName) {
  PutBackOutcome outcome;
  {
    // The block ends the operation before the read-back, so the module is read outside it.
    WriteOperation op(link, operationName);
    const TransferOutcome written = transferModule(link, record);
    if (written.result == TransferResult::NotOnBus) {
      outcome.result = PutBackResult::NotOnBus;
      // NotOnBus leaves the reason empty; any other failed transfer keeps the default Failed with
      // the transfer's reason.
      return outcome;
    }
    if (written.result != TransferResult::Written) {
      outcome.reason = written.reason;
      return outcome;
    }
  }
  const ModuleRead back = readModule(link, prompt, module);
  if (back.outcome != ReadOutcome::Read) {
    outcome.reason = "written, but not read back: " + back.error;
    // The record may already have been written, yet the result stays Failed.
    return outcome;
  }
  outcome.differences = compareRecords(record, back.record);
  // Written only when the read-back matches the written record in every compared field.
  outcome.result =
      outcome.differences.empty() ? PutBackResult::Written : PutBackResult::ReadBackDiffers;
  return outcome;
}

}  // namespace orv
