#include "records/ZarFile.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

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

std::string zarTargetProblem(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return path.string() + ": is a folder";
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  if (!fs::is_directory(folder, ec)) return folder.string() + ": no such folder";
  // The save writes its temporary file there first: try that, and take it away again.
  const fs::path temp = zarTemporaryPath(path);
  errno = 0;
  if (!std::ofstream(temp, std::ios::binary | std::ios::trunc))
    return temp.string() + ": " + errnoText();
  fs::remove(temp, ec);
  return {};
}

std::filesystem::path zarTemporaryPath(const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  return temp;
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

}  // namespace

ZarWriteResult writeFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                                   const FileSync& sync) {
  ZarWriteResult result;
  const std::filesystem::path temp = zarTemporaryPath(path);
  std::error_code ignored;
  {
    errno = 0;
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      result.error = temp.string() + ": " + errnoText();
      return result;
    }
    errno = 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    const std::string why = out ? std::string() : errnoText();
    out.close();
    if (!out || !why.empty()) {
      result.error = temp.string() + ": " + (why.empty() ? errnoText() : why);
      std::filesystem::remove(temp, ignored);
      return result;
    }
  }
  if (const std::string why = sync(temp); !why.empty()) {
    result.error = temp.string() + ": " + why;
    std::filesystem::remove(temp, ignored);
    return result;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    result.error = path.string() + ": " + ec.message();
    std::filesystem::remove(temp, ignored);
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

}  // namespace orv
