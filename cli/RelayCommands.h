#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "BusConnection.h"
#include "CliOptions.h"
#include "CommandLine.h"
#include "link/Link.h"
#include "link/Prompt.h"

namespace orv::cli {

// relay-server: serves the bus of `bus` to remote clients until SIGINT or SIGTERM, writing one
// line per forwarded exchange to `log`. Returns the exit status (0 after a clean stop, 1 when
// the relay could not be set up).
// relay-server --udp INPORT:OUTPORT [--peer HOST] | --http URL, filling `options`.
void declareRelayServer(CLI::App& command, RelayServerOptions& options);
extern const std::vector<UsageLine> kRelayServerUsage;
// What the options make wrong together with the connection given; empty: nothing.
std::string relayServerMistake(const Connection& connection, const RelayServerOptions& options);

int runRelayServer(const RelayServerOptions& options, BusConnection& bus, Link& link,
                   Prompt& prompt, std::ostream& log);

}  // namespace orv::cli
