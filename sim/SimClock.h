#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "records/ClockFormat.h"

namespace orv::sim {

class SimModule;

// The clocks of the simulated control units. Each runs at the PC's local time plus a skew of its
// own (or the bus-wide one), so a test can set a unit's clock wrong and see it set right again.
// A unit whose flags say it has no clock keeps silent to the clock commands.
class SimClock {
 public:
  // The PC's local time as civil seconds (UnitClock's civilSeconds).
  using Now = std::function<std::int64_t()>;

  SimClock();

  // Tests may fix the PC's time.
  void setNow(Now now) { now_ = std::move(now); }
  // Unit time minus PC time, in seconds: for every unit without a skew of its own, or for one.
  void setSkew(std::int64_t seconds) { skew_ = seconds; }
  void setSkew(const std::string& serial, std::int64_t seconds) { skews_[serial] = seconds; }
  std::int64_t skew(const std::string& serial) const;
  ClockTime timeOf(const std::string& serial) const;

  // True for the clock read (code 64) and set ("`") of a control unit.
  bool handles(const SimModule& module, char command) const;
  // The answer data to a command it handles: the read gives "@", "ssnnhhddmmyy" and the weekday;
  // the set takes the time and answers empty data. Nothing when the unit has no clock or the
  // set carries no valid date and time.
  std::optional<std::string> answer(const SimModule& module, char command, const std::string& data);

 private:
  Now now_;
  std::int64_t skew_ = 0;
  std::map<std::string, std::int64_t> skews_;
};

}  // namespace orv::sim
