/*
 * Helpers over the IR list text of 64 entries of 72 characters: cutting it from a record and into
 * entries, writing a field of one entry, building a displayed row with an optional library lookup,
 * and flagging entries that differ from a previous text. All positions are 1-based.
 */
#include "infrared/IrList.h"

#include "infrared/IrCode.h"
#include "records/RecordText.h"

namespace orv {

std::string irTrimmed(const std::string& text) {
  // Only spaces are trimmed; an empty or all-blank text gives "".
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string irListText(const std::string& record) {
  return ZAROVNEJ(record, kIrListEntries * kIrListEntryWidth, kIrListStart);
}

std::string irListEntry(const std::string& listText, int e) {
  // Entry e starts at (e-1)*72+1, so entry 2 covers 73-144.
  return ZAROVNEJ(listText, kIrListEntryWidth, (e - 1) * kIrListEntryWidth + 1);
}

bool irEntryHoldsCode(const std::string& entry) {
  return !irTrimmed(field(entry, kIrListPayloadPos, kIrListPayloadWidth)).empty();
}

void IRzmenTEXT(std::string& listText, const std::string& text, int row, int from, int width) {
  // An out-of-range request changes nothing; the field must end inside the entry, e.g. from 53
  // with width 20 ends at 72.
  if (row < 1 || row > kIrListEntries || from < 1 || from + width - 1 > kIrListEntryWidth) return;
  // A short text is first padded to the full 4608 characters so that the target position exists.
  if (static_cast<int>(listText.size()) < kIrListEntries * kIrListEntryWidth)
    listText.resize(kIrListEntries * kIrListEntryWidth, ' ');
  setField(listText, (row - 1) * kIrListEntryWidth + from, ZAROVNEJ(text, width));
}

IrListRow irListRow(const std::string& listText, int r, const IrNameLookup& lookup) {
  const std::string entry = irListEntry(listText, r);
  IrListRow row;
  row.number = std::to_string(r);
  row.repeat = field(entry, kIrRepeatPos, 1);
  row.description = irTrimmed(field(entry, kIrDescriptionPos, kIrDescriptionWidth));
  row.content = irTrimmed(field(entry, kIrListPayloadPos, kIrListPayloadWidth));
  // The key is the protocol digit at entry position 14 followed by the trimmed payload, the form
  // ZjistiJmenoIR matches; a blank payload asks nothing.
  if (lookup && !row.content.empty())
    row.command = lookup(field(entry, kIrListCodePos, 1) + row.content);
  return row;
}

std::vector<bool> irChangedRows(const std::string& shown, const std::string& previous) {
  std::vector<bool> changed(kIrListEntries);
  // Entries are padded before comparing, so a missing tail compares equal to blank entries.
  for (int e = 1; e <= kIrListEntries; ++e)
    changed[e - 1] = irListEntry(shown, e) != irListEntry(previous, e);
  return changed;
}

std::string irLibraryDescription(const std::string& command, const std::string& device,
                                 const std::string& manufacturer) {
  // Each part is cut to 3 bytes: "Power", "TV" and "Sony" give "Pow TV Son", padded to 12. At most
  // 11 characters come out, so nothing is lost to the width.
  return ZAROVNEJ(
      command.substr(0, 3) + " " + device.substr(0, 3) + " " + manufacturer.substr(0, 3),
      kIrDescriptionWidth);
}

}  // namespace orv
