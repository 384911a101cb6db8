/*
 * Builds a scrolling grid of fifteen DALI group rows and keeps it in step with the gateway record.
 * Each row has an enable box, a two-digit address box with an up-down, and a name box, and the
 * rows sit two to a grid line; a configure button lies below the grid. showValues and showPrevious
 * set loading_ while they fill the rows, so the change handlers only mark controls and emit
 * nothing. The row handlers mark each control against its previous value and notify the window,
 * and the event filter limits address boxes to digits. collect reads the rows back, with names
 * converted to Windows-1250.
 */
#include "DaliGroupPanel.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "records/ModuleValues.h"
#include "records/RecordLayout.h"
#include "text/Cp1250.h"
#include "text/LanguageData.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"
#include "widgets/EditorTextBoxes.h"
#include "widgets/QtText.h"
#include "widgets/UpDown.h"

namespace orv {
namespace {

constexpr int kGroupHeading = 212;  // "Group"
constexpr int kNameHeading = 213;   // "Name"
constexpr int kConfigureCaption = 558;
constexpr int kFrameCaption = 91;  // "Channel"
constexpr int kRowGapTwips = 150;
constexpr int kAddressWidthChars = 2;
// Column offsets inside one group's block of kColumnsPerGroup columns; the second group of a grid
// line adds kColumnsPerGroup + 1.
constexpr int kEnableColumn = 0;
constexpr int kAddressColumn = 1;
constexpr int kUpDownColumn = 2;
constexpr int kNameColumn = 3;

// A key that types a visible character (as opposed to backspace, delete, arrows, Tab).
bool typesCharacter(const QKeyEvent* e) {
  // The emptiness test must come first, because keys such as Shift carry no text and indexing it
  // would fail.
  return !e->text().isEmpty() && e->text()[0].isPrint();
}

// Adding 720, half of 1440, rounds to the nearest pixel: 150 twips at 96 dpi gives (14400 + 720) /
// 1440 = 10 px.
int twipsToPixels(int twips, int dpi) {
  return (twips * dpi + 720) / 1440;
}

// For example, ("StmAdr", 2) gives "StmAdrGroup(2)" and ("StmAdr", 3) gives "StmAdr(3)".
QString rowName(const char* control, int g) {
  // Groups 1 and 2 of the panel's own rows: the window's names belong to the level rows.
  return g <= 2 ? QString("%1Group(%2)").arg(control).arg(g)
                : QString("%1(%2)").arg(control).arg(g);
}

}  // namespace

DaliGroupPanel::DaliGroupPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("DaliGroupPanel");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(2);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("stFrScrollArea");
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->verticalScrollBar()->setObjectName("stFrScroll");
  // The rows may be squeezed to nothing when the window is low; the bar takes over.
  scroll_->setMinimumHeight(0);
  outer->addWidget(scroll_, 1);

  // Created without a parent; setWidget later hands it to the scroll area, which then owns it and
  // all the rows built on it.
  inner_ = new QWidget;
  inner_->setObjectName("stFrScroluje");
  grid_ = new QGridLayout(inner_);
  const int gap = twipsToPixels(kRowGapTwips, logicalDpiY());
  grid_->setContentsMargins(gap, gap, gap, gap);
  grid_->setVerticalSpacing(gap);
  grid_->setHorizontalSpacing(4);

  for (int i = 0; i < 2; ++i) {
    headings_[i] = new QLabel(inner_);
    headings_[i]->setObjectName(QString("StPop(%1)").arg(27 + i));
  }
  grid_->addWidget(headings_[0], 0, kEnableColumn);
  grid_->addWidget(headings_[1], 0, kNameColumn);

