#pragma once

// orv-sim serving a simulated bus on a pseudo-terminal, for the tests that talk to it through
// the real serial code. The simulator runs in a scratch folder of its own (a test may put the
// installation it serves there, and its log goes there when asked); it is ended and the
// folder removed when the object goes, however the test ends, and it ends with the test's
// process should that die first.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/ChildProcess.h"

namespace orv::test {

class PtySimulator {
 public:
  // How long the simulator may take to start and name its device; a loaded machine is slow.
  static constexpr int kStartMs = 10000;
  // How long it may take to end after it is asked to.
  static constexpr int kStopMs = 3000;

  explicit PtySimulator(QString program) : program_(std::move(program)) {
    process_.setWorkingDirectory(folder_.path());
  }
  ~PtySimulator() { stop(); }
  PtySimulator(const PtySimulator&) = delete;
  PtySimulator& operator=(const PtySimulator&) = delete;

  // The simulator's standard error (with --verbose, what it hears and says) goes to
  // logPath(). Call before start().
  void keepLog() { process_.setStandardErrorFile(logPath()); }

  // Starts `orv-sim --pty <arguments>` and waits until it names its pseudo-terminal: then the
  // device is open and served. Whether it is; why not in error().
  bool start(const QStringList& arguments) {
    if (process_.state() != QProcess::NotRunning) stop();
    device_.clear();
    error_.clear();
    if (!folder_.isValid()) return fail("no scratch folder: " + folder_.errorString());
    endWithTheTest(process_);
    process_.start(program_, QStringList{QStringLiteral("--pty")} + arguments);
    if (!process_.waitForStarted(kStartMs)) return fail(process_.errorString());
    QByteArray out;
    const QDeadlineTimer deadline(kStartMs);
    while (!out.contains('\n') && !deadline.hasExpired() &&
           process_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
      out += process_.readAllStandardOutput();
    out += process_.readAllStandardOutput();
    if (!out.contains('\n')) {
      QString why = QStringLiteral("the simulator named no device");
      if (process_.state() == QProcess::NotRunning)
        why += QStringLiteral(" and ended: ") +
               QString::fromLocal8Bit(process_.readAllStandardError()).trimmed();
      stop();
      return fail(why);
    }
    device_ = QString::fromLocal8Bit(out.left(out.indexOf('\n'))).trimmed();
    if (device_.isEmpty() || !QFileInfo::exists(device_)) {
      const QString named = device_;
      stop();
      return fail("the simulator named no device that exists: \"" + named + "\"");
    }
    return true;
  }

  // Ends the simulator: asked first, killed if it does not end in time. The folder stays until
  // the object goes.
  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(kStopMs)) {
      process_.kill();
      process_.waitForFinished(kStopMs);
    }
  }

  bool running() const { return process_.state() == QProcess::Running; }
  qint64 pid() const { return process_.processId(); }
  const QString& device() const { return device_; }
  const QString& error() const { return error_; }
  QString folder() const { return folder_.path(); }
  QString filePath(const QString& name) const { return folder_.filePath(name); }
  QString logPath() const { return filePath(QStringLiteral("sim.log")); }

 private:
  bool fail(const QString& why) {
    error_ = why;
    return false;
  }

  QString program_;
  QTemporaryDir folder_;
  QProcess process_;
  QString device_;
  QString error_;
};

}  // namespace orv::test
