/*
 * Tool window that shows the IR library as a tree and edits it. open reads the library and builds
 * the tree. Each deletion or learning run rebuilds the tree from the library, writes the whole
 * library back and then calls the panel's libraryChanged. Tree items keep their level, key, code
 * and command index in item data, and pathOf turns an item back into library names. Learning asks
 * the panel for captured codes until it returns "", and each code is named through the replaceable
 * question functions.
 */
#include "IrLibraryWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "IrPanel.h"
#include "infrared/IrCode.h"
#include "infrared/IrList.h"
#include "records/RecordText.h"
#include "text/Cp1250.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "widgets/QtText.h"

namespace orv {

namespace {

// Tree node roles: the level (0 manufacturer, 1 device, 2 command), the unique key of a
// manufacturer ("V" + name) or device ("Z" + manufacturer + device), a command's code (its tag)
// and its place among its device's commands.
constexpr int kLevelRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kTagRole = Qt::UserRole + 2;
constexpr int kIndexRole = Qt::UserRole + 3;

// Library names and codes are Windows-1250 bytes; shown converts them for display, and stored
// converts back and trims, so a node's text maps to the library's trimmed name.
QString shown(const std::string& bytes) {
  return qs(cp1250ToUtf8(bytes));
}

std::string stored(const QString& text) {
  return utf8ToCp1250(text.trimmed().toStdString());
}

// The bytes of a node's names, from the node and its parents.
struct NodePath {
  std::string manufacturer, device;
  // The index is -1 except for a command node, and the device is empty for a manufacturer node.
  int index = -1;
};

// Walks up from the item: a command node (level 2) gives its index and then its parent device; the
// device's parent is the manufacturer.
NodePath pathOf(QTreeWidgetItem* item) {
  NodePath p;
  const int level = item->data(0, kLevelRole).toInt();
  QTreeWidgetItem* m = item;
  if (level == 2) {
    p.index = item->data(0, kIndexRole).toInt();
    m = item->parent();
  }
  if (level >= 1) {
    p.device = stored(m->text(0));
    m = m->parent();
  }
  p.manufacturer = stored(m->text(0));
  return p;
}

}  // namespace

IrLibraryWindow::IrLibraryWindow(IrPanel* panel)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), panel_(panel) {
  setObjectName("IList");
  auto* grid = new QGridLayout(this);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName("ILtre");
  tree_->setHeaderHidden(true);
  grid->addWidget(tree_, 0, 0, 5, 1);
  lastLabel_ = new QLabel(this);
  lastLabel_->setObjectName("ILpopis");
  grid->addWidget(lastLabel_, 0, 1);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("ILtext");
  text_->setReadOnly(true);
  text_->setPlainText(QString::fromUtf8("Žádný"));
  text_->setMinimumWidth(text_->fontMetrics().horizontalAdvance(QString(32, 'M')));
  grid->addWidget(text_, 1, 1);
  learn_ = new QPushButton(this);
  learn_->setObjectName("ILnovslo");
  add_ = new QPushButton(this);
  add_->setObjectName("IRadd");
  add_->setEnabled(false);
  delete_ = new QPushButton(this);
  delete_->setObjectName("IRclear");
  grid->addWidget(learn_, 2, 1);
  grid->addWidget(add_, 3, 1);
  grid->addWidget(delete_, 4, 1);
  // Covers the window's right part while a remote control is being learnt.
  stop_ = new QPushButton(this);
  stop_->setObjectName("IRstop");
  stop_->setStyleSheet("QPushButton { font-weight: bold; }");
  // Spans the cells of the whole right column, so when shown it covers them.
  grid->addWidget(stop_, 0, 1, 5, 1);
  stop_->hide();
  grid->setColumnStretch(0, 1);
  resize(sizeHint().width() + 200, 320);

  // Default name question: Cancel gives nullopt, and OK with an empty box gives an empty string,
  // which learnController rejects for manufacturer and device.
  askName_ = [this](const QString& question, const QString& proposed) -> std::optional<QString> {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(this, windowTitle(), question, QLineEdit::Normal, proposed, &ok);
    return ok ? std::optional<QString>(answer) : std::nullopt;
  };
  // Default confirmation; No is preselected, and only Yes confirms.
  confirm_ = [this](const QString& question) {
    return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { nodeClicked(i); });
  // Collapsing runs the click path too; a manufacturer or device node has no code, so for those it
  // only disables Add.
  connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* i) { nodeClicked(i); });
  // Add is enabled only for command nodes, which are the only nodes with a code; i is null when no
  // item is current.
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* i) { add_->setEnabled(i && i->data(0, kTagRole).isValid()); });
  connect(learn_, &QPushButton::clicked, this, [this] { learnController(); });
  connect(add_, &QPushButton::clicked, this, [this] { addToList(); });
  connect(delete_, &QPushButton::clicked, this, [this] { deleteSelected(); });
  connect(stop_, &QPushButton::clicked, this, [this] { endSetting(); });
  applyTexts();
}

