#include "RelayPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>

#include "link/Frame.h"
#include "records/ChannelCodecs.h"
#include "records/ModuleValues.h"
#include "records/RecordLayout.h"
#include "text/Cp1250.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"
#include "widgets/EditorTextBoxes.h"
#include "widgets/QtText.h"
#include "widgets/ShownNumbers.h"
#include "widgets/UpDown.h"

namespace orv {
namespace {

constexpr int kMaxAddress = 96;
// Channel 1 below this address fills channels 2 to 6 on a module that was never configured.
constexpr int kAutoFillBelow = 92;
constexpr int kFirstFunctionText = 160;
constexpr int kFunctions = 10;
constexpr int kFirstTimedFunction = 4;  // "run" and above have a time
constexpr int kRun = 4;
constexpr int kDirection = 5;
constexpr int kRunDc = 8;
constexpr int kDissolvedPaletteEntry = 7;
// A pair's row numbers take palette entry k + 7: on loading k is the row read, on editing the
// row that was waiting for a partner.
constexpr int kPairPaletteBase = 7;
constexpr int kTimeWidth = 5;
constexpr int kAddressWidthChars = 2;

// A control of row k: "RelAdr(3)".
QString controlName(const char* control, int k) {
  return QString("%1(%2)").arg(control).arg(k);
}

bool pairable(int f) {
  return f == kRun || f == kDirection || f == kRunDc;
}

// Two functions can drive one motor: "run" with "direction", "run DC" with "run DC".
bool pairsWith(int f, int other) {
  return std::abs(other - f) == 1 || (f == kRunDc && other == kRunDc);
}

// A key that types a visible character (as opposed to backspace, delete, Enter, arrows).
bool typesCharacter(const QKeyEvent* e) {
  return !e->text().isEmpty() && e->text()[0].isPrint();
}

// The state button's two pictures: a dark lamp (relay off) and a lit one (relay on).
QIcon statePictures() {
  QIcon icon;
  for (const bool on : {false, true}) {
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(on ? QColor(255, 220, 0) : QColor(112, 112, 112));
    p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    p.end();
    icon.addPixmap(pixmap, QIcon::Normal, on ? QIcon::On : QIcon::Off);
  }
  return icon;
}

}  // namespace

QColor RelayPanel::classicColour(int entry) {
  static const QColor palette[16] = {
      {0, 0, 0},     {0, 0, 128},     {0, 128, 0},     {0, 128, 128},   {128, 0, 0}, {128, 0, 128},
      {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255},     {0, 255, 0}, {0, 255, 255},
      {255, 0, 0},   {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
  };
  return palette[entry & 15];
}

NumberFormat RelayPanel::numberFormat() {
  return shownNumberFormat();
}

RelayPanel::RelayPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("RelayPanel");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);

  // Headings: "Channel" over the row number and pairing, "Address", then the words of one
  // heading text over function, time and label, each over its own column.
  const struct {
    int text;
    int column;
    int span;
  } headings[] = {{90, kColFunction, 1}, {91, kColNumber, 2}, {92, kColAddress, 1}};
  for (int i = 0; i < 3; ++i) {
    auto* heading = new QLabel(qs(RE(headings[i].text)), this);
    heading->setObjectName(QString("RePop(%1)").arg(i));
    grid->addWidget(heading, 0, headings[i].column, 1, headings[i].span);
  }
  timeHeading_ = new QLabel(this);
  timeHeading_->setObjectName("HeadingTime");
  grid->addWidget(timeHeading_, 0, kColTime, 1, 2);
  nameHeading_ = new QLabel(this);
  nameHeading_->setObjectName("HeadingLabel");
  grid->addWidget(nameHeading_, 0, kColName);

  const QIcon pictures = statePictures();
  for (int k = 1; k <= kRows; ++k) buildRow(grid, k, pictures);

