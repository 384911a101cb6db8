#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace orv {

// A pair of arrow buttons that steps the number in a buddy text box between 0 and a maximum
// (the up-down control beside address and bank boxes). Clicking an arrow moves the focus to
// the box it changes.
class UpDown : public QWidget {
  Q_OBJECT
 public:
  explicit UpDown(QLineEdit* buddy, QWidget* parent = nullptr);
  void setMaximum(int maximum) { maximum_ = maximum; }
  int maximum() const { return maximum_; }
  void setMinimum(int minimum) { minimum_ = minimum; }
  int minimum() const { return minimum_; }
  // Steps the buddy's number by one (within the range) and gives the buddy the focus.
  void step(int direction);

 private:
  QLineEdit* buddy_;
  int minimum_ = 0;
  int maximum_ = 99;
};

}  // namespace orv
