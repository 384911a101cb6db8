/*
 * Shows a configuration file's records against records read fresh from the bus and moves the
 * chosen fields either way. CompareTool reads the file (the online file the tree holds, or a .zar
 * at path_), reads each bus module through the session, and keys both sets by serial in
 * fileRecords_ and busRecords_. It hands compareInstallations' result to CompareWindow, which
 * builds a checkable tree of module rows with field rows under them. The window's buttons call the
 * std::function members the tool assigns in open(). writeChosen and takeChosen read choices(),
 * merge with withFieldsOf, write to the bus or the file, and call compare() so the tree shows the
 * new state.
 */
#include "journal/ui/CompareWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>
#include <set>

#include "files/ConfigFile.h"
#include "files/FileOperations.h"
#include "journal/RecordMerge.h"
#include "journal/Rollback.h"
#include "journal/ui/BusModules.h"
#include "link/WriteGuard.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "records/ZarFile.h"
#include "scan/ReadAllModules.h"
#include "text/Cp1250.h"
#include "tree/BusServices.h"
#include "tree/DeviceTree.h"
#include "tree/NodeKind.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

// Item data roles on column 0; retitleModules rebuilds a module row's caption from them alone, so
// a language change needs no new comparison.
constexpr int kKeyRole = Qt::UserRole;        // a module row's serial, a field row's field
constexpr int kStateRole = Qt::UserRole + 1;  // a module row's state
constexpr int kModelRole = Qt::UserRole + 2;  // a module row's model

// A record's field as the user reads it (records are Windows-1250).
QString valueText(const std::string& bytes) {
  return qs(cp1250ToUtf8(bytes));
}

}  // namespace

QRect CompareTree::checkBoxRect(QTreeWidgetItem* item) const {
  QStyleOptionViewItem option;
  // Starting from the view's own option keeps font, state and style as the view paints them.
  initViewItemOption(&option);
  option.rect = visualRect(indexFromItem(item, 0));
  // Without these features the style would lay the item out with no check indicator or text and
  // return the wrong rectangle.
  option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = item->text(0);
  option.checkState = item->checkState(0);
  return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

CompareWindow::CompareWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("Compare");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  online_ = new QPushButton(this);
  online_->setObjectName("CompareOnlineFile");
  open_ = new QPushButton(this);
  open_->setObjectName("CompareOpenFile");
  read_ = new QPushButton(this);
  read_->setObjectName("CompareReadBus");
  for (QPushButton* b : {online_, open_, read_}) top->addWidget(b);
  source_ = new QLabel(this);
  source_->setObjectName("CompareSource");
  source_->setTextFormat(Qt::PlainText);
  top->addWidget(source_, 1);
  layout->addLayout(top);

  tree_ = new CompareTree(this);
  tree_->setObjectName("CompareTree");
  tree_->setColumnCount(4);
  tree_->setUniformRowHeights(true);
  tree_->header()->setStretchLastSection(true);
  const QFontMetrics fm = fontMetrics();
  // Sample texts size the columns for a typical module caption, field name and 24-character value;
  // the padding leaves room for the check box and indentation.
  tree_->setColumnWidth(0, fm.horizontalAdvance("00000 QVR637: only in the file") + 60);
  tree_->setColumnWidth(1, fm.horizontalAdvance("channel 12 function") + 24);
  tree_->setColumnWidth(2, fm.horizontalAdvance(QString(24, 'n')));
  layout->addWidget(tree_, 1);

  auto* bottom = new QHBoxLayout;
  write_ = new QPushButton(this);
  write_->setObjectName("CompareWriteSelected");
  take_ = new QPushButton(this);
  take_->setObjectName("CompareTakeSelected");
  bottom->addWidget(write_);
  bottom->addWidget(take_);
  bottom->addStretch();
  layout->addLayout(bottom);

  // The handler is read through a member pointer at click time, so functions CompareTool assigns
  // after construction take effect, and an unassigned one does nothing.
  const auto hand = [this](QPushButton* button, std::function<void()> CompareWindow::*handler) {
    // Without this, Enter in the dialog would press one of these buttons.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, handler] {
      if (this->*handler) (this->*handler)();
    });
  };
  hand(online_, &CompareWindow::onOnlineFile);
  hand(open_, &CompareWindow::onOpenFile);
  hand(read_, &CompareWindow::onRead);
  hand(write_, &CompareWindow::onWrite);
  hand(take_, &CompareWindow::onTake);
  applyTexts();
  resize(1000, 560);
}

