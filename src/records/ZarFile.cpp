#include "records/ZarFile.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <system_error>
#include <thread>

namespace orv {

namespace {

std::string errnoText() {
  return errno != 0 ? std::strerror(errno) : "unknown error";
}

}  // namespace

std::vector<std::string> parseZarText(const std::string& text) {
  return parseZarLines(text, SIZE_MAX, {}).records;
}

ZarReadResult parseZarLines(const std::string& text, std::size_t maxRecords,
                            const std::string& name) {
  ZarReadResult result;
  std::size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    ++line;
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    if (stop > start) {
      // Counted before it is kept, so that a file of millions of short lines never takes more
      // room than the limit allows.
      if (result.records.size() >= maxRecords) {
        result.records.clear();
        result.lines.clear();
        result.error =
            name + ": more than " + std::to_string(maxRecords) + " lines, so no configuration file";
        return result;
      }
      result.records.push_back(text.substr(start, stop - start));
      result.lines.push_back(line);
    }
    start = end + 1;
  }
  result.ok = true;
  return result;
}

namespace {

std::string sizeText(std::uintmax_t bytes) {
  constexpr std::uintmax_t kKiB = 1024;
  if (bytes % (kKiB * kKiB) == 0) return std::to_string(bytes / (kKiB * kKiB)) + " MiB";
  if (bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::string tooLarge(const std::filesystem::path& path, std::uintmax_t maxBytes,
                     const std::string& what) {
  return path.string() + ": larger than " + sizeText(maxBytes) + ", so no " + what;
}

// The whole file in large blocks into room made for it once, not character by character. The
// type is checked before the file is opened, and again on what was opened (it may have been
// swapped in between); the open does not wait for a writer, so nothing here can block.
BoundedRead readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                            const std::string& what) {
  BoundedRead result;
  std::string text;
#if defined(_WIN32)
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > maxBytes) {
    result.error = tooLarge(path, maxBytes, what);
    return result;
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.error = path.string() + ": " + errnoText();
    return result;
  }
  if (!ec) text.reserve(static_cast<std::size_t>(size));
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    text.append(block, static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes) {
      result.error = tooLarge(path, maxBytes, what);
      return result;
    }
  }
  if (in.bad()) {
    result.error = path.string() + ": read failed";
    return result;
  }
#else
  errno = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result.error = path.string() + ": " + errnoText();
    return result;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result.error = path.string() + ": not a regular file";
    return result;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    result.error = tooLarge(path, maxBytes, what);
    return result;
  }
  text.reserve(static_cast<std::size_t>(st.st_size));
  char block[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = path.string() + ": read failed: " + errnoText();
      return result;
    }
    text.append(block, static_cast<std::size_t>(n));
    // The file may grow while it is read.
    if (text.size() > maxBytes) {
      result.error = tooLarge(path, maxBytes, what);
      return result;
    }
  }
#endif
  result.bytes = std::move(text);
  result.ok = true;
  return result;
}

}  // namespace

BoundedRead readBoundedFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                            const std::string& what) {
  BoundedRead result;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec) {
    result.error = path.string() + ": " + ec.message();
    return result;
  }
  if (std::filesystem::is_directory(status)) {
    result.error = path.string() + ": is a folder";
    return result;
  }
  if (!std::filesystem::is_regular_file(status)) {
    result.error = path.string() + ": not a regular file";
    return result;
  }
  return readRegularFile(path, maxBytes, what);
}

ZarReadResult readZarFile(const std::filesystem::path& path) {
  BoundedRead file = readBoundedFile(path, kMaxZarFileBytes, "configuration file");
  if (!file.ok) {
    ZarReadResult result;
    result.error = std::move(file.error);
    return result;
  }
  return parseZarLines(file.bytes, SIZE_MAX, path.string());
}

std::string zarText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

