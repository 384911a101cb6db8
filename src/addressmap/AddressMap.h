#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/AddressCheck.h"

namespace orv {

// Texts of the address window, by number.
inline constexpr int kAddressText = 37;
inline constexpr int kBankText = 38;
inline constexpr int kRelaysText = 98;
inline constexpr int kDimmersText = 99;
inline constexpr int kLegendText = 154;
inline constexpr int kListHeadingText = 155;

// The column rulers over the two grids: tens above, units below.
inline constexpr const char* kUpperTensRuler = "          1         2         3         4";
inline constexpr const char* kLowerTensRuler = "5         6         7         8         9";
inline constexpr const char* kUnitsRuler = "01234567890123456789012345678901234567890123456789";
inline constexpr int kBanks = 10;

// The grid row labels `Ta(0)` to `Ta(29)`: relay rows of the upper grid from 0, the lower grid's
// rows (both kinds) from 10, dimmer rows of the upper grid from 20.
inline constexpr int kRelayRowLabel = kDigitalBaseRow;
inline constexpr int kLowerRowLabel = kHighAddressBaseRow;
inline constexpr int kDimmerRowLabel = kAnalogBaseRow;

// The window's contents: the 30 row texts and the channel list sorted as the list shows it
// (dimmer-type channels first, then by bank and address).
struct AddressMapContents {
  std::vector<std::string> rows;
  std::vector<std::string> list;
};
AddressMapContents addressMapContents(const AddressCheckResult& check);

// A line of the channel list read back.
struct ChannelListLine {
  char sheet = 'D';  // 'A' dimmer-type, 'D' relay-type
  int bank = 0;
  int address = 0;
  char kind = ' ';  // the model's kind letter (line position 20)
  int channel = 0;  // from 1
  int node = 0;     // tree index
};
// Nothing for a line that is not one of the list's.
std::optional<ChannelListLine> parseChannelListLine(const std::string& line);

// The line's channel is shown among the dimmer rows (else the relay rows).
bool showsDimmerRows(const ChannelListLine& line);

// Where the cursor cell `AdKur` goes: the grid (upper for addresses 0 to 49), the bank row in it,
// the column from 0, and the row label it lies on.
struct CursorCell {
  bool lowerGrid = false;
  int bank = 0;
  int column = 0;
  int rowLabel = 0;
};
CursorCell cursorCell(const ChannelListLine& line);

// The editor control that takes the focus for the line's channel: the relay's function box, the
// level row's enable box when it is shown (else its function box), the IR channel's name, the
// control unit's address box.
std::string channelControlName(const ChannelListLine& line, bool enableBoxShown);

}  // namespace orv