  onLine_ = new QCheckBox(this);
  onLine_->setObjectName("onRele");
  grid->addWidget(onLine_, kRows + 1, kColName, 1, 2, Qt::AlignRight);
  connect(onLine_, &QCheckBox::toggled, this, &RelayPanel::onLineToggled);

  grid->setColumnStretch(kColName, 1);
  grid->setRowStretch(kRows + 2, 1);
  setStateColumnVisible(false);
  applyTexts();
  selectTextOnFocus(this);
}

void RelayPanel::buildRow(QGridLayout* grid, int k, const QIcon& statePicture) {
  buildRowNumber(grid, k);
  buildRowAddress(grid, k);
  buildRowFunction(grid, k);
  buildRowName(grid, k, statePicture);
  Row& r = rows_[k - 1];
  for (QWidget* w : {static_cast<QWidget*>(r.address), static_cast<QWidget*>(r.time),
                     static_cast<QWidget*>(r.state)})
    w->installEventFilter(this);
  connectRow(k);
}

// The row number and the pairing mark.
void RelayPanel::buildRowNumber(QGridLayout* grid, int k) {
  Row& r = rows_[k - 1];
  r.number = new QLabel(QString("%1.").arg(k), this);
  r.number->setObjectName(controlName("ReCis", k));
  r.number->setAlignment(Qt::AlignCenter);
  // Wide enough for the number in any font, with room around it for its pair colour.
  r.number->setFixedWidth(r.number->fontMetrics().horizontalAdvance("00.") + 8);
  grid->addWidget(r.number, k, kColNumber);

  r.pairing = new QLabel(this);
  r.pairing->setObjectName(controlName("RelPar", k));
  r.pairing->setAlignment(Qt::AlignCenter);
  r.pairing->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  r.pairing->setFixedWidth(r.pairing->fontMetrics().horizontalAdvance("00") + 8);
  grid->addWidget(r.pairing, k, kColPairing);
}

void RelayPanel::buildRowAddress(QGridLayout* grid, int k) {
  Row& r = rows_[k - 1];
  r.address = new QLineEdit(this);
  r.address->setObjectName(controlName("RelAdr", k));
  r.address->setMaxLength(kAddressWidthChars);
  r.address->setFixedWidth(28);
  auto* upDown = new UpDown(r.address, this);
  upDown->setObjectName(controlName("UpRel", k));
  upDown->setMaximum(kMaxAddress);
  r.upDown = upDown;
  auto* addressCell = new QHBoxLayout;
  addressCell->setSpacing(0);
  addressCell->addWidget(r.address);
  addressCell->addWidget(upDown);
  addressCell->addStretch();
  grid->addLayout(addressCell, k, kColAddress);
}

// The function with the time and its unit.
void RelayPanel::buildRowFunction(QGridLayout* grid, int k) {
  Row& r = rows_[k - 1];
  r.function = new QComboBox(this);
  r.function->setObjectName(controlName("RelFun", k));
  for (int f = 0; f < kFunctions; ++f) r.function->addItem(qs(RE(kFirstFunctionText + f)));
  r.function->setCurrentIndex(-1);
  // As wide as the longest function of the current language, never squeezed.
  r.function->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  r.function->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  grid->addWidget(r.function, k, kColFunction);

  r.time = new QLineEdit(this);
  r.time->setObjectName(controlName("RelCas", k));
  r.time->setMaxLength(kTimeWidth);
  r.time->setFixedWidth(52);
  grid->addWidget(r.time, k, kColTime);

  r.unit = new QComboBox(this);
  r.unit->setObjectName(controlName("RelComboReleVyberHhMmSs", k));
  r.unit->addItems({"sec", "mm:ss", "hh:mm"});
  r.unit->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  r.unit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  grid->addWidget(r.unit, k, kColUnit);

  // The time, its unit and the pairing come and go with the function; the columns keep their
  // width so that the rows do not jump.
  for (QWidget* w : {static_cast<QWidget*>(r.pairing), static_cast<QWidget*>(r.time),
                     static_cast<QWidget*>(r.unit)}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
    w->hide();
  }
}

