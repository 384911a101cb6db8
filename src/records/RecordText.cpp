/*
 * Provides 1-based helpers for fixed-width record text: padding and cutting, zero-filled numbers,
 * bounded field reads and writes, the raised-code disabled flag, and firmware characters.
 */
#include "records/RecordText.h"

#include <charconv>

namespace orv {

std::string ZAROVNEJ(const std::string& text, int width, int from) {
  if (width <= 0) return {};
  // Padding by a full width first means any cut of `width` characters is whole; for example,
  // ZAROVNEJ("ab", 4) is "ab  ".
  const std::string padded = text + std::string(width, ' ');
  const std::size_t start = from > 1 ? static_cast<std::size_t>(from - 1) : 0;
  if (start >= padded.size()) return {};
  return padded.substr(start, width);
}

std::string zeroFilled(long long value, int width) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic also handles the lowest long long, whose magnitude a signed
  // negation would overflow.
  const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                : static_cast<unsigned long long>(value);
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
  std::string digits(buffer, end);
  // `width` counts digits only, and the sign is prefixed afterwards: zeroFilled(-5, 3) is "-005".
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string field(const std::string& text, int pos, int width) {
  // A width reaching past the end is cut by substr, so the result can be shorter than `width`.
  if (pos < 1 || width <= 0 || static_cast<std::size_t>(pos) > text.size()) return {};
  return text.substr(pos - 1, width);
}

char charAt(const std::string& text, int pos) {
  if (pos < 1 || static_cast<std::size_t>(pos) > text.size()) return '\0';
  return text[pos - 1];
}

void setField(std::string& text, int pos, const std::string& value) {
  if (pos < 1) return;
  const std::size_t end = pos - 1 + value.size();
  // Writing past the end first pads the text with blanks, so a later field can be set before an
  // earlier one.
  if (text.size() < end) text.resize(end, ' ');
  text.replace(pos - 1, value.size(), value);
}

FlaggedDigit decodeDisabledFlag(char c) {
  const auto code = static_cast<unsigned char>(c);
  // A code from 64 up holds the digit raised by 16; for example, 'A' (65) decodes as '1' with the
  // flag set.
  if (code >= 64) return {static_cast<char>(code - 16), true};
  return {c, false};
}

char encodeDisabledFlag(char digit, bool flag) {
  return flag ? static_cast<char>(static_cast<unsigned char>(digit) + 16) : digit;
}

FirmwareVersion firmwareVersion(char firmwareChar) {
  // A character code of 59 gives 27, which is major 1 and minor 11, shown as "1.11". Codes below
  // 32, including '\0', give a default FirmwareVersion.
  const int f = static_cast<unsigned char>(firmwareChar) - 32;
  if (f < 0) return {};
  return {f / 16, f % 16};
}

std::string firmwareText(char firmwareChar) {
  const FirmwareVersion v = firmwareVersion(firmwareChar);
  return std::to_string(v.major) + "." + (v.minor < 10 ? "0" : "") + std::to_string(v.minor);
}

bool firmwareAtLeast(char firmwareChar, int major, int minor) {
  return firmwareVersion(firmwareChar).number() >= major * 100 + minor;
}

}  // namespace orv
