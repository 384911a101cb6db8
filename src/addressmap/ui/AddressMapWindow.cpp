/*
 * Builds the address check dialog out of fixed-pitch labels: two grids whose row labels hold the
 * occupancy map as text, a channel list under a heading whose titles are drawn over the list's
 * columns, and a free-standing cursor label laid over one character cell of a row. showCheck fills
 * the rows and the list; selecting a line parses it, picks the relay or dimmer rows and places the
 * cursor. cell_ and cursorPlaced_ keep the cursor's cell so event can place it again whenever the
 * layout moves the rows. AddressMapTool owns one window, creates it on first open, refreshes it
 * when the tree changes and, for a chosen line, selects the node and focuses a control it finds by
 * object name.
 */
#include "AddressMapWindow.h"

#include <QAction>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <vector>

#include "check/AddressCheck.h"
#include "text/Texts.h"
#include "tree/BusServices.h"
#include "tree/DeviceTree.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

constexpr int kAddressCheckCaption = 552;
// The cursor lies this far below the top of its row.
constexpr int kCursorDrop = 2;
// Lines the channel list shows at least.
constexpr int kListLines = 8;

// Keeps the text after the first '^'; with no '^' indexOf gives -1, so mid(0) returns the whole
// text.
QString menuCaption(int n) {
  const QString e = qs(RE(n));
  return e.mid(e.indexOf('^') + 1);
}

// No margin or indent, so a character's x offset in the label is just the font's advance of the
// text before it, which placeCursor and cellUnderCursor depend on.
QLabel* fixedLabel(const QString& name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  l->setTextFormat(Qt::PlainText);
  l->setContentsMargins(0, 0, 0, 0);
  l->setMargin(0);
  l->setIndent(0);
  return l;
}

QFrame* mark(const QString& name, QFrame::Shape shape, QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setFrameShape(shape);
  f->setFrameShadow(QFrame::Plain);
  f->setLineWidth(2);
  f->setForegroundRole(QPalette::Highlight);
  return f;
}

}  // namespace

ColumnHeading::ColumnHeading(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

void ColumnHeading::setColumns(const QFont& listFont, int textLeft) {
  listFont_ = listFont;
  textLeft_ = textLeft;
  updateGeometry();
  update();
}

// With seven words, say "Bank Adr State Model Serial n. Channel", words 0 to 3 stay single, words
// 4 to 5 are joined into "Serial n." and the last word stands alone, giving six titles; fewer than
// six words give one title, the whole text.
std::vector<QString> ColumnHeading::titles(const QString& text) {
  const QStringList words = text.split(' ', Qt::SkipEmptyParts);
  if (words.size() < 6) return {text};
  std::vector<QString> t(words.begin(), words.begin() + 4);
  t.push_back(words.mid(4, words.size() - 5).join(' '));
  t.push_back(words.last());
  return t;
}

// The width of kColumns[i] zeros in the list font; in a fixed-pitch font that equals the same
// count of any characters, so column 2 starts seven characters after textLeft_.
int ColumnHeading::columnLeft(int i) const {
  return contentsRect().left() + textLeft_ +
         QFontMetrics(listFont_).horizontalAdvance(QString(kColumns.at(i), QChar('0')));
}

std::vector<QRect> ColumnHeading::titleRects() const {
  const QFontMetrics fm = fontMetrics();
  const std::vector<QString> t = titles(text());
  const int top = contentsRect().top();
  if (t.size() != kColumns.size())
    return {QRect(columnLeft(0), top, fm.horizontalAdvance(text()), fm.height())};
  std::vector<QRect> rects;
  const int gap = fm.horizontalAdvance(' ');
  int right = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Each title starts at its column but is pushed to one space past the previous title when that
    // title overruns the column, so titles never overlap.
    const int x = i == 0 ? columnLeft(0) : std::max(columnLeft(static_cast<int>(i)), right + gap);
    rects.emplace_back(x, top, fm.horizontalAdvance(t[i]), fm.height());
    // QRect::right() is inclusive, so one is added to get the first free pixel.
    right = rects.back().right() + 1;
  }
  return rects;
}

QSize ColumnHeading::sizeHint() const {
  const std::vector<QRect> rects = titleRects();
  const QMargins m = contentsMargins();
  // titleRects always returns at least one rectangle, so back() is safe here; the left margin is
  // already inside contentsRect, so only the right margin is added.
  return {rects.back().right() + 1 + m.right(), fontMetrics().height() + m.top() + m.bottom()};
}