// The name and the on-line state button.
void RelayPanel::buildRowName(QGridLayout* grid, int k, const QIcon& statePicture) {
  Row& r = rows_[k - 1];
  r.name = new QLineEdit(this);
  r.name->setObjectName(controlName("RelNaz", k));
  r.name->setMaxLength(kNameWidth);
  r.name->setMinimumWidth(80);
  grid->addWidget(r.name, k, kColName);

  r.state = new QToolButton(this);
  r.state->setObjectName(controlName("onRelStav", k));
  r.state->setCheckable(true);
  r.state->setIcon(statePicture);
  r.state->setFixedSize(22, 22);
  r.state->setEnabled(false);
  grid->addWidget(r.state, k, kColState);
}

void RelayPanel::connectRow(int k) {
  Row& r = rows_[k - 1];
  connect(r.address, &QLineEdit::textChanged, this, [this, k] { addressChanged(k); });
  connect(r.function, &QComboBox::currentIndexChanged, this, [this, k] { functionChanged(k); });
  connect(r.time, &QLineEdit::textChanged, this, [this, k] {
    markTime(k);
    if (!loading_) emit edited();
  });
  connect(r.unit, &QComboBox::currentIndexChanged, this, [this, k] { unitChanged(k); });
  connect(r.name, &QLineEdit::textChanged, this, [this, k] {
    UkazZmenu(rows_[k - 1].name);
    if (!loading_) emit edited();
  });
  connect(r.state, &QToolButton::clicked, this, [this, k](bool down) { switchRelay(k, down); });
}

// ---- Loading ---------------------------------------------------------------------------

void RelayPanel::clear() {
  loading_ = true;
  for (int k = 1; k <= kRows; ++k) {
    Row& r = rows_[k - 1];
    setNumberColour(k, std::nullopt);
    r.address->clear();
    r.function->setCurrentIndex(-1);
    r.shownFunction = -1;
    r.name->clear();
    r.time->clear();
    r.pairing->clear();
    for (QWidget* w : {static_cast<QWidget*>(r.address), static_cast<QWidget*>(r.function),
                       static_cast<QWidget*>(r.time), static_cast<QWidget*>(r.unit),
                       static_cast<QWidget*>(r.pairing), static_cast<QWidget*>(r.name)})
      markControl(w, false);
  }
  loading_ = false;
}

void RelayPanel::load(const std::string& record) {
  showValues(decodeRecord(record, numberFormat()));
}

bool RelayPanel::loadPrevious(const std::string& record) {
  return showPrevious(decodeRecord(record, numberFormat()));
}

void RelayPanel::showValues(const ModuleEditorValues& shown) {
  clear();
  loading_ = true;
  const RelayValues& relays = relayValuesOf(shown);
  firmware111_ = relays.timeUnits;
  onLine_->setChecked(false);
  for (int k = 1; k <= kRows; ++k) showRow(k, relays.rows[k - 1]);
  markAll();
  loading_ = false;
}

void RelayPanel::showRow(int k, const RelayRowValues& values) {
  Row& row = rows_[k - 1];
  const int f = values.function;
  row.function->setCurrentIndex(f);
  row.shownFunction = f;
  row.name->setText(qs(cp1250ToUtf8(values.name)));
  row.unit->setCurrentIndex(values.timeUnit);
  row.shownUnit = values.timeUnit;
  row.time->setText(qs(values.timeText));
  const int partner = values.pairing - '0';
  row.pairing->setText(QString(QChar(values.pairing)));
  if (partner > 0) {
    setNumberColour(k, classicColour(kPairPaletteBase + k));
    if (partner <= kRows) setNumberColour(partner, classicColour(kPairPaletteBase + k));
  }
  setTimeVisible(k, f >= kFirstTimedFunction);
  row.pairing->setVisible(pairable(f) || partner > 0);
  // The box holds addresses up to its maximum; the previous value keeps the record's.
  row.address->setText(QString::number(std::min(values.address, kMaxAddress)));
}

