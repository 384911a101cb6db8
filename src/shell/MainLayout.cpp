/*
 * Pure geometry for the main window, with no widgets involved. limitWindowSize decides the size a
 * resized window must take, and separatorPlace bounds the separator between the tree and the
 * editors. layOutMainWindow turns the inner size, the fixed part heights and the separator
 * position into rectangles. The parts to the right of the separator stack from the top, the button
 * bar sits at the bottom, and the DALI groups take what is left between them.
 */
#include "shell/MainLayout.h"

#include <algorithm>

namespace orv {

Size limitWindowSize(Size size, bool minimised) {
  if (minimised) return size;
  // Width 670 becomes 640, and a second check of 640 finds it already set, so the caller's resize
  // stops there.
  if (size.width < kNarrowLimit) size.width = kNarrowWidth;
  if (size.height < kLowLimit) size.height = kLowHeight;
  return size;
}

int separatorPlace(int width, int wanted) {
  // With the area 1000 wide, the tree lies between half its designed width and 500. The max keeps
  // the upper bound from falling below the lower bound in a narrow area, which std::clamp
  // requires.
  return std::clamp(wanted, kTreeWidth / 2, std::max(kTreeWidth / 2, width / 2));
}

MainLayout layOutMainWindow(Size inner, const LayoutHeights& h, int separatorLeft) {
  MainLayout l;
  // A window lower than the status bar gives height 0 rather than a negative one.
  const int workHeight = std::max(0, inner.height - h.statusBar);
  l.tree = {0, 0, separatorLeft, workHeight};
  l.separator = {separatorLeft, 0, kSeparatorWidth, workHeight};

  const int left = separatorLeft + kSeparatorWidth;
  const int width = std::max(0, inner.width - left);
  l.header = {left, 0, width, h.header};
  l.relay = {left, h.header, width, h.relay};
  // The relay, control-unit and first dimmer frames all start right below the header, at the same
  // y.
  l.controlUnit = {left, h.header, width, h.controlUnit};
  l.dimmer1 = {left, h.header, width, h.dimmer1};
  l.dimmer2 = {left, l.dimmer1.y + h.dimmer1, width, h.dimmer2};

  // The button bar is anchored to the bottom, just above the status bar.
  l.buttonBar = {left, inner.height - h.buttonBar - h.statusBar, width, h.buttonBar};
  const int daliTop = l.dimmer2.y + h.dimmer2;
  // The DALI groups fill the gap down to the button bar, or get height 0 when the frames above
  // already reach it.
  l.daliGroups = {left, daliTop, width, std::max(0, l.buttonBar.y - daliTop)};
  return l;
}

}  // namespace orv
