#pragma once

#include <optional>
#include <ostream>

#include "link/Link.h"

namespace orv::cli {

// How long locate waits for a test button when no --timeout is given.
inline constexpr double kDefaultLocateTimeoutS = 60;

// locate [--timeout S] (counted from the start): scans and reads the modules, then polls their
// channels until one module's test button shows pressed, and prints its serial number, model and
// channel. Exit 1 when no channel could be polled, two channels share a bank and address, or time
// ran out.
int runLocateCommand(Link& link, Prompt& prompt, Clock& clock, std::optional<double> timeoutS,
                     std::ostream& out, std::ostream& err);

}  // namespace orv::cli
