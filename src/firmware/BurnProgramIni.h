#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace orv {

// The burn program's settings file: sections in brackets and "key=value" lines, read the way the
// operating system's profile functions read it (names without regard to case, blanks around
// names and values dropped, a value in quotation marks taken without them) and changed so that
// every other line stays as it was.

// The value of the key in the section; empty when either is missing.
std::string iniValue(std::string_view text, std::string_view section, std::string_view key);

// The text with the key of the section set to the value: the key's line is replaced, or added
// at the end of its section, or the section is added at the end of the text. New lines end in
// CR LF.
std::string withIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value);

// The settings file holds one path: a file above this size is no settings file and is not
// read.
inline constexpr std::uintmax_t kMaxBurnProgramIniBytes = std::uintmax_t{1} << 20;

// The burn program's path stored in the settings file at `file`, at most
// kBurnProgramPathLimit characters; empty when the file or the key is missing, and when the
// file is no regular file or too large (then `error`, when given, says so and names it).
std::string readBurnProgramPath(const std::filesystem::path& file, std::string* error = nullptr);

// Stores the path under MAIN / WayToBurnProgram in the settings file at `file`, keeping the
// rest of it, through the atomic writer. Empty on success, else why not (naming the file); a
// file that cannot be read as a settings file is left as it is.
std::string storeBurnProgramPath(const std::filesystem::path& file, const std::string& path);

}  // namespace orv
