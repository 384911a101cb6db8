#pragma once

#include <QString>

namespace orv {

// Where a file that belongs beside the program lives (the burn program's settings, the light
// scene, the floor picture): in the program's folder while that folder is writable, else (an
// installed program) in the user's configuration folder, which is made when missing.
QString programFilePath(const QString& programFolder, const QString& name);

// The user's configuration folder used above.
QString userConfigurationFolder();

}  // namespace orv
