/*
 * Helpers behind the traffic monitor. MonitorList keeps a bounded list of lines with the newest
 * first and can write it out oldest first. The free functions cut a line into its mark, command
 * character and serial number, or turn it into hex or into command-box text. MonitorFilter parses
 * blank-separated terms once and then tests each line through monitorLineParts.
 */
#include "link/MonitorList.h"

#include <cstdio>
#include <sstream>

#include "link/Frame.h"

namespace orv {

namespace {

// 1-based positions in a monitor line "NNNN M text".
constexpr std::size_t kMarkPos = 6;
constexpr std::size_t kTextPos = 8;
// In a module frame: SOH, "y2", the command character, the serial number.
constexpr std::size_t kCommandPos = kTextPos + 3;
constexpr std::size_t kSerialPos = kCommandPos + 1;
constexpr std::size_t kSerialWidth = 5;

bool isMark(char c) {
  return c == '>' || c == '<' || c == '=' || c == 'E' || c == 'C';
}

}  // namespace

// add pushes to the front, so the back of the deque holds the oldest lines and resize drops those.
// For example, 30005 lines with the default limit keep 30000 and return 5.
std::size_t MonitorList::trim(std::size_t limit) {
  if (lines_.size() <= limit) return 0;
  const std::size_t gone = lines_.size() - limit;
  lines_.resize(limit);
  return gone;
}

std::string MonitorList::savedText() const {
  std::string out;
  // Walking in reverse puts the oldest line first, the order a log reads in.
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    out += *it;
    out += "\r\n";
  }
  return out;
}

std::string monitorLineHex(const std::string& line) {
  std::string out;
  // Index 7 is the first text character after "NNNN M ", so "0001 > AB" gives "41 42 ".
  for (std::size_t i = kTextPos - 1; i < line.size(); ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(line[i]));
    out += hex;
  }
  return out;
}

std::string commandFromMonitorLine(const std::string& line) {
  const std::size_t from = kTextPos;  // position 9, 0-based 8
  if (line.size() <= from) return {};
  const auto etx = line.find(ETX, from);
  // Up to and excluding the character before the ETX (the ETB of a frame).
  const std::size_t end = etx == std::string::npos ? line.size() : (etx > from ? etx - 1 : from);
  return line.substr(from, end - from);
}

std::string commandAfterDelete(const std::string& text) {
  const auto stx = text.find(STX);
  return (stx == std::string::npos ? std::string() : text.substr(0, stx)) + STX;
}

// Only leading digits count, and adding stops once the value passes 1000. So "2x" gives 2,
// "123456" gives 1234, and "" or "x" give 0, which becomes 1.
int repeatCount(const std::string& repeatText) {
  int n = 0;
  for (const char c : repeatText) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > 1000) break;
  }
  return n < 1 ? 1 : n;
}

MonitorLineParts monitorLineParts(const std::string& line) {
  MonitorLineParts p;
  if (line.size() >= kMarkPos) p.mark = line[kMarkPos - 1];
  // A module frame needs room for all five serial characters (indexes 11 to 15), plus SOH at index
  // 7 followed by "y2". Only then are the command (index 10) and the serial read.
  const bool moduleFrame = line.size() >= kSerialPos - 1 + kSerialWidth &&
                           line[kTextPos - 1] == SOH && line.compare(kTextPos, 2, "y2") == 0;
  if (moduleFrame) {
    p.command = line[kCommandPos - 1];
    p.serial = line.substr(kSerialPos - 1, kSerialWidth);
  }
  return p;
}

MonitorFilter::MonitorFilter(const std::string& text) {
  std::istringstream terms(text);
  std::string term;
  while (terms >> term) {
    // A single character that is a mark always filters on the mark, so "E" can never select a
    // command character E.
    if (term.size() == 1 && isMark(term[0]))
      marks_ += term[0];
    else if (term.size() == 1)
      commands_ += term[0];
    else
      serials_.push_back(term);  // a text that is no number matches no serial number
  }
}

bool MonitorFilter::matches(const std::string& line) const {
  if (empty()) return true;
  const MonitorLineParts p = monitorLineParts(line);
  // Listed marks and listed commands are each alternatives. A line that is not a module frame
  // keeps command 0 and fails any command term.
  if (!marks_.empty() && marks_.find(p.mark) == std::string::npos) return false;
  if (!commands_.empty() && (p.command == 0 || commands_.find(p.command) == std::string::npos))
    return false;
  // Every serial term must be found in the serial. A line without a module frame has an empty
  // serial and fails them all.
  for (const std::string& s : serials_)
    if (p.serial.find(s) == std::string::npos) return false;
  return true;
}

}  // namespace orv
