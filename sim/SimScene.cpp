/*
 * Parses a key start frame body and runs that key's scene against the modules of one SimBus. The
 * control unit is the first module with a key area whose bank and two-digit unit address match.
 * Its cue rows for the key are read in order until the first blank row. Each row's target bank and
 * address reach every module on that bank, so one row can change channels on several modules.
 * Scene rows call back into the same walk for another unit's key, with the nesting depth bounded.
 */
#include "SimScene.h"

#include <optional>

#include "SimBus.h"
#include "link/Frame.h"
#include "records/CueRowFormat.h"
#include "records/DeviceRecord.h"
#include "records/RecordText.h"

namespace orv::sim {

namespace {

// Scenes that start scenes: a loop of units starting one another ends after this many.
constexpr int kMaxSceneDepth = 4;
constexpr const char* kRelayOn = ":00";
constexpr const char* kRelayOff = "000";

// Parses the whole text as a decimal number: "07" gives 7, while empty text, " 7" or "7a" give
// nothing, so a field with any padding counts as absent.
std::optional<int> digits(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A unit address field that is not two digits parses to nothing, which never equals an int, so
// such a unit is never found; nullptr when no module matches.
SimModule* unitAt(SimBus& bus, int bank, int unitAddress) {
  for (std::size_t i = 0; i < bus.moduleCount(); ++i) {
    SimModule& m = bus.moduleAt(i);
    if (m.layout().blockKind != BlockKind::KeyArea || m.bank() != bank) continue;
    if (digits(field(m.record(), kUnitAddressPos, 2)) == unitAddress) return &m;
  }
  return nullptr;
}

// Every module on the bank is visited, not just the first, and a module with no level channel at
// the address is left unchanged.
void setLevels(SimBus& bus, int bank, int address, int percent) {
  for (std::size_t i = 0; i < bus.moduleCount(); ++i) {
    SimModule& m = bus.moduleAt(i);
    if (m.bank() != bank) continue;
    for (int ch : m.levelChannelsAt(address)) m.setLevel(ch, percent);
  }
}

void setOutputs(SimBus& bus, int bank, int address, bool on) {
  for (std::size_t i = 0; i < bus.moduleCount(); ++i) {
    SimModule& m = bus.moduleAt(i);
    if (m.bank() != bank) continue;
    for (int ch : m.relayChannelsAt(address)) m.setOutput(ch, on);
  }
}

// False only for a missing unit or a key outside 1 to the unit's channel count; a key whose rows
// change nothing still gives true.
bool runKey(SimBus& bus, int bank, int unitAddress, int key, int depth) {
  SimModule* unit = unitAt(bus, bank, unitAddress);
  if (!unit || key < 1 || key > unit->layout().channels) return false;
  for (int r = 0; r < unit->layout().cueRows; ++r) {
    const std::string row = field(unit->record(), unit->layout().cueRowPos(key, r), kCueRowWidth);
    // Rows after the first blank row are never read, even if they hold cues.
    if (blankRow(row)) break;
    const auto address = digits(keyField(row, kCueAddress));
    const auto targetBank = digits(keyField(row, kCueBank));
    const std::string parameter = keyField(row, kCueParameter);
    // A row whose address or bank field is not all digits is skipped, and the walk goes on with
    // the next row.
    if (!address || !targetBank) continue;
    switch (cueType(row)) {
      case kCueDimmer:
        // The parameter is in tenths: "850" sets 85 percent, and "855" also gives 85 because the
        // division truncates.
        if (const auto level = digits(parameter))
          setLevels(bus, *targetBank, *address, *level / 10);
        break;
      case kCueRelay:
        // Only the exact off text switches off; the on text or any all-digit parameter (a timed
        // row) switches on.
        if (parameter == kRelayOff)
          setOutputs(bus, *targetBank, *address, false);
        else if (parameter == kRelayOn || digits(parameter))
          setOutputs(bus, *targetBank, *address, true);
        break;
      case kCueScene:
        // The start frame runs at depth 0, so nested scene starts stop after four levels and a
        // scene row at depth 4 is ignored.
        if (const auto scene = digits(parameter); scene && depth < kMaxSceneDepth)
          runKey(bus, *targetBank, *address, *scene, depth + 1);
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

// Byte layout of the body: 0 and 1 "fP", 2 bank, 3 and 4 unit address, 5 STX, 6 and 7 key, then
// exactly "B". For example "fP312", STX, "05B" gives bank 3, unit 12, key 5. The size test runs
// first so that body[5] is never read past the end.
bool runKeyStart(SimBus& bus, const std::string& body) {
  // "fP", bank, two address digits, STX, two key digits, "B".
  if (body.size() < 9 || body.compare(0, 2, "fP") != 0 || body[5] != STX) return false;
  const auto bank = digits(body.substr(2, 1));
  const auto unitAddress = digits(body.substr(3, 2));
  const auto key = digits(body.substr(6, 2));
  if (!bank || !unitAddress || !key || body.substr(8) != "B") return false;
  return runKey(bus, *bank, *unitAddress, *key, 0);
}

}  // namespace orv::sim
