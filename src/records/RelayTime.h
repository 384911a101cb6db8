#pragma once

#include <optional>
#include <string>

namespace orv {

// Relay times as durations. A relay channel keeps its time as four digits read in the row's
// unit, so the same digits are another time in another unit, and a module before firmware 1.11
// knows seconds only. Whatever carries a time away from its module (a preset) keeps the unit
// with it and asks here for the form another module holds the same duration in. The text
// forms are those of `FormatCasuProQVRyZpet` and `FormatCasuProQVRyZobrazeni` (Encoders.h).

// The entries of a row's unit list (`RelComboReleVyberHhMmSs`).
inline constexpr int kRelaySeconds = 0;  // tenths of a second, up to 999.9 s
inline constexpr int kRelayMinutes = 1;  // mm:ss, up to 99:59
inline constexpr int kRelayHours = 2;    // hh:mm, up to 12:59
inline constexpr int kRelayTimeUnits = 3;

// The unit's caption in the list ("sec", "mm:ss", "hh:mm": the same in both languages); empty
// for any other number.
std::string relayTimeUnitCaption(int unit);
// The unit with that caption (letter case aside); nothing for any other text.
std::optional<int> relayTimeUnitOfCaption(const std::string& caption);

// True when a relay module of that firmware keeps a unit with each time (1.11 and above).
bool relayTimeUnitsOn(char firmwareChar);

// The duration of a module time in tenths of a second, as the row's box shows the digits: a
// second or minute part above 59 counts as 59, hours above 12 as 12 (digits that are no time
// show as zero).
long long relayTimeTenths(const std::string& moduleDigits, int unit);

// The module digits of a duration in a unit when the unit holds it exactly: tenths of a second
// up to 999.9 s, whole seconds up to 99:59, whole minutes up to 12:59.
std::optional<std::string> relayTimeDigits(long long tenths, int unit);

// The module digits of a time text in a unit when the text says one time there and nothing
// of it is lost: at most three whole seconds and one tenth (comma or period) in seconds; in
// the colon units two digits on each side of the colon (a short minute or second part is
// filled on the right, as the box does) or up to four digits without it; no part above what
// the box shows (59 seconds or minutes, 12 hours). Blanks around the text are ignored.
std::optional<std::string> relayTimeDigitsOfText(const std::string& text, int unit);

// A module time with its unit.
struct RelayTimeForm {
  int unit = kRelaySeconds;
  std::string digits;  // the four module digits
};

// The form a relay module holds a duration in: the preferred unit when the module has units
// and that unit holds the duration; else the first of the module's units that does (a module
// without units has seconds only). Nothing when none of them holds it.
std::optional<RelayTimeForm> relayTimeFormOn(long long tenths, int preferredUnit, bool timeUnits);

}  // namespace orv
