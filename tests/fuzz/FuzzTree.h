#pragma once

#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "tree/DeviceTree.h"

namespace orv::fuzz {

// The bus of the program's tree with one module a fuzzed record (the input's lines), each under
// the group of the model its record names, marked as on-line. Returns the bus root's index.
inline int fuzzedBusTree(DeviceTree& tree, const std::string& input) {
  const int root = tree.add(0, "ORV", "ORV", "ORV1");
  int n = 0;
  for (const std::string& record : splitLines(input)) {
    const std::string model = record.size() > 5 ? record.substr(5, 6) : std::string("QVR637");
    const std::string serial = record.substr(0, 5);
    const int group = tree.add(root, "", model, "");
    tree.add(group, "", serial, (n++ % 3 == 2 ? "ON1" : "ONL") + record);
  }
  return root;
}

}  // namespace orv::fuzz
