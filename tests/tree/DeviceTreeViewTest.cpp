/*
 * Tests DeviceTreeView, a tree widget built from a DeviceTree. rebuild() makes one item per node
 * under its parent's item in display order, taking the text and open state from the node, and
 * nodeOf() and item() map between items and node numbers. The view does not follow model changes
 * by itself: refreshNode() updates one existing item, and rebuild() redraws every item and leaves
 * nothing selected. selectNode() makes a node current and emits nodeSelected, and items whose
 * nodes have the same picture pair share one icon.
 */
#include "tree/ui/DeviceTreeView.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <string>
#include <vector>

namespace orv {
namespace {

// A bus root with an open sorted group, and an ARCHIVE with a closed file whose group sorts.
class DeviceTreeViewTest : public ::testing::Test {
 protected:
  DeviceTreeViewTest() {
    // Numbers follow add order: bus 1, group 2, late 3, early 4, archive 5, file 6, fileGroup 7,
    // and the records 20418 and 20417 as 8 and 9. The last two numbers are the picture pair, as
    // the icon test shows by setting picture and selectedPicture.
    bus = tree.add(0, "ORV", "ORV", "ORV2", 31, 31);
    tree.node(bus).expanded = true;
    group = tree.add(bus, "QVR637", "QVR637", {}, 33, 34);
    tree.node(group).sortedChildren = true;
    tree.node(group).expanded = true;
    tree.node(group).colour = NodeColour::Blue;
    // late is added before early, so only the group's sorting can put 10231 first.
    late = tree.add(group, {}, "10232", "ONL", 1, 1);
    early = tree.add(group, {}, "10231", "ONL", 1, 1);
    archive = tree.add(0, "DIS", "ARCHIVE", "OFF", 32, 32);
    tree.node(archive).sortedChildren = true;
    // The file's expanded flag is never set, so its records sit under a closed item.
    file = tree.add(archive, "housefile", "house", "DSL2", 35, 36);
    fileGroup = tree.add(file, "houseQVD174", "QVD174", "SLO", 33, 34);
    for (const char* serial : {"20418", "20417"}) {
      const int record = tree.add(fileGroup, {}, serial, "SOU", 12, 12);
      tree.node(record).bold = true;
    }
    view.rebuild();
  }

  // Every node has an item that names it, under its parent's item, in display order.
  void expectMirrorsTheModel() {
    ASSERT_EQ(view.topLevelItemCount(), static_cast<int>(tree.roots().size()));
    for (int i = 0; i <= tree.count(); ++i) {
      const std::vector<int> children = tree.children(i);
      // Node 0 has no item of its own; its children are the top-level items under the widget's
      // invisible root.
      QTreeWidgetItem* parent = i ? view.item(i) : view.invisibleRootItem();
      ASSERT_NE(parent, nullptr) << i;
      ASSERT_EQ(parent->childCount(), static_cast<int>(children.size())) << i;
      for (std::size_t k = 0; k < children.size(); ++k) {
        QTreeWidgetItem* child = parent->child(static_cast<int>(k));
        EXPECT_EQ(child, view.item(children[k])) << i << " " << k;
        EXPECT_EQ(DeviceTreeView::nodeOf(child), children[k]);
        EXPECT_EQ(child->text(0).toStdString(), tree.node(children[k]).text);
        EXPECT_EQ(child->isExpanded(), tree.node(children[k]).expanded) << children[k];
      }
    }
  }

