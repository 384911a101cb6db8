#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QSet>

class QTimer;
class QWidget;

namespace orv {

// While a panel talks to the bus by itself (a scene started, an IR code sent or learnt), the main
// window's one-second refresh `Tblik` must not query the bus between its frames: it is stopped
// for the object's life and started again however the work ends. With `magenta` the
// communication indicator `Komun` shows the send in magenta until then.
class RefreshPause {
 public:
  RefreshPause(QWidget* inWindow, bool magenta);
  ~RefreshPause();
  RefreshPause(const RefreshPause&) = delete;
  RefreshPause& operator=(const RefreshPause&) = delete;

 private:
  QPointer<QTimer> refresh_;
  QPointer<QWidget> indicator_;
  bool wasActive_ = false;
  QPalette palette_;
  bool filled_ = false;
};

// While a procedure lets the window's events run but must not be interrupted by another
// operation (learning an IR code), the user's clicks, keys and shortcuts aimed at `window` are
// dropped, except those for the widgets in `allowed` (and their children): the window repaints
// and the stop button works. Other top-level windows (a tool window beside it) are not affected.
class InputGate : public QObject {
 public:
  InputGate(QWidget* window, QSet<QWidget*> allowed);
  ~InputGate() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool allowedTarget(QWidget* target) const;

  QPointer<QWidget> window_;
  QSet<QWidget*> allowed_;
};

}  // namespace orv
