#include "BusScan.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <unordered_set>

#include "link/Frame.h"
#include "records/ZarRecords.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"

namespace orv {

namespace {

// Characters [pos, pos + len) of a text, 1-based, cut short at its end.
std::string field(const std::string& text, std::size_t pos, std::size_t len) {
  if (pos < 1 || pos > text.size()) return {};
  return text.substr(pos - 1, len);
}

// Byte offset of the n-th UTF-8 character (0-based count), or the text's size.
std::size_t utf8Offset(const std::string& text, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size() && seen < n; ++seen) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string utf8Name(const std::filesystem::path& p) {
  const std::u8string name = p.filename().u8string();
  return std::string(name.begin(), name.end());
}

const std::string kScanQuery = std::string("\"") + STX;

// A node under `parent`; when the key is taken by a node elsewhere (a model name that happens
// to equal another key) the node is added without a key so that it is not lost.
int addNode(DeviceTree& tree, int parent, const std::string& key, const std::string& text,
            const std::string& tag, int picture, int selectedPicture) {
  const int index = tree.add(parent, key, text, tag, picture, selectedPicture);
  return index != 0 ? index : tree.add(parent, {}, text, tag, picture, selectedPicture);
}

// The model group of `parent` (the bus root or a file), created when it is not there yet. Only
// groups hang directly under those, so the group is the child that shows the model name.
int modelGroup(DeviceTree& tree, int parent, const std::string& key, const std::string& model,
               const std::string& tag) {
  // The group normally holds its key; another node may have taken it, so look further then.
  if (const int keyed = tree.findKey(key);
      keyed != 0 && tree.node(keyed).parent == parent && tree.node(keyed).text == model)
    return keyed;
  for (int child : tree.childrenAsAdded(parent))
    if (tree.node(child).text == model) return child;
  const int group = addNode(tree, parent, key, model, tag, kPictureGroup, kPictureGroupSelected);
  TreeNode& n = tree.node(group);
  n.colour = NodeColour::Blue;
  n.sortedChildren = true;
  return group;
}

// Scan answer: serial at 5-9, model at 12-17, type code at 14-15.
void addBusModule(DeviceTree& tree, int root, const std::string& answer) {
  const std::string model = field(answer, 12, 6);
  const int group = modelGroup(tree, root, model, model, {});
  const int picture = pictureForTypeCode(field(answer, 14, 2), false);
  const int module = tree.add(group, {}, field(answer, 5, 5), NodeTag::online(), picture, picture);
  tree.node(module).bold = true;
  // The new node is made visible: its branch opens.
  tree.node(group).expanded = true;
  tree.node(root).expanded = true;
}

// One scan query. An answer that failed the link's checks, or a line the user gave up on,
// marks the scan as disturbed: a module may have answered and been lost.
std::string askScan(Link& link, ScanResult& result) {
  const std::string answer = link.LinkQuery(kScanQuery, false);
  const QueryReport& report = link.lastQuery();
  if (report.failures > 0 || report.outcome == QueryOutcome::Failed) {
    result.disturbed = true;
    result.lineError = report.error;
  }
  return answer;
}

// A serial number that module commands can carry: five characters, none of them a control
// character (an STX in it would end the command's head early).
bool addressable(const std::string& serial) {
  return serial.size() == 5 && std::none_of(serial.begin(), serial.end(), [](char c) {
           return static_cast<unsigned char>(c) < 32;
         });
}

// The bus part of the scan. Returns the number of modules found.
int scanBus(Link& link, DeviceTree& tree, int root, bool askSilenceAgain, ScanResult& result) {
  std::string answer = askScan(link, result);
  if (answer.size() < 5) answer = askScan(link, result);
  // The scan acknowledgement goes out whatever came back.
  link.LinkSend(std::string(1, SOH) + "y2y2$" + field(answer, 5, 5) + STX + ETB + ETX);

  if (answer.empty()) {
    result.information = RE(result.disturbed ? 6 : 5);
    return 0;
  }
  if (answer.rfind(kScanAnswerHead, 0) != 0 || !addressable(field(answer, 5, 5))) {
    result.information = RE(6);
    return 0;
  }
  result.fileMenusEnabled = true;
  int count = 0;
  std::unordered_set<std::string> found;
  // Later answers are not checked beyond the link's: every accepted one is a module, once. A
  // module that answers again repeats itself, and its repeat may have taken the place of another
  // module's answer. The silence that ends the scan is asked once more, as the first answer is:
  // an answer that comes after the time-out arrives then and is not lost.
  while (!answer.empty() && count < kScanAnswerLimit && !link.restartRequested()) {
    const std::string serial = field(answer, 5, 5);
    if (!addressable(serial)) {
      result.disturbed = true;
      result.lineError = "A scan answer without a serial number";
    } else if (found.insert(serial).second) {
      ++count;
      addBusModule(tree, root, answer);
    } else {
      result.disturbed = true;
      result.lineError = "Module " + serial + " answered twice";
    }
    answer = askScan(link, result);
    if (answer.empty() && askSilenceAgain && !link.restartRequested())
      answer = askScan(link, result);
  }
  tree.node(root).tag = NodeTag::counted(NodeKind::BusRoot, count);
  if (result.disturbed) result.information = RE(6);
  return count;
}

// Serial numbers of the bus nodes tagged exactly "ONL" among nodes 2..last: a record with one
// of them is a module that is present.
std::unordered_set<std::string> serialsOnBus(const DeviceTree& tree, int lastBusNode) {
  std::unordered_set<std::string> serials;
  for (int i = 2; i <= lastBusNode; ++i) {
    const TreeNode& n = tree.node(i);
    if (n.tag == NodeTag::online()) serials.insert(n.text);
  }
  return serials;
}

// One file of the ARCHIVE. Returns false (and the reason) when it could not be read.
bool addFile(DeviceTree& tree, int archiveRoot, const std::unordered_set<std::string>& onBus,
             const std::filesystem::path& path, std::string* error, std::string* skipped) {
  const std::string name = utf8Name(path);
  const std::string base = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
  const int file = addNode(tree, archiveRoot, base + kFileKeySuffix, base,
                           NodeTag::of(NodeKind::ArchiveFile), kPictureFile, kPictureFileSelected);

  // The listing takes the serial number and the model name of a line, nothing else (the
  // editors take a short record as it is): a line counts when its model is known.
  const ConfigurationRead read = readConfigurationFile(path, RecordCheck::Model);
  if (!read.skipped.empty() && skipped) *skipped = read.skippedMessage(name);
  int records = 0;
  bool match = false;
  for (const std::string& line : read.records) {
    const std::string serial = field(line, 1, 5);
    const std::string model = field(line, 6, 6);
    int picture = pictureForTypeCode(field(line, 8, 2), true);
    if (onBus.count(serial)) {
      picture -= kPictureInFileOffset;
      match = true;
    }
    const int group =
        modelGroup(tree, file, base + model, model, NodeTag::of(NodeKind::FileModelGroup));
    const int record = tree.add(group, {}, serial, NodeTag::fileRecord(line), picture, picture);
    tree.node(record).bold = true;
    ++records;
  }
  TreeNode& f = tree.node(file);
  f.tag = NodeTag::counted(NodeKind::ArchiveFile, records);
  if (match) {
    f.picture = kPictureGroup;
    f.selectedPicture = kPictureGroupSelected;
  }
  if (!read.ok && error) *error = read.error;
  return read.ok;
}

}  // namespace

std::string DeviceCountText(int n) {
  const std::string& text = RE(n == 1 ? 0 : 1);
  const std::size_t cut = utf8Offset(text, 16);
  std::string head = text.substr(0, cut);
  head.erase(0, std::min(head.find_first_not_of(' '), head.size()));
  return head + std::to_string(n) + text.substr(cut);
}

int pictureForTypeCode(const std::string& typeCode, bool inFile) {
  int picture;
  if (typeCode == "R6")
    picture = 1;
  else if (typeCode == "D1" || typeCode == "A1" || typeCode == "T1" || typeCode == "M1")
    picture = 2;
  else if (typeCode == "D2" || typeCode == "F1" || typeCode == "F2" || typeCode == "A2" ||
           typeCode == "T2")
    picture = 3;
  else if (typeCode == "E1")
    picture = 4;
  else if (typeCode == "W2")
    picture = 5;
  else
    // A type without a picture of its own (the amplifier controller "B1") shows the plain
    // one-channel module. Other procedures read the picture as state (1-5 on the bus, 11-20
    // only in a file), so an unknown type must still land in those ranges.
    picture = 2;
  return inFile ? picture + kPictureInFileOffset : picture;
}

std::vector<std::filesystem::path> configurationFiles(const std::filesystem::path& folder,
                                                      std::string* error) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = utf8Name(it->path());
    if (name.size() >= 4 && lower(name.substr(name.size() - 4)) == ".zar")
      files.push_back(it->path());
  }
  if (ec && error) *error = ec.message();
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    const std::string na = utf8Name(a), nb = utf8Name(b);
    const std::string la = lower(na), lb = lower(nb);
    return la != lb ? la < lb : na < nb;
  });
  return files;
}