  // makeOwnRow must store the row in rows_ first, because placeRow and connectRow read it back
  // from there.
  for (int g = 1; g <= kGroups; ++g) {
    rows_[g - 1] = makeOwnRow(g);
    placeRow(g);
    connectRow(g);
  }
  // A gap column between the two groups of a grid row; the names take the spare width.
  const int spacer = kColumnsPerGroup;
  // The spacer is column 4. The second group starts at column 5, so its name column is 5 + 3 = 8,
  // the other stretched column.
  grid_->setColumnMinimumWidth(spacer, 2 * gap);
  grid_->setColumnStretch(kNameColumn, 1);
  grid_->setColumnStretch(spacer + 1 + kNameColumn, 1);
  grid_->setRowStretch(kHeadingRows + (kGroups + 1) / 2, 1);
  scroll_->setWidget(inner_);

  configure_ = new QPushButton(this);
  configure_->setObjectName("StKonfig(0)");
  // Stays disabled until setConfigureAllowed or setOnLineAllowed reports a module on the bus.
  configure_->setEnabled(false);
  connect(configure_, &QPushButton::clicked, this, &DaliGroupPanel::configureRequested);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->setContentsMargins(gap, 0, gap, 0);
  buttonRow->addStretch();
  buttonRow->addWidget(configure_);
  outer->addLayout(buttonRow);

  // applyTexts and setAddressMode need the headings, the button and every row, so they run only
  // after all of these exist.
  applyTexts();
  setAddressMode(0);
  selectTextOnFocus(this);
}

DaliGroupPanel::Row DaliGroupPanel::makeOwnRow(int g) {
  Row r;
  // The caption is the group number with a dot, such as "3.".
  r.enable = new QCheckBox(QString("%1.").arg(g), inner_);
  r.enable->setObjectName(rowName("StmEnb", g));
  r.address = new QLineEdit(inner_);
  r.address->setObjectName(rowName("StmAdr", g));
  r.address->setMaxLength(kAddressWidthChars);
  r.address->setFixedWidth(28);
  auto* upDown = new UpDown(r.address, inner_);
  upDown->setObjectName(rowName("UpStr", g));
  upDown->setMaximum(kMaxAddress);
  r.upDown = upDown;
  r.name = new QLineEdit(inner_);
  r.name->setObjectName(rowName("StmNaz", g));
  r.name->setMaxLength(kNameWidth);
  r.name->setMinimumWidth(120);
  return r;
}

void DaliGroupPanel::placeRow(int g) {
  const Row& r = rows_[g - 1];
  const int gridRow = kHeadingRows + (g - 1) / 2;
  const int base = ((g - 1) % 2) * (kColumnsPerGroup + 1);
  grid_->addWidget(r.enable, gridRow, base + kEnableColumn);
  grid_->addWidget(r.address, gridRow, base + kAddressColumn);
  grid_->addWidget(r.upDown, gridRow, base + kUpDownColumn);
  grid_->addWidget(r.name, gridRow, base + kNameColumn);
}

void DaliGroupPanel::connectRow(int g) {
  Row& r = rows_[g - 1];
  // Each lambda copies g, so one handler serves all fifteen rows.
  connect(r.enable, &QCheckBox::toggled, this, [this, g] { enableClicked(g); });
  connect(r.address, &QLineEdit::textChanged, this, [this, g] { addressChanged(g); });
  connect(r.name, &QLineEdit::textChanged, this, [this, g] {
    UkazZmenu(rows_[g - 1].name);
    if (!loading_) emit edited();
  });
  // The panel filters this box's key presses and focus losses in eventFilter.
  r.address->installEventFilter(this);
}

void DaliGroupPanel::applyTexts() {
  // The frame the list lies in is captioned for all its groups.
  if (auto* frame = qobject_cast<QGroupBox*>(parentWidget()))
    frame->setTitle("1.-15. " + qs(RE(kFrameCaption)));
  headings_[0]->setText(qs(RE(kGroupHeading)));
  headings_[1]->setText(qs(RE(kNameHeading)));
  const auto entry = parseCaptionEntry(kConfigureCaption, RE(kConfigureCaption));
  // A caption entry that fails to parse leaves the button without text.
  configure_->setText(entry ? qs(entry->caption) : QString());
}

// ---- Loading -----------------------------------------------------------------------------

