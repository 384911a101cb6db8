#pragma once

#include <array>
#include <string>
#include <vector>

#include "records/CueRowFormat.h"
#include "records/RecordLayout.h"

namespace orv {

// The key area `KeyArea` of one control-unit key, as the record keeps it. The unit reports and
// accepts the first 42 characters as two 21-character texts; the 21 "|" after them are put
// there by the reader and never sent; the cue rows follow, 8 characters each, up to the first
// blank row.
inline constexpr KeyAreaField kKeyName{1, 21};
inline constexpr KeyAreaField kKeyFadeLong{22, 3};   // tenths of a second
inline constexpr KeyAreaField kKeyFadeShort{25, 3};  // tenths of a second
inline constexpr KeyAreaField kKeyLeds{28, 4};       // four 6-bit masks, code 48 + mask
inline constexpr KeyAreaField kKeyStartTime{32, 10};
inline constexpr KeyAreaField kKeyHeaderChar{42, 1};  // stored as read, written back
inline constexpr KeyAreaField kKeyFiller{43, 21};     // "|", never sent
inline constexpr std::array<KeyAreaField, 2> kKeyTexts{{{1, 21}, {22, 21}}};
inline constexpr char kKeyFillerChar = '|';
// The part of an area whose change marks the key: everything after the name.
inline constexpr int kKeyScenePartPos = 22;

// What a unit's firmware gives: 12 keys of 42 rows below 2.00, 24 keys of 100 rows from 2.00.
struct KeyAreaShape {
  int keys = 12;
  int length = 399;
  int rows = 42;
  bool secondPage() const { return keys > 12; }  // keys 13-24 ("13-24")
};
KeyAreaShape keyAreaShape(char firmwareChar);

// LED states of a scene: 0 not changed, 1 on, 2 off, 3 blinking.
inline constexpr int kUnitLeds = 12;
enum LedState { kLedUnchanged = 0, kLedOn = 1, kLedOff = 2, kLedFlash = 3 };
using LedStates = std::array<int, kUnitLeds>;
// Character c (0-3) bit b: LED (c mod 2) x 6 + b gets 1 + c / 2 added.
LedStates decodeLeds(const std::string& fourChars);
std::string encodeLeds(const LedStates& leds);

// Field access over an area's text (keyField beside the field type); a short area gives short
// (blank) fields.
void setKeyField(std::string& area, KeyAreaField f, const std::string& value);
std::string keyNameOf(const std::string& area);  // trailing blanks removed
std::string withKeyName(std::string area, const std::string& name);
// A fade as a number of tenths; 0 when the field holds no digits.
int fadeTenths(const std::string& area, KeyAreaField fade);
LedStates keyLeds(const std::string& area);
// From position 22 on: fades, LEDs, start time, header character, filler and rows.
std::string scenePart(const std::string& area);

// Cue row r (from 0), 8 characters.
std::string cueRowAt(const std::string& area, int r);
// The rows from row 0 up to the first blank one, at most `shape.rows`.
std::vector<std::string> cueRowsOf(const std::string& area, const KeyAreaShape& shape);
// The area with these rows from position 64, padded with blanks (or cut) to the area length.
std::string withCueRows(const std::string& area, const std::vector<std::string>& rows,
                        const KeyAreaShape& shape);

// A fresh area: name, fades, LEDs, start time and header character as given, the filler, the
// rows and blanks to the end.
struct KeyAreaParts {
  std::string name;
  int fadeLong = 0;
  int fadeShort = 0;
  LedStates leds{};
  std::string startTime = std::string(10, ' ');
  char headerChar = '0';
  std::vector<std::string> rows;
};
std::string makeKeyArea(const KeyAreaParts& parts, const KeyAreaShape& shape);

}  // namespace orv
