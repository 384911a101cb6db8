#include "controlunit/TargetNames.h"

#include <optional>
#include <string_view>

#include "controlunit/KeyArea.h"
#include "records/DeviceRecord.h"
#include "startup/DeviceTree.h"

namespace orv {

namespace {

constexpr std::string_view kTargetLetters = "RDBFAWET";
constexpr int kIrDefaultEntry = 100;  // a parameter below 1 asks for this entry

bool wanted(char letter, int kind) {
  switch (letter) {
    case 'R':
      return kind == kTargetRelay || kind == kTargetRelayOrIrLetter;
    case 'D':
    case 'F':
    case 'A':
    case 'T':
    case 'B':
      return kind == kTargetDimmer || kind == kTargetLevelOrUnitLetter;
    case 'W':
      return kind == kTargetIr || kind == kTargetRelayOrIrLetter;
    case 'E':
      return kind == kTargetScene || kind == kTargetLevelOrUnitLetter;
    default:
      return false;
  }
}

// The letter the caller gets for a module kind: the dimmer family and the amplifier are "D".
char resultLetter(char letter) {
  return letter == 'R' || letter == 'W' || letter == 'E' ? letter : 'D';
}

// The name a matching module gives, or nothing when none of its channels is the target.
std::optional<std::string> nameIn(const DeviceRecord& r, int address, int parameter) {
  const char letter = r.kindLetter();
  if (letter == 'E') {
    if (r.unitAddress() != address) return std::nullopt;
    const KeyAreaShape shape = keyAreaShape(r.firmwareChar());
    if (parameter <= 0 || parameter > shape.keys) return kNotExist;
    return keyNameOf(r.keyArea(parameter));
  }
  // The channel count: the DALI gateway's 15 groups, else the model name's digit.
  const int channels = r.model() == kModelDaliGateway ? 15 : std::max(0, r.channelDigit());
  for (int c = 1; c <= channels; ++c) {
    if (r.address(c).value != address) continue;
    if (letter != 'W') return r.name(c);
    const int entry = parameter < 1 ? kIrDefaultEntry : parameter;
    const std::string description =
        entry <= r.layout().listEntries ? r.irDescription(entry) : std::string();
    return r.name(c) + " (" + description + ")";
  }
  return std::nullopt;
}

}  // namespace

std::string NajdiJmeno(const DeviceTree& tree, int bank, int address, int kind,
                       const std::string& topNode, int parameter) {
  if (kind == kTargetWait) return " ";
  if (bank + address == 0) return kNotExist;
  for (int i = 2; i <= tree.count(); ++i) {
    const TreeNode& node = tree.node(i);
    if (node.parent == 0 || tree.node(node.parent).parent == 0) continue;
    if (topNodeText(tree, i) != topNode) continue;
    const std::string record = node.record();
    const char letter = charAt(record, kKindLetterPos);
    if (letter == '\0' || kTargetLetters.find(letter) == std::string_view::npos) continue;
    if (!wanted(letter, kind)) continue;
    const DeviceRecord r(record);
    // The gateway's bank digit may carry its power-supply flag: the bank is the digit.
    const char bankDigit = r.bank().digit;
    if (bankDigit < '0' || bankDigit > '9' || bankDigit - '0' != bank) continue;
    const std::optional<std::string> name = nameIn(r, address, parameter);
    if (!name) continue;
    return kind > 99 ? std::string(1, resultLetter(letter)) : *name;
  }
  return kNotExist;
}

std::string topNodeText(const DeviceTree& tree, int node) {
  if (!tree.valid(node)) return {};
  const int parent = tree.node(node).parent;
  if (parent == 0) return {};
  const int grandparent = tree.node(parent).parent;
  return grandparent == 0 ? std::string() : tree.node(grandparent).text;
}

}  // namespace orv
