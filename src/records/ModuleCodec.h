#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/ModelTraits.h"
#include "records/ModuleValues.h"
#include "records/PresetField.h"

namespace orv {

class DeviceRecord;

// Settings a model carries in its header write after the header digits (the control unit's
// boot scene, daylight-saving changeover and unit address); the header panel shows boot scene
// and unit address for a model whose codec has them.
struct UnitSettings {
  int bootScene = 0;
  bool daylightSaving = true;  // changeover on: flag character "0", off: "4"
  int unitAddress = 0;         // written as two digits
};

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

  // The unit settings of the values, for a family that has them (the header shows them and its
  // write carries them); nullptr for a family without.
  virtual const UnitSettings* unitSettings(const ModuleEditorValues& values) const {
    (void)values;
    return nullptr;
  }
  virtual UnitSettings* unitSettingsToFill(ModuleEditorValues& values) const {
    (void)values;
    return nullptr;
  }

  // Adds the lines a preset of the family holds after the two sliders, in file order. `model`
  // may be longer than a model name; `channels` is the channel digit of its kind code.
  virtual void addPresetFields(const std::string& model, char firmware, int channels,
                               std::vector<PresetField>& fields) const {
    (void)model, (void)firmware, (void)channels, (void)fields;
  }
};

// A family whose panels show values of a type of its own, kept in `ModuleEditorValues::own`:
// the codec decodes a record into that type, and rebuilds and downloads from it. Values that
// hold none of that type (another model's) encode as empty ones.
template <class Values>
class OwnValuesCodec : public ModuleCodec {
 public:
  void decode(const DeviceRecord& record, ModuleEditorValues& values) const final {
    decodeOwn(record, values, values.ownValuesToFill<Values>());
  }
  std::optional<std::string> rebuildBlocks(const ModuleEditorValues& values,
                                           const std::string& stored,
                                           const std::string& serial) const final {
    return rebuildOwn(values, values.ownValuesOr<Values>(), stored, serial);
  }
  std::vector<std::string> downloadWrites(const ModuleEditorValues& values) const final {
    return downloadOwn(values, values.ownValuesOr<Values>());
  }
  std::vector<std::string> transferWrites(const std::string& record) const final {
    std::vector<std::string> out = ModuleCodec::transferWrites(record);
    const std::vector<std::string> entries = everyEntryWrite(record);
    out.insert(out.end(), entries.begin(), entries.end());
    return out;
  }

 protected:
  // `common` holds the decoded header, choices and fit.
  virtual void decodeOwn(const DeviceRecord& record, const ModuleEditorValues& common,
                         Values& own) const = 0;
  virtual std::optional<std::string> rebuildOwn(const ModuleEditorValues& common, const Values& own,
                                                const std::string& stored,
                                                const std::string& serial) const = 0;
  virtual std::vector<std::string> downloadOwn(const ModuleEditorValues& common,
                                               const Values& own) const = 0;
  // What a download leaves to a panel that knows which entries changed (key rows, IR list
  // entries), written for every entry of the record; a transfer sends them after the download.
  virtual std::vector<std::string> everyEntryWrite(const std::string& record) const {
    (void)record;
    return {};
  }
};

// The codecs of every model family, each registered once (the list lies with the subsystems,
// above the records).
const std::vector<const ModuleCodec*>& moduleCodecs();

// The codec of a block kind, or of a model by its name (only the first 6 characters count);
// nullptr for a model the traits table does not know.
const ModuleCodec* moduleCodecFor(BlockKind kind);
const ModuleCodec* moduleCodecFor(std::string_view model);

// The unit settings of decoded or collected values, as the codec of their model has them;
// nullptr for a model without them. To fill: the codec of `values.model`, else of `model`.
const UnitSettings* unitSettingsOf(const ModuleEditorValues& values);
UnitSettings* unitSettingsToFill(ModuleEditorValues& values, std::string_view model);

}  // namespace orv
