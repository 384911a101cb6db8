/*
 * Shows a module record's level rows (enable, address, function, three levels with sliders, fades,
 * name, group) and hands on-line dimming to the bus. A `LevelKind` chosen from the model's block
 * kind decides where the rows differ, and `kind_` keeps the current one. Records enter through
 * `showValues` and `showPrevious` with `loading_` set, so no handler marks, pushes or emits
 * `edited` while boxes are filled. Levels flow box → slider → `sliderMoved` → `pushLevels`, with
 * `drivingLevel`, `pushing_` and `opening_` stopping loops and early pushes. Checking a row's
 * on-line box writes an opening command that sets minimum 00 and maximum 99 on the module, and
 * unchecking writes back the held values.
 */
#include "LevelPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "AmplifierLevels.h"
#include "DaliInputLevels.h"
#include "LevelKind.h"
#include "link/Frame.h"
#include "records/ChannelCodecs.h"
#include "records/ModuleValues.h"
#include "text/Cp1250.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "tree/PanelSets.h"
#include "widgets/ChangeMarks.h"
#include "widgets/EditorTextBoxes.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

// Language texts.
constexpr int kCaptionTexts = 10;  // StPop(8(k-1)+j) shows text 10 + j
// Language text numbers passed to `RE`: channel and double-button frame titles, and the
// duplicate-address and address-conflict messages.
constexpr int kChannelText = 91;
constexpr int kDoubleButtonText = 214;
constexpr int kDuplicateAddressText = 78;
constexpr int kConflictText = 88;

// Short names for `LevelRow`'s caption slots, its level indices (used for `levels`, `sliders` and
// block fields) and the highest address a box takes.
constexpr int kCapAddress = LevelRow::kCapAddress;
constexpr int kCapName = LevelRow::kCapName;
constexpr int kCapMinimum = LevelRow::kCapMinimum;
constexpr int kMin = LevelRow::kMin;
constexpr int kInter = LevelRow::kInter;
constexpr int kMax = LevelRow::kMax;
constexpr int kMaxAddress = LevelRow::kMaxAddress;

}  // namespace

// The rows come first because the amplifier and DALI kinds are built over rows 1 and 2. `kind_`
// starts as the dimmer kind until a record is shown.
LevelPanel::LevelPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("LevelPanel");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  for (int k = 1; k <= kRows; ++k) {
    rows_[k - 1] = std::make_unique<LevelRow>(k, this, this);
    connectRow(k);
    column->addWidget(rows_[k - 1]->frame);
  }
  column->addStretch();
  dimmer_ = std::make_unique<DimmerLevels>();
  climate_ = std::make_unique<ClimateLevels>();
  amplifier_ = std::make_unique<AmplifierLevels>(row(1));
  // Room and input list edits count as changes through `changed()`, so they stay silent while
  // loading.
  connect(amplifier_->lists(), &AmplifierLists::edited, this, [this] { changed(); });
  dali_ = std::make_unique<DaliInputLevels>(row(1), row(2));
  kind_ = dimmer_.get();
  setPanelSet(kPanelsPercent);
  retranslate();
  selectTextOnFocus(this);
}

LevelPanel::~LevelPanel() = default;

// Routes each row control to a handler with the row number k, and the level index j for level
// controls, captured.
void LevelPanel::connectRow(int k) {
  LevelRow& r = row(k);
  connect(r.enable, &QCheckBox::clicked, this, [this, k] { enableClicked(k); });
  connect(r.address, &QLineEdit::textChanged, this, [this, k] { addressChanged(k); });
  connect(r.function, &QComboBox::currentIndexChanged, this, [this, k] { functionChanged(k); });
  for (int j = 0; j < 3; ++j) {
    // `textChanged` also fires on programmatic `setText`, so a slider writing its box runs
    // `levelTyped` too.
    connect(r.levels[j], &QLineEdit::textChanged, this, [this, k, j] { levelTyped(k, j); });
    connect(r.levels[j], &QLineEdit::editingFinished, this, [this, k, j] { levelEntered(k, j); });
    connect(r.sliders[j], &QSlider::valueChanged, this,
            [this, k, j](int value) { sliderMoved(k, j, value); });
    // A drag pushes only when released, using the slider's final value.
    connect(r.sliders[j], &QSlider::sliderReleased, this,
            [this, k, j] { pushLevels(k, j, row(k).sliders[j]->value()); });
  }
  connect(r.shortFade, &QLineEdit::textChanged, this, [this, k] { shortFadeChanged(k); });
  connect(r.longFade, &QLineEdit::textChanged, this, [this, k] {
    UkazZmenu(row(k).longFade);
    changed();
  });
  connect(r.name, &QLineEdit::textChanged, this, [this, k] {
    UkazZmenu(row(k).name);
    changed();
  });
  connect(r.group, &QComboBox::currentIndexChanged, this, [this, k] {
    row(k).markGroup();
    changed();
  });
  // `toggled` fires on any check change, so an unblocked `setChecked(false)` closes the row on the
  // module. `resetOnLine` blocks it to avoid that.
  connect(r.onLine, &QCheckBox::toggled, this, [this, k](bool on) { onLineToggled(k, on); });
}

