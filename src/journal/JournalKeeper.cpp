/*
 * Journals each module before the program changes it. beforeChange gets the module's prior record,
 * either a read cached by moduleRead within kJournalFreshMs or a fresh readModule through the
 * lookup, appends it as a before-line and keeps the entry's id in waiting_. A later moduleRead or
 * recordKnown appends the matching after-line and closes that entry. beginOperation and
 * endOperation nest by a depth count, and only the outermost pair numbers the operation and clears
 * entered_ and refused_, so a module gets one entry and one refusal message per operation.
 * beforeChange and moduleRead first call followConnection, which drops cached reads and open
 * entries when the connection text changes.
 */
#include "journal/JournalKeeper.h"

#include "records/FileSystem.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "records/ZarFile.h"
#include "text/OwnTexts.h"

namespace orv {

namespace {

// Only the first "%1" and the first "%2" are replaced, in that order, and a missing mark is
// skipped; e.g. "cannot read %2: %1" with why "timeout" and serial "10231" gives "cannot read
// 10231: timeout".
std::string withArguments(std::string text, const std::string& why, const std::string& serial) {
  for (const auto& [mark, value] : {std::pair{"%1", why}, std::pair{"%2", serial}}) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, 2, value);
  }
  return text;
}

}  // namespace

// Entries are stamped by now_ in wall seconds (journalNow unless setWallClock replaces it), while
// the freshness of cached reads is measured with clock_'s milliseconds.
JournalKeeper::JournalKeeper(Link& link, Prompt& prompt, Clock& clock)
    : link_(link), prompt_(prompt), clock_(clock), now_(journalNow) {}

void JournalKeeper::setFolder(const std::filesystem::path& folder) {
  folder_ = folder;
}

std::string JournalKeeper::connection() const {
  // A text given by setConnection wins; otherwise the transport's identity is used, and "bus" when
  // there is no transport or its identity is empty.
  if (!connection_.empty()) return connection_;
  const std::string told = link_.transport() ? link_.transport()->identity() : std::string();
  return told.empty() ? "bus" : told;
}

JournalFile JournalKeeper::file() const {
  // A new JournalFile is built on each call, so a changed connection switches to another file with
  // no state to reset.
  return JournalFile(folder_ / journalFileName(connection()), maxBytes_);
}

void JournalKeeper::beginOperation(const std::string& name) {
  // depth_ counts nesting, so a nested operation's name is ignored and its writes join the outer
  // operation's entries. Numbers start at 1, leaving 0 to mean no operation.
  if (depth_++ > 0) return;
  operationName_ = name;
  operationNumber_ = nextOperation_++;
  entered_.clear();
  refused_.clear();
}

void JournalKeeper::endOperation() {
  // An end at depth 0 is ignored; only the end that brings the depth back to 0 clears the
  // operation's state.
  if (depth_ == 0 || --depth_ > 0) return;
  operationNumber_ = 0;
  operationName_.clear();
  entered_.clear();
  refused_.clear();
}

void JournalKeeper::refuse(const std::string& serial, const std::string& text) {
  // Told once an operation; writes outside one are held back each, and told each.
  if (operationNumber_ != 0) refused_.insert(serial);
  prompt_.message(text);
}

std::optional<std::string> JournalKeeper::recordBefore(const std::string& serial,
                                                       std::string& why) {
  // A cached read counts while it is at most ten minutes old; e.g. read at 1000 ms and checked at
  // 600500 ms it is used, and checked at 601001 ms the module is read again.
  const auto last = lastRead_.find(serial);
  if (last != lastRead_.end() && clock_.nowMs() - last->second.atMs <= kJournalFreshMs)
    return last->second.record;
  // With no lookup set, every module is treated as unknown.
  const std::optional<ModuleRef> module = lookup_ ? lookup_(serial) : std::nullopt;
  if (!module) {
    why = ownText(OwnText::JournalModuleUnknown);
    return std::nullopt;
  }
  const ModuleRead got = readModule(link_, prompt_, *module);
  if (got.outcome != ReadOutcome::Read) {
    // The read's own error when it gives one, else the unknown-module text.
    why = got.error.empty() ? ownText(OwnText::JournalModuleUnknown) : got.error;
    return std::nullopt;
  }
  return got.record;
}

