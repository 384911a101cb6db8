/*
 * Builds the DALI dialog and hands every gateway exchange to a DaliProcedures object, whose
 * status, progress and sent events feed the caption, the main window's panels and the log. The
 * first show schedules a check-only configure, and a configure that returns a list fills the
 * ballast list, selects its first entry and starts the blink timer. Selecting a ballast stops the
 * blink of the one at maximum, loads its group mask into the check boxes and steps it to maximum.
 * The groupsQuiet_ flag keeps those loaded check changes from going back out as group writes.
 * DaliTool builds the window's context from the tree's selected node and the bus, and replaces any
 * earlier window.
 */
#include "DaliWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dali/DaliGateway.h"
#include "editors/ui/DaliGroupPanel.h"
#include "link/Link.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "tree/BusServices.h"
#include "tree/DeviceTree.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

// Twips become pixels by integer division, so the window sits 3000 / 15 = 200 px right of and 400
// / 15 = 26 px below the parent's corner.
constexpr int kTwipsPerPixel = 15;
constexpr int kLeftOffsetTwips = 3000;
constexpr int kTopOffsetTwips = 400;

// The group list entry of group g (1 to 15): its name, or "#", a space and the number.
QString groupEntry(const QStringList& names, int g) {
  // Group g takes names[g - 1], so group 1 uses the first name; with two names, group 3 falls back
  // to "# 3", and so does a blank name.
  const QString name = g - 1 < names.size() ? names[g - 1].trimmed() : QString();
  return name.isEmpty() ? QStringLiteral("# %1").arg(g) : name;
}

}  // namespace

DaliWindow::DaliWindow(DaliWindowContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
  setObjectName("Dali");
  // The callbacks capture this; the window owns procedures_, so they never outlive it.
  DaliEvents events;
  events.status = [this](const std::string& s) { Hlaska(s); };
  events.progress = [this](int maximum, int value) {
    if (context_.progress) context_.progress(maximum, value);
  };
  events.sent = [this](const std::string& text) { logText(text); };
  procedures_ = std::make_unique<DaliProcedures>(context_.serial, context_.query, *context_.clock,
                                                 *context_.prompt, std::move(events));
  procedures_->setLineCheck(context_.lineCheck);
  // Without a guard every change is allowed; otherwise the write journal decides for this
  // gateway's serial before the procedures send anything.
  procedures_->setChangeCheck([this] {
    return !context_.guard || context_.guard->beforeChange(context_.serial);
  });
  build();
  applyTexts();
}

DaliWindow::~DaliWindow() = default;

