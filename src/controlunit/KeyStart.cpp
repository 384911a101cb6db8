#include "controlunit/KeyStart.h"

#include <cstdio>

#include "link/Frame.h"
#include "records/RecordLayout.h"

namespace orv {

namespace {

// Cue row fields (1-based positions within the row).
constexpr int kRowTypePos = 2;  // only the second character of the type is evaluated
constexpr int kRowAddressPos = 3;
constexpr int kRowBankPos = 5;
constexpr int kRowParameterPos = 6;
constexpr char kDimmerRow = '1';
constexpr char kRelayRow = '2';
constexpr char kIrRow = '3';
constexpr const char* kRelayOn = ":00";
constexpr const char* kRelayOff = "000";

std::string twoDigits(int n) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

// The number of a run of digits; nothing when it holds anything else.
std::optional<int> digits(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string part(const std::string& row, int pos, int width) {
  return row.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(width));
}

bool blank(const std::string& row) {
  return row.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

std::string keyStartFrame(const std::string& bank, int unitAddress, int key) {
  return std::string(1, SOH) + "fP" + bank + twoDigits(unitAddress) + STX + twoDigits(key) + "B" +
         ETB + ETX;
}

std::string irTestFrame(const std::string& bank, int address, int command) {
  return std::string(1, SOH) + "dP" + bank + twoDigits(address) + STX + twoDigits(command) + "B" +
         ETB + ETX;
}

std::optional<std::string> cueRowPlayFrame(const std::string& row) {
  if (row.size() < static_cast<std::size_t>(kCueRowWidth)) return std::nullopt;
  const auto address = digits(part(row, kRowAddressPos, 2));
  const auto bank = digits(part(row, kRowBankPos, 1));
  const std::string parameter = part(row, kRowParameterPos, 3);
  if (!address || !bank || *address == 0) return std::nullopt;
  switch (row[kRowTypePos - 1]) {
    case kDimmerRow: {
      const auto stored = digits(parameter);
      if (!stored) return std::nullopt;
      return setLevelFrame(*stored / 10, *bank, *address);
    }
    case kRelayRow: {
      if (*address > kMaxBusAddress) return std::nullopt;
      const bool on = parameter == kRelayOn || (digits(parameter) && parameter != kRelayOff);
      if (!on && parameter != kRelayOff) return std::nullopt;
      return switchOutputFrame(*bank, *address, on);
    }
    case kIrRow: {
      const auto command = digits(parameter);
      if (!command) return std::nullopt;
      return irTestFrame(part(row, kRowBankPos, 1), *address, *command);
    }
    default:
      return std::nullopt;
  }
}

std::vector<std::string> onlineReplayFrames(const std::string& keyArea, int maxRows) {
  std::vector<std::string> frames;
  for (int r = 0; r < maxRows; ++r) {
    const std::size_t pos = static_cast<std::size_t>(kCueRowsPos - 1 + r * kCueRowWidth);
    if (pos >= keyArea.size()) break;
    const std::string row = keyArea.substr(pos, kCueRowWidth);
    if (blank(row)) break;
    if (auto frame = cueRowPlayFrame(row)) frames.push_back(*frame);
  }
  return frames;
}

}  // namespace orv
