#pragma once

#include <string>

#include "tree/DeviceTree.h"

namespace orv {

// True for a module or record node whose tag is its marker alone: it was never read.
bool nodeNeverRead(const DeviceTree& tree, int index);

// The text status panel 1 shows while the pointer rests on a node (0: no node). A module node
// that was never read shows no names; the window reads all modules first.
std::string nodeHoverText(const DeviceTree& tree, int index);

// The channel names of a record, each trimmed and followed by three blanks.
std::string recordChannelNames(const std::string& record);

}  // namespace orv
