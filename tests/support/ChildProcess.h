#pragma once

#include <signal.h>
#include <sys/prctl.h>

#include <QProcess>

namespace orv::test {

// A helper program a test starts (orv-sim, PHP's web server) ends with the test's process even
// when the test dies without its clean-up (an abort, a failed assertion with a thread left
// running): else it would live on and hold the test runner's output pipe open. Call before
// start().
inline void endWithTheTest(QProcess& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

}  // namespace orv::test
