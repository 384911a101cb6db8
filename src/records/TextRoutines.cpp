/*
 * Two number text helpers: fixed-width hexadecimal, and decimal text normalised to a period
 * separator.
 */
#include "records/TextRoutines.h"

#include <charconv>
#include <cstdio>

namespace orv {

std::string HEXA(unsigned long long cis, int poc) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%llX", cis);
  // HEXA(0x1A, 2) cuts "0000" + "1A" to its last 4 characters, giving "001A"; HEXA(0x12345, 1)
  // keeps "45"; a poc of zero or less gives empty text.
  const std::size_t width = poc > 0 ? static_cast<std::size_t>(2 * poc) : 0;
  const std::string padded = std::string(width, '0') + digits;
  return padded.substr(padded.size() - width);
}

std::string CastSteckou(const std::string& Odp) {
  std::string text = Odp;
  const auto comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
  return text;
}

std::string CastScarkou(const std::string& Odp) {
  // Parse like a leading-number conversion: digits, one period, optional sign; locale-free.
  const std::string text = CastSteckou(Odp);
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  // Only the first period counts: "1.2.3" reads as 1.2.
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  // from_chars/to_chars ignore the process locale, which the ui sets from the user's.
  if (!number.empty() && number[0] == '+') number.erase(0, 1);
  double value = 0;
  // When nothing parses (empty text or a lone sign), value stays 0 and the result is "0"; "
  // -3,50x" gives "-3.5", since to_chars writes the shortest form that reads back.
  std::from_chars(number.data(), number.data() + number.size(), value);
  if (value == 0) value = 0;  // no "-0"
  char out[64];
  const auto res = std::to_chars(out, out + sizeof out, value);
  return std::string(out, res.ptr);
}

}  // namespace orv
