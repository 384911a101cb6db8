// A module shown and not edited shows no change marks: every control of the panels, settled,
// has the colours of an unmarked control, also after other modules were shown before it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>
#include <string>

#include "SimulatedWindow.h"
#include "widgets/ChangeMarks.h"

namespace orv::test {
namespace {

class ShownMarksTest : public ::testing::Test, public SimulatedWindow {
 protected:
  void SetUp() override { startShownWindow(); }
  // The visible controls that show the mark's colour.
  std::vector<std::string> coloured() const {
    std::vector<std::string> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(window.get()) || w->objectName().isEmpty()) continue;
      const bool sheet = qobject_cast<QComboBox*>(w) && !w->styleSheet().isEmpty();
      if (sheet || w->palette().color(QPalette::Base) == kChangedColour ||
          w->palette().color(QPalette::Button) == kChangedColour)
        found.push_back(w->objectName().toStdString() + (isMarked(w) ? " (marked)" : ""));
    }
    return found;
  }
};

TEST_F(ShownMarksTest, AModuleShownWithoutEditsShowsNoMarks) {
  for (const char* model : {"QVR637", "QVD174", "QVR637", "QVF162", "QVE154", "QVW281", "QVR637"}) {
    SCOPED_TRACE(model);
    clickFirst(model);
    runPostedEvents();
    EXPECT_EQ(coloured(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace orv::test