QComboBox* LevelPanel::roomList() const {
  return amplifier_->lists()->roomList();
}

QComboBox* LevelPanel::inputList() const {
  return amplifier_->lists()->inputList();
}

QLabel* LevelPanel::roomPicture() const {
  return amplifier_->lists()->roomPicture();
}

// Any block kind other than climate, amplifier or DALI group uses the dimmer kind.
LevelKind& LevelPanel::kindOf(BlockKind kind) const {
  switch (kind) {
    case BlockKind::Climate:
      return *climate_;
    case BlockKind::Amplifier:
      return *amplifier_;
    case BlockKind::DaliGroup:
      return *dali_;
    default:
      return *dimmer_;
  }
}

// DALI titles need both the DALI panel set and the gateway model. Row 2 becomes "2. " plus text
// 214 there, otherwise "   2. " plus text 91.
void LevelPanel::setFrameTitles() {
  const bool dali = panelSet_ == kPanelsDali && model_ == kModelDaliGateway;
  for (int k = 1; k <= kRows; ++k) {
    row(k).frame->setTitle(dali ? QString("%1. ").arg(k) + qs(RE(kDoubleButtonText))
                                : QString("   %1. ").arg(k) + qs(RE(kChannelText)));
  }
}

void LevelPanel::retranslate() {
  const PanelVisibility v = NastavAktivni(panelSet_);
  for (int k = 1; k <= kRows; ++k) {
    LevelRow& r = row(k);
    // Caption j of every row shows text 10 + j. A set with levels then replaces the three limit
    // captions with its own.
    for (int j = 0; j < 8; ++j) r.setCaption(j, qs(RE(kCaptionTexts + j)));
    if (v.levels)
      for (int j = 0; j < 3; ++j) r.setCaption(kCapMinimum + j, qs(v.limitCaptions[j]));
    r.retranslateFunctions();
  }
  for (int k = 1; k <= kRows; ++k) row(k).onLine->setText(qs(ownText(OwnText::OnLine)));
  amplifier_->lists()->retranslate();
  setFrameTitles();
  alignColumns();
}

// Gives the first four columns of every row the widest size hint found in that column across all
// rows, so the rows line up. Items spanning columns or empty items, such as hidden widgets, are
// skipped. For example, widths of 40 and 55 in one column give both rows a 55 minimum.
void LevelPanel::alignColumns() {
  constexpr int kColumns = 4;  // the slider column takes what is left
  std::array<int, kColumns> widths{};
  for (const auto& r : rows_) {
    // Invalidating first makes the size hints follow the current visibility and texts.
    r->grid->invalidate();
    for (int i = 0; i < r->grid->count(); ++i) {
      int line = 0, column = 0, rowSpan = 0, columnSpan = 0;
      r->grid->getItemPosition(i, &line, &column, &rowSpan, &columnSpan);
      QLayoutItem* item = r->grid->itemAt(i);
      if (columnSpan != 1 || column >= kColumns || item->isEmpty()) continue;
      widths[column] = std::max(widths[column], item->sizeHint().width());
    }
  }
  for (const auto& r : rows_)
    for (int c = 0; c < kColumns; ++c) r->grid->setColumnMinimumWidth(c, widths[c]);
}

// ---- Panel sets --------------------------------------------------------------------------

