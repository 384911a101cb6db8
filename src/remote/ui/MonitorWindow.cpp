/*
 * Keeps the link's monitor lines and shows them in a tool window. MonitorModel holds every line in
 * a MonitorList, and a deque of pointers into that list for the rows the filter lets through,
 * newest first; add, trim and setFilter keep the two in step. MonitorWindow builds the command
 * box, repeat choice, filter box, list view and buttons around that model: Enter sends the typed
 * bytes as link queries, Delete cuts the command back, and a click shows a line's hex or copies it
 * into the command box. The window's placement is read from the settings in twips when shown and
 * stored when hidden. MonitorTool makes the window only when the menu entry fires or the first
 * line arrives, then passes lines and trims on to it.
 */
#include "remote/ui/MonitorWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <unordered_set>

#include "link/ControlText.h"
#include "link/Frame.h"
#include "link/Link.h"
#include "records/ZarFile.h"
#include "scan/SettingsStore.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "widgets/QtText.h"
#include "widgets/Twips.h"

namespace orv {

namespace {

// The bytes become control text first, and Latin-1 then maps each resulting character to one
// QChar.
QString shown(const std::string& bytes) {
  return QString::fromLatin1(toControlText(bytes).c_str());
}

}  // namespace

// The line is taken by pointer from index 0 of the list, so the list must put its newest line
// there. A line the filter rejects is still kept, so a later filter change can show it.
void MonitorModel::add(const std::string& line) {
  list_.add(line);
  if (filter_.matches(line)) {
    beginInsertRows({}, 0, 0);
    shown_.push_front(&list_.line(0));
    endInsertRows();
  }
  // The refresh trims once a second, but lines also come while it cannot run (a long
  // operation, a question on the screen): the bound holds whatever the refresh does.
  if (list_.size() > MonitorList::kMaxLines) trim();
}

void MonitorModel::trim(std::size_t limit) {
  if (list_.size() <= limit) return;
  std::unordered_set<const std::string*> going;
  for (std::size_t i = limit; i < list_.size(); ++i) going.insert(&list_.line(i));
  // The shown rows of lines that go are the last ones.
  std::size_t keep = shown_.size();
  while (keep > 0 && going.count(shown_[keep - 1]) != 0) --keep;
  // No shown row points at a line that goes, so the view needs no signal.
  if (keep == shown_.size()) {
    list_.trim(limit);
    return;
  }
  // shown_ is cut before the list drops its lines, inside the begin/end pair, so the view never
  // reads a pointer to a line that is gone.
  beginRemoveRows({}, static_cast<int>(keep), static_cast<int>(shown_.size()) - 1);
  shown_.resize(keep);
  list_.trim(limit);
  endRemoveRows();
}

void MonitorModel::clear() {
  beginResetModel();
  list_.clear();
  shown_.clear();
  endResetModel();
}

void MonitorModel::setFilter(const std::string& text) {
  filter_ = MonitorFilter(text);
  rebuild();
}

// Walking up from index 0 keeps shown_ newest first, the order add builds with push_front.
void MonitorModel::rebuild() {
  beginResetModel();
  shown_.clear();
  for (std::size_t i = 0; i < list_.size(); ++i)
    if (filter_.matches(list_.line(i))) shown_.push_back(&list_.line(i));
  endResetModel();
}

int MonitorModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the invisible root has rows.
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant MonitorModel::data(const QModelIndex& index, int role) const {
  // Rows outside shown_ and every role other than display give an empty value.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole) return shown(lineAt(index.row()));
  return {};
}

MonitorWindow::MonitorWindow(Link& link, std::function<void(const QString&)> showStatus,
                             QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      link_(link),
      showStatus_(std::move(showStatus)) {
  setObjectName("Monitor");
  setWindowTitle("Monitor");
  // The command box starts with an STX, shown as control text.
  command_ = new QLineEdit(shown(std::string(1, STX)), this);
  command_->setObjectName("MonPrik");
  // The filter catches Delete and Enter before the line edit acts on them.
  command_->installEventFilter(this);
  repeat_ = new QComboBox(this);
  repeat_->setObjectName("MonKolik");
  repeat_->addItems({"1x", "2x"});
  filter_ = new QLineEdit(this);
  filter_->setObjectName("MonFilter");
  filter_->setPlaceholderText("Filter: serial number, command character, > < = E C");
  filter_->setClearButtonEnabled(true);

  view_ = new QListView(this);
  view_->setObjectName("Mon");
  view_->setModel(&model_);
  view_->setUniformItemSizes(true);  // 30000 rows without measuring each
  view_->setFont(QFont("Monospace"));
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  clear_ = new QPushButton(this);
  clear_->setObjectName("MonClr");
  auto* save = new QPushButton(this);
  save->setObjectName("MonSave");
  auto* saveAs = new QPushButton(this);
  saveAs->setObjectName("MonSaveAs");
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("MonOK");
  legend_ = new QLabel(this);
  legend_->setObjectName("MonPop");

  auto* top = new QHBoxLayout;
  top->addWidget(command_, 1);
  top->addWidget(repeat_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(clear_);
  buttons->addWidget(save);
  buttons->addWidget(saveAs);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(filter_);
  layout->addWidget(view_, 1);
  layout->addWidget(legend_);
  layout->addLayout(buttons);

  connect(view_, &QListView::clicked, this, [this](const QModelIndex& i) { lineClicked(i.row()); });
  connect(view_, &QListView::doubleClicked, this,
          [this](const QModelIndex& i) { lineDoubleClicked(i.row()); });
  connect(clear_, &QPushButton::clicked, this, &MonitorWindow::clearList);
  // "Save" always writes monitor.txt in the current working directory; a failure is shown with the
  // RE(74) title.
  connect(save, &QPushButton::clicked, this, [this] {
    QString error;
    if (!saveTo(QDir::current().filePath("monitor.txt"), &error))
      QMessageBox::warning(this, qs(RE(74)), error);
  });
  connect(saveAs, &QPushButton::clicked, this, &MonitorWindow::saveAs);
  connect(ok, &QPushButton::clicked, this, &QWidget::hide);
  // Each change of the filter text rebuilds the whole row list.
  connect(filter_, &QLineEdit::textChanged, this,
          [this](const QString& t) { model_.setFilter(t.toStdString()); });
  // This runs after the layout is built, so keepMinimumSize can read the layout's minimum.
  applyTexts();
  resize(kDefaultWidth, kDefaultHeight);
}

namespace {

// Left, top, width and height, in the order storePlacement writes its values.
constexpr const char* kPlacementKeys[] = {"ML", "MN", "MS", "MV"};

// A missing value gives the fallback, and so does a text stoi rejects or that is out of range.
// Leading digits are still taken: "12ab" gives 12.
int storedTwips(SettingsStore& s, const char* key, int fallback) {
  const auto v = s.value(settings::kPozice, key);
  if (!v) return fallback;
  try {
    return std::stoi(*v);
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace

void MonitorWindow::placeFromSettings() {
  if (!settings_) return;
  SettingsStore& s = *settings_;
  const int left = storedTwips(s, kPlacementKeys[0], 0);
  const int top = storedTwips(s, kPlacementKeys[1], 0);
  // Without a stored size the window opens where every control has its room.
  const int width = storedTwips(s, kPlacementKeys[2], kDefaultWidth * kTwipsPerPixel);
  const int height = storedTwips(s, kPlacementKeys[3], kDefaultHeight * kTwipsPerPixel);
  // Stored values are twips and are turned into pixels by twips().
  move(twips(left), twips(top));
  // The minimum size holds whatever was stored.
  keepMinimumSize();
  resize(std::max(twips(width), minimumWidth()), std::max(twips(height), minimumHeight()));
}

void MonitorWindow::storePlacement() {
  if (!settings_) return;
  // Pixels times kTwipsPerPixel, the unit placeFromSettings reads back.
  const int values[] = {x(), y(), width(), height()};
  for (int i = 0; i < 4; ++i)
    settings_->setValue(settings::kPozice, kPlacementKeys[i],
                        std::to_string(values[i] * kTwipsPerPixel));
}

void MonitorWindow::showEvent(QShowEvent* event) {
  // Only a show asked for by the program reads the placement; a show the window system sends, such
  // as restoring from minimised, leaves the window where it is.
  if (!event->spontaneous()) placeFromSettings();
  QWidget::showEvent(event);
}

void MonitorWindow::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) storePlacement();
  QWidget::hideEvent(event);
}

void MonitorWindow::applyTexts() {
  clear_->setText(QString::fromStdString(RE(105)));
  legend_->setText(QString::fromStdString(RE(106)));
  command_->setToolTip(QString::fromStdString(ownText(OwnText::MonitorCommandTip)));
  repeat_->setToolTip(QString::fromStdString(ownText(OwnText::MonitorRepeatTip)));
  findChild<QPushButton*>("MonSave")->setText(
      QString::fromStdString(ownText(OwnText::MonitorSave)));
  findChild<QPushButton*>("MonSaveAs")
      ->setText(QString::fromStdString(ownText(OwnText::MonitorSaveAs)));
  // Captions change width with the language, so the minimum size is worked out again.
  keepMinimumSize();
}

void MonitorWindow::keepMinimumSize() {
  // At least 2930 x 2200 twips (rounded up to whole pixels), and never less than the buttons
  // and the legend need in the current language.
  QSize least(twips(kMinWidthTwips + kTwipsPerPixel - 1),
              twips(kMinHeightTwips + kTwipsPerPixel - 1));
  if (layout()) least = least.expandedTo(layout()->totalMinimumSize());
  setMinimumSize(least);
}

bool MonitorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == command_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Delete) {
      // Delete never reaches the line edit; commandAfterDelete decides what stays.
      deleteAfterStx();
      return true;  // swallowed
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      sendCommand();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MonitorWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MonitorWindow::deleteAfterStx() {
  const auto bytes = fromControlText(command_->text().toStdString());
  // Text that is no valid control text is cut as if it were empty.
  command_->setText(shown(commandAfterDelete(bytes.value_or(std::string()))));
  command_->end(false);
}

void MonitorWindow::sendCommand() {
  const auto bytes = fromControlText(command_->text().toStdString());
  // Text that cannot be read as control text sends nothing.
  if (!bytes) return;
  const int times = repeatCount(repeat_->currentText().toStdString());
  // The repeat choice gives the count; each query is the bus body prefix followed by the typed
  // bytes.
  for (int i = 0; i < times; ++i) link_.LinkQuery(kBusBodyPrefix + *bytes, false);
}

void MonitorWindow::clearList() {
  model_.clear();
  // Clearing also sets the link's exchange number back to 0.
  link_.setExchangeNumber(0);
}

bool MonitorWindow::saveTo(const QString& path, QString* error) {
  const ZarWriteResult written =
      writeFileAtomically(QFile::encodeName(path).toStdString(), model_.lines().savedText());
  if (!written.ok && error) *error = QFile::decodeName(written.error.c_str());
  return written.ok;
}

void MonitorWindow::saveAs() {
  const QString path = QFileDialog::getSaveFileName(this, windowTitle(), "monitor.txt",
                                                    "Text (*.txt);;All files (*)");
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  QString error;
  if (!saveTo(path, &error)) QMessageBox::warning(this, qs(RE(74)), error);
}

void MonitorWindow::lineClicked(int row) {
  // The row is checked here because lineAt does no bounds check.
  if (row < 0 || row >= model_.rowCount()) return;
  const QString hex = QString::fromLatin1(monitorLineHex(model_.lineAt(row)).c_str());
  if (showStatus_) showStatus_(hex);
  // The tooltip belongs to the whole view and holds the last clicked line.
  view_->setToolTip("hex: " + hex);
}

void MonitorWindow::lineDoubleClicked(int row) {
  if (row < 0 || row >= model_.rowCount()) return;
  command_->setText(shown(commandFromMonitorLine(model_.lineAt(row))));
}

MonitorTool::MonitorTool(Link& link, std::function<void(const QString&)> showStatus)
    : link_(link), showStatus_(std::move(showStatus)) {}

void MonitorTool::createActions(const ToolContext& context) {
  context_ = context;
  if (!context.window) return;
  // Without an action named "MenMonitor", the window is only ever made by add.
  if (QAction* entry = context.window->findChild<QAction*>("MenMonitor"))
    connect(entry, &QAction::triggered, this, [this] {
      MonitorWindow& w = ensureWindow();
      // Texts are applied on each opening, so a language change made meanwhile is picked up.
      w.applyTexts();
      w.show();
      w.raise();
    });
}

MonitorWindow& MonitorTool::ensureWindow() {
  if (!window_) {
    // The placement store is set before the first show, so showEvent can read it.
    window_ = new MonitorWindow(link_, showStatus_, context_.window);
    window_->setPlacementStore(context_.settings);
    window_->hide();
  }
  return *window_;
}

void MonitorTool::add(const std::string& line) {
  // Lines that come before the window was ever opened are kept in it.
  ensureWindow().add(line);
}

void MonitorTool::trim() {
  // window_ is a QPointer, so a destroyed window is skipped here, as it is before one exists.
  if (window_) window_->model().trim();
}

void MonitorTool::hide() {
  if (window_) window_->hide();
}

}  // namespace orv
