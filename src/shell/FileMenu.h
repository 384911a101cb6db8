#pragma once

#include <QString>
#include <functional>

#include "widgets/Tool.h"

namespace orv {

class DirectoryWindow;
class FileOperations;

// The File menu's configuration-file entries: "Select directory ..." (the `Direktory` window),
// "Open ..." (Ctrl+O), "Save" (Ctrl+S) and "Save as ...".
class FileMenu : public Tool {
 public:
  void createActions(const ToolContext& context) override;

  // The `Direktory` window, made when first shown.
  DirectoryWindow* showDirectoryWindow();

 private:
  QMainWindow* window_ = nullptr;
  FileOperations* files_ = nullptr;
  std::function<QString()> programFolder_;
  DirectoryWindow* directory_ = nullptr;
};

}  // namespace orv
