/*
 * Tests DeviceTree, whose nodes are numbered 1 to count() in the order they were added and
 * renumbered when an earlier node is removed, with index 0 standing for the top level whose
 * children are the roots. The cases check the display order of children, with and without sorting
 * by text, and that key lookup follows the renumbering. They also check that a removal takes a
 * whole branch, that clear() restarts the numbering, and that refused adds leave the tree and its
 * revision untouched. The TwoParents fixture interleaves two parents' children, so a removal under
 * one shifts the other's numbers.
 */
#include "tree/DeviceTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// Two parents whose children were added in turns, so that removing one parent's child moves
// the other's later children to new numbers. Child n of P has key "p<n>" and tag "<n>"; of Q
// key "q<n>". A root "x" comes first and one "z" last.
class TwoParents : public ::testing::Test {
 protected:
  // With texts {"c","a","b"} the numbers are x 1, p 2, q 3, p0 4, q0 5, p1 6, q1 7, p2 8, q2 9 and
  // z 10, so removing q0 moves p1 to 5 and p2 to 7.
  void build(const std::vector<std::string>& texts, bool sorted) {
    tree.add(0, "x", "X");
    p = tree.add(0, "p", "P");
    q = tree.add(0, "q", "Q");
    // The flag is set before any child exists; a later test shows it may also be switched on
    // afterwards.
    tree.node(p).sortedChildren = sorted;
    tree.node(q).sortedChildren = sorted;
    for (std::size_t n = 0; n < texts.size(); ++n) {
      tree.add(p, "p" + std::to_string(n), texts[n], std::to_string(n));
      tree.add(q, "q" + std::to_string(n), texts[n], std::to_string(n));
    }
    tree.add(0, "z", "Z");
  }
  // The tags of a parent's children in display order.
  std::vector<std::string> tags(int parent) const {
    std::vector<std::string> out;
    // children() gives node numbers in display order, so any sorting shows up in the returned
    // tags.
    for (int child : tree.children(parent)) out.push_back(tree.node(child).tag);
    return out;
  }
  // Every child names its parent and every key leads to the node that holds it.
  void expectConsistent() const {
    int children = 0;
    // Index 0 is included because its children are the roots; the total of all child lists must
    // come to count(), and each listed child must name the index it was listed under.
    for (int i = 0; i <= tree.count(); ++i) {
      EXPECT_EQ(tree.childCount(i), static_cast<int>(tree.children(i).size())) << i;
      for (int child : tree.children(i)) {
        EXPECT_EQ(tree.node(child).parent, i) << child;
        ++children;
      }
    }
    EXPECT_EQ(children, tree.count());
    for (int i = 1; i <= tree.count(); ++i) {
      // Keyless nodes are skipped, since findKey("") gives 0 rather than a node, as the key test
      // below expects.
      if (!tree.node(i).key.empty()) {
        EXPECT_EQ(tree.findKey(tree.node(i).key), i);
      }
    }
  }

  DeviceTree tree;
  int p = 0;
  int q = 0;
};

