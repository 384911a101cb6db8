#pragma once

namespace orv {

// Qt's pixmap cache limit in kB. The style paints its controls from pictures it keeps in that
// cache, one per kind, size, state and palette of control. Palettes change as modules are shown
// (the frame's caption colour, the change marks, the indicator), and each change gives the
// controls below new palettes, so a program left running fills the cache with pictures it never
// paints again: with Qt's default of 10240 kB that was 9 MB more after four hours. A repaint of
// the whole main window takes no longer with 1 kB than with 10240 kB; this limit holds the
// pictures of a screen of controls several times over, also on a display scaled by two.
inline constexpr int kPixmapCacheKb = 1024;

// What the program sets on the application once it is made, before any window: main() and
// whatever else runs the main window as the program does.
void setUpApplication();

}  // namespace orv
