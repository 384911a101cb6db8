#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace orv::test {

// A new empty folder of the caller's own in the temporary folder ("orv-journal-1a2b3c4d5e"),
// on every system; whoever asks for it removes it. Empty when none could be made.
inline std::filesystem::path scratchFolder(const std::string& prefix) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(ec) /
        (prefix + "-" + std::to_string(random()) + std::to_string(random()));
    if (!ec && std::filesystem::create_directory(folder, ec) && !ec) return folder;
  }
  return {};
}

}  // namespace orv::test
