/*
 * Builds and drives the start-time frame, which edits a key's start-time field. Three radio
 * options choose a weekly start, an absolute start or no start, and each shows its own panel: day
 * check boxes, date boxes, or nothing. Hour and minute boxes with arrow buttons sit below the
 * panels. Each user change builds a new field from `field_` with the StartTime helpers and passes
 * it through `store()` to the store callback. `showField` then redraws the boxes, days and summary
 * from that field, with `loading_` set so the handlers ignore the redraw. A refused edit goes to
 * the message callback and nothing is stored.
 */
#include "StartTimeFrame.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controlunit/StartTime.h"
#include "text/LanguageData.h"
#include "text/Texts.h"
#include "widgets/QtText.h"

namespace orv {

namespace {

constexpr int kTextOptions = 505;  // 505 weekly, 506 absolute, 507 none
constexpr int kTextMonday = 508;   // 508 to 513 Monday to Saturday
constexpr int kTextSunday = 514;
constexpr int kTextDate = 516;
constexpr int kTextYear = 517;
constexpr int kTextTime = 532;
constexpr int kTextClose = 527;

// Looks up the language text of the number. When that text parses as a caption entry, only its
// caption part is returned; otherwise the raw text is returned.
QString caption(int number) {
  const auto entry = parseCaptionEntry(number, RE(number));
  return qs(entry ? entry->caption : RE(number));
}

// Day 0 is Sunday and gives 514. Days 1 to 6 give 508 to 513, so day 3 gives 510.
int dayText(int day) {
  return day == 0 ? kTextSunday : kTextMonday + day - 1;
}

// Where the focus goes when a box is full: year to day, month to year, day to month, hour to
// minute, minute to hour.
constexpr std::array<int, kStartFields> kNextBox{kStartDay, kStartYear, kStartMonth, kStartMinute,
                                                 kStartHour};

// The number at the start of a box's text; -1 when it does not start with a digit.
int boxNumber(const QString& text) {
  // Only leading digits count: "07x" gives 7, while "x7" and "" give -1. Starting at -1 keeps "no
  // digits" apart from a real 0.
  int n = -1;
  for (QChar c : text) {
    if (!c.isDigit()) break;
    n = (n < 0 ? 0 : n * 10) + c.digitValue();
  }
  return n;
}

// Pads with a zero to two places, so 5 gives "05". Numbers above 99 keep all their digits.
QString twoDigits(int n) {
  return QString("%1").arg(n, 2, 10, QChar('0'));
}

}  // namespace

StartTimeFrame::StartTimeFrame(QWidget* parent) : QFrame(parent) {
  setObjectName("OvlFrCasS");
  setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  column->setSpacing(4);

  auto* optionRow = new QHBoxLayout;
  // Index i of an option equals the int value of its StartMode. `showField` and `chooseOption`
  // both rely on this when they cast between the two.
  for (int i = 0; i < 3; ++i) {
    options_[i] = new QRadioButton(this);
    options_[i]->setObjectName(QString("OVLCasSVyb(%1)").arg(i));
    optionRow->addWidget(options_[i]);
    connect(options_[i], &QRadioButton::clicked, this, [this, i] { chooseOption(i); });
  }
  optionRow->addStretch();
  column->addLayout(optionRow);

  // Each box starts at "99", holds two characters and is watched by this frame's event filter for
  // padding and select-all. Its two auto-repeating arrows call `step` with +1 and -1.
  const auto makeBox = [this](int i, QWidget* holder, QHBoxLayout* row) {
    boxes_[i] = new QLineEdit("99", holder);
    boxes_[i]->setObjectName(QString("OVLFrCasSDATE(%1)").arg(i));
    boxes_[i]->setMaxLength(2);
    boxes_[i]->setAlignment(Qt::AlignCenter);
    boxes_[i]->setFixedWidth(fontMetrics().horizontalAdvance("00") + 14);
    boxes_[i]->installEventFilter(this);
    connect(boxes_[i], &QLineEdit::textEdited, this, [this, i] { boxEdited(i); });
    auto* arrows = new QWidget(holder);
    arrows->setObjectName(QString("PosuvaC(%1)").arg(i));
    auto* updown = new QVBoxLayout(arrows);
    updown->setContentsMargins(0, 0, 0, 0);
    updown->setSpacing(0);
    for (int d : {1, -1}) {
      auto* b = new QToolButton(arrows);
      b->setArrowType(d > 0 ? Qt::UpArrow : Qt::DownArrow);
      // Each arrow is half the box's height, so the pair stacks to the box's height.
      b->setFixedSize(14, boxes_[i]->sizeHint().height() / 2);
      b->setAutoRepeat(true);
      updown->addWidget(b);
      connect(b, &QToolButton::clicked, this, [this, i, d] { step(i, d); });
    }
    row->addWidget(boxes_[i]);
    row->addWidget(arrows);
  };

  // Panel 0: the days of a weekly start.
  panels_[0] = new QWidget(this);
  auto* days = new QGridLayout(panels_[0]);
  days->setContentsMargins(0, 0, 0, 0);
  days->setHorizontalSpacing(8);
  days->setVerticalSpacing(0);
  // Monday first, Sunday last, as a week reads.
  for (int n = 0; n < 7; ++n) {
    // As n runs 0 to 6, day = (n+1)%7 places Monday (1) first and Sunday (0) last. Row n%4 and
    // column n/4 put Monday to Thursday in the first column and Friday to Sunday in the second.
    // `days_` is indexed by day number, so bit d of the mask matches `days_[d]`.
    const int day = (n + 1) % 7;
    days_[day] = new QCheckBox(panels_[0]);
    days_[day]->setObjectName(QString("OvlCasSdny(%1)").arg(day));
    days->addWidget(days_[day], n % 4, n / 4);
    connect(days_[day], &QCheckBox::clicked, this, [this] { dayClicked(); });
  }
  // Panel 1: the date of an absolute start.
  panels_[1] = new QWidget(this);
  auto* date = new QHBoxLayout(panels_[1]);
  date->setContentsMargins(0, 0, 0, 0);
  date->setSpacing(2);
  auto* dateCaption = new QLabel(panels_[1]);
  dateCaption->setObjectName("StPop(20)");
  date->addWidget(dateCaption);
  makeBox(kStartDay, panels_[1], date);
  date->addWidget(new QLabel(".", panels_[1]));
  makeBox(kStartMonth, panels_[1], date);
  date->addSpacing(10);
  auto* yearCaption = new QLabel(panels_[1]);
  yearCaption->setObjectName("StPop(21)");
  date->addWidget(yearCaption);
  makeBox(kStartYear, panels_[1], date);
  date->addStretch();
  // Panel 2: nothing to edit; it stands where the time boxes would be.
  panels_[2] = new QWidget(this);
  panels_[2]->setObjectName("OVLCasSAbs(2)");
  panels_[0]->setObjectName("OVLCasSAbs(0)");
  panels_[1]->setObjectName("OVLCasSAbs(1)");
  // The panels are added in index order, so `showPanel(option)` shows the panel of that option.
  for (QWidget* p : panels_) column->addWidget(p);

  auto* time = new QWidget(this);
  time->setObjectName("OvlCasSTimeRow");
  auto* timeRow = new QHBoxLayout(time);
  timeRow->setContentsMargins(0, 0, 0, 0);
  timeRow->setSpacing(2);
  auto* timeCaption = new QLabel(time);
  timeCaption->setObjectName("StPop(19)");
  timeRow->addWidget(timeCaption);
  makeBox(kStartHour, time, timeRow);
  timeRow->addWidget(new QLabel(":", time));
  makeBox(kStartMinute, time, timeRow);
  timeRow->addStretch();
  column->addWidget(time);

  close_ = new QPushButton(this);
  close_->setObjectName("OVLCasSClose");
  // "Close" only hides the frame. Every edit has already been stored.
  connect(close_, &QPushButton::clicked, this, &QWidget::hide);
  auto* closeRow = new QHBoxLayout;
  closeRow->addStretch();
  closeRow->addWidget(close_);
  column->addLayout(closeRow);
  // Until the first field arrives, the frame shows the no-start panel and hides the time row.
  retranslate();
  showPanel(2);
}

void StartTimeFrame::retranslate() {
  for (int i = 0; i < 3; ++i) options_[i]->setText(caption(kTextOptions + i));
  for (int d = 0; d < 7; ++d) days_[d]->setText(caption(dayText(d)));
  if (auto* l = findChild<QLabel*>("StPop(19)")) l->setText(caption(kTextTime));
  if (auto* l = findChild<QLabel*>("StPop(20)")) l->setText(caption(kTextDate));
  if (auto* l = findChild<QLabel*>("StPop(21)")) l->setText(caption(kTextYear));
  close_->setText(caption(kTextClose));
  // The summary beside the start button is language text too.
  if (!summary_.isEmpty()) {
    summary_ = qs(startTimeSummary(field_));
    emit summaryChanged(summary_);
  }
}

void StartTimeFrame::showPanel(int option) {
  for (int i = 0; i < 3; ++i) panels_[i]->setVisible(i == option);
  // With no start there is no time to edit: the empty panel stands in for the time boxes.
  if (auto* time = findChild<QWidget*>("OvlCasSTimeRow")) time->setVisible(option != 2);
}

void StartTimeFrame::showField(const std::string& field, bool force) {
  // `shownOnce_` makes the first call always fill the frame, even when `field` equals the initial
  // empty `field_`.
  if (shownOnce_ && field == field_ && !force) return;
  shownOnce_ = true;
  field_ = field;
  // While `loading_` is set, `chooseOption`, `dayClicked`, `boxEdited` and `step` store nothing.
  loading_ = true;
  const StartMode mode = startModeOf(field);
  // With no start, the boxes and day ticks keep their last values, so choosing an option again
  // shows them as they were.
  if (mode != StartMode::None) {
    for (int i = kStartFields - 1; i >= 0; --i) {
      const QString text = QString::fromLatin1(startFieldText(field, i).c_str());
      const int shown = boxNumber(boxes_[i]->text());
      // A box is rewritten only when its number differs or it has none. A box showing "7" while
      // the field holds "07" keeps its text.
      if (shown < 0 || shown != boxNumber(text)) boxes_[i]->setText(text);
    }
    const int mask = dayMaskOf(field);
    // A day is ticked only for a weekly start whose mask has bit d set. For example, mask 3 ticks
    // Sunday and Monday.
    for (int d = 0; d < 7; ++d) days_[d]->setChecked(mode == StartMode::Weekly && (mask >> d) & 1);
  }
  const int option = static_cast<int>(mode);
  options_[option]->setChecked(true);
  showPanel(option);
  summary_ = qs(startTimeSummary(field));
  loading_ = false;
  emit summaryChanged(summary_);
}

void StartTimeFrame::store(const std::string& field) {
  // The field is shown again from what was handed to the store. If it equals `field_`, `showField`
  // returns at once.
  if (store_) store_(field);
  showField(field);
}

void StartTimeFrame::chooseOption(int i) {
  // The panel switches even while loading, so `showField` can use this path's visuals without
  // storing.
  showPanel(i);
  if (loading_ || i < 0 || i > 2) return;
  options_[i]->setChecked(true);
  std::string next = withStartMode(field_, static_cast<StartMode>(i));
  if (i == static_cast<int>(StartMode::Absolute)) {
    // The year a weekly start leaves in the first field is its day mask: an absolute start
    // takes the year shown in the year box when it can be stored, else year 00.
    const std::string year = boxes_[kStartYear]->text().toStdString();
    next = withStartField(next, kStartYear,
                          boxNumber(qs(year)) >= 0 && startYearAllowed(year) ? year : "00");
  }
  store(next);
}

void StartTimeFrame::dayClicked() {
  if (loading_) return;
  int mask = 0;
  for (int d = 0; d < 7; ++d)
    if (days_[d]->isChecked()) mask |= 1 << d;
  store(withDayMask(field_, mask));
}

void StartTimeFrame::boxEdited(int box) {
  if (loading_) return;
  const std::string text = boxes_[box]->text().toStdString();
  // A first digit 8 or 9 begins a year from 80 on, which would read back as a weekly start:
  // the box goes back to the stored year and nothing is stored.
  const bool refused =
      !startYearAllowed(text) || (text.size() == 1 && !startYearAllowed(text + "0"));
  // The year check applies only to the year box of an absolute start.
  if (box == kStartYear && startModeOf(field_) == StartMode::Absolute && refused) {
    boxes_[box]->setText(QString::fromLatin1(startFieldText(field_, kStartYear).c_str()));
    if (message_) message_(startYearMessage());
    return;
  }
  std::string next = withStartField(field_, box, text);
  // For any other problem the box keeps the typed text, the message is shown and nothing is
  // stored.
  if (const auto problem = startTimeProblem(next, startModeOf(field_))) {
    if (message_) message_(*problem);
    return;
  }
  store(next);
  QLineEdit* edited = boxes_[box];
  // A full box passes the focus to its `kNextBox` entry, but only when that box and the frame are
  // both visible.
  if (edited->text().size() == 2) {
    QLineEdit* next = boxes_[kNextBox[box]];
    if (next->isVisibleTo(this) && isVisible()) next->setFocus(Qt::TabFocusReason);
  }
}

void StartTimeFrame::padBox(int box) {
  QLineEdit* b = boxes_[box];
  // Examples: "7" becomes "07" and "" becomes "00". This runs on focus-out and after each arrow
  // step.
  if (b->text().size() >= 2) return;
  const QString padded = ("00" + b->text()).right(2);
  b->setText(padded);
}

void StartTimeFrame::step(int box, int delta) {
  if (box < 0 || box >= kStartFields) return;
  const StartFieldRange range = kStartFieldRanges[box];
  int n = boxNumber(boxes_[box]->text());
  // An unreadable or out-of-range number jumps to the low end when stepping up and to the high end
  // when stepping down.
  if (n < range.low || n > range.high)
    n = delta > 0 ? range.low : range.high;
  else
    n += delta;
  // Stepping wraps around: from high, +1 gives low, and from low, -1 gives high.
  if (n > range.high) n = range.low;
  if (n < range.low) n = range.high;
  boxes_[box]->setText(twoDigits(n));
  padBox(box);
  // With no start set, the box changes only on screen and nothing is stored.
  if (!loading_ && startModeOf(field_) != StartMode::None) boxEdited(box);
}

bool StartTimeFrame::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < kStartFields; ++i) {
    if (watched != boxes_[i]) continue;
    // A box is padded when it is left. Its text is selected when it is entered, so typing replaces
    // it. The base filter still runs, so the box gets its events.
    if (event->type() == QEvent::FocusOut) padBox(i);
    if (event->type() == QEvent::FocusIn) boxes_[i]->selectAll();
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace orv
