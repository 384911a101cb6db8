/*
 * Reads and writes the fixed-position fields of a control-unit key area, and converts its four
 * packed LED mask characters into per-LED states and back. The field writers pad or cut each value
 * to its width so that neighbouring fields stay in place. The cue-row helpers treat the first
 * blank row as the end of the list. makeKeyArea builds a full area from its parts through those
 * same writers.
 */
#include "controlunit/KeyArea.h"

#include "records/DeviceRecord.h"
#include "records/RecordText.h"

namespace orv {

namespace {

constexpr int kLedMaskBits = 6;

}  // namespace

KeyAreaShape keyAreaShape(char firmwareChar) {
  const RecordLayout layout = recordLayout(std::string(kModelControlUnit), firmwareChar);
  return {layout.channels, layout.blockWidth, layout.cueRows};
}

LedStates decodeLeds(const std::string& fourChars) {
  LedStates leds{};
  for (int c = 0; c < 4; ++c) {
    // A character below '0' gives a negative mask and is ignored.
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

void setKeyField(std::string& area, KeyAreaField f, const std::string& value) {
  // Padding or cutting to the field width keeps every later field at its position.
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
  // A negative result from digitsValue is raised to 0.
  return std::max(0, digitsValue(keyField(area, fade)));
}

LedStates keyLeds(const std::string& area) {
  return decodeLeds(keyField(area, kKeyLeds));
}

std::string scenePart(const std::string& area) {
  return area.size() >= kKeyScenePartPos ? area.substr(kKeyScenePartPos - 1) : std::string();
}

std::string cueRowAt(const std::string& area, int r) {
  // Row r starts r × 8 characters after kCueRowsPos. The padding makes a row beyond the end of the
  // area read as blank.
  return ZAROVNEJ(field(area, kCueRowsPos + r * kCueRowWidth, kCueRowWidth), kCueRowWidth);
}

std::vector<std::string> cueRowsOf(const std::string& area, const KeyAreaShape& shape) {
  std::vector<std::string> rows;
  for (int r = 0; r < shape.rows; ++r) {
    std::string row = cueRowAt(area, r);
    // Rows after the first blank row are never read, even when they hold data.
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
  // Starts from an empty text; the fields are set in position order, and the cue rows then fill
  // the area to its length.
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

}  // namespace orv