void DaliWindow::build() {
  auto* grid = new QGridLayout(this);
  headings_[0] = new QLabel(this);
  groups_ = new QListWidget(this);
  groups_->setObjectName("ListSkupiny");
  // Row i stands for group i + 1; the row index is what groupChanged passes as groupIndex and
  // which bit readGroups tests.
  for (int g = 1; g <= kDaliGroupsShown; ++g) {
    auto* item = new QListWidgetItem(groupEntry(context_.groupNames, g), groups_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  connect(groups_, &QListWidget::itemChanged, this, &DaliWindow::groupChanged);

  headings_[1] = new QLabel(this);
  ballasts_ = new QListWidget(this);
  ballasts_->setObjectName("ComPred");
  connect(ballasts_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { selectBallast(ballasts_->row(item)); });

  for (int i = 0; i < 2; ++i) {
    arrows_[i] = new QPushButton(this);
    arrows_[i]->setObjectName(QStringLiteral("butVpred(%1)").arg(i));
    // Arrow 0 steps back and arrow 1 steps forward through the ballast list.
    connect(arrows_[i], &QPushButton::clicked, this, [this, i] { step(i == 0 ? -1 : 1); });
  }
  blink_ = new QPushButton(this);
  blink_->setObjectName("cheStop");
  blink_->setCheckable(true);
  // The blink button starts pressed, so the timer starts once a configure has filled the list.
  blink_->setChecked(true);
  connect(blink_, &QPushButton::clicked, this, [this](bool on) { setBlinking(on); });
  for (int i = 0; i < 7; ++i) {
    buttons_[i] = new QPushButton(this);
    buttons_[i]->setObjectName(QStringLiteral("butPrik(%1)").arg(i));
    connect(buttons_[i], &QPushButton::clicked, this, [this, i] { command(i); });
  }
  reset_ = new QPushButton(this);
  reset_->setObjectName("TlacitkoReset");
  connect(reset_, &QPushButton::clicked, this, &DaliWindow::resetBallasts);
  close_ = new QPushButton(this);
  close_->setObjectName("butOK");
  connect(close_, &QPushButton::clicked, this, &QDialog::close);
  newOnly_ = new QCheckBox(this);
  newOnly_->setObjectName("DaliNewOnly");
  statusLabel_ = new QLabel(this);
  statusLabel_->setObjectName("DaliStatus");

  timer_ = new QTimer(this);
  timer_->setObjectName("Timer");
  timer_->setInterval(kBlinkIntervalMs);
  connect(timer_, &QTimer::timeout, this, &DaliWindow::blinkStep);

  // Group list | ballasts and buttons | log (maker's edition).
  grid->addWidget(headings_[0], 0, 0);
  grid->addWidget(groups_, 1, 0, 12, 1);
  grid->addWidget(headings_[1], 0, 1, 1, 2);
  grid->addWidget(ballasts_, 1, 1, 3, 2);
  grid->addWidget(arrows_[0], 4, 1);
  grid->addWidget(arrows_[1], 4, 2);
  grid->addWidget(blink_, 5, 1, 1, 2);
  // Buttons 0 to 2 go in column 1 and buttons 4 to 6 in column 2, both in rows 6 to 8 (2 + i for i
  // = 4 gives row 6); button 3 shares row 9 with reset.
  for (int i = 0; i < 3; ++i) grid->addWidget(buttons_[i], 6 + i, 1);
  for (int i = 4; i < 7; ++i) grid->addWidget(buttons_[i], 2 + i, 2);
  grid->addWidget(buttons_[3], 9, 1);
  grid->addWidget(reset_, 9, 2);
  grid->addWidget(newOnly_, 10, 1, 1, 2);
  grid->addWidget(close_, 11, 1, 1, 2);
  grid->addWidget(statusLabel_, 13, 0, 1, 3);
  if (context_.makerEdition) {
    log_ = new QListWidget(this);
    log_->setObjectName("List");
    grid->addWidget(log_, 0, 3, 13, 1);
    grid->setColumnStretch(3, 1);
  }
  // In the maker's edition 8955 / 15 = 597 px, otherwise 5730 / 15 = 382 px, never narrower than
  // the size hint.
  const int width =
      (context_.makerEdition ? kMakerWidthTwips : kPartnerWidthTwips) / kTwipsPerPixel;
  resize(std::max(width, sizeHint().width()), sizeHint().height());
  if (parentWidget()) {
    const QPoint corner = parentWidget()->geometry().topLeft();
    move(corner + QPoint(kLeftOffsetTwips / kTwipsPerPixel, kTopOffsetTwips / kTwipsPerPixel));
  }
}

void DaliWindow::applyTexts() {
  setWindowTitle(qs(ownText(OwnText::DaliCaption)));
  headings_[0]->setText(qs(RE(181)));
  headings_[1]->setText(qs(RE(182)));
  arrows_[0]->setText(qs(RE(183)));
  arrows_[1]->setText(qs(RE(184)));
  blink_->setText(qs(RE(185)));
  // Buttons 0 to 6 take texts RE(186) to RE(192).
  for (int i = 0; i < 7; ++i) buttons_[i]->setText(qs(RE(186 + i)));
  reset_->setText(qs(RE(202)));
  close_->setText(qs(RE(193)));
  newOnly_->setText(qs(ownText(OwnText::AddressNewBallastsOnly)));
  newOnly_->setToolTip(qs(ownText(OwnText::AddressNewBallastsOnlyTip)));
}

void DaliWindow::Hlaska(const std::string& text) {
  // An empty text restores the default caption while the status label goes blank; closing uses
  // this.
  setWindowTitle(qs(text.empty() ? ownText(OwnText::DaliCaption) : text));
  statusLabel_->setText(qs(text));
  if (context_.status) context_.status(text);
  // The procedures do not return to the event loop: the window shows its state at once.
  statusLabel_->repaint();
}

void DaliWindow::logText(const std::string& text) {
  if (log_) {
    // Newest entries go on top; once there are more than kLogEntries, the oldest are taken from
    // the bottom and deleted, since takeItem hands ownership back.
    log_->insertItem(0, qs(text));
    while (log_->count() > kLogEntries) delete log_->takeItem(log_->count() - 1);
  }
  // The procedures block the event loop, so the window repaints for each frame sent.
  repaint();
}

void DaliWindow::send(const std::string& text) {
  procedures_->DaliSend(text);
}

void DaliWindow::DaliEnableControls(bool enabled) {
  groups_->setEnabled(enabled);
  ballasts_->setEnabled(enabled);
  for (auto* b : arrows_) b->setEnabled(enabled);
  for (auto* b : buttons_) b->setEnabled(enabled);
  blink_->setEnabled(enabled);
  reset_->setEnabled(enabled);
  close_->setEnabled(enabled);
  newOnly_->setEnabled(enabled);
  if (log_) log_->setEnabled(enabled);
}

void DaliWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // configured_ stops a later hide and show from running the check again.
  if (configured_) return;
  configured_ = true;
  // The check runs once the window is on the screen.
  QTimer::singleShot(0, this, [this] { DaliConfigure(false); });
}

void DaliWindow::DaliConfigure(bool full) {
  // running_ blocks a second configure from button 3 and makes closeEvent refuse to close until
  // the procedures return.
  if (running_) return;
  running_ = true;
  timer_->stop();
  DaliEnableControls(false);
  ballasts_->clear();
  selected_ = -1;
  // Item changes on the group list are not sent as group writes while the list is cleared and the
  // procedures run.
  groupsQuiet_ = true;
  procedures_->setAddressing(DaliAddressing{newOnly_->isChecked()});
  std::optional<std::vector<int>> found;
  {
    // The journal operation ends when this scope closes, before the list is filled and the recall
    // is sent.
    const WriteOperation op(context_.guard, operation::kDaliAddressing);
    found = procedures_->DaliConfigure(full);
  }
  groupsQuiet_ = false;
  if (found) {
    // Entries are short addresses in two zero-padded digits (7 becomes "07"); selectBallast reads
    // them back with toInt.
    for (int n : *found) ballasts_->addItem(QStringLiteral("%1").arg(n, 2, 10, QChar('0')));
    if (!found->empty()) selectBallast(0);
    send(daliText::recallMaxAll());
    // An empty list still reports "0 ballasts"; when the flow ended without a list, the last
    // status stays and the timer stays stopped.
    Hlaska(std::to_string(found->size()) + ownText(OwnText::DaliBallastsSuffix));
    if (blink_->isChecked()) timer_->start();
  }
  DaliEnableControls(true);
  running_ = false;
}

void DaliWindow::selectBallast(int row) {
  if (row < 0 || row >= ballasts_->count()) return;
  ballasts_->setCurrentRow(row);
  // selected_ holds the short address parsed from the entry, not the row.
  selected_ = ballasts_->item(row)->text().toInt();
  timer_->stop();
  // blinkPhase_ holds the address now at maximum, so the stop goes to the previous ballast even
  // though selected_ has already changed.
  if (blinkPhase_ != -1) {
    send(daliText::stopBlinking(blinkPhase_));
    blinkPhase_ = -1;
  }
  readGroups();
  // The newly selected ballast goes to maximum at once.
  blinkStep();
  if (blink_->isChecked()) timer_->start();
}

void DaliWindow::readGroups() {
  const auto mask = procedures_->readGroups(selected_);
  groupsQuiet_ = true;
  for (int i = 0; i < kDaliGroupsShown; ++i)
    groups_->item(i)->setCheckState(mask && (*mask >> i & 1) ? Qt::Checked : Qt::Unchecked);
  groupsQuiet_ = false;
  // With no entry selected, the group buttons do nothing until the user picks a group again.
  groups_->setCurrentRow(-1);
  groups_->clearSelection();
  if (!mask) Hlaska(kDaliGroupsSilent);
}

void DaliWindow::groupChanged(QListWidgetItem* item) {
  // Loaded check states and changes before any ballast is chosen send nothing.
  if (groupsQuiet_ || selected_ < 0) return;
  const WriteOperation op(context_.guard, operation::kDaliGroups);
  if (!procedures_->setGroupMember(selected_, groups_->row(item),
                                   item->checkState() == Qt::Checked))
    readGroups();
}

void DaliWindow::blinkStep() {
  if (selected_ < 0) return;
  // The phase toggles: from -1 it becomes selected_ and the frame asks for maximum; from an
  // address it returns to -1 and asks for minimum.
  blinkPhase_ = blinkPhase_ != -1 ? -1 : selected_;
  send(daliText::blinkStep(selected_, blinkPhase_ != -1));
}

void DaliWindow::setBlinking(bool on) {
  if (on) {
    // Pressing only restarts the timer, so the first step comes one interval (500 ms) later.
    timer_->start(kBlinkIntervalMs);
    return;
  }
  timer_->stop();
  // A ballast at maximum takes one more step, so that it ends at minimum.
  if (blinkPhase_ != -1) blinkStep();
}

void DaliWindow::command(int i) {
  switch (i) {
    case 0:
      send(daliText::allOn());
      return;
    case 1:
      send(daliText::fadeAll());
      return;
    case 2:
      send(daliText::allOff());
      return;
    case 3:
      DaliConfigure(true);
      return;
    default:
      break;
  }
  // The group buttons need a group entry.
  const int g = groups_->currentRow();
  // Both a current row and an actual selection are needed, because readGroups clears the selection
  // after each load.
  if (g < 0 || !groups_->currentItem() || !groups_->currentItem()->isSelected()) return;
  // Buttons 4, 5 and 6 send command codes 5, 6 and 0 to group row g.
  static constexpr int kCommands[] = {5, 6, 0};
  send(daliText::groupCommand(g, kCommands[i - 4]));
}

void DaliWindow::step(int direction) {
  const int n = ballasts_->count();
  if (n == 0) return;
  const int row = ballasts_->currentRow();
  // Steps wrap around: with five entries, row 0 and direction -1 give (0 - 1 + 5) % 5 = 4; with no
  // current row the first entry is selected.
  selectBallast(row < 0 ? 0 : (row + direction + n) % n);
}

void DaliWindow::resetBallasts() {
  // A "no" to the question or to the journal stops the reset before anything is sent.
  if (context_.prompt->ask(RE(176), Buttons::YesNo) != Answer::Yes) return;
  WriteOperation op(context_.guard, operation::kDaliAddressing);
  if (!op.change(context_.serial)) return;
  send(daliText::reset());
  send(daliText::reset());
  // Selecting the current row again rereads its groups and restarts the blink after the reset.
  if (selected_ >= 0) selectBallast(ballasts_->currentRow());
}

void DaliWindow::closing() {
  // closed_ makes the closing frame go out only once, however often the window is closed.
  if (closed_) return;
  closed_ = true;
  send(daliText::closing());
  Hlaska("");
  timer_->stop();
}

void DaliWindow::closeEvent(QCloseEvent* event) {
  // A close during a running procedure is ignored.
  if (running_) {
    event->ignore();
    return;
  }
  closing();
  QDialog::closeEvent(event);
}

void DaliTool::createActions(const ToolContext& context) {
  context_ = context;
  if (panel_) connect(panel_, &DaliGroupPanel::configureRequested, this, [this] { open(); });
}

void DaliTool::nodeSelected(int index) {
  node_ = index;
}

DaliWindow* DaliTool::open() {
  // The gateway the editors show: the tree's current node (the tools hear of selections only in
  // the maker's edition).
  if (context_.selectedNode) node_ = context_.selectedNode();
  if (!context_.tree || !context_.tree->valid(node_) || !context_.bus) return nullptr;
  const std::string record = context_.tree->node(node_).record();
  // A record shorter than the serial field gives no window.
  if (record.size() < kSerialWidth) return nullptr;
  DaliWindowContext c;
  c.serial = field(record, kSerialPos, kSerialWidth);
  BusServices* bus = context_.bus;
  // The true argument makes the bus query wait for an answer, as the procedures expect.
  c.query = [bus](const std::string& text) { return bus->query(text, true); };
  // Without a waiting link there is no line check, so every query counts as carried.
  if (Link* link = bus->waitingLink()) c.lineCheck = [link] { return link->lastQuery(); };
  c.clock = context_.clock;
  c.prompt = context_.prompt;
  c.makerEdition = context_.makerEdition && context_.makerEdition();
  for (int g = 1; g <= kDaliGroupsShown; ++g)
    c.groupNames << (panel_ ? panel_->name(g) : QString());
  c.status = context_.status;
  c.progress = context_.progress;
  c.guard = bus->writeGuard();
  // The window's constructor dereferences clock and prompt, so without them no window is built.
  if (!c.clock || !c.prompt) return nullptr;
  delete window_;
  window_ = new DaliWindow(std::move(c), context_.window);
  // The window is not deleted on close, so window_ stays valid until the next open deletes it.
  window_->setAttribute(Qt::WA_DeleteOnClose, false);
  window_->setWindowModality(Qt::ApplicationModal);
  // The window is application-modal, but show returns at once, so open does not wait for it to
  // close.
  window_->show();
  return window_;
}

}  // namespace orv
