/*
 * Checks the window geometry helpers without widgets. limitWindowSize raises a small width to 640
 * and a small height to 480 (679 wide gives 640, 680 stays), but leaves a minimised size alone.
 * layOutMainWindow stacks the parts from given heights beside the tree. separatorPlace keeps the
 * separator between half the tree width and half the area.
 */
#include "shell/MainLayout.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(MainLayout, SizeLimits) {
  struct Case {
    Size in;
    bool minimised;
    Size out;
  };
  for (const Case& c : {Case{{679, 600}, false, {640, 600}}, Case{{680, 549}, false, {680, 480}},
                        Case{{500, 300}, false, {640, 480}}, Case{{800, 600}, false, {800, 600}},
                        Case{{160, 30}, true, {160, 30}}}) {
    EXPECT_EQ(limitWindowSize(c.in, c.minimised), c.out) << c.in.width << "x" << c.in.height;
  }
}

TEST(MainLayout, PartsFollowTheSeparatorAndTheWindow) {
  LayoutHeights h;
  h.statusBar = 24;
  h.header = 100;
  h.relay = 250;
  h.dimmer1 = 120;
  h.dimmer2 = 130;
  h.buttonBar = 40;
  // The tree is 700 − 24 = 676 high, and the button bar sits at 700 − 40 − 24 = 636. Relay and
  // first dimmer share y = 100, the second dimmer follows the first at 220, and the DALI groups
  // start at 350 and fill up to 636.
  const MainLayout l = layOutMainWindow({1000, 700}, h, kTreeWidth);
  EXPECT_EQ(l.tree, (Rect{0, 0, kTreeWidth, 676}));
  EXPECT_EQ(l.separator.x, kTreeWidth);
  const int left = kTreeWidth + kSeparatorWidth;
  EXPECT_EQ(l.header, (Rect{left, 0, 1000 - left, 100}));
  EXPECT_EQ(l.relay.y, 100);
  EXPECT_EQ(l.dimmer2.y, 220);
  EXPECT_EQ(l.buttonBar, (Rect{left, 700 - 40 - 24, 1000 - left, 40}));
  EXPECT_EQ(l.daliGroups, (Rect{left, 350, 1000 - left, 636 - 350}));
}

TEST(MainLayout, LowWindowGivesTheDaliGroupsNoHeight) {
  LayoutHeights h;
  h.statusBar = 24;
  h.header = 100;
  h.dimmer1 = 120;
  h.dimmer2 = 130;
  h.buttonBar = 40;
  // Here 200 − 24 − 40 = 136 is less than the 350 the parts above need, so the groups get 0 height
  // and the tree never goes negative.
  const MainLayout l = layOutMainWindow({640, 200}, h, kTreeWidth);
  EXPECT_EQ(l.daliGroups.height, 0);
  EXPECT_GE(l.tree.height, 0);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(MainLayout, SeparatorKeepsWithinHalfTheTreeAndHalfTheArea) {
  struct Case {
    int width, wanted, place;
  };
  // A wish of 900 in 1000 is capped at 500. At width 100 the lower bound kTreeWidth/2 still wins
  // over half the area.
  for (const Case& c : {Case{1000, 200, 200}, Case{1000, 10, kTreeWidth / 2}, Case{1000, 900, 500},
                        Case{100, 300, kTreeWidth / 2}}) {
    EXPECT_EQ(separatorPlace(c.width, c.wanted), c.place) << c.width << " " << c.wanted;
  }
}

}  // namespace
}  // namespace orv
