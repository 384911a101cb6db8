// Every case of a test program, which runs many cases in one process, finds the working folder
// as the program started with it: the main window makes its data folder the current one, that
// folder is a case's scratch folder, gone when the next case starts, and a file dialog of a
// later case does not survive a working folder that is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace {

class WorkingFolderGuard : public ::testing::EmptyTestEventListener {
 public:
  WorkingFolderGuard() {
    std::error_code ec;
    folder_ = std::filesystem::current_path(ec);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::error_code ec;
    const std::filesystem::path now = std::filesystem::current_path(ec);
    if (!folder_.empty() && (ec || now != folder_)) std::filesystem::current_path(folder_, ec);
  }

 private:
  std::filesystem::path folder_;
};

// Registered as the program loads, before its main runs a case; googletest owns it then.
const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new WorkingFolderGuard);
  return true;
}();

}  // namespace
