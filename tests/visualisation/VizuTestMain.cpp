// The light view draws with OpenGL, which the offscreen platform does not give: without a
// display of its own the run starts a virtual X server (Xvfb) for itself and ends it at exit.
// Without Xvfb it runs on the offscreen platform, where the drawing test skips.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// Starts Xvfb on a free display number (several test runs start theirs at once) and waits
// until its socket is there. The process, or -1 when none could start.
pid_t startVirtualDisplay() {
  for (int attempt = 0; attempt < 12; ++attempt) {
    const int n = 200 + (static_cast<int>(getpid()) * 7 + attempt * 37) % 800;
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (exists(socket) || exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
    const std::string display = ":" + std::to_string(n);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      // The server ends with the test run, also when the run crashes.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int devNull = open("/dev/null", O_WRONLY);
      if (devNull >= 0) {
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
      }
      execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    // Up to three seconds for the server to come up; a server that ends lost the number.
    for (int wait = 0; wait < 100; ++wait) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) break;
      if (exists(socket)) {
        setenv("DISPLAY", display.c_str(), 1);
        return pid;
      }
      usleep(30000);
    }
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  return -1;
}

// Under the address sanitizer: the GL driver that drawing loaded stays loaded to the end. Its
// state lives in its own globals; once it is unloaded at exit, the leak check finds those
// blocks unreferenced and reports them without a module name to tell whose they are.
void keepGlDriversLoaded() {
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("/dri/") != std::string::npos)
          dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  pid_t xvfb = -1;
  if (qEnvironmentVariableIsEmpty("ORV_TEST_PLATFORM")) {
    xvfb = startVirtualDisplay();
    qputenv("QT_QPA_PLATFORM", xvfb > 0 ? "xcb" : "offscreen");
  } else {
    qputenv("QT_QPA_PLATFORM", qgetenv("ORV_TEST_PLATFORM"));
  }
  // Mesa's software renderer: the same picture on every machine.
  qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
  int result = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
    keepGlDriversLoaded();
  }
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  return result;
}
