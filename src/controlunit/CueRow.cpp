/*
 * Converts between the 8-character cue rows of a control unit's key area and the items the row
 * list shows. decodeCueRow reads a row's type, bank, address and parameter fields and turns the
 * parameter into display text: percent, On/Off or seconds, tenths of a second, or key-enable
 * words. encodeCueRow parses those same display forms back, so any text decodeCueRow produces must
 * still parse there. ObnovTagOVL rebuilds a whole area by keeping its header and appending the
 * encoded items in list order. The locale's decimal separator is passed through both directions
 * for wait times.
 */
#include "controlunit/CueRow.h"

#include <cmath>
#include <string_view>

#include "records/RecordText.h"

namespace orv {

namespace {

constexpr std::string_view kKeySuffix = "key";
// A key-enable target's kind letter found at index i gives icon kCueIconDimmer + i, so 'R' at
// index 1 gives 38.
constexpr std::string_view kKindLetters = "DRW_E";  // icon 37 + position

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int leadingInt(const std::string& text) {
  return static_cast<int>(leadingNumber(text));
}

// Pads on the left and keeps the last three characters: "5" gives "005", and "1234" gives "234".
std::string lastThree(const std::string& digits) {
  const std::string padded = "000" + digits;
  return padded.substr(padded.size() - 3);
}

constexpr int kCueTailPos = 7;
constexpr int kCueTailWidth = 2;
constexpr int kKeyStatePos = 4;  // after the two-digit scene and a blank
constexpr int kKeyStateWidth = 3;

// The size check comes first because with a shorter text the start position would wrap around and
// compare would throw.
bool endsWithKey(const std::string& p) {
  return p.size() >= kKeySuffix.size() &&
         p.compare(p.size() - kKeySuffix.size(), kKeySuffix.size(), kKeySuffix) == 0;
}

// An empty parameter gives an empty prefix and so reads as "dis".
std::string enableWord(const std::string& parameter) {
  return parameter.substr(0, 1) == "1" ? "ena" : "dis";
}

}  // namespace

// Leading blanks are skipped and a sign is not read, so "-5" gives 0. With ',', " 12,75 s" reads
// 12, then adds 0.7 and 0.05, giving 12.75.
double leadingNumber(const std::string& text, char decimalSeparator) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  double value = 0;
  bool any = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    any = true;
  }
  if (decimalSeparator != '\0' && i < text.size() && text[i] == decimalSeparator) {
    double scale = 0.1;
    for (++i; i < text.size() && isDigit(text[i]); ++i, scale /= 10)
      value += (text[i] - '0') * scale;
  }
  return any || value > 0 ? value : 0;
}

std::string tenthsText(int tenths, char decimalSeparator) {
  return std::to_string(tenths / 10) + decimalSeparator + std::to_string(tenths % 10);
}

std::string cueRowTail(const std::string& row) {
  return field(row, kCueTailPos, kCueTailWidth);
}

std::string keyStateWord(const std::string& shownParameter) {
  return field(shownParameter, kKeyStatePos, kKeyStateWidth);
}

