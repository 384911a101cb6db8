/*
 * Builds the state query for a channel entry, reads the state from the answer, and builds the
 * frame that sets a dimmer level. LightPoller::run queries each polled entry through its hooks and
 * stores a changed state in the entry's param; running_ stops a nested run.
 */
#include "visualisation/LightPolling.h"

#include <cstdio>

#include "link/Frame.h"

namespace orv {

std::string stateQuery(const ChannelEntry& entry) {
  char address[8];
  // The remainder keeps the address at two digits: 123 gives "23", 7 gives "07".
  std::snprintf(address, sizeof address, "%02d", entry.address % 100);
  return std::string("JINA?") + (entry.mode == 'R' ? 'd' : 'f') + std::to_string(entry.bank) +
         address + STX;
}

std::optional<std::string> stateFromAnswer(const ChannelEntry& entry, const std::string& answer) {
  if (answer.size() < 11) return std::nullopt;
  // Only the lowest bit counts: an odd byte gives "99", an even one "0".
  if (entry.mode == 'R') return (static_cast<unsigned char>(answer[9]) & 1) ? "99" : "0";
  const std::string digits = answer.substr(9, 2);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  // std::stoi drops a leading zero, so "07" becomes "7 %".
  return std::to_string(std::stoi(digits)) + " %";
}

int stateLevel(const std::string& state) {
  int v = 0;
  for (char c : state) {
    // Reading stops at the first non-digit: "40 %" gives 40, " 5" gives 0.
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::string levelFrame(int bank, int address, int level) {
  char value[8];
  std::snprintf(value, sizeof value, "%02d", level);
  // Address 3 puts "//" between the bank digit and "3"; addresses 0 and 1 put none.
  return std::string(1, SOH) + "f" + value + "0" + STX + std::to_string(bank) +
         std::string(static_cast<std::size_t>(std::max(address - 1, 0)), '/') + "3" + ETB + ETX;
}

bool LightPoller::run(std::vector<ChannelEntry>& list) {
  if (running_) return false;
  running_ = true;
  // The list may be refilled by an event let through; walk it by position.
  for (std::size_t i = 0; i < list.size(); ++i) {
    ChannelEntry& e = list[i];
    if (e.param == "." || !presentOnBus(e.icon) || e.mode == ' ') continue;
    const std::string answer = hooks_.query(stateQuery(e));
    const auto state = stateFromAnswer(e, answer);
    if (!state) {
      // A picture of 1 to 5 raised by 9 falls outside that range, so later runs skip the entry.
      e.icon += kSilentIconRaise;
    } else if (*state != e.param) {
      e.param = *state;
      if (hooks_.stateChanged) hooks_.stateChanged(e, stateLevel(*state));
    }
    if (hooks_.letEventsRun) hooks_.letEventsRun();
  }
  running_ = false;
  return true;
}

SliderResult sliderStep(const ChannelEntry* entry, int level, bool fromPoll, bool online) {
  SliderResult r;
  if (entry && !fromPoll && online) r.frame = levelFrame(entry->bank, entry->address, level);
  // Level 40 gives intensity 0.004 and param "40 %".
  r.intensity = static_cast<float>(level) / 10000.0f;
  r.param = std::to_string(level) + " %";
  return r;
}

}  // namespace orv
