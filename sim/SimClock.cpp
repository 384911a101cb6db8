/*
 * Answers the clock read and set commands of simulated control units. A unit's time is now_ plus
 * its skew, and a set stores a new skew for that unit so that later reads follow it.
 */
#include "SimClock.h"

#include "SimModule.h"
#include "records/DeviceRecord.h"
#include "records/RecordText.h"

namespace orv::sim {

namespace {

constexpr char kRead = '@';
constexpr char kSet = '`';
// Flags bit of a control unit without timing.
constexpr int kNoClockFlag = 2;

}  // namespace

SimClock::SimClock() : now_([] { return civilSeconds(localClockTimeNow()); }) {}

std::int64_t SimClock::skew(const std::string& serial) const {
  const auto it = skews_.find(serial);
  return it == skews_.end() ? skew_ : it->second;
}

ClockTime SimClock::timeOf(const std::string& serial) const {
  return clockTimeAt(now_() + skew(serial));
}

bool SimClock::handles(const SimModule& module, char command) const {
  return (command == kRead || command == kSet) && module.layout().blockKind == BlockKind::KeyArea;
}

std::optional<std::string> SimClock::answer(const SimModule& module, char command,
                                            const std::string& data) {
  // A flags character below '0' gives a negative value and counts as having a clock.
  const int flags = static_cast<unsigned char>(charAt(module.record(), kUnitFlagsPos)) - '0';
  if (flags >= 0 && (flags & kNoClockFlag)) return std::nullopt;
  if (command == kRead) return clockAnswerData(timeOf(module.serial()));
  const auto set = parseClockSetData(data);
  if (!set) return std::nullopt;
  // For example, setting a unit 100 seconds ahead of now_ stores a skew of 100, and reads then add
  // it.
  skews_[module.serial()] = civilSeconds(*set) - now_();
  return std::string();
}

}  // namespace orv::sim
