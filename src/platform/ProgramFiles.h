#pragma once

#include <QString>

namespace orv {

// Where a file that belongs beside the program lives (the burn program's settings, the light
// scene, the floor picture): in the program's folder while that folder is writable, else (an
// installed program) in the user's configuration folder, which is made when missing.
QString programFilePath(const QString& programFolder, const QString& name);

// A file that comes with the program (the demo installation, a help page): beside the program
// in `programFolder` (empty: the running program's folder), else in its installation's data
// folder (`subfolder` there). When neither has it, the path beside the program, so that a
// message names the place it was looked for first.
QString programDataFile(const QString& programFolder, const QString& name,
                        const QString& subfolder = {});

// The user's configuration folder used above.
QString userConfigurationFolder();

}  // namespace orv
