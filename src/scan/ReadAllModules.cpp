/*
 * Reads every module node of the bus view through the link, one after another, and stores each new
 * record in its node's tag. Reads that fail are collected, and the loop stops early when a read
 * triggers a rescan or the link asks for a restart.
 */
#include "ReadAllModules.h"

#include <charconv>

#include "records/ModuleReader.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"

namespace orv {

ModuleRef moduleRef(const DeviceTree& tree, int node) {
  if (!tree.valid(node)) return {};
  const TreeNode& module = tree.node(node);
  return {module.text, tree.valid(module.parent) ? tree.node(module.parent).text : "",
          module.marker()};
}

ReadAllResult ObnovTagONL(Link& link, Prompt& prompt, DeviceTree& tree, const ReadAllHooks& hooks) {
  ReadAllResult result;
  if (tree.count() < 1) return result;
  // The text after node 1's marker holds the module count; if it is not a number, the count stays
  // 0 and nothing is read.
  const std::string count = NodeTag::recordOf(tree.node(1).tag);
  int modules = 0;
  std::from_chars(count.data(), count.data() + count.size(), modules);
  if (modules < 1) return result;
  if (hooks.progress) hooks.progress(modules, 0);

  ReadHooks read;
  read.progress = hooks.progress;
  // This hook sets `rescanned`, and the loop condition ends the walk because the tree has been
  // rebuilt.
  read.rescan = [&] {
    result.rescanned = true;
    if (hooks.rescan) hooks.rescan();
  };
  for (int i = 1; i <= tree.count() && !result.rescanned; ++i) {
    if (!holdsModuleRecord(nodeKindOf(tree.node(i).tag))) continue;
    if (hooks.status) hooks.status(RE(126) + tree.node(i).text);
    const ModuleRef module = moduleRef(tree, i);
    const ModuleRead got = readModule(link, prompt, module, read);
    if (got.outcome == ReadOutcome::Rescanned) {
      result.failed.push_back({i, module.serial, RE(96)});
      break;
    }
    if (got.outcome == ReadOutcome::Read)
      tree.node(i).tag = module.marker + got.record;
    else
      result.failed.push_back({i, module.serial, got.error});
    if (link.restartRequested()) break;
  }
  if (hooks.progress) hooks.progress(modules, 0);
  if (hooks.done) hooks.done();
  return result;
}

}  // namespace orv
