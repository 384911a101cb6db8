#include "AddressCheck.h"

#include <algorithm>
#include <cctype>

#include "records/ModelTraits.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"

namespace orv {

namespace {

constexpr int kDaliGroups = 15;
constexpr int kControlUnitAddressPos = 18;
// A tens character at or above this code is a digit raised by 16: the channel is switched off.
constexpr int kSwitchedOffCode = 64;
constexpr const char* kOffAddress = "00";
constexpr int kConflictText = 39;
constexpr int kConflictCountText = 100;
constexpr int kNoConflictText = 101;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int code(char c) {
  return static_cast<unsigned char>(c);
}

// Where channel i (from 0) keeps its address and which sheet it is on; false for a kind of
// record that has no addressed outputs.
bool addressSpot(const std::string& record, int i, int* pos, char* sheet) {
  const ModelTraits& traits = familyTraits(field(record, kModelPos, kModelWidth));
  switch (traits.addressSpot) {
    case AddressSpot::ChannelBlocks: {
      const int blockWidth = traits.layoutAt(charAt(record, kFirmwarePos)).blockWidth;
      *pos = traits.headerLength + 1 + blockWidth * i;
      break;
    }
    case AddressSpot::UnitAddress:
      *pos = kControlUnitAddressPos;
      break;
    case AddressSpot::None:
      return false;
  }
  *sheet = static_cast<char>(traits.addressSheet);
  return true;
}

int channelCount(const std::string& record) {
  // Any other model takes its channel count from one digit; a non-digit gives no channels.
  if (field(record, kModelPos, kModelWidth) == kModelDaliGateway) return kDaliGroups;
  const char digit = charAt(record, kChannelDigitPos);
  return isDigit(digit) ? digit - '0' : 0;
}

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    // Only ASCII is lowered; bytes of 128 or more stay as they are, so multi-byte text is not
    // touched by tolower.
    return code(c) < 128 ? static_cast<char>(std::tolower(code(c))) : c;
  });
  return text;
}

std::string listLine(const RecordChannel& channel, const std::string& status,
                     const std::string& record, int nodeIndex) {
  // The line ends with the node's tree index after the channel number.
  return std::string(1, channel.sheet) + std::to_string(channel.bank) + " " + channel.address +
         "  " + status + "  " + field(record, kModelPos, kModelWidth) + "  " +
         field(record, kSerialPos, kSerialWidth) + "  " + std::to_string(channel.number) +
         "      " + std::to_string(nodeIndex);
}

}  // namespace

int RecordChannel::value() const {
  // "47" gives 47; recordChannels replaces anything but two digits with "00".
  return (address[0] - '0') * 10 + (address[1] - '0');
}

std::vector<RecordChannel> recordChannels(const std::string& record) {
  std::vector<RecordChannel> channels;
  // The bank is read once with its flag stripped and holds for every channel of the record.
  const FlaggedDigit bank = decodeDisabledFlag(charAt(record, kBankPos));
  const int count = channelCount(record);
  for (int i = 0; i < count; ++i) {
    RecordChannel channel;
    int pos = 0;
    // A kind without addressed outputs gives no channels at all.
    if (!addressSpot(record, i, &pos, &channel.sheet)) break;
    channel.bank = isDigit(bank.digit) ? bank.digit - '0' : 0;
    channel.number = i + 1;
    channel.address = field(record, pos, 2);
    const bool digits =
        channel.address.size() == 2 && isDigit(channel.address[0]) && isDigit(channel.address[1]);
    // Only the analog sheet can switch a channel off; such a channel becomes "00" and is not
    // damaged.
    const bool switchedOff = channel.sheet == 'A' && !channel.address.empty() &&
                             code(channel.address[0]) >= kSwitchedOffCode;
    channel.damaged = !switchedOff && !digits;
    if (switchedOff || !digits) channel.address = kOffAddress;
    channels.push_back(channel);
  }
  return channels;
}

MapCell mapCell(const RecordChannel& channel) {
  // Bank 2 with address 73 goes to row 12, column 23; analog bank 2 with address 12 goes to row
  // 22, column 12.
  const int address = channel.value();
  if (address >= kOccupancyColumns)
    return {kHighAddressBaseRow + channel.bank, address - kOccupancyColumns};
  const int base = channel.sheet == 'A' ? kAnalogBaseRow : kDigitalBaseRow;
  return {base + channel.bank, address};
}

constexpr const char* kFaultText = "???";

AddressCheckResult KontrolAdr(const DeviceTree& tree) {
  AddressCheckResult result;
  result.map.assign(kOccupancyRows, std::string(kOccupancyColumns, kCellFree));
  const std::string conflict = RE(kConflictText);
  for (int index = 1; index <= tree.count(); ++index) {
    const TreeNode& node = tree.node(index);
    if (!inOnLineView(nodeKindOf(node.tag))) continue;
    const std::string record = node.record();
    for (const RecordChannel& channel : recordChannels(record)) {
      if (channel.damaged) {
        // A damaged record ends the check: its result could not be trusted.
        result.conflicts = 0;
        result.statusText = kFaultText;
        result.statusToolTip.clear();
        result.fault = true;
        return result;
      }
      const MapCell cell = mapCell(channel);
      char& mark = result.map[cell.row][cell.column];
      std::string status = kStatusOk;
      // A second channel on a cell turns its mark into O, a third or more into M; the first
      // channel keeps OK and only the later ones are listed as conflicts.
      if (mark == kCellOne || mark == kCellTwo || mark == kCellMore) {
        mark = mark == kCellOne ? kCellTwo : kCellMore;
        status = conflict;
        if (channel.value() > 0) ++result.conflicts;
      } else {
        mark = kCellOne;
      }
      if (channel.value() == 0) status = kStatusOff;
      result.channelList.push_back(listLine(channel, status, record, index));
    }
  }
  if (result.conflicts > 0) {
    result.statusText = lowerCase(conflict);
    result.statusToolTip = RE(kConflictCountText) + std::to_string(result.conflicts);
  } else {
    result.statusText = "OK";
    result.statusToolTip = RE(kNoConflictText);
  }
  return result;
}

}  // namespace orv
