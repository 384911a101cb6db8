// The frames the registered panels bring: each shown only for the models of its panel set (or
// whenever its panel applies), and placed below the header down to the button bar.
#include <gtest/gtest.h>

#include <QWidget>
#include <map>
#include <string>

#include "shell/MainWindow.h"
#include "shell/SimulatedWindow.h"
#include "tree/ui/DeviceTreeView.h"

namespace orv {
namespace {

struct FramesCase {
  const char* model;
  const char* shown;  // the one frame of the four that the model shows
};

// A relay module and a dimmer stand for the panel sets that show neither the key panel nor the
// IR panel.
const FramesCase kCases[] = {
    {"QVR637", "ReFr"}, {"QVD174", "StFr(1)"}, {"QVF162", "StFr(3)"},
    {"QVE154", "OvFr"}, {"QVW281", "IRFr"},
};

class PanelFramesTest : public ::testing::Test, protected test::SimulatedWindow {
 protected:
  void SetUp() override { startWindow(); }
  bool visible(const char* frame) {
    QWidget* w = window->widget(frame);
    EXPECT_NE(w, nullptr) << frame;
    return w && w->isVisibleTo(window.get());
  }
};

TEST_F(PanelFramesTest, EachModelShowsItsOwnFramesOnly) {
  for (const FramesCase& c : kCases) {
    selectFirst(c.model);
    for (const char* frame : {"ReFr", "OvFr", "IRFr", "StFr(3)"})
      EXPECT_EQ(visible(frame), std::string(frame) == c.shown) << c.model << " " << frame;
  }
}

TEST_F(PanelFramesTest, NoFrameWhileNoModuleIsShown) {
  selectFirst("QVE154");
  ASSERT_TRUE(visible("OvFr"));
  // The model's group node: no module, the panel set that shows nothing.
  const int group = window->treeModel().findKey("QVE154");
  ASSERT_NE(group, 0);
  window->tree()->selectNode(group);
  for (const char* frame : {"ReFr", "OvFr", "IRFr", "StFr(3)"})
    EXPECT_FALSE(visible(frame)) << frame;
}

TEST_F(PanelFramesTest, KeyAndIrFramesLieWhereTheRelayRowsDoDownToTheButtonBar) {
  for (const char* model : {"QVE154", "QVW281"}) {
    selectFirst(model);
    QWidget* relay = window->widget("ReFr");
    QWidget* frame = window->widget(std::string(model) == "QVE154" ? "OvFr" : "IRFr");
    QWidget* bar = window->widget("ULOZfr");
    ASSERT_TRUE(relay && frame && bar);
    EXPECT_EQ(frame->x(), relay->x()) << model;
    EXPECT_EQ(frame->y(), relay->y()) << model;
    EXPECT_EQ(frame->width(), relay->width()) << model;
    EXPECT_GT(frame->height(), relay->height()) << model;
  }
}

}  // namespace
}  // namespace orv
