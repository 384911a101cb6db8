/*
 * Changes the device tree for module-level commands: bringing an archive file online, listing the
 * transferable nodes, changing a serial number, removing a node, deleting the online file on disk,
 * and choosing a node's Functions menu entries. Node numbers are tree indices that move down by
 * one behind every removal, so each removing routine renumbers the indices it keeps with
 * afterRemoval before it uses them again. The bus view runs from node 2 to the node before the
 * archive root.
 */
#include "files/ModuleOperations.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "files/ConfigFile.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "scan/BusScan.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"

namespace orv {
namespace {

// Picture offset of a bus module that the online file does not hold.
constexpr int kPictureOutsideFileOffset = 20;

// The last node of the bus view: the one before "ARCHIVE", or the last node.
int lastBusViewNode(const DeviceTree& tree) {
  const int archive = tree.findKey(kArchiveRootKey);
  return archive != 0 ? archive - 1 : tree.count();
}

// The first node from index 2 up to the bus view's end whose text is `text`; 0 when none.
int findInBusView(const DeviceTree& tree, const std::string& text) {
  const int last = lastBusViewNode(tree);
  // It serves both model groups, whose text is the model, and modules, whose text is the serial;
  // the search starts at 2 to skip the root.
  for (int i = 2; i <= last; ++i)
    if (tree.node(i).text == text) return i;
  return 0;
}

// After node `removed` went, node `index` has this number.
int afterRemoval(int index, int removed) {
  // Example: after node 5 goes, 7 becomes 6 and 3 stays 3.
  return index > removed ? index - 1 : index;
}

// Moves a childless node under `parent`; its new index (the last).
int moveUnder(DeviceTree& tree, int node, int parent) {
  // Only key, text, tag, pictures, colour and bold are carried over, which is why the node must
  // have no children.
  const TreeNode copy = tree.node(node);
  tree.remove(node);
  // The removal may have shifted the parent, so it is renumbered before add uses it.
  parent = afterRemoval(parent, node);
  const int moved =
      tree.add(parent, copy.key, copy.text, copy.tag, copy.picture, copy.selectedPicture);
  TreeNode& n = tree.node(moved);
  n.colour = copy.colour;
  n.bold = copy.bold;
  return moved;
}

bool fiveDigits(const std::string& text) {
  // Exactly five digit characters: "01234" passes, while "1234" and "12a45" fail.
  return text.size() == 5 && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c)) != 0;
         });
}

}  // namespace

std::string kindCodeOf(const DeviceTree& tree, int index) {
  if (!tree.valid(index) || !isModule(nodeKindOf(tree.node(index).tag))) return {};
  const int group = tree.node(index).parent;
  if (!tree.valid(group)) return {};
  const std::string& model = tree.node(group).text;
  // The code is the third and fourth characters of the parent group's text: "ABCD" gives "CD", and
  // a text shorter than four gives "".
  return model.size() >= 4 ? model.substr(2, 2) : std::string();
}

FunctionsEntries functionsEntries(const DeviceTree& tree, int index) {
  FunctionsEntries e;
  // An invalid node hides and disables the entries and leaves the caption and the shown list
  // empty.
  if (!tree.valid(index)) {
    e.enabled = false;
    e.setVisibility = false;
    return e;
  }
  const TreeNode& node = tree.node(index);
  e.caption = RE(56) + " '" + node.text + "'";
  using namespace menpop;
  switch (const NodeKind kind = nodeKindOf(node.tag)) {
    case NodeKind::BusModelGroup:
      e.setVisibility = false;
      break;
    case NodeKind::BusRoot:
      e.shown = {kSaveToFile, kPrint, kExport};
      // The bus root's entries are enabled only while it has at least one child.
      e.enabled = tree.childCount(index) > 0;
      break;
    case NodeKind::ArchiveFile:
      e.shown = {kSendOnline, kPrint, kExport};
      break;
    case NodeKind::OnLineFileRoot:
      e.shown = {kTransfer, kSaveToFile, kSendToArchive, kDelete, kPrint, kExport};
      e.deleteText = RE(66) + "'" + node.text + "'";
      break;
    case NodeKind::OnLineRecordWithoutModule:
      e.shown = {kLoadPreset, kSavePreset, kChangeSerial, kRemoveInterface};
      e.presetKindCode = kindCodeOf(tree, index);
      break;
    default:
      // Any other node on the bus gets the two preset entries and firmware; every remaining kind
      // is hidden and disabled.
      if (onBus(kind)) {
        e.shown = {kLoadPreset, kSavePreset};
        e.firmware = true;
        e.presetKindCode = kindCodeOf(tree, index);
      } else {
        e.setVisibility = false;
        e.enabled = false;
      }
  }
  return e;
}