bool JournalKeeper::beforeChange(const std::string& serial) {
  // A switched-off journal lets every write through and keeps nothing.
  if (!enabled_) return true;
  followConnection();
  if (operationNumber_ != 0) {
    // Within an operation, a refused module stays refused with no retry and no second message, and
    // a module already entered needs no second entry.
    if (refused_.count(serial)) return false;
    if (entered_.count(serial)) return true;
  } else {
    // Writes of no operation join the module's entry until the module is read again.
    const auto open = waiting_.find(serial);
    if (open != waiting_.end() && open->second.operation == 0) return true;
  }
  std::string why;
  const std::optional<std::string> before = recordBefore(serial, why);
  if (!before) {
    refuse(serial, withArguments(ownText(OwnText::JournalModuleNotRead), why, serial));
    return false;
  }
  JournalEntry entry;
  entry.time = now_();
  // Seconds, process number and this keeper's counter, e.g. 1000-42-3, so two processes writing
  // the same file in the same second still make different ids.
  entry.id = std::to_string(entry.time) + "-" + std::to_string(os::processNumber()) + "-" +
             std::to_string(++entryCount_);
  // followConnection has just set lastConnection_, so it names the connection the before-record
  // came through.
  entry.connection = lastConnection_;
  entry.serial = serial;
  entry.model = field(*before, kModelPos, kModelWidth);
  // Records too short to reach kFirmwarePos leave the firmware empty.
  entry.firmware = before->size() >= static_cast<std::size_t>(kFirmwarePos)
                       ? firmwareText(charAt(*before, kFirmwarePos))
                       : std::string();
  entry.operation = operationNumber_ != 0 ? operationName_ : std::string(operation::kWrite);
  entry.before = *before;
  // The before-line must be on disk before true is returned; if appending fails, the write is
  // refused and the message says how to switch the journal off.
  const std::string failed = file().append(beforeLine(entry));
  if (!failed.empty()) {
    refuse(serial, withArguments(ownText(OwnText::JournalNotWritten), failed, serial) + " " +
                       (offHint_ ? offHint_() : ownText(OwnText::JournalOffHint)));
    return false;
  }
  if (operationNumber_ != 0) entered_.insert(serial);
  // A new entry replaces any open one for this serial, so only the newest entry waits for the next
  // after-record.
  waiting_[serial] = {entry.id, operationNumber_};
  // The module is about to change: its last record is no longer what it holds.
  lastRead_.erase(serial);
  return true;
}

void JournalKeeper::complete(const std::string& serial, const std::string& record) {
  const auto open = waiting_.find(serial);
  // Records of modules with no open entry are ignored.
  if (open == waiting_.end()) return;
  // An after-record that cannot be written costs nothing that could not be put back: the entry
  // stands with its before-record.
  file().append(afterLine(open->second.id, now_(), record));
  // Erased after appending, so a later read of the module does not complete the entry twice.
  waiting_.erase(open);
}

void JournalKeeper::followConnection() {
  const std::string now = connection();
  if (now == lastConnection_) return;
  // Another bus: what was read of the last one says nothing about this one.
  lastConnection_ = now;
  lastRead_.clear();
  waiting_.clear();
}

void JournalKeeper::moduleRead(const std::string& serial, const std::string& record) {
  followConnection();
  // The record is cached even while the journal is off, so it can serve as a fresh before-record
  // once the journal is switched on.
  lastRead_[serial] = {record, clock_.nowMs()};
  if (enabled_) complete(serial, record);
}

void JournalKeeper::recordKnown(const std::string& serial, const std::string& record) {
  // Unlike moduleRead, it neither follows the connection nor caches the record; it only closes an
  // open entry.
  if (enabled_) complete(serial, record);
}

}  // namespace orv