QString CompareWindow::stateText(ModuleState state) const {
  switch (state) {
    case ModuleState::Same:
      return qs(ownText(OwnText::CompareSame));
    case ModuleState::Differs:
      return qs(ownText(OwnText::CompareDiffers));
    case ModuleState::OnlyInFile:
      return qs(ownText(OwnText::CompareOnlyInFile));
    case ModuleState::OnlyOnBus:
      return qs(ownText(OwnText::CompareOnlyOnBus));
  }
  // Only for a state value outside the four cases.
  return {};
}

void CompareWindow::applyTexts() {
  setWindowTitle(qs(ownText(OwnText::CompareCaption)));
  online_->setText(qs(ownText(OwnText::CompareOnlineFile)));
  open_->setText(qs(ownText(OwnText::CompareOpenFile)));
  read_->setText(qs(ownText(OwnText::CompareReadBus)));
  write_->setText(qs(ownText(OwnText::CompareWriteSelected)));
  take_->setText(qs(ownText(OwnText::CompareTakeSelected)));
  tree_->setHeaderLabels({qs(ownText(OwnText::CompareModuleColumn)),
                          qs(ownText(OwnText::CompareFieldColumn)),
                          qs(ownText(OwnText::CompareFileColumn)),
                          qs(ownText(OwnText::CompareBusColumn))});
  retitleModules();
  // The property marks that the label shows the no-file caption rather than a file name; only that
  // caption is retranslated, and a file name stays as it is.
  if (source_->property("noFile").toBool()) source_->setText(qs(ownText(OwnText::CompareNoFile)));
}

void CompareWindow::retitleModules() {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* m = tree_->topLevelItem(i);
    // Example: serial "10231", model "QVR637" and state Differs give "10231 QVR637: " followed by
    // the differs caption.
    m->setText(0, m->data(0, kKeyRole).toString() + " " + m->data(0, kModelRole).toString() +
                      ": " + stateText(static_cast<ModuleState>(m->data(0, kStateRole).toInt())));
  }
}

void CompareWindow::showComparison(const QString& source,
                                   const std::vector<ModuleComparison>& modules) {
  modules_ = modules;
  source_->setProperty("noFile", source.isEmpty());
  source_->setText(source.isEmpty() ? qs(ownText(OwnText::CompareNoFile)) : source);
  tree_->clear();
  for (const ModuleComparison& c : modules) {
    auto* m = new QTreeWidgetItem(tree_);
    m->setData(0, kKeyRole, qs(c.serial));
    m->setData(0, kStateRole, static_cast<int>(c.state));
    m->setData(0, kModelRole, qs(c.model));
    // A module that is the same has nothing to choose, so it gets no check box.
    if (c.state != ModuleState::Same) {
      // Modules with field rows get auto-tristate, so checking the module checks every field and a
      // partial choice shows as partly checked; a module only in the file or only on the bus has
      // no field rows and is chosen by its own box.
      m->setFlags(m->flags() | Qt::ItemIsUserCheckable |
                  (c.differences.empty() ? Qt::NoItemFlags : Qt::ItemIsAutoTristate));
      m->setCheckState(0, Qt::Unchecked);
    }
    for (const FieldDifference& d : c.differences) {
      auto* f = new QTreeWidgetItem(m);
      f->setData(0, kKeyRole, qs(d.field));
      f->setFlags(f->flags() | Qt::ItemIsUserCheckable);
      f->setCheckState(0, Qt::Unchecked);
      f->setText(1, qs(d.field));
      f->setText(2, valueText(d.fileValue));
      f->setText(3, valueText(d.busValue));
      // Values can be wider than their column; the tooltip shows them whole.
      for (int col = 1; col <= 3; ++col) f->setToolTip(col, f->text(col));
    }
    // Only differing modules open; the others stay one row each.
    m->setExpanded(c.state == ModuleState::Differs);
  }
  retitleModules();
  const bool any = !modules.empty();
  // Write and take stay disabled while the comparison is empty, as after a failed read.
  write_->setEnabled(any);
  take_->setEnabled(any);
  QDialog::show();
}

