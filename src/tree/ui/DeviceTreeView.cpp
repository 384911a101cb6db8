#include "DeviceTreeView.h"

#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>

// The pictures are compiled into a static library: the view registers them itself, so that it
// shows them in any program that has a tree, not only in one whose main window did it first.
static void initTreeResources() {
  Q_INIT_RESOURCE(icons);
}

namespace orv {
namespace {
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
    if (current) emit nodeSelected(current->data(0, kIndexRole).toInt());
  });
}

QString DeviceTreeView::pictureFile(int picture) {
  if (picture <= 0) return {};
  static const bool registered = (initTreeResources(), true);
  (void)registered;
  const QString file = QString(":/icons/tree-%1.svg").arg(picture, 2, 10, QChar('0'));
  return QFile::exists(file) ? file : QString();
}

const QIcon& DeviceTreeView::icon(int picture, int selectedPicture) {
  const std::pair<int, int> key(picture, selectedPicture);
  auto it = icons_.find(key);
  if (it != icons_.end()) return *it;
  // Each picture file is read once; every node with the same pictures shares the icon.
  QIcon icon;
  if (const QString normal = pictureFile(picture); !normal.isEmpty())
    icon.addFile(normal, QSize(), QIcon::Normal);
  if (const QString selected = pictureFile(selectedPicture); !selected.isEmpty())
    icon.addFile(selected, QSize(), QIcon::Selected);
  return *icons_.insert(key, icon);
}

void DeviceTreeView::apply(int index) {
  QTreeWidgetItem* item = items_[index - 1];
  const TreeNode& node = model_.node(index);
  Shown& shown = shown_[index - 1];
  if (node.text != shown.text) {
    item->setText(0, QString::fromStdString(node.text));
    shown.text = node.text;
  }
  if (node.picture != shown.picture || node.selectedPicture != shown.selectedPicture) {
    item->setIcon(0, icon(node.picture, node.selectedPicture));
    shown.picture = node.picture;
    shown.selectedPicture = node.selectedPicture;
  }
  // A new item shows the view's own font and text colour until its node asks for others.
  if (node.bold != shown.bold) {
    item->setFont(0, node.bold ? boldFont_ : font());
    shown.bold = node.bold;
  }
  if (node.colour != shown.colour) {
    switch (node.colour) {
      case NodeColour::DarkRed:
        item->setForeground(0, QColor(170, 0, 0));
        break;
      case NodeColour::Blue:
        item->setForeground(0, QColor(0, 0, 255));
        break;
      case NodeColour::Default:
        item->setData(0, Qt::ForegroundRole, QVariant());
        break;
    }
    shown.colour = node.colour;
  }
}

QTreeWidgetItem* DeviceTreeView::makeBranch(int index) {
  auto* item = new QTreeWidgetItem;
  item->setData(0, kIndexRole, index);
  items_[index - 1] = item;
  apply(index);
  QList<QTreeWidgetItem*> children;
  for (int child : model_.children(index)) children.append(makeBranch(child));
  item->addChildren(children);
  return item;
}

void DeviceTreeView::rebuild() {
  const QSignalBlocker quiet(this);
  clear();
  // One bold font shared by every bold node.
  boldFont_ = font();
  boldFont_.setBold(true);
  const std::size_t count = static_cast<std::size_t>(model_.count());
  items_.assign(count, nullptr);
  shown_.assign(count, Shown{});
  // The branches are made outside the view and handed to it at once: one insertion, not one
  // per node.
  QList<QTreeWidgetItem*> roots;
  for (int root : model_.roots()) roots.append(makeBranch(root));
  addTopLevelItems(roots);
  // An item opens only once it is in the view.
  for (int i = 1; i <= model_.count(); ++i)
    if (model_.node(i).expanded) items_[i - 1]->setExpanded(true);
}

void DeviceTreeView::refreshNode(int index) {
  if (QTreeWidgetItem* i = item(index); i && model_.valid(index)) apply(index);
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
  if (index != lastHover_) {
    lastHover_ = index;
    emit pointerOver(index);
  }
}

}  // namespace orv