void LevelPanel::setPanelSet(int set) {
  panelSet_ = set;
  // The caller's loading state is restored at the end, so this also works inside `showValues`.
  const bool wasLoading = loading_;
  loading_ = true;
  // The enable boxes are hidden (the per-channel mode shows them again), then cleared and
  // checked again so that their handler runs.
  for (int k = 1; k <= kRows; ++k) {
    LevelRow& r = row(k);
    r.enable->hide();
    r.enable->setChecked(false);
    r.enable->setChecked(true);
    updateRowEnabled(k);
    r.markEnable();
  }
  const PanelVisibility v = NastavAktivni(set);
  if (v.levels) {
    const bool dali = v.groupCombos;
    for (int k = 1; k <= kRows; ++k) {
      LevelRow& r = row(k);
      for (int j = 0; j < 3; ++j) {
        // A new range can clamp the value and emit `valueChanged`. Blocking keeps that from
        // writing the box, sending a frame or pushing.
        const QSignalBlocker block(r.sliders[j]);
        r.sliders[j]->setRange(v.sliderMin, v.sliderMax);
        r.sliders[j]->setTickInterval(v.tickInterval);
        r.sliders[j]->setPageStep(v.tickInterval);
        r.setCaption(kCapMinimum + j, qs(v.limitCaptions[j]));
      }
      // DALI inputs: the address, enable and name of rows 1 and 2 belong to the group list.
      r.group->setVisible(dali);
      // Address and name, with their captions, are hidden exactly when the group combo is shown.
      for (QWidget* w :
           {static_cast<QWidget*>(r.captions[kCapAddress]), static_cast<QWidget*>(r.address),
            static_cast<QWidget*>(r.captions[kCapName]), static_cast<QWidget*>(r.name)})
        w->setVisible(!dali);
      updateRowEnabled(k);
    }
    // Hidden for every level set; `showValues` shows the lists again for the amplifier kind.
    amplifier_->lists()->hide();
    setFrameTitles();
  }
  alignColumns();
  loading_ = wasLoading;
}

// ---- Loading -------------------------------------------------------------------------------

void LevelPanel::clear() {
  // Row clears would otherwise emit `edited` through the text handlers.
  const bool wasLoading = loading_;
  loading_ = true;
  for (auto& r : rows_) r->clear();
  amplifier_->lists()->clearMarks();
  loading_ = wasLoading;
}

void LevelPanel::load(const std::string& record) {
  showValues(decodeRecord(record, LevelRow::shownFormat()));
}

bool LevelPanel::loadPrevious(const std::string& record) {
  return showPrevious(decodeRecord(record, LevelRow::shownFormat()));
}

// Unchecks without running `onLineToggled`, so nothing is written to the module.
void LevelPanel::resetOnLine(int k) {
  LevelRow& r = row(k);
  {
    const QSignalBlocker block(r.onLine);
    r.onLine->setChecked(false);
  }
  r.levelLabel->hide();
}

// Rows beyond `channels_` are hidden. With 0 rows the panel only falls back to the dimmer kind and
// disables every on-line box (k <= 0 never holds).
void LevelPanel::showValues(const ModuleEditorValues& shown) {
  clear();
  const ModelTraits& traits = modelTraits(shown.model);
  model_ = shown.model;
  serial_ = shown.serial();
  const LevelValues& levels = levelValuesOf(shown);
  channels_ = levels.shownRows;
  if (channels_ == 0) {
    kind_ = dimmer_.get();
    for (int k = 1; k <= kRows; ++k) updateOnLineEnabled(k);
    return;
  }
  kind_ = &kindOf(traits.blockKind);
  // `setPanelSet` restores `loading_` as it found it, so the flag is set only afterwards.
  if (panelSet_ != traits.panelSet) setPanelSet(traits.panelSet);

  loading_ = true;
  dali_->forgetGroups();
  for (int k = 1; k <= kRows; ++k) {
    resetOnLine(k);
    row(k).frame->setVisible(k <= channels_);
    if (k > channels_) continue;
    row(k).fillFunctions(shown.choices.functions);
    // Realigned after each row's function list is filled, since the list's width can change.
    alignColumns();
    loadRow(k, levels.rows[k - 1], levels.names[k - 1]);
  }
  amplifier_->lists()->setVisible(kind_ == amplifier_.get());
  // The kind's own controls are shown after the rows, since `AmplifierLevels` and
  // `DaliInputLevels` work on rows 1 and 2.
  kind_->show(shown);
  setFrameTitles();
  markAll();
  loading_ = false;
  // Enabled states are computed after `loading_` drops and the marks are set, from the loaded
  // addresses.
  for (int k = 1; k <= kRows; ++k) {
    updateRowEnabled(k);
    updateOnLineEnabled(k);
  }
}

