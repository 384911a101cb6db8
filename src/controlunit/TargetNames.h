#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/DeviceRecord.h"

namespace orv {

class DeviceTree;

// What `NajdiJmeno` looks for: the kind of a cue row, or the kind letter of a key-enable
// row's target.
enum TargetKind {
  kTargetDimmer = 0,
  kTargetRelay = 1,
  kTargetIr = 2,
  kTargetWait = 3,
  kTargetScene = 4,
  kTargetLevelOrUnitLetter = 100,  // a "06" row: "D" or "E"
  kTargetRelayOrIrLetter = 101,    // a "07" row: "R" or "W"
};

inline const std::string kNotExist = "  {NOT EXIST}";

// `NajdiJmeno`: the name of the channel, IR command or key a cue row addresses, or the kind
// letter of its module for the kinds 100 and 101. Looks at the module nodes under the same
// top node (`topNode`: the text of the bus view's or the configuration file's node), in tree
// order, by each model's own block layout; the first match counts. A wait row gives " ";
// bank and address 0, or no match, give "  {NOT EXIST}".
std::string NajdiJmeno(const DeviceTree& tree, int bank, int address, int kind,
                       const std::string& topNode, int parameter);

// `NajdiJmeno` for the many rows of a whole table (the export, the check): the modules under
// the top node are indexed once by kind, bank and address, so that each row's name is found
// without walking the tree. Gives what NajdiJmeno gives; holds while the tree is unchanged.
class TargetNames {
 public:
  TargetNames(const DeviceTree& tree, const std::string& topNode);
  std::string name(int bank, int address, int kind, int parameter) const;

 private:
  struct Hit {
    int node = 0;     // tree index: the first in tree order counts
    int module = 0;   // index into modules_
    int channel = 0;  // from 1; 0 for a control unit
  };
  const Hit* find(int group, int bank, int address) const;

  std::vector<DeviceRecord> modules_;
  std::unordered_map<std::uint64_t, Hit> hits_;  // group, bank and address -> first match
};

// The text of a node's grandparent (the top node above its model node); "" when it has none.
std::string topNodeText(const DeviceTree& tree, int node);

}  // namespace orv
