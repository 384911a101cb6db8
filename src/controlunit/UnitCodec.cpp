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

class ControlUnitCodec : public ModuleCodec {
 public:
  bool handles(BlockKind kind) const override { return kind == BlockKind::KeyArea; }

  void decode(const DeviceRecord& r, ModuleEditorValues& v) const override {
    v.choices.unitSettings = true;
    v.unit.bootScene = std::max(0, r.bootScene());
    v.unit.daylightSaving = (static_cast<unsigned char>(r.flags()) & kDaylightSavingOffBit) == 0;
    v.unit.unitAddress = std::max(0, r.unitAddress());
    ControlUnitValues& unit = v.ownValuesToFill<ControlUnitValues>();
    unit.keyAreas.clear();
    for (int k = 1; k <= r.layout().channels; ++k) unit.keyAreas.push_back(r.keyArea(k));
  }

  std::optional<std::string> rebuildBlocks(const ModuleEditorValues& v, const std::string& stored,
                                           const std::string&) const override {
    const ControlUnitValues* unit = v.ownValues<ControlUnitValues>();
    if (!unit || static_cast<int>(unit->keyAreas.size()) != recordLayoutOf(stored).channels)
      return std::nullopt;  // without every key area the stored record stands
    std::string text = controlUnitSettings(v.unit);
    for (const std::string& area : unit->keyAreas) text += area;
    return text;
  }

  std::vector<std::string> downloadWrites(const ModuleEditorValues& v) const override {
    std::vector<std::string> out{KodZ(v.header, "") + controlUnitSettings(v.unit)};
    if (const ControlUnitValues* unit = v.ownValues<ControlUnitValues>())
      out.insert(out.end(), unit->keyWrites.begin(), unit->keyWrites.end());
    return out;
  }

  std::vector<std::string> transferWrites(const std::string& record) const override {
    std::vector<std::string> out = ModuleCodec::transferWrites(record);
    const RecordLayout layout = recordLayoutOf(record);
    const auto keys = controlUnitKeyWrites(record, std::vector<bool>(layout.channels, true));
    out.insert(out.end(), keys.begin(), keys.end());
    return out;
  }
};

}  // namespace

std::string controlUnitSettings(const UnitSettings& unit) {
  std::string text(1, static_cast<char>('0' + unit.bootScene));
  text += unit.daylightSaving ? '0' : static_cast<char>('0' + kDaylightSavingOffBit);
  return text + zeroFilled(unit.unitAddress, 2);
}

std::vector<std::string> keyAreasOf(const ModuleEditorValues& values) {
  const ControlUnitValues* unit = values.ownValues<ControlUnitValues>();
  return unit ? unit->keyAreas : std::vector<std::string>();
}

const ModuleCodec& controlUnitCodec() {
  static const ControlUnitCodec codec;
  return codec;
}

}  // namespace orv