void LevelPanel::loadRow(int k, const LevelRowValues& values, const std::string& name) {
  LevelRow& r = row(k);
  r.enable->setChecked(values.enabled);
  // The box holds addresses up to its maximum; the previous value keeps the record's.
  r.address->setText(QString::number(std::min(values.address, kMaxAddress)));
  r.StmFunNastav(values.function);
  functionChanged(k);  // the visibility, even when the list stayed as it was
  r.load(values, name, kind_->minimumAndMaximumOnly());
}

// The kind comes from the previous record's model, not `kind_`. The first row whose block is not
// whole stops the loop: later rows keep their earlier previous values and the kind's own controls
// are skipped. No rows counts as complete.
bool LevelPanel::showPrevious(const ModuleEditorValues& previous) {
  const LevelValues& levels = levelValuesOf(previous);
  const int rows = levels.shownRows;
  if (rows == 0) return true;
  LevelKind& kind = kindOf(modelTraits(previous.model).blockKind);
  bool complete = true;
  for (int k = 1; k <= rows; ++k) {
    if (!previous.fit.blockWhole(kind.previousBlock(k, previous))) {
      complete = false;
      break;
    }
    row(k).loadPrevious(levels.rows[k - 1], levels.names[k - 1], kind.minimumAndMaximumOnly());
  }
  if (complete) kind.showPrevious(previous);
  const bool wasLoading = loading_;
  loading_ = true;
  // Marking runs with `loading_` set, so it emits no `edited`.
  markAll();
  loading_ = wasLoading;
  return complete;
}

// ---- Values ----------------------------------------------------------------------------------

LevelRowValues LevelPanel::values(int k) const {
  return row(k).values();
}

std::string LevelPanel::nameBytes(int k) const {
  // The name goes into the record as CP1250 bytes.
  return utf8ToCp1250(name(k)->text().toStdString());
}

int LevelPanel::room() const {
  return amplifier_->lists()->room();
}

int LevelPanel::input() const {
  return amplifier_->lists()->input();
}

DaliInputs LevelPanel::daliInputs() const {
  return dali_->inputs();
}

// ---- Addresses and the enabled state ---------------------------------------------------------

void LevelPanel::setModuleAddress(int M) {
  // When all `kRows` rows are shown, row k gets `kRows*M + k`. Otherwise only row 1 gets M + 1,
  // also when no row is shown (e.g. M = 5 gives 6). Each `setText` runs `addressChanged`, which
  // marks the box and emits `edited`.
  if (!kind_->takesModuleAddress()) return;
  for (int k = 1; k <= std::max(1, channels_); ++k)
    setAddress(k, channels_ == kRows ? kRows * M + k : M + 1);
}

void LevelPanel::setAddress(int k, int address) {
  row(k).address->setText(QString::number(address));
}

void LevelPanel::setAddressMode(int mode) {
  addressMode_ = mode;
  for (int k = 1; k <= kRows; ++k) updateRowEnabled(k);
}

void LevelPanel::updateRowEnabled(int k) {
  // Passes whether per-channel addressing (mode 1) is on and whether the DALI set is active.
  row(k).updateEnabled(addressMode_ == 1, panelSet_ == kPanelsDali);
}

// `clicked` comes only from the user, not from `setChecked`, so `setPanelSet` and `loadRow` update
// the enabled state themselves.
void LevelPanel::enableClicked(int k) {
  updateRowEnabled(k);
  row(k).markEnable();
  emit enabledChanged(k);
  changed();
}

void LevelPanel::addressChanged(int k) {
  QLineEdit* box = row(k).address;
  // `clampNumber` returning true means it replaced the text, and that re-entry marks and emits
  // instead.
  if (clampNumber(box, kMaxAddress)) return;  // the clamped text runs this handler again
  UkazZmenu(box);
  updateOnLineEnabled(k);
  changed();
}

