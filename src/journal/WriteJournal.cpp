/*
 * Reads and writes the journal file format. Each line is sealed as the mark, tab-separated
 * %XX-escaped fields and a hex CRC-32 of everything before the last tab, so opened rejects a line
 * that was altered or cut short. parseJournal turns before-lines into entries and attaches
 * after-lines by id, counting lines it cannot use as damaged instead of failing. JournalFile
 * appends one sealed line at a time; when the next line would pass the size limit, it first
 * rewrites the file with the newest whole entries that fit in three quarters of it. Helpers
 * convert between epoch seconds and local date text.
 */
#include "journal/WriteJournal.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <system_error>

#include "records/FileSystem.h"
#include "records/ZarFile.h"

namespace orv {

namespace {

// opened requires a line to start with this mark and a tab, six characters in all.
constexpr const char* kMark = "ORVJ1";

std::uint32_t crc32(const std::string& bytes) {
  // The byte table is built once, on the first call; each input byte then updates the running
  // value with one lookup and one shift.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string hex8(std::uint32_t v) {
  char text[9];
  // Always eight lowercase hex digits, zero-padded; e.g. 255 gives "000000ff".
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(v));
  return text;
}

std::string escaped(const std::string& field) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(field.size());
  for (unsigned char c : field) {
    // Tab and newline are below 0x20, so no field can hold the separators; "%" is escaped so
    // unescaped can read it back. E.g. a tab becomes "%09" and "%" becomes "%25".
    if (c < 0x20 || c == '%' || c >= 0x7F) {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int hexValue(char c) {
  // Accepts both cases, though escaped writes only uppercase.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> unescaped(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    // A "%" needs two more characters inside the field, else the whole field is rejected; e.g.
    // "%4" at the end fails.
    if (i + 2 >= field.size()) return std::nullopt;
    const int hi = hexValue(field[i + 1]);
    const int lo = hexValue(field[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// The checksum covers the mark and every escaped field with its tab, but not the final tab or the
// newline.
std::string sealed(const std::vector<std::string>& fields) {
  std::string line = kMark;
  for (const std::string& f : fields) line += '\t' + escaped(f);
  return line + '\t' + hex8(crc32(line)) + '\n';
}

// There is always at least one part: an empty text gives one empty part, and two tabs in a row
// give an empty part between them.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return parts;
    start = tab + 1;
  }
}

std::optional<std::int64_t> number(const std::string& text) {
  // At most 18 digits, so v * 10 stays below the int64 limit; signs and spaces are refused.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The fields of a sealed line (without its mark and checksum), or nothing when it is not one.
std::optional<std::vector<std::string>> opened(const std::string& line) {
  const std::size_t last = line.rfind('\t');
  if (last == std::string::npos || line.compare(0, 6, std::string(kMark) + '\t') != 0)
    return std::nullopt;
  // The checksum is recomputed over everything before the last tab and compared as text, so a
  // change to any field or to the hex itself rejects the line.
  if (line.substr(last + 1) != hex8(crc32(line.substr(0, last)))) return std::nullopt;
  // The fields lie between the six-character prefix and the last tab.
  std::vector<std::string> parts = splitTabs(line.substr(6, last - 6));
  for (std::string& p : parts) {
    const auto plain = unescaped(p);
    if (!plain) return std::nullopt;
    p = *plain;
  }
  return parts;
}

}  // namespace

std::int64_t journalNow() {
  // System clock seconds since 1970 UTC.
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string journalTimeText(std::int64_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
#ifdef _WIN32
  // Each platform has its own reentrant form of localtime, with its arguments in a different
  // order.
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::optional<std::int64_t> parseJournalTime(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char sep = ' ';
  int used = 0;
  const std::size_t n = text.size();
  bool ok = false;
  // The length picks the form: 10 for a date, 16 with hours and minutes, 19 with seconds. %n
  // records how far sscanf read, so any trailing text is refused.
  if (n == 10) {
    ok = std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used) == 3;
  } else if (n == 16) {
    ok = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &used) ==
         6;
  } else if (n == 19) {
    ok = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s,
                     &used) == 7;
  }
  if (!ok || used != static_cast<int>(n) || (sep != ' ' && sep != 'T')) return std::nullopt;
  // The position check catches what %d lets through, such as a sign, a space, or a one-digit part
  // that shifts the separators.
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    if (i == 4 || i == 7) {
      if (c != '-') return std::nullopt;
    } else if (i == 10) {
      if (c != ' ' && c != 'T') return std::nullopt;
    } else if (i == 13 || i == 16) {
      if (c != ':') return std::nullopt;
    } else if (!digit) {
      return std::nullopt;
    }
  }
  // Day 31 passes for every month here; the mktime check below rejects the days a month lacks.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  std::tm local{};
  local.tm_year = y - 1900;
  local.tm_mon = mo - 1;
  local.tm_mday = d;
  local.tm_hour = h;
  local.tm_min = mi;
  local.tm_sec = s;
  // -1 lets mktime decide whether daylight saving applies.
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  // mktime normalizes an impossible day, e.g. day 31 of a 30-day month becomes the 1st of the next
  // month, so tm_mday no longer equals d and the text is refused.
  if (t == static_cast<std::time_t>(-1) || local.tm_mday != d) return std::nullopt;
  return static_cast<std::int64_t>(t);
}

std::string beforeLine(const JournalEntry& e) {
  // Nine fields, the count parseJournal requires of a "B" line.
  return sealed({"B", e.id, std::to_string(e.time), e.connection, e.serial, e.model, e.firmware,
                 e.operation, e.before});
}

std::string afterLine(const std::string& id, std::int64_t time, const std::string& after) {
  return sealed({"A", id, std::to_string(time), after});
}

JournalContents parseJournal(const std::string& text) {
  JournalContents contents;
  std::map<std::string, std::size_t> byId;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      // Cut off before its line end: the write never finished.
      ++contents.damagedLines;
      break;
    }
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    const auto fields = opened(line);
    // Both kinds must carry a numeric time in field 2, though the time of an "A" line is not kept.
    const auto time = fields && fields->size() >= 3 ? number((*fields)[2]) : std::nullopt;
    if (fields && time && (*fields)[0] == "B" && fields->size() == 9) {
      const auto& f = *fields;
      JournalEntry e{f[1], *time, f[3], f[4], f[5], f[6], f[7], f[8], {}};
      // A repeated id keeps the first entry and counts the later line as damaged.
      if (byId.count(e.id)) {
        ++contents.damagedLines;
        continue;
      }
      byId[e.id] = contents.entries.size();
      contents.entries.push_back(std::move(e));
    } else if (fields && time && (*fields)[0] == "A" && fields->size() == 4) {
      const auto it = byId.find((*fields)[1]);
      if (it == byId.end()) {
        // Its entry gave way to newer ones, or never made it to the disk.
        ++contents.damagedLines;
        continue;
      }
      // A second after-line for the same id replaces the first.
      contents.entries[it->second].after = (*fields)[3];
    } else {
      ++contents.damagedLines;
    }
  }
  return contents;
}

