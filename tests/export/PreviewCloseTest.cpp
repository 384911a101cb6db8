#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include "export/ui/PrintPreviewWindow.h"
#include "shell/SimulatedWindow.h"
#include "tree/ui/DeviceTreeView.h"

namespace orv {
namespace {

// The main window on the demo bus, shown and active, driven by clicks at points of its windows, as
// the window system hands them over (so a window still blocked by a modal one drops them).
class PreviewCloseTest : public ::testing::Test, public test::SimulatedWindow {
 protected:
  void SetUp() override { before = QDir::currentPath(); }
  void TearDown() override {
    window.reset();
    QDir::setCurrent(before);
  }

  void showWindow() {
    window.reset();
    startWindow();
    window->resize(1366, 768);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // A left click on `target` at its centre, given at that point of its top-level window.
  static void clickOn(QWidget* target) {
    QWidget* top = target->window();
    const QPoint point = target->mapTo(top, target->rect().center());
    QWidget* hit = top->childAt(point);
    ASSERT_TRUE(hit == target || target->isAncestorOf(hit)) << "something lies over the target";
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, point);
    QApplication::processEvents();
  }

  // A left click on the tree's line of the node, at its point of the main window.
  void clickNode(int node) {
    DeviceTreeView* tree = window->tree();
    QTreeWidgetItem* item = tree->item(node);
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    QApplication::processEvents();
    const QRect line = tree->visualItemRect(item);
    ASSERT_TRUE(line.isValid());
    const QPoint point = tree->viewport()->mapTo(window.get(), line.center());
    ASSERT_TRUE(tree->isAncestorOf(window->childAt(point)));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
    QApplication::processEvents();
  }

  // Opens the Functions menu at its title in the menu bar and clicks the entry in it.
  void clickFunction(const char* entry) {
    QMenuBar* bar = window->menuBar();
    auto* menu = window->findChild<QMenu*>("MenPop");
    ASSERT_NE(menu, nullptr);
    const QPoint title = bar->actionGeometry(menu->menuAction()).center();
    ASSERT_EQ(window->childAt(bar->mapTo(window.get(), title)), bar);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, bar->mapTo(window.get(), title));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* a = window->findChild<QAction*>(entry);
    ASSERT_NE(a, nullptr) << entry;
    ASSERT_TRUE(a->isVisible() && a->isEnabled()) << entry;
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(a).center());
    QApplication::processEvents();
  }

  // "Print ..." of the Functions menu on the bus root; the preview, active.
  PrintPreviewWindow* openPreview() {
    clickNode(1);
    EXPECT_EQ(window->tree()->currentNode(), 1);
    clickFunction("menPOPs(7)");
    auto* preview = window->findChild<PrintPreviewWindow*>("Uka");
    EXPECT_NE(preview, nullptr);
    if (preview) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(preview));
    }
    return preview;
  }

  QString before;
};

// However the preview is closed, the main window takes clicks again afterwards: a node of the
// tree clicked at its point is selected.
TEST_F(PreviewCloseTest, TheTreeTakesClicksAfterThePreviewCloses) {
  const struct {
    const char* how;
    void (*close)(PrintPreviewWindow*);
  } cases[] = {
      {"close button",
       [](PrintPreviewWindow* p) {
         auto* bar = p->findChild<QToolBar*>("Toolbar1");
         clickOn(bar->widgetForAction(p->findChild<QAction*>("Toolbar1(9)")));
       }},
      {"Escape", [](PrintPreviewWindow* p) { QTest::keyClick(p->windowHandle(), Qt::Key_Escape); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    showWindow();
    const int module = 2;
    ASSERT_NE(window->tree()->item(module), nullptr);
    PrintPreviewWindow* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    c.close(preview);
    QTRY_VERIFY(window->findChild<PrintPreviewWindow*>("Uka") == nullptr);
    clickNode(module);
    EXPECT_EQ(window->tree()->currentNode(), module);
    EXPECT_TRUE(window->tree()->item(module)->isSelected());
  }
}

}  // namespace
}  // namespace orv
