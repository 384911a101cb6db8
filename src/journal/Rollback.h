#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/Compare.h"
#include "journal/WriteJournal.h"
#include "link/Link.h"
#include "link/Prompt.h"
#include "records/ModuleReader.h"

namespace orv {

// The names of the fields an entry changed (the field names of a comparison), in record order;
// nothing when its after-record is not known.
std::vector<std::string> changedFields(const JournalEntry& entry);

// One line of the history: time, serial, model, operation and the changed fields
// ("2026-12-14 05:03:12 10231 QVR637 download: channel 3 function, channel 3 name"; "(after not
// read back)" in place of the fields when the entry has no after-record).
std::string historyLine(const JournalEntry& entry);

// The module's entries, oldest first.
std::vector<JournalEntry> entriesOf(const std::vector<JournalEntry>& entries,
                                    const std::string& serial);

// The record module `serial` held at `time`: the before-record of its first write after it.
// Nothing when it was not written after that time.
std::optional<JournalEntry> firstWriteAfter(const std::vector<JournalEntry>& entries,
                                            const std::string& serial, std::int64_t time);
// Its n-th write counted from the last (1: the last one); nothing when there are fewer.
std::optional<JournalEntry> writeFromLast(const std::vector<JournalEntry>& entries,
                                          const std::string& serial, int n);

enum class PutBackResult { Written, NotOnBus, Failed, ReadBackDiffers };
struct PutBackOutcome {
  PutBackResult result = PutBackResult::Failed;
  std::string reason;                          // why not, for Failed
  std::vector<FieldDifference> differences;    // for ReadBackDiffers: written (file) vs read
};

// Writes `record` to its module through the transfer (an operation of its own, `operationName`,
// which the journal keeps like any other), then reads the module back and compares.
PutBackOutcome putBack(Link& link, Prompt& prompt, const ModuleRef& module,
                       const std::string& record,
                       const std::string& operationName = "put back");

}  // namespace orv
