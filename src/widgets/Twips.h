#pragma once

namespace orv {

// Window geometry in pixels; the designed sizes are in twips (15 twips a pixel on a
// 96-dpi screen).
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int twips(int t) {
  return t / kTwipsPerPixel;
}

}  // namespace orv