bool RelayPanel::showPrevious(const ModuleEditorValues& previous) {
  const RelayValues& relays = relayValuesOf(previous);
  bool complete = true;
  for (int k = 1; k <= kRows; ++k) {
    if (!previous.fit.blockWhole(k)) {
      complete = false;
      break;
    }
    showPreviousRow(k, relays.rows[k - 1], relays.timeDigits[k - 1]);
  }
  const bool wasLoading = loading_;
  loading_ = true;
  markAll();
  loading_ = wasLoading;
  return complete;
}

// The previous values in the text form the marks compare: the function and unit as their
// list index, the time as the record's four digits (shown in the row's current unit when
// compared), the pairing as its digit.
void RelayPanel::showPreviousRow(int k, const RelayRowValues& values,
                                 const std::string& timeDigits) {
  Row& row = rows_[k - 1];
  setPreviousValue(row.function, QString::number(values.function));
  setPreviousValue(row.unit, QString::number(values.timeUnit));
  setPreviousValue(row.time, qs(timeDigits));
  setPreviousValue(row.pairing, QString(QChar(values.pairing)));
  setPreviousValue(row.name, qs(cp1250ToUtf8(values.name)));
  setPreviousValue(row.address, QString::number(values.address));
}

RelayRowValues RelayPanel::values(int k) const {
  const Row& r = rows_.at(k - 1);
  RelayRowValues v;
  v.address = r.address->text().toInt();
  v.function = std::max(0, r.function->currentIndex());
  v.timeText = r.time->text().toStdString();
  v.timeUnit = std::max(0, r.unit->currentIndex());
  v.pairing = r.pairing->text().isEmpty() ? '0' : r.pairing->text()[0].toLatin1();
  v.name = utf8ToCp1250(r.name->text().toStdString());
  return v;
}

// ---- Addresses ---------------------------------------------------------------------------

void RelayPanel::setModuleAddress(int M) {
  for (int k = 1; k <= kRows; ++k) rows_[k - 1].address->setText(QString::number(M * 6 + k));
}

void RelayPanel::setAddressMode(int mode) {
  for (Row& r : rows_) {
    r.address->setEnabled(mode == 1);
    r.upDown->setVisible(mode == 1);
  }
}

bool RelayPanel::neverConfigured() const {
  for (int k = 2; k <= kRows; ++k)
    if (previousValue(rows_[k - 1].address) != "0") return false;
  return true;
}

void RelayPanel::addressChanged(int k) {
  QLineEdit* box = rows_[k - 1].address;
  if (clampNumber(box, kMaxAddress)) return;  // the clamped text runs this handler again
  bool ok = false;
  const int value = box->text().toInt(&ok);
  if (!loading_ && k == 1 && ok && value < kAutoFillBelow && neverConfigured()) {
    for (int j = 2; j <= kRows; ++j) rows_[j - 1].address->setText(QString::number(value + j - 1));
  }
  UkazZmenu(box);
  updateStateEnabled(k);
  if (!loading_) emit edited();
}

void RelayPanel::updateStateEnabled(int k) {
  const Row& r = rows_[k - 1];
  bool ok = false;
  const int value = r.address->text().toInt(&ok);
  // On-line commands reach the relay by the address the module holds now.
  r.state->setEnabled(ok && value > 0 && r.address->text() == previousValue(r.address));
}

bool RelayPanel::addressLeft(int k) {
  QLineEdit* box = rows_[k - 1].address;
  bool ok = false;
  const int value = box->text().toInt(&ok);
  if (!ok) box->setText("0");
  if (!ok || value == 0) return true;
  for (int j = 1; j <= kRows; ++j) {
    if (j == k) continue;
    bool otherOk = false;
    if (rows_[j - 1].address->text().toInt(&otherOk) == value && otherOk) {
      if (bus_) bus_->message(RE(78));
      box->setText(previousValue(box));
      QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
      return false;
    }
  }
  return true;
}

// ---- Functions and pairing ---------------------------------------------------------------

