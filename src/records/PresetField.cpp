/*
 * Builds and parses the names and numbers of preset lines: row controls are named "control(row)",
 * and numbers are whole, with blanks around them allowed.
 */
#include "records/PresetField.h"

#include <charconv>
#include <limits>
#include <optional>

namespace orv {

PresetField presetRowField(const char* control, int row, PresetValue value) {
  return {std::string(control) + "(" + std::to_string(row) + ")", value};
}

std::optional<long long> presetNumber(const std::string& line) {
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const auto last = line.find_last_not_of(" \t");
  const char* begin = line.data() + first;
  const char* end = line.data() + last + 1;
  // std::from_chars rejects a leading '+', so it is skipped here; a '-' is left for from_chars.
  if (*begin == '+') ++begin;
  long long value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // Trailing garbage, an empty rest such as a lone "+", and a value beyond 64 bits all give
  // nothing.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

int presetRowOf(const std::string& control, const std::string& prefix) {
  // At least one character must sit between the prefix and the closing bracket.
  if (control.compare(0, prefix.size(), prefix) != 0 || control.size() <= prefix.size() + 1 ||
      control.back() != ')')
    return -1;
  const std::optional<long long> n =
      presetNumber(control.substr(prefix.size(), control.size() - prefix.size() - 1));
  // With "RelCas(", "RelCas( 3 )" gives 3, while "RelCas(-1)" gives -1 and is taken as another
  // field.
  return n && *n >= 0 && *n <= std::numeric_limits<int>::max() ? static_cast<int>(*n) : -1;
}

}  // namespace orv
