// The programs themselves, started as a user starts them, under a file size limit
// (`ulimit -f`): a save that goes past it fails with an error like a save onto a full disk, it
// does not end the program by the signal the limit sends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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

#include "support/DemoRecords.h"

extern char** environ;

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

// A program started by the test, with the signals' default handling, its output in files and,
// when asked, a file size limit; killed and reaped when the test ends, however it ends.
class Program {
 public:
  Program(const std::vector<std::string>& command, const fs::path& folder, rlim_t fileLimit) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
          entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
        env.push_back(entry);
    }
    // The programs' settings go to the test's folder, not the user's.
    fs::create_directories(folder / "home");
    env.push_back("HOME=" + (folder / "home").string());
    env.push_back("XDG_CONFIG_HOME=" + (folder / "home").string());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> argv, envp;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string out = (folder / "stdout.txt").string();
    const std::string err = (folder / "stderr.txt").string();
    errPath_ = err;

    pid_ = ::fork();
    if (pid_ == 0) {
      // Only what may be called between fork and exec.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      struct sigaction dfl {};
      dfl.sa_handler = SIG_DFL;
      ::sigaction(SIGXFSZ, &dfl, nullptr);
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (o < 0 || e < 0) ::_exit(127);
      ::dup2(o, 1);
      ::dup2(e, 2);
      if (fileLimit > 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = fileLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The wait status once it has ended, nothing when it is still running after `limit`.
  std::optional<int> waitFor(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!status_) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        status_ = status;
      } else if (std::chrono::steady_clock::now() >= until) {
        break;
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
    return status_;
  }

  std::string errorOutput() const { return contents(errPath_); }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  fs::path errPath_;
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