std::vector<CompareChoice> CompareWindow::choices() const {
  std::vector<CompareChoice> chosen;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* m = tree_->topLevelItem(i);
    CompareChoice c;
    c.serial = m->data(0, kKeyRole).toString().toStdString();
    c.state = static_cast<ModuleState>(m->data(0, kStateRole).toInt());
    // For a module with field rows only the fields' boxes count; its own tristate box merely
    // follows them.
    for (int k = 0; k < m->childCount(); ++k)
      if (m->child(k)->checkState(0) == Qt::Checked)
        c.fields.push_back(m->child(k)->data(0, kKeyRole).toString().toStdString());
    // Example: module 10231 with fields A and B, only A checked, gives {10231, Differs, {A}}; a
    // checked module only on the bus gives no field names and stands for its whole record.
    const bool whole = m->childCount() == 0 && c.state != ModuleState::Same &&
                       m->checkState(0) == Qt::Checked;
    // Modules with nothing checked are left out, so an empty result means nothing was chosen.
    if (!c.fields.empty() || whole) chosen.push_back(std::move(c));
  }
  return chosen;
}

QTreeWidgetItem* CompareWindow::moduleItem(const std::string& serial) const {
  // Linear search by the serial in kKeyRole; nullptr when the comparison has no such module.
  for (int i = 0; i < tree_->topLevelItemCount(); ++i)
    if (tree_->topLevelItem(i)->data(0, kKeyRole).toString() == qs(serial))
      return tree_->topLevelItem(i);
  return nullptr;
}

QTreeWidgetItem* CompareWindow::fieldItem(const std::string& serial,
                                          const std::string& field) const {
  QTreeWidgetItem* m = moduleItem(serial);
  // nullptr when either the module row or the field row is missing.
  for (int k = 0; m && k < m->childCount(); ++k)
    if (m->child(k)->data(0, kKeyRole).toString() == qs(field)) return m->child(k);
  return nullptr;
}

void CompareTool::createActions(const ToolContext& context) {
  context_ = context;
  // The entries are named "menPopCompare" and "menToolCompare"; both call open().
  entries_.add(context.window, "Compare", OwnText::CompareEntry, this, [this] { open(); });
}

void CompareTool::applyTexts() {
  entries_.applyTexts();
  if (window_) window_->applyTexts();
}

namespace {

bool holdsOnlineFile(const DeviceTree& tree) {
  // Node 1 is the tree's root; the tree holds the online file only when that root is of the
  // online-file root kind.
  return tree.count() > 0 && nodeKindOf(tree.node(1).tag) == NodeKind::OnLineFileRoot;
}

}  // namespace

CompareWindow* CompareTool::open() {
  // Without a tree or a session nothing can be read, so no window is made.
  if (!context_.tree || !context_.session) return nullptr;
  // The window is made once and reused; its handlers call back into this tool.
  if (!window_) {
    window_ = new CompareWindow(context_.window);
    window_->onOnlineFile = [this] { compareOnlineFile(); };
    window_->onOpenFile = [this] {
      if (!context_.files) return;
      if (const auto path = context_.files->chooseConfigFile(false, {})) compareFile(*path);
    };
    window_->onRead = [this] { compare(); };
    window_->onWrite = [this] { writeChosen(); };
    window_->onTake = [this] { takeChosen(); };
  }
  // The file compared before, else the online file; the bus read fresh.
  if (online_ && !holdsOnlineFile(*context_.tree)) {
    window_->onlineButton()->setEnabled(false);
    window_->showComparison({}, {});
  } else {
    compare();
  }
  window_->raise();
  window_->activateWindow();
  return window_;
}

