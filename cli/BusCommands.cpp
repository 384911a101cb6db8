#include "BusCommands.h"

#include <algorithm>
#include <filesystem>

#include "link/ControlText.h"
#include "link/Frame.h"
#include "records/ModuleReader.h"
#include "records/ZarFile.h"
#include "scan/BusScan.h"
#include "scan/ReadAllModules.h"
#include "text/Cp1250.h"
#include "text/Texts.h"
#include "tree/DeviceTree.h"

namespace orv::cli {
namespace {

bool isModule(const TreeNode& node) {
  return node.marker().rfind("ON", 0) == 0;
}

std::string disturbedText(const ScanResult& result) {
  return RE(6) + (result.lineError.empty() ? "" : " (" + result.lineError + ")");
}

// Scans the bus into the tree. False (and a message) when no module answered and, when the whole
// list is wanted, when the line was disturbed: the list may lack modules then.
bool scan(Link& link, DeviceTree& tree, bool wholeList, std::ostream& err,
          ScanResult* scanned = nullptr, bool confirming = false) {
  ScanOptions options;
  options.folder = std::filesystem::current_path();
  options.askFinalSilenceAgain = !confirming;
  const ScanResult result = ZobrazDisk(link, tree, options);
  if (scanned) *scanned = result;
  if (result.disturbed && (wholeList || result.modules == 0)) {
    err << "orv-cli: " << disturbedText(result) << "\n";
    return false;
  }
  if (result.modules == 0) {
    err << "orv-cli: " << (result.information.empty() ? "no module answered" : result.information)
        << "\n";
    return false;
  }
  return true;
}

std::string moduleName(const std::string& serial) {
  return "module " + printable(serial);
}

// The modules of a scan as model and serial number, sorted.
std::vector<std::string> identities(const DeviceTree& tree) {
  std::vector<std::string> ids;
  for (int node : moduleNodes(tree))
    ids.push_back(tree.node(tree.node(node).parent).text + " " + tree.node(node).text);
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

std::vector<int> moduleNodes(const DeviceTree& tree) {
  std::vector<int> nodes;
  for (int i = 1; i <= tree.count(); ++i)
    if (isModule(tree.node(i))) nodes.push_back(i);
  return nodes;
}

bool scanOnce(Link& link, DeviceTree& tree, std::ostream& err) {
  return scan(link, tree, false, err, nullptr, true);
}

// A scan answer that is lost on the line looks like a module that is not there. The whole list
// is taken only when a second scan finds the same modules. The second one does not wait out a
// second silence at its end (the first has shown whether answers come late); when the two
// differ, a third, full scan must find what one of them found.
bool scanTwice(Link& link, DeviceTree& tree, std::ostream& err) {
  if (!scan(link, tree, true, err)) return false;
  DeviceTree second;
  if (!scan(link, second, true, err, nullptr, true)) return false;
  if (identities(second) == identities(tree)) return true;
  DeviceTree third;
  if (!scan(link, third, true, err)) return false;
  const std::vector<std::string> found = identities(third);
  if (found == identities(tree) || found == identities(second)) {
    tree = std::move(third);
    return true;
  }
  err << "orv-cli: each scan found other modules: answers are lost on the line\n";
  return false;
}

std::string printable(const std::string& bytes) {
  static const std::string kNoCharacter = cp1250ToUtf8("\x81");  // U+FFFD
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    const std::string text = b < 32 || b == 127 || c == '<' ? std::string() : cp1250ToUtf8({c});
    out += text.empty() || text == kNoCharacter ? toControlText(std::string(1, c)) : text;
  }
  return out;
}

int runScan(Link& link, Prompt&, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err) {
  if (!args.empty()) {
    err << "orv-cli: scan takes no arguments\n";
    return 2;
  }
  DeviceTree tree;
  if (!scanTwice(link, tree, err)) return 1;
  // An identity that no module answers to (a damaged serial number) is no module.
  const std::vector<int> modules = moduleNodes(tree);
  for (int node : modules) {
    const std::string& serial = tree.node(node).text;
    if (!link.LinkQuery(headerQuery(serial), true).empty()) continue;
    err << "orv-cli: " << moduleName(serial) << " found by the scan does not answer"
        << (link.lastQuery().error.empty() ? "" : " (" + link.lastQuery().error + ")") << "\n";
    return 1;
  }
  for (int node : modules) {
    const TreeNode& n = tree.node(node);
    out << printable(tree.node(n.parent).text) << " " << printable(n.text) << "\n";
  }
  return 0;
}

int runRead(Link& link, Prompt& prompt, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err) {
  if (args.size() != 1) {
    err << "orv-cli: read needs one SERIAL\n";
    return 2;
  }
  DeviceTree tree;
  ScanResult scanned;
  const auto found = [&] {
    for (int node : moduleNodes(tree))
      if (tree.node(node).text == args[0]) return node;
    return 0;
  };
  // A module that is not found is looked for once more: its scan answer may have been lost.
  if (!scan(link, tree, false, err, &scanned)) return 1;
  if (!found() && !scan(link, tree, false, err, &scanned)) return 1;
  if (const int node = found()) {
    const ModuleRead got = readModule(link, prompt, moduleRef(tree, node));
    switch (got.outcome) {
      case ReadOutcome::Read:
        out << printable(got.record) << "\n";
        return 0;
      case ReadOutcome::Rescanned:
        err << "orv-cli: " << moduleName(args[0]) << " stopped answering\n";
        return 1;
      case ReadOutcome::Failed:
        err << "orv-cli: " << moduleName(args[0]) << " not read: " << got.error
            << (got.failedQuery.empty() ? "" : " (query " + printable(got.failedQuery) + ")")
            << "\n";
        return 1;
    }
  }
  if (scanned.disturbed) err << "orv-cli: " << disturbedText(scanned) << "\n";
  err << "orv-cli: no " << moduleName(args[0]) << " on the bus\n";
  return 1;
}

int runBackup(Link& link, Prompt& prompt, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err) {
  if (args.size() != 1) {
    err << "orv-cli: backup needs one FILE.zar\n";
    return 2;
  }
  const std::string& file = args[0];
  if (const std::string problem = zarTargetProblem(file); !problem.empty()) {
    err << "orv-cli: cannot write " << file << ": " << problem << "\n";
    return 1;
  }
  DeviceTree tree;
  if (!scanTwice(link, tree, err)) {
    err << "orv-cli: nothing written to " << file << "\n";
    return 1;
  }
  ReadAllHooks hooks;
  hooks.status = [&err](const std::string& text) { err << text << "\n"; };
  const ReadAllResult all = ObnovTagONL(link, prompt, tree, hooks);
  // A backup without one of the modules would pass for the whole installation: every module is
  // read or nothing is written, and an older file of that name stays as it was.
  for (const FailedModule& f : all.failed)
    err << "orv-cli: " << moduleName(f.serial) << " not read: " << f.error << "\n";
  std::vector<std::string> lines;
  int unread = 0;
  for (int node : moduleNodes(tree)) {
    const std::string record = tree.node(node).record();
    if (record.empty()) ++unread;
    lines.push_back(record);
  }
  if (unread > 0 || !all.failed.empty()) {
    const int notTried = unread - static_cast<int>(all.failed.size());
    if (notTried > 0) err << "orv-cli: " << notTried << " more modules not read\n";
    err << "orv-cli: nothing written to " << file << "\n";
    return 1;
  }
  const ZarWriteResult written = writeZarFile(file, lines);
  if (!written.ok) {
    err << "orv-cli: cannot write " << file << ": " << written.error << "\n";
    return 1;
  }
  out << lines.size() << " modules written to " << file << "\n";
  return 0;
}

}  // namespace orv::cli
