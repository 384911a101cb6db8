/*
 * Builds the address window's contents from an address check result and reads a channel list line
 * back into its sheet, bank, address, kind letter, channel and tree node. From a read line it
 * works out where the cursor cell goes and which editor control takes the focus. List line
 * positions count from 1.
 */
#include "addressmap/AddressMap.h"

#include <algorithm>
#include <cctype>

#include "records/ModelTraits.h"

namespace orv {
namespace {

// Character positions of a list line (from 1).
constexpr int kSheetPos = 1;
constexpr int kBankPos = 2;
constexpr int kAddressPos = 4;
constexpr int kKindPos = 20;
constexpr int kChannelPos = 33;
constexpr int kShortestLine = kChannelPos;

bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

AddressMapContents addressMapContents(const AddressCheckResult& check) {
  AddressMapContents c;
  // Missing rows are filled with free cells and extra rows are cut, so the window always gets
  // kOccupancyRows rows.
  c.rows = check.map;
  c.rows.resize(kOccupancyRows, std::string(kOccupancyColumns, kCellFree));
  c.list = check.channelList;
  // A plain string sort: the leading sheet letter puts 'A' lines before 'D' lines, then bank and
  // address order them.
  std::sort(c.list.begin(), c.list.end());
  return c;
}

std::optional<ChannelListLine> parseChannelListLine(const std::string& line) {
  // Shorter than position 33 means the channel digit cannot be there.
  if (static_cast<int>(line.size()) < kShortestLine) return std::nullopt;
  // Converts the 1-based positions to indices: at(1) is line[0].
  auto at = [&line](int pos) { return line[pos - 1]; };
  ChannelListLine l;
  l.sheet = at(kSheetPos);
  if ((l.sheet != 'A' && l.sheet != 'D') || !isDigit(at(kBankPos)) || !isDigit(at(kAddressPos)) ||
      !isDigit(at(kAddressPos + 1)) || !isDigit(at(kChannelPos)))
    return std::nullopt;
  l.bank = at(kBankPos) - '0';
  l.address = (at(kAddressPos) - '0') * 10 + (at(kAddressPos + 1) - '0');
  l.kind = at(kKindPos);
  // The channel is the run of digits starting at position 33, for example "12 ..." gives 12.
  std::size_t end = kChannelPos - 1;
  while (end < line.size() && isDigit(line[end])) ++end;
  l.channel = std::stoi(line.substr(kChannelPos - 1, end - (kChannelPos - 1)));
  // The node's index ends the line.
  std::size_t start = line.size();
  while (start > end && isDigit(line[start - 1])) --start;
  // Nothing when no digits end the line, because the node index would be missing.
  if (start == line.size() || start == end) return std::nullopt;
  l.node = std::stoi(line.substr(start));
  return l;
}

bool showsDimmerRows(const ChannelListLine& line) {
  // The dimmer-type kinds (dimmer family, DALI groups, amplifier, climate) are the analog sheet.
  return line.sheet == 'A';
}

// Addresses from the column count upward go to the lower grid. With the header's numbering,
// address 63 on bank 2 gives column 13 on row label 12.
CursorCell cursorCell(const ChannelListLine& line) {
  CursorCell c;
  c.bank = line.bank;
  c.lowerGrid = line.address >= kOccupancyColumns;
  c.column = c.lowerGrid ? line.address - kOccupancyColumns : line.address;
  const int base =
      c.lowerGrid ? kLowerRowLabel : (showsDimmerRows(line) ? kDimmerRowLabel : kRelayRowLabel);
  c.rowLabel = base + line.bank;
  return c;
}

// Relay and IR controls carry the kind's prefix and the channel number, for example prefix plus
// "Fun(3)". A scene target gets the unit address box with no number, and level and other kinds
// fall through to the level row's box.
std::string channelControlName(const ChannelListLine& line, bool enableBoxShown) {
  const std::string n = "(" + std::to_string(line.channel) + ")";
  // The control that holds the channel's address, by the editor's own prefix.
  const ModelTraits& traits = kindTraits(line.kind);
  const std::string prefix(traits.controlPrefix);
  switch (traits.target) {
    case CueTarget::Relay:
      return prefix + "Fun" + n;
    case CueTarget::Ir:
      return prefix + "Kan" + n;
    case CueTarget::Scene:
      return prefix + "AdrZar";
    case CueTarget::Level:
    case CueTarget::None:
      break;
  }
  return (enableBoxShown ? "StmEnb" : "StmFun") + n;
}

}  // namespace orv
