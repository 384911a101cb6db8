#include "LevelRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSlider>
#include <algorithm>
#include <optional>

#include "records/RecordLayout.h"
#include "text/Cp1250.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"
#include "widgets/QtText.h"
#include "widgets/UpDown.h"

namespace orv {
namespace {

constexpr int kLevelWidthChars = 2;
constexpr int kShortFadeWidthChars = 4;
constexpr int kLongFadeWidthChars = 2;
constexpr int kShortFadeMaxTenths = 999;

// Function codes (item data of `StmFun`) that decide which boxes a row shows.
constexpr int kToggle = 1;
constexpr int kSolidState = 2;
constexpr int kDimmer = 3;
constexpr int kThreeButton = 4;

// The item data role of the function lists holds the code; this one the text number.
constexpr int kTextRole = Qt::UserRole + 1;

QString controlName(const char* control, int i) {
  return QString("%1(%2)").arg(control).arg(i);
}

QChar decimalSeparator() {
  return QLocale().decimalPoint() == QStringLiteral(".") ? QChar('.') : QChar(',');
}

// Tenths of a second shown as seconds with one decimal ("0.0" with the user's separator).
QString tenthsText(int tenths) {
  return QString::number(tenths / 10) + decimalSeparator() + QString::number(tenths % 10);
}

// A typed short fade ("1,5", "12", "3.", ",5") in hundredths of a second: digits with at most
// one decimal separator (either one) and at least one digit. Nothing when the text holds no
// number. Worked in decimal digits, as the encoder reads the shown text, so that the box shows
// exactly the tenths that are written.
std::optional<int> fadeHundredths(const QString& text) {
  const QString t = text.trimmed();
  int whole = 0;
  int decimals = 0;
  int decimalDigits = 0;
  bool digits = false;
  bool separator = false;
  for (const QChar c : t) {
    if (c == ',' || c == '.') {
      if (separator) return std::nullopt;
      separator = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (!separator) {
        whole = std::min(whole * 10 + (c.unicode() - '0'), 1000000);
      } else if (decimalDigits < 2) {
        decimals = decimals * 10 + (c.unicode() - '0');
        ++decimalDigits;
      }
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  if (decimalDigits == 1) decimals *= 10;
  return whole * 100 + decimals;
}

}  // namespace

LevelRow::LevelRow(int row, QWidget* parent, QObject* filter) : k(row) {
  frame = new QGroupBox(parent);
  frame->setObjectName(controlName("StFr", k));
  // Columns: label and box (with its unit) on the left, label, box and slider on the right.
  // Each box carries its unit in its own cell, so the unit follows the box in any language.
  grid = new QGridLayout(frame);
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  buildCaptions();
  buildAddressLine();
  buildFunctionAndFades();
  buildLevels();
  buildOnLine();
  for (QWidget* w : {static_cast<QWidget*>(address), static_cast<QWidget*>(shortFade),
                     static_cast<QWidget*>(longFade), static_cast<QWidget*>(levels[0]),
                     static_cast<QWidget*>(levels[1]), static_cast<QWidget*>(levels[2])})
    w->installEventFilter(filter);
}

void LevelRow::buildCaptions() {
  for (int j = 0; j < 8; ++j) {
    captions[j] = new QLabel(frame);
    captions[j]->setObjectName(controlName("StPop", 8 * (k - 1) + j));
  }
  // Levels and fades have a unit after their box.
  for (int j = kCapMinimum; j <= kCapLongFade; ++j) {
    units[j] = new QLabel(frame);
    units[j]->setObjectName(QString("LevelUnit%1_%2").arg(k).arg(j));
  }
}

QHBoxLayout* LevelRow::boxWithUnit(QWidget* box, int j) {
  auto* cell = new QHBoxLayout;
  cell->setSpacing(3);
  cell->addWidget(box);
  cell->addWidget(units[j]);
  cell->addStretch();
  return cell;
}

// Row 0: enable box, address with its up-down, the DALI assignment list; name.
void LevelRow::buildAddressLine() {
  enable = new QCheckBox(frame);
  enable->setObjectName(controlName("StmEnb", k));
  enable->setChecked(true);
  address = new QLineEdit(frame);
  address->setObjectName(controlName("StmAdr", k));
  address->setMaxLength(2);
  address->setFixedWidth(28);
  auto* arrows = new UpDown(address, frame);
  arrows->setObjectName(controlName("UpStr", k));
  arrows->setMaximum(kMaxAddress);
  upDown = arrows;
  group = new QComboBox(frame);
  group->setObjectName(controlName("StmPriraditAdresa", k));
  group->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* addressCell = new QHBoxLayout;
  addressCell->setSpacing(2);
  addressCell->addWidget(enable);
  addressCell->addWidget(address);
  addressCell->addWidget(arrows);
  addressCell->addWidget(group);
  addressCell->addStretch();
  grid->addWidget(captions[kCapAddress], 0, 0);
  grid->addLayout(addressCell, 0, 1);
  name = new QLineEdit(frame);
  name->setObjectName(controlName("StmNaz", k));
  name->setMaxLength(kNameWidth);
  name->setMinimumWidth(80);
  grid->addWidget(captions[kCapName], 0, 2);
  grid->addWidget(name, 0, 3, 1, 2);
}

// Left column: function and the two fades, each fade with its unit.
void LevelRow::buildFunctionAndFades() {
  function = new QComboBox(frame);
  function->setObjectName(controlName("StmFun", k));
  // As wide as the longest function of the current language, never squeezed.
  function->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  function->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  grid->addWidget(captions[kCapFunction], 1, 0);
  grid->addWidget(function, 1, 1, Qt::AlignLeft);
  shortFade = new QLineEdit(frame);
  shortFade->setObjectName(controlName("StmCas1", k));
  shortFade->setMaxLength(kShortFadeWidthChars);
  shortFade->setFixedWidth(44);
  longFade = new QLineEdit(frame);
  longFade->setObjectName(controlName("StmCas2", k));
  longFade->setMaxLength(kLongFadeWidthChars);
  longFade->setFixedWidth(32);
  grid->addWidget(captions[kCapShortFade], 2, 0);
  grid->addLayout(boxWithUnit(shortFade, kCapShortFade), 2, 1);
  grid->addWidget(captions[kCapLongFade], 3, 0);
  grid->addLayout(boxWithUnit(longFade, kCapLongFade), 3, 1);
}

// Right column: minimum, intermediate, maximum with their units and sliders.
void LevelRow::buildLevels() {
  for (int j = 0; j < 3; ++j) {
    levels[j] = new QLineEdit(frame);
    levels[j]->setObjectName(controlName("StmMIM", 3 * k - 2 + j));
    levels[j]->setMaxLength(kLevelWidthChars);
    levels[j]->setFixedWidth(28);
    sliders[j] = new QSlider(Qt::Horizontal, frame);
    sliders[j]->setObjectName(controlName("StSlid", 3 * k - 2 + j));
    sliders[j]->setTickPosition(QSlider::TicksBelow);
    sliders[j]->setMinimumWidth(60);
    grid->addWidget(captions[kCapMinimum + j], 1 + j, 2);
    grid->addLayout(boxWithUnit(levels[j], kCapMinimum + j), 1 + j, 3);
    grid->addWidget(sliders[j], 1 + j, 4);
  }
}

// Row 4: on-line dimming at the right (the amplifier's lists take the left).
void LevelRow::buildOnLine() {
  onLine = new QCheckBox(frame);
  onLine->setObjectName(controlName("onStmivac", k - 1));
  onLine->setEnabled(false);
  levelLabel = new QLabel("0 %", frame);
  levelLabel->setObjectName(controlName("onStmivacStav", k - 1));
  levelLabel->hide();
  auto* onLineCell = new QHBoxLayout;
  onLineCell->addStretch();
  onLineCell->addWidget(levelLabel);
  onLineCell->addWidget(onLine);
  grid->addLayout(onLineCell, 4, 2, 1, 3);
  grid->setColumnStretch(4, 1);
}

void LevelRow::setCaption(int j, const QString& text) {
  // "Minimum:          %": the spaces kept room for the box; the unit follows the box.
  static const QRegularExpression unitAtEnd("^(.*\\S)\\s{2,}(\\S+)$");
  const auto match = unitAtEnd.match(text);
  if (!units[j]) {
    captions[j]->setText(text.trimmed());
    return;
  }
  captions[j]->setText(match.hasMatch() ? match.captured(1) : text.trimmed());
  units[j]->setText(match.hasMatch() ? match.captured(2) : QString());
}

void LevelRow::retranslateFunctions() {
  for (int i = 0; i < function->count(); ++i)
    function->setItemText(i, qs(RE(function->itemData(i, kTextRole).toInt())));
}

void LevelRow::fillFunctions(const std::vector<FunctionChoice>& choices) {
  function->clear();
  for (const FunctionChoice& choice : choices) {
    function->addItem(qs(RE(choice.text)), choice.itemData);
    function->setItemData(function->count() - 1, choice.text, kTextRole);
  }
  function->setCurrentIndex(-1);
}

void LevelRow::StmFunNastav(int code) {
  const int index = function->findData(code);
  if (index >= 0) function->setCurrentIndex(index);
}

int LevelRow::functionCode() const {
  return function->currentIndex() < 0 ? 0 : function->currentData().toInt();
}

void LevelRow::showFunctionBoxes() {
  const int code = functionCode();
  const bool shortShown = code >= kToggle && code <= kThreeButton;
  const bool longShown = code == kDimmer;
  const bool interShown = code == kSolidState || code == kThreeButton;
  shortFade->setVisible(shortShown);
  captions[kCapShortFade]->setVisible(shortShown);
  units[kCapShortFade]->setVisible(shortShown);
  longFade->setVisible(longShown);
  captions[kCapLongFade]->setVisible(longShown);
  units[kCapLongFade]->setVisible(longShown);
  // The intermediate level's slider follows its box (codes 5 and 6 hide both by the rule).
  levels[kInter]->setVisible(interShown);
  captions[kCapInter]->setVisible(interShown);
  units[kCapInter]->setVisible(interShown);
  sliders[kInter]->setVisible(interShown);
  for (const int j : {kMin, kMax}) {
    levels[j]->setVisible(true);
    captions[kCapMinimum + j]->setVisible(true);
    units[kCapMinimum + j]->setVisible(true);
    sliders[j]->setVisible(true);
  }
}

bool LevelRow::levelShown(int j) const {
  return j != kInter || !levels[kInter]->isHidden();
}

void LevelRow::updateEnabled(bool perChannel, bool dali) {
  const bool on = enable->isChecked();
  // The enable box is offered where the channel is addressed by itself: in the per-channel
  // mode, so a switched-off channel can be switched on again. The DALI inputs' groups are
  // switched in the group list.
  enable->setVisible(perChannel && !dali);
  address->setEnabled(on && perChannel);
  upDown->setVisible(perChannel && !dali);
  upDown->setEnabled(on && perChannel);
  name->setEnabled(on);
}

void LevelRow::clear() {
  opened = false;  // what is loaded next is what the module holds
  address->clear();
  name->clear();
  function->setCurrentIndex(-1);
  shortFade->clear();
  longFade->clear();
  for (QLineEdit* level : levels) level->clear();
  for (QWidget* w : {static_cast<QWidget*>(enable), static_cast<QWidget*>(address),
                     static_cast<QWidget*>(function), static_cast<QWidget*>(shortFade),
                     static_cast<QWidget*>(longFade), static_cast<QWidget*>(name),
                     static_cast<QWidget*>(group), static_cast<QWidget*>(levels[0]),
                     static_cast<QWidget*>(levels[1]), static_cast<QWidget*>(levels[2])})
    markControl(w, false);
}

void LevelRow::load(const LevelRowValues& values, const std::string& text, bool climate) {
  const int shown[3] = {values.minimum, values.inter, values.maximum};
  for (int j = 0; j < 3; ++j) {
    if (climate && j == kInter) continue;
    levels[j]->setText(QString::number(shown[j]));
  }
  if (!climate) {
    shortFade->setText(qs(values.shortFade));
    longFade->setText(QString::number(values.longFade));
  }
  name->setText(qs(cp1250ToUtf8(text)));
}

void LevelRow::loadPrevious(const LevelRowValues& values, const std::string& text, bool climate) {
  setPreviousValue(enable, values.enabled ? "1" : "0");
  setPreviousValue(address, QString::number(values.address));
  setPreviousValue(function, QString::number(values.function));
  const int held[3] = {values.minimum, values.inter, values.maximum};
  for (int j = 0; j < 3; ++j)
    setPreviousValue(levels[j], climate && j == kInter ? QString() : QString::number(held[j]));
  setPreviousValue(shortFade, climate ? QString() : qs(values.shortFade));
  setPreviousValue(longFade, climate ? QString() : QString::number(values.longFade));
  setPreviousValue(name, qs(cp1250ToUtf8(text)));
}

LevelRowValues LevelRow::values() const {
  LevelRowValues v;
  v.address = address->text().toInt();
  v.enabled = enable->isChecked();
  v.function = functionCode();
  v.minimum = levels[kMin]->text().toInt();
  v.inter = levels[kInter]->text().toInt();
  v.maximum = levels[kMax]->text().toInt();
  v.shortFade = shortFade->text().toStdString();
  v.longFade = longFade->text().toInt();
  return v;
}

void LevelRow::markEnable() {
  const QString previous = previousValue(enable);
  markControl(enable, QString(enable->isChecked() ? "1" : "0") != previous, previous);
}

void LevelRow::markFunction() {
  bool ok = false;
  const int previous = previousValue(function).toInt(&ok);
  // The tool tip shows the entry at the position equal to the previous code.
  const QString shown = ok && previous >= 0 && previous < function->count()
                            ? function->itemText(previous)
                            : QString();
  markControl(function, !ok || functionCode() != previous, shown);
}

void LevelRow::markGroup() {
  // Only a mark: the row keeps its values, the download writes them to the chosen group.
  markControl(group, group->currentText() != previousValue(group));
  group->setToolTip({});
}

std::array<QWidget*, 7> LevelRow::textBoxes() const {
  return {address, shortFade, longFade, name, levels[0], levels[1], levels[2]};
}

void LevelRow::markAll() {
  markEnable();
  markFunction();
  for (QWidget* w : textBoxes()) UkazZmenu(w);
  markGroup();
}

bool LevelRow::shortFadeKey(QKeyEvent* e) {
  if (!typesCharacter(e)) return false;  // backspace, delete, arrows, Tab
  const QChar typed = e->text()[0];
  if (typed == '.' || typed == ',') {
    QString rest = shortFade->text();
    if (shortFade->hasSelectedText())
      rest.remove(shortFade->selectionStart(), shortFade->selectedText().size());
    if (!rest.contains(',') && !rest.contains('.')) shortFade->insert(decimalSeparator());
    return true;  // a second separator is dropped
  }
  return !typed.isDigit();
}

bool LevelRow::shortFadeTooLong() {
  const std::optional<int> hundredths = fadeHundredths(shortFade->text());
  if (hundredths && *hundredths > kShortFadeMaxTenths * 10) {
    shortFade->clear();  // the field holds at most 99.9
    return true;
  }
  return false;
}

void LevelRow::shortFadeLeft() {
  // A non-number counts as 0; the tenths are rounded by the hundredths, halves up.
  const int hundredths = fadeHundredths(shortFade->text()).value_or(0);
  const int tenths = std::clamp((hundredths + 5) / 10, 0, kShortFadeMaxTenths);
  const QString text = tenthsText(tenths);
  if (shortFade->text() != text) shortFade->setText(text);
}

NumberFormat LevelRow::shownFormat() {
  NumberFormat format;
  format.decimalSeparator = decimalSeparator().toLatin1();
  return format;
}

bool LevelRow::typesCharacter(const QKeyEvent* e) {
  return !e->text().isEmpty() && e->text()[0].isPrint();
}

}  // namespace orv
