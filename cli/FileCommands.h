#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "link/Link.h"

namespace orv::cli {

// restore FILE.zar [SERIAL ...]: writes the file's modules (or the listed ones) to the modules
// of the bus with the same serial number, each in its model's whole write order. One line a
// module: "SERIAL MODEL written", "SERIAL MODEL not on the bus" or "SERIAL MODEL failed: REASON".
// A module the scan finds under another model, or whose header answer shows firmware of another
// record layout, is not written (failed). Exit 0 when every module asked for was written and
// acknowledged, 1 otherwise, 2 for a mistake in the arguments (a SERIAL the file does not hold:
// nothing is sent).
int runRestore(Link& link, Prompt& prompt, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err);

// compare FILE.zar: reads every module of the bus and compares it with the file module by
// module, field by field. Lines "SERIAL MODEL same", "SERIAL MODEL differs: FIELD file=... bus=..."
// (one a field), "SERIAL MODEL only in the file", "SERIAL MODEL only on the bus". Exit 0 when
// everything is the same, 1 when anything differs, 2 on an error (the file unreadable, the bus
// not scanned or a module not read).
int runCompare(Link& link, Prompt& prompt, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err);

}  // namespace orv::cli
