#pragma once

#include <string>
#include <vector>

#include "tree/DeviceTree.h"

namespace orv {

// The occupancy map of the address window: 30 rows of 50 cells.
inline constexpr int kOccupancyRows = 30;
inline constexpr int kOccupancyColumns = 50;
// First row of each sheet; addresses above 49 of either sheet share the rows from 10 up.
inline constexpr int kDigitalBaseRow = 0;
inline constexpr int kHighAddressBaseRow = 10;
inline constexpr int kAnalogBaseRow = 20;

// Cell marks: free, one channel, two channels (one conflict), three or more.
inline constexpr char kCellFree = ' ';
inline constexpr char kCellOne = 'x';
inline constexpr char kCellTwo = 'O';
inline constexpr char kCellMore = 'M';

// Status column of the channel list (8 characters); a conflict shows text 39.
inline constexpr const char* kStatusOk = "   OK   ";
inline constexpr const char* kStatusOff = "  OFF   ";

// One output channel of a record as the conflict check sees it.
struct RecordChannel {
  char sheet = 'D';      // 'D' digital (relays, control unit, IR), 'A' analog (levels)
  int bank = 0;          // 0 to 9
  std::string address;   // two characters as listed; "00" for a channel that is off
  int number = 0;        // channel number from 1
  bool damaged = false;  // the stored address is not two digits
  int value() const;     // the address as a number (0 to 99)
};

// The channels of a DeviceRecord with their sheet, bank and address. A channel switched off
// (tens digit raised by 16) counts as "00": it is off and takes no address. An address that is
// not two digits (a damaged record) is marked `damaged` and listed as "00". The bank digit is
// read without QVF162's DALI power flag; a bank that is no digit counts as bank 0. The DALI
// gateway's group blocks follow its two input-assignment characters, so its group addresses
// are read from position 18 on.
std::vector<RecordChannel> recordChannels(const std::string& record);

// The map cell of a channel: its sheet's base row plus the bank and the address as column, or
// for an address above 49 row 10 plus the bank and column address - 50.
struct MapCell {
  int row = 0;
  int column = 0;
};
MapCell mapCell(const RecordChannel& channel);

struct AddressCheckResult {
  std::vector<std::string> map;          // kOccupancyRows rows of kOccupancyColumns cells
  std::vector<std::string> channelList;  // the address window's list, one line per channel
  int conflicts = 0;                     // conflicts among addresses above 0
  std::string statusText;                // status panel 2
  std::string statusToolTip;
  bool fault = false;  // the check ended at a damaged address: "???", no conflicts counted
};

// `KontrolAdr`: walks the on-line nodes (marker beginning with "ON") in index order, marks
// every channel's bank and address in the map, lists the channels and counts the conflicts.
// An address that is not two digits ends the check at once with the status "???" and no
// conflicts.
// Texts come from the current language.
AddressCheckResult KontrolAdr(const DeviceTree& tree);

}  // namespace orv
