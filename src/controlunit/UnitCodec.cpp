/*
 * Decodes and rebuilds the control unit's record for the module editor. decodeOwn fills
 * ControlUnitValues from a DeviceRecord, rebuildOwn turns those values back into the settings text
 * followed by every key area, and downloadOwn lists the header write and then the key writes.
 * controlUnitSettings encodes the settings text for both the record and the header write. The
 * codec is a single instance reached through controlUnitCodec.
 */
#include "controlunit/UnitCodec.h"

#include <algorithm>

#include "controlunit/KeyWrites.h"
#include "records/DeviceRecord.h"
#include "records/Encoders.h"
#include "records/ModuleCodec.h"
#include "records/ModuleValues.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

namespace {

// Flag character: this bit set means the daylight-saving changeover is off.
constexpr int kDaylightSavingOffBit = 4;

class ControlUnitCodec : public OwnValuesCodec<ControlUnitValues> {
 public:
  bool handles(BlockKind kind) const override { return kind == BlockKind::KeyArea; }

  const UnitSettings* unitSettings(const ModuleEditorValues& values) const override {
    return &values.ownValuesOr<ControlUnitValues>().settings;
  }
  UnitSettings* unitSettingsToFill(ModuleEditorValues& values) const override {
    return &values.ownValuesToFill<ControlUnitValues>().settings;
  }

  void addPresetFields(const std::string& model, char firmware, int,
                       std::vector<PresetField>& f) const override {
    f.push_back({"OvlBoot", PresetValue::Number});
    // One name row and one area row are added per key, counted by the layout's channels for this
    // model and firmware.
    const int keys = recordLayout(model, firmware).channels;
    for (int k = 0; k < keys; ++k) {
      f.push_back(presetRowField("OvlNaz", k, PresetValue::Text));
      f.push_back(presetRowField("OvlSe", k, PresetValue::Text));
    }
  }

 protected:
  void decodeOwn(const DeviceRecord& r, const ModuleEditorValues&,
                 ControlUnitValues& unit) const override {
    // Negative readings are clamped to 0.
    unit.settings.bootScene = std::max(0, r.bootScene());
    // A clear bit value 4 means the changeover is on. The encoder writes '4' for off, and its code
    // 52 carries that bit.
    unit.settings.daylightSaving =
        (static_cast<unsigned char>(r.flags()) & kDaylightSavingOffBit) == 0;
    unit.settings.unitAddress = std::max(0, r.unitAddress());
    unit.keyAreas.clear();
    for (int k = 1; k <= r.layout().channels; ++k) unit.keyAreas.push_back(r.keyArea(k));
  }

  std::optional<std::string> rebuildOwn(const ModuleEditorValues&, const ControlUnitValues& unit,
                                        const std::string& stored,
                                        const std::string&) const override {
    // A key-area count that differs from the stored layout's channels returns nothing, so a partly
    // loaded panel leaves the record's length unchanged.
    if (static_cast<int>(unit.keyAreas.size()) != recordLayoutOf(stored).channels)
      return std::nullopt;  // without every key area the stored record stands
    std::string text = controlUnitSettings(unit.settings);
    for (const std::string& area : unit.keyAreas) text += area;
    return text;
  }

  std::vector<std::string> downloadOwn(const ModuleEditorValues& common,
                                       const ControlUnitValues& unit) const override {
    // The header write carries the settings first, and the key writes follow in the order given.
    std::vector<std::string> out{KodZ(common.header, "") + controlUnitSettings(unit.settings)};
    out.insert(out.end(), unit.keyWrites.begin(), unit.keyWrites.end());
    return out;
  }

  std::vector<std::string> everyEntryWrite(const std::string& record) const override {
    // Every key is marked, so the writes cover all key areas in the record.
    return controlUnitKeyWrites(record, std::vector<bool>(recordLayoutOf(record).channels, true));
  }
};

}  // namespace

std::string controlUnitSettings(const UnitSettings& unit) {
  std::string text(1, static_cast<char>('0' + unit.bootScene));
  text += unit.daylightSaving ? '0' : static_cast<char>('0' + kDaylightSavingOffBit);
  // Boot scene 3, changeover off and address 7 give "3407".
  return text + zeroFilled(unit.unitAddress, 2);
}

std::vector<std::string> keyAreasOf(const ModuleEditorValues& values) {
  return values.ownValuesOr<ControlUnitValues>().keyAreas;
}

const ModuleCodec& controlUnitCodec() {
  // The codec is built on the first call and then shared by every caller.
  static const ControlUnitCodec codec;
  return codec;
}

}  // namespace orv
