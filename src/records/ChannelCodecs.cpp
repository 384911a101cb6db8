// The codecs of the channel families the records know themselves: relay rows, the dimmer
// family's level rows (with the climate controller and the amplifier) and the DALI gateway.
#include "records/ChannelCodecs.h"

#include <algorithm>

#include "records/DeviceRecord.h"
#include "records/Download.h"
#include "records/ModuleCodec.h"
#include "records/ModuleValues.h"
#include "records/PresetField.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

namespace {

constexpr int kFunctionDigits = 10;
// The climate controller's codes 1 "toggle" and 2 "solid state"; a damaged block gets these
// levels in degrees.
constexpr char kClimateToggle = '1';
constexpr char kClimateSolidState = '2';
constexpr const char* kClimateMinimum = "16";
constexpr const char* kClimateMaximum = "31";
// Command character, serial number and STX before the data part of a write.
constexpr int kCommandHeadLength = 1 + kSerialWidth + 1;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int code(char c) {
  return static_cast<unsigned char>(c);
}

bool atLeast(char firmwareChar, int version) {
  return firmwareVersion(firmwareChar).number() >= version;
}

// ---- Relay rows -------------------------------------------------------------------------------

// Damaged numeric fields of a relay block get default digits in a working copy, so that one
// bad character does not stop loading: address "00", function "0" (no action), time "0000",
// pairing "0" (none), unit "0" (sec). Fields a short record does not reach get them as well.
DeviceRecord repairedRelayRecord(const std::string& record) {
  DeviceRecord r(record);
  for (int k = 1; k <= r.layout().channels; ++k) {
    if (r.number(k, BlockField::Address) < 0) r.set(k, BlockField::Address, "00");
    if (!isDigit(r.function(k))) r.set(k, BlockField::Function, "0");
    if (r.number(k, BlockField::RelayTime) < 0) r.set(k, BlockField::RelayTime, "0000");
    if (r.number(k, BlockField::RelayPair) < 0) r.set(k, BlockField::RelayPair, "0");
    const std::string unit = r.get(k, BlockField::RelayUnit);
    if (!unit.empty() && (unit[0] < '0' || unit[0] > '2')) r.set(k, BlockField::RelayUnit, "0");
  }
  return r;
}

void decodeRelays(const std::string& record, const ModuleEditorValues& common, RelayValues& v) {
  const DeviceRecord r = repairedRelayRecord(record);
  v.timeUnits = atLeast(common.firmware, kRelayTimeUnitFirmware);
  const int rows = std::min(kRelayRows, r.layout().channels);
  for (int k = 1; k <= rows; ++k) {
    RelayRowValues& row = v.rows[k - 1];
    row.address = std::max(0, r.number(k, BlockField::Address));
    row.function = r.function(k) - '0';
    // Before firmware 1.11 there is no unit: seconds.
    row.timeUnit = v.timeUnits ? std::max(0, r.number(k, BlockField::RelayUnit)) : 0;
    v.timeDigits[k - 1] = r.get(k, BlockField::RelayTime);
    row.timeText = FormatCasuProQVRyZobrazeni(v.timeDigits[k - 1], row.timeUnit, common.format);
    const std::string pair = r.get(k, BlockField::RelayPair);
    row.pairing = pair.empty() ? '0' : pair[0];
    row.name = r.name(k);
  }
}

// ---- Level rows -------------------------------------------------------------------------------

bool validFunctionChar(char c, BlockKind kind) {
  if (isDigit(c)) return true;
  return kind == BlockKind::DaliGroup && code(c) >= kInput2FunctionBase &&
         code(c) < kInput2FunctionBase + kFunctionDigits;
}

// Damaged numeric fields of a level block get default digits in a working copy, so that one
// bad character does not stop loading: address "00", function "0" ("no action"; climate "1",
// toggle), levels "00"/"00"/"99" (climate 16 and 31 degrees), short fade "000", long fade
// "00", amplifier room and input "0" (room A, Stream 1). Short blocks are left alone (they are
// "tag is short"), and so are DALI groups that answered with their address only.
DeviceRecord repairedLevelRecord(const std::string& record) {
  DeviceRecord r(record);
  const RecordLayout& layout = r.layout();
  const bool climate = layout.blockKind == BlockKind::Climate;
  for (int n = 1; n <= layout.channels; ++n) {
    if (static_cast<int>(r.block(n).size()) < layout.blockWidth) continue;
    if (r.address(n).value < 0) r.set(n, BlockField::Address, "00");
    const bool addressOnly =
        layout.blockKind == BlockKind::DaliGroup && trimRight(r.data(n).substr(2)).empty();
    if (addressOnly) continue;
    const char f = r.function(n);
    if (!validFunctionChar(f, layout.blockKind) ||
        (climate && f != kClimateToggle && f != kClimateSolidState))
      r.set(n, BlockField::Function, std::string(1, climate ? kClimateToggle : '0'));
    if (r.number(n, BlockField::Minimum) < 0)
      r.set(n, BlockField::Minimum, climate ? kClimateMinimum : "00");
    if (!climate && r.number(n, BlockField::Inter) < 0) r.set(n, BlockField::Inter, "00");
    if (r.number(n, BlockField::Maximum) < 0)
      r.set(n, BlockField::Maximum, climate ? kClimateMaximum : "99");
    if (climate) continue;
    if (r.number(n, BlockField::FadeShort) < 0) r.set(n, BlockField::FadeShort, "000");
    if (r.number(n, BlockField::FadeLong) < 0) r.set(n, BlockField::FadeLong, "00");
    if (layout.blockKind == BlockKind::Amplifier) {
      const std::string c = r.get(n, BlockField::RoomInput);
      if (c.empty() || code(c[0]) < '0' || r.amplifierRoom(n) >= kAmplifierRooms ||
          r.amplifierInput(n) >= kAmplifierInputs)
        r.set(n, BlockField::RoomInput, "0");
    }
  }
  return r;
}

// The list item data a function character stands for (the codes plus the list's offset); -1
// when it stands for none.
int levelFunction(char c, BlockKind kind, int itemOffset) {
  if (isDigit(c)) return c - '0' + itemOffset;
  if (kind == BlockKind::DaliGroup && validFunctionChar(c, kind))
    return code(c) - kInput2FunctionBase + itemOffset;
  return -1;
}

std::string shownTenths(int tenths, const NumberFormat& format) {
  return zeroFilled(tenths / 10, 1) + format.decimalSeparator + zeroFilled(tenths % 10, 1);
}

// Level row values from `block` of the working copy.
LevelRowValues levelRow(const DeviceRecord& r, int block, const ModelTraits& traits,
                        const NumberFormat& format) {
  LevelRowValues row;
  const ChannelAddress address = r.address(block);
  row.enabled = !address.switchedOff;
  row.address = std::max(0, address.value);
  row.function = levelFunction(r.function(block), traits.blockKind, traits.functions.itemOffset);
  row.minimum = std::max(0, r.number(block, BlockField::Minimum));
  row.maximum = std::max(0, r.number(block, BlockField::Maximum));
  if (traits.blockKind == BlockKind::Climate) return row;  // no intermediate level, no fades
  row.inter = std::max(0, r.number(block, BlockField::Inter));
  row.shortFade = shownTenths(std::max(0, r.number(block, BlockField::FadeShort)), format);
  row.longFade = std::max(0, r.number(block, BlockField::FadeLong));
  return row;
}

// The groups the gateway's inputs show: groups 1 and 2 when the assignment names group 0 or
// a group outside 1 to 15 on either input, or group 1 on both.
DaliInputGroups inputGroupsOf(const DeviceRecord& r) {
  const DaliInputGroups g = r.daliInputs();
  const auto valid = [](int group) { return group >= 1 && group <= kDaliGroupRows; };
  return valid(g.input1) && valid(g.input2) ? g : DaliInputGroups{};
}

// The rows of a level block kind: the gateway's two inputs, else the record's channels (1 or 2).
void decodeLevelRows(const DeviceRecord& record, const NumberFormat& format, LevelValues& v) {
  const DeviceRecord r = repairedLevelRecord(record.text());
  const ModelTraits& traits = modelTraits(record.model());
  const bool dali = traits.blockKind == BlockKind::DaliGroup;
  v.shownRows = dali ? kLevelRows : std::clamp(record.layout().channels, 1, kLevelRows);
  const DaliInputGroups groups = dali ? inputGroupsOf(r) : DaliInputGroups{};
  for (int k = 1; k <= v.shownRows; ++k) {
    const int block = !dali ? k : k == 1 ? groups.input1 : groups.input2;
    v.rows[k - 1] = levelRow(r, block, traits, format);
    v.names[k - 1] = r.name(block);
  }
  if (traits.blockKind == BlockKind::Amplifier) {
    v.amplifierRoom = std::clamp(r.amplifierRoom(1), 0, kAmplifierRooms - 1);
    v.amplifierInput = std::clamp(r.amplifierInput(1), 0, kAmplifierInputs - 1);
  }
}

void decodeDaliGateway(const DeviceRecord& r, const ModuleEditorValues& common,
                       DaliGatewayValues& v) {
  decodeLevelRows(r, common.format, v);
  const DaliInputGroups groups = inputGroupsOf(repairedLevelRecord(r.text()));
  v.inputs.group1 = groups.input1;
  v.inputs.group2 = groups.input2;
  v.inputs.input1 = v.rows[0];
  v.inputs.input2 = v.rows[1];
  v.inputListsEnabled = atLeast(common.firmware, kDaliInputAssignmentFirmware);
  // The group list reads the record as it is: a damaged address shows as 0.
  for (int g = 1; g <= kDaliGroupRows; ++g) {
    const ChannelAddress address = r.address(g);
    v.groups[g - 1] = {std::max(0, address.value), !address.switchedOff, r.name(g)};
  }
}

// ---- Rebuild ----------------------------------------------------------------------------------

// The data part of a write command: what follows command character, serial number and STX.
std::string dataPart(const std::string& command) {
  return command.size() > kCommandHeadLength ? command.substr(kCommandHeadLength) : std::string();
}

std::string relayBlocks(const RelayValues& v, const NumberFormat& format,
                        const RecordLayout& layout, const std::string& serial, bool withUnit) {
  std::string text;
  for (int k = 1; k <= std::min(layout.channels, kRelayRows); ++k) {
    const RelayRowValues& row = v.rows[k - 1];
    text += dataPart(KodRel(serial, k, row, withUnit, format));
    text += ZAROVNEJ(row.name, layout.nameWidth);
  }
  return text;
}

// Dimmer blocks; the gateway's groups take address, state and name from the group list and,
// for groups 1 and 2, function, levels and fades from the input rows.
std::string levelBlocks(const LevelValues& v, const DaliGatewayValues* gateway,
                        const NumberFormat& format, const RecordLayout& layout,
                        const std::string& serial) {
  std::string text;
  for (int k = 1; k <= layout.channels; ++k) {
    LevelRowValues row = k <= kLevelRows ? v.rows[k - 1] : LevelRowValues{};
    std::string name = k <= kLevelRows ? v.names[k - 1] : std::string();
    if (gateway && k <= kDaliGroupRows) {
      row.address = gateway->groups[k - 1].address;
      row.enabled = gateway->groups[k - 1].enabled;
      name = gateway->groups[k - 1].name;
    }
    text += ZAROVNEJ(dataPart(KodStm(serial, k, row, format)), layout.dataWidth);
    text += ZAROVNEJ(name, layout.nameWidth);
  }
  return text;
}

std::string amplifierBlocks(const LevelValues& v, const NumberFormat& format,
                            const RecordLayout& layout, const std::string& serial) {
  std::string text;
  for (int k = 1; k <= std::min(layout.channels, kLevelRows); ++k) {
    text +=
        ZAROVNEJ(dataPart(KodQVB(serial, v.rows[k - 1], v.amplifierRoom, v.amplifierInput, format)),
                 layout.dataWidth);
    text += ZAROVNEJ(v.names[k - 1], layout.nameWidth);
  }
  return text;
}

void addRelays(const ModuleEditorValues& common, const RelayValues& v,
               std::vector<std::string>& out) {
  const bool withUnit = firmwareVersion(common.firmware).number() >= kRelayTimeUnitFirmware;
  for (int k = 1; k <= kRelayRows; ++k) {
    const RelayRowValues& row = v.rows[k - 1];
    out.push_back(KodRel(common.serial(), k, row, withUnit, common.format));
    out.push_back(KodJmeno(common.serial(), k, row.name));
  }
}

void addLevelRows(const ModuleEditorValues& common, const LevelValues& v, int rows,
                  std::vector<std::string>& out) {
  for (int k = 1; k <= rows; ++k) {
    out.push_back(KodStm(common.serial(), k, v.rows[k - 1], common.format));
    out.push_back(KodJmeno(common.serial(), k, v.names[k - 1]));
  }
}

void addDaliGroups(const ModuleEditorValues& common, const DaliGatewayValues& v,
                   std::vector<std::string>& out) {
  // Before firmware 1.10 the inputs drive groups 1 and 2, whatever the (disabled) assignment
  // lists show; the address-only writes below then never meet rows 1 and 2, which the dimmer
  // encoder would write in full.
  const bool groupWrites =
      firmwareVersion(common.firmware).number() >= kDaliInputAssignmentFirmware;
  DaliInputs inputs = v.inputs;
  if (!groupWrites) {
    inputs.group1 = 1;
    inputs.group2 = 2;
  }
  // In full for the inputs' groups, the address alone for the others.
  auto groupWrite = [&](int g) {
    const DaliGroupValues& group = v.groups[g - 1];
    return KodStmQVF162(common.serial(), g, group.address, group.enabled, inputs, common.format);
  };
  // The assignment lists offer groups 1 to 15 only; anything else has no group to write.
  for (int g : {inputs.group1, inputs.group2})
    if (g >= 1 && g <= kDaliGroupRows) out.push_back(groupWrite(g));
  // Before firmware 1.10 the gateway takes an address-only group write as a dimmer channel's.
  for (int g = 1; g <= kDaliGroupRows; ++g) {
    const DaliGroupValues& group = v.groups[g - 1];
    if (g != inputs.group1 && g != inputs.group2) {
      if (groupWrites) {
        out.push_back(groupWrite(g));
      } else {
        LevelRowValues row;
        row.address = group.address;
        row.enabled = group.enabled;
        out.push_back(KodStm(common.serial(), g, row, common.format));
      }
    }
    out.push_back(KodJmeno(common.serial(), g, group.name));
  }
}

// ---- Presets ----------------------------------------------------------------------------------

// A level row's lines of a preset: function, the two fades and the name.
void addLevelRowFields(int rows, std::vector<PresetField>& f) {
  for (int i = 1; i <= rows; ++i) {
    f.push_back(presetRowField("StmFun", i, PresetValue::ItemData));
    f.push_back(presetRowField("StmCas1", i, PresetValue::Text));
    f.push_back(presetRowField("StmCas2", i, PresetValue::Text));
    f.push_back(presetRowField("StmNaz", i, PresetValue::Text));
  }
}

void addLevelFields(int levels, std::vector<PresetField>& f) {
  for (int i = 1; i <= levels; ++i) f.push_back(presetRowField("StmMIM", i, PresetValue::Number));
}

// The DALI gateway's preset: both inputs, the other groups' names and the inputs' six levels.
constexpr int kDaliPresetLevels = 6;

// ---- Codecs -----------------------------------------------------------------------------------

class RelayCodec : public OwnValuesCodec<RelayValues> {
 public:
  bool handles(BlockKind kind) const override { return kind == BlockKind::Relay; }