void DaliGroupPanel::clear() {
  // Clearing the boxes fires their textChanged handlers; the flag keeps them from emitting edited.
  loading_ = true;
  for (const Row& r : rows_) {
    r.address->clear();
    r.name->clear();
    markControl(r.address, false);
    markControl(r.name, false);
  }
  loading_ = false;
}

void DaliGroupPanel::load(const std::string& record) {
  showValues(decodeRecord(record));
}

bool DaliGroupPanel::loadPrevious(const std::string& record) {
  return showPrevious(decodeRecord(record));
}

void DaliGroupPanel::showValues(const ModuleEditorValues& shown) {
  // clear() resets loading_ to false on return, so it is set again for the fill.
  clear();
  loading_ = true;
  const DaliGatewayValues& gateway = daliGatewayValuesOf(shown);
  for (int g = 1; g <= kGroups; ++g) showGroup(g, gateway.groups[g - 1]);
  // Marks are set once, after every row holds its new value.
  markAll();
  loading_ = false;
}

void DaliGroupPanel::showGroup(int g, const DaliGroupValues& group) {
  const Row& row = rows_[g - 1];
  row.enable->setChecked(group.enabled);
  // The box holds addresses up to its maximum; the previous value keeps the record's.
  row.address->setText(QString::number(std::min(group.address, kMaxAddress)));
  row.name->setText(qs(cp1250ToUtf8(group.name)));
  updateRowState(g);
}

bool DaliGroupPanel::showPrevious(const ModuleEditorValues& previous) {
  const DaliGatewayValues& gateway = daliGatewayValuesOf(previous);
  bool complete = true;
  for (int g = 1; g <= kGroups; ++g) {
    // The loop stops at the first group whose block is short, after the groups before it have
    // already received their new previous values.
    if (!previous.fit.blockWhole(g)) {
      complete = false;
      break;
    }
    const Row& row = rows_[g - 1];
    const DaliGroupValues& group = gateway.groups[g - 1];
    setPreviousValue(row.enable, group.enabled ? "1" : "0");
    // The previous value keeps the record's number unclamped, so a record value of 40 shown as 32
    // differs from it.
    setPreviousValue(row.address, QString::number(group.address));
    setPreviousValue(row.name, qs(cp1250ToUtf8(group.name)));
  }
  // The caller's flag is saved and restored, so a call made during a load does not end that load's
  // quiet state.
  const bool wasLoading = loading_;
  loading_ = true;
  markAll();
  loading_ = wasLoading;
  return complete;
}

// ---- Values --------------------------------------------------------------------------------

int DaliGroupPanel::enabledCount() const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                        [](const Row& r) { return r.enable->isChecked(); }));
}

std::vector<int> DaliGroupPanel::enabledGroups() const {
  std::vector<int> groups;
  for (int g = 1; g <= kGroups; ++g)
    if (enabled(g)) groups.push_back(g);
  return groups;
}

// With groups 2, 5 and 9 enabled and addresses {10, 11}, group 2 gets 10, group 5 gets 11 and
// group 9 keeps its text.
void DaliGroupPanel::setAddresses(const std::vector<int>& addressesOfEnabledGroups) {
  const std::vector<int> groups = enabledGroups();
  const size_t n = std::min(groups.size(), addressesOfEnabledGroups.size());
  for (size_t i = 0; i < n; ++i)
    rows_[groups[i] - 1].address->setText(QString::number(addressesOfEnabledGroups[i]));
}

int DaliGroupPanel::address(int g) const {
  // at() throws for g outside 1 to 15.
  return rows_.at(g - 1).address->text().toInt();  // 0 when the box holds no number
}

bool DaliGroupPanel::enabled(int g) const {
  return rows_.at(g - 1).enable->isChecked();
}

QString DaliGroupPanel::name(int g) const {
  return rows_.at(g - 1).name->text();
}

std::string DaliGroupPanel::nameBytes(int g) const {
  // toStdString yields UTF-8, which is then converted to the record's code page.
  return utf8ToCp1250(name(g).toStdString());
}

QScrollBar* DaliGroupPanel::scrollBar() const {
  return scroll_->verticalScrollBar();
}

