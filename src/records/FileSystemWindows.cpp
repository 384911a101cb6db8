// The file calls on Windows: handles, a new file made with CREATE_NEW, FlushFileBuffers and a
// write-through replace. Windows has no signal for the file size limit and no folder to sync:
// MOVEFILE_WRITE_THROUGH returns only once the replace is on the disk.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

#include "records/FileSystem.h"

namespace orv::os {

namespace {

// The system's own words for the last error, without the closing period and line end.
std::string lastErrorText() {
  const DWORD code = ::GetLastError();
  char* buffer = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<LPSTR>(&buffer),
      0, nullptr);
  std::string text = length > 0 && buffer != nullptr ? std::string(buffer, length) : std::string();
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text.empty() ? "error " + std::to_string(code) : text;
}

HANDLE asHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// Others may read, write, rename and delete a file while it is read, as on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

RegularFileRead readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  using Outcome = RegularFileRead::Outcome;
  RegularFileRead result;
  // A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS; it is told apart before.
  const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    result.why = lastErrorText();
    return result;
  }
  struct HandleCloser {
    HANDLE h;
    ~HandleCloser() { ::CloseHandle(h); }
  } closer{h};
  // Pipes, consoles and serial ports are no disk files; nothing is read from them.
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.outcome = Outcome::NotRegular;
    return result;
  }
  const std::uintmax_t size =
      (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return readOpenFile(size, maxBytes, [h](char* buffer, std::size_t room) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30));
    DWORD n = 0;
    if (!::ReadFile(h, buffer, wanted, &n, nullptr)) return ReadCall::failure(lastErrorText());
    return ReadCall(n);
  });
}

NewFile::~NewFile() {
  if (isOpen()) ::CloseHandle(asHandle(handle_));
}

bool NewFile::isOpen() const {
  return handle_ != -1;
}

NewFile::Created NewFile::create(const std::filesystem::path& path, std::string& why) {
  // CREATE_NEW fails on anything at the name, a link too; the handle is not inherited by
  // programs this one starts. The file may be opened by its name meanwhile, as on POSIX (a
  // sync given the name does so), but not renamed or deleted under the save.
  const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    handle_ = reinterpret_cast<std::intptr_t>(h);
    return Created::Yes;
  }
  const DWORD code = ::GetLastError();
  why = lastErrorText();
  return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? Created::TryAnotherName
                                                                   : Created::Failed;
}

std::string NewFile::writeAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD n = 0;
    if (!::WriteFile(asHandle(handle_), bytes.data() + done, chunk, &n, nullptr))
      return lastErrorText();
    if (n == 0) return "nothing could be written";
    done += n;
  }
  return {};
}

std::string NewFile::sync() {
  return ::FlushFileBuffers(asHandle(handle_)) ? std::string() : lastErrorText();
}

std::string NewFile::close() {
  const HANDLE h = asHandle(handle_);
  handle_ = -1;
  return ::CloseHandle(h) ? std::string() : lastErrorText();
}

std::string appendLine(const std::filesystem::path& path, const std::string& bytes) {
  const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return lastErrorText();
  struct HandleCloser {
    HANDLE h;
    ~HandleCloser() { ::CloseHandle(h); }
  } closer{h};
  if (::GetFileType(h) != FILE_TYPE_DISK) return "not a regular file";
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(h, &size)) return lastErrorText();
  std::string line;
  if (size.QuadPart > 0) {
    LARGE_INTEGER at{};
    at.QuadPart = size.QuadPart - 1;
    char last = '\n';
    DWORD got = 0;
    if (!::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) || !::ReadFile(h, &last, 1, &got, nullptr) ||
        got != 1)
      return lastErrorText();
    if (last != '\n') line = "\n";
  }
  line += bytes;
  LARGE_INTEGER end{};
  if (!::SetFilePointerEx(h, end, nullptr, FILE_END)) return lastErrorText();
  std::size_t done = 0;
  std::string why;
  while (done < line.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(line.size() - done, 1u << 20));
    DWORD wrote = 0;
    if (!::WriteFile(h, line.data() + done, chunk, &wrote, nullptr) || wrote == 0) {
      why = lastErrorText();
      break;
    }
    done += wrote;
  }
  if (why.empty() && !::FlushFileBuffers(h)) why = lastErrorText();
  if (!why.empty() && done > 0 && ::SetFilePointerEx(h, size, nullptr, FILE_BEGIN))
    ::SetEndOfFile(h);
  return why;
}

std::string syncPath(const std::filesystem::path& path) {
  // FlushFileBuffers needs a handle that may write; opening one this way changes nothing.
  const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return lastErrorText();
  const std::string why = ::FlushFileBuffers(h) ? std::string() : lastErrorText();
  ::CloseHandle(h);
  return why;
}

std::string replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? std::string()
             : lastErrorText();
}

void syncFolderOf(const std::filesystem::path&) {}

std::uint64_t processNumber() {
  return ::GetCurrentProcessId();
}

void ignoreFileSizeSignal() {}

}  // namespace orv::os
