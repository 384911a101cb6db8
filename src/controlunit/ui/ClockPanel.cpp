/*
 * A clock frame for one control unit that shows the unit's and the PC's time, sets the unit's
 * clock from the PC or from typed text, and holds the daylight-saving check box. open reads the
 * unit once and starts a 200 ms timer, whose tick refreshes both times and recolours the set-time
 * button, and closeFrame stops that timer. Bus access needs bus_ and serial_ to be set, and each
 * clock write runs inside a WriteOperation whose change call can stop it. The check box keeps a
 * previous value, so that a change can be marked and reported through daylightSavingChanged.
 */
#include "ClockPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "text/LanguageData.h"
#include "text/Texts.h"
#include "tree/BusServices.h"
#include "widgets/ChangeMarks.h"
#include "widgets/QtText.h"

namespace orv {

namespace {

constexpr int kTextErrorTime = 134;
constexpr int kTextUnitTime = 524;
constexpr int kTextPcTime = 525;
constexpr int kTextSynchronize = 526;
constexpr int kTextClose = 527;
constexpr int kTextDaylightSaving = 572;
constexpr int kTextTitle = 528;
// The frame's back colour (&HC0FFFF).
const QColor kFrameColour(0xFF, 0xFF, 0xC0);

QString caption(int number) {
  const auto entry = parseCaptionEntry(number, RE(number));
  // Falls back to the raw text when the caption entry cannot be parsed.
  return qs(entry ? entry->caption : RE(number));
}

}  // namespace

// pcNow_ supplies the PC time, and both tick and synchronize read the clock through it.
ClockPanel::ClockPanel(QWidget* parent) : QGroupBox(parent), pcNow_(localClockTimeNow) {
  setObjectName("OVLNasCas");
  setTitle(caption(kTextTitle));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kFrameColour);
  setPalette(palette);
  setAutoFillBackground(true);

  auto* grid = new QGridLayout(this);
  auto* unitCaption = new QLabel(caption(kTextUnitTime), this);
  unitCaption->setObjectName("Popis(13)");
  unitTime_ = new QLabel(this);
  unitTime_->setObjectName("OVLcasJ");
  auto* pcCaption = new QLabel(caption(kTextPcTime), this);
  pcCaption->setObjectName("Popis(14)");
  pcTime_ = new QLabel(this);
  pcTime_->setObjectName("OVLcasPC");
  daylight_ = new QCheckBox(caption(kTextDaylightSaving), this);
  daylight_->setObjectName("OvlCasLetni");
  typed_ = new QLineEdit(this);
  typed_->setObjectName("OVLNasZadej");
  typed_->setPlaceholderText("dd.mm.yy hh:nn:ss");
  typedOk_ = new QPushButton("OK", this);
  typedOk_->setObjectName("OVLNasZaOK");
  synchronize_ = new QPushButton(caption(kTextSynchronize), this);
  synchronize_->setObjectName("OVLNasSyn");
  close_ = new QPushButton(caption(kTextClose), this);
  close_->setObjectName("OVLNasZav");
  grid->addWidget(unitCaption, 0, 0);
  grid->addWidget(unitTime_, 0, 1);
  grid->addWidget(pcCaption, 1, 0);
  grid->addWidget(pcTime_, 1, 1);
  grid->addWidget(typed_, 2, 0);
  grid->addWidget(typedOk_, 2, 1);
  grid->addWidget(synchronize_, 3, 0);
  grid->addWidget(close_, 3, 1);
  grid->addWidget(daylight_, 4, 0, 1, 2);

  timer_ = new QTimer(this);
  timer_->setObjectName("OVLCasTim");
  timer_->setInterval(kClockTimerMs);
  connect(timer_, &QTimer::timeout, this, &ClockPanel::tick);
  connect(synchronize_, &QPushButton::clicked, this, &ClockPanel::synchronize);
  connect(typedOk_, &QPushButton::clicked, this, &ClockPanel::sendTyped);
  connect(typed_, &QLineEdit::returnPressed, this, &ClockPanel::sendTyped);
  connect(close_, &QPushButton::clicked, this, &ClockPanel::closeFrame);
  // clicked fires only on a user action and not on setChecked, so loading values does not report a
  // change.
  connect(daylight_, &QCheckBox::clicked, this, [this] {
    markDaylightSaving();
    emit daylightSavingChanged();
  });
  // The frame stays hidden until open is called.
  hide();
}

void ClockPanel::open() {
  // The unit is read once before the timer starts, so its label is filled at once rather than
  // after the first interval.
  readUnit();
  timer_->start();
  show();
  raise();
}

void ClockPanel::closeFrame() {
  timer_->stop();
  hide();
}

bool ClockPanel::timerRunning() const {
  return timer_->isActive();
}

void ClockPanel::readUnit() {
  if (!bus_ || serial_.empty()) {
    // Without a bus or a serial, the unit counts as unreadable, which turns the button red on the
    // next tick.
    unit_.reset();
    return;
  }
  const std::string answer = bus_->query(clockReadCommand(serial_), true);
  unit_ = parseClockAnswer(answer);
  // A unit that does not answer leaves the label as it was; an answer that is no date shows
  // what came.
  if (unit_)
    unitTime_->setText(qs(formatClockTime(*unit_)));
  else if (!answer.empty())
    unitTime_->setText(QString::fromLatin1(clockAnswerText(answer).c_str()));
}

void ClockPanel::tick() {
  const ClockTime pc = pcNow_();
  pcTime_->setText(qs(formatClockTime(pc)));
  readUnit();
  showRed(clockNeedsSetting(unit_, pc));
}

void ClockPanel::showRed(bool red) {
  // The state is kept even when no button is attached.
  red_ = red;
  if (!setTimeButton_) return;
  // Red, or back to the button face colour of the application's palette.
  QPalette palette;
  if (red) palette.setColor(QPalette::Button, Qt::red);
  setTimeButton_->setPalette(palette);
  setTimeButton_->setAutoFillBackground(red);
  setTimeButton_->setProperty("setTimeRed", red);
}

void ClockPanel::synchronize() {
  if (!bus_ || serial_.empty()) return;
  WriteOperation op(bus_->writeGuard(), operation::kClockSet);
  // When change reports false, nothing is sent.
  if (!op.change(serial_)) return;
  bus_->query(clockSetCommand(serial_, pcNow_()), true);
}

void ClockPanel::sendTyped() {
  const auto t = parseTypedClockTime(typed_->text().toStdString());
  if (!t) {
    // An unparsable entry is reported even when no unit is selected, while a valid entry still
    // needs both a bus and a serial to be sent.
    if (bus_) bus_->message(RE(kTextErrorTime));
    return;
  }
  if (!bus_ || serial_.empty()) return;
  WriteOperation op(bus_->writeGuard(), operation::kClockSet);
  if (!op.change(serial_)) return;
  bus_->query(clockSetCommand(serial_, *t), true);
}

void ClockPanel::loadDaylightSaving(bool on, bool previous) {
  // The previous value is stored before setChecked, so markDaylightSaving compares the box against
  // the loaded state.
  setPreviousValue(daylight_, previous ? "1" : "0");
  daylight_->setChecked(on);
  markDaylightSaving();
}

bool ClockPanel::daylightSaving() const {
  return daylight_->isChecked();
}

void ClockPanel::markDaylightSaving() {
  const QString previous = previousValue(daylight_);
  // The box is marked when its current "1" or "0" differs from the stored previous value.
  markControl(daylight_, (daylight_->isChecked() ? "1" : "0") != previous, previous);
}

}  // namespace orv
