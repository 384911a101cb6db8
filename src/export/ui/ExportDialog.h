#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "export/ExportTable.h"

class QWidget;

namespace orv {

class DeviceTree;
class Prompt;

// The save dialog's filters; the one chosen gives the kind (CSV, HTML, text).
inline constexpr const char* kExportFilters = "CSV (Excel) (*.csv);;WEB page (*.htm);;Text (*.txt)";

struct ExportChoice {
  QString path;
  ExportKind kind = kExportCsv;
};

// The save dialog: the proposed name in, the path and the filter's index out; nothing when
// it is cancelled.
using ChooseExportPath =
    std::function<std::optional<std::pair<QString, int>>(const QString& proposal)>;

// The save dialog until the user keeps a name: a file that exists asks the path, a line break
// and text 54 (Yes/No, No the default) and on No shows the dialog again. The path is used as
// typed. Nothing when the dialog is cancelled.
std::optional<ExportChoice> chooseExportFile(const ChooseExportPath& choose, Prompt& prompt,
                                             const QString& proposal);

// "Export ...": the dialog, the file written, then the file opened with the desktop's default
// application for its type (`open`). A file that cannot be written shows why, opens nothing
// and gives false.
bool runExport(const ChooseExportPath& choose, Prompt& prompt, const DeviceTree& tree, int node,
               const ExportSettings& settings, const std::function<void(const QUrl&)>& open);

// The platform's save dialog with the three filters, titled "Export".
ChooseExportPath exportSaveDialog(QWidget* parent);

}  // namespace orv