SendOnlineResult sendOnline(DeviceTree& tree, int fileNode) {
  SendOnlineResult result;
  // Anything but an archive file, or an empty tree, gets the default result back unchanged.
  if (!tree.valid(fileNode) || nodeKindOf(tree.node(fileNode).tag) != NodeKind::ArchiveFile ||
      tree.count() == 0)
    return result;
  const int root = 1;
  // The tree's root takes the file's name; count starts from the file node's counted tag, and
  // every bus module left outside the file adds one further down.
  tree.node(root).text = tree.node(fileNode).text;
  int count = NodeTag::countOf(tree.node(fileNode).tag);

  while (tree.childCount(fileNode) > 0) {
    // Each pass moves or removes the first child, so the loop ends once the file node has no
    // children left.
    int fileGroup = tree.childrenAsAdded(fileNode).front();
    const std::string model = tree.node(fileGroup).text;
    int group = findInBusView(tree, model);
    if (group == 0) {
      // The new group takes the model as its key unless some node already has that key; then the
      // key is empty.
      group =
          tree.add(root, tree.findKey(model) ? std::string() : model, model,
                   NodeTag::of(NodeKind::AddedModelGroup), kPictureGroup, kPictureGroupSelected);
      TreeNode& g = tree.node(group);
      g.colour = NodeColour::Blue;
      g.sortedChildren = true;
      g.expanded = true;
      result.addedGroups.push_back(group);
    }
    while (tree.childCount(fileGroup) > 0) {
      int module = tree.childrenAsAdded(fileGroup).front();
      // The bus module of the same serial number gives way to the file's module.
      if (const int bus = findInBusView(tree, tree.node(module).text); bus != 0) {
        // Removing the bus module shifts every later index, so each kept index is renumbered
        // before its next use; one that was missed would point at the neighbouring node.
        tree.remove(bus);
        module = afterRemoval(module, bus);
        fileGroup = afterRemoval(fileGroup, bus);
        fileNode = afterRemoval(fileNode, bus);
        for (int& added : result.addedGroups) added = afterRemoval(added, bus);
        group = afterRemoval(group, bus);
      }
      TreeNode& m = tree.node(module);
      // The picture decides the new kind: a present-module picture makes a record with its module,
      // any other a record without one.
      m.tag = NodeTag::withKind(m.tag, presentModulePicture(m.picture)
                                           ? NodeKind::OnLineRecordWithModule
                                           : NodeKind::OnLineRecordWithoutModule);
      const int moved = moveUnder(tree, module, group);
      fileGroup = afterRemoval(fileGroup, module);
      fileNode = afterRemoval(fileNode, module);
      for (int& added : result.addedGroups) added = afterRemoval(added, module);
      group = afterRemoval(group, module);
      (void)moved;
      tree.node(tree.children(group).front()).bold = true;
    }
    // After its modules have moved, the emptied file group goes and then the file node itself;
    // addedGroups is renumbered each time so its indices stay valid for the caller.
    tree.remove(fileGroup);
    fileNode = afterRemoval(fileNode, fileGroup);
    for (int& added : result.addedGroups) added = afterRemoval(added, fileGroup);
  }
  tree.remove(fileNode);
  for (int& added : result.addedGroups) added = afterRemoval(added, fileNode);

  const int last = lastBusViewNode(tree);
  // Bus modules that the file did not replace are marked outside the file, an on-bus picture p
  // becomes p + 20, and each one is counted.
  for (int i = 2; i <= last; ++i) {
    TreeNode& n = tree.node(i);
    if (nodeKindOf(n.tag) != NodeKind::BusModule) continue;
    n.tag = NodeTag::withKind(n.tag, NodeKind::ModuleOutsideOnLineFile);
    if (kPicturesModuleOnBus.contains(n.picture)) n.picture += kPictureOutsideFileOffset;
    if (kPicturesModuleOnBus.contains(n.selectedPicture))
      n.selectedPicture += kPictureOutsideFileOffset;
    ++count;
  }
  tree.node(root).tag = NodeTag::counted(NodeKind::OnLineFileRoot, count);
  tree.node(root).expanded = true;
  tree.touch();
  result.done = true;
  result.root = root;
  result.count = count;
  return result;
}

