/*
 * Hooks the action named "menPOPs(7)" up to a print preview of whichever node is selected at the
 * moment it fires.
 */
#include "export/ui/PrintTool.h"

#include <QAction>
#include <QMainWindow>

#include "export/ui/PrintPreviewWindow.h"
#include "tree/DeviceTree.h"
#include "widgets/ShownNumbers.h"

namespace orv {

void PrintTool::createActions(const ToolContext& context) {
  context_ = context;
  if (!context.window) return;
  if (QAction* entry = context.window->findChild<QAction*>("menPOPs(7)"))
    QObject::connect(entry, &QAction::triggered, context.window,
                     [this] { printPreview(context_.selectedNode()); });
}

void PrintTool::printPreview(int node) {
  if (!context_.tree->valid(node)) return;
  const ExportSettings settings{addressMode_(), shownNumberFormat()};
  auto* preview = new PrintPreviewWindow(*context_.tree, node, settings, context_.window);
  // Nothing keeps the pointer: open() returns at once and the window frees itself on close, so
  // every call makes a fresh preview.
  preview->setAttribute(Qt::WA_DeleteOnClose);
  preview->open();
}

}  // namespace orv
