#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "journal/WriteJournal.h"

namespace orv {

// `target` with the fields named (the field names of a comparison: "channel 3 name", "rest",
// "length" ...) taken from `source`. Records of one layout (same model, same record length)
// exchange field by field; records of different layouts do not line up, so `source` is taken
// whole when every field in which they differ is named, and nothing comes back otherwise. A
// name that is no field of the records changes nothing.
std::optional<std::string> withFieldsOf(const std::string& target, const std::string& source,
                                        const std::vector<std::string>& names);

// The installation as it stood at `time`: every record of `present` (what the modules hold
// now), a module written after `time` as it was before its first write after it; modules the
// journal wrote after `time` that `present` lacks follow, in the order of those writes.
std::vector<std::string> installationAt(const std::vector<JournalEntry>& entries,
                                        std::int64_t time,
                                        const std::vector<std::string>& present);

}  // namespace orv