void CompareTool::compareOnlineFile() {
  online_ = true;
  compare();
}

void CompareTool::compareFile(const std::string& path) {
  online_ = false;
  path_ = path;
  compare();
}

bool CompareTool::readFile(std::vector<std::string>& records) {
  records.clear();
  if (online_) {
    // No online file gives false without a message; the caller then shows an empty comparison.
    if (!holdsOnlineFile(*context_.tree)) return false;
    for (const std::string& line : configFileLines(*context_.tree))
      if (!line.empty()) records.push_back(line);
    return true;
  }
  const ZarReadResult read = readZarFile(std::filesystem::path(path_));
  if (!read.ok) {
    context_.prompt->error(
        ownCaption(OwnText::CompareFileNotRead, qs(path_), qs(read.error)).toStdString());
    return false;
  }
  records = read.records;
  return true;
}

void CompareTool::compare() {
  if (!window_) return;
  const DeviceTree& tree = *context_.tree;
  // Checked again on each compare because the tree may have gained or lost its online file.
  window_->onlineButton()->setEnabled(holdsOnlineFile(tree));
  // Cleared before reading so a failed read leaves no stale records for writeChosen or takeChosen.
  fileRecords_.clear();
  busRecords_.clear();
  fileOrder_.clear();
  std::vector<std::string> file;
  if (!readFile(file)) {
    window_->showComparison({}, {});
    return;
  }
  // Kept unfiltered, including records of modules that do not answer, so takeChosen rewrites the
  // whole file.
  fileOrder_ = file;
  const QString source =
      online_ ? qs(ownText(OwnText::CompareOnlineFile)) + ": " + qs(tree.node(1).text) +
                    kZarExtension
              : qs(path_);
  // The bus read fresh; a module that does not answer is left out of the comparison.
  std::vector<std::string> bus;
  std::set<std::string> unread;
  for (int node : busModuleNodes(tree)) {
    const std::string serial = tree.node(node).text;
    const std::string record = context_.session->onlineRecord(serial, true);
    // An empty record counts as no answer from the module.
    if (record.empty())
      unread.insert(serial);
    else
      bus.push_back(record);
  }
  std::vector<std::string> compared;
  // File records of modules that did not answer are dropped too, otherwise they would show as only
  // in the file. Example: the bus lists 10231 and 10232 and 10232 does not answer; the file's
  // 10232 record is left out, and 10231 and modules absent from the bus are compared.
  for (const std::string& r : file)
    if (!unread.count(field(r, kSerialPos, kSerialWidth))) compared.push_back(r);
  // Keyed by the serial field; a later record with the same serial replaces an earlier one.
  for (const std::string& r : compared) fileRecords_[field(r, kSerialPos, kSerialWidth)] = r;
  for (const std::string& r : bus) busRecords_[field(r, kSerialPos, kSerialWidth)] = r;
  window_->showComparison(source, compareInstallations(compared, bus));
  // Reported after the comparison is shown, so the window already holds the result behind the
  // message.
  if (!unread.empty()) {
    QStringList names;
    for (const std::string& s : unread) names << qs(s);
    context_.prompt->error(ownCaption(OwnText::CompareNotRead, names.join(", ")).toStdString());
  }
}

