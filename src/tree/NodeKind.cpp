/*
 * Maps each NodeKind to its three-character marker through one table that both lookups read. It
 * builds and takes apart node tags, which are a marker followed by a count or a record. The
 * predicates group kinds the way the tree procedures test them. The two picture checks read the
 * picture ranges declared with the kinds.
 */
#include "NodeKind.h"

#include <cstdlib>
#include <utility>

namespace orv {

namespace {

using NodeTag::kMarkerLength;

// BusModelGroup's marker is empty, so only a tag that is itself empty matches it. Every other
// marker is three distinct characters, so the first match is the only one.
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
  // A shorter tag is compared whole: "ON" matches no marker and gives Unknown, and "ONL12345…"
  // gives BusModule.
  const std::string_view head = marker.substr(0, kMarkerLength);
  for (const auto& [kind, text] : kMarkers)
    if (head == text) return kind;
  return NodeKind::Unknown;
}

std::string_view markerOf(NodeKind kind) {
  for (const auto& [k, text] : kMarkers)
    if (k == kind) return text;
  // Unknown has no table row, so it gets "".
  return {};
}

namespace NodeTag {

std::string of(NodeKind kind, std::string_view rest) {
  // Qualified because inside NodeTag the name markerOf finds NodeTag::markerOf(string_view), which
  // hides the NodeKind overload.
  std::string tag(orv::markerOf(kind));
  tag += rest;
  return tag;
}

std::string online(std::string_view record) {
  return of(NodeKind::BusModule, record);
}

std::string fileRecord(std::string_view record) {
  return of(NodeKind::FileRecord, record);
}

std::string counted(NodeKind kind, int count) {
  // counted(NodeKind::BusRoot, 12) gives "ORV12".
  return of(kind, std::to_string(count));
}

std::string_view markerOf(std::string_view tag) {
  return tag.substr(0, kMarkerLength);
}

std::string recordOf(std::string_view tag) {
  return tag.size() > kMarkerLength ? std::string(tag.substr(kMarkerLength)) : std::string();
}

std::string serialOf(std::string_view tag) {
  // "SOU12345XYZ" gives "12345"; a shorter rest gives what is there.
  return tag.size() > kMarkerLength ? std::string(tag.substr(kMarkerLength, kSerialWidth))
                                    : std::string();
}

int countOf(std::string_view tag) {
  // atoi reads leading digits and gives 0 when there are none: "DSL" gives 0, "DSL7x" gives 7.
  return std::atoi(recordOf(tag).c_str());
}

std::string withKind(std::string_view tag, NodeKind kind) {
  // "ONL12345…" with FileRecord becomes "SOU12345…". A tag of three characters or fewer keeps
  // nothing but the new marker.
  return of(kind, tag.size() > kMarkerLength ? tag.substr(kMarkerLength) : "");
}

namespace {

std::string serialReplaced(std::string_view marker, std::string_view tag, std::string_view serial) {
  // The serial is inserted as given, and the text from record position 6 on is kept. For example,
  // "ONL12345ABC" with "67890" gives "ONL67890ABC". A tag that ends within the serial gets only
  // the new serial.
  const std::size_t after = kMarkerLength + kSerialWidth;
  std::string out(marker);
  out += serial;
  if (tag.size() > after) out += tag.substr(after);
  return out;
}

}  // namespace

std::string withSerial(std::string_view tag, std::string_view serial) {
  // Keeps the tag's own marker, or whatever part of it a shorter tag has.
  return serialReplaced(markerOf(tag), tag, serial);
}

std::string withSerial(std::string_view tag, NodeKind kind, std::string_view serial) {
  return serialReplaced(orv::markerOf(kind), tag, serial);
}

}  // namespace NodeTag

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
  // The on-line view kinds plus file records; roots and model groups are never modules.
  return inOnLineView(kind) || kind == NodeKind::FileRecord;
}

bool isOnLineFileRecord(NodeKind kind) {
  return kind == NodeKind::OnLineRecordWithoutModule || kind == NodeKind::OnLineRecordWithModule;
}

bool holdsModuleRecord(NodeKind kind) {
  return kind == NodeKind::BusModule || kind == NodeKind::ModuleOutsideOnLineFile;
}

bool holdsCount(NodeKind kind) {
  return kind == NodeKind::BusRoot || kind == NodeKind::OnLineFileRoot ||
         kind == NodeKind::ArchiveFile;
}

bool shownOffLine(int picture) {
  return kPicturesRecordWithoutModule.contains(picture);
}

bool presentModulePicture(int picture) {
  // Any picture below 11 counts, including 0.
  return picture < kPicturesRecordWithoutModule.first;
}

}  // namespace orv