TEST_F(TwoParents, ChildrenInDisplayOrderAfterAddsAndRemoves) {
  struct Case {
    const char* what;
    bool sorted;
    std::vector<std::string> texts;
    std::vector<std::string> removed;  // keys, removed in this order
    std::vector<std::string> pTags;    // P's children afterwards
  };
  // With sorting, {"c","a","b"} shows as a, b, c, so tags 1, 2, 0. Equal texts keep their add
  // order, so the a of tag 1 comes before the a of tag 3. "10" comes before "9", so texts compare
  // by characters rather than by value. Removing q0 or x renumbers P's children, yet their tags
  // must come out the same.
  const std::vector<Case> cases = {
      {"as added", false, {"c", "a", "b"}, {}, {"0", "1", "2"}},
      {"sorted by text", true, {"c", "a", "b"}, {}, {"1", "2", "0"}},
      {"equal texts keep their order", true, {"b", "a", "b", "a"}, {}, {"1", "3", "0", "2"}},
      {"digits before letters", true, {"b", "10", "9", "A"}, {}, {"1", "2", "3", "0"}},
      {"own child removed", false, {"c", "a", "b"}, {"p1"}, {"0", "2"}},
      {"sorted, own child removed", true, {"c", "a", "b"}, {"p2"}, {"1", "0"}},
      {"earlier node elsewhere removed", false, {"c", "a", "b"}, {"q0", "x"}, {"0", "1", "2"}},
      {"sorted, earlier node elsewhere", true, {"c", "a", "b"}, {"q1", "q0"}, {"1", "2", "0"}},
      {"every child removed", true, {"c", "a"}, {"p0", "p1"}, {}},
      {"later root removed", false, {"c", "a"}, {"z"}, {"0", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // clear() restarts the numbering at 1, so every case is built with the same numbers.
    tree.clear();
    build(c.texts, c.sorted);
    for (const std::string& key : c.removed) {
      // findKey gives 0 for a missing key, and the assertion ends the case before remove would be
      // handed 0.
      ASSERT_NE(tree.findKey(key), 0) << key;
      tree.remove(tree.findKey(key));
    }
    // P is looked up again because removing x, which was added first, moves P from 2 to 1.
    p = tree.findKey("p");
    EXPECT_EQ(tags(p), c.pTags);
    EXPECT_EQ(tree.childCount(p), static_cast<int>(c.pTags.size()));
    expectConsistent();
  }
}

TEST_F(TwoParents, RemovingABranchTakesItsNodesAndKeys) {
  build({"c", "a", "b"}, false);
  // x, p, q and z plus three children each make 10 nodes; removing p takes p and its three
  // children, which leaves 6.
  const int before = tree.count();
  tree.remove(p);
  EXPECT_EQ(tree.count(), before - 4);
  for (const char* key : {"p", "p0", "p1", "p2"}) EXPECT_EQ(tree.findKey(key), 0) << key;
  std::vector<std::string> roots;
  for (int r : tree.roots()) roots.push_back(tree.node(r).text);
  EXPECT_EQ(roots, (std::vector<std::string>{"X", "Q", "Z"}));
  // Q's children keep their order under their new numbers.
  EXPECT_EQ(tags(tree.findKey("q")), (std::vector<std::string>{"0", "1", "2"}));
  expectConsistent();
}

TEST_F(TwoParents, AParentThatStartsSortingLaterShowsItsChildrenSorted) {
  build({"c", "a", "b"}, false);
  // Switching the flag after the children exist changes only the display order: childrenAsAdded
  // still gives P's children by add number, 4, 6 and 8, while children() sorts them as a, b, c.
  tree.node(p).sortedChildren = true;
  EXPECT_EQ(tags(p), (std::vector<std::string>{"1", "2", "0"}));
  EXPECT_EQ(tree.childrenAsAdded(p), (std::vector<int>{4, 6, 8}));
}

TEST_F(TwoParents, ClearForgetsEveryKey) {
  build({"c", "a"}, true);
  // clear() drops nodes, roots and keys together, so the adds below can reuse the key "q" and get
  // number 1.
  tree.clear();
  EXPECT_EQ(tree.count(), 0);
  EXPECT_TRUE(tree.roots().empty());
  for (const char* key : {"x", "p", "q", "z", "p0", "q1"}) EXPECT_EQ(tree.findKey(key), 0) << key;
  // The keys are free again and the numbering starts over.
  EXPECT_EQ(tree.add(0, "q", "Q"), 1);
  EXPECT_EQ(tree.add(1, "p0", "c"), 2);
  EXPECT_EQ(tree.children(1), (std::vector<int>{2}));
  expectConsistent();
}

TEST(DeviceTree, FindKeyAfterAddsAndRemoves) {
  struct Case {
    const char* what;
    std::vector<std::string> removed;
    std::vector<std::pair<std::string, int>> found;  // key, node (0: gone)
  };
  // 1 a, 2 b (child of a), 3 c, 4 d (child of c), 5 e (no key under d), 6 f.
  const std::vector<Case> cases = {
      {"nothing removed", {}, {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"f", 6}, {"", 0}}},
      {"a leaf", {"b"}, {{"a", 1}, {"b", 0}, {"c", 2}, {"d", 3}, {"f", 5}}},
      {"a branch", {"c"}, {{"a", 1}, {"b", 2}, {"c", 0}, {"d", 0}, {"f", 3}}},
      {"the last node", {"f"}, {{"a", 1}, {"d", 4}, {"f", 0}}},
      {"two in turn", {"a", "d"}, {{"a", 0}, {"b", 0}, {"c", 1}, {"d", 0}, {"f", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceTree tree;
    tree.add(0, "a", "A");
    tree.add(1, "b", "B");
    tree.add(0, "c", "C");
    tree.add(3, "d", "D");
    tree.add(4, "", "E");
    tree.add(0, "f", "F");
    // Each key is looked up after the removal before it. In "two in turn", removing a takes b too,
    // which moves d from 4 to 2. Removing d then takes e as well, which leaves f at 2. In "a
    // branch", removing c takes d and e, so f drops from 6 to 3.
    for (const std::string& key : c.removed) tree.remove(tree.findKey(key));
    for (const auto& [key, node] : c.found) {
      EXPECT_EQ(tree.findKey(key), node) << key;
      // A node of 0 means the key must be gone; only found nodes have their stored key checked.
      if (node) {
        EXPECT_EQ(tree.node(node).key, key);
      }
    }
  }
}

TEST(DeviceTree, AddRefusesATakenKeyOrAMissingParent) {
  DeviceTree tree;
  ASSERT_EQ(tree.add(0, "a", "A"), 1);
  const std::uint64_t revision = tree.revision();
  // Each refused add returns 0: the key is already held, parent 2 is named when only node 1
  // exists, or the parent is negative.
  EXPECT_EQ(tree.add(0, "a", "again"), 0);
  EXPECT_EQ(tree.add(2, "b", "B"), 0);
  EXPECT_EQ(tree.add(-1, "b", "B"), 0);
  EXPECT_EQ(tree.count(), 1);
  // The revision counter does not move, so a refused add counts as no change at all.
  EXPECT_EQ(tree.revision(), revision);
  EXPECT_EQ(tree.childCount(0), 1);
  EXPECT_EQ(tree.findKey("b"), 0);
  // A refused key stays with its first node; keyless nodes may repeat.
  EXPECT_EQ(tree.findKey("a"), 1);
  EXPECT_EQ(tree.add(1, "", "same"), 2);
  EXPECT_EQ(tree.add(1, "", "same"), 3);
  EXPECT_EQ(tree.childCount(1), 2);
}

TEST(DeviceTree, ChildCount) {
  DeviceTree tree;
  const int a = tree.add(0, "a", "A");
  const int b = tree.add(a, "", "B");
  tree.add(b, "", "B1");
  tree.add(a, "", "C");
  tree.add(0, "", "D");
  tree.add(b, "", "B2");
  struct Case {
    int index;
    int children;
  };
  // a (1) and D (5) are the roots, b (2) and C (4) are a's children, and B1 (3) and B2 (6) are
  // b's. Index 7 is past the end and -3 is negative; both report no children, like the leaves C
  // and B2.
  for (const Case& c :
       {Case{0, 2}, Case{a, 2}, Case{b, 2}, Case{4, 0}, Case{6, 0}, Case{7, 0}, Case{-3, 0}}) {
    EXPECT_EQ(tree.childCount(c.index), c.children) << c.index;
    EXPECT_EQ(tree.children(c.index).size(), static_cast<std::size_t>(c.children)) << c.index;
  }
  // Removing b takes B1 and B2 along, which leaves a, C and D.
  tree.remove(b);
  EXPECT_EQ(tree.childCount(a), 1);
  EXPECT_EQ(tree.childCount(0), 2);
  EXPECT_EQ(tree.count(), 3);
}

TEST(DeviceTree, FullPathFollowsTheParents) {
  DeviceTree tree;
  const int root = tree.add(0, "DIS", "ARCHIVE");
  const int file = tree.add(root, "housefile", "house");
  const int group = tree.add(file, "houseQVR637", "QVR637");
  const int record = tree.add(group, "", "10231");
  // fullPath joins the texts from the root down, with a backslash between each.
  EXPECT_EQ(tree.fullPath(record), "ARCHIVE\\house\\QVR637\\10231");
  // add returns the new number, which goes straight to remove; removing the root next then takes
  // its three descendants too, leaving no nodes.
  tree.remove(tree.add(0, "", "gone"));
  tree.remove(root);
  EXPECT_EQ(tree.count(), 0);
  // Node 1 no longer exists, and its path reads as empty.
  EXPECT_EQ(tree.fullPath(1), "");
}

}  // namespace
}  // namespace orv
