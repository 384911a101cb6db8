// The file calls on POSIX systems: descriptors, O_NOFOLLOW, fsync of the folder, SIGXFSZ.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

#include "records/FileSystem.h"

namespace orv::os {

namespace {

// Every caller sets errno to 0 just before the call it reports, so a failure that leaves errno
// unset reads "unknown error" and not an older error.
std::string errnoText() {
  return errno != 0 ? std::strerror(errno) : "unknown error";
}

// handle_ holds a POSIX descriptor widened to intptr_t; -1 stands for no file.
int descriptor(std::intptr_t handle) {
  return static_cast<int>(handle);
}

}  // namespace

RegularFileRead readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  using Outcome = RegularFileRead::Outcome;
  RegularFileRead result;
  errno = 0;
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer or on a device, and O_NOCTTY
  // keeps a terminal from becoming this process's controlling terminal.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result.why = errnoText();
    return result;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // The type is checked on the open descriptor, not the path, so the file tested is the one read;
  // a failed fstat also gives NotRegular, with `why` left empty.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result.outcome = Outcome::NotRegular;
    return result;
  }
  return readOpenFile(static_cast<std::uintmax_t>(st.st_size), maxBytes,
                      [fd](char* buffer, std::size_t room) {
                        // A read interrupted by a signal is tried again; 0 bytes marks the end of
                        // the file for readOpenFile.
                        for (;;) {
                          errno = 0;
                          const ssize_t n = ::read(fd, buffer, room);
                          if (n >= 0) return ReadCall(static_cast<std::size_t>(n));
                          if (errno != EINTR) return ReadCall::failure(errnoText());
                        }
                      });
}

NewFile::~NewFile() {
  if (isOpen()) ::close(descriptor(handle_));
}

bool NewFile::isOpen() const {
  return handle_ >= 0;
}

NewFile::Created NewFile::create(const std::filesystem::path& path, std::string& why) {
  errno = 0;
  // O_EXCL with O_NOFOLLOW fails with EEXIST on any name already taken, even a dangling link; the
  // umask trims the 0666 mode.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0) {
    handle_ = fd;
    return Created::Yes;
  }
  const bool another = errno == EEXIST || errno == EINTR;
  why = errnoText();
  return another ? Created::TryAnotherName : Created::Failed;
}

std::string NewFile::writeAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    errno = 0;
    const ssize_t n = ::write(descriptor(handle_), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 with bytes left is a failure too, or the loop would never end.
    if (n <= 0) return errnoText();
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::string NewFile::sync() {
  errno = 0;
  return ::fsync(descriptor(handle_)) == 0 ? std::string() : errnoText();
}

std::string NewFile::close() {
  errno = 0;
  const int fd = descriptor(handle_);
  // handle_ is cleared before close, so the destructor never closes the descriptor a second time,
  // even when close fails.
  handle_ = -1;
  return ::close(fd) == 0 ? std::string() : errnoText();
}

std::string appendLine(const std::filesystem::path& path, const std::string& bytes) {
  errno = 0;
  const int fd =
      ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return errnoText();
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errnoText();
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  std::string line;
  // pread takes the byte before the old end without moving the offset; O_APPEND sends every write
  // to the end regardless.
  if (st.st_size > 0) {
    char last = '\n';
    if (::pread(fd, &last, 1, st.st_size - 1) != 1) return errnoText();
    if (last != '\n') line = "\n";
  }
  line += bytes;
  std::size_t done = 0;
  std::string why;
  while (done < line.size()) {
    errno = 0;
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = errnoText();
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  errno = 0;
  if (why.empty() && ::fsync(fd) != 0) why = errnoText();
  // Example: a 10-byte file without a final line end and bytes "ab\n" give the 4-byte line
  // "\nab\n"; if writing stops after 2, ftruncate cuts the file back to 10. A failed ftruncate is
  // not reported, and `why` keeps the write or fsync error.
  if (!why.empty() && done > 0) {
    // Nothing half written stays behind, as far as the system lets it be taken back.
    if (::ftruncate(fd, st.st_size) == 0) ::fsync(fd);
  }
  return why;
}

std::string syncPath(const std::filesystem::path& path) {
  errno = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errnoText();
  const bool synced = ::fsync(fd) == 0;
  const std::string why = synced ? std::string() : errnoText();
  ::close(fd);
  return why;
}

std::string replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  // rename(2) replaces a link at `to` by the file, never writing through it.
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return ec ? ec.message() : std::string();
}

void syncFolderOf(const std::filesystem::path& file) {
  const std::filesystem::path folder =
      file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is skipped without a word.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::uint64_t processNumber() {
  return static_cast<std::uint64_t>(::getpid());
}

void ignoreFileSizeSignal() {
  // With SIGXFSZ ignored, a write past the size limit fails with an errno that writeAll and
  // appendLine report.
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace orv::os
