// The colours of change marks on every kind of control.
#include "widgets/ChangeMarks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

namespace orv {
namespace {

struct Panel {
  Panel() {
    auto* layout = new QVBoxLayout(&top);
    auto* list = new QComboBox(&top);
    list->addItems({"On", "Off"});
    controls = {new QLineEdit("12", &top), list, new QLabel("Name", &top),
                new QCheckBox("On-line", &top)};
    for (QWidget* c : controls) layout->addWidget(c);
    top.show();
  }
  QWidget top;
  std::vector<QWidget*> controls;
};

// Loading a module unmarks, marks and unmarks a control before it settles. The mark and its tool
// tip follow at once; the colours only once the events have run, and a control that ends as it
// was keeps its palette (each new one would leave the style's pictures of it in Qt's cache for
// good). A mark that stays is painted.
TEST(ChangeMarks, AMarkThatComesAndGoesLeavesTheColoursAsTheyWere) {
  Panel panel;
  for (QWidget* c : panel.controls) markControl(c, false);
  QApplication::processEvents();
  std::vector<qint64> palettes;
  for (QWidget* c : panel.controls) palettes.push_back(c->palette().cacheKey());

  for (int i = 0; i < 3; ++i) {
    for (QWidget* c : panel.controls) {
      markControl(c, true, "7");
      EXPECT_TRUE(isMarked(c));
      EXPECT_TRUE(c->toolTip().endsWith("7")) << c->toolTip().toStdString();
      markControl(c, false);
    }
  }
  QApplication::processEvents();
  for (std::size_t i = 0; i < panel.controls.size(); ++i) {
    QWidget* c = panel.controls[i];
    const char* kind = c->metaObject()->className();
    EXPECT_FALSE(isMarked(c)) << kind;
    EXPECT_TRUE(c->toolTip().isEmpty()) << kind;
    EXPECT_EQ(c->palette().cacheKey(), palettes[i]) << kind;
  }

  for (QWidget* c : panel.controls) markControl(c, true, "7");
  QApplication::processEvents();
  for (QWidget* c : panel.controls) {
    EXPECT_EQ(c->palette().color(QPalette::Base), kChangedColour) << c->metaObject()->className();
    EXPECT_EQ(c->palette().color(QPalette::Window), kChangedColour) << c->metaObject()->className();
  }
}

}  // namespace
}  // namespace orv
