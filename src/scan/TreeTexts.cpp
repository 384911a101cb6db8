#include "TreeTexts.h"

#include <charconv>

#include "BusScan.h"
#include "records/ModelTraits.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "tree/NodeKind.h"

namespace orv {
namespace {

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

int number(const std::string& s) {
  int n = 0;
  std::from_chars(s.data(), s.data() + s.size(), n);
  return n;
}

}  // namespace

bool nodeNeverRead(const DeviceTree& tree, int index) {
  if (!tree.valid(index)) return false;
  const TreeNode& n = tree.node(index);
  return isModule(nodeKindOf(n.tag)) && n.tag.size() == 3;
}

std::string recordChannelNames(const std::string& record) {
  // Names are taken where the record's layout keeps them (the gateway's blocks start two
  // characters later, the amplifier's name one later than a dimmer's), so no data byte shows.
  const RecordLayout layout = recordLayoutOf(record);
  if (!layout.known()) return {};
  const char digit = charAt(record, kChannelDigitPos);
  const int channels = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  int count = channels;
  int width = kNameWidth;
  switch (layout.blockKind) {
    case BlockKind::DaliGroup:
      count = layout.channels;
      break;
    case BlockKind::KeyArea:
      count = 12;  // the first twelve keys, also on a unit with 24
      width = kKeyTextWidth;
      break;
    case BlockKind::IrChannel:
      width = kKeyTextWidth;
      break;
    default:
      break;
  }
  std::string out;
  for (int i = 1; i <= count; ++i) out += trimmed(field(record, layout.namePos(i), width)) + "   ";
  return out;
}

std::string nodeHoverText(const DeviceTree& tree, int index) {
  if (!tree.valid(index)) return {};
  const TreeNode& n = tree.node(index);
  const NodeKind kind = nodeKindOf(n.tag);
  if (kind == NodeKind::BusRoot || kind == NodeKind::OnLineFileRoot)
    return DeviceCountText(number(NodeTag::recordOf(n.tag)));
  if (kind == NodeKind::ArchiveFile)
    return n.text + ":" + DeviceCountText(number(NodeTag::recordOf(n.tag)));
  if (isModule(kind)) return recordChannelNames(n.record());
  if (n.text.starts_with(kModelNamePrefix)) return DeviceCountText(tree.childCount(index));
  // A node with only a marker (the ARCHIVE root) shows its path; the marker is no text.
  const std::string rest = NodeTag::recordOf(n.tag);
  return rest.empty() ? tree.fullPath(index) : tree.fullPath(index) + "   " + rest;
}

}  // namespace orv
