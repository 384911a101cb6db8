#pragma once

#include <string>
#include <string_view>

namespace orv {

// What a device tree node is, by the three-character marker at the start of its NodeTag.
enum class NodeKind {
  BusRoot,                    // "ORV": root of the bus view after a scan that found modules
  OnLineFileRoot,             // "QVO": root of the bus view while a configuration file is on line
  BusModelGroup,              // "": model group of the bus view (or the root of an empty scan)
  BusModule,                  // "ONL": module found on the bus
  OnLineRecordWithoutModule,  // "ON1": record of the on-line file that no bus module has
  OnLineRecordWithModule,     // "ON2": record of the on-line file whose module is on the bus
  ModuleOutsideOnLineFile,    // "ON3": module on the bus that the on-line file does not hold
  AddedModelGroup,            // "SLN": model group that sending a file on line had to create
  ArchiveRoot,                // "OFF": root of the ARCHIVE
  ArchiveFile,                // "DSL": configuration file in the ARCHIVE
  FileModelGroup,             // "SLO": model group inside a configuration file
  FileRecord,                 // "SOU": record inside a configuration file
  Unknown,                    // any other marker
};

// The kind a marker stands for. Only the first three characters count, so a whole NodeTag
// may be passed; an empty tag is a bus model group.
NodeKind nodeKindOf(std::string_view marker);
// The marker of a kind ("" for a bus model group and for Unknown).
std::string_view markerOf(NodeKind kind);

// A node's tag: its marker, then a count (roots and files), a DeviceRecord (modules and
// records, tag position p + 3 being record position p) or nothing. Tags are stored in the
// tree and compared by tests and files as they are, so they are built and read only here.
namespace NodeTag {
inline constexpr std::size_t kMarkerLength = 3;
inline constexpr std::size_t kSerialWidth = 5;  // record positions 1-5

// The tag of a node of the kind: its marker followed by `rest`.
std::string of(NodeKind kind, std::string_view rest = {});
// A module found on the bus, with its record once read ("ONL").
std::string online(std::string_view record = {});
// A record inside a configuration file of the ARCHIVE ("SOU").
std::string fileRecord(std::string_view record);
// A root or file node with the count it holds ("ORV", "QVO", "DSL").
std::string counted(NodeKind kind, int count);

// The marker: the first three characters (fewer for a shorter tag).
std::string_view markerOf(std::string_view tag);
// What follows the marker: the record of a module or record node, the count of a root or file.
std::string recordOf(std::string_view tag);
// The serial number of a module or record node (record positions 1-5).
std::string serialOf(std::string_view tag);
// The count a root or file node carries after its marker, 0 when none is readable.
int countOf(std::string_view tag);
// The tag with its marker replaced by the kind's and the rest kept.
std::string withKind(std::string_view tag, NodeKind kind);
// The tag with the record's serial number replaced and the marker and the rest kept.
std::string withSerial(std::string_view tag, std::string_view serial);
// The same with the marker replaced by the kind's.
std::string withSerial(std::string_view tag, NodeKind kind, std::string_view serial);
}  // namespace NodeTag

// The module answers on the bus through this node ("ONL", "ON2", "ON3").
bool onBus(NodeKind kind);
// A record kept in a file that is not reached on the bus through this node ("ON1", "SOU").
bool inFileOnly(NodeKind kind);
// A module or record node: its tag holds a DeviceRecord once read ("ON…", "SOU").
bool isModule(NodeKind kind);
// A node of the on-line view (the markers that begin with "ON"), which the address check and
// the other tests for "ON" take together.
bool inOnLineView(NodeKind kind);
// A record of the on-line file, rebuilt from the editors when edited ("ON1", "ON2").
bool isOnLineFileRecord(NodeKind kind);
// A module of the bus view whose record is read from the module itself ("ONL", "ON3"); the
// record of "ON2" is the file's.
bool holdsModuleRecord(NodeKind kind);
// A node whose tag carries a count after the marker ("ORV", "QVO", "DSL").
bool holdsCount(NodeKind kind);

// Tree pictures of module and record nodes, which the procedures read as state.
struct PictureRange {
  int first = 0;
  int last = 0;
  constexpr bool contains(int picture) const { return picture >= first && picture <= last; }
};
// A module present on the bus, or a file record whose module is.
inline constexpr PictureRange kPicturesModuleOnBus{1, 5};
// A record without a module on the bus: its caption gets "   OFF LINE".
inline constexpr PictureRange kPicturesRecordWithoutModule{11, 20};
// A module on the bus that is not part of the on-line file.
inline constexpr PictureRange kPicturesModuleOutsideOnLineFile{21, 25};

// The node's module is shown "OFF LINE": its record has no module on the bus.
bool shownOffLine(int picture);
// The picture is below those of records without a module: a present module (the refresh and
// Locate ask only these).
bool presentModulePicture(int picture);

}  // namespace orv
