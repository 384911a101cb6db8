#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orv {

// A configuration file: one DeviceRecord a line, Windows-1250 bytes as they are, CR LF.

// A configuration file holds a few hundred records of a few thousand characters: anything
// larger is no configuration file and is not read into memory.
inline constexpr std::uintmax_t kMaxZarFileBytes = std::uintmax_t{64} << 20;

struct ZarReadResult {
  bool ok = false;
  std::vector<std::string> records;  // non-empty lines, in file order
  std::vector<int> lines;            // the file line of each record, counted from 1
  std::string error;                 // why the file could not be read (when !ok)
};

// Reads the records of a configuration file. Accepts CR LF and bare LF; skips empty lines.
// A file that cannot be read gives ok == false and an error text; it never throws.
ZarReadResult readZarFile(const std::filesystem::path& path);

// The records of a file's text (the same rules as readZarFile).
std::vector<std::string> parseZarText(const std::string& text);

// The records of a file's text with their line numbers. More than `maxRecords` non-empty lines
// stop the reading there: ok is false and the error names `name`.
ZarReadResult parseZarLines(const std::string& text, std::size_t maxRecords,
                            const std::string& name);

struct BoundedRead {
  bool ok = false;
  std::string bytes;
  std::string error;  // why not, beginning with the path
};

// The whole of a regular file of at most `maxBytes` bytes, for every file the program reads
// from the outside. Whatever else stands at the path (a folder, a FIFO, a device, a link to
// one) is refused without waiting on it; a larger file is refused without reading it, with
// "larger than ..., so no " and `what` in the error. Never throws.
BoundedRead readBoundedFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                            const std::string& what);

// The file text for the lines: each line followed by CR LF. An empty line stays empty (a
// module whose record was never read); readers skip it.
std::string zarText(const std::vector<std::string>& lines);

struct ZarWriteResult {
  bool ok = false;
  std::string error;
};

// Forces the bytes of a written file to the disk. Empty on success, else why it could not.
std::string syncToDisk(const std::filesystem::path& path);

using FileSync = std::function<std::string(const std::filesystem::path&)>;

// Writes the lines atomically: a temporary file in the same folder, forced to the disk with
// `sync`, then a rename over the target, so a failed save (or a power cut during it) leaves the
// old file as it was. Never throws.
ZarWriteResult writeZarFile(const std::filesystem::path& path,
                            const std::vector<std::string>& lines,
                            const FileSync& sync = syncToDisk);

// The one way the program saves a file of any kind (configuration files, presets, the IR
// library, exports, the PDF): the bytes go to a new temporary file in the same folder, made
// exclusively under a name nobody can know beforehand (see zarTemporaryPath), are forced to the
// disk with `sync`, and the temporary file is renamed over the target; the folder is then synced
// so that the rename itself survives a power cut. No existing file or link is ever opened for
// writing: a link at the target is replaced by the file, its destination stays as it was. On
// any failure the old file is untouched, no temporary file is left and the error names the file
// and says why. The plain `syncToDisk` syncs the open temporary file itself; any other `sync` is
// given its name. Never throws.
ZarWriteResult writeFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                                   const FileSync& sync = syncToDisk);

// Why a configuration file could not be written at the path (its folder is missing or cannot
// be written, a folder stands there); empty when it can. It makes and removes a temporary file
// as a save would and opens nothing else, so it leaves nothing behind.
std::string zarTargetProblem(const std::filesystem::path& path);

// The name pattern of the temporary files a save writes before the rename: the target's name
// (cut to keep the whole within 255 characters), ".tmp." and six characters, written here as
// "XXXXXX", that each save draws anew.
std::filesystem::path zarTemporaryPath(const std::filesystem::path& path);

// Makes a write past the file size limit (`ulimit -f`) fail with an error, as on a full disk,
// instead of ending the program by the signal: the save then reports it and the old file stays.
// Called first thing by every program; nothing where there is no such signal.
void ignoreFileSizeSignal();

}  // namespace orv
