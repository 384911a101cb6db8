/*
 * Gives named access to a record's fixed-width text through its RecordLayout. For each block kind,
 * a static table places every BlockField inside one channel block. locate adds that placement to
 * the layout's block position and rejects channels out of range and fields beyond dataWidth, so
 * get, number, set, address and the amplifier readers share one bounds rule. The name, IR entry,
 * header, key-area and cue-row readers cut their own fixed fields from the text at layout or
 * constant positions, and a wrong kind or index yields empty text or -1.
 */
#include "records/DeviceRecord.h"

#include <span>
#include <utility>

namespace orv {

namespace {

// One field's place inside a channel block; `pos` is 1-based, so the record position is the
// block's position plus pos - 1.
struct FieldSpot {
  BlockField field;
  int pos;  // within the block, from 1
  int width;
};

using FieldTable = std::span<const FieldSpot>;

// The relay time unit at position 9 lies past the data of a block only eight characters wide, and
// locate then treats it as absent.
constexpr FieldSpot kRelayFields[] = {
    {BlockField::Address, 1, 2},   {BlockField::Function, 3, 1},  {BlockField::RelayTime, 4, 4},
    {BlockField::RelayPair, 8, 1}, {BlockField::RelayUnit, 9, 1},
};

// Dimmers, analog outputs, the climate controller, DALI groups and the amplifier share the
// level block; only the amplifier's data reach the room and input character.
constexpr FieldSpot kLevelFields[] = {
    {BlockField::Address, 1, 2},   {BlockField::Function, 3, 1},   {BlockField::Minimum, 4, 2},
    {BlockField::Inter, 6, 2},     {BlockField::Maximum, 8, 2},    {BlockField::FadeShort, 10, 3},
    {BlockField::FadeLong, 13, 2}, {BlockField::RoomInput, 15, 1},
};

// IR channel blocks expose only their address to field access.
constexpr FieldSpot kIrChannelFields[] = {{BlockField::Address, 1, 2}};

FieldTable fieldsOf(BlockKind kind) {
  switch (kind) {
    case BlockKind::Relay:
      return kRelayFields;
    case BlockKind::Dimmer:
    case BlockKind::Climate:
    case BlockKind::Amplifier:
    case BlockKind::DaliGroup:
      return kLevelFields;
    case BlockKind::IrChannel:
      return kIrChannelFields;
    // Any other kind, key areas included, gets an empty table, so every field lookup on it fails.
    default:
      return {};
  }
}

// Where field f of channel n lies in the record, or nothing when the block has no such field.
bool locate(const RecordLayout& layout, int n, BlockField f, int* pos, int* width) {
  if (n < 1 || n > layout.channels) return false;
  for (const FieldSpot& spot : fieldsOf(layout.blockKind)) {
    if (spot.field != f) continue;
    // A field must end within dataWidth. For example, the relay unit at 9 + 1 - 1 = 9 against a
    // dataWidth of 8 is absent.
    if (spot.pos + spot.width - 1 > layout.dataWidth) return false;
    *pos = layout.blockPos(n) + spot.pos - 1;
    *width = spot.width;
    return true;
  }
  return false;
}

// An amplifier's room and input share one character, coded as 48 + room + 16 x input.
constexpr int kRoomInputStep = 16;

}  // namespace

std::string trimRight(const std::string& text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

int digitsValue(const std::string& digits) {
  // More than nine digits could overflow an int, so such text counts as not a number; 999999999
  // still fits.
  if (digits.empty() || digits.size() > 9) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

DeviceRecord::DeviceRecord(std::string text)
    : text_(std::move(text)), layout_(recordLayoutOf(text_)) {}

DeviceRecord::DeviceRecord(std::string text, RecordLayout layout)
    : text_(std::move(text)), layout_(std::move(layout)) {}

int DeviceRecord::channelDigit() const {
  return digitsValue(std::string(1, charAt(text_, kChannelDigitPos)));
}

std::string DeviceRecord::block(int n) const {
  if (n < 1 || n > layout_.channels) return {};
  return field(text_, layout_.blockPos(n), layout_.blockWidth);
}

std::string DeviceRecord::data(int n) const {
  if (n < 1 || n > layout_.channels) return {};
  return field(text_, layout_.blockPos(n), layout_.dataWidth);
}

std::string DeviceRecord::get(int n, BlockField f) const {
  int pos = 0;
  int width = 0;
  return locate(layout_, n, f, &pos, &width) ? field(text_, pos, width) : std::string();
}

int DeviceRecord::number(int n, BlockField f) const {
  return digitsValue(get(n, f));
}

void DeviceRecord::set(int n, BlockField f, const std::string& value) {
  int pos = 0;
  int width = 0;
  // When locate fails, nothing is written, so setting a field the block lacks leaves the text
  // unchanged.
  if (locate(layout_, n, f, &pos, &width)) setField(text_, pos, ZAROVNEJ(value, width));
}

ChannelAddress DeviceRecord::address(int n) const {
  const std::string a = get(n, BlockField::Address);
  // A missing or short address yields value -1 and not switched off.
  if (a.size() < 2) return {};
  // Only the tens character can carry the switched-off flag; the decoded digit and the units
  // character are then read as a two-digit number.
  const FlaggedDigit tens = decodeDisabledFlag(a[0]);
  return {digitsValue(std::string{tens.digit, a[1]}), tens.flag};
}

char DeviceRecord::function(int n) const {
  const std::string f = get(n, BlockField::Function);
  return f.empty() ? '\0' : f[0];
}

std::string DeviceRecord::name(int n) const {
  // Key-area records hold no channel names.
  if (n < 1 || n > layout_.channels || layout_.blockKind == BlockKind::KeyArea) return {};
  return trimRight(field(text_, layout_.namePos(n), layout_.nameWidth));
}

int DeviceRecord::amplifierRoom(int n) const {
  const std::string c = get(n, BlockField::RoomInput);
  if (c.empty()) return -1;
  // For example, 'S' (83) is 35 after subtracting '0', so the room is 35 % 16 = 3 and the input is
  // 35 / 16 = 2.
  return (static_cast<unsigned char>(c[0]) - '0') % kRoomInputStep;
}

int DeviceRecord::amplifierInput(int n) const {
  const std::string c = get(n, BlockField::RoomInput);
  if (c.empty()) return -1;
  return (static_cast<unsigned char>(c[0]) - '0') / kRoomInputStep;
}

int DeviceRecord::daliInputGroup(int input) const {
  if (layout_.blockKind != BlockKind::DaliGroup || (input != 1 && input != 2)) return -1;
  const char c = charAt(text_, input == 1 ? kDaliInput1Pos : kDaliInput2Pos);
  // The raw character minus '0', so '0' gives 0 and any other character gives whatever that
  // subtraction makes.
  return c == '\0' ? -1 : static_cast<unsigned char>(c) - '0';
}

DaliInputGroups DeviceRecord::daliInputs() const {
  const int g1 = daliInputGroup(1);
  const int g2 = daliInputGroup(2);
  // A group of 0 or less on either input, or group 1 on both, falls back to the default groups 1
  // and 2. For example, stored "31" gives {3, 1}.
  if (g1 <= 0 || g2 <= 0 || (g1 == 1 && g2 == 1)) return {};
  return {g1, g2};
}

std::string DeviceRecord::irEntry(int e) const {
  if (e < 1 || e > layout_.listEntries) return {};
  return field(text_, layout_.listEntryPos(e), layout_.listEntryWidth);
}

std::string DeviceRecord::irSubField(int e, char sub) const {
  const std::string entry = irEntry(e);
  // Only sub-field keys '1', '2' and '3' are known; any other gives empty text.
  switch (sub) {
    case '1':
      return field(entry, kIrSub1Pos, kIrSub1Width);
    case '2':
      return field(entry, kIrSub2Pos, kIrSub2Width);
    case '3':
      return field(entry, kIrSub3Pos, kIrSub3Width);
    default:
      return {};
  }
}

namespace {
// The IR panel's view of an entry: description, repeat count, then the code text.
constexpr int kIrDescriptionWidth = 12;
constexpr int kIrRepeatPos = 13;
constexpr int kIrCodePos = 14;
}  // namespace

std::string DeviceRecord::irDescription(int e) const {
  return trimRight(field(irEntry(e), 1, kIrDescriptionWidth));
}

char DeviceRecord::irRepeat(int e) const {
  return charAt(irEntry(e), kIrRepeatPos);
}

std::string DeviceRecord::irCode(int e) const {
  // The code runs from character 14 to the end of the entry, kIrEntryWidth - 13 characters.
  return field(irEntry(e), kIrCodePos, kIrEntryWidth - kIrCodePos + 1);
}

int DeviceRecord::bootScene() const {
  // Header fields of this kind are read only from key-area records; other records give -1.
  if (layout_.blockKind != BlockKind::KeyArea) return -1;
  const char c = charAt(text_, kBootScenePos);
  return c == '\0' ? -1 : static_cast<unsigned char>(c) - '0';
}

int DeviceRecord::unitAddress() const {
  if (layout_.blockKind != BlockKind::KeyArea) return -1;
  return digitsValue(field(text_, kUnitAddressPos, 2));
}

std::string DeviceRecord::keyArea(int k) const {
  if (layout_.blockKind != BlockKind::KeyArea || k < 1 || k > layout_.channels) return {};
  return field(text_, layout_.blockPos(k), layout_.blockWidth);
}

std::string DeviceRecord::keyText(int k, int which) const {
  if (which != 0 && which != 1) return {};
  return field(keyArea(k), which == 0 ? kKeyText0Pos : kKeyText1Pos, kKeyTextWidth);
}

std::string DeviceRecord::keyName(int k) const {
  return trimRight(keyText(k, 0));
}

std::string DeviceRecord::cueRow(int k, int r) const {
  // Rows are counted from 0 and lie back to back from kCueRowsPos within the key area.
  if (r < 0 || r >= layout_.cueRows) return {};
  return field(keyArea(k), kCueRowsPos + r * kCueRowWidth, kCueRowWidth);
}

int DeviceRecord::cueRowCount(int k) const {
  int r = 0;
  while (r < layout_.cueRows && !trimRight(cueRow(k, r)).empty()) ++r;
  return r;
}

}  // namespace orv
