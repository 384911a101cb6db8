// The DALI gateway's input lists keep one width whenever the events that fill and lay them out
// come: a list filled a while before the window runs its events again stays where the layout
// put it, at the point a user finds it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QThread>
#include <array>
#include <string>

#include "shell/MainWindow.h"
#include "shell/SimulatedWindow.h"

namespace orv {
namespace {

// A rectangle as a failure names it.
std::string text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

class DaliInputWidthTest : public ::testing::Test, protected test::SimulatedWindow {
 protected:
  void SetUp() override {
    startWindow();
    window->resize(1366, 768);
    window->show();
    QApplication::processEvents();
  }

  QComboBox* list(int k) const {
    return window->findChild<QComboBox*>(QString("StmPriraditAdresa(%1)").arg(k));
  }

  // Every event run, as on an idle machine.
  static void settle() { QTest::qWait(50); }

  // One pass of the event loop, come late: everything posted meanwhile and the timers that are
  // due run in it, but nothing they post in turn, as on a busy machine.
  static void oneLatePass() {
    QThread::msleep(60);
    QApplication::processEvents();
  }

  // The gateway's lists where a settled window shows them, in window coordinates.
  std::array<QRect, 2> settledLists() {
    EXPECT_NE(selectFirst("QVF162"), 0);
    settle();
    std::array<QRect, 2> shown;
    for (int k = 1; k <= 2; ++k) {
      EXPECT_TRUE(list(k)->isVisible());
      EXPECT_GT(list(k)->count(), 0);
      // As wide as its entries, not as the empty list it was before.
      EXPECT_EQ(list(k)->width(), list(k)->sizeHint().width());
      shown[k - 1] = QRect(list(k)->mapTo(window.get(), QPoint()), list(k)->size());
    }
    return shown;
  }

  // Each list fills the place it had when settled: the window finds it at both ends.
  void expectListsAt(const std::array<QRect, 2>& settled) {
    for (int k = 1; k <= 2; ++k) {
      SCOPED_TRACE(k);
      const QRect now(list(k)->mapTo(window.get(), QPoint()), list(k)->size());
      EXPECT_EQ(text(now), text(settled[k - 1]));
      const QRect& place = settled[k - 1];
      for (const QPoint at : {QPoint(place.left() + 2, place.center().y()),
                              QPoint(place.right() - 2, place.center().y())})
        EXPECT_EQ(window->childAt(at), list(k)) << at.x() << "," << at.y();
    }
  }
};

TEST_F(DaliInputWidthTest, ListsFilledBeforeALatePassKeepTheirPlace) {
  const std::array<QRect, 2> settled = settledLists();
  // Another module, then the gateway again: its lists are emptied and filled once more.
  ASSERT_NE(selectFirst("QVD174"), 0);
  settle();
  ASSERT_NE(selectFirst("QVF162"), 0);
  oneLatePass();
  expectListsAt(settled);
  settle();
  expectListsAt(settled);
}

TEST_F(DaliInputWidthTest, ListsRefilledInPlaceKeepTheirPlace) {
  const std::array<QRect, 2> settled = settledLists();
  // The shown gateway read again from its record, as the reload button does.
  QWidget* reload = window->findChild<QWidget*>("Obnovit");
  ASSERT_TRUE(reload && reload->isVisible());
  const QPoint at = reload->mapTo(window.get(), reload->rect().center());
  ASSERT_EQ(window->childAt(at), reload);
  QTest::mouseClick(window->childAt(at), Qt::LeftButton);
  oneLatePass();
  expectListsAt(settled);
}

}  // namespace
}  // namespace orv
