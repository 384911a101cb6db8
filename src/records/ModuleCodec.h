#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/ModelTraits.h"

namespace orv {

class DeviceRecord;
struct ModuleEditorValues;

// Record ⇄ values of one model family, both ways: what its panels show of a record, the blocks
// of a record rebuilt from what they show, and the writes of a download and of a transfer. The
// core's decoding, rebuild, download and transfer ask the codec registered for the record's
// block kind and know no family themselves.
class ModuleCodec {
 public:
  virtual ~ModuleCodec() = default;

  // Does the codec read and write records of this kind?
  virtual bool handles(BlockKind kind) const = 0;
  // Fills the family's values of a record into `values`, whose common part (header, choices,
  // fit) is decoded already. Never throws and never reads past the record's end.
  virtual void decode(const DeviceRecord& record, ModuleEditorValues& values) const = 0;
  // The record text after the bank, filter and long-press digits, rebuilt from the values;
  // nullopt when the record stays as stored (its fields have no editor, or the editors do not
  // hold all of them). `serial` is the stored serial number, padded.
  virtual std::optional<std::string> rebuildBlocks(const ModuleEditorValues& values,
                                                   const std::string& stored,
                                                   const std::string& serial) const = 0;
  // The writes of a download of the values, header first, in the module's write order.
  virtual std::vector<std::string> downloadWrites(const ModuleEditorValues& values) const = 0;
  // Every write of the record's module: the download of all its decoded values, then what the
  // download leaves to a panel that knows which entries changed (key rows, IR list entries).
  virtual std::vector<std::string> transferWrites(const std::string& record) const;
};

// The codecs of every model family, each registered once (the list lies with the subsystems,
// above the records).
const std::vector<const ModuleCodec*>& moduleCodecs();

// The codec of a block kind, or of a model by its name (only the first 6 characters count);
// nullptr for a model the traits table does not know.
const ModuleCodec* moduleCodecFor(BlockKind kind);
const ModuleCodec* moduleCodecFor(std::string_view model);

}  // namespace orv
