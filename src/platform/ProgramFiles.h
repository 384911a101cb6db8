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

// Where the write journal's files are kept: "ORV/journal" in the user's data folder
// (~/.local/share on Linux, AppData/Roaming on Windows). The folder is not made here.
QString journalFolder();

// The user's configuration folder used above.
QString userConfigurationFolder();

// The folder the program works in at start-up (its current folder: the ARCHIVE's files, the
// on-line file). A program run from a build or a copy unpacked anywhere works in its own folder.
// An installed program (its installation's data folder beside it, no configuration file in its
// own folder) works in "ORV" in the user's documents folder (`documentsFolder`; empty: the
// system's), which is made on first use with a copy of the demo installation; when it cannot be
// made, in the program's folder.
QString workingFolder(const QString& programFolder, const QString& documentsFolder = {});

// "ORV" in the user's documents folder (`documentsFolder`; empty: the system's), whether it
// exists or not.
QString userDocumentsFolder(const QString& documentsFolder = {});

// Where the program in `programFolder` writes the files it keeps for its user (see
// userFilesFolder of the data folders): "ORV" in the documents for an installed copy or a folder
// that cannot be written, else the program's own folder. The folder is not made here.
QString userFilesFolder(const QString& programFolder, const QString& documentsFolder = {});

}  // namespace orv
