#include "records/Encoders.h"

#include <charconv>
#include <string_view>

#include "link/Frame.h"
#include "records/RecordText.h"

namespace orv {

namespace {

// Command characters: header write "P", channel data 80 + n, channel name 96 + n; the climate
// and amplifier writes always go to channel 1 ("Q").
constexpr int kDataWriteBase = 80;
constexpr int kNameWriteBase = 96;
constexpr char kHeaderWrite = 'P';
constexpr char kChannel1Write = 'Q';

// A digit whose code is raised by this carries a flag (switched off, DALI power off).
// DALI group written for double-button input 2: function character 64 + code, not 48 + code.
// The climate function list's item data start above the dimmer functions.
constexpr int kClimateFunctionOffset = 4;
// Amplifier: 48 + room + 16 x input.
constexpr int kAmplifierInputStep = 16;

// A number written as a number (no padding).
std::string plain(long long value) {
  return zeroFilled(value, 1);
}

char charOfCode(int code) {
  return static_cast<char>(static_cast<unsigned char>(code));
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Digits only; an empty text counts as digits.
bool allDigits(std::string_view text) {
  for (char c : text)
    if (!isDigit(c)) return false;
  return true;
}

// The decimal separators a typed time accepts in tenths of a second: the comma always (the
// time box turns a typed period into it), and the period as well when the user's number
// settings use it.
bool isTimeDecimalSeparator(char c, const NumberFormat& format) {
  return c == ',' || (c == '.' && format.decimalSeparator == '.');
}

// A shown seconds value ("1,5", "1.5", "12", " 0,3 ") in tenths, rounded to the nearest tenth
// (halves away from zero). Either separator is taken; the number is the leading part of the
// text, and a text without one is 0. Worked in decimal digits, so "0,3" is exactly 3.
long long shownTenths(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  constexpr long long kLimit = 100000000000000LL;  // far beyond any field; keeps the sum safe
  long long whole = 0;
  for (; i < text.size() && isDigit(text[i]); ++i)
    if (whole < kLimit) whole = whole * 10 + (text[i] - '0');
  int tenth = 0;
  int hundredth = 0;
  if (i < text.size() && (text[i] == ',' || text[i] == '.')) {
    ++i;
    if (i < text.size() && isDigit(text[i])) tenth = text[i++] - '0';
    if (i < text.size() && isDigit(text[i])) hundredth = text[i] - '0';
  }
  long long tenths = whole * 10 + tenth + (hundredth >= 5 ? 1 : 0);
  return negative ? -tenths : tenths;
}

// Function item data, three levels, short fade in tenths, long fade: block positions 3 to 14.
std::string levelsAndFades(char functionChar, const LevelRowValues& row) {
  std::string data(1, functionChar);
  data += zeroFilled(row.minimum, 2);
  data += zeroFilled(row.inter, 2);
  data += zeroFilled(row.maximum, 2);
  data += zeroFilled(shownTenths(row.shortFade), 3);
  data += zeroFilled(row.longFade, 2);
  return data;
}

// Function item data written as its digit (a one-digit number).
char functionDigit(int function, int base = '0') {
  return charOfCode(base + function);
}

// The last n characters of text (all of it when shorter).
std::string lastChars(const std::string& text, std::size_t n) {
  return text.size() > n ? text.substr(text.size() - n) : text;
}

std::string leftPadded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

}  // namespace

std::string KodZ(const HeaderValues& header, const std::string& afterStx) {
  std::string bank = plain(header.bank);
  if (header.daliPowerOff) bank[0] = charOfCode(static_cast<unsigned char>(bank[0]) + kFlagRaise);
  return moduleCommand(kHeaderWrite, header.serial) + afterStx + bank +
         plain(header.filterMs / kFilterStepMs) + plain(header.longPressMs / kLongPressStepMs);
}

std::string KodRel(const std::string& serial, int k, const RelayRowValues& row, bool firmware111,
                   const NumberFormat& format) {
  std::string text = moduleCommand(charOfCode(kDataWriteBase + k), serial);
  text += zeroFilled(row.address, 2);
  text += plain(row.function);
  text += FormatCasuProQVRyZpet(row.timeText, row.timeUnit, format);
  text += row.pairing;
  if (firmware111) text += plain(row.timeUnit);
  return text;
}

std::string addressCharacters(int address, bool enabled) {
  const int tens = address / 10 + '0' + (enabled ? 0 : kFlagRaise);
  return {charOfCode(tens), charOfCode(address % 10 + '0')};
}

std::string KodStm(const std::string& serial, int channel, const LevelRowValues& row,
                   const NumberFormat&) {
  std::string text = moduleCommand(charOfCode(kDataWriteBase + channel), serial);
  text += addressCharacters(row.address, row.enabled);
  if (channel == 1 || channel == 2) text += levelsAndFades(functionDigit(row.function), row);
  return text;
}

std::string KodStmQVF162(const std::string& serial, int g, int groupAddress, bool groupEnabled,
                         const DaliInputs& inputs, const NumberFormat&) {
  std::string text = moduleCommand(charOfCode(kDataWriteBase + g), serial);
  text += addressCharacters(groupAddress, groupEnabled);
  if (g == inputs.group1)
    text += levelsAndFades(functionDigit(inputs.input1.function), inputs.input1);
  else if (g == inputs.group2)
    text +=
        levelsAndFades(functionDigit(inputs.input2.function, kInput2FunctionBase), inputs.input2);
  return text;
}

std::string KodStmQVM(const std::string& serial, const LevelRowValues& row) {
  std::string text = moduleCommand(kChannel1Write, serial);
  text += addressCharacters(row.address, row.enabled);
  text += plain(row.function - kClimateFunctionOffset);
  text += zeroFilled(row.minimum, 2);
  text += "00";
  text += zeroFilled(row.maximum, 2);
  return text;
}

std::string KodQVB(const std::string& serial, const LevelRowValues& row, int room, int input,
                   const NumberFormat&) {
  std::string text = moduleCommand(kChannel1Write, serial);
  text += addressCharacters(row.address, row.enabled);
  text += levelsAndFades(functionDigit(row.function), row);
  text += charOfCode('0' + room + kAmplifierInputStep * input);
  return text;
}

std::string KodJmeno(const std::string& serial, int channel, const std::string& name) {
  return moduleCommand(charOfCode(kNameWriteBase + channel), serial) + name;
}

std::string FormatCasuProQVRyZobrazeni(const std::string& moduleDigits, int unit,
                                       const NumberFormat& format) {
  const std::string zeroSeconds = std::string("0") + format.decimalSeparator + "0";
  if (moduleDigits.size() != 4 || !allDigits(moduleDigits)) {
    if (unit == 0) return zeroSeconds;
    if (unit == 1 || unit == 2) return "00:00";
    return "0";
  }
  const std::string first = moduleDigits.substr(0, 2);
  const std::string last = moduleDigits.substr(2, 2);
  const int firstValue = (first[0] - '0') * 10 + (first[1] - '0');
  const int lastValue = (last[0] - '0') * 10 + (last[1] - '0');
  switch (unit) {
    case 0: {
      const int tenths = firstValue * 100 + lastValue;
      return plain(tenths / 10) + format.decimalSeparator + plain(tenths % 10);
    }
    case 2:
      if (firstValue > 12) return lastValue > 59 ? "12:59" : "12:" + last;
      [[fallthrough]];
    case 1:
      return first + ":" + (lastValue > 59 ? "59" : last);
    default:
      return "0";
  }
}

std::string FormatCasuProQVRyZpet(const std::string& shownText, int unit,
                                  const NumberFormat& format) {
  std::size_t separator = std::string::npos;
  for (std::size_t i = 0; i < shownText.size(); ++i) {
    if (isTimeDecimalSeparator(shownText[i], format)) {
      separator = i;
      break;
    }
  }
  if (separator != std::string::npos) {
    // Seconds with tenths: three digits of whole seconds and the first decimal.
    const std::string whole = shownText.substr(0, separator);
    const std::string decimals = shownText.substr(separator + 1);
    if (!allDigits(whole) || !allDigits(decimals)) return "0000";
    return leftPadded(lastChars(whole, 3), 3) + (decimals.empty() ? '0' : decimals[0]);
  }
  const std::size_t colon = shownText.find(':');
  if (colon != std::string::npos) {
    // Two two-digit halves; a short second half is filled on the right ("1:5" is 01:50).
    const std::string before = shownText.substr(0, colon);
    const std::string after = shownText.substr(colon + 1);
    if (!allDigits(before) || !allDigits(after)) return "0000";
    std::string tail = after.substr(0, 2);
    tail.append(2 - tail.size(), '0');
    return leftPadded(lastChars(before, 2), 2) + tail;
  }
  // A bare number: whole seconds in unit 0, the module's digits in the others.
  const std::string digits = unit == 0 ? shownText + "0" : shownText;
  if (digits.empty() || !allDigits(digits)) return "0000";
  return leftPadded(lastChars(digits, 4), 4);
}

}  // namespace orv
