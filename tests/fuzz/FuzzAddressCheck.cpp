// The address check over fuzzed records: the map keeps its 30 rows of 50 cells with only the
// four marks, every channel's cell is inside it, and a damaged address ends the check with no
// conflicts counted; the light view's channel list is made of them too. Input lines are the records
// of the on-line modules.
#include "FuzzCheck.h"
#include "FuzzTree.h"
#include "check/AddressCheck.h"
#include "visualisation/LightScene.h"

namespace orv::fuzz {

int addressCheckOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "address check";
  const std::string input = bytes(data, size);
  for (const std::string& record : splitLines(input)) {
    for (const RecordChannel& c : recordChannels(record)) {
      check(c.bank >= 0 && c.bank <= 9, kName, "a bank that is no digit");
      check(c.address.size() == 2, kName, "an address not of two characters");
      check(c.value() >= 0 && c.value() <= 99, kName, "an address beyond 99");
      check(c.sheet == 'D' || c.sheet == 'A', kName, "a channel of no sheet");
      if (c.damaged) check(c.address == "00", kName, "a damaged address listed");
      const MapCell cell = mapCell(c);
      check(cell.row >= 0 && cell.row < kOccupancyRows && cell.column >= 0 &&
                cell.column < kOccupancyColumns,
            kName, "a channel outside the map");
    }
  }

  DeviceTree tree;
  fuzzedBusTree(tree, input);
  const AddressCheckResult r = KontrolAdr(tree);
  check(r.map.size() == static_cast<std::size_t>(kOccupancyRows), kName, "map rows");
  for (const std::string& row : r.map) {
    check(row.size() == static_cast<std::size_t>(kOccupancyColumns), kName, "map columns");
    check(row.find_first_not_of(std::string{kCellFree, kCellOne, kCellTwo, kCellMore}) ==
              std::string::npos,
          kName, "a cell of no mark");
  }
  check(r.conflicts >= 0, kName, "conflicts below zero");
  if (r.fault) check(r.conflicts == 0, kName, "conflicts counted past a damaged address");

  // The light view's channel list is made from the same records.
  int id = 0;
  for (const ChannelEntry& e : channelList(tree)) {
    check(e.id == ++id, kName, "channel list IDs not running from 1");
    check(e.mode == 'R' || e.mode == 'D', kName, "a channel of the list of no mode");
  }
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(addressCheckOne)