CueListItem decodeCueRow(const std::string& row, int number, char targetKind,
                         char decimalSeparator) {
  CueListItem item;
  item.number = std::to_string(number);
  const int t = cueType(row);
  const std::string parameter = keyField(row, kCueParameter);
  const std::string lastTwo = cueRowTail(row);
  // A key-enable row takes its icon from the target's kind when that is known; otherwise its row
  // type alone chooses the scene or the relay icon.
  if (t == kCueEnableLevelOrUnit || t == kCueEnableRelayOrIr) {
    const auto at = targetKind ? kKindLetters.find(targetKind) : std::string_view::npos;
    item.icon = at != std::string_view::npos
                    ? kCueIconDimmer + static_cast<int>(at)
                    : (t == kCueEnableLevelOrUnit ? kCueIconScene : kCueIconRelay);
  } else {
    item.icon = kCueIconBase + t;
  }
  // A wait row has no target, so its bank and address cells show one blank. For other rows the
  // address loses its leading zeros, so "05" shows as "5".
  if (t == kCueWait) {
    item.bank = " ";
    item.address = " ";
  } else {
    item.bank = keyField(row, kCueBank);
    item.address = std::to_string(leadingInt(keyField(row, kCueAddress)));
  }
  switch (t) {
    case kCueDimmer:
      // The stored value is ten times the percentage: "500" shows as "50 %".
      item.parameter = std::to_string(leadingInt(parameter) / 10) + " %";
      break;
    case kCueRelay:
      // ":00" and "000" are the on and off markers. Any other value is a time in seconds, so "030"
      // shows as "30 s".
      item.parameter = parameter == ":00"   ? "On"
                       : parameter == "000" ? "Off"
                                            : std::to_string(leadingInt(parameter)) + " s";
      break;
    case kCueIr:
    case kCueScene:
      item.parameter = lastTwo;
      break;
    case kCueWait:
      // The stored value counts tenths of a second: "025" shows as "2,5 s" with ','.
      item.parameter = tenthsText(leadingInt(parameter), decimalSeparator) + " s";
      break;
    case kCueEnableLevelOrUnit:
    case kCueEnableRelayOrIr:
      // The three blanks that stand in place of the key number keep the state word at positions 4
      // to 6, where keyStateWord reads it back.
      item.parameter = item.icon == kCueIconScene ? lastTwo + " " + enableWord(parameter) + " key"
                                                  : "   " + enableWord(parameter) + " key";
      break;
    default:
      // Unknown types keep their raw row here so that encodeCueRow can write it back unchanged.
      item.kept = ZAROVNEJ(row, kCueRowWidth);
      break;
  }
  return item;
}

std::string encodeCueRow(const CueListItem& item, char decimalSeparator) {
  if (item.icon == kCueIconUnknown && !item.kept.empty()) return item.kept;
  const std::string& p = item.parameter;
  // The address as two digits followed by the bank's last digit: address "5" and bank "3" give
  // "053".
  const std::string target =
      zeroFilled(leadingInt(item.address), 2) + std::to_string(leadingInt(item.bank) % 10);
  if (endsWithKey(p)) {
    const bool enabled = keyStateWord(p) == "ena";
    const bool unit = item.icon == kCueIconScene;
    const std::string type = item.icon == kCueIconDimmer || unit ? "06" : "07";
    // A unit key stores a state digit and then the key number, so "12 ena key" gives "112". Other
    // targets store "100" or "000".
    const std::string parameter =
        unit ? std::string(enabled ? "1" : "0") + zeroFilled(leadingInt(p) % 100, 2)
             : (enabled ? "100" : "000");
    return type + target + parameter;
  }
  // The icon offset recovers the row type that decodeCueRow started from.
  const int n = item.icon - kCueIconBase;
  std::string parameter;
  switch (n) {
    case kCueDimmer:
      // Turns the percentage back into the stored tenfold value: "50 %" gives "500".
      parameter = lastThree(std::to_string(10 * leadingInt(p)));
      break;
    case kCueRelay:
      parameter = p == "On" ? ":00" : p == "Off" ? "000" : lastThree(std::to_string(leadingInt(p)));
      break;
    case kCueWait: {
      // The two-character " s" suffix is dropped before parsing: "2,5 s" gives "2,5", then 25
      // tenths, then "025".
      const std::string number = p.size() >= 2 ? p.substr(0, p.size() - 2) : std::string();
      const long tenths = std::lround(leadingNumber(number, decimalSeparator) * 10);
      parameter = lastThree(std::to_string(tenths));
      break;
    }
    default:
      // IR entries and scenes store the shown number as three digits: "07" gives "007".
      parameter = lastThree(std::to_string(leadingInt(p)));
      break;
  }
  return ZAROVNEJ(zeroFilled(n, 2) + target + parameter, kCueRowWidth);
}

std::string ObnovTagOVL(const std::string& area, std::vector<CueListItem>& items,
                        const KeyAreaShape& shape, char decimalSeparator) {
  // Everything before the first cue row is kept and the rows are replaced. The items are
  // renumbered in place so the list matches the order in which the rows are written.
  std::string text = ZAROVNEJ(area, kCueRowsPos - 1);
  int i = 0;
  for (CueListItem& item : items) {
    item.number = std::to_string(++i);
    text += encodeCueRow(item, decimalSeparator);
  }
  // Padding with blanks ends the row list; cutting drops rows past the area length.
  return ZAROVNEJ(text, shape.length);
}

}  // namespace orv