void RelayPanel::functionChanged(int k) {
  Row& r = rows_[k - 1];
  const int f = r.function->currentIndex();
  // Loading sets the rows itself; an empty list or the same entry again (the language switch
  // refills the lists) changes nothing but the mark.
  if (!loading_ && f >= 0 && f != r.shownFunction) {
    r.shownFunction = f;
    setTimeVisible(k, f >= kFirstTimedFunction);
    dissolvePair(k);
    if (!pairable(f)) {
      r.pairing->hide();
    } else {
      if (!r.pairing->text().isEmpty()) {
        for (int j = 1; j <= kRows; ++j) {
          const Row& other = rows_[j - 1];
          if (j == k || other.pairing->isHidden() || other.pairing->text() != "0") continue;
          if (pairsWith(f, other.function->currentIndex())) {
            makePair(k, j);
            break;
          }
        }
      }
      r.pairing->show();
    }
  }
  markFunction(k);
  if (!loading_) emit edited();
}

void RelayPanel::dissolvePair(int k) {
  bool ok = false;
  const int partner = rows_[k - 1].pairing->text().toInt(&ok);
  if (!ok || partner < 1 || partner > kRows) return;
  setPairing(k, "0");
  setPairing(partner, "0");
  setNumberColour(k, classicColour(kDissolvedPaletteEntry));
  setNumberColour(partner, classicColour(kDissolvedPaletteEntry));
}

void RelayPanel::makePair(int k, int j) {
  setPairing(k, QString::number(j));
  setPairing(j, QString::number(k));
  setNumberColour(k, classicColour(kPairPaletteBase + j));
  setNumberColour(j, classicColour(kPairPaletteBase + j));
}

void RelayPanel::setPairing(int k, const QString& text) {
  QLabel* label = rows_[k - 1].pairing;
  label->setText(text);
  UkazZmenu(label);
}

void RelayPanel::setNumberColour(int k, std::optional<QColor> colour) {
  QLabel* number = rows_[k - 1].number;
  QPalette pal = number->palette();
  const QColor back = colour.value_or(palette().color(QPalette::Button));
  pal.setColor(QPalette::Window, back);
  // Light text on a back colour the eye sees as dark (pure blue has a middle HSL lightness, but
  // black on it cannot be read).
  const int luminance = (299 * back.red() + 587 * back.green() + 114 * back.blue()) / 1000;
  pal.setColor(QPalette::WindowText, luminance < 140 ? Qt::white : Qt::black);
  number->setPalette(pal);
  number->setAutoFillBackground(true);
}

void RelayPanel::setTimeVisible(int k, bool visible) {
  rows_[k - 1].time->setVisible(visible);
  rows_[k - 1].unit->setVisible(visible);
}

// ---- Time ----------------------------------------------------------------------------------

char RelayPanel::separator(int k) const {
  return rows_[k - 1].unit->currentIndex() > 0 ? ':' : numberFormat().decimalSeparator;
}

bool RelayPanel::timeKey(int k, QKeyEvent* e) {
  QLineEdit* box = rows_[k - 1].time;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    convertTime(k);
    box->selectAll();
    return true;
  }
  if (!typesCharacter(e)) return false;  // backspace, delete, arrows, Tab
  const QChar typed = e->text()[0];
  const bool colonUnit = rows_[k - 1].unit->currentIndex() > 0;
  const QChar sep = QChar(separator(k));
  // The text as it will be once the typed key replaces the selection.
  QString rest = box->text();
  int at = box->cursorPosition();
  if (box->hasSelectedText()) {
    at = box->selectionStart();
    rest.remove(at, box->selectedText().size());
  }
  const bool separatorKey = typed == '.' || typed == (colonUnit ? QChar(':') : QChar(','));
  if (separatorKey) {
    if (!rest.contains(sep)) box->insert(sep);  // one separator only
    return true;
  }
  if (!typed.isDigit()) return true;
  const int sepAt = rest.indexOf(sep);
  const int decimals = colonUnit ? 2 : 1;
  if (sepAt >= 0 && at > sepAt && rest.size() - sepAt - 1 >= decimals) return true;
  if (rest.size() >= kTimeWidth) return true;
  box->insert(typed);
  // Whole seconds take three digits, hours or minutes two: the separator follows by itself.
  const int autoAfter = colonUnit ? 2 : 3;
  if (sepAt < 0 && at == rest.size() && rest.size() + 1 == autoAfter) box->insert(sep);
  return true;
}

