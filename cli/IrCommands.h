#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "link/Clock.h"
#include "link/Link.h"

namespace orv::cli {

// ir SERIAL learn [--timeout S]: switches the IR interface into learning mode, waits for one
// report (30 s unless told), switches learning off, and prints the `IrCodeText` on the first
// line and the summary lines after it. Exit 1 on an unknown code (text 197 and the report on
// `err`) or when no report came in time.
// ir SERIAL send ENTRY --channel 1|2: sends list entry ENTRY (1-64) through the channel's stored
// address and the interface's bank, as the panel's "send IR" does, and prints the frame.
struct IrRequest {
  std::vector<std::string> serial;     // SERIAL
  std::string step;                    // "learn" or "send"
  std::optional<std::string> timeout;  // learn --timeout S
  std::vector<std::string> entry;      // send ENTRY
  std::optional<std::string> channel;  // send --channel 1|2
};

// The ir command's operands, steps and their options, filling `request`.
void declareIr(CLI::App& ir, IrRequest& request);
extern const std::vector<UsageLine> kIrUsage;

int runIr(Link& link, Clock& clock, const IrRequest& request, std::ostream& out, std::ostream& err);
// The same from the arguments after "ir", parsed as `declareIr` declares them.
int runIr(Link& link, Clock& clock, const std::vector<std::string>& args, std::ostream& out,
          std::ostream& err);

}  // namespace orv::cli
