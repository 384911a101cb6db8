/*
 * Lists the journal's writes per module and lets the user put a module's earlier record back or
 * save the installation as it stood before a write. HistoryTool::reload reads the journal file,
 * lists the journaled modules and the other bus modules, and passes them with all entries to
 * HistoryWindow::showHistory. The window filters the entries for the chosen module in showWrites
 * and keeps them in shown_, whose order matches the rows, so chosenWrite maps the current row to
 * an entry. The put-back and save buttons call the std::function members the tool assigns in
 * open(), and both act on chosenWrite().
 */
#include "journal/ui/HistoryWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "files/ConfigFile.h"
#include "files/FileOperations.h"
#include "journal/JournalKeeper.h"
#include "journal/RecordMerge.h"
#include "journal/Rollback.h"
#include "journal/ui/BusModules.h"
#include "link/WriteGuard.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "records/ZarFile.h"
#include "scan/ReadAllModules.h"
#include "text/OwnTexts.h"
#include "tree/BusServices.h"
#include "tree/DeviceTree.h"
#include "tree/NodeKind.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

QString fieldsText(const JournalEntry& entry) {
  // An entry without an after-record has no field list, so a caption stands in for it.
  if (entry.after.empty()) return qs(ownText(OwnText::HistoryNoAfter));
  QStringList names;
  for (const std::string& name : changedFields(entry)) names << qs(name);
  return names.join(", ");
}

// A time for a file name: "2026-12-14 05:03:12" as "2026-12-14-050312".
std::string fileTime(std::int64_t time) {
  std::string text = journalTimeText(time);
  std::replace(text.begin(), text.end(), ' ', '-');
  text.erase(std::remove(text.begin(), text.end(), ':'), text.end());
  return text;
}

}  // namespace

HistoryWindow::HistoryWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("History");
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  modulesCaption_ = new QLabel(this);
  modulesCaption_->setObjectName("HistoryModulesCaption");
  left->addWidget(modulesCaption_);
  modules_ = new QTreeWidget(this);
  modules_->setObjectName("HistoryModules");
  modules_->setColumnCount(2);
  modules_->setRootIsDecorated(false);
  modules_->setUniformRowHeights(true);
  modules_->header()->setStretchLastSection(true);
  // Half the width of 24 'M's keeps the module list from collapsing beside the write list, which
  // gets three times its stretch.
  modules_->setMinimumWidth(fontMetrics().horizontalAdvance(QString(24, 'M')) / 2);
  left->addWidget(modules_, 1);
  lists->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  writesCaption_ = new QLabel(this);
  writesCaption_->setObjectName("HistoryWritesCaption");
  right->addWidget(writesCaption_);
  writes_ = new QTreeWidget(this);
  writes_->setObjectName("HistoryWrites");
  writes_->setColumnCount(3);
  writes_->setRootIsDecorated(false);
  writes_->setUniformRowHeights(true);
  writes_->setSelectionMode(QAbstractItemView::SingleSelection);
  writes_->header()->setStretchLastSection(true);
  writes_->setColumnWidth(0, fontMetrics().horizontalAdvance("2026-12-14 05:03:12") + 24);
  writes_->setColumnWidth(1, fontMetrics().horizontalAdvance("DALI addressing") + 24);
  right->addWidget(writes_, 1);
  lists->addLayout(right, 3);
  layout->addLayout(lists, 1);

  auto* buttons = new QHBoxLayout;
  putBack_ = new QPushButton(this);
  putBack_->setObjectName("HistoryPutBack");
  save_ = new QPushButton(this);
  save_->setObjectName("HistorySaveZar");
  for (QPushButton* b : {putBack_, save_}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  layout->addLayout(buttons);

  // Choosing a module refills the writes; choosing a write only re-enables the buttons.
  connect(modules_, &QTreeWidget::currentItemChanged, this, [this] { showWrites(); });
  connect(writes_, &QTreeWidget::currentItemChanged, this, [this] { enableButtons(); });
  connect(putBack_, &QPushButton::clicked, this, [this] {
    if (onPutBack) onPutBack();
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    if (onSave) onSave();
  });
  applyTexts();
  resize(900, 460);
  // Run after building, so both buttons start disabled while no write is chosen.
  enableButtons();
}

