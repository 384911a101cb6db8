#include "controlunit/TargetNames.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "controlunit/KeyArea.h"
#include "records/DeviceRecord.h"
#include "tree/DeviceTree.h"

namespace orv {

namespace {

constexpr int kIrDefaultEntry = 100;  // a parameter below 1 asks for this entry

CueTarget targetOf(const DeviceRecord& r) {
  return familyTraits(r.model()).target;
}

bool wanted(CueTarget target, int kind) {
  switch (target) {
    case CueTarget::Relay:
      return kind == kTargetRelay || kind == kTargetRelayOrIrLetter;
    case CueTarget::Level:
      return kind == kTargetDimmer || kind == kTargetLevelOrUnitLetter;
    case CueTarget::Ir:
      return kind == kTargetIr || kind == kTargetRelayOrIrLetter;
    case CueTarget::Scene:
      return kind == kTargetScene || kind == kTargetLevelOrUnitLetter;
    case CueTarget::None:
      break;
  }
  return false;
}

// The letter a letter row gives for a module: "R" relay, "W" IR, "E" control unit, "D" for the
// dimmer family, the DALI groups and the amplifier.
char resultLetter(CueTarget target) {
  switch (target) {
    case CueTarget::Relay:
      return 'R';
    case CueTarget::Ir:
      return 'W';
    case CueTarget::Scene:
      return 'E';
    case CueTarget::Level:
    case CueTarget::None:
      break;
  }
  return 'D';
}

// The name a matching module gives, or nothing when none of its channels is the target.
std::optional<std::string> nameIn(const DeviceRecord& r, int address, int parameter) {
  const CueTarget target = targetOf(r);
  if (target == CueTarget::Scene) {
    if (r.unitAddress() != address) return std::nullopt;
    const KeyAreaShape shape = keyAreaShape(r.firmwareChar());
    if (parameter <= 0 || parameter > shape.keys) return kNotExist;
    return keyNameOf(r.keyArea(parameter));
  }
  // The channel count: the DALI gateway's 15 groups, else the model name's digit.
  const int channels = r.model() == kModelDaliGateway ? 15 : std::max(0, r.channelDigit());
  for (int c = 1; c <= channels; ++c) {
    if (r.address(c).value != address) continue;
    if (target != CueTarget::Ir) return r.name(c);
    const int entry = parameter < 1 ? kIrDefaultEntry : parameter;
    const std::string description =
        entry <= r.layout().listEntries ? r.irDescription(entry) : std::string();
    return r.name(c) + " (" + description + ")";
  }
  return std::nullopt;
}

// The record of node i when it is a module of the top node that cue rows can name and its bank
// is a digit; nothing otherwise.
std::optional<DeviceRecord> targetModule(const DeviceTree& tree, int i,
                                         const std::string& topNode) {
  const TreeNode& node = tree.node(i);
  if (node.parent == 0 || tree.node(node.parent).parent == 0) return std::nullopt;
  if (topNodeText(tree, i) != topNode) return std::nullopt;
  DeviceRecord r(node.record());
  if (targetOf(r) == CueTarget::None) return std::nullopt;
  // The gateway's bank digit may carry its power-supply flag: the bank is the digit.
  const char bankDigit = r.bank().digit;
  if (bankDigit < '0' || bankDigit > '9') return std::nullopt;
  return r;
}

}  // namespace

std::string NajdiJmeno(const DeviceTree& tree, int bank, int address, int kind,
                       const std::string& topNode, int parameter) {
  if (kind == kTargetWait) return " ";
  if (bank + address == 0) return kNotExist;
  for (int i = 2; i <= tree.count(); ++i) {
    const std::optional<DeviceRecord> r = targetModule(tree, i, topNode);
    if (!r || !wanted(targetOf(*r), kind) || r->bank().digit - '0' != bank) continue;
    const std::optional<std::string> name = nameIn(*r, address, parameter);
    if (!name) continue;
    return kind > 99 ? std::string(1, resultLetter(targetOf(*r))) : *name;
  }
  return kNotExist;
}

namespace {

std::uint64_t hitKey(int group, int bank, int address) {
  return (static_cast<std::uint64_t>(group) << 40) | (static_cast<std::uint64_t>(bank) << 32) |
         static_cast<std::uint32_t>(address);
}

}  // namespace

TargetNames::TargetNames(const DeviceTree& tree, const std::string& topNode) {
  for (int i = 2; i <= tree.count(); ++i) {
    std::optional<DeviceRecord> found = targetModule(tree, i, topNode);
    if (!found) continue;
    DeviceRecord& r = *found;
    const CueTarget target = targetOf(r);
    const char bankDigit = r.bank().digit;
    const int bank = bankDigit - '0';
    const int group = static_cast<int>(target);
    const int module = static_cast<int>(modules_.size());
    if (target == CueTarget::Scene) {
      hits_.emplace(hitKey(group, bank, r.unitAddress()), Hit{i, module, 0});
    } else {
      const int channels = r.model() == kModelDaliGateway ? 15 : std::max(0, r.channelDigit());
      // The first channel of the first module at an address counts, as in the walk.
      for (int c = 1; c <= channels; ++c)
        hits_.emplace(hitKey(group, bank, r.address(c).value), Hit{i, module, c});
    }
    modules_.push_back(std::move(r));
  }
}

const TargetNames::Hit* TargetNames::find(int group, int bank, int address) const {
  const auto it = hits_.find(hitKey(group, bank, address));
  return it == hits_.end() ? nullptr : &it->second;
}

std::string TargetNames::name(int bank, int address, int kind, int parameter) const {
  if (kind == kTargetWait) return " ";
  if (bank + address == 0 || bank < 0 || bank > 9) return kNotExist;
  const Hit* hit = nullptr;
  for (const CueTarget target :
       {CueTarget::Relay, CueTarget::Level, CueTarget::Ir, CueTarget::Scene}) {
    const Hit* h = find(static_cast<int>(target), bank, address);
    if (!h || (hit && hit->node < h->node)) continue;
    if (wanted(target, kind)) hit = h;
  }
  if (!hit) return kNotExist;
  const DeviceRecord& r = modules_[static_cast<std::size_t>(hit->module)];
  if (kind > 99) return std::string(1, resultLetter(targetOf(r)));
  const std::optional<std::string> found = nameIn(r, address, parameter);
  return found ? *found : kNotExist;
}

std::string topNodeText(const DeviceTree& tree, int node) {
  if (!tree.valid(node)) return {};
  const int parent = tree.node(node).parent;
  if (parent == 0) return {};
  const int grandparent = tree.node(parent).parent;
  return grandparent == 0 ? std::string() : tree.node(grandparent).text;
}

}  // namespace orv
