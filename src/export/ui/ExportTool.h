#pragma once

#include <QUrl>
#include <functional>

#include "export/ui/ExportDialog.h"
#include "widgets/Tool.h"

namespace orv {

// "Export ...": the File menu's entry exports the whole tree's first root, the Functions menu's
// entry the selected node. The save dialog is made when an export is asked for.
class ExportTool : public Tool {
 public:
  // `addressMode` gives the address mode the table's addresses are written in.
  explicit ExportTool(std::function<int()> addressMode) : addressMode_(std::move(addressMode)) {}
  void createActions(const ToolContext& context) override;

  // The save dialog, the file, then the file opened.
  bool exportTable(int node);
  // The export's save dialog and what opens the written file (the desktop's default
  // application; false when none could open it); tests put their own in.
  ChooseExportPath chooseExportPath;
  std::function<bool(const QUrl&)> openExported;

 private:
  std::function<int()> addressMode_;
  ToolContext context_;
};

}  // namespace orv
