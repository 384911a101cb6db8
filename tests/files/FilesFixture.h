/*
 * Gives each test its own empty folder under the system temp directory, named after suite and
 * test, plus a ScriptedPrompt. Helpers read and write raw bytes and list the folder's names
 * sorted. SetUp clears leftovers of an earlier run first, and TearDown restores owner permissions
 * before removing everything.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/ScriptedPrompt.h"

namespace orv::test {

// A working folder of its own for each test, removed afterwards, and the scripted user.
class FilesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterized test names contain '/', which would make a nested path, so each one is turned
    // into '-'.
    for (char& c : name)
      if (c == '/') c = '-';
    folder = std::filesystem::temp_directory_path() / ("orv-files-" + name);
    // Clears what an interrupted earlier run left under the same name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ec;
    // Uses the error_code overloads so a cleanup failure does not throw; rights come back first so
    // a folder that lost them can still be emptied.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(folder, ec);
  }

  static std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Reads the whole file in binary, so CRLF stays intact; a missing file gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // The names in the folder.
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      names.push_back(e.path().filename().string());
    // Sorted because directory_iterator gives no defined order.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path folder;
  ScriptedPrompt prompt;
};

}  // namespace orv::test
