// The light view draws with OpenGL, which the offscreen platform does not give: without a
// display of its own the run starts a virtual X server (Xvfb) for itself and ends it at exit.
// Without Xvfb it runs on the offscreen platform, where the drawing test skips.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

pid_t startVirtualDisplay() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return -1;
  }
  char buffer[16] = {};
  const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
  close(fds[0]);
  if (n <= 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  const std::string display = ":" + std::string(buffer, static_cast<std::size_t>(n) - 1);
  setenv("DISPLAY", display.c_str(), 1);
  return pid;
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
  }
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  return result;
}
