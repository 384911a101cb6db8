#include "widgets/BusActivity.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace orv {
namespace {

// A main window's stand-in: the refresh timer, the communication indicator, two buttons and a
// menu key.
struct Window {
  Window() {
    auto* layout = new QVBoxLayout(&top);
    refresh = new QTimer(&top);
    refresh->setObjectName("Tblik");
    // Started, so the test can check that a pause stops the timer and its end restarts it.
    refresh->start(1000);
    indicator = new QWidget(&top);
    indicator->setObjectName("Komun");
    stop = new QPushButton("Stop", &top);
    other = new QPushButton("Other", &top);
    layout->addWidget(indicator);
    layout->addWidget(stop);
    layout->addWidget(other);
    action = new QAction("Reload", &top);
    action->setShortcut(Qt::Key_F5);
    top.addAction(action);
    // Counters record which inputs got through.
    QObject::connect(stop, &QPushButton::clicked, [this] { ++stops; });
    QObject::connect(other, &QPushButton::clicked, [this] { ++others; });
    QObject::connect(action, &QAction::triggered, [this] { ++reloads; });
    top.show();
  }
  QWidget top;
  QTimer* refresh;
  QWidget* indicator;
  QPushButton* stop;
  QPushButton* other;
  QAction* action;
  int stops = 0, others = 0, reloads = 0;
};

TEST(RefreshPause, StopsTheRefreshAndShowsMagentaUntilItEnds) {
  Window w;
  const QColor before = w.indicator->palette().color(QPalette::Window);
  for (bool magenta : {true, false}) {
    {
      // The second argument decides whether the indicator turns magenta; either way the timer
      // stops.
      const RefreshPause paused(w.other, magenta);
      EXPECT_FALSE(w.refresh->isActive());
      EXPECT_EQ(w.indicator->palette().color(QPalette::Window) == QColor(Qt::magenta), magenta);
    }
    EXPECT_TRUE(w.refresh->isActive());
    EXPECT_EQ(w.indicator->palette().color(QPalette::Window), before);
  }
  // A timer that was off stays off.
  w.refresh->stop();
  { const RefreshPause paused(w.other, true); }
  EXPECT_FALSE(w.refresh->isActive());
}

TEST(InputGate, OnlyTheAllowedWidgetTakesInputWhileItStands) {
  Window w;
  QWidget beside;  // another top-level window, e.g. a tool window
  auto* besideButton = new QPushButton("Beside", &beside);
  int besides = 0;
  QObject::connect(besideButton, &QPushButton::clicked, [&] { ++besides; });
  beside.show();
  {
    // Only stop is allowed. Clicks and the Space key on other and the F5 shortcut are swallowed,
    // while the button in the separate window still answers.
    const InputGate gate(&w.top, {w.stop});
    QTest::mouseClick(w.other, Qt::LeftButton);
    QTest::mouseClick(w.stop, Qt::LeftButton);
    QTest::mouseClick(besideButton, Qt::LeftButton);
    w.other->setFocus();
    QTest::keyClick(w.other, Qt::Key_Space);
    // The window is made active so that F5 can reach its action, which makes the swallowed
    // shortcut count.
    QApplication::setActiveWindow(&w.top);
    QTest::keyClick(&w.top, Qt::Key_F5);
  }
  EXPECT_EQ(w.others, 0);
  EXPECT_EQ(w.reloads, 0);
  EXPECT_EQ(w.stops, 1);
  EXPECT_EQ(besides, 1);
  // Gone with the gate: everything answers again.
  QTest::mouseClick(w.other, Qt::LeftButton);
  QApplication::setActiveWindow(&w.top);
  QTest::keyClick(&w.top, Qt::Key_F5);
  EXPECT_EQ(w.others, 1);
  EXPECT_EQ(w.reloads, 1);
}

}  // namespace
}  // namespace orv
