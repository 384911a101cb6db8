/*
 * Shows a DeviceTree in a QTreeWidget. Each item stores its node's index under a private data
 * role, and a table maps node indices back to items. rebuild recreates every item from the model,
 * and refreshNode restyles one. Selection changes and pointer movement become the nodeSelected and
 * pointerOver signals, which carry node indices. The table and the stored indices go stale when
 * the model adds or removes nodes, until the next rebuild.
 */
#include "startup/DeviceTreeView.h"

#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <functional>

namespace orv {
namespace {
// The data role, in column 0, that holds the item's 1-based node index.
constexpr int kIndexRole = Qt::UserRole + 1;
}  // namespace

DeviceTreeView::DeviceTreeView(DeviceTree& model, QWidget* parent)
    : QTreeWidget(parent), model_(model) {
  setObjectName("Tre");
  setHeaderHidden(true);
  setMouseTracking(true);
  // Serial numbers and file names are never cut short: a deep branch scrolls sideways.
  setTextElideMode(Qt::ElideNone);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    // A null current item, as after clear, emits nothing.
    if (current) emit nodeSelected(current->data(0, kIndexRole).toInt());
  });
}

QString DeviceTreeView::pictureFile(int picture) {
  if (picture <= 0) return {};
  // Two digits, zero-padded: picture 7 gives ":/icons/tree-07.svg". A number without a resource
  // gives an empty string, so the icon lacks that state.
  const QString file = QString(":/icons/tree-%1.svg").arg(picture, 2, 10, QChar('0'));
  return QFile::exists(file) ? file : QString();
}

void DeviceTreeView::apply(QTreeWidgetItem* item, const TreeNode& node) {
  item->setText(0, QString::fromStdString(node.text));
  QIcon icon;
  if (const QString normal = pictureFile(node.picture); !normal.isEmpty())
    icon.addFile(normal, QSize(), QIcon::Normal);
  if (const QString selected = pictureFile(node.selectedPicture); !selected.isEmpty())
    icon.addFile(selected, QSize(), QIcon::Selected);
  item->setIcon(0, icon);
  QFont f = font();
  f.setBold(node.bold);
  item->setFont(0, f);
  switch (node.colour) {
    case NodeColour::DarkRed:
      item->setForeground(0, QColor(170, 0, 0));
      break;
    case NodeColour::Blue:
      item->setForeground(0, QColor(0, 0, 255));
      break;
    case NodeColour::Default:
      // The palette's text colour is set explicitly, so a node coloured before loses that colour
      // on refresh.
      item->setForeground(0, palette().color(QPalette::Text));
      break;
  }
}

void DeviceTreeView::rebuild() {
  // Blocks signals so that clearing and recreating the items emits no nodeSelected for passing
  // current items.
  const QSignalBlocker quiet(this);
  clear();
  items_.assign(model_.count(), nullptr);
  // Parents always come before their children, so one pass in display order builds it all.
  std::vector<int> pending = model_.roots();
  std::function<void(int, QTreeWidgetItem*)> addBranch = [&](int index, QTreeWidgetItem* parent) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setData(0, kIndexRole, index);
    apply(item, model_.node(index));
    // Nodes not reachable from a root keep a null entry.
    items_[index - 1] = item;
    for (int child : model_.children(index)) addBranch(child, item);
    // Expanded only after its children exist.
    item->setExpanded(model_.node(index).expanded);
  };
  for (int root : pending) addBranch(root, nullptr);
}

void DeviceTreeView::refreshNode(int index) {
  if (QTreeWidgetItem* i = item(index)) apply(i, model_.node(index));
}

QTreeWidgetItem* DeviceTreeView::item(int index) const {
  if (index < 1 || index > static_cast<int>(items_.size())) return nullptr;
  return items_[index - 1];
}

int DeviceTreeView::nodeOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, kIndexRole).toInt() : 0;
}

int DeviceTreeView::currentNode() const {
  const QTreeWidgetItem* i = currentItem();
  return i ? i->data(0, kIndexRole).toInt() : 0;
}

void DeviceTreeView::selectNode(int index) {
  if (QTreeWidgetItem* i = item(index)) setCurrentItem(i);
}

void DeviceTreeView::mouseMoveEvent(QMouseEvent* event) {
  QTreeWidget::mouseMoveEvent(event);
  const QTreeWidgetItem* i = itemAt(event->position().toPoint());
  const int index = i ? i->data(0, kIndexRole).toInt() : 0;
  // lastHover_ starts at -1, so the first move always emits, even over empty space. Later moves
  // emit only when the node changes.
  if (index != lastHover_) {
    lastHover_ = index;
    emit pointerOver(index);
  }
}

}  // namespace orv