void CompareTool::writeChosen() {
  if (!window_) return;
  std::vector<std::pair<std::string, std::string>> writes;  // serial, record
  QStringList faults;
  for (const CompareChoice& c : window_->choices()) {
    // Modules only in the file are written whole; choices for modules only on the bus have nothing
    // to write and are skipped.
    if (c.state == ModuleState::OnlyInFile) {
      writes.emplace_back(c.serial, fileRecords_[c.serial]);
    } else if (c.state == ModuleState::Differs) {
      // The bus record is the base, with the chosen fields taken from the file; no result means
      // the module is reported instead of written.
      const auto merged = withFieldsOf(busRecords_[c.serial], fileRecords_[c.serial], c.fields);
      if (merged)
        writes.emplace_back(c.serial, *merged);
      else
        faults << ownCaption(OwnText::CompareWholeOnly, qs(c.serial));
    }
  }
  Prompt& prompt = *context_.prompt;
  // One question covers all writes and defaults to No; declining also drops the merge faults
  // collected above.
  if (!writes.empty()) {
    const QString question =
        ownCaption(OwnText::CompareWriteQuestion, QString::number(writes.size()));
    if (prompt.askWithDefault(question.toStdString(), Buttons::YesNo, Answer::No) != Answer::Yes)
      return;
  }
  QStringList written;
  // Modules are written one at a time; a failure does not stop the rest.
  for (const auto& [serial, record] : writes) {
    const PutBackOutcome outcome =
        putBackModule(context_, serial, record, operation::kCompareWrite);
    if (outcome.result == PutBackResult::Written)
      written << qs(serial);
    else
      faults << putBackReport(serial, outcome);
  }
  // With nothing written and nothing to report, the comparison stays as it was.
  if (writes.empty() && faults.isEmpty()) return;
  // Re-reads the file and the bus so the tree shows what the modules hold now.
  compare();
  // The first line names the written modules, then one line per fault, joined with "\r".
  const QString report = (QStringList{ownCaption(OwnText::CompareWritten, written.join(", "))} +
                          faults)
                             .join("\r");
  if (faults.isEmpty())
    prompt.message(report.toStdString());
  else
    prompt.error(report.toStdString());
}

void CompareTool::takeChosen() {
  if (!window_) return;
  std::map<std::string, std::string> replaced;  // by serial
  std::vector<std::string> added;
  QStringList faults;
  for (const CompareChoice& c : window_->choices()) {
    if (c.state == ModuleState::OnlyOnBus) {
      // Modules only on the bus are added whole; choices for modules only in the file have nothing
      // to take and are skipped.
      added.push_back(busRecords_[c.serial]);
    } else if (c.state == ModuleState::Differs) {
      // The file record is the base, with the chosen fields taken from the bus.
      const auto merged = withFieldsOf(fileRecords_[c.serial], busRecords_[c.serial], c.fields);
      if (merged)
        replaced[c.serial] = *merged;
      else
        faults << ownCaption(OwnText::CompareWholeOnly, qs(c.serial));
    }
  }
  Prompt& prompt = *context_.prompt;
  // The name shown in the question and in faults: the tree root's name with the .zar extension for
  // the online file, else the chosen path.
  const QString target = online_ && context_.tree->count() > 0
                             ? qs(context_.tree->node(1).text) + kZarExtension
                             : qs(path_);
  const std::size_t count = replaced.size() + added.size();
  if (count > 0) {
    const QString question =
        ownCaption(OwnText::CompareTakeQuestion, QString::number(count), target);
    if (prompt.askWithDefault(question.toStdString(), Buttons::YesNo, Answer::No) != Answer::Yes)
      return;
    if (online_) {
      std::vector<std::string> records;
      // Replaced records come in serial order (the map's order), then the added ones.
      for (const auto& [serial, record] : replaced) records.push_back(record);
      records.insert(records.end(), added.begin(), added.end());
      if (!context_.files || !context_.files->replaceOnlineRecords(records))
        faults << ownCaption(OwnText::HistoryNotSaved, target, {});
    } else {
      std::vector<std::string> lines;
      // Each file record is swapped in place by serial, others keep their position, and added
      // records go at the end. Example: file A, B, C with B replaced and D added gives A, B', C,
      // D.
      for (const std::string& r : fileOrder_) {
        const auto it = replaced.find(field(r, kSerialPos, kSerialWidth));
        lines.push_back(it == replaced.end() ? r : it->second);
      }
      lines.insert(lines.end(), added.begin(), added.end());
      const ZarWriteResult written = writeZarFile(std::filesystem::path(path_), lines);
      if (!written.ok) faults << ownCaption(OwnText::HistoryNotSaved, target, qs(written.error));
    }
    // Runs even after a failed save, so the window shows what the file holds.
    compare();
  }
  // Faults are shown when nothing could be taken too; only declining the question skips them.
  if (!faults.isEmpty()) prompt.error(faults.join("\r").toStdString());
}

}  // namespace orv
