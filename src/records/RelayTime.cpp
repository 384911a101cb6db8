/*
 * Converts relay times between the four module digits of a unit, durations in tenths of a second,
 * and typed text. A duration is read back through the row box's display conversion, so the box's
 * limits apply to it. Digits for a duration are built here and given only when the unit holds it
 * exactly. Typed text is checked for shape here, converted by the encoders, and kept only when a
 * display round trip leaves its digits unchanged.
 */
#include "records/RelayTime.h"

#include <array>
#include <cctype>

#include "records/Encoders.h"
#include "records/ModelTraits.h"
#include "records/RecordText.h"

namespace orv {
namespace {

// Indexed by unit number, so the order must follow kRelaySeconds, kRelayMinutes, kRelayHours;
// relayTimeUnitOfCaption lower-cases the input before comparing, so these must stay lower case.
constexpr std::array<const char*, kRelayTimeUnits> kCaptions = {"sec", "mm:ss", "hh:mm"};

// The widest module time of each unit, in its own steps.
constexpr long long kMaxTenths = 9999;  // 999.9 s
constexpr long long kMaxMinutes = 99;   // 99:59
constexpr long long kMaxHours = 12;     // 12:59
constexpr long long kTenthsPerSecond = 10;
constexpr long long kTenthsPerMinute = 600;
constexpr long long kPerHourOrMinute = 60;

bool validUnit(int unit) {
  return unit >= 0 && unit < kRelayTimeUnits;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Counts the digits from `from`, stopping before `to` or at the first non-digit; zero when
// text[from] is no digit.
std::size_t digitRun(const std::string& text, std::size_t from, std::size_t to) {
  std::size_t i = from;
  while (i < to && isDigit(text[i])) ++i;
  return i - from;
}

int twoDigits(const std::string& digits, std::size_t at) {
  return (digits[at] - '0') * 10 + (digits[at + 1] - '0');
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Digits, at most one separator that the unit takes, and digit runs no longer than the
// unit's fields, so that the module digits keep every digit of the text.
bool wholeTimeText(const std::string& text, int unit) {
  if (text.empty()) return false;
  const bool seconds = unit == kRelaySeconds;
  // Seconds take a comma or a period, the colon units only a colon; a second separator after the
  // first fails the run checks below.
  const std::size_t sep = seconds ? text.find_first_of(",.") : text.find(':');
  if (sep == std::string::npos) {
    // Without a separator the text is digits only: at most three whole seconds, or four digits in
    // the colon units.
    const std::size_t most = seconds ? 3 : 4;
    return digitRun(text, 0, text.size()) == text.size() && text.size() <= most;
  }
  const std::size_t before = digitRun(text, 0, sep);
  const std::size_t after = digitRun(text, sep + 1, text.size());
  if (before != sep || sep + 1 + after != text.size()) return false;  // a second separator too
  if (before + after == 0) return false;
  // "12.5" passes in seconds (two digits, then one); "123:4" fails in minutes (three digits before
  // the colon).
  return seconds ? before <= 3 && after <= 1 : before <= 2 && after <= 2;
}

}  // namespace

std::string relayTimeUnitCaption(int unit) {
  return validUnit(unit) ? kCaptions[unit] : std::string();
}

std::optional<int> relayTimeUnitOfCaption(const std::string& caption) {
  for (int unit = 0; unit < kRelayTimeUnits; ++unit) {
    const std::string own = kCaptions[unit];
    if (own.size() != caption.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < own.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(caption[i])) == own[i];
    if (same) return unit;
  }
  return std::nullopt;
}

bool relayTimeUnitsOn(char firmwareChar) {
  return firmwareVersion(firmwareChar).number() >= kRelayTimeUnitFirmware;
}

long long relayTimeTenths(const std::string& moduleDigits, int unit) {
  if (!validUnit(unit)) return 0;
  // The digits the box shows, read back: its limits applied.
  const NumberFormat format;
  const std::string shown =
      FormatCasuProQVRyZpet(FormatCasuProQVRyZobrazeni(moduleDigits, unit, format), unit, format);
  const long long first = twoDigits(shown, 0);
  const long long last = twoDigits(shown, 2);
  // Seconds: "0123" gives 1*100+23 = 123 tenths (12.3 s). Minutes: "0130" gives (1*60+30)*10 =
  // 900. Hours: "0130" gives 90 minutes, 54000 tenths.
  switch (unit) {
    case kRelaySeconds:
      return first * 100 + last;
    case kRelayMinutes:
      return (first * kPerHourOrMinute + last) * kTenthsPerSecond;
    default:
      return (first * kPerHourOrMinute + last) * kTenthsPerMinute;
  }
}

std::optional<std::string> relayTimeDigits(long long tenths, int unit) {
  if (tenths < 0 || !validUnit(unit)) return std::nullopt;
  if (unit == kRelaySeconds) {
    if (tenths > kMaxTenths) return std::nullopt;
    return zeroFilled(tenths, 4);
  }
  const long long step = unit == kRelayMinutes ? kTenthsPerSecond : kTenthsPerMinute;
  const long long most = unit == kRelayMinutes ? kMaxMinutes : kMaxHours;
  // Minutes need whole seconds and hours need whole minutes: 905 tenths has no mm:ss form, while
  // 900 is 90 steps and gives "01" + "30".
  if (tenths % step != 0) return std::nullopt;
  const long long steps = tenths / step;
  // Only the leading part is capped, because the trailing part is steps % 60 and never exceeds 59;
  // in hours, 13:00 is 13 > 12 and gives nothing.
  if (steps / kPerHourOrMinute > most) return std::nullopt;
  return zeroFilled(steps / kPerHourOrMinute, 2) + zeroFilled(steps % kPerHourOrMinute, 2);
}

std::optional<std::string> relayTimeDigitsOfText(const std::string& text, int unit) {
  const std::string time = trimmed(text);
  if (!validUnit(unit) || !wholeTimeText(time, unit)) return std::nullopt;
  // Seconds take either decimal separator; in the colon units a period is none (checked above).
  const NumberFormat format{unit == kRelaySeconds ? '.' : ','};
  const std::string digits = FormatCasuProQVRyZpet(time, unit, format);
  // A part the box would show otherwise ("01:75" shows as 01:59) is not the time it says.
  if (FormatCasuProQVRyZpet(FormatCasuProQVRyZobrazeni(digits, unit, format), unit, format) !=
      digits)
    return std::nullopt;
  return digits;
}

std::optional<RelayTimeForm> relayTimeFormOn(long long tenths, int preferredUnit, bool timeUnits) {
  // The preferred unit is tried first; if it fails, the loop tries each unit from seconds, the
  // preferred one included, and seconds only when the module has no units.
  if (timeUnits && validUnit(preferredUnit))
    if (auto digits = relayTimeDigits(tenths, preferredUnit))
      return RelayTimeForm{preferredUnit, *digits};
  const int units = timeUnits ? kRelayTimeUnits : 1;
  for (int unit = 0; unit < units; ++unit)
    if (auto digits = relayTimeDigits(tenths, unit)) return RelayTimeForm{unit, *digits};
  return std::nullopt;
}

}  // namespace orv
