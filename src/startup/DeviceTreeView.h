#pragma once

#include <QTreeWidget>

#include "startup/DeviceTree.h"

namespace orv {

// The window's tree `Tre`: a view of the DeviceTree model. Items carry their node's index;
// the view is rebuilt from the model after the model changes.
class DeviceTreeView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit DeviceTreeView(DeviceTree& model, QWidget* parent = nullptr);

  void rebuild();
  // Text, pictures and colour of one node, after its tag or text changed.
  void refreshNode(int index);
  QTreeWidgetItem* item(int index) const;
  // The node an item shows.
  static int nodeOf(const QTreeWidgetItem* item);
  // The node of the selected item, 0 when nothing is selected.
  int currentNode() const;
  void selectNode(int index);

  // The picture file of a picture number (":/icons/tree-01.svg"); empty when there is none.
  static QString pictureFile(int picture);

 signals:
  void nodeSelected(int index);
  // The pointer rests on a node (0: on no node).
  void pointerOver(int index);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void apply(QTreeWidgetItem* item, const TreeNode& node);

  DeviceTree& model_;
  std::vector<QTreeWidgetItem*> items_;  // by node index - 1
  int lastHover_ = -1;
};

}  // namespace orv
