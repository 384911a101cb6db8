#include "shell/FileMenu.h"

#include <QAction>

#include "shell/DirectoryWindow.h"
#include "shell/MainWindow.h"

namespace orv {

void FileMenu::createActions(const ToolContext& context) {
  window_ = static_cast<MainWindow*>(context.window);
  MainWindow* w = window_;
  QObject::connect(w->action("menOtevri"), &QAction::triggered, w, [w] { w->openCommand(); });
  QObject::connect(w->action("menUloz"), &QAction::triggered, w, [w] { w->saveCommand(); });
  QObject::connect(w->action("menUlozAs"), &QAction::triggered, w, [w] { w->saveAsCommand(); });
  QObject::connect(w->action("menOtevriDir"), &QAction::triggered, w,
                   [this] { showDirectoryWindow(); });
}

DirectoryWindow* FileMenu::showDirectoryWindow() {
  if (directory_) delete directory_;
  directory_ = new DirectoryWindow(window_->programFolder(), window_);
  MainWindow* w = window_;
  // A new folder closes the online file: a changed one is offered for saving first, while the
  // working folder is still its own.
  QObject::connect(directory_, &DirectoryWindow::folderAboutToChange, w,
                   [w] { w->SaveOrMarkConfigFile(true); });
  QObject::connect(directory_, &DirectoryWindow::folderChosen, w, [w] {
    w->scanBus(false);
    w->readAllModules();
  });
  directory_->show();
  return directory_;
}

}  // namespace orv