void IrLibraryWindow::setQuestions(NameQuestion askName, Confirmation confirm) {
  askName_ = std::move(askName);
  confirm_ = std::move(confirm);
}

void IrLibraryWindow::applyTexts() {
  stop_->setText(qs(RE(194)));
  learn_->setText(qs(RE(195)));
  lastLabel_->setText(qs(RE(196)));
  setWindowTitle(qs(ownText(OwnText::IrLibraryCaption)));
  add_->setText(qs(ownText(OwnText::IrLibraryAdd)));
  delete_->setText(qs(ownText(OwnText::IrLibraryDelete)));
}

void IrLibraryWindow::open(const QString& captureText) {
  applyTexts();
  library_ = readIrLibrary(panel_->libraryReadPath());
  // Marks that the library was loaded, so closing the window writes it back.
  opened_ = true;
  panel_->libraryChanged();
  rebuildTree();
  text_->setPlainText(captureText);
  // Places the window at the top-left of the primary screen's usable area.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().topLeft());
  show();
  raise();
}

void IrLibraryWindow::captureChanged(const QString& captureText) {
  if (isVisible()) text_->setPlainText(captureText);
}

void IrLibraryWindow::rebuildTree() {
  // Clearing deletes every item, so no item pointer may be kept across a rebuild; the current item
  // is gone too, which is why Add is disabled at the end.
  tree_->clear();
  for (const auto& m : library_.manufacturers()) {
    auto* mi = new QTreeWidgetItem(tree_, {shown(m.name)});
    mi->setData(0, kLevelRole, 0);
    mi->setData(0, kKeyRole, shown("V" + m.name));
    for (const auto& d : m.devices) {
      auto* di = new QTreeWidgetItem(mi, {shown(d.name)});
      di->setData(0, kLevelRole, 1);
      di->setData(0, kKeyRole, shown("Z" + m.name + d.name));
      int index = 0;
      for (const auto& c : d.commands) {
        auto* ci = new QTreeWidgetItem(di, {shown(c.name)});
        ci->setData(0, kLevelRole, 2);
        ci->setData(0, kTagRole, shown(c.code));
        // The index counts commands in library order, so it is the vector index that removeCommand
        // takes.
        ci->setData(0, kIndexRole, index++);
      }
    }
  }
  add_->setEnabled(false);
}

QTreeWidgetItem* IrLibraryWindow::findNode(int level, const std::string& manufacturer,
                                           const std::string& device) const {
  // Builds the key as rebuildTree does and walks all items linearly; the result is nullptr when
  // nothing matches.
  const QString key = shown(level == 0 ? "V" + manufacturer : "Z" + manufacturer + device);
  for (QTreeWidgetItemIterator it(tree_); *it; ++it)
    if ((*it)->data(0, kLevelRole).toInt() == level && (*it)->data(0, kKeyRole).toString() == key)
      return *it;
  return nullptr;
}

