#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orv {

// Where the files that come with the program (the demo installation, the help pages) are found.
// A program run from its build folder, or unpacked anywhere with its files beside it, finds them
// in its own folder; an installed program finds them in the data folder of its installation:
// first the one beside its own (`<prefix>/bin/../share/orv`, so a package unpacked into any
// root works), then the one the build was configured for.

// The installation's data folder as configured when the program was built.
std::filesystem::path configuredDataFolder();

// The data folder of the installation a program in `programFolder` would belong to
// (`<prefix>/bin/../share/orv`); it exists only for an installed program.
std::filesystem::path installationDataFolder(const std::filesystem::path& programFolder);

// The data folders for a program in `programFolder`, in the order they are searched: the
// program's folder itself, the data folder beside it, the configured one (each once).
// `subfolder` is where the files lie inside an installed data folder ("help" for the help
// pages); beside the program they lie directly.
std::vector<std::filesystem::path> dataFolders(const std::filesystem::path& programFolder,
                                               const std::string& subfolder = {});

// The first folder that holds a file `name`, joined with the name; empty when none does.
std::filesystem::path firstFileIn(const std::vector<std::filesystem::path>& folders,
                                  const std::string& name);

// The data file `name` of the program in `programFolder` (see dataFolders); empty when none.
std::filesystem::path findDataFile(const std::filesystem::path& programFolder,
                                   const std::string& name, const std::string& subfolder = {});

// The demo installation that comes with the program: one module of each model. It lies beside
// each executable in the build folder and in the installation's data folder, so it is looked for
// in the program's folder first, then in the data folders; the copy in the source tree serves a
// program without either. Whoever starts a simulated bus hands it this path.
std::string demoInstallationPath(const std::filesystem::path& programFolder = {});

// Is the program in `programFolder` an installed copy (its installation's data folder beside it)?
bool installedProgram(const std::filesystem::path& programFolder);

// The folder of the files the program writes for its user (the IR code library, the burn
// program's settings). An installed copy never writes into its own folder: it uses `userFolder`
// ("ORV" in the user's documents, where it also works), and so does a copy whose folder cannot
// be written. A build, or a copy unpacked anywhere, keeps them beside itself as it always did.
std::filesystem::path userFilesFolder(const std::filesystem::path& programFolder,
                                      bool programFolderWritable,
                                      const std::filesystem::path& userFolder);

// The user's file `name` as it is read: in `folder` once it is there; until then where earlier
// versions kept it (the first of `earlier` that holds it), so that no library or setting is lost
// when the place moves; `folder / name` when none holds it. It is written into `folder` only.
std::filesystem::path userFileToRead(const std::filesystem::path& folder, const std::string& name,
                                     const std::vector<std::filesystem::path>& earlier);

}  // namespace orv
