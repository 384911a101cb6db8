// The remote window over an HTTP relay that has an access key: the key never shows in the
// window, a serving role whose key the relay refuses says so once and stops asking, and the
// client's URL (the window adds a "/" to it) carries the key as typed.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "../platform/PhpRelay.h"
#include "SimulatedWindow.h"
#include "platform/HttpRelayServer.h"
#include "platform/HttpTransport.h"
#include "remote/ui/RemoteWindow.h"
#include "support/EventLoop.h"

namespace orv::test {
namespace {

const std::string kKey = "k3y-S3cret";

// Clicks a check box or option button of the window where a person would: on its mark.
void clickAt(QWidget* window, QWidget* control) {
  const QPoint point = control->mapTo(window, QPoint(8, control->height() / 2));
  QWidget* target = window->childAt(point);
  ASSERT_NE(target, nullptr);
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, point));
}

class RemoteWindowHttpKey : public ::testing::Test, public SimulatedWindow {
 protected:
  void SetUp() override {
    ASSERT_TRUE(relay.ok());
    QFile key(relay.filePath("key.php"));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write(("<?php return '" + kKey + "';\n").c_str());
  }
  RemoteWindow* open(const std::string& url) {
    settings.setValue(settings::kNastaveni, "IPURL", url);
    startWindow();
    QAction* entry = window->action("menRemote");
    entry->trigger();
    auto* remote = window->findChild<RemoteWindow*>("Remote");
    if (remote) clickAt(remote, remote->httpBox());
    return remote;
  }

  PhpRelay relay;
};

TEST_F(RemoteWindowHttpKey, ServerWhoseKeyIsRefusedSaysSoOnceWithoutTheKeyAndStops) {
  RemoteWindow* remote = open(relay.url() + "/?key=wrong-key");
  ASSERT_NE(remote, nullptr);
  ASSERT_TRUE(remote->httpBox()->isChecked());
  clickAt(remote, remote->findChild<QRadioButton*>("optServer(0)"));
  ASSERT_NE(remote->httpServer(), nullptr);
  ASSERT_TRUE(runUntil([&] { return !remote->httpServer()->running(); }, 5000));
  const std::string shown = remote->errorText()->text().toStdString();
  EXPECT_NE(shown.find("key=***"), std::string::npos) << shown;
  EXPECT_NE(shown.find("(403)"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("wrong-key"), std::string::npos) << shown;
  EXPECT_TRUE(remote->httpServer()->refused());
  remote->disconnectRemote();
}

TEST_F(RemoteWindowHttpKey, ClientTakesTheKeyAsTyped) {
  RemoteWindow* remote = open(relay.url() + "/?key=" + kKey);
  ASSERT_NE(remote, nullptr);
  clickAt(remote, remote->findChild<QRadioButton*>("optServer(1)"));
  ASSERT_NE(remote->httpClient(), nullptr);
  std::string error;
  EXPECT_TRUE(remote->httpClient()->checkRelay(error)) << error;
  remote->httpClient()->send("AB");
  EXPECT_EQ(relay.get("i.txt"), "_4142");
  runFor(50);
  remote->disconnectRemote();
}

}  // namespace
}  // namespace orv::test
