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

}  // namespace orv
