#pragma once

#include <string>

namespace orv {

// Pads the text with `width` spaces and takes `width` characters from position
// `from` (1-based). With position 1 it pads or cuts the text to the width.
std::string ZAROVNEJ(const std::string& text, int width, int from = 1);

// Digits of value, zero-filled to width (the "00", "000" number formats). A value wider than
// the field keeps all its digits; a negative one gets its sign before the zeros ("-05").
// Integers only: the process locale never touches the result.
std::string zeroFilled(long long value, int width);

// 1-based field access: width characters from position pos; missing characters are left out
// (a short record gives a short field).
std::string field(const std::string& text, int pos, int width = 1);
// The character at 1-based position pos, or '\0' when the text is shorter.
char charAt(const std::string& text, int pos);
// Replaces width characters from 1-based pos, padding the text with spaces when it is shorter.
void setField(std::string& text, int pos, const std::string& value);

// A digit whose code is raised by 16 carries a flag (channel switched off, DALI power off).
struct FlaggedDigit {
  char digit = '0';
  bool flag = false;
};
FlaggedDigit decodeDisabledFlag(char c);
char encodeDisabledFlag(char digit, bool flag);

// Firmware version from the firmware character: code - 32 = 16 x major + minor.
struct FirmwareVersion {
  int major = 0;
  int minor = 0;
  // As a decimal number: 1.11 -> 111, 2.00 -> 200.
  int number() const { return major * 100 + minor; }
};
FirmwareVersion firmwareVersion(char firmwareChar);
// "1.11" style text (minor with two digits).
std::string firmwareText(char firmwareChar);
// True when the firmware character stands for at least major.minor (compared as decimals).
bool firmwareAtLeast(char firmwareChar, int major, int minor);

}  // namespace orv
