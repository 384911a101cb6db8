// Every case of a test program, which runs many cases in one process, finds the working folder
// as the program started with it: the main window makes its data folder the current one, that
// folder is a case's scratch folder, gone when the next case starts, and a file dialog of a
// later case does not survive a working folder that is gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

class WorkingFolderGuard : public ::testing::EmptyTestEventListener {
 public:
  WorkingFolderGuard() {
    std::error_code ec;
    folder_ = std::filesystem::current_path(ec);
  }
  // The user's data folder (the write journal) is one of the program's own, gone at its end,
  // so that no case writes into the real one and the programs a case starts share it.
  void OnTestProgramStart(const ::testing::UnitTest&) override {
#ifndef _WIN32
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "orv-data.XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) return;
    dataFolder_ = pattern;
    ::setenv("XDG_DATA_HOME", pattern.c_str(), 1);
#endif
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    std::error_code ec;
    if (!dataFolder_.empty()) std::filesystem::remove_all(dataFolder_, ec);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::error_code ec;
    const std::filesystem::path now = std::filesystem::current_path(ec);
    if (!folder_.empty() && (ec || now != folder_)) std::filesystem::current_path(folder_, ec);
  }

 private:
  std::filesystem::path folder_;
  std::filesystem::path dataFolder_;
};

// Registered as the program loads, before its main runs a case; googletest owns it then.
const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new WorkingFolderGuard);
  return true;
}();

}  // namespace