void RelayPanel::convertTime(int k) {
  QLineEdit* box = rows_[k - 1].time;
  const int unit = std::max(0, rows_[k - 1].unit->currentIndex());
  const NumberFormat format = numberFormat();
  const std::string module = FormatCasuProQVRyZpet(box->text().toStdString(), unit, format);
  box->setText(qs(FormatCasuProQVRyZobrazeni(module, unit, format)));
}

void RelayPanel::unitChanged(int k) {
  Row& r = rows_[k - 1];
  const int unit = r.unit->currentIndex();
  if (loading_ || unit < 0 || unit == r.shownUnit) return;
  if (!firmware111_ && unit != 0) {
    if (bus_) bus_->message(RE(175));
    const QSignalBlocker block(r.unit);
    r.unit->setCurrentIndex(0);
    r.shownUnit = 0;
    markUnit(k);
    return;
  }
  r.shownUnit = unit;
  // The digits stay and are read again in the new unit.
  const NumberFormat format = numberFormat();
  const std::string module = FormatCasuProQVRyZpet(r.time->text().toStdString(), unit, format);
  r.time->setText(qs(FormatCasuProQVRyZobrazeni(module, unit, format)));
  markTime(k);  // the previous time is now shown in the new unit
  markUnit(k);
  emit edited();
}

// ---- Change marks -------------------------------------------------------------------------

// A list compared by its index with a previous code; the tool tip shows the previous entry.
void RelayPanel::markListByIndex(QComboBox* list) {
  bool ok = false;
  const int previous = previousValue(list).toInt(&ok);
  const bool changed = !ok || list->currentIndex() != previous;
  markControl(list, changed, ok ? list->itemText(previous) : QString());
}

void RelayPanel::markFunction(int k) {
  markListByIndex(rows_[k - 1].function);
}
void RelayPanel::markUnit(int k) {
  markListByIndex(rows_[k - 1].unit);
}

// The time is compared with its previous digits shown in the row's current unit. Digits in
// another unit than the record's are another time, so a changed unit marks the time as well.
void RelayPanel::markTime(int k) {
  const Row& r = rows_[k - 1];
  const int unit = std::max(0, r.unit->currentIndex());
  const QString previous =
      qs(FormatCasuProQVRyZobrazeni(previousValue(r.time).toStdString(), unit, numberFormat()));
  bool ok = false;
  const int previousUnit = previousValue(r.unit).toInt(&ok);
  const bool unitChanged = ok && previousUnit != unit;
  markControl(r.time, r.time->text() != previous || unitChanged, previous);
}

void RelayPanel::markAll() {
  for (int k = 1; k <= kRows; ++k) {
    const Row& r = rows_[k - 1];
    markFunction(k);
    markUnit(k);
    markTime(k);
    UkazZmenu(r.pairing);
    UkazZmenu(r.name);
    UkazZmenu(r.address);
    updateStateEnabled(k);
  }
}

// ---- On-line mode ----------------------------------------------------------------------------

void RelayPanel::setOnLineAllowed(bool allowed) {
  if (!allowed) onLine_->setChecked(false);
  onLine_->setEnabled(allowed);
}

bool RelayPanel::onLine() const {
  return onLine_->isChecked();
}

void RelayPanel::setStateColumnVisible(bool visible) {
  for (Row& r : rows_) r.state->setVisible(visible);
}