  void addPresetFields(const std::string&, char, int channels,
                       std::vector<PresetField>& f) const override {
    for (int i = 1; i <= channels; ++i) {
      f.push_back(presetRowField("RelFun", i, PresetValue::ListIndex));
      f.push_back(presetRowField("RelCas", i, PresetValue::RelayTime));
      f.push_back(presetRowField("RelPar", i, PresetValue::Text));
      f.push_back(presetRowField("RelNaz", i, PresetValue::Text));
    }
  }

 protected:
  void decodeOwn(const DeviceRecord& record, const ModuleEditorValues& common,
                 RelayValues& own) const override {
    decodeRelays(record.text(), common, own);
  }
  std::optional<std::string> rebuildOwn(const ModuleEditorValues& common, const RelayValues& own,
                                        const std::string& stored,
                                        const std::string& serial) const override {
    return relayBlocks(own, common.format, recordLayoutOf(stored), serial,
                       atLeast(charAt(stored, kFirmwarePos), kRelayTimeUnitFirmware));
  }
  std::vector<std::string> downloadOwn(const ModuleEditorValues& common,
                                       const RelayValues& own) const override {
    std::vector<std::string> out{KodZ(common.header, "")};
    addRelays(common, own, out);
    return out;
  }
};

// Dimmers, analog outputs and fluorescent dimmers, the climate controller and the amplifier:
// level rows 1 and 2.
class LevelCodec : public OwnValuesCodec<LevelValues> {
 public:
  bool handles(BlockKind kind) const override {
    return kind == BlockKind::Dimmer || kind == BlockKind::Climate || kind == BlockKind::Amplifier;
  }

