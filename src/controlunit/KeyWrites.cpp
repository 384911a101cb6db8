/*
 * Turns a control unit's stored key areas into the command strings that write them to the unit:
 * two texts for each key and, optionally, its cue rows. Keys 13 to 24 reuse the command characters
 * of keys 1 to 12 and are told apart by a raised first data character. For that reason
 * commandIndex and raise are always applied together.
 */
#include "controlunit/KeyWrites.h"

#include "link/Frame.h"
#include "records/DeviceRecord.h"
#include "records/Encoders.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

namespace {

// Keys 13 to 24 use the command characters of keys 1 to 12 and raise their first data character.
constexpr int kKeysPerCommandSet = 12;
constexpr int kUpperKeysRaise = 16;

int commandIndex(int key) {
  return (key - 1) % kKeysPerCommandSet;
}

int raise(int key) {
  return key > kKeysPerCommandSet ? kUpperKeysRaise : 0;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // A text of only blanks gives an empty text; otherwise both ends are stripped.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string keyTextWrite(const std::string& serial, int key, int text, const std::string& value) {
  // Key 1, text 1 gives '1'. Key 13, text 0 gives code 48 + 16 = 64.
  const char selector = static_cast<char>('0' + text + raise(key));
  return KodJmeno(serial, 1 + commandIndex(key), selector + trimmed(value));
}

std::string cueRowWrite(const std::string& serial, int key, int row, const std::string& rowText) {
  std::string data;
  // The row number is sent as two characters, with the tens raised for the upper keys. Key 15, row
  // 37 gives codes 48+3+16 and 48+7, sent with command code 81 + 2 = 83.
  data += static_cast<char>('0' + row / 10 + raise(key));
  data += static_cast<char>('0' + row % 10);
  return moduleCommand(static_cast<char>(81 + commandIndex(key)), serial, data + rowText);
}

std::vector<std::string> keyAreaWrites(const std::string& serial, int key, const std::string& area,
                                       bool withRows, const KeyAreaShape& shape) {
  std::vector<std::string> out;
  for (int t = 0; t < 2; ++t)
    out.push_back(keyTextWrite(serial, key, t, keyField(area, kKeyTexts[t])));
  if (!withRows) return out;
  for (int r = 0; r < shape.rows; ++r) {
    const std::string row = cueRowAt(area, r);
    // A blank row is sent with empty row text as the end-of-list marker and stops this key. When
    // every row is used, no marker is sent.
    if (blankRow(row)) {
      out.push_back(cueRowWrite(serial, key, r, {}));
      break;
    }
    out.push_back(cueRowWrite(serial, key, r, row));
  }
  return out;
}

std::vector<std::string> controlUnitKeyWrites(const std::string& record,
                                              const std::vector<bool>& withRows) {
  std::vector<std::string> out;
  const DeviceRecord unit(record);
  // A record without a key-area block gives no writes.
  if (unit.layout().blockKind != BlockKind::KeyArea) return out;
  const KeyAreaShape shape = keyAreaShape(unit.firmwareChar());
  for (int key = 1; key <= unit.layout().channels; ++key) {
    // Keys that fall beyond the end of withRows get only their texts written.
    const bool rows = static_cast<std::size_t>(key - 1) < withRows.size() && withRows[key - 1];
    const auto writes = keyAreaWrites(unit.serial(), key, unit.keyArea(key), rows, shape);
    out.insert(out.end(), writes.begin(), writes.end());
  }
  return out;
}

}  // namespace orv
