/*
 * Edits one cue row of the control unit's list in a group box. The row is always read through
 * `host_.row`; each handler rebuilds a `CueListItem` from the boxes, sets its name through
 * `host_.name` and passes it to `host_.commit`, and nothing is kept locally between edits. `open`
 * fills the boxes under `FillGuard`, which sets `filling_` so that the handlers triggered while
 * filling write nothing; one lookup and commit follow once filling ends. The type list picks one
 * of five parameter frames, and the key button turns the parameter into key-enable text instead.
 * While "Set" is down, `takeModule` and `takeEntry` fill the target boxes from the clicked
 * module's popup and then release "Set".
 */
#include "SceneEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "records/RecordText.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "widgets/EditorTextBoxes.h"
#include "widgets/QtText.h"

namespace orv {

namespace {

// Clamps the level everywhere it is read (`open`, `writeParameter`, `levelEdited`) and is also the
// slider's top, so the box, the slider and the stored " %" text agree.
constexpr int kMaxLevel = 99;  // the row keeps ten times the level in three digits
// `waitEdited` empties the box once the typed number reaches this many seconds: "99.9" is kept,
// "100" is cleared.
constexpr double kWaitLimit = 100;
// Indexes `relayOptions_`; the same order gives the radio object names `OvlRelPrep(0..2)`.
enum RelayOption { kRelayTime = 0, kRelayOn = 1, kRelayOff = 2 };

// A parameter whose last three characters are "key" marks a key-enable row; strings shorter than
// three characters never match.
bool endsWithKey(const std::string& p) {
  return p.size() >= 3 && p.compare(p.size() - 3, 3, "key") == 0;
}

// Returns the text after the first '^'; with no '^', `indexOf` gives -1 and `mid(0)` returns the
// whole entry.
QString captionOf(int number) {
  const QString entry = qs(RE(number));
  return entry.mid(entry.indexOf('^') + 1);
}

// Width is that of chars + 1 zeros plus 14 pixels, so a 2-character box is as wide as "000" plus
// the margin.
QLineEdit* box(const char* name, QWidget* parent, int chars) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(name);
  b->setFixedWidth(b->fontMetrics().horizontalAdvance(QString(chars + 1, '0')) + 14);
  return b;
}

}  // namespace

// Commas are replaced in the input itself before checking, so a typed ',' shows as the
// replacement. Empty input is Acceptable, and the filter never returns Intermediate.
QValidator::State KeyCharacterFilter::validate(QString& input, int& pos) const {
  (void)pos;
  if (!commaBecomes_.isNull()) input.replace(',', commaBecomes_);
  for (QChar c : input)
    if (!c.isDigit() && !accepted_.contains(c)) return Invalid;
  return Acceptable;
}

void acceptDigits(QLineEdit* box, int maxLength) {
  acceptDigitsAnd(box, QChar(), maxLength);
}

void acceptDigitsAnd(QLineEdit* box, QChar extra, int maxLength, QChar commaBecomes) {
  box->setMaxLength(maxLength);
  // Boxes are set up again each time a module is shown: the filter set before goes with it.
  const QValidator* before = box->validator();
  box->setValidator(
      new KeyCharacterFilter(extra.isNull() ? QString() : QString(extra), commaBecomes, box));
  // Only a previous filter that the box owns and that is a `KeyCharacterFilter` is deleted; any
  // other validator is left alone. The new filter is installed first, so the box never has a
  // dangling validator.
  if (before && before->parent() == box && dynamic_cast<const KeyCharacterFilter*>(before))
    delete before;
}

