/*
 * Prints a control unit's key areas as scenes. runKeys checks the arguments, scans the bus and
 * reads every module. It then takes the node whose text equals SERIAL and requires a complete
 * key-area record. printKey prints each key: a header line, then one line for each cue row. Each
 * row is decoded with decodeCueRow, and its target's name is looked up with NajdiJmeno against the
 * tree and the unit's top node.
 */
#include "KeyCommands.h"

#include <iomanip>
#include <sstream>

#include "BusCommands.h"
#include "controlunit/CueRow.h"
#include "controlunit/KeyArea.h"
#include "controlunit/TargetNames.h"
#include "records/DeviceRecord.h"
#include "scan/ReadAllModules.h"
#include "tree/DeviceTree.h"

namespace orv::cli {

namespace {

// Decimal separator passed to tenthsText and decodeCueRow for the fade and cue values.
constexpr char kSeparator = '.';

std::string rowKind(const CueListItem& item) {
  // A parameter ending in "key" marks an enable row, whatever the icon says.
  const bool enable = item.parameter.size() >= 3 &&
                      item.parameter.compare(item.parameter.size() - 3, 3, "key") == 0;
  if (enable) return "enable";
  switch (item.icon) {
    case kCueIconDimmer:
      return "dimmer";
    case kCueIconRelay:
      return "relay";
    case kCueIconIr:
      return "IR";
    case kCueIconWait:
      return "wait";
    case kCueIconScene:
      return "scene";
    default:
      return "unknown";
  }
}

std::string ledText(const LedStates& leds) {
  std::string text;
  // Each state becomes one character offset from '0', so states {0,1,2} print as "012".
  for (int state : leds) text += static_cast<char>('0' + state);
  return text;
}

void printKey(const DeviceTree& tree, const std::string& top, const DeviceRecord& unit, int key,
              std::ostream& out) {
  const std::string area = unit.keyArea(key);
  const KeyAreaShape shape = keyAreaShape(unit.firmwareChar());
  out << "Key " << key << " \"" << printable(keyNameOf(area)) << "\" long "
      << tenthsText(fadeTenths(area, kKeyFadeLong), kSeparator) << " s, short "
      << tenthsText(fadeTenths(area, kKeyFadeShort), kSeparator) << " s, LEDs "
      << ledText(keyLeds(area)) << ", start \"" << printable(keyField(area, kKeyStartTime))
      << "\"\n";
  // Rows are numbered from 1 in the order cueRowsOf returns them.
  int n = 0;
  for (const std::string& row : cueRowsOf(area, shape)) {
    const int t = cueType(row);
    char kind = '\0';
    // Only the two enable row types look up a letter; kind stays '\0' unless the lookup returns
    // exactly one character.
    if (t == kCueEnableLevelOrUnit || t == kCueEnableRelayOrIr) {
      const std::string letter = NajdiJmeno(tree, digitsValue(keyField(row, kCueBank)),
                                            digitsValue(keyField(row, kCueAddress)), t + 94, top,
                                            std::max(0, digitsValue(cueRowTail(row))));
      if (letter.size() == 1) kind = letter[0];
    }
    CueListItem item = decodeCueRow(row, ++n, kind, kSeparator);
    const int bank = digitsValue(item.bank);
    // The target name is looked up only when the bank field gives a non-negative value; otherwise
    // the decoded name is kept.
    if (bank >= 0)
      item.name = NajdiJmeno(tree, bank, static_cast<int>(leadingNumber(item.address)),
                             item.icon - kCueIconDimmer, top,
                             static_cast<int>(leadingNumber(item.parameter)));
    std::ostringstream line;
    line << "  " << std::setw(3) << item.number << "  " << std::left << std::setw(7)
         << rowKind(item) << std::right << " B " << item.bank << "  Adr " << std::setw(2)
         << item.address << "  " << std::left << std::setw(10) << item.parameter;
    if (item.icon == kCueIconUnknown) line << "  \"" << printable(item.kept) << "\"";
    line << "  " << printable(item.name);
    std::string text = line.str();
    // Trims the padding that setw leaves after an empty name or parameter; a line of only spaces
    // becomes empty.
    text.erase(text.find_last_not_of(' ') + 1);
    out << text << "\n";
  }
}

}  // namespace

int runKeys(Link& link, Prompt& prompt, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err) {
  if (args.empty() || args.size() > 2) {
    err << "orv-cli: keys needs SERIAL and may take one KEY\n";
    return 2;
  }
  int only = 0;
  if (args.size() == 2) {
    only = digitsValue(args[1]);
    // KEY must be 1 to 24 here; the unit's real key count is checked after the read.
    if (only < 1 || only > 24) {
      err << "orv-cli: KEY is a number from 1 to 24\n";
      return 2;
    }
  }
  DeviceTree tree;
  if (!scanOnce(link, tree, err)) return 1;
  ReadAllHooks hooks;
  ObnovTagONL(link, prompt, tree, hooks);
  int node = 0;
  // Every module node is compared, and the last match wins; 0 means none matched.
  for (int n : moduleNodes(tree))
    if (tree.node(n).text == args[0]) node = n;
  if (node == 0) {
    err << "orv-cli: no module " << printable(args[0]) << " on the bus\n";
    return 1;
  }
  const DeviceRecord unit(tree.node(node).record());
  // The record must use the key-area layout and be complete; an empty text is reported as not
  // read, any other text as not a control unit.
  if (unit.layout().blockKind != BlockKind::KeyArea || !unit.complete()) {
    err << "orv-cli: module " << printable(args[0])
        << (unit.text().empty() ? " not read" : " is no control unit") << "\n";
    return 1;
  }
  const int keys = unit.layout().channels;
  // Exit 2 rather than 1: a KEY beyond the unit's count is an argument mistake.
  if (only > keys) {
    err << "orv-cli: the unit has " << keys << " keys\n";
    return 2;
  }
  const std::string top = topNodeText(tree, node);
  // With KEY given, only that key is printed; otherwise keys 1 through the unit's count are
  // printed.
  for (int key = only ? only : 1; key <= (only ? only : keys); ++key)
    printKey(tree, top, unit, key, out);
  return 0;
}

}  // namespace orv::cli
