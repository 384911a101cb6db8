#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv {

// Fore colours of tree nodes.
enum class NodeColour { Default, DarkRed, Blue };

struct TreeNode {
  // Parent and key are the tree's own bookkeeping: `add` sets them and they stay as they are.
  int parent = 0;  // 0 for a root
  std::string key;
  std::string text;
  // NodeTag: a three-character marker ("ORV", "ONL", "DSL", ...) followed by a count or a
  // DeviceRecord; empty for a bus model group.
  std::string tag;
  int picture = 0;
  int selectedPicture = 0;
  NodeColour colour = NodeColour::Default;
  bool bold = false;
  bool sortedChildren = false;
  bool expanded = false;

  std::string marker() const { return tag.substr(0, 3); }
  // The DeviceRecord of a module or record node (tag position p + 3 is record position p).
  std::string record() const { return tag.size() > 3 ? tag.substr(3) : std::string(); }
};

// The device tree `Tre` as the system's procedures see it: nodes numbered from 1 in the order
// they were added (the order the algorithms walk), each with an optional unique key. The
// window's tree view shows this model; it is never the store of truth. Each node's children and
// the keys are indexed, so that an installation of tens of thousands of records is listed,
// looked up and shown in time proportional to its size.
class DeviceTree {
 public:
  int count() const { return static_cast<int>(nodes_.size()); }
  bool valid(int index) const { return index >= 1 && index <= count(); }
  TreeNode& node(int index) { return nodes_.at(index - 1); }
  const TreeNode& node(int index) const { return nodes_.at(index - 1); }

  // Adds a node under `parent` (0: a root). Returns its index, or 0 when the key is taken or
  // the parent does not exist.
  int add(int parent, const std::string& key, const std::string& text, std::string tag = {},
          int picture = 0, int selectedPicture = 0);
  // The node with the key, or 0.
  int findKey(const std::string& key) const;
  // Children in display order: sorted by text where the parent sorts them, else as added.
  std::vector<int> children(int index) const;
  std::vector<int> roots() const { return children(0); }
  // Children as added (0: the roots); empty for a node that does not exist. The list holds
  // only until the tree changes.
  const std::vector<int>& childrenAsAdded(int index) const;
  int childCount(int index) const { return static_cast<int>(childrenAsAdded(index).size()); }
  // The texts from the root down, joined by "\" ("ARCHIVE\house\QVR637\10231").
  std::string fullPath(int index) const;
  // Removes a node and everything under it; later nodes move up.
  void remove(int index);
  void clear();

  // Changes each time the structure changes, so that a view knows when to rebuild.
  std::uint64_t revision() const { return revision_; }
  void touch() { ++revision_; }

 private:
  std::vector<TreeNode> nodes_;
  // children_[i]: the children of node i in the order they were added; children_[0]: the roots.
  std::vector<std::vector<int>> children_ = {{}};
  std::unordered_map<std::string, int> keys_;  // key -> node
  std::uint64_t revision_ = 0;
};

}  // namespace orv
