/*
 * Builds the working-folder dialog. A file-system model limited to folders feeds the tree, and
 * each folder made current there goes to showFolder. showFolder records it, updates the caption
 * and lists that folder's .zar files. accept_ checks and changes the process's current folder,
 * emitting a signal before and after. changeEvent rejects the dialog once it stops being active,
 * and showingError_ keeps the dialog's own message box from causing that.
 */
#include "shell/DirectoryWindow.h"

#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "text/OwnTexts.h"
#include "widgets/QtText.h"

namespace orv {

DirectoryWindow::DirectoryWindow(const QString& programFolder, QWidget* parent)
    : QDialog(parent, Qt::Tool), programFolder_(programFolder) {
  setObjectName("Direktory");
  setWindowTitle(qs(ownText(OwnText::DirectoryCaption)));
  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  // Rooting the model at the file-system root lets the tree reach any folder.
  model_->setRootPath(QDir::rootPath());
  folders_ = new QTreeView(this);
  folders_->setObjectName("Dir1");
  folders_->setModel(model_);
  // Only the name column stays; the other columns of the model are hidden.
  for (int c = 1; c < model_->columnCount(); ++c) folders_->hideColumn(c);
  folders_->header()->hide();
  files_ = new QListWidget(this);
  files_->setObjectName("File1");

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Command1");
  ok->setDefault(true);
  auto* cancel = new QPushButton(qs(ownText(OwnText::DirectoryCancel)), this);
  cancel->setObjectName("Zrus");
  auto* byDefault = new QPushButton(qs(ownText(OwnText::DirectoryDefault)), this);
  byDefault->setObjectName("Command2");

  auto* lists = new QHBoxLayout;
  lists->addWidget(folders_, 3);
  lists->addWidget(files_, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(byDefault);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* column = new QVBoxLayout(this);
  column->addLayout(lists);
  column->addLayout(buttons);
  setFixedSize(520, 340);

  // showFolder itself sets the tree's current index, and its comparison with the current index
  // keeps the two from calling each other in a loop.
  connect(folders_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) {
            if (index.isValid()) showFolder(model_->filePath(index));
          });
  connect(ok, &QPushButton::clicked, this, [this] { accept_(); });
  // A double click accepts the folder shown; which file was clicked is not used.
  connect(files_, &QListWidget::itemDoubleClicked, this, [this] { accept_(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(byDefault, &QPushButton::clicked, this, [this] { showFolder(programFolder_); });
  // The dialog opens on the process's current folder.
  showFolder(QDir::currentPath());
}

void DirectoryWindow::showFolder(const QString& path) {
  // absolutePath resolves a relative path against the current folder. A path the model cannot
  // index leaves the tree selection where it was.
  folder_ = QDir(path).absolutePath();
  setWindowTitle(qs(ownText(OwnText::DirectoryCaption)) + ": " + QDir::toNativeSeparators(folder_));
  const QModelIndex index = model_->index(folder_);
  if (index.isValid() && folders_->currentIndex() != index) {
    folders_->setCurrentIndex(index);
    folders_->scrollTo(index);
  }
  files_->clear();
  // Only *.zar files, sorted by name ignoring case; a folder that does not exist gives an empty
  // list.
  files_->addItems(QDir(folder_).entryList({"*.zar"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

bool DirectoryWindow::accept_() {
  // A folder removed since it was shown is refused before any signal goes out.
  if (!QDir(folder_).exists()) {
    showError(QDir::toNativeSeparators(folder_) + ": no such folder");
    return false;
  }
  // Sent before setCurrent so listeners still see the old working folder. If setCurrent then
  // fails, no folderChosen follows and the dialog stays open.
  emit folderAboutToChange();
  if (!QDir::setCurrent(folder_)) {
    showError(QDir::toNativeSeparators(folder_) + ": the folder cannot be opened");
    return false;
  }
  emit folderChosen(folder_);
  accept();
  return true;
}

void DirectoryWindow::showError(const QString& text) {
  // While the modal box is up, the dialog is not the active window; the flag stops changeEvent
  // from rejecting it beneath the message.
  showingError_ = true;
  QMessageBox::critical(this, windowTitle(), text);
  showingError_ = false;
}

void DirectoryWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Losing the focus closes the window, nothing changed (not while its own message is up).
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() &&
      !showingError_)
    reject();
}

}  // namespace orv