// An unreadable entry becomes "0", and 0 is accepted. Duplicates are checked only when all `kRows`
// rows show and row 2's address is visible. If rows 1 and 2 both hold 7, the message shows, the
// box returns to its previous value and focus comes back.
bool LevelPanel::addressLeft(int k) {
  QLineEdit* box = row(k).address;
  bool ok = false;
  const int value = box->text().toInt(&ok);
  if (!ok) box->setText("0");
  if (!ok || value == 0) return true;
  const bool secondShown = channels_ == kRows && !row(2).address->isHidden();
  if (!secondShown) return true;
  if (row(1).address->text().toInt() == row(2).address->text().toInt()) {
    if (bus_) bus_->message(RE(kDuplicateAddressText));
    box->setText(previousValue(box));
    // Deferred to the event loop, because the focus is still moving away while the focus-out event
    // is handled.
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
    return false;
  }
  return true;
}

void LevelPanel::functionChanged(int k) {
  row(k).showFunctionBoxes();
  row(k).markFunction();
  changed();
}

// ---- Levels --------------------------------------------------------------------------------

void LevelPanel::levelTyped(int k, int j) {
  LevelRow& r = row(k);
  bool ok = false;
  const int value = r.levels[j]->text().toInt(&ok);
  if (ok) {
    // The box drives its slider: the slider does not write back (a value outside the range,
    // as while typing "1" of "18" °C, stays as typed) and pushes nothing before the entry is
    // complete ("8" of "80" must not push the minimum down).
    r.drivingLevel = j;
    // `setValue` clamps to the range and runs `sliderMoved`, which still sends a live frame when
    // the row is on line.
    r.sliders[j]->setValue(value);
    r.drivingLevel = -1;
  }
  // The box is marked and `edited` emitted even when the text is not a number.
  UkazZmenu(r.levels[j]);
  changed();
}

void LevelPanel::levelEntered(int k, int j) {
  LevelRow& r = row(k);
  QLineEdit* box = r.levels[j];
  // Only an entry the user made pushes: passing through a box changes nothing.
  if (loading_ || opening_ || !box->isModified()) return;
  // `setText` resets the modified flag, so only typing sets it. It is cleared so a later pass
  // through the box does not push again.
  box->setModified(false);
  bool ok = false;
  box->text().toInt(&ok);
  if (!ok) return;
  // The entry ends inside the slider's range (°C below 16 becomes 16), as it is written.
  const QString within = QString::number(r.sliders[j]->value());
  if (box->text() != within) box->setText(within);
  pushLevels(k, j, r.sliders[j]->value());
}

void LevelPanel::sliderMoved(int k, int j, int value) {
  LevelRow& r = row(k);
  // Writing the box runs `levelTyped` with the same value, which sets no new slider value and so
  // does not loop.
  if (r.drivingLevel != j) r.levels[j]->setText(QString::number(value));
  // Loading and the on-line opening put levels back as they were: no frame, no pushing.
  if (loading_ || opening_) return;
  // Each value change, steps included, sends the new level to the row's address in the bank shown.
  if (r.onLine->isChecked() && bus_)
    bus_->send(setLevelFrame(value, bank(), r.address->text().toInt()));
  // A step (arrow key, page, wheel, a click on the groove) is a whole entry; a drag is whole
  // when the slider is released, typing when the box is left.
  if (r.drivingLevel == j || r.sliders[j]->isSliderDown() || pushing_) return;
  pushLevels(k, j, value);
}

// Moving another slider runs `sliderMoved` for it, which updates its box and, on line, sends its
// frame. For example, a maximum of 40 with intermediate 60 and minimum 50 lowers both to 40. A
// level the row does not show never pushes.
void LevelPanel::pushLevels(int k, int j, int value) {
  LevelRow& r = row(k);
  if (loading_ || opening_ || !r.levelShown(j)) return;
  // Keep minimum <= intermediate <= maximum over the levels the row shows: a level the
  // function hides keeps what the module holds.
  const auto raise = [&](int other) {
    if (r.levelShown(other) && r.sliders[other]->value() < value) r.sliders[other]->setValue(value);
  };
  const auto lower = [&](int other) {
    if (r.levelShown(other) && r.sliders[other]->value() > value) r.sliders[other]->setValue(value);
  };
  pushing_ = true;
  switch (j) {
    case kMin:
      raise(kInter);
      raise(kMax);
      break;
    case kInter:
      lower(kMin);
      raise(kMax);
      break;
    case kMax:
      lower(kInter);
      lower(kMin);
      break;
    default:
      break;
  }
  pushing_ = false;
}

