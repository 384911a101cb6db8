// The remote window over an HTTP relay that has an access key: the key never shows in the
// window, a serving role whose key the relay refuses says so once and stops asking, and the
// client's URL (the window adds a "/" to it) carries the key as typed.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "../platform/PhpRelay.h"
#include "SimulatedWindow.h"
#include "platform/HttpRelayServer.h"
#include "platform/HttpTransport.h"
#include "remote/ui/RemoteWindow.h"
#include "support/EventLoop.h"
#include "text/OwnTexts.h"
#include "widgets/QtText.h"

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

namespace orv::test {
namespace {

// How an HTTP role takes turns with the relay shows where a person looks for the link's state,
// beside "Errors", once the relay first answered: waiting requests on a relay served by several
// workers, polling (and why, in its tip) on one that cannot hold requests or lacks iw.php.
class RemoteWindowHttpPace : public ::testing::Test, public SimulatedWindow {};

TEST_F(RemoteWindowHttpPace, EachRoleShowsWhetherTheRelayHoldsRequests) {
  struct Row {
    const char* name;
    const char* role;
    int workers;
    bool oldFolder;
    OwnText text;
    OwnText tip;
  };
  const Row rows[] = {
      {"server, several workers", "optServer(0)", 4, false, OwnText::RemotePaceWaiting,
       OwnText::RemotePaceWaitingTip},
      {"server, earlier folder", "optServer(0)", 4, true, OwnText::RemotePacePolling,
       OwnText::RemotePaceNoWaitingScriptTip},
      {"client, several workers", "optServer(1)", 4, false, OwnText::RemotePaceWaiting,
       OwnText::RemotePaceWaitingTip},
      {"client, one process", "optServer(1)", 1, false, OwnText::RemotePacePolling,
       OwnText::RemotePaceNotHeldTip},
  };
  startWindow();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PhpRelay relay(row.workers);
    ASSERT_TRUE(relay.ok());
    if (row.oldFolder) {
      ASSERT_TRUE(QFile::remove(relay.filePath(kWaitingRequestScript)));
    }
    // A client fills its tree through the relay: the test serves it an empty bus (every
    // request answered with nothing), as fast as the relay lets it.
    std::atomic<bool> served{false};
    std::jthread emptyBus;
    if (std::string(row.role) == "optServer(1)")
      emptyBus = std::jthread([&relay, &served](std::stop_token stop) {
        while (!stop.stop_requested()) {
          if (relay.get("i.txt").empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
          }
          relay.get(postPath(kPostAnswerScript, ""));
          served = true;
        }
      });
    settings.setValue(settings::kNastaveni, "IPURL", relay.url());
    window->action("menRemote")->trigger();
    auto* remote = window->findChild<RemoteWindow*>("Remote");
    ASSERT_NE(remote, nullptr);
    if (!remote->httpBox()->isChecked()) clickAt(remote, remote->httpBox());
    clickAt(remote, remote->findChild<QRadioButton*>(row.role));
    QLabel* pace = remote->paceLabel();
    ASSERT_TRUE(runUntil([&] { return pace->isVisible(); }, 8000));
    EXPECT_EQ(pace->text(), qs(ownText(row.text)));
    EXPECT_EQ(pace->toolTip(), qs(ownText(row.tip)));
    // Seen where it is, whole: nothing lies over it, "Errors" ends before it, and the count of
    // dropped datagrams gave way.
    EXPECT_EQ(remote->childAt(pace->geometry().center()), pace);
    EXPECT_GE(pace->width(), pace->fontMetrics().horizontalAdvance(pace->text()));
    EXPECT_LT(remote->errorText()->geometry().right(), pace->x());
    EXPECT_FALSE(remote->droppedLabel()->isVisible());
    remote->disconnectRemote();
    EXPECT_FALSE(pace->isVisible());
    EXPECT_EQ(served, emptyBus.joinable());
    ASSERT_TRUE(runUntil([&] { return !remote->isVisible(); }, 3000));
  }
}

}  // namespace
}  // namespace orv::test