  DeviceTree tree;
  DeviceTreeView view{tree};
  int bus = 0, group = 0, late = 0, early = 0, archive = 0, file = 0, fileGroup = 0;
};

TEST_F(DeviceTreeViewTest, RebuildShowsEveryNodeInDisplayOrder) {
  expectMirrorsTheModel();
  EXPECT_EQ(view.item(group)->child(0), view.item(early));
  // item() gives null for 0 and for numbers past the last node.
  EXPECT_EQ(view.item(0), nullptr);
  EXPECT_EQ(view.item(tree.count() + 1), nullptr);
}

TEST_F(DeviceTreeViewTest, RebuildFollowsAChangedModel) {
  view.selectNode(late);
  // Removing file takes its group and both records, so the added garden file gets number 6 and no
  // old item may linger at 7.
  tree.remove(file);
  const int added = tree.add(archive, "gardenfile", "garden", "DSL0", 35, 36);
  view.rebuild();
  expectMirrorsTheModel();
  EXPECT_EQ(view.item(added)->text(0), "garden");
  EXPECT_EQ(view.item(tree.count() + 1), nullptr);
  // The rebuild leaves nothing selected.
  EXPECT_EQ(view.currentNode(), 0);
}

TEST_F(DeviceTreeViewTest, SelectingANodeMakesItCurrentAndSaysSo) {
  QSignalSpy selected(&view, &DeviceTreeView::nodeSelected);
  struct Case {
    int node;
    int current;
  };
  // A node inside the closed file branch is selected like any other; no node leaves it.
  for (const Case& c :
       {Case{late, late}, Case{fileGroup + 1, fileGroup + 1}, Case{bus, bus}, Case{99, bus}}) {
    view.selectNode(c.node);
    EXPECT_EQ(view.currentNode(), c.current) << c.node;
    EXPECT_EQ(DeviceTreeView::nodeOf(view.currentItem()), c.current) << c.node;
  }
  // Node 99 does not exist, so the bus chosen before stays current and no signal is sent. The
  // three real selections give three signals, the second for record 8 inside the closed file.
  ASSERT_EQ(selected.count(), 3);
  EXPECT_EQ(selected.at(1).at(0).toInt(), fileGroup + 1);
  // A rebuild is quiet.
  view.rebuild();
  EXPECT_EQ(selected.count(), 3);
}

TEST_F(DeviceTreeViewTest, RefreshShowsWhatChanged) {
  struct Case {
    const char* what;
    std::function<void(TreeNode&)> change;
    std::function<bool(const QTreeWidgetItem&)> shown;
  };
  // The cases run in order on the same node, each building on the one before: "not bold" is false
  // beforehand only because "bold" set it, and "default colour" checks for anything but blue
  // because "blue" ran just before.
  const std::vector<Case> cases = {
      {"text", [](TreeNode& n) { n.text = "10299"; },
       [](const QTreeWidgetItem& i) { return i.text(0) == "10299"; }},
      {"bold", [](TreeNode& n) { n.bold = true; },
       [](const QTreeWidgetItem& i) { return i.font(0).bold(); }},
      {"not bold", [](TreeNode& n) { n.bold = false; },
       [](const QTreeWidgetItem& i) { return !i.font(0).bold(); }},
      {"dark red", [](TreeNode& n) { n.colour = NodeColour::DarkRed; },
       [](const QTreeWidgetItem& i) { return i.foreground(0).color() == QColor(170, 0, 0); }},
      {"blue", [](TreeNode& n) { n.colour = NodeColour::Blue; },
       [](const QTreeWidgetItem& i) { return i.foreground(0).color() == QColor(0, 0, 255); }},
      {"default colour", [](TreeNode& n) { n.colour = NodeColour::Default; },
       [](const QTreeWidgetItem& i) { return i.foreground(0).color() != QColor(0, 0, 255); }},
  };
  for (const Case& c : cases) {
    // The reference is taken before the refresh and checked after it, so refreshNode must update
    // the existing item in place.
    QTreeWidgetItem& item = *view.item(early);
    c.change(tree.node(early));
    // The item must still show the old state, since the view reads the model again only on a
    // refresh.
    EXPECT_FALSE(c.shown(item)) << c.what << ": shown before the refresh";
    view.refreshNode(early);
    EXPECT_TRUE(c.shown(item)) << c.what;
  }
  // Nodes the view does not have are no fault.
  view.refreshNode(0);
  view.refreshNode(tree.count() + 1);
}

TEST_F(DeviceTreeViewTest, NodesWithTheSamePicturesShareOneIcon) {
  // pictureFile gives a file name for picture 1 and none for 0 or 99.
  ASSERT_FALSE(DeviceTreeView::pictureFile(1).isEmpty());
  EXPECT_TRUE(DeviceTreeView::pictureFile(0).isEmpty());
  EXPECT_TRUE(DeviceTreeView::pictureFile(99).isEmpty());
  // Icons are compared by cacheKey, which matches only when items hold the same shared icon data.
  const auto key = [this](int node) { return view.item(node)->icon(0).cacheKey(); };
  EXPECT_FALSE(view.item(early)->icon(0).isNull());
  // early and late both use pictures 1 and 1, and group and fileGroup both use 33 and 34; the
  // file's 35 and 36 differ from its group's.
  EXPECT_EQ(key(early), key(late));
  EXPECT_EQ(key(group), key(fileGroup));
  EXPECT_NE(key(early), key(group));
  EXPECT_NE(key(file), key(fileGroup));
  // A new picture takes the icon of the nodes that show it already.
  tree.node(late).picture = 33;
  tree.node(late).selectedPicture = 34;
  view.refreshNode(late);
  EXPECT_EQ(key(late), key(group));
}

}  // namespace
}  // namespace orv
