// The module header frame keeps the height of the module shown, whatever was shown before it:
// the control unit's extra line of unit settings goes with the control unit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <map>
#include <string>

#include "SimulatedWindow.h"

namespace orv::test {
namespace {

class HeaderHeightTest : public ::testing::Test, public SimulatedWindow {
 protected:
  void SetUp() override { startShownWindow(); }
  // Clicks the first module of the model's group where the person sees it.
  void clickFirst(const std::string& model) {
    const int node = SimulatedWindow::clickFirst(model);
    ASSERT_EQ(window->session().currentNode(), node) << model;
  }
  QRect header() const { return window->widget("Ram")->geometry(); }
};

// The control unit's settings and the DALI gateway's power switch each take a line of the
// header of their own: the header is higher only while one of them is shown.
TEST_F(HeaderHeightTest, AModuleShownAfterALongerHeaderHasItsOwnHeight) {
  const char* models[] = {"QVW281", "QVR637", "QVD259", "QVF162", "QVE154"};
  std::map<std::string, QRect> direct;
  for (const char* model : models) {
    clickFirst(model);
    direct[model] = header();
  }
  EXPECT_GT(direct["QVE154"].height(), direct["QVW281"].height()) << "the unit settings' line";
  EXPECT_GT(direct["QVF162"].height(), direct["QVW281"].height()) << "the power switch's line";
  for (const char* before : {"QVE154", "QVF162"})
    for (const char* model : models) {
      clickFirst(before);
      clickFirst(model);
      EXPECT_EQ(header(), direct[model]) << model << " after " << before;
      runPostedEvents();
      EXPECT_EQ(header(), direct[model]) << model << " after " << before << ", settled";
    }
}

}  // namespace
}  // namespace orv::test
