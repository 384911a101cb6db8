#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// The journal of writes: before the program changes a module, what the module held goes into an
// append-only file of the installation, one file per bus or relay. Each entry is a line of its
// own, forced to the disk before the write goes out; what the module holds afterwards follows
// as a line of its own once it is read back or known.

// The size a journal file is kept under by default; the oldest entries give way.
inline constexpr std::uintmax_t kJournalDefaultMegabytes = 50;

// Settings (section "Nastaveni"): the journal's switch ("0" off, else on) and its size in MB.
namespace settings {
inline constexpr const char* kJournal = "Journal";
inline constexpr const char* kJournalMegabytes = "JournalMB";
}  // namespace settings

// One change the program made to one module.
struct JournalEntry {
  std::string id;          // unique among the programs that write the file
  std::int64_t time = 0;   // when it was made: seconds since 1970 (UTC)
  std::string connection;  // how the program reached the bus ("serial /dev/ttyUSB0" ...)
  std::string serial;
  std::string model;
  std::string firmware;   // as the header shows it ("1.11")
  std::string operation;  // operation::kDownload ... (link/WriteGuard.h)
  std::string before;     // the module's record before the change
  std::string after;      // its record after it; empty while never read back or known
};

// The time as the journal shows it, in the local time zone: "2026-12-14 05:03:12".
std::string journalTimeText(std::int64_t time);
// A time as users give it, local: "2026-12-14", "2026-12-14 05:03", "2026-12-14 05:03:12" (or
// with "T" between date and time). Nothing for any other text.
std::optional<std::int64_t> parseJournalTime(const std::string& text);
// Seconds since 1970 now.
std::int64_t journalNow();

// The lines of the file. A line is "ORVJ1", the kind ("B": an entry with its before-record,
// "A": the after-record of the entry named), its fields, and a CRC-32 of all that, separated by
// tabs; control characters, "%" and bytes above 126 of a field are written as "%XX".
std::string beforeLine(const JournalEntry& entry);
std::string afterLine(const std::string& id, std::int64_t time, const std::string& after);

struct JournalContents {
  std::vector<JournalEntry> entries;  // oldest first, each with its after-record when it has one
  int damagedLines = 0;  // lines dropped: cut off by a crash, or not what was written
  std::string error;     // why the file could not be read (a missing file is an empty journal)
};
// The entries of the journal text. A line without its line end (the last one, cut off by a
// power cut) or with a wrong checksum is dropped alone, never the lines around it.
JournalContents parseJournal(const std::string& text);

// The name of the journal file of a connection: letters, digits, "-" and "." of the
// connection's text, and a short hash of the whole, ".journal" ("serial-dev-ttyUSB0-1a2b3c4d").
std::string journalFileName(const std::string& connection);

// One journal file.
class JournalFile {
 public:
  JournalFile(std::filesystem::path path, std::uintmax_t maxBytes);
  const std::filesystem::path& path() const { return path_; }
  std::uintmax_t maxBytes() const { return maxBytes_; }

  // Each gives an empty text on success, else why not (the folder is made when missing). When
  // the file would grow past its size, it is first written anew (atomically) with the newest
  // entries that fill three quarters of it.
  std::string append(const std::string& line);
  // The whole journal; a file larger than its size limit allows (twice, to be safe) is refused.
  JournalContents read() const;

 private:
  std::string rotate(std::uintmax_t room);

  std::filesystem::path path_;
  std::uintmax_t maxBytes_;
};

}  // namespace orv