// `EditFillGuard`: set while the frame shows a row; handlers then write nothing.
struct SceneEditor::FillGuard {
  // Restores the earlier value rather than false, so a guard created while another is active
  // leaves `filling_` set.
  explicit FillGuard(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~FillGuard() { flag_ = was_; }
  bool& flag_;
  bool was_;
};

// Built once and hidden; only `open` shows it.
SceneEditor::SceneEditor(QWidget* parent) : QGroupBox(parent) {
  setObjectName("OVLFrEdit");
  build();
  hide();
}

void SceneEditor::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);

  type_ = new QComboBox(this);
  type_->setObjectName("OVLcombo");
  // The item order is the type entry index: the icon is `kCueIconDimmer + i`, and `typeChanged`
  // writes `row.icon` the same way, so `typeEntryOfIcon` must map back.
  type_->addItems({qs(RE(72)).trimmed(), qs(RE(98)), "Infra", "Wait", "Scene"});
  for (int i = 0; i < type_->count(); ++i)
    type_->setItemIcon(i, QIcon(QString(":/icons/cue-%1.svg").arg(kCueIconDimmer + i)));
  column->addWidget(type_);

  auto* target = new QGridLayout;
  target->setSpacing(3);
  bankCaption_ = new QLabel(captionOf(520), this);
  bankCaption_->setObjectName("Popis(9)");
  bank_ = box("OVLBan", this, 1);
  acceptDigits(bank_, 1);
  addressCaption_ = new QLabel(captionOf(521), this);
  addressCaption_->setObjectName("OVLAdrPopis");
  address_ = box("OVLAdr", this, 2);
  acceptDigits(address_, 2);
  set_ = new QPushButton(captionOf(522), this);
  set_->setObjectName("OVLUka");
  set_->setCheckable(true);
  target->addWidget(bankCaption_, 0, 0);
  target->addWidget(bank_, 0, 1);
  target->addWidget(addressCaption_, 1, 0);
  target->addWidget(address_, 1, 1);
  // "Set" spans both target rows.
  target->addWidget(set_, 0, 2, 2, 1);
  target->setColumnStretch(3, 1);
  column->addLayout(target);

  auto* keyRow = new QHBoxLayout;
  key_ = new QPushButton(this);
  key_->setObjectName("OVLkey");
  key_->setCheckable(true);
  keyState_ = new QCheckBox(this);
  keyState_->setObjectName("OVLkeyStav");
  keyRow->addWidget(key_);
  keyRow->addWidget(keyState_);
  keyRow->addStretch();
  column->addLayout(keyRow);

  // `frames_` is indexed by type entry, in the same order as the type list; `typeChanged` shows at
  // most the frame of the chosen entry.
  const char* frameNames[5] = {"OVLparamS", "OVLparamR", "OVLparamI", "OVLparamW", "OVLparamP"};
  for (int i = 0; i < 5; ++i) {
    frames_[i] = new QGroupBox(this);
    frames_[i]->setObjectName(frameNames[i]);
    column->addWidget(frames_[i]);
  }
  // Dimmer: level box and slider.
  {
    auto* g = new QGridLayout(frames_[kEntryDimmer]);
    auto* caption = new QLabel(frames_[kEntryDimmer]);
    caption->setObjectName("StPop(16)");
    levelCaption_ = caption;
    level_ = box("OvlStmMIM", frames_[kEntryDimmer], 2);
    acceptDigits(level_, 2);
    slider_ = new QSlider(Qt::Horizontal, frames_[kEntryDimmer]);
    slider_->setObjectName("OVLStSlid");
    slider_->setRange(0, kMaxLevel);
    g->addWidget(caption, 0, 0);
    g->addWidget(level_, 0, 1);
    g->addWidget(new QLabel("%", frames_[kEntryDimmer]), 0, 2);
    g->addWidget(slider_, 1, 0, 1, 3);
  }
  // Relay: time, on, off.
  {
    auto* g = new QGridLayout(frames_[kEntryRelay]);
    for (int i = 0; i < 3; ++i) {
      relayOptions_[i] = new QRadioButton(frames_[kEntryRelay]);
      relayOptions_[i]->setObjectName(QString("OvlRelPrep(%1)").arg(i));
      connect(relayOptions_[i], &QRadioButton::clicked, this, &SceneEditor::relayOptionChosen);
    }
    seconds_ = box("OvlRelMIM", frames_[kEntryRelay], 3);
    acceptDigits(seconds_, 3);
    g->addWidget(relayOptions_[kRelayTime], 0, 0);
    g->addWidget(seconds_, 0, 1);
    g->addWidget(new QLabel("s", frames_[kEntryRelay]), 0, 2);
    g->addWidget(relayOptions_[kRelayOn], 1, 0);
    g->addWidget(relayOptions_[kRelayOff], 2, 0);
    g->setColumnStretch(3, 1);
  }
  // IR: command number and "TEST".
  {
    auto* g = new QHBoxLayout(frames_[kEntryIr]);
    auto* irCaption = new QLabel(frames_[kEntryIr]);
    irCaption->setObjectName("OVLinfPopis");
    g->addWidget(irCaption);
    ir_ = box("OVLinfParam", frames_[kEntryIr], 2);
    acceptDigits(ir_, 2);
    irTest_ = new QPushButton("TEST", frames_[kEntryIr]);
    irTest_->setObjectName("OVLinfTEST");
    g->addWidget(ir_);
    g->addWidget(irTest_);
    g->addStretch();
  }
  // Wait and scene.
  {
    auto* g = new QHBoxLayout(frames_[kEntryWait]);
    wait_ = box("OVLwaitparam", frames_[kEntryWait], 4);
    // The wait and scene boxes accept '.' and turn a typed comma into '.', so `leadingNumber(...,
    // '.')` always reads a decimal point.
    acceptDigitsAnd(wait_, '.', 4, '.');
    g->addWidget(wait_);
    g->addWidget(new QLabel("s", frames_[kEntryWait]));
    g->addStretch();
    auto* p = new QHBoxLayout(frames_[kEntryScene]);
    auto* sceneCaption = new QLabel(frames_[kEntryScene]);
    sceneCaption->setObjectName("OVLparamPPopis");
    p->addWidget(sceneCaption);
    scene_ = box("OVLparamPscen", frames_[kEntryScene], 4);
    acceptDigitsAnd(scene_, '.', 4, '.');
    p->addWidget(scene_);
    p->addStretch();
  }

  auto* bottom = new QHBoxLayout;
  onLine_ = new QCheckBox(this);
  onLine_->setObjectName("OVLonStmivac");
  close_ = new QPushButton(captionOf(527), this);
  close_->setObjectName("Command2");
  bottom->addWidget(onLine_);
  bottom->addStretch();
  bottom->addWidget(close_);
  column->addLayout(bottom);
  column->addStretch();
  // The cover lies over the contents; `setCovered` sizes it on each call.
  cover_ = new QLabel(this);
  cover_->setObjectName("OVLFrzaslepka");
  cover_->setAlignment(Qt::AlignCenter);
  cover_->setAutoFillBackground(true);
  cover_->hide();

  // Both a type change and a toggle of the key button rewrite the row through `typeChanged`.
  connect(type_, &QComboBox::currentIndexChanged, this, [this] { typeChanged(); });
  connect(key_, &QPushButton::toggled, this, [this] { typeChanged(); });
  connect(keyState_, &QCheckBox::clicked, this, &SceneEditor::keyStateClicked);
  connect(bank_, &QLineEdit::textEdited, this, &SceneEditor::bankEdited);
  connect(address_, &QLineEdit::textEdited, this, &SceneEditor::addressEdited);
  connect(level_, &QLineEdit::textEdited, this, &SceneEditor::levelEdited);
  connect(slider_, &QSlider::valueChanged, this, &SceneEditor::sliderMoved);
  connect(seconds_, &QLineEdit::textEdited, this, &SceneEditor::relaySecondsEdited);
  connect(ir_, &QLineEdit::textEdited, this, &SceneEditor::irEdited);
  connect(wait_, &QLineEdit::textEdited, this, &SceneEditor::waitEdited);
  connect(scene_, &QLineEdit::textEdited, this, &SceneEditor::sceneEdited);
  connect(set_, &QPushButton::toggled, this, &SceneEditor::setToggled);
  connect(close_, &QPushButton::clicked, this, &SceneEditor::close);
  connect(irTest_, &QPushButton::clicked, this, &SceneEditor::irTestClicked);
  // Only ticking "On-line" emits `onLineTicked`; unticking emits nothing.
  connect(onLine_, &QCheckBox::clicked, this, [this](bool on) {
    if (on) emit onLineTicked();
  });
  selectTextOnFocus(this);
  applyTexts();
}

