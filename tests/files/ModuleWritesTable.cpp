/*
 * Turns module records into text lines describing what the record codecs produce, and parses such
 * text back into blocks. moduleWritesLines decodes a record, rebuilds it from the decoded values
 * and the original bytes, and lists the download and transfer frames, each escaped onto one line.
 * moduleWritesTable joins these lines under a "module" header keyed by each record's first five
 * characters. moduleWritesBlocks reads a table back into a map from that key to the lines that
 * follow it.
 */
#include "ModuleWritesTable.h"

#include <cstdio>
#include <sstream>

#include "files/Transfer.h"
#include "records/Download.h"
#include "records/ModuleValues.h"

namespace orv::test {

namespace {

// The backslash is doubled first so the escaping reads back unambiguously: byte 0x0D becomes \x0D,
// while a literal backslash followed by x0D becomes \\x0D.
std::string escaped(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (b >= 32 && b < 127) {
      out += c;
    } else {
      // The four characters of \xHH plus the terminating null.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

const char* outcomeName(RebuildOutcome outcome) {
  switch (outcome) {
    case RebuildOutcome::Rebuilt:
      return "Rebuilt";
    case RebuildOutcome::KeptAsStored:
      return "KeptAsStored";
    case RebuildOutcome::LengthMismatch:
      return "LengthMismatch";
  }
  // Reached only for a value outside the three enumerators.
  return "?";
}

void addList(std::vector<std::string>& lines, const char* what,
             const std::vector<std::string>& frames) {
  // The count line comes before the frames, so a list of a different length shows up even when the
  // lines around it match.
  lines.push_back(std::string(what) + " " + std::to_string(frames.size()));
  for (const std::string& f : frames) lines.push_back(escaped(f));
}

}  // namespace

std::vector<std::string> moduleWritesLines(const std::string& record) {
  std::vector<std::string> lines;
  const ModuleEditorValues values = decodeRecord(record);
  // Rebuilding takes the original record as well as the decoded values, and the result is compared
  // against it.
  const RebuiltRecord rebuilt = rebuildRecord(values, record);
  lines.push_back(std::string("rebuild ") + outcomeName(rebuilt.outcome));
  lines.push_back(escaped(rebuilt.record));
  addList(lines, "download", downloadCommands(values));
  addList(lines, "transfer", transferCommands(record));
  return lines;
}

std::string moduleWritesTable(const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& record : records) {
    // A second record with the same first five characters produces a header whose lines
    // moduleWritesBlocks appends to the first block.
    text += "module " + record.substr(0, 5) + "\n";
    for (const std::string& line : moduleWritesLines(record)) text += line + "\n";
  }
  return text;
}

std::map<std::string, std::vector<std::string>> moduleWritesBlocks(const std::string& table) {
  std::map<std::string, std::vector<std::string>> blocks;
  std::istringstream in(table);
  std::string line;
  std::vector<std::string>* block = nullptr;
  while (std::getline(in, line)) {
    // This is a prefix test. Lines before the first header are dropped because block is still
    // null. The pointer stays valid because inserting into a std::map does not move existing
    // elements.
    if (line.rfind("module ", 0) == 0)
      block = &blocks[line.substr(7)];
    else if (block)
      block->push_back(line);
  }
  return blocks;
}

}  // namespace orv::test
