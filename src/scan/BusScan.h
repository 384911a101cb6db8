#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "link/Link.h"
#include "tree/DeviceTree.h"

namespace orv {

// Pictures of the tree's picture list.
inline constexpr int kPictureBusRoot = 31;
inline constexpr int kPictureArchiveRoot = 32;
inline constexpr int kPictureGroup = 33;
inline constexpr int kPictureGroupSelected = 34;
inline constexpr int kPictureFile = 35;
inline constexpr int kPictureFileSelected = 36;
// A record in a file shows its module's picture plus this; a module on the bus the plain one.
inline constexpr int kPictureInFileOffset = 10;

// Keys and texts of the nodes the scan builds (their tags: NodeTag in NodeKind.h).
inline constexpr const char* kBusRootKey = "ORV";
inline constexpr const char* kArchiveRootKey = "DIS";
inline constexpr const char* kArchiveRootText = "ARCHIVE";
inline constexpr const char* kFileKeySuffix = "file";

// The start of an answer to the scan query (SOH "y2" "#").
inline constexpr const char* kScanAnswerHead = "\x01y2#";
// A module answers a scan once; this many answers can only come from a line that repeats
// itself, so the scan stops there instead of hanging.
inline constexpr int kScanAnswerLimit = 1000;

// The sentence that says how many interfaces a node holds ("There are 5 interfaces in the
// folder."), in the current language.
std::string DeviceCountText(int n);

// The picture of a module by its type code (characters 3 and 4 of the model name): 1 to 5 on
// the bus, 11 to 15 for a record in a file.
int pictureForTypeCode(const std::string& typeCode, bool inFile);

// The `.zar` files of a folder in listing order (sorted by name, letter case folded, so the
// order does not depend on the file system). The extension is matched without regard to case,
// as the pattern "*.zar" matches on the system the files come from. Sets *error when the
// folder cannot be listed.
std::vector<std::filesystem::path> configurationFiles(const std::filesystem::path& folder,
                                                      std::string* error = nullptr);

struct UnreadableFile {
  std::string name;   // the file name as listed
  std::string error;  // why it could not be read
};

struct ArchiveResult {
  int root = 0;  // index of the ARCHIVE root
  // Files that are listed (tag "DSL0", no children) but could not be read; the window says so
  // in the status panel.
  std::vector<UnreadableFile> unreadableFiles;
  std::string listingError;  // the folder itself could not be listed
  // One notice per file that holds lines that are no module records (they are left out).
  std::vector<std::string> skippedLines;
};

// Adds the ARCHIVE part after the nodes already in the tree (the bus view): one node per
// configuration file of the folder with its records grouped by model. A record whose serial
// number is the text of a bus node tagged exactly "ONL" shows the picture of a present module,
// and its file the group pictures. Texts of file nodes are the file names as the folder gives
// them (UTF-8).
ArchiveResult buildArchive(DeviceTree& tree, const std::filesystem::path& folder);

struct ScanOptions {
  // `Archiv`: build the ARCHIVE part even in the partner edition.
  bool archive = false;
  bool makerEdition = false;
  // Serial number of the module shown in the editor (the download panel is visible); empty
  // when none is shown. Its header query goes first so the module ends what it was doing.
  std::string shownSerial;
  // The working folder; empty for the process's current folder.
  std::filesystem::path folder;
  // The silence that ends the scan is asked once more, so that an answer that comes after the
  // time-out is not lost. A scan that only confirms an earlier one may leave it out.
  bool askFinalSilenceAgain = true;
};

struct ScanResult {
  int modules = 0;  // modules found on the bus (start-up reads them)
  // Text for the information label `PopisUvod`: text 5 (nothing answered), text 6 (an answer
  // of another form), or empty when the scan has nothing to say.
  std::string information;
  // "Save", "&Save as ..." and "Export..." (`menUloz`, `menUlozAs`, `menExport`).
  bool fileMenusEnabled = false;
  bool archiveBuilt = false;
  // The node the scan selects and makes visible (the first node) when it built the ARCHIVE;
  // 0 when it selects nothing.
  int selectedNode = 0;
  // True when the tree's remembered node index must become 0 (after building the ARCHIVE).
  bool rememberedNodeReset = false;
  std::vector<UnreadableFile> unreadableFiles;
  std::string listingError;
  std::vector<std::string> skippedLines;
  // Answers to the scan failed the link's checks or the line stayed busy: the modules listed may
  // not be all there are (the information is text 6 then). lineError is the link's last failure
  // ("Answer error: More answers /5").
  bool disturbed = false;
  std::string lineError;
};

// `ZobrazDisk`: scans the bus and rebuilds the tree from scratch: the bus root, one group per
// model and one node per module that answers; then, in the maker's edition or when asked, the
// ARCHIVE. The caller hides the module header frame, the lock pictures and the floppy picture
// before it runs and shows what the result asks for afterwards.
ScanResult ZobrazDisk(Link& link, DeviceTree& tree, const ScanOptions& options);

}  // namespace orv
