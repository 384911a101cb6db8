#pragma once

#include <functional>
#include <string>

#include "link/Link.h"
#include "records/ModuleReader.h"
#include "startup/DeviceTree.h"

namespace orv {

struct ReadAllHooks {
  std::function<void(int maximum, int value)> progress;  // the progress bar
  std::function<void(const std::string&)> status;        // the splash's status line
  std::function<void()> rescan;  // the user chose to scan the bus again (text 96, OK)
  std::function<void()> done;    // after the last module: let events run, check addresses
};

// `ObnovTagONL`: reads every module of the bus view ("ONL" and "ON3" nodes, in tree order) into
// its node, also one read before. Stops when a read ends in a rescan (the tree is new then).
// The module of tree node `node` as the reader needs it (empty when the node does not exist).
ModuleRef moduleRef(const DeviceTree& tree, int node);

void ObnovTagONL(Link& link, Prompt& prompt, DeviceTree& tree, const ReadAllHooks& hooks);

}  // namespace orv
