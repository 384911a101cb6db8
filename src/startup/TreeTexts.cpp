/*
 * Builds the texts shown for tree nodes: the hover text for each kind of node, and the channel
 * names taken from a module record's fixed-width fields.
 */
#include "startup/TreeTexts.h"

#include <charconv>

#include "records/ModelTraits.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "startup/BusScan.h"
#include "startup/NodeKind.h"

namespace orv {
namespace {

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // Only spaces are trimmed; an all-space string gives an empty one.
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

int number(const std::string& s) {
  int n = 0;
  // Reads leading digits only; anything else leaves 0.
  std::from_chars(s.data(), s.data() + s.size(), n);
  return n;
}

}  // namespace

bool nodeNeverRead(const DeviceTree& tree, int index) {
  if (!tree.valid(index)) return false;
  const TreeNode& n = tree.node(index);
  // A module whose tag is only its three-character marker has no record data yet.
  return isModule(nodeKindOf(n.tag)) && n.tag.size() == 3;
}

std::string recordChannelNames(const std::string& record) {
  const char type = charAt(record, 8);
  const char digit = charAt(record, 9);
  const int channels = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  const int firmware = firmwareVersion(charAt(record, kFirmwarePos)).number();
  int count = 0;
  int width = 22;
  int step = 0;
  int offset = 0;
  switch (type) {
    case 'R':
      count = channels;
      // Relay names lie 30 characters apart, or 31 from kRelayTimeUnitFirmware on. With 30, name 1
      // starts at 24 and name 2 at 54.
      step = firmware >= kRelayTimeUnitFirmware ? 31 : 30;
      offset = -6;
      break;
    case 'D':
    case 'F':
    case 'A':
    case 'T':
      // A DALI gateway lists 15 names, whatever its channel digit.
      count = field(record, kModelPos, kModelWidth) == kModelDaliGateway ? 15 : channels;
      step = 36;
      offset = -6;
      break;
    case 'B':
      count = channels;
      step = 37;
      offset = -7;
      break;
    case 'E':
      // The first twelve keys, also on a unit with 24.
      count = 12;
      width = 21;
      // From kControlUnit24KeysFirmware on, name 1 lies at 863 - 843 = 20 and name 2 at 883.
      step = firmware >= kControlUnit24KeysFirmware ? 863 : 399;
      offset = firmware >= kControlUnit24KeysFirmware ? -843 : -379;
      break;
    case 'W':
      count = channels;
      width = 21;
      step = 24;
      offset = -6;
      break;
    default:
      return {};
  }
  std::string out;
  // Name i lies at step * i + offset. Each is trimmed and followed by three spaces.
  for (int i = 1; i <= count; ++i) out += trimmed(field(record, step * i + offset, width)) + "   ";
  return out;
}

std::string nodeHoverText(const DeviceTree& tree, int index) {
  if (!tree.valid(index)) return {};
  const TreeNode& n = tree.node(index);
  const NodeKind kind = nodeKindOf(n.tag);
  // These kinds matched a three-character marker, so the tag is at least three long and substr(3)
  // cannot pass its end.
  if (kind == NodeKind::BusRoot || kind == NodeKind::OnLineFileRoot)
    return DeviceCountText(number(n.tag.substr(3)));
  if (kind == NodeKind::ArchiveFile) return n.text + ":" + DeviceCountText(number(n.tag.substr(3)));
  if (isModule(kind)) return recordChannelNames(n.record());
  // A model group node shows how many children it has.
  if (n.text.starts_with(kModelNamePrefix)) return DeviceCountText(tree.childCount(index));
  return tree.fullPath(index) + "   " + n.tag;
}

}  // namespace orv