QSize ColumnHeading::minimumSizeHint() const {
  return sizeHint();
}

void ColumnHeading::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  // titles yields one or six strings, and titleRects returns a matching count, so each title is
  // drawn in its own rectangle.
  const std::vector<QString> t = titles(text());
  const std::vector<QRect> rects = titleRects();
  for (std::size_t i = 0; i < rects.size(); ++i)
    painter.drawText(rects[i], Qt::AlignLeft | Qt::AlignVCenter,
                     rects.size() == t.size() ? t[i] : text());
}

AddressMapWindow::AddressMapWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("Ad");
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  // Captions 10 and 11 sit side by side; showDimmerRows shows only one of them at a time.
  for (int i = 10; i <= 11; ++i) {
    captions_[i] = new QLabel(this);
    captions_[i]->setObjectName(QString("AdPop(%1)").arg(i));
    QFont bold = captions_[i]->font();
    bold.setBold(true);
    captions_[i]->setFont(bold);
    top->addWidget(captions_[i]);
  }
  top->addStretch();
  legend_ = fixedLabel("AdLegend", this);
  top->addWidget(legend_);
  layout->addLayout(top);

  // The two grids: "Address" and the ruler over the rows, "Bank" and the bank numbers left.
  for (int g = 0; g < 2; ++g) {
    const bool lower = g == 1;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    // The upper grid uses captions 6 and 7, the lower 8 and 9: the address caption over the ruler,
    // the bank caption left of it at the ruler's foot.
    const int address = lower ? 8 : 6;
    const int bank = address + 1;
    captions_[address] = new QLabel(this);
    captions_[bank] = new QLabel(this);
    captions_[address]->setObjectName(QString("AdPop(%1)").arg(address));
    captions_[bank]->setObjectName(QString("AdPop(%1)").arg(bank));
    grid->addWidget(captions_[address], 0, 1);
    grid->addWidget(captions_[bank], 1, 0, Qt::AlignBottom);
    QLabel* ruler = fixedLabel(QString("AdRuler(%1)").arg(g), this);
    ruler->setText(QString(lower ? kLowerTensRuler : kUpperTensRuler) + "\n" + kUnitsRuler);
    grid->addWidget(ruler, 1, 1);
    for (int b = 0; b < kBanks; ++b) {
      QLabel* number = fixedLabel(QString("AdBank(%1)").arg(g * kBanks + b), this);
      number->setText(QString::number(b));
      grid->addWidget(number, 2 + b, 0, Qt::AlignRight);
      // In the upper grid a relay row and a dimmer row share each bank's cell, and showDimmerRows
      // hides one of them; the lower grid has one row per bank.
      const std::vector<int> bases = lower ? std::vector<int>{kLowerRowLabel}
                                           : std::vector<int>{kRelayRowLabel, kDimmerRowLabel};
      for (int base : bases) {
        QLabel* row = fixedLabel(QString("Ta(%1)").arg(base + b), this);
        row->setAutoFillBackground(true);
        row->setBackgroundRole(QPalette::Base);
        row->setText(QString(kOccupancyColumns, QChar(' ')));
        // showCheck writes rows_[i] for every i below kOccupancyRows, so these bases and banks
        // must fill every index.
        rows_[base + b] = row;
        grid->addWidget(row, 2 + b, 1);
      }
    }
    dimmerMarks_[g] = mark(QString("AdPrikr(%1)").arg(g), QFrame::VLine, this);
    grid->addWidget(dimmerMarks_[g], 2, 2, kBanks, 1);
    // Column 3 takes all spare width, so the rows stay packed to the left.
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    if (!lower) {
      dimmerLine_ = mark("AdDimmerLine", QFrame::HLine, this);
      layout->addWidget(dimmerLine_);
    }
  }

  heading_ = new ColumnHeading(this);
  heading_->setObjectName("AdListHeading");
  layout->addWidget(heading_);
  list_ = new QListWidget(this);
  list_->setObjectName("AdList");
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  list_->installEventFilter(this);
  // The heading's titles stand over the list's columns: an item's text starts inside the list's
  // frame and the item's text margin.
  heading_->setColumns(
      list_->font(), list_->frameWidth() +
                         list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) +
                         1);
  // Room for eight lines, so that the list reads as a list and not as a peephole.
  const QFontMetrics listMetrics(list_->font());
  // Eight lines of lineSpacing + 1 plus both frames; with a line spacing of 16 and a 1-pixel frame
  // that is 8 × 17 + 2 = 138 pixels.
  list_->setMinimumHeight(kListLines * (listMetrics.lineSpacing() + 1) + 2 * list_->frameWidth());
  layout->addWidget(list_, 1);
  // showCheck blocks these signals while it refills, so clearing the list does not call selectLine
  // for rows that are going away.
  connect(list_, &QListWidget::currentRowChanged, this, &AddressMapWindow::selectLine);
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { chooseLine(list_->row(item)); });

  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("Command1");
  // Neither default nor auto-default, so Return does not press OK; in the list eventFilter turns
  // Return into chooseLine.
  ok_->setDefault(false);
  ok_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &QDialog::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  layout->addLayout(buttons);

  // A child of the dialog outside any layout, so placeCursor can set its geometry freely over the
  // rows; hidden until a line is selected.
  cursor_ = fixedLabel("AdKur", this);
  cursor_->setAutoFillBackground(true);
  cursor_->setBackgroundRole(QPalette::ToolTipBase);
  cursor_->setForegroundRole(QPalette::ToolTipText);
  cursor_->setAlignment(Qt::AlignCenter);
  cursor_->hide();

  applyTexts();
  showDimmerRows(false);
}

