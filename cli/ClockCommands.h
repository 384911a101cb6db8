#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "link/Link.h"

namespace orv::cli {

// clock SERIAL [--set now | --set "dd.mm.yy hh:nn:ss"]: prints the control unit's time, the
// PC's time and the difference in seconds (unit minus PC). With --set it first sends the set
// command (the PC's time, or the typed one) and then reads the clock back. Exit 1 when the unit
// does not answer the clock read, 2 for a SERIAL or time that is no such thing.
int runClock(Link& link, const std::vector<std::string>& args,
             const std::optional<std::string>& set, std::ostream& out, std::ostream& err);

// run-key SERIAL KEY: reads the unit's header for its bank and unit address and sends the start
// frame of key KEY (1 to 12, or 24 from firmware 2.00); nothing is awaited.
int runRunKey(Link& link, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err);

}  // namespace orv::cli
