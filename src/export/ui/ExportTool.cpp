#include "export/ui/ExportTool.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QMainWindow>

#include "link/Prompt.h"
#include "text/OwnTexts.h"
#include "tree/DeviceTree.h"
#include "widgets/QtText.h"
#include "widgets/ShownNumbers.h"

namespace orv {
namespace {

std::string notOpenedText(const QUrl& url) {
  return qs(ownText(OwnText::FileNotOpened))
      .arg(QDir::toNativeSeparators(url.toLocalFile()))
      .toStdString();
}

}  // namespace

void ExportTool::createActions(const ToolContext& context) {
  context_ = context;
  if (!context.window) return;
  chooseExportPath = exportSaveDialog(context.window);
  openExported = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  // "Export..." of the File menu exports the whole tree's first root.
  if (QAction* fileExport = context.window->findChild<QAction*>("menExport"))
    QObject::connect(fileExport, &QAction::triggered, context.window, [this] { exportTable(1); });
  // The Functions menu's entry exports the selected node.
  if (QAction* entry = context.window->findChild<QAction*>("menPOPs(8)"))
    QObject::connect(entry, &QAction::triggered, context.window,
                     [this] { exportTable(context_.selectedNode()); });
}

bool ExportTool::exportTable(int node) {
  if (!context_.tree->valid(node)) return false;
  Prompt& prompt = *context_.prompt;
  // The file is written either way; the user learns that no program could show it.
  const auto open = [this, &prompt](const QUrl& url) {
    if (openExported && !openExported(url)) prompt.error(notOpenedText(url));
  };
  const ExportSettings settings{addressMode_(), shownNumberFormat()};
  return runExport(chooseExportPath, prompt, *context_.tree, node, settings, open);
}

}  // namespace orv
