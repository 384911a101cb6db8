// Record decoding: a record of any length and content, from a file or a damaged read, is
// decoded, rebuilt, titled and described without a fault and without reading past its end.
#include "FuzzCheck.h"
#include "records/DeviceRecord.h"
#include "records/ModelTraits.h"
#include "records/ModuleValues.h"
#include "scan/TreeTexts.h"
#include "tree/DeviceTree.h"
#include "tree/NodeKind.h"
#include "tree/PanelSets.h"

namespace orv::fuzz {

namespace {

void readEveryField(const DeviceRecord& r) {
  r.serial();
  r.model();
  r.kindLetter();
  r.channelDigit();
  r.firmware();
  r.bank();
  r.filter();
  r.longPress();
  const int channels = r.layout().channels;
  for (int n = 0; n <= channels + 1; ++n) {
    r.block(n);
    r.data(n);
    for (const BlockField f :
         {BlockField::Address, BlockField::Function, BlockField::Minimum, BlockField::Inter,
          BlockField::Maximum, BlockField::FadeShort, BlockField::FadeLong, BlockField::RelayTime,
          BlockField::RelayPair, BlockField::RelayUnit, BlockField::RoomInput}) {
      r.get(n, f);
      r.number(n, f);
    }
    r.address(n);
    r.function(n);
    r.name(n);
    r.amplifierRoom(n);
    r.amplifierInput(n);
    r.keyArea(n);
    r.keyText(n, 0);
    r.keyText(n, 1);
    r.keyName(n);
    r.cueRowCount(n);
    r.cueRow(n, 0);
    r.cueRow(n, r.layout().cueRows);
  }
  r.daliInputGroup(1);
  r.daliInputGroup(2);
  r.daliInputs();
  r.bootScene();
  r.flags();
  r.unitAddress();
  for (const int e : {0, 1, r.layout().listEntries, r.layout().listEntries + 1}) {
    r.irEntry(e);
    for (const char sub : {'1', '2', '3', '4'}) r.irSubField(e, sub);
    r.irDescription(e);
    r.irRepeat(e);
    r.irCode(e);
  }
}

}  // namespace

int recordDecodeOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "record decoding";
  const std::string record = bytes(data, size);
  const DeviceRecord r(record);
  check(r.text() == record, kName, "the record was changed");
  readEveryField(r);

  const ModuleEditorValues values = decodeRecord(record);
  const RebuiltRecord rebuilt = rebuildRecord(values, record);
  check(rebuilt.outcome == RebuildOutcome::Rebuilt || rebuilt.record == record, kName,
        "a refused rebuild changed the stored record");
  modelTraits(r.model());

  // The caption of a record shown in the window: model name and serial number from position 6.
  Titul(record.size() > 5 ? record.substr(5) : std::string());
  Titul(record);
  recordChannelNames(record);

  // The record in a node of the tree, as the scan and the archive leave it.
  DeviceTree tree;
  const int root = tree.add(0, "ORV", "ORV", "ORV1");
  const int group = tree.add(root, "", r.model(), "");
  for (const char* marker : {"ONL", "SOU", "ON1", ""}) {
    const int node = tree.add(group, "", r.serial(), marker + record);
    nodeKindOf(tree.node(node).tag);
    nodeNeverRead(tree, node);
    nodeHoverText(tree, node);
  }
  nodeHoverText(tree, group);
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(recordDecodeOne)