void SceneEditor::applyTexts() {
  // "Intenzity:             %": the spaces kept room for the box, the unit follows it.
  levelCaption_->setText(captionOf(515).section('%', 0, 0).trimmed());
  bankCaption_->setText(captionOf(520));
  set_->setText(captionOf(522));
  addressCaption_->setText(captionOf(521));
  close_->setText(captionOf(527));
  frames_[kEntryDimmer]->setTitle(captionOf(530));
  frames_[kEntryRelay]->setTitle(captionOf(529));
  // The type list keeps "Infra" in every language, and so does its frame.
  frames_[kEntryIr]->setTitle(type_->itemText(kEntryIr));
  frames_[kEntryWait]->setTitle(qs(ownText(OwnText::WaitFrame)));
  frames_[kEntryScene]->setTitle(qs(ownText(OwnText::SceneFrame)));
  key_->setText(qs(ownText(OwnText::KeyButton)));
  keyState_->setText(qs(ownText(OwnText::KeyDisabled)));
  const OwnText relayCaptions[3] = {OwnText::RelayTime, OwnText::RelayOn, OwnText::RelayOff};
  for (int i = 0; i < 3; ++i) relayOptions_[i]->setText(qs(ownText(relayCaptions[i])));
  findChild<QLabel*>("OVLinfPopis")->setText(qs(ownText(OwnText::IrCommand)));
  findChild<QLabel*>("OVLparamPPopis")->setText(qs(ownText(OwnText::SceneNumber)));
  onLine_->setText(qs(ownText(OwnText::OnLine)));
  cover_->setText(qs(ownText(OwnText::SettingScene)));
  // The frame title carries a row number only after `open` has set `rowShown_`.
  if (rowShown_ > 0) setTitle(qs(ownText(OwnText::CueFrame)) + QString::number(rowShown_));
}