  // The climate controller's preset holds the sliders only.
  void addPresetFields(const std::string& model, char, int channels,
                       std::vector<PresetField>& f) const override {
    if (familyTraits(std::string_view(model).substr(0, kModelWidth)).target != CueTarget::Level)
      return;
    addLevelRowFields(channels, f);
    addLevelFields(3 * channels, f);
  }

 protected:
  void decodeOwn(const DeviceRecord& record, const ModuleEditorValues& common,
                 LevelValues& own) const override {
    decodeLevelRows(record, common.format, own);
  }
  // The climate controller's blocks are not rebuilt: its record never matches in length.
  std::optional<std::string> rebuildOwn(const ModuleEditorValues& common, const LevelValues& own,
                                        const std::string& stored,
                                        const std::string& serial) const override {
    const RecordLayout layout = recordLayoutOf(stored);
    if (layout.blockKind == BlockKind::Dimmer)
      return levelBlocks(own, nullptr, common.format, layout, serial);
    if (layout.blockKind == BlockKind::Amplifier)
      return amplifierBlocks(own, common.format, layout, serial);
    return std::string();
  }
  std::vector<std::string> downloadOwn(const ModuleEditorValues& common,
                                       const LevelValues& own) const override {
    std::vector<std::string> out{KodZ(common.header, "")};
    const ModelTraits& model = modelTraits(std::string_view(common.model).substr(0, kModelWidth));
    const std::string& serial = common.serial();
    switch (model.blockKind) {
      case BlockKind::Climate:
        out.push_back(KodStmQVM(serial, own.rows[0]));
        out.push_back(KodJmeno(serial, 1, own.names[0]));
        break;
      case BlockKind::Amplifier:
        out.push_back(
            KodQVB(serial, own.rows[0], own.amplifierRoom, own.amplifierInput, common.format));
        out.push_back(KodJmeno(serial, 1, own.names[0]));
        break;
      default:
        addLevelRows(common, own, recordLayout(std::string(model.model), common.firmware).channels,
                     out);
        break;
    }
    return out;
  }
};

class DaliGatewayCodec : public OwnValuesCodec<DaliGatewayValues> {
 public:
  bool handles(BlockKind kind) const override { return kind == BlockKind::DaliGroup; }

