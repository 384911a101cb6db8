/*
 * Turns IR list entries into the interface's 'P' module commands, three per entry, each text led
 * by its write digit and the two-digit entry number. irListWrites picks a record's entries by flag
 * and reads them at the record layout's positions.
 */
#include "infrared/IrListWrites.h"

#include <algorithm>

#include "link/Frame.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

namespace {

// What the list write sends of an entry (1-based entry positions).
constexpr int kDescriptionPos = 1;
constexpr int kDescriptionSent = 11;
constexpr int kCodeEndPos = 52;
constexpr int kCodeEndWidth = 21;
constexpr int kCodeStartPos = 13;
// Write 3 takes positions 13-51, the repeat count and code characters 1-38. Write 2 takes
// positions 52-72, code characters 39-59, which hold the 20-character payload from position 53.
constexpr int kCodeStartWidth = 39;

std::string trimmedRight(const std::string& text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : trimmedRight(text.substr(first));
}

std::string listWrite(const std::string& serial, char subField, int entry,
                      const std::string& text) {
  // For example, entry 7's write 2 has a text that starts "207".
  return moduleCommand('P', serial, subField + zeroFilled(entry, 2) + text);
}

}  // namespace

std::vector<std::string> irEntryWrites(const std::string& serial, int entry,
                                       const std::string& entryText) {
  // Padding first makes every field read below exist, even for a short entry.
  const std::string e = ZAROVNEJ(entryText, kIrEntryWidth);
  return {
      listWrite(serial, '1', entry, trimmed(field(e, kDescriptionPos, kDescriptionSent))),
      listWrite(serial, '2', entry, trimmed(field(e, kCodeEndPos, kCodeEndWidth))),
      listWrite(serial, '3', entry, trimmedRight(field(e, kCodeStartPos, kCodeStartWidth))),
  };
}

std::vector<std::string> irListWrites(const std::string& record, const std::vector<bool>& entries) {
  std::vector<std::string> out;
  const RecordLayout layout = recordLayoutOf(record);
  if (layout.listEntries == 0) return out;
  const std::string serial = field(record, kSerialPos, kSerialWidth);
  // Flags past the layout's entry count are ignored, and a short flag vector leaves the later
  // entries unsent.
  const int count = std::min<int>(layout.listEntries, static_cast<int>(entries.size()));
  for (int e = 1; e <= count; ++e) {
    if (!entries[e - 1]) continue;
    for (std::string& w :
         irEntryWrites(serial, e, field(record, layout.listEntryPos(e), layout.listEntryWidth)))
      out.push_back(std::move(w));
  }
  return out;
}

}  // namespace orv
