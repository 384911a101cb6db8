#include "records/ZarFile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <system_error>
#include <thread>

#include "records/FileSystem.h"

namespace orv {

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

namespace os {

RegularFileRead readOpenFile(std::uintmax_t size, std::uintmax_t maxBytes,
                             const std::function<ReadCall(char*, std::size_t)>& read) {
  using Outcome = RegularFileRead::Outcome;
  RegularFileRead result;
  if (size > maxBytes) {
    result.outcome = Outcome::TooLarge;
    return result;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  std::vector<char> block(std::size_t{1} << 16);
  for (;;) {
    ReadCall call = read(block.data(), block.size());
    if (call.failed) {
      result.outcome = Outcome::ReadFailed;
      result.why = std::move(call.why);
      return result;
    }
    if (call.count == 0) break;
    text.append(block.data(), std::min(call.count, block.size()));
    // The file may grow while it is read.
    if (text.size() > maxBytes) {
      result.outcome = Outcome::TooLarge;
      return result;
    }
  }
  result.bytes = std::move(text);
  result.outcome = Outcome::Read;
  return result;
}

}  // namespace os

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

// The type is checked again on what was opened (it may have been swapped since the check by
// name); the open does not wait for a writer, so nothing here can block.
BoundedRead readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                            const std::string& what) {
  using Outcome = os::RegularFileRead::Outcome;
  os::RegularFileRead file = os::readRegularFile(path, maxBytes);
  BoundedRead result;
  switch (file.outcome) {
    case Outcome::Read:
      result.bytes = std::move(file.bytes);
      result.ok = true;
      break;
    case Outcome::OpenFailed:
      result.error = path.string() + ": " + file.why;
      break;
    case Outcome::NotRegular:
      result.error = path.string() + ": not a regular file";
      break;
    case Outcome::TooLarge:
      result.error = tooLarge(path, maxBytes, what);
      break;
    case Outcome::ReadFailed:
      result.error = path.string() + ": read failed: " + file.why;
      break;
  }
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
  add(os::processNumber());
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
  os::NewFile file;
  std::filesystem::path path;
  std::string error;  // why none could be made (when the file is not open)
};

// Creates a new temporary file for the target in its folder, opened for writing. It is made
// exclusively under a name nobody could know beforehand: an existing file or a link at the name
// is never opened, let alone truncated. Its mode is that of any file the user creates (the
// umask applies), as the saved file had when it was written in place.
void createTemporaryFile(const std::filesystem::path& path, TemporaryFile& temp) {
  std::string why;
  for (int tries = 0; tries < kTemporaryTries; ++tries) {
    temp.path = temporaryCandidate(path);
    const os::NewFile::Created created = temp.file.create(temp.path, why);
    if (created == os::NewFile::Created::Yes) return;
    if (created == os::NewFile::Created::Failed) break;
  }
  temp.error = path.string() + ": " + why;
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
  TemporaryFile temp;
  createTemporaryFile(path, temp);
  if (!temp.file.isOpen()) return temp.error;
  temp.file.close();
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
  return os::syncPath(path);
}

namespace {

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
  TemporaryFile temp;
  createTemporaryFile(path, temp);
  if (!temp.file.isOpen()) {
    result.error = temp.error;
    return result;
  }
  std::string why = temp.file.writeAll(bytes);
  if (why.empty()) why = syncsTheOpenFile(sync) ? temp.file.sync() : sync(temp.path);
  const std::string closed = temp.file.close();
  if (why.empty()) why = closed;
  std::error_code ignored;
  if (!why.empty()) {
    result.error = path.string() + ": " + why;
    std::filesystem::remove(temp.path, ignored);
    return result;
  }
  // The rename replaces whatever stands at the target's name, a link too: a link is replaced by
  // the file, never written through.
  why = os::replaceFile(temp.path, path);
  if (!why.empty()) {
    result.error = path.string() + ": " + why;
    std::filesystem::remove(temp.path, ignored);
    return result;
  }
  os::syncFolderOf(path);
  result.ok = true;
  return result;
}

ZarWriteResult writeZarFile(const std::filesystem::path& path,
                            const std::vector<std::string>& lines, const FileSync& sync) {
  return writeFileAtomically(path, zarText(lines), sync);
}

void ignoreFileSizeSignal() {
  os::ignoreFileSizeSignal();
}

}  // namespace orv
