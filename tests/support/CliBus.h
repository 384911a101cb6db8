#pragma once

// orv-cli's commands run in the test's own process: the simulated bus on the virtual clock, the
// link as the program gives it to a command, questions answered no, and the command's output
// and error streams. Tests of a command group derive their fixture from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "PolicyPrompt.h"
#include "SimBus.h"
#include "SimTransport.h"
#include "VirtualClock.h"
#include "link/Link.h"
#include "link/LinkObserver.h"
#include "records/ZarFile.h"

namespace orv::test {

struct CliBus {
  explicit CliBus(cli::AnswerPolicy answers = {cli::AnswerPolicy::Kind::No, 0})
      : prompt{answers, questions} {
    link.setTransport(&transport);
  }

  sim::VirtualClock clock;
  sim::SimBus bus;
  sim::SimTransport transport{bus, clock};
  std::ostringstream questions;
  cli::PolicyPrompt prompt;
  LinkObserver observer;
  Link link{clock, prompt, observer};
  std::ostringstream out, err;
};

// A folder of the running test's own (by its name and the process) under the system's temporary
// folder, removed with it.
struct TestFolder {
  TestFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "orv-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                       std::to_string(::getpid());
    for (char& c : name)
      if (c == '/') c = '_';  // parameterised tests' names
    folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
  }
  ~TestFolder() { std::filesystem::remove_all(folder); }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // A configuration file "house.zar" in the folder holding these records; its path.
  std::string zar(const std::vector<std::string>& records) const {
    const std::filesystem::path path = folder / "house.zar";
    EXPECT_TRUE(
        writeZarFile(path, records, [](const std::filesystem::path&) { return std::string(); }).ok);
    return path.string();
  }

  std::filesystem::path folder;
};

}  // namespace orv::test
