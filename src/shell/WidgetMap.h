#pragma once

#include <QString>

namespace orv {

// Where the program's named widgets and tree rows lie on the screen, written to a text file a
// few times a second: "NAME X Y WIDTH HEIGHT" for every visible widget with an object name (and
// " disabled" after it when it takes no input), and
// "row:TEXT X Y WIDTH HEIGHT" for every tree row in sight. A scripted tour with a real mouse
// (xdotool under Xvfb) reads it to know where to click; the program never reads it back.
// Started only when the environment names the file (ORV_WIDGET_MAP).
void startWidgetMap(const QString& path);

}  // namespace orv
