#pragma once

#include "widgets/Tool.h"

namespace orv {

class DirectoryWindow;
class MainWindow;

// The File menu's configuration-file entries: "Select directory ..." (the `Direktory` window),
// "Open ..." (Ctrl+O), "Save" (Ctrl+S) and "Save as ...".
class FileMenu : public Tool {
 public:
  void createActions(const ToolContext& context) override;

  // The `Direktory` window, made when first shown.
  DirectoryWindow* showDirectoryWindow();

 private:
  MainWindow* window_ = nullptr;
  DirectoryWindow* directory_ = nullptr;
};

}  // namespace orv
