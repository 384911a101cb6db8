// The programs themselves, started as a user starts them, under a file size limit
// (`ulimit -f`): a save that goes past it fails with an error like a save onto a full disk, it
// does not end the program by the signal the limit sends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A program started by the test as a user starts it, its settings in the test's folder, not
// the user's, and with no screen; when asked, under a file size limit.
class Program : public test::ChildProcess {
 public:
  Program(const std::vector<std::string>& command, const fs::path& folder, rlim_t fileLimit)
      : ChildProcess(command, folder, setupIn(folder, fileLimit)) {}

 private:
  static Setup setupIn(const fs::path& folder, rlim_t fileLimit) {
    const fs::path home = folder / "home";
    fs::create_directories(home);
    return {
        {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + home.string(), "QT_QPA_PLATFORM=offscreen"},
        fileLimit};
  }
};

class ProgramLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = "orv-programs-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// `(ulimit -f 8; orv-cli --simulate demo.zar backup cfg.zar)`: the backup (about 26 KB) does
// not fit. orv-cli says so, naming the file, and exits 1; the old file stays byte for byte and
// no temporary file is left.
TEST_F(ProgramLimits, ABackupPastTheFileSizeLimitFailsWithItsReason) {
  const fs::path target = dir / "out" / "cfg.zar";
  const std::string old = "the old configuration\r\n";
  std::ofstream(target, std::ios::binary) << old;

  Program cli({ORV_CLI_PATH, "--simulate", test::demoFile(), "backup", target.string()},
              dir / "cli", 8 * 1024);
  ASSERT_TRUE(cli.started());
  const std::optional<int> status = cli.waitFor(60s);
  ASSERT_TRUE(status) << "orv-cli did not end";
  const std::string err = cli.errorOutput();
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal "
                                  << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0) << "\n"
                                  << err;
  EXPECT_EQ(WEXITSTATUS(*status), 1) << err;
  EXPECT_NE(err.find("cannot write " + target.string()), std::string::npos) << err;
  EXPECT_NE(err.find(std::strerror(EFBIG)), std::string::npos) << err;
  EXPECT_EQ(contents(target), old);
  EXPECT_EQ(entries(dir / "out"), std::vector<std::string>{"cfg.zar"});
}

// The programs that run on (the simulator, the configuration program) ignore the signal from
// their start, as the kernel shows of a running process.
bool ignoresFileSizeSignal(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigIgn:", 0) != 0) continue;
    std::istringstream mask(line.substr(7));
    unsigned long long bits = 0;
    mask >> std::hex >> bits;
    return (bits >> (SIGXFSZ - 1)) & 1u;
  }
  return false;
}

TEST_F(ProgramLimits, TheRunningProgramsIgnoreTheFileSizeSignal) {
  const struct {
    const char* name;
    std::vector<std::string> command;
  } programs[] = {
      {"orv-sim", {ORV_SIM_PATH, "--pty", test::demoFile()}},
      {"orv", {ORV_GUI_PATH, "--simulate", test::demoFile()}},
  };
  for (const auto& p : programs) {
    Program program(p.command, dir / p.name, 0);
    ASSERT_TRUE(program.started()) << p.name;
    bool ignored = false;
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!ignored && !program.waitFor(0ms) && std::chrono::steady_clock::now() < until) {
      ignored = ignoresFileSizeSignal(program.pid());
      if (!ignored) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(ignored) << p.name << " does not ignore SIGXFSZ\n" << program.errorOutput();
  }
}

}  // namespace
}  // namespace orv