void LevelPanel::copyOnLineLevel(int k, int j) {
  LevelRow& r = row(k);
  // The label reads like "57 %": its first word, 57, goes into box j. Its text handler moves the
  // slider, and the push then uses the slider's value, clamped to its range. A label that is not a
  // number changes nothing.
  const QString shown = r.levelLabel->text().section(' ', 0, 0);
  bool ok = false;
  const int level = shown.toInt(&ok);
  if (ok) {
    r.levels[j]->setText(QString::number(level));
    pushLevels(k, j, r.sliders[j]->value());
  }
}

void LevelPanel::shortFadeChanged(int k) {
  if (row(k).shortFadeTooLong()) return;  // the emptied box runs this handler again
  UkazZmenu(row(k).shortFade);
  changed();
}

// ---- Marks -----------------------------------------------------------------------------------

void LevelPanel::markAll() {
  // Marks are computed by each row and by the amplifier lists.
  for (auto& r : rows_) r->markAll();
  amplifier_->lists()->markAll();
}

void LevelPanel::changed() {
  // Every handler ends here, so loading never reports an edit.
  if (!loading_) emit edited();
}

// ---- On-line dimming -------------------------------------------------------------------------

void LevelPanel::setOnLineAllowed(bool allowed) {
  onLineAllowed_ = allowed;
  for (int k = 1; k <= kRows; ++k) updateOnLineEnabled(k);
}

void LevelPanel::updateOnLineEnabled(int k) {
  LevelRow& r = row(k);
  const QString previous = previousValue(r.address);
  // Live frames reach the channel by the address and bank the module holds now.
  const bool enabled = onLineAllowed_ && k <= channels_ && kind_->dimsOnLine() &&
                       !previous.isEmpty() && previous != "0" && r.address->text() == previous;
  if (!enabled) r.onLine->setChecked(false);
  r.onLine->setEnabled(enabled);
}

bool LevelPanel::onLine(int k) const {
  return row(k).onLine->isChecked();
}

int LevelPanel::bank() const {
  // Without a bus, bank 0.
  return bus_ ? bus_->shownBank() : 0;
}

void LevelPanel::onLineToggled(int k, bool on) {
  LevelRow& r = row(k);
  if (!on) {
    r.levelLabel->hide();
    closeOnModule(k);
    return;
  }
  // On an address conflict the box is unchecked quietly and no opening write is made.
  if (bus_ && bus_->addressConflicts()) {
    resetOnLine(k);
    if (bus_) bus_->message(RE(kConflictText));
    return;
  }
  r.levelLabel->show();
  openOnModule(k);
  // Levels are read at once, without waiting for `tick`.
  refreshLevels();
}

// The caller presets `block` to k, and the kind may point it at another record block.
std::string LevelPanel::openingCommand(int k, int* block) const {
  return kind_->openingCommand(serial_, k, values(k), LevelRow::shownFormat(), block);
}

