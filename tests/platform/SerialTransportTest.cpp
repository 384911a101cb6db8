#include "platform/SerialTransport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QSerialPort>
#include <algorithm>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "PseudoTerminal.h"
#include "TestApplication.h"
#include "link/SerialEvents.h"
#include "link/SteadyClock.h"
#include "support/LinePayloads.h"

namespace orv {
namespace {

using test::PseudoTerminal;

constexpr const char* kMissingDevice = "/dev/orv-no-such-port";

std::int64_t processorTimeMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_usec / 1000;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

class SerialTransportOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensureApplication();
    ASSERT_TRUE(pty.ok());
    transport.setLineEventHandler([this](const std::string& text) { events.push_back(text); });
    ASSERT_TRUE(transport.open(QString::fromStdString(pty.slavePath())))
        << transport.errorText().toStdString();
  }

  // Collects what the transport receives until `count` bytes came or the time is up.
  std::string receive(std::size_t count, std::int64_t timeoutMs = 2000) {
    const std::int64_t deadline = clock.nowMs() + timeoutMs;
    std::string got = transport.read();
    while (got.size() < count && transport.waitForData(deadline)) got += transport.read();
    return got;
  }

  SteadyClock clock;
  PseudoTerminal pty;
  SerialTransport transport{clock};
  std::vector<std::string> events;
};

// What crosses the line unchanged and how waits end is the contract of every transport
// (SerialTransportContractTest.cpp); here what only the serial port has: parity marks, the
// processor left alone while waiting, a device that goes away, a port that is not open.

// 0xFF reaches the program doubled (the terminal's parity marking) and must come out single;
// text that looks like a mark must come out as sent, with no damage reported.
TEST_F(SerialTransportOverPty, UndamagedBytesAreNotReportedAsDamaged) {
  for (const test::Payload& p : test::kLinePayloads) {
    pty.write(p.bytes);
    EXPECT_EQ(receive(p.bytes.size()), p.bytes) << p.what;
  }
  EXPECT_TRUE(events.empty()) << events.front();
}

TEST_F(SerialTransportOverPty, SilentWaitEndsAtDeadlineWithoutUsingProcessor) {
  constexpr int kWaitMs = 300;
  const std::int64_t cpuBefore = processorTimeMs();
  const std::int64_t start = clock.nowMs();
  EXPECT_FALSE(transport.waitForData(start + kWaitMs));
  const std::int64_t elapsed = clock.nowMs() - start;
  const std::int64_t cpu = processorTimeMs() - cpuBefore;
  EXPECT_GE(elapsed, kWaitMs);
  EXPECT_LT(elapsed, kWaitMs + 100);
  EXPECT_LT(cpu, kWaitMs / 5) << "the wait used the processor";
  EXPECT_EQ(transport.read(), "");
}

TEST_F(SerialTransportOverPty, HangUpIsReportedAndClosesThePort) {
  pty.closeMaster();
  const std::int64_t start = clock.nowMs();
  EXPECT_FALSE(transport.waitForData(start + 1000));
  EXPECT_LT(clock.nowMs() - start, 500) << "a vanished device must not hold the wait";
  // Qt calls it a read error or a lost resource, depending on the driver; reported once.
  const std::vector<std::string> expected = {
      serialEventText(SerialEvent::Other, QSerialPort::ReadError),
      serialEventText(SerialEvent::Other, QSerialPort::ResourceError)};
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(std::find(expected.begin(), expected.end(), events.front()), expected.end())
      << events.front();
  EXPECT_FALSE(transport.isOpen());
  EXPECT_THROW(transport.send("x"), TransportError);
}

// Every operation of a port that is not open fails with Qt's "not open" error number.
TEST(SerialTransportClosed, OperationsThrowNotOpen) {
  test::ensureApplication();
  SteadyClock clock;
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  SerialTransport opened(clock);
  ASSERT_TRUE(opened.open(QString::fromStdString(pty.slavePath())));
  opened.close();
  SerialTransport never(clock);

  const std::vector<std::function<void(SerialTransport&)>> operations = {
      [](SerialTransport& t) { t.send("x"); },
      [](SerialTransport& t) { t.read(); },
      [&clock](SerialTransport& t) { t.waitForData(clock.nowMs() + 10); },
  };
  for (SerialTransport* t : {&opened, &never}) {
    for (std::size_t i = 0; i < operations.size(); ++i) {
      try {
        operations[i](*t);
        ADD_FAILURE() << "operation " << i << " did not throw";
      } catch (const TransportError& e) {
        EXPECT_EQ(e.number(), SerialTransport::kNotOpenErrorNumber) << "operation " << i;
        EXPECT_STRNE(e.what(), "") << "operation " << i;
      }
    }
  }
}

TEST(SerialTransportOpen, ProbeAndOpenTellWhetherTheDeviceOpens) {
  test::ensureApplication();
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const QString slave = QString::fromStdString(pty.slavePath());
  EXPECT_TRUE(SerialTransport::probe(slave));
  EXPECT_FALSE(SerialTransport::probe(kMissingDevice));

  SteadyClock clock;
  SerialTransport transport(clock);
  EXPECT_FALSE(transport.open(kMissingDevice));
  EXPECT_FALSE(transport.isOpen());
  EXPECT_FALSE(transport.errorText().isEmpty());
  // The probe closed the port again, so it opens now.
  EXPECT_TRUE(transport.open(slave)) << transport.errorText().toStdString();
  EXPECT_TRUE(transport.isOpen());
}

}  // namespace
}  // namespace orv
