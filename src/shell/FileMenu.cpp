/*
 * Connects the File menu's open, save, save-as and directory entries to a `FileOperations` object,
 * and owns at most one directory window at a time. `createActions` must run before any entry
 * fires, because it stores the window, the operations and the program-folder getter that the
 * handlers use. Each directory window first offers to save the online file when its folder is
 * about to change, then rescans the bus once a folder is chosen.
 */
#include "shell/FileMenu.h"

#include <QAction>
#include <QMainWindow>

#include "files/FileOperations.h"
#include "shell/DirectoryWindow.h"

namespace orv {

void FileMenu::createActions(const ToolContext& context) {
  window_ = context.window;
  files_ = context.files;
  programFolder_ = context.programFolder;
  FileOperations* files = files_;
  const auto entry = [this](const char* name) { return window_->findChild<QAction*>(name); };
  QObject::connect(entry("menOtevri"), &QAction::triggered, window_,
                   [files] { files->openCommand(); });
  QObject::connect(entry("menUloz"), &QAction::triggered, window_,
                   [files] { files->saveCommand(); });
  QObject::connect(entry("menUlozAs"), &QAction::triggered, window_,
                   [files] { files->saveAsCommand(); });
  QObject::connect(entry("menOtevriDir"), &QAction::triggered, window_,
                   [this] { showDirectoryWindow(); });
}

// Any earlier window is deleted, so every call builds a fresh one from the current program folder.
DirectoryWindow* FileMenu::showDirectoryWindow() {
  if (directory_) delete directory_;
  directory_ = new DirectoryWindow(programFolder_(), window_);
  FileOperations* files = files_;
  // A new folder closes the online file: a changed one is offered for saving first, while the
  // working folder is still its own.
  QObject::connect(directory_, &DirectoryWindow::folderAboutToChange, window_,
                   [files] { files->offerToSaveOnlineFile(); });
  QObject::connect(directory_, &DirectoryWindow::folderChosen, window_,
                   [files] { files->rescanBus(); });
  directory_->show();
  return directory_;
}

}  // namespace orv
