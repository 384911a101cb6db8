/*
 * Helpers shared by the compare and history tools: finding a module's bus node in the device tree
 * by serial, filling "%1"/"%2" captions, writing a record back to a module and turning the outcome
 * into a line for the user, and keeping the menu entries that open a tool. putBackModule looks the
 * serial up with busModuleNode and hands off to putBack only when the context has a tree, a bus
 * and a prompt and the bus offers a waiting link. putBackReport then phrases whatever putBack or
 * putBackModule returned.
 */
#include "journal/ui/BusModules.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QStringList>
#include <set>

#include "scan/ReadAllModules.h"
#include "tree/BusServices.h"
#include "tree/DeviceTree.h"
#include "tree/NodeKind.h"
#include "widgets/QtText.h"

namespace orv {

std::vector<int> busModuleNodes(const DeviceTree& tree) {
  std::vector<int> nodes;
  std::set<std::string> seen;
  // Node indices run from 1 to count(), so 0 is never a node and busModuleNode can use it for "not
  // found".
  for (int i = 1; i <= tree.count(); ++i) {
    const TreeNode& node = tree.node(i);
    if (!onBus(nodeKindOf(node.tag))) continue;
    // insert reports false for a serial already seen, so a module shown twice keeps only its first
    // node.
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
  // Every occurrence is replaced; a caption without a placeholder simply leaves that argument out.
  text.replace("%1", first);
  return text.replace("%2", second);
}

PutBackOutcome putBackModule(const ToolContext& context, const std::string& serial,
                             const std::string& record, const char* operationName) {
  PutBackOutcome outcome;
  // Each early return below reports NotOnBus, including a missing tree, bus or prompt and no
  // waiting link.
  outcome.result = PutBackResult::NotOnBus;
  if (!context.tree || !context.bus || !context.prompt) return outcome;
  const int node = busModuleNode(*context.tree, serial);
  Link* link = context.bus->waitingLink();
  if (node == 0 || !link) return outcome;
  return putBack(*link, *context.prompt, moduleRef(*context.tree, node), record, operationName);
}

QString putBackReport(const std::string& serial, const PutBackOutcome& outcome) {
  const QString module = qs(serial);
  switch (outcome.result) {
    case PutBackResult::Written:
      return ownCaption(OwnText::HistoryWritten, module);
    case PutBackResult::NotOnBus:
      return ownCaption(OwnText::HistoryNotWritten, module,
                        qs(ownText(OwnText::JournalModuleUnknown)));
    case PutBackResult::Failed:
      return ownCaption(OwnText::HistoryNotWritten, module, qs(outcome.reason));
    case PutBackResult::ReadBackDiffers: {
      QStringList names;
      for (const FieldDifference& d : outcome.differences) names << qs(d.field);
      return ownCaption(OwnText::HistoryReadBackDiffers, module, names.join(", "));
    }
  }
  // Reached only for a result value outside the four cases.
  return {};
}

void ToolEntries::add(QMainWindow* window, const QString& name, OwnText caption,
                      QObject* owner, const std::function<void()>& open) {
  // Kept even without a window; with no entries applyTexts then has nothing to retitle.
  caption_ = caption;
  if (!window) return;
  // A menu the window lacks is skipped, so entries_ gains between zero and two actions per call.
  for (const char* menuName : {"MenPop", "menTool"}) {
    auto* menu = window->findChild<QMenu*>(menuName);
    if (!menu) continue;
    // Parented to the menu, which deletes it; owner is the connection's context, so the slot stops
    // firing once owner is destroyed.
    auto* entry = new QAction(qs(ownText(caption)), menu);
    entry->setObjectName(QString(menuName == std::string("MenPop") ? "menPop" : "menTool") + name);
    menu->addAction(entry);
    QObject::connect(entry, &QAction::triggered, owner, open);
    entries_.push_back(entry);
  }
}

void ToolEntries::applyTexts() {
  for (QAction* entry : entries_) entry->setText(qs(ownText(caption_)));
}

}  // namespace orv
