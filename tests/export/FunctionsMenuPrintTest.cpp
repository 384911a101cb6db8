/*
 * Drives the main window's Functions menu through its actions, without clicks. It checks that the
 * print and export entries are offered on the bus root. Triggering print must give a preview on
 * page 1 whose page count matches countPages and its "MaxStrana" field, and the preview's
 * "Toolbar1(9)" action must remove it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>

#include "export/ui/PagePainter.h"
#include "export/ui/PrintPreviewWindow.h"
#include "shell/SimulatedWindow.h"

namespace orv {
namespace {

// "Print ..." of the Functions menu on the bus root opens the preview of the bus's table;
// "Export ..." is offered beside it.
TEST(FunctionsMenuPrint, PrintOnTheBusRootOpensThePreviewOfItsTable) {
  test::SimulatedWindow w;
  w.startWindow();
  MainWindow& window = *w.window;
  // Node 1 is the bus root; the entries are looked up by object name, so a renamed action fails
  // the ASSERT instead of dereferencing null.
  window.tree()->selectNode(1);
  QAction* print = window.findChild<QAction*>("menPOPs(7)");
  QAction* exportEntry = window.findChild<QAction*>("menPOPs(8)");
  ASSERT_NE(print, nullptr);
  ASSERT_NE(exportEntry, nullptr);
  EXPECT_TRUE(print->isEnabled());
  EXPECT_TRUE(exportEntry->isEnabled());
  EXPECT_TRUE(print->isVisible());

  print->trigger();
  auto* preview = window.findChild<PrintPreviewWindow*>("Uka");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->page(), 1);
  EXPECT_EQ(preview->pageCount(),
            countPages(window.treeModel(), 1, {window.session().addressMode(), {','}}));
  EXPECT_EQ(preview->findChild<QLineEdit*>("MaxStrana")->text().toInt(), preview->pageCount());
  preview->findChild<QAction*>("Toolbar1(9)")->trigger();
  // Posted DeferredDelete events are delivered here, so a preview that only scheduled its deletion
  // is gone before findChild looks again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window.findChild<PrintPreviewWindow*>("Uka"), nullptr);
}

}  // namespace
}  // namespace orv
