#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TestApplication.h"
#include "link/RelayMessages.h"
#include "platform/HttpGetter.h"
#include "support/ChildProcess.h"

namespace orv::test {

// The shipped relay scripts, copied to a folder of their own and served by PHP's built-in web
// server on a free loopback port for as long as the object lives: by one process, which answers
// one request at a time (the scripts then never hold a request), or by `workers` processes
// (PHP_CLI_SERVER_WORKERS), as a relay that holds requests is served.
class PhpRelay {
 public:
  explicit PhpRelay(int workers = 1) : application_((ensureApplication(), true)) {
    if (!folder_.isValid()) return;
    for (const QString& name : QDir(ORV_RELAY_DIR).entryList(QDir::Files | QDir::Hidden))
      QFile::copy(QStringLiteral(ORV_RELAY_DIR "/") + name, folder_.filePath(name));
    port_ = freePort();
    php_.setProgram(QStringLiteral("php"));
    php_.setArguments({QStringLiteral("-S"), QStringLiteral("127.0.0.1:%1").arg(port_),
                       QStringLiteral("-t"), folder_.path()});
    if (workers > 1) {
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert(QStringLiteral("PHP_CLI_SERVER_WORKERS"), QString::number(workers));
      php_.setProcessEnvironment(environment);
    }
    php_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    php_.setStandardOutputFile(QProcess::nullDevice());
    endWithTheTest(php_);
    php_.start();
    if (!php_.waitForStarted(5000)) return;
    // Up once it answers.
    for (int i = 0; i < 100 && !up_; ++i) {
      up_ = getter_.get(QString::fromStdString(url() + "/i.txt"), 500).ok;
      if (!up_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~PhpRelay() {
    if (php_.state() != QProcess::NotRunning) {
      // The workers outlive the server that forked them: they are ended with it.
      const std::vector<long> workers = childrenOf(static_cast<long>(php_.processId()));
      for (const long worker : workers) ::kill(static_cast<pid_t>(worker), SIGTERM);
      php_.terminate();
      if (!php_.waitForFinished(3000)) {
        php_.kill();
        php_.waitForFinished(3000);
      }
    }
  }
  PhpRelay(const PhpRelay&) = delete;
  PhpRelay& operator=(const PhpRelay&) = delete;

  bool ok() const { return up_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  QString filePath(const QString& name) const { return folder_.filePath(name); }

  // The client's fetch of the answer, numbered as the program numbers its fetches (a GET the
  // network repeats cannot take the answer away); the reply's body.
  std::string fetchAnswer() { return get(fetchPath("test-" + std::to_string(++fetches_))); }

  // A request the way a test plays one side of the relay; the reply's body.
  std::string get(const std::string& scriptAndQuery) { return reply(scriptAndQuery).body; }
  HttpGetter::Reply reply(const std::string& scriptAndQuery, int timeoutMs = 5000) {
    return getter_.get(QString::fromStdString(url() + "/" + scriptAndQuery), timeoutMs);
  }
  // The processor time the web server and its workers have used so far, in milliseconds.
  long processorMs() const {
    const auto own = static_cast<long>(php_.processId());
    long ticks = ticksOf(own);
    for (const long worker : childrenOf(own)) ticks += ticksOf(worker);
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
  }

 private:
  // The fields of /proc/PID/stat after the program's name: [1] the parent, [11] and [12] the
  // user and system time in ticks.
  static QList<QByteArray> statFields(long pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
  }
  static std::vector<long> childrenOf(long parent) {
    std::vector<long> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      bool number = false;
      const long pid = entry.toLong(&number);
      if (number && parentOf(pid) == parent) children.push_back(pid);
    }
    return children;
  }
  static long parentOf(long pid) {
    const QList<QByteArray> f = statFields(pid);
    return f.size() > 1 ? f[1].toLong() : -1;
  }
  static long ticksOf(long pid) {
    const QList<QByteArray> f = statFields(pid);
    return f.size() > 12 ? f[11].toLong() + f[12].toLong() : 0;
  }

  static quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
  }

  bool application_;  // made before the members that need it
  QTemporaryDir folder_;
  QProcess php_;
  quint16 port_ = 0;
  bool up_ = false;
  int fetches_ = 0;
  HttpGetter getter_;
};

}  // namespace orv::test
