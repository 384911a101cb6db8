#include "controlunit/KeyArea.h"

#include "link/Frame.h"
#include "records/DeviceRecord.h"
#include "records/RecordText.h"

namespace orv {

namespace {

constexpr int kKeysPerCommandSet = 12;
constexpr int kUpperKeysShift = 16;
constexpr int kKeyTextCommand = 65;   // "A" to "L": read a text
constexpr int kKeyWriteCommand = 97;  // "a" to "l": write a text
constexpr int kRowReadCommand = 49;   // "1" to "<": read a row
constexpr int kRowWriteCommand = 81;  // "Q" to "\": write a row, end the list
constexpr int kLedMaskBits = 6;

char commandFor(int base, int key) {
  return static_cast<char>(base + (key - 1) % kKeysPerCommandSet);
}

int shiftFor(int key) {
  return key > kKeysPerCommandSet ? kUpperKeysShift : 0;
}

std::string rowSelector(int key, int r) {
  std::string s;
  s += static_cast<char>('0' + r / 10 + shiftFor(key));
  s += static_cast<char>('0' + r % 10);
  return s;
}

std::string trimmedBoth(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

KeyAreaShape keyAreaShape(char firmwareChar) {
  const RecordLayout layout = recordLayout(std::string(kModelControlUnit), firmwareChar);
  return {layout.channels, layout.blockWidth, layout.cueRows};
}

LedStates decodeLeds(const std::string& fourChars) {
  LedStates leds{};
  for (int c = 0; c < 4; ++c) {
    const int mask = static_cast<unsigned char>(charAt(fourChars, c + 1)) - '0';
    for (int b = 0; b < kLedMaskBits; ++b)
      if (mask >= 0 && (mask >> b) & 1) leds[(c % 2) * kLedMaskBits + b] += 1 + c / 2;
  }
  return leds;
}

std::string encodeLeds(const LedStates& leds) {
  std::string out;
  for (int c = 0; c < 4; ++c) {
    const int value = 1 + c / 2;
    int mask = 0;
    for (int b = 0; b < kLedMaskBits; ++b)
      if (leds[(c % 2) * kLedMaskBits + b] & value) mask |= 1 << b;
    out += static_cast<char>('0' + mask);
  }
  return out;
}

std::string keyField(const std::string& area, KeyAreaField f) {
  return field(area, f.pos, f.width);
}

void setKeyField(std::string& area, KeyAreaField f, const std::string& value) {
  setField(area, f.pos, ZAROVNEJ(value, f.width));
}

std::string keyNameOf(const std::string& area) {
  return trimRight(keyField(area, kKeyName));
}

std::string withKeyName(std::string area, const std::string& name) {
  setKeyField(area, kKeyName, name);
  return area;
}

int fadeTenths(const std::string& area, KeyAreaField fade) {
  return std::max(0, digitsValue(keyField(area, fade)));
}

LedStates keyLeds(const std::string& area) {
  return decodeLeds(keyField(area, kKeyLeds));
}

std::string scenePart(const std::string& area) {
  return area.size() >= kKeyScenePartPos ? area.substr(kKeyScenePartPos - 1) : std::string();
}

std::string cueRowAt(const std::string& area, int r) {
  return ZAROVNEJ(field(area, kCueRowsPos + r * kCueRowWidth, kCueRowWidth), kCueRowWidth);
}

bool blankRow(const std::string& row) {
  return row.find_first_not_of(' ') == std::string::npos;
}

std::vector<std::string> cueRowsOf(const std::string& area, const KeyAreaShape& shape) {
  std::vector<std::string> rows;
  for (int r = 0; r < shape.rows; ++r) {
    std::string row = cueRowAt(area, r);
    if (blankRow(row)) break;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string withCueRows(const std::string& area, const std::vector<std::string>& rows,
                        const KeyAreaShape& shape) {
  std::string out = ZAROVNEJ(area, kCueRowsPos - 1);
  for (const std::string& row : rows) out += ZAROVNEJ(row, kCueRowWidth);
  return ZAROVNEJ(out, shape.length);
}

std::string makeKeyArea(const KeyAreaParts& p, const KeyAreaShape& shape) {
  std::string area;
  setKeyField(area, kKeyName, p.name);
  setKeyField(area, kKeyFadeLong, zeroFilled(p.fadeLong, kKeyFadeLong.width));
  setKeyField(area, kKeyFadeShort, zeroFilled(p.fadeShort, kKeyFadeShort.width));
  setKeyField(area, kKeyLeds, encodeLeds(p.leds));
  setKeyField(area, kKeyStartTime, p.startTime);
  setKeyField(area, kKeyHeaderChar, std::string(1, p.headerChar));
  setKeyField(area, kKeyFiller, std::string(kKeyFiller.width, kKeyFillerChar));
  return withCueRows(area, p.rows, shape);
}

std::string keyTextWrite(const std::string& serial, int key, int text, const std::string& area) {
  std::string data(1, static_cast<char>('0' + text + shiftFor(key)));
  data += trimmedBoth(keyField(area, kKeyTexts[text]));
  return moduleCommand(commandFor(kKeyWriteCommand, key), serial, data);
}

std::string cueRowWrite(const std::string& serial, int key, int r, const std::string& row) {
  return moduleCommand(commandFor(kRowWriteCommand, key), serial, rowSelector(key, r) + row);
}

std::string endOfListWrite(const std::string& serial, int key, int r) {
  return moduleCommand(commandFor(kRowWriteCommand, key), serial, rowSelector(key, r));
}

std::string keyTextQuery(const std::string& serial, int key, int text) {
  return moduleCommand(commandFor(kKeyTextCommand, key), serial,
                       std::string(1, static_cast<char>('0' + text + shiftFor(key))));
}

std::string cueRowQuery(const std::string& serial, int key, int r) {
  return moduleCommand(commandFor(kRowReadCommand, key), serial, rowSelector(key, r));
}

std::vector<std::string> keyAreaWrites(const std::string& serial, int key, const std::string& area,
                                       bool withRows, const KeyAreaShape& shape) {
  std::vector<std::string> out{keyTextWrite(serial, key, 0, area),
                               keyTextWrite(serial, key, 1, area)};
  if (!withRows) return out;
  for (int r = 0; r < shape.rows; ++r) {
    const std::string row = cueRowAt(area, r);
    if (blankRow(row)) {
      out.push_back(endOfListWrite(serial, key, r));
      break;
    }
    out.push_back(cueRowWrite(serial, key, r, row));
  }
  return out;
}

}  // namespace orv
