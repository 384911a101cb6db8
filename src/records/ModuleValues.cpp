#include "records/ModuleValues.h"

#include <algorithm>

#include "records/DeviceRecord.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

namespace {

constexpr int kFlaggedDigitFirst = 64;
constexpr int kFlaggedDigitLast = 80;
// Control unit flag character: this bit set means the daylight-saving changeover is off.
constexpr int kDaylightSavingOffBit = 4;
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

// The digit at a record position as a number; 0 when it is no digit or missing.
int digitAt(const std::string& record, int pos) {
  const char c = charAt(record, pos);
  return isDigit(c) ? c - '0' : 0;
}

bool atLeast(char firmwareChar, int version) {
  return firmwareVersion(firmwareChar).number() >= version;
}

// ---- Header -----------------------------------------------------------------------------------

HeaderValues decodeHeader(const std::string& record, bool gateway) {
  HeaderValues h;
  h.serial = field(record, kSerialPos, kSerialWidth);
  const char bank = charAt(record, kBankPos);
  h.daliPowerOff = gateway && code(bank) >= kFlaggedDigitFirst && code(bank) <= kFlaggedDigitLast;
  const char digit = h.daliPowerOff ? static_cast<char>(code(bank) - kFlagRaise) : bank;
  h.bank = isDigit(digit) ? digit - '0' : 0;
  h.filterMs = kFilterStepMs * digitAt(record, kFilterPos);
  h.longPressMs = kLongPressStepMs * digitAt(record, kLongPressPos);
  return h;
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

void decodeRelays(const std::string& record, ModuleEditorValues& v) {
  const DeviceRecord r = repairedRelayRecord(record);
  const int rows = std::min(kRelayRows, r.layout().channels);
  for (int k = 1; k <= rows; ++k) {
    RelayRowValues& row = v.relays[k - 1];
    row.address = std::max(0, r.number(k, BlockField::Address));
    row.function = r.function(k) - '0';
    // Before firmware 1.11 there is no unit: seconds.
    row.timeUnit = v.choices.relayTimeUnits ? std::max(0, r.number(k, BlockField::RelayUnit)) : 0;
    v.relayTimeDigits[k - 1] = r.get(k, BlockField::RelayTime);
    row.timeText = FormatCasuProQVRyZobrazeni(v.relayTimeDigits[k - 1], row.timeUnit, v.format);
    const std::string pair = r.get(k, BlockField::RelayPair);
    row.pairing = pair.empty() ? '0' : pair[0];
    row.name = r.name(k);
  }
}

// ---- Level rows -------------------------------------------------------------------------------

bool isLevelKind(BlockKind kind) {
  return kind == BlockKind::Dimmer || kind == BlockKind::Climate || kind == BlockKind::Amplifier ||
         kind == BlockKind::DaliGroup;
}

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

void decodeLevelRows(const std::string& record, const ModelTraits& traits, ModuleEditorValues& v) {
  const DeviceRecord r = repairedLevelRecord(record);
  const bool dali = traits.blockKind == BlockKind::DaliGroup;
  const DaliInputGroups groups = dali ? inputGroupsOf(r) : DaliInputGroups{};
  for (int k = 1; k <= v.choices.levelRows; ++k) {
    const int block = !dali ? k : k == 1 ? groups.input1 : groups.input2;
    v.levels[k - 1] = levelRow(r, block, traits, v.format);
    v.levelNames[k - 1] = r.name(block);
  }
  if (traits.blockKind == BlockKind::Amplifier) {
    v.amplifierRoom = std::clamp(r.amplifierRoom(1), 0, kAmplifierRooms - 1);
    v.amplifierInput = std::clamp(r.amplifierInput(1), 0, kAmplifierInputs - 1);
  }
  if (dali) {
    v.dali.group1 = groups.input1;
    v.dali.group2 = groups.input2;
    v.dali.input1 = v.levels[0];
    v.dali.input2 = v.levels[1];
  }
}

// The group list reads the record as it is: a damaged address shows as 0.
void decodeDaliGroups(const DeviceRecord& r, ModuleEditorValues& v) {
  for (int g = 1; g <= kDaliGroupRows; ++g) {
    const ChannelAddress address = r.address(g);
    v.daliGroups[g - 1] = {std::max(0, address.value), !address.switchedOff, r.name(g)};
  }
}

void decodeControlUnit(const DeviceRecord& r, ModuleEditorValues& v) {
  ControlUnitHeaderValues& unit = v.controlUnit;
  unit.bootScene = std::max(0, r.bootScene());
  unit.daylightSaving = (code(r.flags()) & kDaylightSavingOffBit) == 0;
  unit.unitAddress = std::max(0, r.unitAddress());
  v.keyAreas.clear();
  for (int k = 1; k <= r.layout().channels; ++k) v.keyAreas.push_back(r.keyArea(k));
}

void decodeIrChannels(const DeviceRecord& r, ModuleEditorValues& v) {
  for (int k = 1; k <= kIrChannels; ++k)
    v.irChannels[k - 1] = {std::max(0, r.address(k).value), r.name(k)};
  const RecordLayout& layout = r.layout();
  v.irList = ZAROVNEJ(r.text(), layout.listEntries * layout.listEntryWidth, layout.listStart);
}

EditorChoices choicesFor(const ModelTraits& traits, const RecordLayout& layout, char firmware) {
  EditorChoices c;
  c.functions = functionChoices(traits, firmware);
  if (isLevelKind(traits.blockKind))
    c.levelRows = traits.blockKind == BlockKind::DaliGroup
                      ? kLevelRows
                      : std::clamp(layout.channels, 1, kLevelRows);
  c.relayTimeUnits =
      traits.blockKind == BlockKind::Relay && atLeast(firmware, kRelayTimeUnitFirmware);
  const bool gateway = traits.blockKind == BlockKind::DaliGroup;
  c.daliPowerShown = gateway;
  c.daliPowerEnabled = gateway && atLeast(firmware, kDaliPowerOptionFirmware);
  c.daliInputListsEnabled = gateway && atLeast(firmware, kDaliInputAssignmentFirmware);
  return c;
}

RecordFit fitOf(const DeviceRecord& r) {
  RecordFit fit;
  const RecordLayout& layout = r.layout();
  const int size = static_cast<int>(r.text().size());
  fit.header = size >= kCommonLength;
  while (fit.wholeBlocks < layout.channels &&
         size >= layout.blockPos(fit.wholeBlocks + 1) + layout.blockWidth - 1)
    ++fit.wholeBlocks;
  fit.complete = size >= layout.length;
  return fit;
}

// ---- Rebuild ----------------------------------------------------------------------------------

// The data part of a write command: what follows command character, serial number and STX.
std::string dataPart(const std::string& command) {
  return command.size() > kCommandHeadLength ? command.substr(kCommandHeadLength) : std::string();
}

std::string relayBlocks(const ModuleEditorValues& v, const RecordLayout& layout,
                        const std::string& serial, bool withUnit) {
  std::string text;
  for (int k = 1; k <= std::min(layout.channels, kRelayRows); ++k) {
    const RelayRowValues& row = v.relays[k - 1];
    text += dataPart(KodRel(serial, k, row, withUnit, v.format));
    text += ZAROVNEJ(row.name, layout.nameWidth);
  }
  return text;
}

// Dimmer blocks; the gateway's groups take address, state and name from the group list and,
// for groups 1 and 2, function, levels and fades from the input rows.
std::string levelBlocks(const ModuleEditorValues& v, const RecordLayout& layout,
                        const std::string& serial) {
  const bool dali = layout.blockKind == BlockKind::DaliGroup;
  std::string text;
  for (int k = 1; k <= layout.channels; ++k) {
    LevelRowValues row = k <= kLevelRows ? v.levels[k - 1] : LevelRowValues{};
    std::string name = k <= kLevelRows ? v.levelNames[k - 1] : std::string();
    if (dali && k <= kDaliGroupRows) {
      row.address = v.daliGroups[k - 1].address;
      row.enabled = v.daliGroups[k - 1].enabled;
      name = v.daliGroups[k - 1].name;
    }
    text += ZAROVNEJ(dataPart(KodStm(serial, k, row, v.format)), layout.dataWidth);
    text += ZAROVNEJ(name, layout.nameWidth);
  }
  return text;
}

std::string amplifierBlocks(const ModuleEditorValues& v, const RecordLayout& layout,
                            const std::string& serial) {
  std::string text;
  for (int k = 1; k <= std::min(layout.channels, kLevelRows); ++k) {
    text += ZAROVNEJ(
        dataPart(KodQVB(serial, v.levels[k - 1], v.amplifierRoom, v.amplifierInput, v.format)),
        layout.dataWidth);
    text += ZAROVNEJ(v.levelNames[k - 1], layout.nameWidth);
  }
  return text;
}

}  // namespace

ModuleEditorValues decodeRecord(const std::string& record, const NumberFormat& format) {
  ModuleEditorValues v;
  const DeviceRecord r(record);
  const RecordLayout& layout = r.layout();
  const ModelTraits& traits = modelTraits(r.model());
  v.model = r.model();
  v.firmware = r.firmwareChar();
  v.firmwareLabel = record.size() >= kFirmwarePos ? firmwareText(v.firmware) : std::string();
  v.format = format;
  v.header = decodeHeader(record, traits.blockKind == BlockKind::DaliGroup);
  v.choices = choicesFor(traits, layout, v.firmware);
  v.fit = fitOf(r);
  switch (traits.blockKind) {
    case BlockKind::Relay:
      decodeRelays(record, v);
      break;
    case BlockKind::Dimmer:
    case BlockKind::Climate:
    case BlockKind::Amplifier:
      decodeLevelRows(record, traits, v);
      break;
    case BlockKind::DaliGroup:
      decodeLevelRows(record, traits, v);
      decodeDaliGroups(r, v);
      break;
    case BlockKind::KeyArea:
      decodeControlUnit(r, v);
      break;
    case BlockKind::IrChannel:
      decodeIrChannels(r, v);
      break;
    case BlockKind::None:
      break;
  }
  return v;
}

RebuiltRecord rebuildRecord(const ModuleEditorValues& v, const std::string& storedRecord) {
  const RecordLayout layout = recordLayoutOf(storedRecord);
  if (layout.blockKind == BlockKind::IrChannel ||
      (layout.blockKind == BlockKind::KeyArea &&
       static_cast<int>(v.keyAreas.size()) != layout.channels))
    return {RebuildOutcome::KeptAsStored, storedRecord};
  const HeaderValues& h = v.header;
  // Serial number, model and firmware stay as stored.
  std::string text = field(storedRecord, kSerialPos, kFirmwarePos);
  text += zeroFilled(h.bank, 1);
  text += zeroFilled(h.filterMs / kFilterStepMs, 1);
  text += zeroFilled(h.longPressMs / kLongPressStepMs, 1);
  const std::string serial = ZAROVNEJ(field(storedRecord, kSerialPos, kSerialWidth), kSerialWidth);
  switch (layout.blockKind) {
    case BlockKind::Relay:
      text += relayBlocks(v, layout, serial,
                          atLeast(charAt(storedRecord, kFirmwarePos), kRelayTimeUnitFirmware));
      break;
    case BlockKind::Dimmer:
    case BlockKind::DaliGroup:
      text += levelBlocks(v, layout, serial);
      break;
    case BlockKind::Amplifier:
      text += amplifierBlocks(v, layout, serial);
      break;
    case BlockKind::KeyArea:
      text += controlUnitSettings(v.controlUnit);
      for (const std::string& area : v.keyAreas) text += area;
      break;
    default:
      break;  // no blocks: the length test refuses the record
  }
  if (text.size() != storedRecord.size()) return {RebuildOutcome::LengthMismatch, storedRecord};
  return {RebuildOutcome::Rebuilt, std::move(text)};
}

std::string controlUnitSettings(const ControlUnitHeaderValues& unit) {
  std::string text(1, static_cast<char>('0' + unit.bootScene));
  text += unit.daylightSaving ? '0' : static_cast<char>('0' + kDaylightSavingOffBit);
  return text + zeroFilled(unit.unitAddress, 2);
}

}  // namespace orv
