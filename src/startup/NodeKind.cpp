/*
 * Maps the three-character marker at the head of a node's tag to a NodeKind and back. It also
 * groups the kinds by where the node stands: on the bus, only in a file, in the on-line view, as a
 * module, or as a node holding a count. The two picture tests place tree picture numbers against
 * the range kPicturesRecordWithoutModule.
 */
#include "startup/NodeKind.h"

#include <utility>

namespace orv {

namespace {

constexpr std::size_t kMarkerLength = 3;

constexpr std::pair<NodeKind, std::string_view> kMarkers[] = {
    {NodeKind::BusRoot, "ORV"},
    {NodeKind::OnLineFileRoot, "QVO"},
    {NodeKind::BusModelGroup, ""},
    {NodeKind::BusModule, "ONL"},
    {NodeKind::OnLineRecordWithoutModule, "ON1"},
    {NodeKind::OnLineRecordWithModule, "ON2"},
    {NodeKind::ModuleOutsideOnLineFile, "ON3"},
    {NodeKind::AddedModelGroup, "SLN"},
    {NodeKind::ArchiveRoot, "OFF"},
    {NodeKind::ArchiveFile, "DSL"},
    {NodeKind::FileModelGroup, "SLO"},
    {NodeKind::FileRecord, "SOU"},
};

}  // namespace

NodeKind nodeKindOf(std::string_view marker) {
  // Only the first three characters count, so "ONL" followed by anything is BusModule. The table
  // is searched in order and the first match wins, so a tag with no characters yields
  // BusModelGroup rather than Unknown.
  const std::string_view head = marker.substr(0, kMarkerLength);
  for (const auto& [kind, text] : kMarkers)
    if (head == text) return kind;
  return NodeKind::Unknown;
}

std::string_view markerOf(NodeKind kind) {
  for (const auto& [k, text] : kMarkers)
    if (k == kind) return text;
  // Kinds not in the table, such as Unknown, give an empty view.
  return {};
}

bool onBus(NodeKind kind) {
  return kind == NodeKind::BusModule || kind == NodeKind::OnLineRecordWithModule ||
         kind == NodeKind::ModuleOutsideOnLineFile;
}

bool inFileOnly(NodeKind kind) {
  return kind == NodeKind::OnLineRecordWithoutModule || kind == NodeKind::FileRecord;
}

bool inOnLineView(NodeKind kind) {
  return kind == NodeKind::BusModule || kind == NodeKind::OnLineRecordWithoutModule ||
         kind == NodeKind::OnLineRecordWithModule || kind == NodeKind::ModuleOutsideOnLineFile;
}

bool isModule(NodeKind kind) {
  // The on-line view's four module kinds plus the file records of the archive.
  return inOnLineView(kind) || kind == NodeKind::FileRecord;
}

bool isOnLineFileRecord(NodeKind kind) {
  return kind == NodeKind::OnLineRecordWithoutModule || kind == NodeKind::OnLineRecordWithModule;
}

bool holdsModuleRecord(NodeKind kind) {
  return kind == NodeKind::BusModule || kind == NodeKind::ModuleOutsideOnLineFile;
}

// For these kinds the count follows the marker in the tag.
bool holdsCount(NodeKind kind) {
  return kind == NodeKind::BusRoot || kind == NodeKind::OnLineFileRoot ||
         kind == NodeKind::ArchiveFile;
}

bool shownOffLine(int picture) {
  return kPicturesRecordWithoutModule.contains(picture);
}

bool presentModulePicture(int picture) {
  // Any picture number below the start of the range counts as a present module.
  return picture < kPicturesRecordWithoutModule.first;
}

}  // namespace orv
