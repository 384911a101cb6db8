#pragma once

namespace orv {

// Qt's pixmap cache limit in kB. The style paints its controls from pictures it keeps in that
// cache, one per kind, size, state and palette of control. As module after module is shown, new
// sizes and palettes keep coming, and with Qt's default of 10240 kB the cache grows for hours
// towards 10 MB of pictures seldom painted again (1.5 MB more from the first hour to the fourth
// on the simulated bus, and still growing). A repaint of the whole main window takes no longer
// with 1 kB than with 10240 kB; this limit holds the pictures of a screen of controls several
// times over, also on a display scaled by two.
inline constexpr int kPixmapCacheKb = 1024;

// What the program sets on the application once it is made, before any window: main() and
// whatever else runs the main window as the program does.
void setUpApplication();

}  // namespace orv
