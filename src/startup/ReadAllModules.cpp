/*
 * Reads the module records of the bus view into the device tree, one node at a time in tree order,
 * reporting progress, status and completion through optional hooks.
 */
#include "startup/ReadAllModules.h"

#include <charconv>

#include "records/ModuleReader.h"
#include "startup/NodeKind.h"
#include "text/Texts.h"

namespace orv {

ModuleRef moduleRef(const DeviceTree& tree, int node) {
  if (!tree.valid(node)) return {};
  const TreeNode& module = tree.node(node);
  return {module.text, tree.valid(module.parent) ? tree.node(module.parent).text : "",
          module.marker()};
}

void ObnovTagONL(Link& link, Prompt& prompt, DeviceTree& tree, const ReadAllHooks& hooks) {
  if (tree.count() < 1) return;
  const std::string count = tree.node(1).tag.size() > 3 ? tree.node(1).tag.substr(3) : "";
  int modules = 0;
  // The count follows the three-character marker of the first node's tag. Non-digits leave 0, and
  // then nothing is read.
  std::from_chars(count.data(), count.data() + count.size(), modules);
  if (modules < 1) return;
  if (hooks.progress) hooks.progress(modules, 0);

  bool rescanned = false;
  ReadHooks read;
  read.progress = hooks.progress;
  read.rescan = [&] {
    rescanned = true;
    if (hooks.rescan) hooks.rescan();
  };
  for (int i = 1; i <= tree.count() && !rescanned; ++i) {
    if (!holdsModuleRecord(nodeKindOf(tree.node(i).tag))) continue;
    if (hooks.status) hooks.status(RE(126) + tree.node(i).text);
    const std::string tag = Tag_ZeZarizeniDoTagu(link, prompt, moduleRef(tree, i), read);
    // A rescan makes the tree new, so this read's result is dropped and the loop stops before
    // using stale indices.
    if (rescanned) break;
    tree.node(i).tag = tag;
  }
  if (hooks.progress) hooks.progress(modules, 0);
  if (hooks.done) hooks.done();
}

}  // namespace orv
