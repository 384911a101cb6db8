#include "journal/ui/BusModules.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <set>

#include "tree/DeviceTree.h"
#include "tree/NodeKind.h"
#include "widgets/QtText.h"

namespace orv {

std::vector<int> busModuleNodes(const DeviceTree& tree) {
  std::vector<int> nodes;
  std::set<std::string> seen;
  for (int i = 1; i <= tree.count(); ++i) {
    const TreeNode& node = tree.node(i);
    if (!onBus(nodeKindOf(node.tag))) continue;
    if (seen.insert(node.text).second) nodes.push_back(i);
  }
  return nodes;
}

int busModuleNode(const DeviceTree& tree, const std::string& serial) {
  for (int node : busModuleNodes(tree))
    if (tree.node(node).text == serial) return node;
  return 0;
}

QString ownCaption(OwnText id, const QString& first, const QString& second) {
  QString text = qs(ownText(id));
  text.replace("%1", first);
  return text.replace("%2", second);
}

std::vector<QAction*> addToolEntries(QMainWindow* window, const QString& name, OwnText caption) {
  std::vector<QAction*> entries;
  if (!window) return entries;
  for (const char* menuName : {"MenPop", "menTool"}) {
    auto* menu = window->findChild<QMenu*>(menuName);
    if (!menu) continue;
    auto* entry = new QAction(qs(ownText(caption)), menu);
    entry->setObjectName(QString(menuName == std::string("MenPop") ? "menPop" : "menTool") + name);
    menu->addAction(entry);
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace orv