void RelayPanel::onLineToggled(bool on) {
  if (on && bus_ && bus_->addressConflicts()) {
    {
      const QSignalBlocker block(onLine_);
      onLine_->setChecked(false);
    }
    setStateColumnVisible(false);
    if (bus_) bus_->message(RE(88));
    return;
  }
  setStateColumnVisible(on);
  if (on) refreshStates();
}

int RelayPanel::bank() const {
  return bus_ ? bus_->shownBank() : 0;
}

void RelayPanel::refreshStates() {
  if (!onLine() || !bus_) return;
  for (int k = 1; k <= kRows; ++k) {
    Row& r = rows_[k - 1];
    if (!r.state->isEnabled()) continue;
    const std::string answer =
        bus_->query(relayStateQuery(bank(), r.address->text().toInt()), true);
    if (static_cast<int>(answer.size()) < kBusAnswerStatePos) continue;
    r.state->setChecked(static_cast<unsigned char>(answer[kBusAnswerStatePos - 1]) & 1);
  }
}

void RelayPanel::switchRelay(int k, bool down) {
  const int address = rows_[k - 1].address->text().toInt();
  if (address < 1 || !bus_) return;
  bus_->send(switchOutputFrame(bank(), address, down));
}

// ---- Keys and focus ----------------------------------------------------------------------------

bool RelayPanel::eventFilter(QObject* watched, QEvent* event) {
  for (int k = 1; k <= kRows; ++k) {
    const Row& r = rows_[k - 1];
    if (watched == r.address) {
      if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (typesCharacter(key) && !key->text()[0].isDigit()) return true;  // digits only
      } else if (event->type() == QEvent::FocusOut) {
        // A message box or a popup taking the focus is not leaving the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) addressLeft(k);
      }
    } else if (watched == r.time) {
      if (event->type() == QEvent::KeyPress) return timeKey(k, static_cast<QKeyEvent*>(event));
      if (event->type() == QEvent::FocusOut) convertTime(k);
    } else if (watched == r.state && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        r.state->click();  // toggles, then switches like a click
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orv

namespace orv {

bool RelayPanel::appliesTo(const std::string& model) const {
  return model == kModelRelay;
}

void RelayPanel::connectTo(const EditorSignals& notify) {
  connect(this, &RelayPanel::edited, this, notify.edited);
}

void RelayPanel::collect(ModuleEditorValues& values, const std::string& stored) const {
  if (!collectsFor(values, stored)) return;
  RelayValues& relays = values.ownValuesToFill<RelayValues>();
  for (int k = 1; k <= kRelayRows; ++k) relays.rows[k - 1] = this->values(k);
}

void RelayPanel::applyTexts() {
  onLine_->setText(qs(ownText(OwnText::OnLine)));
  for (int i = 0; i <= 2; ++i)
    findChild<QLabel*>(QString("RePop(%1)").arg(i))->setText(qs(RE(90 + i)));
  // "Function      Time      Label": the spaces placed the words over their columns.
  const QStringList words = qs(RE(90)).split(QRegularExpression("\\s{2,}"), Qt::SkipEmptyParts);
  if (words.size() == 3) {
    findChild<QLabel*>("RePop(0)")->setText(words[0]);
    timeHeading_->setText(words[1]);
    nameHeading_->setText(words[2]);
  }
  for (const Row& r : rows_) {
    const int selected = r.function->currentIndex();
    r.function->clear();
    for (int f = 0; f < 10; ++f) r.function->addItem(qs(RE(160 + f)));
    r.function->setCurrentIndex(selected);
  }
}

void RelayPanel::setOnLineAllowed(bool onBus, bool bankAsStored) {
  setOnLineAllowed(onBus && bankAsStored);
}

void RelayPanel::tick() {
  if (onLine()) refreshStates();
}

void RelayPanel::setChannelAddresses(const std::vector<int>& addresses) {
  for (int k = 1; k <= kRows && k <= static_cast<int>(addresses.size()); ++k)
    rows_[k - 1].address->setText(QString::number(addresses[k - 1]));
}

}  // namespace orv
