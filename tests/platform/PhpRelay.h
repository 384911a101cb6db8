#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <chrono>
#include <string>
#include <thread>

#include "TestApplication.h"
#include "link/RelayMessages.h"
#include "platform/HttpGetter.h"
#include "support/ChildProcess.h"

namespace orv::test {

// The shipped relay scripts, copied to a folder of their own and served by PHP's built-in web
// server on a free loopback port for as long as the object lives.
class PhpRelay {
 public:
  PhpRelay() : application_((ensureApplication(), true)) {
    if (!folder_.isValid()) return;
    for (const QString& name : QDir(ORV_RELAY_DIR).entryList(QDir::Files | QDir::Hidden))
      QFile::copy(QStringLiteral(ORV_RELAY_DIR "/") + name, folder_.filePath(name));
    port_ = freePort();
    php_.setProgram(QStringLiteral("php"));
    php_.setArguments({QStringLiteral("-S"), QStringLiteral("127.0.0.1:%1").arg(port_),
                       QStringLiteral("-t"), folder_.path()});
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
  std::string get(const std::string& scriptAndQuery) {
    return getter_.get(QString::fromStdString(url() + "/" + scriptAndQuery), 5000).body;
  }

 private:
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