void HistoryWindow::applyTexts() {
  setWindowTitle(qs(ownText(OwnText::HistoryCaption)));
  modulesCaption_->setText(qs(ownText(OwnText::HistoryModule)));
  writesCaption_->setText(qs(ownText(OwnText::HistoryCaption)));
  modules_->setHeaderLabels({qs(ownText(OwnText::HistoryModule)), {}});
  writes_->setHeaderLabels({qs(ownText(OwnText::HistoryTime)),
                            qs(ownText(OwnText::HistoryOperation)),
                            qs(ownText(OwnText::HistoryFields))});
  putBack_->setText(qs(ownText(OwnText::HistoryPutBack)));
  save_->setText(qs(ownText(OwnText::HistorySaveZar)));
  // The entries without their after-record name it in the language shown.
  for (int i = 0; i < writes_->topLevelItemCount() && i < static_cast<int>(shown_.size()); ++i)
    writes_->topLevelItem(i)->setText(2, fieldsText(shown_[static_cast<std::size_t>(i)]));
}

void HistoryWindow::showHistory(const std::vector<HistoryModule>& modules,
                         const std::vector<JournalEntry>& entries, const std::string& selected) {
  // Read before the clear so the module chosen before stays chosen across a reload.
  const std::string before = chosenModule();
  entries_ = entries;
  // Signals are blocked so clearing and filling do not call showWrites on a half-built list; it
  // runs once below, after entries_ is set.
  modules_->blockSignals(true);
  modules_->clear();
  QTreeWidgetItem* chosen = nullptr;
  QTreeWidgetItem* kept = nullptr;
  for (const HistoryModule& m : modules) {
    auto* item = new QTreeWidgetItem(modules_, {qs(m.serial), qs(m.model)});
    if (m.serial == selected) chosen = item;
    if (m.serial == before) kept = item;
  }
  // Preference: the `selected` serial, else the module chosen before, else the first row; with no
  // modules it stays null.
  if (!chosen) chosen = kept ? kept : modules_->topLevelItem(0);
  modules_->setCurrentItem(chosen);
  modules_->resizeColumnToContents(0);
  modules_->blockSignals(false);
  showWrites();
  QDialog::show();
}

std::string HistoryWindow::chosenModule() const {
  const QTreeWidgetItem* item = modules_->currentItem();
  // Column 0 holds the serial; empty when no module is chosen.
  return item ? item->text(0).toStdString() : std::string();
}

const JournalEntry* HistoryWindow::chosenWrite() const {
  QTreeWidgetItem* item = writes_->currentItem();
  if (!item) return nullptr;
  // Rows are built in shown_ order, so the row index is the entry's index; out of range gives
  // nullptr.
  const int row = writes_->indexOfTopLevelItem(item);
  return row >= 0 && row < static_cast<int>(shown_.size()) ? &shown_[static_cast<std::size_t>(row)]
                                                           : nullptr;
}

void HistoryWindow::showWrites() {
  // Reversed so the first row is the module's last entry in journal order.
  shown_ = entriesOf(entries_, chosenModule());
  std::reverse(shown_.begin(), shown_.end());
  writes_->blockSignals(true);
  writes_->clear();
  for (const JournalEntry& e : shown_) {
    auto* item = new QTreeWidgetItem(
        writes_, {qs(journalTimeText(e.time)), qs(e.operation), fieldsText(e)});
    item->setToolTip(2, item->text(2));
  }
  // The first row is made current so the buttons work without a click; with no entries they stay
  // disabled.
  if (writes_->topLevelItemCount() > 0) writes_->setCurrentItem(writes_->topLevelItem(0));
  writes_->blockSignals(false);
  enableButtons();
}

void HistoryWindow::enableButtons() {
  const bool chosen = chosenWrite() != nullptr;
  putBack_->setEnabled(chosen);
  save_->setEnabled(chosen);
}

void HistoryTool::createActions(const ToolContext& context) {
  context_ = context;
  entries_.add(context.window, "History", OwnText::HistoryEntry, this, [this] { open(); });
}

void HistoryTool::applyTexts() {
  entries_.applyTexts();
  if (window_) window_->applyTexts();
}

HistoryWindow* HistoryTool::open() {
  // Both are dereferenced later, so without them no window is made.
  if (!context_.journal || !context_.tree) return nullptr;
  if (!window_) {
    window_ = new HistoryWindow(context_.window);
    window_->onPutBack = [this] { putBackChosen(); };
    window_->onSave = [this] { saveChosen(); };
  }
  std::string selected;
  const int node = context_.selectedNode ? context_.selectedNode() : 0;
  // valid() checks the node before it is read; a selected node off the bus preselects nothing.
  if (context_.tree->valid(node) && onBus(nodeKindOf(context_.tree->node(node).tag)))
    selected = context_.tree->node(node).text;
  reload(selected);
  window_->raise();
  window_->activateWindow();
  return window_;
}

