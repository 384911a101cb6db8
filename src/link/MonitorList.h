#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace orv {

// The traffic monitor's list: one line per link event, newest first, kept to a bound by the
// one-second refresh. Lines are bytes as the link wrote them ("0001 > " and the frame).
class MonitorList {
 public:
  static constexpr std::size_t kMaxLines = 30000;

  void add(const std::string& line) { lines_.push_front(line); }
  // Removes the oldest lines beyond kMaxLines (or `limit`); returns how many went.
  std::size_t trim(std::size_t limit = kMaxLines);
  void clear() { lines_.clear(); }

  std::size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  // Line `row` counted from the top (0 is the newest).
  const std::string& line(std::size_t row) const { return lines_[row]; }

  // The whole list as the saved log: oldest line first, each followed by CR LF.
  std::string savedText() const;

 private:
  std::deque<std::string> lines_;
};

// The line's characters from position 8 on (after the number and mark) as two upper-case hex
// digits and a blank each.
std::string monitorLineHex(const std::string& line);

// What a double-click puts into the command box: the line's characters from position 9 up to
// and excluding the one before the first ETX, so a sent frame gives its body without SOH, ETB
// and ETX.
std::string commandFromMonitorLine(const std::string& line);

// The Delete key in the command box: the text before its first STX followed by STX (just STX
// when there is none).
std::string commandAfterDelete(const std::string& text);

// How often Enter sends the command: the leading number of the repeat box ("2x" gives 2);
// at least 1.
int repeatCount(const std::string& repeatText);

// The line's mark (">", "<", "=", "E", "C"), its module's serial number and command character
// when its text is a module frame.
struct MonitorLineParts {
  char mark = 0;
  char command = 0;
  std::string serial;
};
MonitorLineParts monitorLineParts(const std::string& line);

// The monitor's filter: blank-separated terms that a shown line meets all of. A mark (> < = E
// C) picks the direction, any other single character the command character, a longer term the
// serial number (the term found in it). An empty filter shows every line.
class MonitorFilter {
 public:
  explicit MonitorFilter(const std::string& text = {});
  bool empty() const { return marks_.empty() && serials_.empty() && commands_.empty(); }
  bool matches(const std::string& line) const;

 private:
  std::string marks_;
  std::vector<std::string> serials_;
  std::string commands_;
};

}  // namespace orv
