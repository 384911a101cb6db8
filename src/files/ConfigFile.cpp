/*
 * Builds and saves the tree's configuration file and asks the user for names and paths of new
 * files. Path helpers turn base names, quoted input and dialog answers into ".zar" paths.
 * OnlineFile holds the status flags of the online file, runs the rebuild callback before writing
 * through writeZarFile, and decides whether a save writes, marks or asks. The injected Prompt
 * carries every question and every error message.
 */
#include "files/ConfigFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "scan/BusScan.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"

namespace orv {
namespace {

std::string upper(std::string s) {
  // Each byte passes through unsigned char, so bytes above 127 never reach toupper as negative
  // values.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Why the file at `path` must not be replaced: a file the user made read-only keeps its
// protection (the atomic rename alone would replace it regardless).
std::string readOnlyProblem(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  // A path that cannot be examined, does not exist or is no regular file gives no problem here, so
  // a new file can still be written.
  if (ec || !fs::is_regular_file(st)) return {};
  // Only the owner's write bit counts; group and other write permissions are not looked at.
  if ((st.permissions() & fs::perms::owner_write) == fs::perms::none)
    return path.string() + ": the file is read-only";
  return {};
}

}  // namespace

std::vector<std::string> configFileLines(const DeviceTree& tree) {
  std::vector<std::string> lines;
  for (int i = 1; i <= tree.count(); ++i) {
    const std::string& tag = tree.node(i).tag;
    if (inOnLineView(nodeKindOf(tag))) lines.push_back(NodeTag::recordOf(tag));
  }
  return lines;
}

std::filesystem::path configFilePath(const std::filesystem::path& folder,
                                     const std::string& baseName) {
  return folder / std::filesystem::path(baseName + kZarExtension);
}

bool FileExist(const std::filesystem::path& path) {
  std::error_code ec;
  // The error_code overload returns false on failure, so ec is checked as well; either way the
  // answer is false.
  if (std::filesystem::is_directory(path, ec) || ec) return false;
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

std::string unquotedPath(const std::string& path) {
  if (!path.empty() && path.front() == '"')
    return path.size() >= 2 ? path.substr(1, path.size() - 2) : std::string();
  return path;
}

std::filesystem::path withZarExtension(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  // The last four characters are compared lower-cased: "HOUSE.ZAR" stays as it is, "house" becomes
  // "house.zar", and "x.zar.bak" becomes "x.zar.bak.zar".
  if (name.size() >= 4 && lower(name.substr(name.size() - 4)) == kZarExtension) return path;
  std::filesystem::path completed = path;
  completed += kZarExtension;
  return completed;
}

std::string configBaseName(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  // The four characters are dropped without checking that they are ".zar"; a name shorter than
  // four characters gives "".
  return name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
}

int findArchiveFile(const DeviceTree& tree, const std::string& baseName) {
  const std::string wanted = upper(std::string(kArchiveRootText) + "\\" + baseName);
  const int archive = tree.findKey(kArchiveRootKey);
  // Only direct children of the archive node are searched, in the order they were added; the first
  // one whose upper-cased path matches wins.
  for (int child : tree.childrenAsAdded(archive))
    if (upper(tree.fullPath(child)) == wanted) return child;
  return 0;
}

OnlineFile::OnlineFile(DeviceTree& tree, Prompt& prompt) : tree_(tree), prompt_(prompt) {}

std::filesystem::path OnlineFile::folder() const {
  // An injected folder always wins; otherwise the current folder, or "." when even that cannot be
  // read.
  if (folder_) return folder_();
  std::error_code ec;
  std::filesystem::path current = std::filesystem::current_path(ec);
  return ec ? std::filesystem::path(".") : current;
}

bool OnlineFile::treeHoldsOnlineFile() const {
  // Only node 1 is examined: when a file is online, it is the tree's root.
  return tree_.count() > 0 && nodeKindOf(tree_.node(1).tag) == NodeKind::OnLineFileRoot;
}

std::string OnlineFile::baseName() const {
  return treeHoldsOnlineFile() ? tree_.node(1).text : std::string();
}

bool OnlineFile::WriteConfigFile(const std::string& baseName) {
  // The rebuild runs first so that the editors' edits reach the tree before its lines are
  // collected.
  if (rebuild_) rebuild_();
  const std::filesystem::path path = configFilePath(folder(), baseName);
  // A read-only file stops things before writeZarFile; its message and a write error then take the
  // same path below.
  std::string error = readOnlyProblem(path);
  if (error.empty()) {
    const ZarWriteResult written = writeZarFile(path, configFileLines(tree_), sync_);
    if (written.ok) {
      // Success clears both pendingFile and unsaved; failure sets unsaved even when it was off.
      state_.pendingFile = false;
      state_.unsaved = false;
      return true;
    }
    error = written.error;
  }
  state_.unsaved = true;
  prompt_.message(RE(74), error);
  return false;
}

OnlineFile::Outcome OnlineFile::SaveOrMarkConfigFile(bool ask) {
  if (!state_.online) return Outcome::Nothing;
  if (tree_.count() == 0) return Outcome::Nothing;
  const std::string base = tree_.node(1).text;
  if (state_.locked) {
    // The rebuild runs even when the file is only marked, so the tree already holds the edits that
    // Disketa announces; a write runs it again inside WriteConfigFile.
    if (rebuild_) rebuild_();
    if (!ask) {
      state_.unsaved = true;
      return Outcome::Marked;
    }
    // With ask true and nothing unsaved there is nothing to ask about, so no question appears.
    if (!state_.unsaved) return Outcome::Nothing;
    // No keeps the changes in memory: nothing is lost either way, and Yes is what was asked for.
    if (prompt_.askWithDefault(RE(103) + base + " ?", Buttons::YesNo, Answer::Yes) != Answer::Yes)
      return Outcome::Declined;
  }
  // An unlocked file reaches this line at every call and is written without a question.
  return WriteConfigFile(base) ? Outcome::Written : Outcome::Failed;
}

bool OnlineFile::toggleLock() {
  if (!state_.online || !treeHoldsOnlineFile()) return false;
  state_.locked = !state_.locked;
  return true;
}

void OnlineFile::opened() {
  // Resetting to defaults first clears unsaved and pendingFile left over from an earlier file.
  state_ = {};
  state_.online = true;
  state_.locked = true;
}

void OnlineFile::closed() {
  state_ = {};
}

std::optional<std::string> askNewName(const AskText& askName, Prompt& prompt,
                                      const std::string& proposal,
                                      const std::function<bool(const std::string&)>& exists) {
  std::string offered = proposal;
  for (;;) {
    // A cancelled box becomes "" through value_or and ends the loop just as an empty answer does.
    const std::string name = askName(RE(52), offered).value_or(std::string());
    if (name.empty()) {
      prompt.message(RE(53));
      return std::nullopt;
    }
    if (!exists(name)) return name;
    if (prompt.askWithDefault(RE(54), Buttons::YesNo, Answer::No) == Answer::Yes) return name;
    // Example: the proposal is "a" and the user types "b", which exists, then answers No; the box
    // opens again offering "b".
    offered = name;
  }
}

std::optional<std::filesystem::path> chooseSaveAsPath(const ChoosePath& choose, Prompt& prompt,
                                                      const std::string& proposal) {
  for (;;) {
    const std::optional<std::filesystem::path> chosen = choose(proposal);
    // An empty path counts as a cancel.
    if (!chosen || chosen->empty()) return std::nullopt;
    const std::filesystem::path path = withZarExtension(*chosen);
    std::error_code ec;
    // exists returns false when ec is set, so a path that cannot be checked is taken as new.
    // Unlike askNewName, the dialog reopens with the original proposal.
    if (!std::filesystem::exists(path, ec)) return path;
    if (prompt.askWithDefault(RE(54), Buttons::YesNo, Answer::No) == Answer::Yes) return path;
  }
}

}  // namespace orv