void SceneEditor::setShape(const KeyAreaShape& shape, char decimalSeparator) {
  shape_ = shape;
  separator_ = decimalSeparator;
}

// -1 when the list has no current item; `lookUpName` and `typeChanged` check for it.
int SceneEditor::typeEntry() const {
  return type_->currentIndex();
}

int SceneEditor::number(const QLineEdit* b) const {
  return static_cast<int>(leadingNumber(b->text().toStdString()));
}

bool SceneEditor::picking() const {
  return set_->isChecked();
}

void SceneEditor::releaseSet() {
  set_->setChecked(false);
}

void SceneEditor::clearOnLine() {
  onLine_->setChecked(false);
}

bool SceneEditor::onLine() const {
  return onLine_->isChecked();
}

std::string SceneEditor::bankText() const {
  return bank_->text().toStdString();
}

int SceneEditor::address() const {
  return number(address_);
}

int SceneEditor::irCommand() const {
  return number(ir_);
}

// Geometry is taken on every call, so the cover matches the current size when it is shown.
void SceneEditor::setCovered(bool covered) {
  cover_->setGeometry(contentsRect());
  cover_->setVisible(covered);
  cover_->raise();
}

// With no `host_.row` the frame is not shown at all. The row is read again after the guard ends,
// and `lookUpName` and `commit` then run once, so opening a row refreshes its stored name.
void SceneEditor::open(int rowNumber) {
  if (!host_.row) return;
  const CueListItem row = host_.row();
  show();
  rowShown_ = rowNumber;
  setTitle(qs(ownText(OwnText::CueFrame)) + QString::number(rowNumber));
  {
    FillGuard guard(filling_);
    type_->setCurrentIndex(typeEntryOfIcon(row.icon));
    // Called explicitly because setting an unchanged index emits no signal; under the guard it
    // only sets frame visibility and `targetShown_`.
    typeChanged();
    const std::string& p = row.parameter;
    if (endsWithKey(p)) {
      key_->setChecked(true);
      // The tick means "disabled": it is set for any state word other than "ena".
      keyState_->setChecked(keyStateWord(p) != "ena");
      scene_->setText(QString::number(static_cast<int>(leadingNumber(p))));
    } else {
      key_->setChecked(false);
      switch (typeEntry()) {
        case kEntryDimmer:
          level_->setText(QString::number(static_cast<int>(leadingNumber(p))));
          slider_->setValue(std::min(kMaxLevel, number(level_)));
          break;
        case kEntryRelay: {
          // Any parameter other than "On" or "Off" counts as a timed relay: "12 s" shows 12 with
          // the time option, while "On" shows 0 with the on option.
          const bool time = p != "On" && p != "Off";
          seconds_->setText(time ? QString::number(static_cast<int>(leadingNumber(p))) : "0");
          relayOptions_[time ? kRelayTime : p == "On" ? kRelayOn : kRelayOff]->setChecked(true);
          break;
        }
        case kEntryIr:
          ir_->setText(qs(p).trimmed());
          break;
        case kEntryWait: {
          QString seconds = qs(p);
          // A stored "2,5 s" is shown as "2.5".
          if (seconds.endsWith(" s")) seconds.chop(2);
          wait_->setText(seconds.replace(',', '.').trimmed());
          break;
        }
        case kEntryScene:
          scene_->setText(QString::number(static_cast<int>(leadingNumber(p))));
          break;
        default:
          break;
      }
    }
    address_->setText(qs(row.address).trimmed());
    bank_->setText(qs(row.bank).trimmed());
    // On-line play needs a nonzero address; `addressEdited` keeps this rule while typing.
    onLine_->setEnabled(number(address_) != 0);
  }
  CueListItem named = host_.row();
  lookUpName(named);
  commit(named);
}