void DaliGroupPanel::setConfigureAllowed(bool allowed) {
  configure_->setEnabled(allowed);
}

// ---- Editing -------------------------------------------------------------------------------

void DaliGroupPanel::setAddressMode(int mode) {
  addressMode_ = mode;
  for (int g = 1; g <= kGroups; ++g) updateRowState(g);
}

void DaliGroupPanel::updateRowState(int g) {
  const Row& r = rows_[g - 1];
  const bool on = r.enable->isChecked();
  // Only mode 1 counts as per channel; any other value acts like mode 0.
  const bool perChannel = addressMode_ == 1;
  r.address->setEnabled(on && perChannel);
  // In mode 0 the up-down stays enabled with its row but is hidden.
  r.upDown->setEnabled(on);
  r.upDown->setVisible(perChannel);
  r.name->setEnabled(on);
}

void DaliGroupPanel::enableClicked(int g) {
  updateRowState(g);
  markEnable(g);
  // Row state and marks follow the box while loading too; only the signals are held back.
  if (loading_) return;
  emit enabledChanged();
  emit edited();
}

void DaliGroupPanel::markEnable(int g) {
  QCheckBox* box = rows_[g - 1].enable;
  const QString previous = previousValue(box);
  // The box's state is compared as "1"/"0", the form showPrevious stored.
  markControl(box, QString(box->isChecked() ? "1" : "0") != previous, previous);
}

void DaliGroupPanel::addressChanged(int g) {
  QLineEdit* box = rows_[g - 1].address;
  if (clampNumber(box, kMaxAddress)) return;  // the clamped text runs this handler again
  UkazZmenu(box);
  if (!loading_) emit edited();
}

void DaliGroupPanel::addressLeft(int g) {
  QLineEdit* box = rows_[g - 1].address;
  bool ok = false;
  // An empty box, for example, fails the parse and becomes "0".
  box->text().toInt(&ok);
  if (!ok) box->setText("0");
}

void DaliGroupPanel::markAll() {
  for (int g = 1; g <= kGroups; ++g) {
    markEnable(g);
    UkazZmenu(rows_[g - 1].address);
    UkazZmenu(rows_[g - 1].name);
  }
}

// Finds which row's address box the event belongs to; events for other objects pass straight
// through.
bool DaliGroupPanel::eventFilter(QObject* watched, QEvent* event) {
  for (int g = 1; g <= kGroups; ++g) {
    if (watched != rows_[g - 1].address) continue;
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Returning true swallows the key. Backspace, Delete, the arrows and Tab carry no printable
      // text and still reach the box.
      if (typesCharacter(key) && !key->text()[0].isDigit()) return true;  // digits only
    } else if (event->type() == QEvent::FocusOut) {
      // A message box or a popup taking the focus is not leaving the field.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) addressLeft(g);
    }
    break;
  }
  // Events are never consumed here except the refused characters above.
  return QWidget::eventFilter(watched, event);
}

}  // namespace orv

namespace orv {

bool DaliGroupPanel::appliesTo(const std::string& model) const {
  return model == kModelDaliGateway;
}

void DaliGroupPanel::connectTo(const EditorSignals& notify) {
  connect(this, &DaliGroupPanel::edited, this, notify.edited);
  connect(this, &DaliGroupPanel::enabledChanged, this, notify.channelsEnabledChanged);
}

void DaliGroupPanel::collect(ModuleEditorValues& values, const std::string& stored) const {
  // Nothing is written when collectsFor refuses this record.
  if (!collectsFor(values, stored)) return;
  DaliGatewayValues& gateway = values.ownValuesToFill<DaliGatewayValues>();
  for (int g = 1; g <= kDaliGroupRows; ++g)
    gateway.groups[g - 1] = {address(g), enabled(g), nameBytes(g)};
}

// Only the bus state matters here; the second flag is ignored.
void DaliGroupPanel::setOnLineAllowed(bool onBus, bool) {
  setConfigureAllowed(onBus);
}

}  // namespace orv
