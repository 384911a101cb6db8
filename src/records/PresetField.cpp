#include "records/PresetField.h"

#include <charconv>
#include <optional>

namespace orv {

namespace {

// A whole number with blanks around it; nothing for anything else.
std::optional<long> number(const std::string& line) {
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const auto last = line.find_last_not_of(" \t");
  const char* begin = line.data() + first;
  const char* end = line.data() + last + 1;
  if (*begin == '+') ++begin;
  long value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

int presetRowOf(const std::string& control, const std::string& prefix) {
  if (control.compare(0, prefix.size(), prefix) != 0 || control.size() <= prefix.size() + 1 ||
      control.back() != ')')
    return -1;
  const std::optional<long> n =
      number(control.substr(prefix.size(), control.size() - prefix.size() - 1));
  return n && *n >= 0 ? static_cast<int>(*n) : -1;
}

}  // namespace orv
