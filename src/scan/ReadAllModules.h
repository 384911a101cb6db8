#pragma once

#include <functional>
#include <string>
#include <vector>

#include "link/Link.h"
#include "records/ModuleReader.h"
#include "tree/DeviceTree.h"

namespace orv {

struct ReadAllHooks {
  std::function<void(int maximum, int value)> progress;  // the progress bar
  std::function<void(const std::string&)> status;        // the splash's status line
  std::function<void()> rescan;  // the user chose to scan the bus again (text 96, OK)
  std::function<void()> done;    // after the last module: let events run, check addresses
};

// The module of tree node `node` as the reader needs it (empty when the node does not exist).
ModuleRef moduleRef(const DeviceTree& tree, int node);

struct FailedModule {
  int node = 0;
  std::string serial;
  std::string error;  // why its read failed
};

struct ReadAllResult {
  // Modules whose read failed, in tree order; the last one is the silent module when a read
  // ended in a rescan (with text 96 as its error).
  std::vector<FailedModule> failed;
  bool rescanned = false;  // a read ended in a rescan: the tree is new
};

// `ObnovTagONL`: reads every module of the bus view ("ONL" and "ON3" nodes, in tree order) into
// its node, also one read before. A read that fails leaves its node as it was (unread, or with
// its last good record) and is listed; the others go on. Stops when a read ends in a rescan
// (the tree is new then).
ReadAllResult ObnovTagONL(Link& link, Prompt& prompt, DeviceTree& tree, const ReadAllHooks& hooks);

}  // namespace orv