void SceneEditor::close() {
  releaseSet();
  hide();
}

void SceneEditor::typeChanged() {
  const int n = typeEntry();
  // Key mode is ignored for the wait type.
  const bool key = key_->isChecked() && n != kEntryWait;
  for (int i = 0; i < 5; ++i) {
    const bool keyFrame = i <= kEntryIr;
    // In key mode the frames of the entries up to IR stay hidden; otherwise only the chosen
    // entry's frame is shown.
    frames_[i]->setVisible(i == n && !(keyFrame && key));
  }
  // The signal is blocked so that unticking the key button does not re-enter `typeChanged` through
  // `toggled`.
  if (n == kEntryWait && key_->isChecked()) {
    const QSignalBlocker block(key_);
    key_->setChecked(false);
  }
  key_->setVisible(n != kEntryWait && n >= 0);
  keyState_->setVisible(key_->isChecked());
  const bool showTarget = n != kEntryWait;
  for (QWidget* w : {static_cast<QWidget*>(bankCaption_), static_cast<QWidget*>(bank_),
                     static_cast<QWidget*>(addressCaption_), static_cast<QWidget*>(address_)})
    w->setVisible(showTarget);
  // While filling, or with no row, only the target visibility is remembered; nothing is written.
  if (filling_ || n < 0 || !host_.row) {
    targetShown_ = showTarget;
    return;
  }
  CueListItem row = host_.row();
  row.icon = kCueIconDimmer + n;
  // Bank and address are rewritten only when the target boxes appear or disappear: Dimmer to Wait
  // stores " " in both, and Wait to Dimmer stores the boxes' numbers.
  if (showTarget != targetShown_) {
    row.bank = showTarget ? std::to_string(number(bank_)) : " ";
    row.address = showTarget ? std::to_string(number(address_)) : " ";
  }
  targetShown_ = showTarget;
  writeParameter(row);
  lookUpName(row);
  commit(row);
}

void SceneEditor::writeParameter(CueListItem& row) const {
  const int n = typeEntry();
  if (key_->isChecked() && n != kEntryWait) {
    // Key rows store only the key-enable text, built from whether the type is scene, the scene box
    // number and the "disabled" tick.
    row.parameter = keyEnableText(n == kEntryScene, number(scene_), keyState_->isChecked());
    return;
  }
  switch (n) {
    case kEntryDimmer:
      // A level box of "75" stores "75 %".
      row.parameter = std::to_string(std::min(kMaxLevel, number(level_))) + " %";
      break;
    case kEntryRelay:
      row.parameter = relayOptions_[kRelayOn]->isChecked() ? "On"
                      : relayOptions_[kRelayOff]->isChecked()
                          ? "Off"
                          : std::to_string(number(seconds_)) + " s";
      break;
    case kEntryIr:
      // The IR command is stored filled with zeros to two digits.
      row.parameter = zeroFilled(number(ir_), 2);
      break;
    case kEntryWait: {
      const double seconds = leadingNumber(wait_->text().toStdString(), '.');
      // The box is read with '.', rounded to tenths and written with the panel's separator: 2.54
      // gives 25 tenths, then the " s" suffix.
      row.parameter = tenthsText(static_cast<int>(std::lround(seconds * 10)), separator_) + " s";
      break;
    }
    case kEntryScene:
      row.parameter = zeroFilled(number(scene_), 2);
      break;
    default:
      break;
  }
}

// The name depends on bank, address, type entry and the parameter's leading number, so edits to
// any of these call it; level and relay edits do not.
void SceneEditor::lookUpName(CueListItem& row) const {
  if (filling_ || !host_.name) return;
  const int n = typeEntry();
  if (n < 0) return;
  row.name = host_.name(number(bank_), number(address_), n,
                        static_cast<int>(leadingNumber(row.parameter)));
}

void SceneEditor::commit(const CueListItem& row) {
  if (filling_ || !host_.commit) return;
  host_.commit(row);
}

void SceneEditor::bankEdited() {
  if (filling_ || !host_.row) return;
  CueListItem row = host_.row();
  row.bank = std::to_string(number(bank_));
  lookUpName(row);
  commit(row);
}

