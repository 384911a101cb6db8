/*
 * Builds the raw frames the key panel sends to start a key, to test an IR entry, or to play cue
 * rows directly on the modules. cueRowPlayFrame checks a row's fields strictly and gives no frame
 * for anything it cannot play. onlineReplayFrames applies it to the key area's rows in order and
 * drops rows that give no frame.
 */
#include "controlunit/KeyStart.h"

#include <cstdio>

#include "controlunit/CueRow.h"
#include "link/Frame.h"

namespace orv {

namespace {

constexpr const char* kRelayOn = ":00";
constexpr const char* kRelayOff = "000";

std::string twoDigits(int n) {
  char text[4];
  // Taking n % 100 keeps two digits for a non-negative n: 124 gives "24".
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

// The number of a run of digits; nothing when it holds anything else.
std::optional<int> digits(const std::string& text) {
  // Unlike leadingNumber, any blank or other non-digit character rejects the whole text, so " 5"
  // gives nothing.
  if (text.empty()) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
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
  const auto address = digits(keyField(row, kCueAddress));
  const auto bank = digits(keyField(row, kCueBank));
  const std::string parameter = keyField(row, kCueParameter);
  // Address 0 marks a row that has no target.
  if (!address || !bank || *address == 0) return std::nullopt;
  switch (cueType(row)) {
    case kCueDimmer: {
      const auto stored = digits(parameter);
      if (!stored) return std::nullopt;
      // The stored level is ten times the level sent: "500" sends 50.
      return setLevelFrame(*stored / 10, *bank, *address);
    }
    case kCueRelay: {
      if (*address > kMaxBusAddress) return std::nullopt;
      // ":00" or any all-digit time other than "000" switches on, for example "030"; "000"
      // switches off; anything else plays nothing.
      const bool on = parameter == kRelayOn || (digits(parameter) && parameter != kRelayOff);
      if (!on && parameter != kRelayOff) return std::nullopt;
      return switchOutputFrame(*bank, *address, on);
    }
    case kCueIr: {
      const auto command = digits(parameter);
      if (!command) return std::nullopt;
      // The bank goes into the frame as the row's text, not as the parsed number.
      return irTestFrame(keyField(row, kCueBank), *address, *command);
    }
    default:
      return std::nullopt;
  }
}

std::vector<std::string> onlineReplayFrames(const std::string& keyArea, const KeyAreaShape& shape) {
  std::vector<std::string> frames;
  for (const std::string& row : cueRowsOf(keyArea, shape))
    if (auto frame = cueRowPlayFrame(row)) frames.push_back(*frame);
  return frames;
}

}  // namespace orv
