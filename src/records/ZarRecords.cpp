/*
 * Checks the lines of a configuration file one by one. parseZarLines splits the bytes under a
 * record limit, and zarRecordProblem rejects a line whose model is unknown or whose length differs
 * from its layout. configurationOf keeps the other lines with their line numbers and collects the
 * rejected ones as skipped, which skippedMessage sums up. A file whose lines were all rejected is
 * refused, with a UTF-16 guess in the error.
 */
#include "records/ZarRecords.h"

#include <algorithm>

#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

namespace {

// Decides whether an unknown model is quoted in the error: non-empty ASCII letters and digits
// only.
bool plainName(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Text that a two-byte encoding made of the file: a byte-order mark, or (for Latin text) a zero
// byte in every other place.
bool looksLikeUtf16(const std::string& bytes) {
  if (bytes.size() >= 2 &&
      ((bytes[0] == '\xff' && bytes[1] == '\xfe') || (bytes[0] == '\xfe' && bytes[1] == '\xff')))
    return true;
  const std::size_t sample = std::min<std::size_t>(bytes.size(), 4096);
  std::size_t zeros[2] = {0, 0};
  for (std::size_t i = 0; i < sample; ++i)
    if (bytes[i] == '\0') ++zeros[i % 2];
  // "A\0B\0" samples 4 bytes with 2 zeros at odd places, and 2*4 >= 4, so it counts as UTF-16;
  // zeros at even or at odd places must make up at least a quarter of the first 4096 bytes.
  return sample >= 2 && std::max(zeros[0], zeros[1]) * 4 >= sample;
}

}  // namespace

std::string zarRecordProblem(const std::string& line, RecordCheck check) {
  const std::string model = field(line, kModelPos, kModelWidth);
  const RecordLayout layout = recordLayoutOf(line);
  if (!layout.known()) {
    if (!plainName(model)) return "no module record: no model name";
    return "no module record: the model " + model + " is not known";
  }
  const auto length = static_cast<int>(line.size());
  // RecordCheck::Model accepts a line of any known model whatever its length; otherwise the line
  // must have exactly the layout's length.
  if (check == RecordCheck::Model || length == layout.length) return {};
  return "no module record: " + std::to_string(length) + " characters, where a " + model +
         " record of firmware " + firmwareText(charAt(line, kFirmwarePos)) + " has " +
         std::to_string(layout.length);
}

std::string ConfigurationRead::skippedMessage(const std::string& name) const {
  if (skipped.empty()) return {};
  const std::string count =
      skipped.size() == 1 ? "1 line" : std::to_string(skipped.size()) + " lines";
  return name + ": " + count + " skipped (line " + std::to_string(skipped.front().line) + ": " +
         skipped.front().problem + ")";
}

ConfigurationRead configurationOf(const std::string& bytes, const std::string& name,
                                  RecordCheck check) {
  ConfigurationRead result;
  ZarReadResult lines = parseZarLines(bytes, kMaxZarRecords, name);
  if (!lines.ok) {
    result.error = std::move(lines.error);
    return result;
  }
  for (std::size_t i = 0; i < lines.records.size(); ++i) {
    std::string problem = zarRecordProblem(lines.records[i], check);
    if (!problem.empty()) {
      result.skipped.push_back({lines.lines[i], std::move(problem)});
      continue;
    }
    result.records.push_back(std::move(lines.records[i]));
    result.lines.push_back(lines.lines[i]);
  }
  // A file the program wrote for modules it never read holds empty lines only: that is a
  // configuration without modules, not a file of something else.
  if (result.records.empty() && !result.skipped.empty()) {
    // Reached only when something was skipped; an input without non-empty lines skips nothing and
    // returns ok with no records.
    result.noRecords = true;
    result.error = name + (looksLikeUtf16(bytes) ? ": UTF-16 text, so no configuration file"
                                                 : ": no module record, so no configuration file");
    return result;
  }
  result.ok = true;
  return result;
}

ConfigurationRead readConfigurationFile(const std::filesystem::path& path, RecordCheck check) {
  const BoundedRead file = readBoundedFile(path, kMaxZarFileBytes, "configuration file");
  if (!file.ok) {
    ConfigurationRead result;
    result.error = file.error;
    return result;
  }
  return configurationOf(file.bytes, path.string(), check);
}

}  // namespace orv