namespace {

// A temporary file's name ends in six characters drawn anew for every try, so that nobody can
// plant a file or a link at the name beforehand; a name taken meanwhile is tried again.
constexpr int kTemporaryTries = 100;
constexpr std::size_t kUniqueLength = 6;
// The longest file name the common file systems take.
constexpr std::size_t kLongestName = 255;

std::mt19937_64 seededGenerator() {
  std::vector<std::uint32_t> entropy;
  const auto add = [&entropy](std::uint64_t value) {
    entropy.push_back(static_cast<std::uint32_t>(value));
    entropy.push_back(static_cast<std::uint32_t>(value >> 32));
  };
  add(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  add(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  add(std::hash<std::thread::id>{}(std::this_thread::get_id()));
#if !defined(_WIN32)
  add(static_cast<std::uint64_t>(::getpid()));
#endif
  try {
    std::random_device device;
    for (int i = 0; i < 4; ++i) entropy.push_back(device());
  } catch (...) {
    // The clocks and the process alone still differ from one save to the next.
  }
  std::seed_seq seed(entropy.begin(), entropy.end());
  return std::mt19937_64(seed);
}

std::string uniqueCharacters() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator = seededGenerator();
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string unique(kUniqueLength, 'X');
  for (char& c : unique) c = kAlphabet[pick(generator)];
  return unique;
}

// The name of one try: the pattern with its X replaced.
std::filesystem::path temporaryCandidate(const std::filesystem::path& path) {
  const std::filesystem::path pattern = zarTemporaryPath(path);
  std::filesystem::path::string_type name = pattern.filename().native();
  const std::string unique = uniqueCharacters();
  std::copy(unique.begin(), unique.end(), name.end() - static_cast<std::ptrdiff_t>(kUniqueLength));
  return pattern.parent_path() / name;
}

struct TemporaryFile {
  int fd = -1;
  std::filesystem::path path;
  std::string error;  // why none could be made (when fd < 0)
};

// Creates a new temporary file for the target in its folder, opened for writing. It is made
// exclusively under a name nobody could know beforehand: an existing file or a link at the name
// is never opened, let alone truncated. Its mode is that of any file the user creates (the
// umask applies), as the saved file had when it was written in place.
TemporaryFile createTemporaryFile(const std::filesystem::path& path) {
  TemporaryFile temp;
  for (int tries = 0; tries < kTemporaryTries; ++tries) {
    temp.path = temporaryCandidate(path);
    errno = 0;
#if defined(_WIN32)
    temp.fd = ::_wopen(temp.path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE);
#else
    temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
#endif
    if (temp.fd >= 0) return temp;
    if (errno != EEXIST && errno != EINTR) break;
  }
  temp.error = path.string() + ": " + errnoText();
  return temp;
}

// False when the close reports a write that failed after all (as on a network file system).
bool closeFile(int fd) {
  errno = 0;
#if defined(_WIN32)
  return ::_close(fd) == 0;
#else
  return ::close(fd) == 0;
#endif
}

// Writes all the bytes; empty on success, else why not (a full disk, the file size limit).
std::string writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    errno = 0;
#if defined(_WIN32)
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
    const int n = ::_write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
#else
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
#endif
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return errnoText();
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::string syncFile(int fd) {
  errno = 0;
#if defined(_WIN32)
  return ::_commit(fd) == 0 ? std::string() : errnoText();
#else
  return ::fsync(fd) == 0 ? std::string() : errnoText();
#endif
}

}  // namespace

std::string zarTargetProblem(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return path.string() + ": is a folder";
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  if (!fs::is_directory(folder, ec)) return folder.string() + ": no such folder";
  // The save makes a new temporary file there first: make one the same way, and take it away
  // again. Nothing that stands in the folder is opened.
  const TemporaryFile temp = createTemporaryFile(path);
  if (temp.fd < 0) return temp.error;
  closeFile(temp.fd);
  fs::remove(temp.path, ec);
  return {};
}

std::filesystem::path zarTemporaryPath(const std::filesystem::path& path) {
  using Name = std::filesystem::path::string_type;
  Name name = path.filename().native();
  const std::string tailText = ".tmp." + std::string(kUniqueLength, 'X');
  const Name tail(tailText.begin(), tailText.end());
  if (name.size() + tail.size() > kLongestName) name.resize(kLongestName - tail.size());
  return path.parent_path() / (name + tail);
}

std::string syncToDisk(const std::filesystem::path& path) {
#if defined(_WIN32)
  const int fd = ::_wopen(path.c_str(), _O_RDWR | _O_BINARY);
  if (fd < 0) return errnoText();
  const bool synced = ::_commit(fd) == 0;
  const std::string why = synced ? std::string() : errnoText();
  ::_close(fd);
  return why;
#else
  errno = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errnoText();
  const bool synced = ::fsync(fd) == 0;
  const std::string why = synced ? std::string() : errnoText();
  ::close(fd);
  return why;
#endif
}

namespace {

// Syncs the folder so that a rename in it is on the disk; a file system that cannot sync a
// folder has nothing to lose by it, so a failure here is no failed save.
void syncFolder(const std::filesystem::path& file) {
#if !defined(_WIN32)
  const std::filesystem::path folder =
      file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#else
  (void)file;
#endif
}

// The plain disk sync is done on the open file itself; any other (a test's, one that reports
// a failure) is given the temporary file's name.
bool syncsTheOpenFile(const FileSync& sync) {
  using Plain = std::string (*)(const std::filesystem::path&);
  const Plain* plain = sync.target<Plain>();
  return !sync || (plain != nullptr && *plain == &syncToDisk);
}

}  // namespace

ZarWriteResult writeFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                                   const FileSync& sync) {
  ZarWriteResult result;
  TemporaryFile temp = createTemporaryFile(path);
  if (temp.fd < 0) {
    result.error = temp.error;
    return result;
  }
  std::string why = writeAll(temp.fd, bytes);
  if (why.empty()) why = syncsTheOpenFile(sync) ? syncFile(temp.fd) : sync(temp.path);
  if (!closeFile(temp.fd) && why.empty()) why = errnoText();
  std::error_code ignored;
  if (!why.empty()) {
    result.error = path.string() + ": " + why;
    std::filesystem::remove(temp.path, ignored);
    return result;
  }
  // The rename replaces whatever stands at the target's name, a link too: a link is replaced by
  // the file, never written through.
  std::error_code ec;
  std::filesystem::rename(temp.path, path, ec);
  if (ec) {
    result.error = path.string() + ": " + ec.message();
    std::filesystem::remove(temp.path, ignored);
    return result;
  }
  syncFolder(path);
  result.ok = true;
  return result;
}

ZarWriteResult writeZarFile(const std::filesystem::path& path,
                            const std::vector<std::string>& lines, const FileSync& sync) {
  return writeFileAtomically(path, zarText(lines), sync);
}

void ignoreFileSizeSignal() {
#if !defined(_WIN32)
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace orv
