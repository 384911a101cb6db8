#pragma once

#include "widgets/Twips.h"

namespace orv {

inline constexpr int kTreeWidth = twips(2130);
inline constexpr int kSeparatorWidth = twips(60);
// Below these sizes the window is set to the smaller ones.
inline constexpr int kNarrowLimit = 680;
inline constexpr int kNarrowWidth = 640;
inline constexpr int kLowLimit = 550;
inline constexpr int kLowHeight = 480;

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// The window's size before the user sizes it: the tree and a whole relay or dimmer panel without
// scrolling, and with its title bar and borders still inside a 1366 x 768 screen above a task bar.
inline constexpr Size kDefaultWindowSize{1180, 660};

// The DALI group frame keeps room for its headings, three rows of groups and its button; when the
// window is lower the editor frames scroll.
inline constexpr int kDaliGroupsMinimumHeight = 160;

// The size the window must take after a resize, or the same size when it may stay.
// A minimised window is left as it is.
Size limitWindowSize(Size size, bool minimised);

// Heights of the parts whose height is their own (the frames keep their designed heights).
struct LayoutHeights {
  int statusBar = 0;
  int header = 0;       // Ram
  int relay = 0;        // ReFr
  int controlUnit = 0;  // OvFr
  int dimmer1 = 0;      // StFr(1)
  int dimmer2 = 0;      // StFr(2)
  int buttonBar = 0;    // frameZapisDoJednotky
};

struct MainLayout {
  Rect tree, separator, header, relay, controlUnit, dimmer1, dimmer2, daliGroups, buttonBar;
};

// Where the separator lies in an inner area `width` wide when the user put it at `wanted`: the
// tree keeps at least half its designed width and takes at most half the area.
int separatorPlace(int width, int wanted);

// Places the window's parts in its inner area (client area without menu bar).
MainLayout layOutMainWindow(Size inner, const LayoutHeights& heights, int separatorLeft);

}  // namespace orv