void AddressMapWindow::applyTexts() {
  setWindowTitle(menuCaption(kAddressCheckCaption));
  for (int i : {6, 8}) captions_[i]->setText(qs(RE(kAddressText)));
  for (int i : {7, 9}) captions_[i]->setText(qs(RE(kBankText)));
  captions_[10]->setText(qs(RE(kRelaysText)));
  captions_[11]->setText(qs(RE(kDimmersText)));
  legend_->setText(qs(RE(kLegendText)));
  heading_->setText(qs(RE(kListHeadingText)));
}

void AddressMapWindow::showCheck(const AddressCheckResult& check) {
  const AddressMapContents contents = addressMapContents(check);
  // Row label i shows map row i as text.
  for (int i = 0; i < kOccupancyRows; ++i) rows_[i]->setText(qs(contents.rows[i]));
  list_->blockSignals(true);
  list_->clear();
  for (const std::string& line : contents.list) list_->addItem(qs(line));
  list_->blockSignals(false);
  cursorPlaced_ = false;
  cursor_->hide();
  // An empty list leaves the cursor hidden; otherwise the first line's rows and cursor are shown.
  if (list_->count() > 0) {
    list_->setCurrentRow(0);
    selectLine(0);
  }
}

void AddressMapWindow::followCheck(const AddressCheckResult& check) {
  const QListWidgetItem* selected = list_->currentItem();
  const QString kept = selected ? selected->text() : QString();
  showCheck(check);
  // List lines end with the node's index, so the old line is found again only while its bank,
  // address, status and node are unchanged; otherwise showCheck's first line stays selected.
  if (kept.isEmpty()) return;
  const QList<QListWidgetItem*> same = list_->findItems(kept, Qt::MatchExactly);
  if (same.isEmpty()) return;
  list_->setCurrentItem(same.front());
  selectLine(list_->row(same.front()));
}

void AddressMapWindow::showDimmerRows(bool dimmers) {
  for (int b = 0; b < kBanks; ++b) {
    rows_[kRelayRowLabel + b]->setVisible(!dimmers);
    rows_[kDimmerRowLabel + b]->setVisible(dimmers);
  }
  captions_[10]->setVisible(!dimmers);
  captions_[11]->setVisible(dimmers);
  // The dimmer marks and the line under the upper grid show only together with the dimmer rows.
  for (QFrame* f : dimmerMarks_) f->setVisible(dimmers);
  dimmerLine_->setVisible(dimmers);
}

void AddressMapWindow::selectLine(int row) {
  QListWidgetItem* item = list_->item(row);
  if (!item) return;
  const auto line = parseChannelListLine(item->text().toStdString());
  // A line that does not parse leaves the rows and the cursor as they were.
  if (!line) return;
  showDimmerRows(showsDimmerRows(*line));
  cell_ = cursorCell(*line);
  cursorPlaced_ = true;
  placeCursor(cell_);
}

