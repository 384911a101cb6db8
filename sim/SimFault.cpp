/*
 * Converts faults between their text form and Fault values. One table pairs each listed FaultKind
 * with its option name and serves both faultKindName and parseFault, which reads the kind and then
 * comma-separated key=value items into the fields of a default Fault.
 */
#include "SimFault.h"

#include <charconv>
#include <utility>

namespace orv::sim {

namespace {

constexpr std::pair<FaultKind, const char*> kNames[] = {
    {FaultKind::Silence, "silence"},      {FaultKind::LateAnswer, "late"},
    {FaultKind::BytesBeforeSoh, "noise"}, {FaultKind::TwoAnswers, "double"},
    {FaultKind::DamagedChar, "damaged"},  {FaultKind::BusyLine, "busy"},
    {FaultKind::PortClosed, "closed"},    {FaultKind::WrongSerial, "wrongserial"},
    {FaultKind::NoTrailer, "cut"},        {FaultKind::Repeated, "repeat"},
};

// True only when from_chars reads the whole text as an int; empty text, a lone sign, trailing
// characters or an out-of-range value fail.
bool toInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string faultKindName(FaultKind kind) {
  for (const auto& [k, name] : kNames)
    if (k == kind) return name;
  // A kind missing from the table gets an empty name.
  return {};
}

std::optional<Fault> parseFault(const std::string& text) {
  const auto colon = text.find(':');
  const std::string kindName = text.substr(0, colon);
  Fault fault;
  bool known = false;
  for (const auto& [k, name] : kNames)
    if (kindName == name) fault.kind = k, known = true;
  if (!known) return std::nullopt;
  // A kind given alone, such as "silence", keeps every other field at its default.
  if (colon == std::string::npos) return fault;

  std::size_t start = colon + 1;
  // "late:ms=500,count=2" sets ms to 500 and count to 2, and a repeated key keeps its last value.
  // The condition admits the empty item after a trailing comma or a bare colon; that item has no
  // '=' and so fails the parse.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    const auto eq = item.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const std::string key = item.substr(0, eq);
    const std::string value = item.substr(eq + 1);
    if (key == "serial") {
      fault.serial = value;
    } else if (key == "command") {
      fault.command = value;
    } else {
      // Keys other than serial and command need a whole integer value, and an unknown key fails
      // even when its number is valid.
      int number = 0;
      if (!toInt(value, number)) return std::nullopt;
      if (key == "count")
        fault.count = number;
      else if (key == "ms")
        fault.ms = number;
      else if (key == "period")
        fault.periodMs = number;
      else if (key == "bytes")
        fault.bytes = number;
      else
        return std::nullopt;
    }
    start = end + 1;
  }
  return fault;
}

}  // namespace orv::sim