std::vector<int> transferNodes(const DeviceTree& tree) {
  std::vector<int> nodes;
  if (tree.count() == 0) return nodes;
  const std::string rootText = tree.node(1).text;
  for (int i = 2; i <= tree.count(); ++i) {
    const TreeNode& n = tree.node(i);
    const NodeKind kind = nodeKindOf(n.tag);
    // Records without a module are left out, and a node counts only where its full path is
    // root\model\serial: root "house", record model "M" and text "12345" must give
    // "house\M\12345".
    if (!inOnLineView(kind) || kind == NodeKind::OnLineRecordWithoutModule) continue;
    const std::string model = field(NodeTag::recordOf(n.tag), kModelPos, kModelWidth);
    const std::string path = rootText + "\\" + model + "\\" + n.text;
    if (tree.fullPath(i) == path) nodes.push_back(i);
  }
  return nodes;
}

SerialChange changeSerialNumber(DeviceTree& tree, int node, const std::string& newText) {
  SerialChange change;
  change.node = node;
  if (!tree.valid(node)) return change;
  // Messages are text numbers: 80 when the text is not five digits, 73 when the number belongs to
  // another model group or to another record without a module.
  if (!fiveDigits(newText)) {
    change.message = 80;
    return change;
  }
  const auto groupText = [&tree](int i) {
    const int parent = tree.node(i).parent;
    return tree.valid(parent) ? tree.node(parent).text : std::string();
  };
  for (int i = 2; i <= tree.count(); ++i) {
    if (i == node) continue;  // its own number is no other module's
    const TreeNode& other = tree.node(i);
    const NodeKind otherKind = nodeKindOf(other.tag);
    // Only online-view nodes with the same text are considered, and the first of them decides.
    if (other.text != newText || !inOnLineView(otherKind)) continue;
    if (groupText(i) != groupText(node)) {
      change.message = 73;
      return change;
    }
    if (otherKind == NodeKind::OnLineRecordWithModule ||
        otherKind == NodeKind::ModuleOutsideOnLineFile) {
      // The other module goes, and this record takes the serial and becomes a record with its
      // module, its record-without-module pictures moved back by kPictureInFileOffset; node is
      // renumbered because the removal may have shifted it.
      tree.remove(i);
      node = afterRemoval(node, i);
      TreeNode& n = tree.node(node);
      n.tag = NodeTag::withSerial(n.tag, NodeKind::OnLineRecordWithModule, newText);
      n.text = newText;
      if (kPicturesRecordWithoutModule.contains(n.picture)) n.picture -= kPictureInFileOffset;
      if (kPicturesRecordWithoutModule.contains(n.selectedPicture))
        n.selectedPicture -= kPictureInFileOffset;
      tree.touch();
      change.result = SerialChange::Result::Bound;
      change.node = node;
      return change;
    }
    if (otherKind == NodeKind::OnLineRecordWithoutModule) {
      change.message = 73;
      return change;
    }
    // A same-numbered node of any other online kind does not block the change.
    break;
  }
  TreeNode& n = tree.node(node);
  // A plain change keeps the node's kind and replaces only the serial in its tag and text.
  n.tag = NodeTag::withSerial(n.tag, newText);
  n.text = newText;
  tree.touch();
  change.result = SerialChange::Result::Changed;
  return change;
}

int removeInterface(DeviceTree& tree, int node) {
  if (!tree.valid(node)) return 0;
  tree.remove(node);
  // The node after the removed one slides into its index, so that index is returned when still
  // valid, else the one before, else 0.
  if (tree.valid(node)) return node;
  return tree.valid(node - 1) ? node - 1 : 0;
}

bool deleteOnlineFile(const std::string& baseName, const std::filesystem::path& folder,
                      Prompt& prompt) {
  // No, the default, loses nothing.
  if (prompt.askWithDefault(RE(79) + baseName + "?", Buttons::YesNo, Answer::No) != Answer::Yes)
    return false;
  std::error_code ec;
  const std::filesystem::path path = configFilePath(folder, baseName);
  // remove returns false without setting ec when the file is missing, which is reported as "no
  // such file".
  if (!std::filesystem::remove(path, ec) || ec) {
    prompt.message(RE(74), path.string() + ": " + (ec ? ec.message() : "no such file"));
    return false;
  }
  return true;
}

}  // namespace orv
