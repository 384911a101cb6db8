#pragma once

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "tree/DeviceTree.h"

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
  // What an item shows of its node, so that a refresh with nothing new costs nothing.
  struct Shown {
    std::string text;
    int picture = -1;
    int selectedPicture = -1;
    NodeColour colour = NodeColour::Default;
    bool bold = false;
  };

  // The items of a node and everything under it, not yet in the view.
  QTreeWidgetItem* makeBranch(int index);
  // Shows the node on its item; only what changed since the item last showed it is set.
  void apply(int index);
  const QIcon& icon(int picture, int selectedPicture);

  DeviceTree& model_;
  std::vector<QTreeWidgetItem*> items_;  // by node index - 1
  std::vector<Shown> shown_;             // by node index - 1
  QHash<std::pair<int, int>, QIcon> icons_;
  QFont boldFont_;
  int lastHover_ = -1;
};

}  // namespace orv