void LevelPanel::openOnModule(int k) {
  LevelRow& r = row(k);
  QLineEdit* minimum = r.levels[kMin];
  QLineEdit* maximum = r.levels[kMax];
  // The shown minimum and maximum are kept aside (in the sliders' tags) and shown again
  // afterwards, so that they appear as changes to download.
  const QString keptMin = minimum->text();
  const QString keptMax = maximum->text();
  const QString previousMin = previousValue(minimum);
  const QString previousMax = previousValue(maximum);
  r.sliders[kMin]->setProperty("kept", keptMin);
  r.sliders[kMax]->setProperty("kept", keptMax);
  // `opening_` keeps the text changes below from sending frames or pushing. The boxes show 00 and
  // 99, with previous values 0 and 99, while `openingCommand` reads the row's values.
  opening_ = true;
  setPreviousValue(minimum, "0");
  minimum->setText("00");
  setPreviousValue(maximum, "99");
  maximum->setText("99");
  int block = k;
  const std::string command = openingCommand(k, &block);
  const WriteOperation op(bus_ ? bus_->writeGuard() : nullptr, operation::kOnLine);
  const bool written = bus_ && bus_->write(command);
  // On success the stored copy of the block gets 00 and 99 as well, matching the module.
  if (written) {
    bus_->storeShownField(block, BlockField::Minimum, "00");
    bus_->storeShownField(block, BlockField::Maximum, "99");
    // What the module held, to be written back when the row goes off line.
    r.opened = true;
    r.heldMin = previousMin;
    r.heldMax = previousMax;
  } else {
    // The module keeps what it had: so do the previous values.
    setPreviousValue(minimum, previousMin);
    setPreviousValue(maximum, previousMax);
  }
  // The kept levels, e.g. 20 and 80, return and are marked against 0 and 99 when written, or
  // against the module's previous values when not.
  minimum->setText(keptMin);
  maximum->setText(keptMax);
  opening_ = false;
  UkazZmenu(minimum);
  UkazZmenu(maximum);
  changed();
}

void LevelPanel::closeOnModule(int k) {
  LevelRow& r = row(k);
  // The flag drops before writing, so a failed write is not retried on the next uncheck.
  if (!r.opened) return;
  r.opened = false;
  QLineEdit* minimum = r.levels[kMin];
  QLineEdit* maximum = r.levels[kMax];
  // The block goes back as the opening wrote it, with the minimum and maximum the module held
  // before and at the address it answers on; the shown values stay as they are.
  const QString shown[3] = {minimum->text(), maximum->text(), r.address->text()};
  // Blocking signals keeps these temporary texts from marking, sending frames or pushing.
  const auto showQuietly = [](QLineEdit* box, const QString& text) {
    const QSignalBlocker block(box);
    box->setText(text);
  };
  showQuietly(minimum, r.heldMin);
  showQuietly(maximum, r.heldMax);
  showQuietly(r.address, previousValue(r.address));
  int block = k;
  // Built while the boxes hold the held levels and previous address, then the shown texts return.
  const std::string command = openingCommand(k, &block);
  showQuietly(minimum, shown[0]);
  showQuietly(maximum, shown[1]);
  showQuietly(r.address, shown[2]);
  const WriteOperation op(bus_ ? bus_->writeGuard() : nullptr, operation::kOnLine);
  if (bus_ && bus_->write(command)) {
    const auto twoDigits = [](const QString& level) {
      // For example, a held "5" is stored as "05".
      return QString("%1").arg(level.toInt(), 2, 10, QChar('0')).toStdString();
    };
    bus_->storeShownField(block, BlockField::Minimum, twoDigits(r.heldMin));
    bus_->storeShownField(block, BlockField::Maximum, twoDigits(r.heldMax));
    setPreviousValue(minimum, r.heldMin);
    setPreviousValue(maximum, r.heldMax);
  }
  // Not written: the previous values stay those the module holds (0 and 99), so the kept
  // levels stay marked and the download offers them.
  UkazZmenu(minimum);
  UkazZmenu(maximum);
  changed();
}

void LevelPanel::refreshLevels() {
  if (!bus_) return;
  for (auto& r : rows_) {
    if (!r->onLine->isChecked()) continue;
    const std::string answer =
        bus_->query(levelQuery(bank(), r->address->text().toStdString()), true);
    // Answers too short to reach the state position are skipped. The two characters start at
    // one-based position `kBusAnswerStatePos`, e.g. "07" shows "7 %". Non-numeric digits are shown
    // as received.
    if (static_cast<int>(answer.size()) < kBusAnswerStatePos + 1) continue;
    const std::string digits = answer.substr(kBusAnswerStatePos - 1, 2);
    bool ok = false;
    const int level = qs(digits).toInt(&ok);
    r->levelLabel->setText((ok ? QString::number(level) : qs(digits)) + " %");
  }
}

// ---- Keys and focus --------------------------------------------------------------------------

bool LevelPanel::eventFilter(QObject* watched, QEvent* event) {
  // The first row that handles the event consumes it.
  for (int k = 1; k <= kRows; ++k)
    if (filterRowEvent(k, watched, event)) return true;
  return QWidget::eventFilter(watched, event);
}

