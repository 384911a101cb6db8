/*
 * An arrow-button pair steps an integer in a buddy line edit: each button's click calls step with
 * +1 or -1, and step writes the clamped result back.
 */
#include "widgets/UpDown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace orv {

UpDown::UpDown(QLineEdit* buddy, QWidget* parent) : QWidget(parent), buddy_(buddy) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (const int direction : {1, -1}) {
    auto* b = new QToolButton(this);
    b->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
    b->setAutoRepeat(true);
    b->setFixedSize(16, 11);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, direction] { step(direction); });
    column->addWidget(b);
  }
  setFixedWidth(16);
}

void UpDown::step(int direction) {
  bool ok = false;
  const int value = buddy_->text().toInt(&ok);
  // Text that is not a number restarts at the minimum; "5" stepped up with maximum 5 stays 5.
  const int next = std::clamp(ok ? value + direction : minimum_, minimum_, maximum_);
  buddy_->setFocus(Qt::OtherFocusReason);
  buddy_->setText(QString::number(next));
}

}  // namespace orv
