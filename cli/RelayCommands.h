#pragma once

#include <ostream>

#include "BusConnection.h"
#include "CliOptions.h"
#include "link/Link.h"
#include "link/Prompt.h"

namespace orv::cli {

// relay-server: serves the bus of `bus` to remote clients until SIGINT or SIGTERM, writing one
// line per forwarded exchange to `log`. Returns the exit status (0 after a clean stop, 1 when
// the relay could not be set up).
int runRelayServer(const RelayServerOptions& options, BusConnection& bus, Link& link,
                   Prompt& prompt, std::ostream& log);

}  // namespace orv::cli