bool HistoryTool::reload(const std::string& selected) {
  // The journal file is read afresh on each reload, so entries written since then appear.
  const JournalContents contents = context_.journal->file().read();
  journal_ = contents.entries;
  // The modules the journal wrote, then the others on the bus, by serial number.
  std::vector<HistoryModule> modules;
  std::set<std::string> listed;
  // Walked from the end so each journaled module keeps the model of its latest entry.
  for (auto it = journal_.rbegin(); it != journal_.rend(); ++it)
    if (listed.insert(it->serial).second) modules.push_back({it->serial, it->model});
  const DeviceTree& tree = *context_.tree;
  // Bus modules the journal never wrote take their model from the tree's record.
  for (int node : busModuleNodes(tree))
    if (listed.insert(tree.node(node).text).second)
      modules.push_back({tree.node(node).text, field(tree.node(node).record(), kModelPos,
                                                      kModelWidth)});
  // Sorted by serial as text, so "9" comes after "10231".
  std::sort(modules.begin(), modules.end(),
            [](const HistoryModule& a, const HistoryModule& b) { return a.serial < b.serial; });
  // Shown even when reading failed, with whatever entries were read.
  window_->showHistory(modules, journal_, selected);
  if (!contents.error.empty()) {
    context_.prompt->error(ownCaption(OwnText::JournalNotRead, qs(contents.error)).toStdString());
    return false;
  }
  return true;
}

void HistoryTool::putBackChosen() {
  if (!window_ || !window_->chosenWrite()) return;
  // Copied because reload below replaces shown_, which the returned pointer points into.
  const JournalEntry entry = *window_->chosenWrite();
  Prompt& prompt = *context_.prompt;
  const QString question = ownCaption(OwnText::HistoryPutBackQuestion, qs(entry.serial),
                                      qs(journalTimeText(entry.time)));
  if (prompt.askWithDefault(question.toStdString(), Buttons::YesNo, Answer::No) != Answer::Yes)
    return;
  // Looked up before the write, to compare with the tree's selected node afterwards.
  const int node = busModuleNode(*context_.tree, entry.serial);
  const PutBackOutcome outcome =
      putBackModule(context_, entry.serial, entry.before, operation::kPutBack);
  // A read-back that differs still means the module changed, so the refresh runs for it too.
  if (outcome.result == PutBackResult::Written || outcome.result == PutBackResult::ReadBackDiffers) {
    // The tree and the editors take what the module holds now.
    if (context_.session) context_.session->onlineRecord(entry.serial, true);
    // Only when the changed module is the selected node is it selected again.
    if (context_.selectedNode && context_.selectNode && context_.selectedNode() == node)
      context_.selectNode(node);
  }
  // The list shows the new entry when the user reads what came of it.
  reload(entry.serial);
  const std::string report = putBackReport(entry.serial, outcome).toStdString();
  if (outcome.result == PutBackResult::Written)
    prompt.message(report);
  else
    prompt.error(report);
}

void HistoryTool::saveChosen() {
  if (!window_ || !window_->chosenWrite() || !context_.files) return;
  const JournalEntry entry = *window_->chosenWrite();
  const DeviceTree& tree = *context_.tree;
  // What each module holds now as far as the program knows: its last record written and read
  // back, else the record the tree read.
  std::vector<std::string> present;
  for (int node : busModuleNodes(tree)) {
    const std::string& serial = tree.node(node).text;
    std::string record = tree.node(node).record();
    // Later entries overwrite earlier ones, so the last after-record in journal order wins.
    for (const JournalEntry& e : journal_)
      if (e.serial == serial && !e.after.empty()) record = e.after;
    if (!record.empty()) present.push_back(record);
  }
  // The state before the chosen write: every write from that second on is undone.
  const std::vector<std::string> records = installationAt(journal_, entry.time - 1, present);
  // The offered name is the root node's text, or "installation" for an empty tree, then "-" and
  // the write's time.
  const std::string base = tree.count() > 0 ? tree.node(1).text : std::string("installation");
  const auto path = chooseSaveAsPath(
      [this](const std::string& offered) -> std::optional<std::filesystem::path> {
        const auto chosen = context_.files->chooseConfigFile(true, offered);
        if (!chosen) return std::nullopt;
        return std::filesystem::path(*chosen);
      },
      *context_.prompt, base + "-" + fileTime(entry.time));
  // No path means the user cancelled.
  if (!path) return;
  const ZarWriteResult written = writeZarFile(*path, records);
  const QString shown = qs(path->string());
  if (!written.ok) {
    context_.prompt->error(ownCaption(OwnText::HistoryNotSaved, shown, qs(written.error)).toStdString());
    return;
  }
  // Success goes to the status line only when the context provides one.
  if (context_.status) context_.status(ownCaption(OwnText::HistorySaved, shown).toStdString());
}

}  // namespace orv
