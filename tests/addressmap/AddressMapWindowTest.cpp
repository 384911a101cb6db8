// The address check window on the main window over the simulated demo bus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "SimBus.h"
#include "addressmap/ui/AddressMapWindow.h"
#include "check/AddressCheck.h"
#include "shell/SimulatedWindow.h"
#include "shell/StatusPanels.h"
#include "support/DemoRecords.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

class AddressMapWindowTest : public ::testing::Test, public test::SimulatedWindow {
 protected:
  // Each test gets a fresh main window on the simulated demo bus.
  void SetUp() override { startWindow(); }

  // The window is found by its object name "Ad" after the menu action fires. If it is missing, a
  // failure is recorded and null is returned, so callers stop at ASSERT_TRUE.
  AddressMapWindow* openByF4() {
    window->action("menChec")->trigger();
    auto* ad = window->findChild<AddressMapWindow*>("Ad");
    EXPECT_NE(ad, nullptr);
    if (ad) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(ad));
    }
    return ad;
  }

  // The list row whose line starts with the text.
  int rowStarting(AddressMapWindow* ad, const QString& start, const QString& serial) {
    for (int i = 0; i < ad->list()->count(); ++i) {
      const QString t = ad->list()->item(i)->text();
      if (t.startsWith(start) && t.mid(25, 5) == serial) return i;
    }
    ADD_FAILURE() << start.toStdString() << " " << serial.toStdString();
    return -1;
  }

  // Nodes are numbered from 1 to count inclusive. The first node marked "ONL" whose record starts
  // with the serial wins, and 0 means none matched.
  int nodeOf(const std::string& serial) {
    const DeviceTree& tree = window->treeModel();
    for (int i = 1; i <= tree.count(); ++i)
      if (tree.node(i).marker() == "ONL" && tree.node(i).record().rfind(serial, 0) == 0) return i;
    return 0;
  }
};

