/*
 * Gets an export path and file kind from the user and writes the table there. chooseExportFile
 * repeats the injected dialog callback until a name is kept, mapping the filter index to a kind
 * and asking through the Prompt before reusing an existing file. runExport proposes the node's
 * text as the name, writes through exportToFile, reports failures through the Prompt and then
 * passes the file's URL to `open`. exportSaveDialog adapts QFileDialog to that callback shape.
 */
#include "ExportDialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "export/ExportWriters.h"
#include "link/Prompt.h"
#include "text/Texts.h"
#include "tree/DeviceTree.h"

namespace orv {

std::optional<ExportChoice> chooseExportFile(const ChooseExportPath& choose, Prompt& prompt,
                                             const QString& proposal) {
  for (;;) {
    const auto chosen = choose(proposal);
    // An empty path is treated like a cancelled dialog, so nothing is ever written to an empty
    // name.
    if (!chosen || chosen->first.isEmpty()) return std::nullopt;
    const ExportChoice choice{chosen->first, exportKindOfFilter(chosen->second)};
    if (!QFileInfo::exists(choice.path)) return choice;
    const std::string question = choice.path.toStdString() + "\n" + RE(54);
    // Any answer but Yes loops back to the dialog with the same proposal.
    if (prompt.askWithDefault(question, Buttons::YesNo, Answer::No) == Answer::Yes) return choice;
  }
}

bool runExport(const ChooseExportPath& choose, Prompt& prompt, const DeviceTree& tree, int node,
               const ExportSettings& settings, const std::function<void(const QUrl&)>& open) {
  const QString proposal =
      tree.valid(node) ? QString::fromStdString(tree.node(node).text) : QString();
  const std::optional<ExportChoice> choice = chooseExportFile(choose, prompt, proposal);
  if (!choice) return false;
  const ExportResult result =
      exportToFile(choice->path.toStdString(), choice->kind, tree, node, settings);
  if (!result.ok) {
    prompt.message(result.error);
    return false;
  }
  if (open) open(QUrl::fromLocalFile(QFileInfo(choice->path).absoluteFilePath()));
  return true;
}

ChooseExportPath exportSaveDialog(QWidget* parent) {
  return [parent](const QString& proposal) -> std::optional<std::pair<QString, int>> {
    const QStringList filters = QString(kExportFilters).split(";;");
    QString selected = filters.first();
    // Qt's own overwrite question is switched off because chooseExportFile asks instead; with
    // both, the user would be asked twice.
    const QString path = QFileDialog::getSaveFileName(parent, "Export", proposal, kExportFilters,
                                                      &selected, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return std::nullopt;
    // indexOf gives -1 when the selected text matches no filter; that is clamped to 0, the CSV
    // filter.
    return std::make_pair(path, std::max(0, static_cast<int>(filters.indexOf(selected))));
  };
}

}  // namespace orv