void AddressMapWindow::placeCursor(const CursorCell& cell) {
  QLabel* row = rows_[cell.rowLabel];
  // From the font's own advances, so the cell is right in any fixed-pitch font and size.
  const QFontMetrics fm(row->font());
  const QString text = row->text();
  // For column 5 in a font 8 pixels wide, left is 40 and width 8; the width is kept at 1 or more.
  const int left = fm.horizontalAdvance(text.left(cell.column));
  const int width = std::max(1, fm.horizontalAdvance(text.left(cell.column + 1)) - left);
  // Mapped into dialog coordinates because the cursor is a child of the dialog, not of the row.
  const QPoint at = row->mapTo(this, QPoint(row->contentsRect().left() + left, kCursorDrop));
  cursor_->setGeometry(at.x(), at.y(), width, std::max(1, row->height() - kCursorDrop));
  // The cursor repeats the cell's own mark, so the mark still reads under it.
  cursor_->setText(text.mid(cell.column, 1));
  cursor_->setVisible(cursorPlaced_);
  // Raised so the row labels, created earlier, never cover it.
  cursor_->raise();
}

int AddressMapWindow::cellUnderCursor(int rowLabel) const {
  QLabel* row = rows_.at(rowLabel);
  const QPoint centre = row->mapFrom(this, cursor_->geometry().center());
  if (!row->rect().contains(centre)) return -1;
  const QFontMetrics fm(row->font());
  const QString text = row->text();
  // With 8-pixel advances and the centre 44 pixels into the text, c = 5 is the first column whose
  // end (48) lies past it.
  for (int c = 0; c < text.size(); ++c)
    if (centre.x() - row->contentsRect().left() < fm.horizontalAdvance(text.left(c + 1))) return c;
  return -1;
}

void AddressMapWindow::chooseLine(int row) {
  QListWidgetItem* item = list_->item(row);
  if (!item) return;
  const auto line = parseChannelListLine(item->text().toStdString());
  if (!line) return;
  // The window closes before onChosen runs; a line that does not parse does nothing and the window
  // stays open.
  close();
  if (onChosen) onChosen(*line);
}

bool AddressMapWindow::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowDeactivate:
      // Losing the focus closes the window.
      if (isVisible()) close();
      break;
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::LayoutRequest: {
      // The base class lays out the rows first, and only then is the cursor put back over its
      // cell's new position.
      const bool handled = QDialog::event(e);
      if (cursorPlaced_) placeCursor(cell_);
      return handled;
    }
    default:
      break;
  }
  return QDialog::event(e);
}

bool AddressMapWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == list_ && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Return and Enter on the list choose the current line and are consumed; every other key goes
    // on to the base class.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      chooseLine(list_->currentRow());
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void AddressMapTool::createActions(const ToolContext& context) {
  context_ = context;
  if (!context.window) return;
  // The menu entry is found by object name; without it the window opens only through open().
  if (auto* entry = context.window->findChild<QAction*>("menChec"))
    connect(entry, &QAction::triggered, this, [this] { open(); });
}

void AddressMapTool::applyTexts() {
  if (window_) window_->applyTexts();
}

void AddressMapTool::treeChanged() {
  // Only a visible window is refreshed; a hidden one gets a fresh check when it opens.
  if (window_ && window_->isVisible() && context_.tree)
    window_->followCheck(KontrolAdr(*context_.tree));
}

AddressMapWindow* AddressMapTool::open() {
  if (!context_.tree) return nullptr;
  // Created once, with the main window as parent, and kept for later openings.
  if (!window_) {
    window_ = new AddressMapWindow(context_.window);
    window_->onChosen = [this](const ChannelListLine& line) { choose(line); };
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
  // The check shows its result in the status bar too.
  if (context_.bus) context_.bus->addressConflicts();
  window_->showCheck(KontrolAdr(*context_.tree));
  return window_;
}

void AddressMapTool::choose(const ChannelListLine& line) {
  // A node the tree no longer holds is ignored.
  if (!context_.tree || !context_.tree->valid(line.node)) return;
  if (context_.selectNode) context_.selectNode(line.node);
  auto control = [this](const std::string& name) -> QWidget* {
    for (QWidget* w : context_.window->findChildren<QWidget*>())
      if (w->objectName().compare(qs(name), Qt::CaseInsensitive) == 0) return w;
    return nullptr;
  };
  // Whether the channel's enable control is shown and enabled decides which control name
  // channelControlName returns; names are matched without regard to case.
  const QWidget* enable = control("StmEnb(" + std::to_string(line.channel) + ")");
  const bool enableShown = enable && enable->isVisible() && enable->isEnabled();
  if (QWidget* target = control(channelControlName(line, enableShown))) target->setFocus();
}

}  // namespace orv