TEST_F(AddressMapWindowTest, OpensWithTheCheckFilledAndTheFirstLineSelected) {
  AddressMapWindow* ad = openByF4();
  ASSERT_TRUE(ad);
  EXPECT_TRUE(ad->isVisible());
  EXPECT_EQ(ad->windowTitle(), "Address check");
  // The window must show exactly what addressMapContents gives for the same tree, row for row and
  // line for line.
  const AddressCheckResult check = KontrolAdr(window->treeModel());
  const AddressMapContents want = addressMapContents(check);
  for (int i = 0; i < kOccupancyRows; ++i) EXPECT_EQ(ad->row(i)->text(), qs(want.rows[i])) << i;
  ASSERT_EQ(ad->list()->count(), static_cast<int>(want.list.size()));
  for (int i = 0; i < ad->list()->count(); ++i)
    EXPECT_EQ(ad->list()->item(i)->text(), qs(want.list[i]));
  EXPECT_EQ(ad->list()->currentRow(), 0);
  EXPECT_TRUE(ad->cursor()->isVisible());
  // Every label from the language table.
  EXPECT_EQ(ad->findChild<QLabel*>("AdPop(6)")->text(), "Address");
  EXPECT_EQ(ad->findChild<QLabel*>("AdPop(9)")->text(), "Bank");
  EXPECT_EQ(ad->findChild<QLabel*>("AdListHeading")->text(),
            "Bank  Addr.      Status          Interface   Serial n. Channel");
  // The OK button closes it.
  QTest::mouseClick(ad->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  EXPECT_FALSE(ad->isVisible());
}

TEST_F(AddressMapWindowTest, StatusPanelTwoOpensIt) {
  QTest::mouseClick(window->statusPanels()->panel(2), Qt::LeftButton);
  auto* ad = window->findChild<AddressMapWindow*>("Ad");
  ASSERT_TRUE(ad);
  EXPECT_TRUE(ad->isVisible());
}

TEST_F(AddressMapWindowTest, RowsAndCursorFollowTheSelectedLine) {
  AddressMapWindow* ad = openByF4();
  ASSERT_TRUE(ad);
  struct Case {
    QString start;  // sheet, bank, address
    std::string serial;
    bool dimmers;
    int rowLabel;
    int column;
  };
  // Lines on sheet 'A' are dimmer lines: they show the dimmer rows in place of the relay rows, the
  // AdPop(11) heading in place of AdPop(10), and AdPrikr(0). The lower rows stay visible for every
  // line.
  const std::vector<Case> cases = {
      {"D0 03", test::demo::kRelay, false, 0, 3},
      {"A1 04", test::demo::kDimmer2, true, 21, 4},
      {"D2 04", test::demo::kIr, false, 2, 4},
      {"A3 01", test::demo::kDali, true, 23, 1},
  };
  // With the font as it comes and with a larger one: the cursor lies on the line's cell.
  for (const int pointSize : {0, 17}) {
    // The enlarged font is set once on every row and kept for the remaining cases. This checks
    // that the cursor still lands on the line's cell after the rows' text widths change.
    if (pointSize > 0)
      for (int i = 0; i < kOccupancyRows; ++i) {
        QFont f = ad->row(i)->font();
        f.setPointSize(pointSize);
        ad->row(i)->setFont(f);
      }
    for (const Case& c : cases) {
      const int row = rowStarting(ad, c.start, qs(c.serial));
      ASSERT_GE(row, 0);
      ad->list()->setCurrentRow(row);
      // Lets the window finish reacting to the new current row before the test reads visibility
      // and the cursor.
      QApplication::processEvents();
      const std::string what = c.start.toStdString() + " at size " + std::to_string(pointSize);
      for (int b = 0; b < kBanks; ++b) {
        EXPECT_EQ(ad->row(kRelayRowLabel + b)->isVisible(), !c.dimmers) << what;
        EXPECT_EQ(ad->row(kDimmerRowLabel + b)->isVisible(), c.dimmers) << what;
        EXPECT_TRUE(ad->row(kLowerRowLabel + b)->isVisible()) << what;
      }
      EXPECT_EQ(ad->findChild<QLabel*>("AdPop(10)")->isVisible(), !c.dimmers) << what;
      EXPECT_EQ(ad->findChild<QLabel*>("AdPop(11)")->isVisible(), c.dimmers) << what;
      EXPECT_EQ(ad->findChild<QWidget*>("AdPrikr(0)")->isVisible(), c.dimmers) << what;
      EXPECT_EQ(ad->cellUnderCursor(c.rowLabel), c.column) << what;
      EXPECT_EQ(ad->cursor()->text(), "x") << what;
    }
  }
}

TEST_F(AddressMapWindowTest, ChoosingALineSelectsTheModuleAndFocusesTheChannel) {
  struct Case {
    const char* how;
    QString start;
    std::string serial;
    QString control;
  };
  // Choosing a line closes the window, so each case reopens it. Both Enter and a double-click
  // select the module's node in the session and focus the channel's control; an empty control
  // means only the node is checked.
  const std::vector<Case> cases = {
      // The demo dimmer's function shows no enable box: its function box takes the focus.
      {"double-click", "A1 04", test::demo::kDimmer2, "StmFun(2)"},
      {"enter", "D0 05", test::demo::kRelay, "RelFun(5)"},
      {"double-click", "A3 01", test::demo::kDali, "StmFun(1)"},
      // The IR panel has no channel name boxes yet: the module is selected all the same.
      {"enter", "D2 04", test::demo::kIr, ""},
  };
  for (const Case& c : cases) {
    AddressMapWindow* ad = openByF4();
    ASSERT_TRUE(ad);
    const int row = rowStarting(ad, c.start, qs(c.serial));
    ASSERT_GE(row, 0);
    ad->list()->setCurrentRow(row);
    if (std::string(c.how) == "enter") {
      QTest::keyClick(ad->list(), Qt::Key_Return);
    } else {
      // The item must be scrolled into view, or its rectangle may lie outside the viewport and the
      // clicks would miss it.
      ad->list()->scrollToItem(ad->list()->item(row));
      QApplication::processEvents();
      const QRect r = ad->list()->visualItemRect(ad->list()->item(row));
      // A double-click is a press and release, then the double-click on the same item.
      QTest::mouseClick(ad->list()->viewport(), Qt::LeftButton, {}, r.center());
      QTest::mouseDClick(ad->list()->viewport(), Qt::LeftButton, {}, r.center());
    }
    EXPECT_FALSE(ad->isVisible()) << c.how;
    // nodeOf finds the node by serial, independently of the list line, so the test does not depend
    // on the list's node field.
    EXPECT_EQ(window->session().currentNode(), nodeOf(c.serial)) << c.how;
    if (c.control.isEmpty()) continue;
    QWidget* focused = window->focusWidget();
    ASSERT_TRUE(focused) << c.how;
    EXPECT_EQ(focused->objectName(), c.control) << c.how;
  }
}

}  // namespace
}  // namespace orv
