#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "link/Clock.h"
#include "link/Link.h"

namespace orv::cli {

// dali SERIAL address [--keep-addresses] [--new-only]: addresses the ballasts behind the
// gateway SERIAL (deleting their short addresses first unless --keep-addresses; with
// --new-only only ballasts without a short address are addressed, with the lowest free ones),
// prints the number found and the scan of short addresses. Exit 1 when none were found or the
// scan disagrees with the count.
// dali SERIAL scan: prints the scan of short addresses ("03A010203").
// dali SERIAL groups SHORT [+G|-G ...]: adds the ballast to or removes it from groups G (1 to
// 16), then prints the groups it is in.
struct DaliRequest {
  std::vector<std::string> serial;  // SERIAL
  std::string step;                 // "address", "scan" or "groups"
  bool keepAddresses = false;       // address --keep-addresses
  bool newOnly = false;             // address --new-only
  std::vector<std::string> group;   // groups: SHORT, then the changes +G and -G
};

// The dali command's operands, steps and their options, filling `request`.
void declareDali(CLI::App& dali, DaliRequest& request);
extern const std::vector<UsageLine> kDaliUsage;

int runDali(Link& link, Clock& clock, Prompt& prompt, const DaliRequest& request, std::ostream& out,
            std::ostream& err);
// The same from the arguments after "dali", parsed as `declareDali` declares them.
int runDali(Link& link, Clock& clock, Prompt& prompt, const std::vector<std::string>& args,
            std::ostream& out, std::ostream& err);

}  // namespace orv::cli
