/*
 * Builds the ordered list of folders where files shipped with the program are looked for, and
 * finds a file in the first folder that holds it. dataFolders lists the program's own folder, then
 * the data folder beside it, then the configured one. firstFileIn walks such a list, and
 * findDataFile, userFileToRead and demoInstallationPath all rely on it. installedProgram counts a
 * program as installed only when its sibling data folder exists, and userFilesFolder uses that to
 * choose where the user's files go.
 */
#include "DataFolders.h"

#include <algorithm>
#include <system_error>

// Both come from the build: the configured data folder and the same folder relative to the
// folder the programs are installed in.
#ifndef ORV_DATA_FOLDER
#define ORV_DATA_FOLDER "/usr/local/share/orv"
#endif
#ifndef ORV_DATA_FOLDER_FROM_PROGRAM
#define ORV_DATA_FOLDER_FROM_PROGRAM "../share/orv"
#endif
// The source tree's resources, for a program run from the build folder without its own copy.
#ifndef ORV_RESOURCES_DIR
#define ORV_RESOURCES_DIR "resources"
#endif

namespace orv {

std::filesystem::path configuredDataFolder() {
  return ORV_DATA_FOLDER;
}

std::filesystem::path installationDataFolder(const std::filesystem::path& programFolder) {
  // Purely lexical: "/opt/x/bin" gives "/opt/x/share/orv" by collapsing "bin/..", without touching
  // the file system or resolving links.
  return (programFolder / ORV_DATA_FOLDER_FROM_PROGRAM).lexically_normal();
}

std::vector<std::filesystem::path> dataFolders(const std::filesystem::path& programFolder,
                                               const std::string& subfolder) {
  std::vector<std::filesystem::path> folders;
  // Adds the subfolder, normalises the path and skips a folder already listed, so a configured
  // folder equal to the one beside the program appears only once.
  const auto add = [&folders, &subfolder](std::filesystem::path folder) {
    if (!subfolder.empty()) folder /= subfolder;
    folder = folder.lexically_normal();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  };
  if (!programFolder.empty()) {
    const std::filesystem::path own = programFolder.lexically_normal();
    // The program's own folder goes in without the subfolder, because files lie directly beside
    // the program; with subfolder "help" and "/opt/x/bin" the list is "/opt/x/bin",
    // "/opt/x/share/orv/help", then the configured folder plus "help".
    folders.push_back(own);
    add(installationDataFolder(programFolder));
  }
  add(configuredDataFolder());
  return folders;
}

std::filesystem::path firstFileIn(const std::vector<std::filesystem::path>& folders,
                                  const std::string& name) {
  for (const std::filesystem::path& folder : folders) {
    // The error_code overload makes a missing or unreadable path count as "not here" instead of
    // throwing; directories with that name are passed over too.
    std::error_code ec;
    const std::filesystem::path file = folder / name;
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return {};
}

std::filesystem::path findDataFile(const std::filesystem::path& programFolder,
                                   const std::string& name, const std::string& subfolder) {
  return firstFileIn(dataFolders(programFolder, subfolder), name);
}

bool installedProgram(const std::filesystem::path& programFolder) {
  std::error_code ec;
  // The empty test comes first, so a bare "../share/orv" is never checked against the current
  // folder.
  return !programFolder.empty() &&
         std::filesystem::is_directory(installationDataFolder(programFolder), ec);
}

std::filesystem::path userFilesFolder(const std::filesystem::path& programFolder,
                                      bool programFolderWritable,
                                      const std::filesystem::path& userFolder) {
  // Any one of these conditions sends the user's files to userFolder; only a non-empty,
  // non-installed, writable program folder keeps them beside the program.
  if (programFolder.empty() || installedProgram(programFolder) || !programFolderWritable)
    return userFolder;
  return programFolder;
}

std::filesystem::path userFileToRead(const std::filesystem::path& folder, const std::string& name,
                                     const std::vector<std::filesystem::path>& earlier) {
  std::vector<std::filesystem::path> places{folder};
  places.insert(places.end(), earlier.begin(), earlier.end());
  const std::filesystem::path found = firstFileIn(places, name);
  // When no folder holds the file, the path in `folder` is returned even though it does not exist
  // yet, so the caller has one place to create it.
  return found.empty() ? folder / name : found;
}

std::string demoInstallationPath(const std::filesystem::path& programFolder) {
  constexpr const char* kFileName = "demo.zar";
  // Beside the program or in its installation; else the source tree's own (tests, a program
  // run from the build folder without its copy).
  if (!programFolder.empty()) {
    const std::filesystem::path found = findDataFile(programFolder, kFileName);
    if (!found.empty()) return found.string();
  }
  // This fallback is relative and resolves against the process's current folder.
  return (std::filesystem::path(ORV_RESOURCES_DIR) / kFileName).string();
}

}  // namespace orv
