#pragma once

// The few operating-system calls the core makes on files, one implementation per platform
// (FileSystemPosix.cpp, FileSystemWindows.cpp; CMake builds the one that fits). Everything
// above them (the error texts, the temporary names, the order of a save) is common code in
// ZarFile.cpp, so that a save or a bounded read means the same on every system.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace orv::os {

struct RegularFileRead {
  enum class Outcome {
    Read,        // `bytes` holds the whole file
    OpenFailed,  // `why` says why it could not be opened
    NotRegular,  // a folder, a FIFO, a device, a link to one
    TooLarge,    // more than the limit, by its size or while it was read (it grew)
    ReadFailed,  // `why` says why
  };
  Outcome outcome = Outcome::OpenFailed;
  std::string bytes;
  std::string why;
};

// The whole of the regular file at `path` if it holds at most `maxBytes` bytes. What was opened
// is checked to be a regular file before a byte is read; the open never waits for a writer or
// a device, so nothing here blocks.
RegularFileRead readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

// One call of the system's read: how many bytes it put in the buffer (0 at the end of the
// file), or that it failed and why.
struct ReadCall {
  ReadCall(std::size_t bytes = 0) : count(bytes) {}  // NOLINT: a count reads as a call's result
  static ReadCall failure(std::string why) {
    ReadCall call;
    call.failed = true;
    call.why = std::move(why);
    return call;
  }
  std::size_t count = 0;
  bool failed = false;
  std::string why;
};

// What `readRegularFile` does on every system once the regular file of `size` bytes is open:
// refuses it above `maxBytes`, else reads it through `read` (which fills at most the given
// number of bytes) to its end, refusing it too when it grows past the limit meanwhile.
// Common code (ZarFile.cpp), so that the limit means the same on every system.
RegularFileRead readOpenFile(std::uintmax_t size, std::uintmax_t maxBytes,
                             const std::function<ReadCall(char*, std::size_t)>& read);

// A file this process has just created: a descriptor or a handle.
class NewFile {
 public:
  // TryAnotherName: something stands at the name (or the call was interrupted); another name
  // may do.
  enum class Created { Yes, TryAnotherName, Failed };

  NewFile() = default;
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Creates the file at `path` for writing, exclusively: when anything (a file, a link, even
  // a dangling one) stands at the name, nothing is opened. The new file gets the mode any file
  // the user creates gets. Unless Yes, `why` says why.
  Created create(const std::filesystem::path& path, std::string& why);
  bool isOpen() const;

  // Each gives an empty text on success, else why not.
  std::string writeAll(const std::string& bytes);  // a full disk, the file size limit
  std::string sync();                              // forced to the disk
  std::string close();  // a write that failed after all (network file systems) shows here

 private:
  std::intptr_t handle_ = -1;
};

// Appends `bytes` to the regular file at `path` (made when missing, never through a link) in
// one write, starting on a line of its own: when the file does not end with a line end (a write
// cut off before), one goes first. The bytes are forced to the disk before it returns. A write
// that fails part way is taken back (the file is cut to its size before), so that a full disk
// leaves the file as it was. Empty on success, else why not.
std::string appendLine(const std::filesystem::path& path, const std::string& bytes);

// Forces the bytes of the file at `path` to the disk. Empty on success, else why not.
std::string syncPath(const std::filesystem::path& path);

// Puts `from` in the place of `to` in one step, replacing whatever stands at `to` (a link too:
// the link is replaced, its destination kept). Empty on success, else why not.
std::string replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes a replace in the folder of `file` survive a power cut where the system needs that done
// on its own; a system that cannot has nothing to lose by it.
void syncFolderOf(const std::filesystem::path& file);

// A number that tells this process from the others running now.
std::uint64_t processNumber();

// A write past the file size limit fails as on a full disk instead of ending the program,
// where the system has such a signal.
void ignoreFileSizeSignal();

}  // namespace orv::os
