/*
 * Two scoped guards for work that runs while the window's events keep flowing. RefreshPause finds
 * the window's refresh timer and, optionally, its indicator by object name. Its constructor stops
 * the timer and tints the indicator, and its destructor undoes both, so its lifetime bounds the
 * work. InputGate installs itself as an application-wide event filter on construction and removes
 * itself on destruction. In between it swallows user input aimed at one top-level window unless
 * the target lies inside an allowed widget.
 */
#include "widgets/BusActivity.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace orv {

// A null window, or one without a top level, leaves every member empty, so the destructor restores
// nothing.
RefreshPause::RefreshPause(QWidget* inWindow, bool magenta) {
  QWidget* top = inWindow ? inWindow->window() : nullptr;
  if (!top) return;
  refresh_ = top->findChild<QTimer*>("Tblik");
  // Only a timer that was running is restarted later; one that was already stopped stays stopped.
  if (refresh_ && refresh_->isActive()) {
    wasActive_ = true;
    refresh_->stop();
  }
  if (!magenta) return;
  indicator_ = top->findChild<QWidget*>("Komun");
  if (!indicator_) return;
  // The palette and fill flag are saved before the tint so the destructor can restore them;
  // repaint paints now instead of waiting for the event loop.
  palette_ = indicator_->palette();
  filled_ = indicator_->autoFillBackground();
  QPalette shown = palette_;
  shown.setColor(QPalette::Window, Qt::magenta);
  indicator_->setPalette(shown);
  indicator_->setAutoFillBackground(true);
  indicator_->repaint();
}

RefreshPause::~RefreshPause() {
  if (indicator_) {
    indicator_->setPalette(palette_);
    indicator_->setAutoFillBackground(filled_);
  }
  // The QPointer members turn null if the timer or indicator was deleted meanwhile, and then
  // nothing is touched.
  if (refresh_ && wasActive_) refresh_->start();
}

InputGate::InputGate(QWidget* window, QSet<QWidget*> allowed)
    : window_(window), allowed_(std::move(allowed)) {
  qApp->installEventFilter(this);
}

InputGate::~InputGate() {
  qApp->removeEventFilter(this);
}

// Walks up the parent chain, so a child of an allowed widget is allowed too.
bool InputGate::allowedTarget(QWidget* target) const {
  for (QWidget* w = target; w; w = w->parentWidget())
    if (allowed_.contains(w)) return true;
  return false;
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
  // Once the window is destroyed the QPointer is null and every event passes.
  if (!window_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu: {
      auto* target = qobject_cast<QWidget*>(watched);
      // Returning true drops the event: only input to widgets of the gated window outside the
      // allowed set is eaten.
      return target && target->window() == window_ && !allowedTarget(target);
    }
    case QEvent::Shortcut: {
      // A menu entry's or a button's key: the action's widgets decide where it belongs.
      if (auto* target = qobject_cast<QWidget*>(watched))
        return target->window() == window_ && !allowedTarget(target);
      // The first widget among the action's ancestors decides, without consulting the allowed set,
      // so every shortcut of an action owned within the window is dropped.
      if (auto* action = qobject_cast<QAction*>(watched)) {
        for (QObject* o = action->parent(); o; o = o->parent())
          if (auto* w = qobject_cast<QWidget*>(o)) return w->window() == window_;
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace orv
