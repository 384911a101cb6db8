#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orv {

// The IR interface's list of 64 codes, held as one text of 64 entries of 72 characters
// (`IroTextListu`), as the record holds it from position 64.
inline constexpr int kIrListEntries = 64;
inline constexpr int kIrListEntryWidth = 72;
inline constexpr int kIrListStart = 64;  // record position of the list
inline constexpr int kIrDescriptionPos = 1;
inline constexpr int kIrDescriptionWidth = 12;
inline constexpr int kIrDescriptionEditWidth = 11;  // what the description box takes
inline constexpr int kIrRepeatPos = 13;
inline constexpr int kIrListCodePos = 14;     // the `IrCodeText`, 59 characters
inline constexpr int kIrListPayloadPos = 53;  // its payload, 20 characters
inline constexpr int kIrListPayloadWidth = 20;

// The list text of a record: from position 64, padded or cut to the 64 entries.
std::string irListText(const std::string& record);

// Entry e (1-based) of the list text, 72 characters.
std::string irListEntry(const std::string& listText, int e);

// An entry holds a code when its payload (entry positions 53-72) is not blank.
bool irEntryHoldsCode(const std::string& entry);

// `IRzmenTEXT`: writes `text`, padded or cut to `width`, at position `from` of entry `row`.
void IRzmenTEXT(std::string& listText, const std::string& text, int row, int from, int width);

// The library name of a code (`ZjistiJmenoIR`), asked with the protocol digit and payload.
using IrNameLookup = std::function<std::string(const std::string& key)>;

// The five cells of list row r: "#", "x", "Name", "Command", "Obsah".
struct IrListRow {
  std::string number;       // r
  std::string repeat;       // entry position 13
  std::string description;  // entry positions 1-12, trimmed
  std::string command;      // the library name of the entry's code; "" when not in the library
  std::string content;      // entry positions 53-72, trimmed
};
IrListRow irListRow(const std::string& listText, int r, const IrNameLookup& lookup);

// Rows (index 0 = entry 1) whose 72 characters differ between the shown list text and its
// previous value: they are drawn red and bold, and only they are downloaded.
std::vector<bool> irChangedRows(const std::string& shown, const std::string& previous);

// The description a library command gets in the list: the first three letters of command,
// device and manufacturer, separated by single spaces, padded to 12.
std::string irLibraryDescription(const std::string& command, const std::string& device,
                                 const std::string& manufacturer);

// Text without leading and trailing spaces.
std::string irTrimmed(const std::string& text);

}  // namespace orv