void IrLibraryWindow::nodeClicked(QTreeWidgetItem* item) {
  if (!item) return;
  const QVariant tag = item->data(0, kTagRole);
  add_->setEnabled(tag.isValid());
  if (!tag.isValid()) return;
  const std::string code = stored(tag.toString());
  // Shows the protocol name ("" for an unknown digit or an empty code) and the trimmed payload
  // from code position 40.
  text_->setPlainText(qs(irProtocolName(code.empty() ? ' ' : code[0])) + "\n" +
                      shown(irTrimmed(field(code, kIrPayloadPos, static_cast<int>(code.size())))));
}

void IrLibraryWindow::addToList() {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item || !item->data(0, kTagRole).isValid()) return;
  const NodePath p = pathOf(item);
  // The description is built from the first three bytes of the command's, device's and
  // manufacturer's names.
  panel_->putCode(stored(item->data(0, kTagRole).toString()),
                  irLibraryDescription(stored(item->text(0)), p.device, p.manufacturer));
}

void IrLibraryWindow::deleteSelected() {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item) return;
  // Answering No leaves both the library and the file unchanged.
  if (!confirm_(qs(RE(79)) + item->text(0) + "?")) return;
  const NodePath p = pathOf(item);
  switch (item->data(0, kLevelRole).toInt()) {
    case 0:
      library_.removeManufacturer(p.manufacturer);
      break;
    case 1:
      library_.removeDevice(p.manufacturer, p.device);
      break;
    // Level 2: removes the command at its index under its device.
    default:
      library_.removeCommand(p.manufacturer, p.device, p.index);
  }
  rebuildTree();
  // The library is written at once, so the file follows every deletion.
  write();
}

void IrLibraryWindow::learnController() {
  // While a learning run is active, another call returns at once.
  if (learning_) return;
  QTreeWidgetItem* selected = tree_->currentItem();
  // The proposed manufacturer is the current node's text, whatever the node's level.
  const auto manufacturer = askName_(qs(RE(198)), selected ? selected->text(0) : QString());
  if (!manufacturer || manufacturer->trimmed().isEmpty()) return;
  const auto device = askName_(qs(RE(199)), QString());
  if (!device || device->trimmed().isEmpty()) return;
  const std::string m = stored(*manufacturer);
  const std::string d = stored(*device);
  // Creates the device node so it shows at once; if no command is learnt, it has no file line and
  // is not kept in the file.
  library_.device(m, d);
  rebuildTree();
  learning_ = true;
  stop_->show();
  stop_->raise();
  // On each pass, "ERROR" retries the capture, "" (after a stop) ends the run, and a code asks for
  // the key's name.
  for (;;) {
    const std::string tag = panel_->captureCode();
    if (tag == kIrCaptureError) continue;
    if (tag.empty()) break;
    const auto name = askName_(QString::fromUtf8("Zadejte jméno stisknutého tlačítka"), QString());
    if (!name) continue;  // a cancelled name keeps nothing of that key
    library_.addCommand(m, d, stored(*name), tag);
    rebuildTree();
    // The rebuild collapses the tree, so the device being learnt is expanded again.
    if (QTreeWidgetItem* node = findNode(1, m, d)) node->setExpanded(true);
  }
  stop_->hide();
  learning_ = false;
  // One write after the run covers every code learnt in it.
  write();
}

void IrLibraryWindow::endSetting() {
  stop_->hide();
  // After the stop the capture returns "", which ends learnController's loop.
  panel_->stopCapture();
}

void IrLibraryWindow::write() {
  // The user's folder is made on first use when the program has not made it yet.
  const std::filesystem::path path = panel_->libraryPath();
  std::error_code ec;
  // Errors are ignored here; a failure to write shows up as writeIrLibrary's error.
  std::filesystem::create_directories(path.parent_path(), ec);
  const std::string error = writeIrLibrary(path, library_);
  if (!error.empty()) QMessageBox::warning(this, windowTitle(), qs(error));
  panel_->libraryChanged();
}

void IrLibraryWindow::closeEvent(QCloseEvent* event) {
  // A running capture is stopped first so the learning loop can end. The library is written only
  // when open loaded it, and resetting opened_ keeps a later close from writing again.
  if (learning_) endSetting();
  if (opened_) write();
  opened_ = false;
  QWidget::closeEvent(event);
  emit closed();
}

}  // namespace orv
