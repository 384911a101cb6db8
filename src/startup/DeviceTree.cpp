/*
 * Keeps the device tree as a flat list of nodes addressed by 1-based index, each holding its
 * parent's index (0 for a root). Nodes are only appended, so a parent always precedes its
 * children. Lookups and child lists are linear scans, and every add or remove bumps a revision
 * counter.
 */
#include "startup/DeviceTree.h"

#include <algorithm>

namespace orv {

int DeviceTree::add(int parent, const std::string& key, const std::string& text,
                    const std::string& tag, int picture, int selectedPicture) {
  // Returns 0 on failure. Since the parent must already exist, every node's index is greater than
  // its parent's.
  if (parent != 0 && !valid(parent)) return 0;
  // Keys are unique unless empty; any number of nodes may have no key.
  if (!key.empty() && findKey(key) != 0) return 0;
  TreeNode n;
  n.parent = parent;
  n.key = key;
  n.text = text;
  n.tag = tag;
  n.picture = picture;
  n.selectedPicture = selectedPicture;
  nodes_.push_back(std::move(n));
  ++revision_;
  // The new node's index is the new count.
  return count();
}

int DeviceTree::findKey(const std::string& key) const {
  if (key.empty()) return 0;
  for (int i = 1; i <= count(); ++i)
    if (node(i).key == key) return i;
  return 0;
}

std::vector<int> DeviceTree::children(int index) const {
  std::vector<int> out;
  for (int i = 1; i <= count(); ++i)
    if (node(i).parent == index) out.push_back(i);
  // The stable sort keeps insertion order among equal texts. Index 0 (the roots) is never valid,
  // so root lists are not sorted here.
  if (valid(index) && node(index).sortedChildren) {
    std::stable_sort(out.begin(), out.end(),
                     [this](int a, int b) { return node(a).text < node(b).text; });
  }
  return out;
}

int DeviceTree::childCount(int index) const {
  int n = 0;
  for (const auto& node : nodes_)
    if (node.parent == index) ++n;
  return n;
}

std::string DeviceTree::fullPath(int index) const {
  std::string path;
  for (int i = index; valid(i); i = node(i).parent)
    path = node(i).text + (path.empty() ? "" : "\\" + path);
  return path;
}

void DeviceTree::remove(int index) {
  if (!valid(index)) return;
  std::vector<bool> gone(nodes_.size() + 1, false);
  gone[index] = true;
  // With node 2 under 1, node 3 a root and node 4 under 2, removing 2 marks 2 and 4; nodes 1 and 3
  // stay and become 1 and 2.
  for (int i = index + 1; i <= count(); ++i) gone[i] = gone[node(i).parent];
  // Children always come after their parent, so one pass marks the whole branch.
  std::vector<int> newIndex(nodes_.size() + 1, 0);
  std::vector<TreeNode> kept;
  for (int i = 1; i <= count(); ++i) {
    if (gone[i]) continue;
    kept.push_back(node(i));
    newIndex[i] = static_cast<int>(kept.size());
  }
  for (auto& n : kept) n.parent = n.parent ? newIndex[n.parent] : 0;
  nodes_ = std::move(kept);
  ++revision_;
}

}  // namespace orv
