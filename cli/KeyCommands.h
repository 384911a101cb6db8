#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "link/Link.h"

namespace orv::cli {

// keys SERIAL [KEY]: reads the bus's modules and prints the control unit's keys (or key KEY) as
// scenes: a line with the key number, name, fades, LED states and the start time as stored,
// then one line a cue row as the key panel's list shows it (type, bank, address, parameter and
// the target's name among the modules of the bus). Exit 0 when printed, 1 when the unit is not on
// the bus or was not read, 2 for a mistake in the arguments.
int runKeys(Link& link, Prompt& prompt, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err);

}  // namespace orv::cli
