#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/Prompt.h"
#include "records/ZarFile.h"
#include "tree/DeviceTree.h"

namespace orv {

inline constexpr const char* kZarExtension = ".zar";

// What the status bar shows of the online file.
struct OnlineFileState {
  bool online = false;       // `ZamekOtevr`: a file is online
  bool locked = false;       // `Zamek` (and `Zamek2`): changes wait until the user saves
  bool unsaved = false;      // `Disketa`: the file has changes that are not written
  bool pendingFile = false;  // `PrenSouJed(0)`: the shown module has edits not yet in the file
};

// The lines of a configuration file for the tree: every node whose tag begins with "ON", in
// tree order, the tag without its marker. A module never read gives an empty line.
std::vector<std::string> configFileLines(const DeviceTree& tree);

// The file of a base name in a folder ("house" -> folder/house.zar).
std::filesystem::path configFilePath(const std::filesystem::path& folder,
                                     const std::string& baseName);

// `FileExist`: the file can be opened for reading. Any error (missing, a folder, no right to
// read) gives false.
bool FileExist(const std::filesystem::path& path);

// A path as typed or passed on the command line: one in double quotes loses its first and last
// characters.
std::string unquotedPath(const std::string& path);

// A name chosen in a save dialog: one typed without ".zar" (in any letter case) gets it.
std::filesystem::path withZarExtension(const std::filesystem::path& path);

// The base name of a configuration file (its name without the last four characters).
std::string configBaseName(const std::filesystem::path& path);

// The archive node of a file: the node whose full path, upper-cased, is "ARCHIVE\" and the
// upper-cased base name; 0 when there is none.
int findArchiveFile(const DeviceTree& tree, const std::string& baseName);

// The online file of the session and its saving rules (`WriteConfigFile`,
// `SaveOrMarkConfigFile`). The working folder and the questions come from outside, so the rules
// are the same in the window and in tests.
class OnlineFile {
 public:
  OnlineFile(DeviceTree& tree, Prompt& prompt);

  OnlineFileState& state() { return state_; }
  const OnlineFileState& state() const { return state_; }

  // `RebuildRecordFromEditors`, run before the tree is written.
  void setRebuild(std::function<void()> rebuild) { rebuild_ = std::move(rebuild); }
  // The working folder (the process's current folder when not set).
  void setFolder(std::function<std::filesystem::path()> folder) { folder_ = std::move(folder); }
  std::filesystem::path folder() const;
  // How written bytes reach the disk (tests put a failing one in).
  void setSync(FileSync sync) { sync_ = std::move(sync); }

  // The file is online: the root's tag begins with "QVO".
  bool treeHoldsOnlineFile() const;
  // The online file's base name (the root's text), "" when there is none.
  std::string baseName() const;

  // `WriteConfigFile`: writes the tree's "ON" nodes to the base name (or a path without its
  // extension) atomically. On success the not-saved pictures go; on failure the old file stays
  // as it was, the reason is shown with text 74 as the title and `Disketa` stays (or comes) on,
  // so nothing is silently lost. Returns whether it was written.
  bool WriteConfigFile(const std::string& baseName);

  enum class Outcome { Nothing, Marked, Declined, Written, Failed };
  // `SaveOrMarkConfigFile(ask)`: an unlocked file is written at every call; a locked one shows
  // `Disketa` (ask false) or, when it has changes, asks text 103 and writes on Yes (ask true).
  Outcome SaveOrMarkConfigFile(bool ask);

  // A click on the open lock or status panel 5: toggles the lock while a file is online. False
  // when no file is online (nothing changes).
  bool toggleLock();

  // "Send to online" done: the file starts locked with nothing to save.
  void opened();
  // The tree was rebuilt: no file online.
  void closed();

 private:
  DeviceTree& tree_;
  Prompt& prompt_;
  OnlineFileState state_;
  std::function<void()> rebuild_;
  std::function<std::filesystem::path()> folder_;
  FileSync sync_ = syncToDisk;
};

// Asks for a name for a new file (input box `askName` with text 52, proposing `proposal`): an
// empty answer shows text 53 and gives nothing; a name whose file `exists` asks text 54 and,
// on No, asks for the name again proposing the last answer. `askName` gives nothing when the
// user cancels the box, which counts as an empty answer.
using AskText = std::function<std::optional<std::string>(const std::string& label,
                                                         const std::string& proposal)>;
std::optional<std::string> askNewName(const AskText& askName, Prompt& prompt,
                                      const std::string& proposal,
                                      const std::function<bool(const std::string&)>& exists);

// Save as: the save dialog (`choose`, proposing the root's text) until the user keeps a name;
// a chosen file that exists asks text 54 and, on No, shows the dialog again. The name is
// completed with ".zar" first. Nothing when the dialog is cancelled.
using ChoosePath = std::function<std::optional<std::filesystem::path>(const std::string& proposal)>;
std::optional<std::filesystem::path> chooseSaveAsPath(const ChoosePath& choose, Prompt& prompt,
                                                      const std::string& proposal);

}  // namespace orv