  void addPresetFields(const std::string&, char, int, std::vector<PresetField>& f) const override {
    addLevelRowFields(kLevelRows, f);
    for (int i = kLevelRows + 1; i <= kDaliGroupRows; ++i)
      f.push_back(presetRowField("StmNaz", i, PresetValue::Text));
    addLevelFields(kDaliPresetLevels, f);
  }

 protected:
  void decodeOwn(const DeviceRecord& record, const ModuleEditorValues& common,
                 DaliGatewayValues& own) const override {
    decodeDaliGateway(record, common, own);
  }
  std::optional<std::string> rebuildOwn(const ModuleEditorValues& common,
                                        const DaliGatewayValues& own, const std::string& stored,
                                        const std::string& serial) const override {
    return levelBlocks(own, &own, common.format, recordLayoutOf(stored), serial);
  }
  std::vector<std::string> downloadOwn(const ModuleEditorValues& common,
                                       const DaliGatewayValues& own) const override {
    std::vector<std::string> out{KodZ(common.header, "")};
    addDaliGroups(common, own, out);
    return out;
  }
};

}  // namespace

const RelayValues& relayValuesOf(const ModuleEditorValues& values) {
  return values.ownValuesOr<RelayValues>();
}

const LevelValues& levelValuesOf(const ModuleEditorValues& values) {
  if (const auto* gateway = values.ownValues<DaliGatewayValues>()) return *gateway;
  return values.ownValuesOr<LevelValues>();
}

LevelValues& levelValuesToFill(ModuleEditorValues& values, BlockKind kind) {
  if (kind == BlockKind::DaliGroup) return values.ownValuesToFill<DaliGatewayValues>();
  return values.ownValuesToFill<LevelValues>();
}

const DaliGatewayValues& daliGatewayValuesOf(const ModuleEditorValues& values) {
  return values.ownValuesOr<DaliGatewayValues>();
}

const ModuleCodec& relayCodec() {
  static const RelayCodec codec;
  return codec;
}

const ModuleCodec& levelCodec() {
  static const LevelCodec codec;
  return codec;
}

const ModuleCodec& daliGatewayCodec() {
  static const DaliGatewayCodec codec;
  return codec;
}

}  // namespace orv
