#include "tree/NodeKind.h"

#include <gtest/gtest.h>

#include <string>

#include "records/ModelTraits.h"
#include "scan/BusScan.h"

namespace orv {
namespace {

// Every marker with what its node is: on the bus, a record in a file only, a module or
// record node, in the on-line view, a record of the on-line file, a module whose record is
// read from the module, a node whose tag carries a count.
struct KindCase {
  const char* marker;
  NodeKind kind;
  bool onBus;
  bool inFileOnly;
  bool module;
  bool onLineView;
  bool onLineFileRecord;
  bool moduleRecord;
  bool count;
};

const KindCase kKinds[] = {
    {"ORV", NodeKind::BusRoot, false, false, false, false, false, false, true},
    {"QVO", NodeKind::OnLineFileRoot, false, false, false, false, false, false, true},
    {"", NodeKind::BusModelGroup, false, false, false, false, false, false, false},
    {"ONL", NodeKind::BusModule, true, false, true, true, false, true, false},
    {"ON1", NodeKind::OnLineRecordWithoutModule, false, true, true, true, true, false, false},
    {"ON2", NodeKind::OnLineRecordWithModule, true, false, true, true, true, false, false},
    {"ON3", NodeKind::ModuleOutsideOnLineFile, true, false, true, true, false, true, false},
    {"SLN", NodeKind::AddedModelGroup, false, false, false, false, false, false, false},
    {"OFF", NodeKind::ArchiveRoot, false, false, false, false, false, false, false},
    {"DSL", NodeKind::ArchiveFile, false, false, false, false, false, false, true},
    {"SLO", NodeKind::FileModelGroup, false, false, false, false, false, false, false},
    {"SOU", NodeKind::FileRecord, false, true, true, false, false, false, false},
};

TEST(NodeKind, MarkersAndPredicates) {
  for (const KindCase& c : kKinds) {
    const NodeKind kind = nodeKindOf(c.marker);
    EXPECT_EQ(kind, c.kind) << c.marker;
    EXPECT_EQ(markerOf(kind), c.marker);
    EXPECT_EQ(onBus(kind), c.onBus) << c.marker;
    EXPECT_EQ(inFileOnly(kind), c.inFileOnly) << c.marker;
    EXPECT_EQ(isModule(kind), c.module) << c.marker;
    EXPECT_EQ(inOnLineView(kind), c.onLineView) << c.marker;
    EXPECT_EQ(isOnLineFileRecord(kind), c.onLineFileRecord) << c.marker;
    EXPECT_EQ(holdsModuleRecord(kind), c.moduleRecord) << c.marker;
    EXPECT_EQ(holdsCount(kind), c.count) << c.marker;
  }
}

// The on-line view is exactly the markers beginning with "ON".
TEST(NodeKind, OnLineViewIsTheMarkersBeginningWithOn) {
  for (const KindCase& c : kKinds)
    EXPECT_EQ(inOnLineView(c.kind), std::string(c.marker).starts_with("ON")) << c.marker;
}

TEST(NodeKind, WholeTagsCountByTheirMarker) {
  const std::string record = "10231" + std::string(kModelRelay) + ";025";
  EXPECT_EQ(nodeKindOf("ONL" + record), NodeKind::BusModule);
  EXPECT_EQ(nodeKindOf("SOU" + record), NodeKind::FileRecord);
  EXPECT_EQ(nodeKindOf("ORV12"), NodeKind::BusRoot);
  EXPECT_EQ(nodeKindOf("DSL0"), NodeKind::ArchiveFile);
  EXPECT_EQ(nodeKindOf(NodeTag::online()), NodeKind::BusModule);
  EXPECT_EQ(nodeKindOf(NodeTag::fileRecord({})), NodeKind::FileRecord);
}

TEST(NodeKind, OtherMarkersAreUnknown) {
  for (const char* marker : {"ON", "ONX", "on1", "O", "XYZ", " ON1"}) {
    const NodeKind kind = nodeKindOf(marker);
    EXPECT_EQ(kind, NodeKind::Unknown) << marker;
    EXPECT_FALSE(isModule(kind) || onBus(kind) || inFileOnly(kind) || holdsCount(kind)) << marker;
  }
  EXPECT_EQ(markerOf(NodeKind::Unknown), "");
}

// Picture numbers read as state: 1-5 a present module, 11-20 a record without its module
// ("OFF LINE"), 21-25 a module outside the on-line file, 31-36 roots, groups and files.
struct PictureCase {
  int picture;
  bool offLine;
  bool present;
};

const PictureCase kPictures[] = {
    {0, false, true},   {1, false, true},   {5, false, true},   {10, false, true},
    {11, true, false},  {15, true, false},  {20, true, false},  {21, false, false},
    {25, false, false}, {31, false, false}, {36, false, false},
};

TEST(NodePicture, OffLineAndPresentRanges) {
  for (const PictureCase& c : kPictures) {
    EXPECT_EQ(shownOffLine(c.picture), c.offLine) << c.picture;
    EXPECT_EQ(presentModulePicture(c.picture), c.present) << c.picture;
  }
}

// The scan's pictures land in the named ranges: a module on the bus, a record in a file.
TEST(NodePicture, ScanPicturesLieInTheNamedRanges) {
  for (const ModelTraits& t : allModelTraits()) {
    const std::string typeCode(t.typeCode());
    EXPECT_TRUE(kPicturesModuleOnBus.contains(pictureForTypeCode(typeCode, false))) << typeCode;
    EXPECT_TRUE(shownOffLine(pictureForTypeCode(typeCode, true))) << typeCode;
  }
}

// The traits table's picture is the one the scan gives the model's type code.
TEST(NodePicture, TraitsPictureIsTheScansPicture) {
  for (const ModelTraits& t : allModelTraits())
    EXPECT_EQ(pictureForTypeCode(std::string(t.typeCode()), false), t.picture) << t.model;
}

}  // namespace
}  // namespace orv
