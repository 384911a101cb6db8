/*
 * Reads and rewrites the burn program's settings text. A line splitter, a section and key
 * recognizer and a case-blind name comparison feed iniValue, which returns the first matching
 * key's value, and withIniValue, which copies every line through and replaces or inserts one
 * entry. readBurnProgramPath and storeBurnProgramPath wrap both around the file: each loads it
 * through fileText first, so a missing file counts as empty text, and the store writes the whole
 * edited text back through the atomic writer.
 */
#include "firmware/BurnProgramIni.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "firmware/RewriteMode.h"
#include "records/ZarFile.h"

namespace orv {
namespace {

// An all-blank line becomes empty, which keyLine then rejects.
std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool sameName(std::string_view a, std::string_view b) {
  // Compares byte by byte after tolower on unsigned values, so "main" matches "MAIN"; names of
  // different lengths never match.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The text's lines, each with its line end.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // Each piece keeps its "\n" (and any "\r" before it), so joining the pieces gives the text
    // back unchanged; "a\r\nb" gives "a\r\n" and "b", and empty text gives no lines.
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

// The name of a section line "[name]", or nothing for other lines.
bool sectionName(std::string_view line, std::string_view* name) {
  line = trimmed(line);
  // Needs at least "[]"; "[ MAIN ]" yields "MAIN" after the inner trim.
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  *name = trimmed(line.substr(1, line.size() - 2));
  return true;
}

// The key of a "key=value" line and its value; false for other lines (comments, blanks).
bool keyLine(std::string_view line, std::string_view* key, std::string_view* value) {
  const std::string_view t = trimmed(line);
  // A line starting with ';' is a comment even when it holds '='.
  if (t.empty() || t.front() == ';') return false;
  // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c".
  const std::size_t equals = t.find('=');
  if (equals == std::string_view::npos) return false;
  *key = trimmed(t.substr(0, equals));
  *value = trimmed(t.substr(equals + 1));
  return true;
}

// The bytes of the file; empty when it is missing. False (and why) when something other than
// a regular file of a sane size stands there.
bool fileText(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::error_code ec;
  // A failed status query also makes exists false, so it is treated like a missing file and yields
  // empty text.
  if (!std::filesystem::exists(std::filesystem::status(file, ec))) return true;
  // On failure `text` stays untouched and the reader's reason is handed back.
  BoundedRead read = readBoundedFile(file, kMaxBurnProgramIniBytes, "settings file");
  if (!read.ok) {
    error = std::move(read.error);
    return false;
  }
  text = std::move(read.bytes);
  return true;
}

std::string unquoted(std::string_view value) {
  // Only one enclosing pair is removed, and only when both ends hold it; a lone '"' stays.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

}  // namespace

std::string iniValue(std::string_view text, std::string_view section, std::string_view key) {
  // Keys before any header belong to no section and never match; a later header with the same name
  // enables matching again.
  bool inSection = false;
  for (std::string_view line : linesOf(text)) {
    std::string_view name, k, v;
    if (sectionName(line, &name)) {
      inSection = sameName(name, section);
    } else if (inSection && keyLine(line, &k, &v) && sameName(k, key)) {
      return unquoted(v);
    }
  }
  return {};
}

std::string withIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value) {
  // The key is written as the caller spells it, not as the file did.
  const std::string entry = std::string(key) + "=" + std::string(value) + "\r\n";
  const std::vector<std::string_view> lines = linesOf(text);
  std::string out;
  bool inSection = false;
  bool done = false;
  for (const std::string_view line : lines) {
    std::string_view name, k, v;
    if (sectionName(line, &name)) {
      // With "[MAIN]\r\nX=1\r\n[OTHER]\r\n" and no key line, the entry lands just before
      // "[OTHER]", at the end of MAIN.
      if (inSection && !done) {
        out += entry;  // the section ended without the key
        done = true;
      }
      // Once done, no later section is entered, so further copies of the key stay as they are.
      inSection = !done && sameName(name, section);
    } else if (inSection && !done && keyLine(line, &k, &v) && sameName(k, key)) {
      out += entry;
      done = true;
      // Skipping the copy replaces the old line; its line end becomes CR LF.
      continue;
    }
    out += line;
  }
  if (!done) {
    // Without this the header or entry would join the last line.
    if (!out.empty() && out.back() != '\n') out += "\r\n";  // the last line had no line end
    // inSection still true means the matching section ran to the end of the text, so the entry
    // joins it without a new header; empty text gives "[MAIN]\r\nWayToBurnProgram=value\r\n".
    if (!inSection) out += "[" + std::string(section) + "]\r\n";
    out += entry;
  }
  return out;
}

std::string readBurnProgramPath(const std::filesystem::path& file, std::string* error) {
  std::string text, why;
  if (!fileText(file, text, why)) {
    if (error) *error = why;
    return {};
  }
  return limitBurnProgramPath(iniValue(text, kBurnProgramSection, kBurnProgramKey));
}

std::string storeBurnProgramPath(const std::filesystem::path& file, const std::string& path) {
  std::string text, why;
  // Nothing is written when the file cannot be read, so its contents are kept.
  if (!fileText(file, text, why)) return why;
  return writeFileAtomically(file, withIniValue(text, kBurnProgramSection, kBurnProgramKey, path))
      .error;
}

}  // namespace orv
