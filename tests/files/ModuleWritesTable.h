#pragma once

#include <map>
#include <string>
#include <vector>

namespace orv::test {

// What the record codecs make of one module's record, as lines of text: the rebuild of its
// decoded values (its outcome and the record it gives back), the writes of a download of those
// values, and the writes of a transfer of the record. Bytes outside printable ASCII are written
// as \xHH and a backslash is doubled, so every frame is one line.
std::vector<std::string> moduleWritesLines(const std::string& record);

// A table of such lines for several modules, each block under a line "module <serial>".
std::string moduleWritesTable(const std::vector<std::string>& records);
// The blocks of a table by serial number (the "module" line left out).
std::map<std::string, std::vector<std::string>> moduleWritesBlocks(const std::string& table);

}  // namespace orv::test
