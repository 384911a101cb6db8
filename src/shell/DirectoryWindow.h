#pragma once

#include <QDialog>
#include <functional>

class QFileSystemModel;
class QListWidget;
class QTreeView;

namespace orv {

// The working-folder window `Direktory`: a folder tree `Dir1` and the configuration files
// `File1` of the folder chosen there, with "OK" (`Command1`), "Zrušit" (`Zrus`) and "Default"
// (`Command2`, the program's folder). OK (or a double click on a file) makes the folder the
// working folder and tells the window; losing the focus closes it with nothing changed.
class DirectoryWindow : public QDialog {
  Q_OBJECT
 public:
  DirectoryWindow(const QString& programFolder, QWidget* parent = nullptr);

  // The folder shown; the caption is "Directory: " and its path.
  QString folder() const { return folder_; }
  void showFolder(const QString& path);
  // OK: the working folder changes; false (the error shown) when it cannot.
  bool accept_();

  QListWidget* files() const { return files_; }

 signals:
  // Just before the working folder changes (the online file is still where it was).
  void folderAboutToChange();
  void folderChosen(const QString& path);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void showError(const QString& text);

  QString programFolder_;
  QString folder_;
  QFileSystemModel* model_ = nullptr;
  QTreeView* folders_ = nullptr;
  QListWidget* files_ = nullptr;
  bool showingError_ = false;
};

}  // namespace orv
