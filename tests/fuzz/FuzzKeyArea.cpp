// Key areas and cue rows of the control unit: an area of any bytes, as a damaged record or file
// leaves it, gives its fields, LEDs and rows without reading past its end; rows written back
// give an area of the shape's length with the same rows; every row goes back as 8 characters,
// a row of unknown type unchanged. The first input byte picks the firmware and the separator.
#include "FuzzCheck.h"
#include "controlunit/CueRow.h"
#include "controlunit/KeyArea.h"

namespace orv::fuzz {

int keyAreaOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "key area";
  if (size == 0) return 0;
  const KeyAreaShape shape = keyAreaShape((data[0] & 1) != 0 ? '2' : '1');
  const char separator = (data[0] & 2) != 0 ? ',' : '.';
  const std::string area = bytes(data + 1, size - 1);

  for (const KeyAreaField f :
       {kKeyName, kKeyFadeLong, kKeyFadeShort, kKeyLeds, kKeyStartTime, kKeyHeaderChar, kKeyFiller})
    check(static_cast<int>(keyField(area, f).size()) <= f.width, kName, "a field beyond its width");
  keyNameOf(area);
  fadeTenths(area, kKeyFadeLong);
  fadeTenths(area, kKeyFadeShort);
  scenePart(area);

  const LedStates leds = keyLeds(area);
  for (const int s : leds) check(s >= kLedUnchanged && s <= kLedFlash, kName, "an LED state");
  check(decodeLeds(encodeLeds(leds)) == leds, kName, "LED states do not write back");
  check(encodeLeds(leds).size() == 4, kName, "LED masks not of four characters");

  const std::vector<std::string> rows = cueRowsOf(area, shape);
  check(static_cast<int>(rows.size()) <= shape.rows, kName, "more rows than the shape has");
  const std::string rebuilt = withCueRows(area, rows, shape);
  check(static_cast<int>(rebuilt.size()) == shape.length, kName, "area not of the shape's length");
  check(cueRowsOf(rebuilt, shape) == rows, kName, "rows do not write back");

  std::vector<CueListItem> items;
  int number = 1;
  for (const std::string& row : rows) {
    check(row.size() == 8 && !blankRow(row), kName, "a row not of 8 characters");
    const int type = cueType(row);
    check(type >= 0 && type <= kCueUnknown, kName, "a row type out of range");
    for (const char target : {'\0', 'D', 'R', 'W', 'E'}) {
      const CueListItem item = decodeCueRow(row, number, target, separator);
      const std::string back = encodeCueRow(item, separator);
      check(back.size() == 8, kName, "a row written back not of 8 characters");
      if (item.icon == kCueIconUnknown && !item.kept.empty())
        check(back == row, kName, "a row of unknown type was changed");
    }
    items.push_back(decodeCueRow(row, number++, 'D', separator));
  }
  const std::string renewed = ObnovTagOVL(area, items, shape, separator);
  check(static_cast<int>(renewed.size()) == shape.length, kName, "renewed area not of its length");
  for (std::size_t i = 0; i < items.size(); ++i)
    check(items[i].number == std::to_string(i + 1), kName, "items not renumbered");

  KeyAreaParts parts;
  parts.name = keyNameOf(area);
  parts.leds = leds;
  parts.rows = rows;
  const std::string made = makeKeyArea(parts, shape);
  check(static_cast<int>(made.size()) == shape.length, kName, "a fresh area not of its length");
  check(cueRowsOf(made, shape) == rows, kName, "a fresh area lost its rows");
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(keyAreaOne)
