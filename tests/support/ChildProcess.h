#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orv::test {

// A helper program a test starts (orv-sim, PHP's web server) ends with the test's process even
// when the test dies without its clean-up (an abort, a failed assertion with a thread left
// running): else it would live on and hold the test runner's output pipe open. Call before
// start().
template <typename Process>  // QProcess
void endWithTheTest(Process& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// How a `ChildProcess` is started, besides its command.
struct ChildProcessSetup {
  std::vector<std::string> environment;  // "NAME=value" entries in place of the test's own
  rlim_t fileSizeLimit = 0;              // bytes; 0: the test's own limit
};

// A program started by a test as a user starts it: the signals' default handling, its output
// in "stdout.txt" and "stderr.txt" of a folder, the test's environment with the given changes
// and, when asked, a file size limit. It dies with the test's process, and is killed and reaped
// when the object goes, however the test ends.
class ChildProcess {
 public:
  using Setup = ChildProcessSetup;

  ChildProcess(const std::vector<std::string>& command, const std::filesystem::path& folder,
               const Setup& setup = {})
      : folder_(folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const auto replaced = [&entry](const std::string& change) {
        return entry.compare(0, change.find('=') + 1, change, 0, change.find('=') + 1) == 0;
      };
      if (std::none_of(setup.environment.begin(), setup.environment.end(), replaced))
        env.push_back(entry);
    }
    env.insert(env.end(), setup.environment.begin(), setup.environment.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string out = (folder / "stdout.txt").string();
    const std::string err = (folder / "stderr.txt").string();
    const rlim_t fileLimit = setup.fileSizeLimit;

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
  ~ChildProcess() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The wait status once it has ended, nothing when it is still running after `limit`.
  std::optional<int> waitFor(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (started() && !status_) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_)
        status_ = status;
      else if (std::chrono::steady_clock::now() >= until)
        break;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
  }

  std::string output() const { return contents(folder_ / "stdout.txt"); }
  std::string errorOutput() const { return contents(folder_ / "stderr.txt"); }

 private:
  static std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path folder_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace orv::test