bool LevelPanel::filterRowEvent(int k, QObject* watched, QEvent* event) {
  // Drops key presses that `LevelRow::typesCharacter` accepts when their first character is not a
  // digit. Other keys pass.
  const auto digitsOnly = [](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    return LevelRow::typesCharacter(key) && !key->text()[0].isDigit();
  };
  const auto leaving = [](QEvent* e) {
    if (e->type() != QEvent::FocusOut) return false;
    // A message box or a popup taking the focus is not leaving the field.
    const auto reason = static_cast<QFocusEvent*>(e)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
  };
  LevelRow& r = row(k);
  if (watched == r.address) {
    if (digitsOnly(event)) return true;
    // The focus-out itself is not consumed.
    if (leaving(event)) addressLeft(k);
  } else if (watched == r.shortFade) {
    if (event->type() == QEvent::KeyPress) return r.shortFadeKey(static_cast<QKeyEvent*>(event));
    if (leaving(event)) r.shortFadeLeft();
  } else if (watched == r.longFade) {
    if (digitsOnly(event)) return true;
  } else {
    for (int j = 0; j < 3; ++j) {
      if (watched != r.levels[j]) continue;
      if (digitsOnly(event)) return true;
      // Double-clicking a level box copies the level read on line into it.
      if (event->type() == QEvent::MouseButtonDblClick) {
        copyOnLineLevel(k, j);
        return true;
      }
    }
  }
  return false;
}

// ---- The editor host -------------------------------------------------------------------------

bool LevelPanel::appliesTo(const std::string& model) const {
  // Only dimmer, climate, amplifier and DALI group blocks use this panel.
  switch (modelTraits(model).blockKind) {
    case BlockKind::Dimmer:
    case BlockKind::Climate:
    case BlockKind::Amplifier:
    case BlockKind::DaliGroup:
      return true;
    default:
      return false;
  }
}

void LevelPanel::connectTo(const EditorSignals& notify) {
  connect(this, &LevelPanel::edited, this, notify.edited);
  connect(this, &LevelPanel::enabledChanged, this, notify.channelsEnabledChanged);
}

void LevelPanel::collect(ModuleEditorValues& values, const std::string& stored) const {
  if (!collectsFor(values, stored)) return;
  // The model is cut to `kModelWidth`. If it is not one of this panel's kinds, the stored record's
  // model decides where the levels go.
  std::string model(std::string_view(values.model).substr(0, kModelWidth));
  if (!appliesTo(model)) model = field(stored, kModelPos, kModelWidth);
  const BlockKind kind = modelTraits(model).blockKind;
  LevelValues& levels = levelValuesToFill(values, kind);
  // All `kLevelRows` rows are written, hidden ones included, with the amplifier room and input
  // alongside.
  for (int k = 1; k <= kLevelRows; ++k) {
    levels.rows[k - 1] = this->values(k);
    levels.names[k - 1] = nameBytes(k);
  }
  levels.amplifierRoom = room();
  levels.amplifierInput = input();
  if (kind == BlockKind::DaliGroup)
    values.ownValuesToFill<DaliGatewayValues>().inputs = daliInputs();
}

void LevelPanel::setOnLineAllowed(bool onBus, bool bankAsStored) {
  // On-line dimming needs both the bus and the bank as stored.
  setOnLineAllowed(onBus && bankAsStored);
}

void LevelPanel::leave() {
  // Unchecking is not blocked, so each opened row is written back to the module.
  for (int k = 1; k <= kRows; ++k) onLineBox(k)->setChecked(false);
}

void LevelPanel::tick() {
  // Only rows 1 and 2 trigger the refresh, which then reads every on-line row.
  if (onLine(1) || onLine(2)) refreshLevels();
}

void LevelPanel::setChannelAddresses(const std::vector<int>& addresses) {
  // The DALI inputs show groups: the group list takes the module address.
  if (!kind_->takesModuleAddress()) return;
  // Addresses go only to shown rows, and no further than the list reaches.
  for (int k = 1; k <= channels_ && k <= static_cast<int>(addresses.size()); ++k)
    setAddress(k, addresses[k - 1]);
}

}  // namespace orv
