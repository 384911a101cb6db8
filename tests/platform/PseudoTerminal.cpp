/*
 * Opens the master side of a pseudo-terminal, grants and unlocks it, and keeps the slave's path
 * for the program under test. A failure at any of these steps leaves it closed, so ok() is false
 * and the path is empty.
 */
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>

namespace orv::test {

PseudoTerminal::PseudoTerminal() {
  // O_NOCTTY keeps the pair from becoming the test process's controlling terminal.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return;
  const char* name = nullptr;
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || !(name = ::ptsname(master_))) {
    closeMaster();
    return;
  }
  slavePath_ = name;
}

PseudoTerminal::~PseudoTerminal() {
  closeMaster();
}

void PseudoTerminal::write(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string PseudoTerminal::read(std::size_t count, int timeoutMs) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
  std::string out;
  while (out.size() < count) {
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p{master_, POLLIN, 0};
    // Each poll waits only for what remains of the one deadline, so the whole call stays within
    // timeoutMs however many pieces arrive.
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[512];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

void PseudoTerminal::closeMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

}  // namespace orv::test
