/*
 * Builds the status bar as a row of six sunken label panels plus a progress bar, with small
 * pictures placed as children inside panels 2 to 5. One event filter turns mouse releases on the
 * panels and pictures into signals. Panel 1 stretches and the others have fixed widths. The
 * indicator colours a small square in panel 2, and the status text, indicator and progress each
 * repaint at once.
 */
#include "shell/StatusPanels.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <algorithm>

#include "check/AddressCheck.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

// A fixed-size label showing the icon rendered at that size, so it exactly fills the area it is
// placed on.
QLabel* picture(const QString& name, const QString& file, QSize size, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setPixmap(QIcon(file).pixmap(size));
  l->setFixedSize(size);
  return l;
}

}  // namespace

StatusPanels::StatusPanels(QWidget* parent) : QWidget(parent) {
  setObjectName("StatusBar");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  // Width 0 leaves panel 1 unfixed so it takes the row's stretch; the other widths are in pixels.
  const int widths[6] = {0, 190, 34, 26, 26, 60};
  for (int i = 0; i < 6; ++i) {
    auto* p = new QLabel(this);
    p->setObjectName(QString("StatusBarPanel(%1)").arg(i + 1));
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setMinimumHeight(20);
    if (widths[i]) p->setFixedWidth(widths[i]);
    p->installEventFilter(this);
    panels_[i] = p;
    row->addWidget(p, i == 0 ? 1 : 0);
  }
  // Plain text, so a status text is never read as rich text.
  panels_[0]->setTextFormat(Qt::PlainText);
  panels_[1]->setIndent(22);  // room for the indicator at its left

  // Pictures lie over their panels, 3 twips (about a pixel) in from the panel's corner.
  komun_ = new QLabel(panels_[1]);
  komun_->setObjectName("Komun");
  // A 14 by 14 square inset 3 pixels into panel 2; the panel's indent of 22 starts its text to the
  // right of it.
  komun_->setGeometry(3, 3, 14, 14);
  komun_->setAutoFillBackground(true);
  komun_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Starts in the idle colour, the palette's button colour.
  setIndicator(Indicator::Idle);

  flags_[0] = picture("VolbaReci(0)", ":/icons/flag-en.svg", {24, 16}, panels_[2]);
  flags_[0]->setToolTip("English");
  flags_[1] = picture("VolbaReci(1)", ":/icons/flag-cz.svg", {24, 16}, panels_[2]);
  flags_[1]->setToolTip("Czech");
  for (int i = 0; i < 2; ++i) {
    // Both flags lie at the same place in panel 3, the second one on top.
    flags_[i]->move(3, 2);
    flags_[i]->setCursor(Qt::PointingHandCursor);
    flags_[i]->installEventFilter(this);
  }
  openLock_ = picture("ZamekOtevr", ":/icons/lock-open.svg", {16, 16}, panels_[3]);
  openLock_->move(3, 2);
  // The lock and the floppy start hidden.
  openLock_->hide();
  floppy_ = picture("Disketa", ":/icons/floppy.svg", {16, 16}, panels_[4]);
  floppy_->move(3, 2);
  floppy_->hide();
  for (QLabel* picture : {openLock_, floppy_}) {
    picture->setCursor(Qt::PointingHandCursor);
    picture->installEventFilter(this);
  }

  progress_ = new QProgressBar(this);
  progress_->setObjectName("Ukaz");
  progress_->setTextVisible(false);
  progress_->setFixedWidth(160);
  progress_->setMaximumHeight(16);
  progress_->setValue(0);
  row->addWidget(progress_);
}

void StatusPanels::setStatusText(const QString& text) {
  panels_[0]->setText(text);
  panels_[0]->repaint();
}

void StatusPanels::setIndicator(Indicator indicator) {
  indicator_ = indicator;
  // Idle keeps the button colour; a query shows green, a write red and an error blue.
  QColor c = palette().color(QPalette::Button);
  switch (indicator) {
    case Indicator::Query:
      c = QColor(0, 192, 0);
      break;
    case Indicator::Write:
      c = QColor(220, 0, 0);
      break;
    case Indicator::Error:
      c = QColor(0, 0, 255);
      break;
    case Indicator::Idle:
      break;
  }
  QPalette pal = komun_->palette();
  pal.setColor(QPalette::Window, c);
  komun_->setPalette(pal);
  // Painted at once, so the colour shows even while an exchange keeps the event loop from running.
  komun_->repaint();
}

bool StatusPanels::eventFilter(QObject* watched, QEvent* event) {
  // Pictures are tested before panels, and a release on a picture is consumed, so the panel
  // beneath it emits nothing.
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int i = 0; i < 2; ++i) {
      if (watched == flags_[i]) {
        emit flagClicked(i);
        return true;
      }
    }
    if (watched == openLock_) {
      emit openLockClicked();
      return true;
    }
    if (watched == floppy_) {
      emit floppyClicked();
      return true;
    }
    for (int i = 0; i < 6; ++i) {
      if (watched == panels_[i]) {
        // The signal numbers panels from 1, as panel() does.
        emit panelClicked(i + 1);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void StatusPanels::showProgress(int maximum, int value) {
  // A maximum below 1 becomes 1, and the value is clamped to 0..maximum; for example, maximum 0
  // with value 5 shows 1 of 1.
  progress_->setMaximum(std::max(1, maximum));
  progress_->setValue(std::clamp(value, 0, progress_->maximum()));
  progress_->repaint();  // long reads do not return to the event loop
}

void StatusPanels::showConflicts(const AddressCheckResult& result) {
  // panel(2) is the second panel, at index 1.
  panel(2)->setText(qs(result.statusText));
  panel(2)->setToolTip(qs(result.statusToolTip));
}

}  // namespace orv