void SceneEditor::addressEdited() {
  if (filling_ || !host_.row) return;
  const int address = number(address_);
  // A zero address unticks and disables "On-line", so `playRow` cannot fire for it.
  if (address == 0) onLine_->setChecked(false);
  onLine_->setEnabled(address != 0);
  CueListItem row = host_.row();
  row.address = std::to_string(address);
  lookUpName(row);
  commit(row);
}

void SceneEditor::levelEdited() {
  if (filling_ || !host_.row) return;
  {
    // Blocked so that `valueChanged` does not call `sliderMoved`, which would call this handler
    // again.
    const QSignalBlocker block(slider_);
    slider_->setValue(std::min(kMaxLevel, number(level_)));
  }
  CueListItem row = host_.row();
  writeParameter(row);
  commit(row);
  // Emitted after the commit, so the played row carries the new level.
  if (onLine_->isChecked()) emit playRow();
}

// `setText` does not emit `textEdited`, so the slider reuses `levelEdited` directly.
void SceneEditor::sliderMoved(int value) {
  level_->setText(QString::number(value));
  levelEdited();
}

void SceneEditor::relaySecondsEdited() {
  if (filling_ || !host_.row) return;
  // Typing seconds selects the time option, so the stored parameter becomes "<n> s".
  relayOptions_[kRelayTime]->setChecked(true);
  CueListItem row = host_.row();
  writeParameter(row);
  commit(row);
}

void SceneEditor::relayOptionChosen() {
  if (filling_ || !host_.row) return;
  CueListItem row = host_.row();
  writeParameter(row);
  commit(row);
  if (onLine_->isChecked()) emit playRow();
}

void SceneEditor::irEdited() {
  if (filling_ || !host_.row) return;
  CueListItem row = host_.row();
  writeParameter(row);
  lookUpName(row);
  commit(row);
}

void SceneEditor::waitEdited() {
  if (filling_ || !host_.row) return;
  if (leadingNumber(wait_->text().toStdString(), '.') >= kWaitLimit) wait_->clear();
  CueListItem row = host_.row();
  writeParameter(row);
  commit(row);
}

void SceneEditor::sceneEdited() {
  if (filling_ || !host_.row) return;
  // A scene number above the unit's key count clears the box: with 12 keys, "13" is cleared before
  // writing.
  if (leadingNumber(scene_->text().toStdString(), '.') > shape_.keys) scene_->clear();
  CueListItem row = host_.row();
  writeParameter(row);
  lookUpName(row);
  commit(row);
}

void SceneEditor::keyStateClicked() {
  // The state tick only changes the parameter in key mode.
  if (filling_ || !host_.row || !key_->isChecked()) return;
  CueListItem row = host_.row();
  writeParameter(row);
  commit(row);
}

// `setText` emits no `textEdited`, so the new boxes reach the row only through `typeChanged`: via
// the index signal when the type changes, or by calling it directly otherwise. A negative
// `unitAddress` keeps the address box as it is.
void SceneEditor::takeModule(const TargetMenu& module) {
  bank_->setText(QString::number(module.bank));
  if (module.unitAddress >= 0) address_->setText(QString::number(module.unitAddress));
  if (type_->currentIndex() != module.typeEntry)
    type_->setCurrentIndex(module.typeEntry);
  else
    typeChanged();
}

// A key greater than zero takes precedence; otherwise the IR entry and the address are applied
// when set. "Set" is released in every case.
void SceneEditor::takeEntry(const TargetEntry& entry) {
  if (entry.key > 0) {
    scene_->setText(QString::number(entry.key));
    sceneEdited();
  } else {
    if (entry.irEntry > 0) {
      ir_->setText(QString::number(entry.irEntry));
      irEdited();
    }
    if (entry.address >= 0) {
      address_->setText(QString::number(entry.address));
      addressEdited();
    }
  }
  releaseSet();
}

// For every type but wait, the boxes' bank and address are committed first; then `typeChanged`
// rewrites the parameter and the name.
void SceneEditor::applyTargetBoxes() {
  if (!host_.row || filling_) return;
  CueListItem row = host_.row();
  if (typeEntry() != kEntryWait) {
    row.bank = std::to_string(number(bank_));
    row.address = std::to_string(number(address_));
    commit(row);
  }
  typeChanged();
}

}  // namespace orv
