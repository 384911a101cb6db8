// The port lent out by the session: to another program (closed, then opened again) and to the
// relay window (the link routed elsewhere, then back on the port).
#include <gtest/gtest.h>

#include "link/SteadyClock.h"
#include "shell/PortLease.h"
#include "shell/Session.h"
#include "support/ScriptedPrompt.h"

namespace orv {
namespace {

class PortLeaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = std::make_unique<Session>(clock, prompt, observer);
    session->setBusHandlers([this] { ++left; }, [this] { ++reloads; });
    ASSERT_EQ(session->openPort(BusPorts::kSimulatedPort), "");
  }

  SteadyClock clock;
  test::ScriptedPrompt prompt;
  LinkObserver observer;
  std::unique_ptr<Session> session;
  int left = 0;
  int reloads = 0;
};

TEST_F(PortLeaseTest, AProgramHasThePortClosedUntilTheLeaseEndsThenTheSamePortIsOpenAgain) {
  {
    auto lease = session->leasePort();
    EXPECT_TRUE(session->ports().isOpen());  // taking the lease alone closes nothing
    lease->closeForProgram();
    EXPECT_FALSE(session->ports().isOpen());
  }
  EXPECT_EQ(session->ports().current(), BusPorts::kSimulatedPort);
  EXPECT_EQ(left, 0);
}

TEST_F(PortLeaseTest, NoPortOpenWhenLentStaysClosedWhenGivenBack) {
  session->closePort();
  {
    auto lease = session->leasePort();
    lease->closeForProgram();
  }
  EXPECT_FALSE(session->ports().isOpen());
}

TEST_F(PortLeaseTest, ARoutedLinkLeavesTheBusAndComesBackOnThePortOnce) {
  Link& link = session->link();
  Transport* port = session->ports().transport();
  BusPorts elsewhere(clock);
  auto lease = session->leasePort();
  EXPECT_EQ(lease->line(), port);
  EXPECT_FALSE(lease->giveBack());  // on the port already: nothing to leave
  EXPECT_EQ(left, 0);

  lease->route(elsewhere.transport(), TransportMode::Datagram);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(link.transport(), elsewhere.transport());
  EXPECT_EQ(lease->mode(), TransportMode::Datagram);

  EXPECT_TRUE(lease->giveBack());
  EXPECT_EQ(left, 2);  // what was read through the relay is left too
  EXPECT_EQ(link.transport(), port);
  EXPECT_EQ(link.transportMode(), TransportMode::Serial);
  EXPECT_FALSE(lease->giveBack());
  EXPECT_EQ(left, 2);

  lease->reload();
  EXPECT_EQ(reloads, 1);
}

TEST_F(PortLeaseTest, ALeaseThatOutlivesItsSessionTouchesNothing) {
  auto lease = session->leasePort();
  lease->closeForProgram();
  session.reset();
  EXPECT_EQ(lease->line(), nullptr);
  EXPECT_FALSE(lease->giveBack());
  lease->reload();
  EXPECT_EQ(reloads, 0);
  lease.reset();  // would open a port of the session that is gone
}

}  // namespace
}  // namespace orv