std::string journalFileName(const std::string& connection) {
  std::string name;
  for (char c : connection) {
    // Runs of other characters become one "-", the readable part stops growing at 60 characters,
    // and leading "." and trailing "-" or "." are trimmed. The CRC of the full text keeps apart
    // connections that clean to the same name; e.g. "serial /dev/ttyUSB0" gives
    // "serial-dev-ttyUSB0" plus its hash.
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.';
    if (keep)
      name += c;
    else if (!name.empty() && name.back() != '-')
      name += '-';
    if (name.size() >= 60) break;
  }
  while (!name.empty() && (name.back() == '-' || name.back() == '.')) name.pop_back();
  while (!name.empty() && name.front() == '.') name.erase(name.begin());
  if (name.empty()) name = "bus";
  return name + "-" + hex8(crc32(connection)) + ".journal";
}

JournalFile::JournalFile(std::filesystem::path path, std::uintmax_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {}

std::string JournalFile::append(const std::string& line) {
  std::error_code ec;
  // The folder is made on each append, and an error names the folder.
  std::filesystem::create_directories(path_.parent_path(), ec);
  if (ec) return path_.parent_path().string() + ": " + ec.message();
  const std::uintmax_t size = std::filesystem::file_size(path_, ec);
  // If the file cannot be sized, for example when it is not yet there, rotation is skipped. E.g.
  // with a limit of 100 bytes, a 90-byte file and a 20-byte line, 110 > 100 rotates first.
  if (!ec && size + line.size() > maxBytes_) {
    const std::string why = rotate(line.size());
    if (!why.empty()) return why;
  }
  const std::string why = os::appendLine(path_, line);
  return why.empty() ? why : path_.string() + ": " + why;
}

JournalContents JournalFile::read() const {
  std::error_code ec;
  // A missing file is an empty journal with no error.
  if (!std::filesystem::exists(path_, ec)) return {};
  // The read allows twice the size limit plus 65536 bytes.
  const os::RegularFileRead got = os::readRegularFile(path_, maxBytes_ * 2 + 65536);
  if (got.outcome != os::RegularFileRead::Outcome::Read) {
    JournalContents c;
    c.error = path_.string() + ": " +
              (got.outcome == os::RegularFileRead::Outcome::TooLarge
                   ? std::string("larger than the journal's size allows")
               : got.outcome == os::RegularFileRead::Outcome::NotRegular
                   ? std::string("not a regular file")
                   : got.why);
    return c;
  }
  return parseJournal(got.bytes);
}

std::string JournalFile::rotate(std::uintmax_t room) {
  const JournalContents now = read();
  if (!now.error.empty()) return now.error;
  // The newest entries, as many as fill three quarters of the size with room for the new line.
  const std::uintmax_t budget = maxBytes_ / 4 * 3 > room ? maxBytes_ / 4 * 3 - room : 0;
  std::vector<std::string> kept;
  std::uintmax_t used = 0;
  // Walks newest first and stops at the first entry that does not fit, so the kept entries are an
  // unbroken run of the newest. Damaged lines and after-lines with no entry are not rewritten.
  for (auto it = now.entries.rbegin(); it != now.entries.rend(); ++it) {
    std::string lines = beforeLine(*it);
    // The after-line is sealed again with the entry's own time.
    if (!it->after.empty()) lines += afterLine(it->id, it->time, it->after);
    if (used + lines.size() > budget) break;
    used += lines.size();
    kept.push_back(std::move(lines));
  }
  std::string bytes;
  bytes.reserve(used);
  // Reversed back to oldest first, as parseJournal reads them.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) bytes += *it;
  const ZarWriteResult written = writeFileAtomically(path_, bytes);
  return written.ok ? std::string() : written.error;
}

}  // namespace orv
