#include "shell/FunctionsMenu.h"

#include <QAction>
#include <QMenu>

#include "startup/DeviceTree.h"
#include "startup/NodeKind.h"
#include "text/Texts.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

constexpr int kEntries = 12;

QString entryName(int i) {
  return QString("menPOPs(%1)").arg(i);
}

}  // namespace

void FunctionsMenu::createActions(const ToolContext& context) {
  tree_ = context.tree;
  makerEdition_ = context.makerEdition;
  menu_ = context.addMenu("MenPop", qs(RE(56)));
  for (int i = 0; i < kEntries; ++i) {
    auto* a = new QAction(qs(RE(60 + i)), menu_);
    a->setObjectName(entryName(i));
    menu_->addAction(a);
  }
  menu_->addSeparator();
  const QString firmware = qs(textByNumber(566));
  auto* rewrite = new QAction(firmware.mid(firmware.indexOf('^') + 1), menu_);
  rewrite->setObjectName("menPop_PrepisFirmware");
  menu_->addAction(rewrite);
}

void FunctionsMenu::showEntries(std::initializer_list<int> entries, bool firmware) {
  for (QAction* a : menu_->actions()) {
    if (a->objectName().startsWith("menPOPs(")) a->setVisible(false);
  }
  for (int i : entries) menu_->findChild<QAction*>(entryName(i))->setVisible(true);
  menu_->findChild<QAction*>("menPop_PrepisFirmware")->setVisible(firmware);
}

void FunctionsMenu::nodeSelected(int index) {
  const DeviceTree& tree = *tree_;
  if (!makerEdition_() || !tree.valid(index)) return;
  const TreeNode& node = tree.node(index);
  menu_->setTitle(qs(RE(56)) + " '" + qs(node.text) + "'");
  menu_->setEnabled(true);
  const NodeKind kind = nodeKindOf(node.tag);
  if (kind == NodeKind::BusModelGroup) return;
  if (kind == NodeKind::BusRoot) {
    showEntries({2, 7, 8}, false);
    menu_->setEnabled(tree.childCount(index) > 0);
  } else if (kind == NodeKind::ArchiveFile) {
    showEntries({0, 7, 8}, false);
  } else if (kind == NodeKind::OnLineRecordWithoutModule) {
    showEntries({4, 5, 9, 11}, false);
  } else if (onBus(kind)) {
    showEntries({4, 5}, true);
  } else if (kind == NodeKind::OnLineFileRoot) {
    showEntries({1, 2, 3, 6, 7, 8}, false);
    menu_->findChild<QAction*>(entryName(6))->setText(qs(RE(66)) + "'" + qs(node.text) + "'");
  } else {
    menu_->setEnabled(false);
  }
}

void FunctionsMenu::applyTexts() {
  for (int i = 0; i < kEntries; ++i)
    menu_->findChild<QAction*>(entryName(i))->setText(qs(RE(60 + i)));
  menu_->menuAction()->setText(qs(RE(56)));
}

}  // namespace orv
