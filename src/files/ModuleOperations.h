#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "link/Prompt.h"
#include "tree/DeviceTree.h"

namespace orv {

// Entries of the Functions menu `MenPop`, by their index in `menPOPs`.
namespace menpop {
inline constexpr int kSendOnline = 0;
inline constexpr int kTransfer = 1;
inline constexpr int kSaveToFile = 2;
inline constexpr int kSendToArchive = 3;
inline constexpr int kLoadPreset = 4;
inline constexpr int kSavePreset = 5;
inline constexpr int kDelete = 6;
inline constexpr int kPrint = 7;
inline constexpr int kExport = 8;
inline constexpr int kChangeSerial = 9;
inline constexpr int kRemoveInterface = 11;
inline constexpr int kEntries = 12;
}  // namespace menpop

// How the Functions menu looks for a selected node.
struct FunctionsEntries {
  // False: the entries keep the visibility the previous node gave them (a bus model group).
  bool setVisibility = true;
  std::vector<int> shown;  // entry indexes shown; the others are hidden
  bool firmware = false;   // "Firmware Transcription"
  bool enabled = true;     // the whole menu
  std::string caption;     // "Functions 'text'"
  std::string deleteText;  // entry 6 on an online file's root: "Delete 'name'"
  // The module's kind code for the "Load from presets" list ("" for other nodes).
  std::string presetKindCode;
};

// The Functions menu for node `index`, by its marker.
FunctionsEntries functionsEntries(const DeviceTree& tree, int index);

// The kind code of a module node (characters 3-4 of its model group's text), "" for other nodes.
std::string kindCodeOf(const DeviceTree& tree, int index);

struct SendOnlineResult {
  bool done = false;
  int root = 0;
  int count = 0;                 // the root's module count after the bus modules were added
  std::vector<int> addedGroups;  // model groups the file needed (shown in blue)
};

// Operation 0 on a file node of the ARCHIVE, the steps over the tree: the root takes the file's
// name and "QVO" with its count; every record of the file moves under the bus group of its
// model (made when missing), replacing the bus module of the same serial number, and becomes
// "ON2" (its module was present when the file was listed) or "ON1"; the file's nodes go; every
// bus module the file does not hold becomes "ON3" and raises the count. Rescanning, reading
// the modules and the pictures of the status bar are the caller's.
SendOnlineResult sendOnline(DeviceTree& tree, int fileNode);

// The module nodes operation 1 writes: every node of the online file's view whose marker begins
// with "ON" but is not "ON1", in index order.
std::vector<int> transferNodes(const DeviceTree& tree);

struct SerialChange {
  enum class Result { Refused, Changed, Bound } result = Result::Refused;
  int message = 0;  // text shown on refusal (80 or 73)
  int node = 0;     // the edited node's index afterwards (a removed bus node moves it up)
};

// Operation 9, the end of the in-place edit of a file module's serial number: five digits, no
// other online module of another model or of the file with that number; a module on the bus
// of the same model takes the file's settings ("ON2", its node goes).
SerialChange changeSerialNumber(DeviceTree& tree, int node, const std::string& newText);

// Operation 11: removes the node; the node the tree selects next (the one that took its place,
// else the one before it), 0 when none is left.
int removeInterface(DeviceTree& tree, int node);

// Operation 6: asks text 79 with the file's name and deletes its ".zar" from the folder on Yes.
// Returns whether it was deleted; a failure to delete is shown with text 74 as the title.
bool deleteOnlineFile(const std::string& baseName, const std::filesystem::path& folder,
                      Prompt& prompt);

}  // namespace orv
