/*
 * Keeps the nodes in a flat vector numbered from 1. Alongside it sit a children list per node
 * (slot 0 for the roots) and a key map. add, remove and clear update all three together and bump
 * the revision. children sorts a copy on demand, and fullPath follows parent links upward.
 */
#include "DeviceTree.h"

#include <algorithm>

namespace orv {

int DeviceTree::add(int parent, const std::string& key, const std::string& text, std::string tag,
                    int picture, int selectedPicture) {
  // Empty keys may repeat and are not indexed. Because the parent must already exist, a parent's
  // index is always lower than its children's.
  if (parent != 0 && !valid(parent)) return 0;
  if (!key.empty() && findKey(key) != 0) return 0;
  TreeNode n;
  n.parent = parent;
  n.key = key;
  n.text = text;
  n.tag = std::move(tag);
  n.picture = picture;
  n.selectedPicture = selectedPicture;
  nodes_.push_back(std::move(n));
  // After the push, count() is the new node's 1-based index. The new node's own children slot is
  // added before the parent's list is touched.
  const int index = count();
  children_.emplace_back();
  children_[parent].push_back(index);
  if (!key.empty()) keys_.emplace(key, index);
  ++revision_;
  return index;
}

int DeviceTree::findKey(const std::string& key) const {
  if (key.empty()) return 0;
  const auto it = keys_.find(key);
  return it != keys_.end() ? it->second : 0;
}

const std::vector<int>& DeviceTree::childrenAsAdded(int index) const {
  static const std::vector<int> kNone;
  // Index 0 gives the roots; any other index outside the tree gives a shared empty list.
  return index >= 0 && index <= count() ? children_[index] : kNone;
}

std::vector<int> DeviceTree::children(int index) const {
  std::vector<int> out = childrenAsAdded(index);
  if (valid(index) && node(index).sortedChildren) {
    // The stable sort keeps the order of addition among equal texts. Texts are compared byte by
    // byte.
    std::stable_sort(out.begin(), out.end(),
                     [this](int a, int b) { return node(a).text < node(b).text; });
  }
  return out;
}

std::string DeviceTree::fullPath(int index) const {
  std::string path;
  // Prepends each ancestor's text, so for a node under "ARCHIVE" named "house" the result is
  // "ARCHIVE\house". An invalid index gives "".
  for (int i = index; valid(i); i = node(i).parent)
    path = node(i).text + (path.empty() ? "" : "\\" + path);
  return path;
}

void DeviceTree::remove(int index) {
  if (!valid(index)) return;
  std::vector<bool> gone(nodes_.size() + 1, false);
  gone[index] = true;
  // A root's parent is 0, and gone[0] stays false, so roots outside the branch are kept.
  for (int i = index + 1; i <= count(); ++i) gone[i] = gone[node(i).parent];
  // Children always come after their parent, so one pass marks the whole branch.
  std::vector<int> newIndex(nodes_.size() + 1, 0);
  std::vector<TreeNode> kept;
  for (int i = 1; i <= count(); ++i) {
    if (gone[i]) continue;
    kept.push_back(std::move(node(i)));
    // For example, removing node 2 of nodes 1, 2 and 3, where 3 is a child of 1, maps old 3 to new
    // 2.
    newIndex[i] = static_cast<int>(kept.size());
  }
  nodes_ = std::move(kept);
  // The indexes follow the new numbers; kept nodes stay in the order they were added.
  children_.assign(nodes_.size() + 1, {});
  keys_.clear();
  for (int i = 1; i <= count(); ++i) {
    TreeNode& n = node(i);
    // A kept node never has a removed parent, because that parent's removal would have marked it
    // too.
    n.parent = n.parent ? newIndex[n.parent] : 0;
    children_[n.parent].push_back(i);
    if (!n.key.empty()) keys_.emplace(n.key, i);
  }
  ++revision_;
}

void DeviceTree::clear() {
  nodes_.clear();
  // Restores the single empty roots list, keeping children_ one longer than the nodes.
  children_.assign(1, {});
  keys_.clear();
  ++revision_;
}

}  // namespace orv