ArchiveResult buildArchive(DeviceTree& tree, const std::filesystem::path& folder) {
  ArchiveResult result;
  const std::unordered_set<std::string> onBus = serialsOnBus(tree, tree.count());
  result.root =
      addNode(tree, 0, kArchiveRootKey, kArchiveRootText, NodeTag::of(NodeKind::ArchiveRoot),
              kPictureArchiveRoot, kPictureArchiveRoot);
  TreeNode& root = tree.node(result.root);
  root.colour = NodeColour::DarkRed;
  root.bold = true;
  root.sortedChildren = true;

  for (const auto& path : configurationFiles(folder, &result.listingError)) {
    std::string error, skipped;
    if (!addFile(tree, result.root, onBus, path, &error, &skipped))
      result.unreadableFiles.push_back({utf8Name(path), error});
    else if (!skipped.empty())
      result.skippedLines.push_back(std::move(skipped));
  }
  return result;
}

ScanResult ZobrazDisk(Link& link, DeviceTree& tree, const ScanOptions& options) {
  ScanResult result;
  // The module shown in the editor is asked once so that it leaves whatever it was doing.
  if (!options.shownSerial.empty()) link.LinkQuery(headerQuery(options.shownSerial), false);
  // The HTTP relay may still hold an old answer: ask it once and throw that away.
  if (link.transportMode() == TransportMode::Http) {
    link.LinkSend({});
    link.LinkRead();
  }
  link.LinkWrite(std::string("!") + STX);

  tree.clear();
  const int root = tree.add(0, kBusRootKey, kBusRootKey, {}, kPictureBusRoot, kPictureBusRoot);
  tree.node(root).colour = NodeColour::DarkRed;
  tree.node(root).bold = true;

  result.modules = scanBus(link, tree, root, options.askFinalSilenceAgain, result);

  if (options.makerEdition || options.archive) {
    ArchiveResult archive = buildArchive(tree, options.folder);
    result.archiveBuilt = true;
    result.unreadableFiles = std::move(archive.unreadableFiles);
    result.listingError = std::move(archive.listingError);
    result.skippedLines = std::move(archive.skippedLines);
    result.selectedNode = 1;
    result.rememberedNodeReset = true;
  }
  return result;
}

}  // namespace orv
