#pragma once

#include <string>
#include <vector>

namespace orv {

// The three writes ("1", "2", "3") of each list entry e (1..64) whose entry in `entries` is true
// (index e-1; missing entries false), in entry order. `record` is the IR interface's record line.
std::vector<std::string> irListWrites(const std::string& record, const std::vector<bool>& entries);

// The three writes of one list entry e (1-64) from its 72 characters: "1" the description
// (its first 11 characters, trimmed), "2" the end of the code (positions 52-72, trimmed), "3" the
// repeat count and the start of the code (positions 13-51). The "3" text keeps its leading
// blanks: a blank repeat count is sent as a blank, so the code stays in its place when the entry
// is read back; only its trailing blanks are left out.
std::vector<std::string> irEntryWrites(const std::string& serial, int entry,
                                       const std::string& entryText);

}  // namespace orv
