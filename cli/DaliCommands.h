#pragma once

#include <ostream>
#include <string>
#include <vector>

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
int runDali(Link& link, Clock& clock, Prompt& prompt, const std::vector<std::string>& args,
            std::ostream& out, std::ostream& err);

}  // namespace orv::cli
