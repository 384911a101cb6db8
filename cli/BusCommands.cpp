#include "BusCommands.h"

#include <filesystem>
#include <iostream>

#include "files/Cp1250.h"
#include "files/ZarFile.h"
#include "link/ControlText.h"
#include "records/ModuleReader.h"
#include "startup/BusScan.h"
#include "startup/DeviceTree.h"
#include "startup/ReadAllModules.h"

namespace orv::cli {
namespace {

// Scans the bus into the tree; false (and a message) when no module answered.
bool scan(Link& link, DeviceTree& tree) {
  ScanOptions options;
  options.folder = std::filesystem::current_path();
  const ScanResult result = ZobrazDisk(link, tree, options);
  if (result.modules == 0) {
    std::cerr << "orv-cli: "
              << (result.information.empty() ? "no module answered" : result.information) << "\n";
    return false;
  }
  return true;
}

bool isModule(const TreeNode& node) {
  return node.marker().rfind("ON", 0) == 0;
}

// A record for the terminal: names in UTF-8, control characters written out.
std::string printable(const std::string& record) {
  std::string out;
  for (const char c : record) {
    const auto b = static_cast<unsigned char>(c);
    out += b < 32 || b == 127 ? toControlText(std::string(1, c)) : cp1250ToUtf8(std::string(1, c));
  }
  return out;
}

}  // namespace

int runScan(Link& link, Prompt&, const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::cerr << "orv-cli: scan takes no arguments\n";
    return 2;
  }
  DeviceTree tree;
  if (!scan(link, tree)) return 1;
  for (int i = 1; i <= tree.count(); ++i) {
    const TreeNode& n = tree.node(i);
    if (isModule(n)) std::cout << tree.node(n.parent).text << " " << n.text << "\n";
  }
  return 0;
}

int runRead(Link& link, Prompt& prompt, const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "orv-cli: read needs one SERIAL\n";
    return 2;
  }
  DeviceTree tree;
  if (!scan(link, tree)) return 1;
  for (int i = 1; i <= tree.count(); ++i) {
    if (!isModule(tree.node(i)) || tree.node(i).text != args[0]) continue;
    ReadHooks hooks;
    hooks.rescan = [] { std::cerr << "orv-cli: the module stopped answering\n"; };
    const std::string tag = Tag_ZeZarizeniDoTagu(link, prompt, moduleRef(tree, i), hooks);
    if (tag.size() <= 3) return 1;
    std::cout << printable(tag.substr(3)) << "\n";
    return 0;
  }
  std::cerr << "orv-cli: no module " << args[0] << " on the bus\n";
  return 1;
}

int runBackup(Link& link, Prompt& prompt, const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "orv-cli: backup needs one FILE.zar\n";
    return 2;
  }
  DeviceTree tree;
  if (!scan(link, tree)) return 1;
  bool rescanned = false;
  ReadAllHooks hooks;
  hooks.status = [](const std::string& text) { std::cerr << text << "\n"; };
  hooks.rescan = [&rescanned] { rescanned = true; };
  ObnovTagONL(link, prompt, tree, hooks);
  if (rescanned) {
    std::cerr << "orv-cli: a module stopped answering; nothing written\n";
    return 1;
  }
  std::vector<std::string> lines;
  for (int i = 1; i <= tree.count(); ++i)
    if (isModule(tree.node(i))) lines.push_back(tree.node(i).record());
  const ZarWriteResult written = writeZarFile(args[0], lines);
  if (!written.ok) {
    std::cerr << "orv-cli: cannot write " << args[0] << ": " << written.error << "\n";
    return 1;
  }
  std::cout << lines.size() << " modules written to " << args[0] << "\n";
  return 0;
}

}  // namespace orv::cli
