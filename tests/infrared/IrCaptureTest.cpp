/*
 * Tests captureIrReport against the simulated bus of SimLinkFixture. A report queued on the bus is
 * sent by the simulated interface once learning is switched on. The capture collects what arrives
 * until a report comes, the stop callback says stop, or the time limit runs out; decodeIrReport
 * then reads the collected text. Whatever ends a capture, the tests expect learning to have been
 * switched off exactly once and the simulated interface to have left learning. Waiting times are
 * measured on the fixture's clock.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "SimIr.h"
#include "infrared/IrCapture.h"
#include "infrared/IrCode.h"
#include "link/Frame.h"
#include "support/SimLinkFixture.h"

namespace orv {
namespace {

constexpr const char* kIrSerial = "90120";  // the demo installation's IR interface

class IrCaptureTest : public test::SimLinkFixture {
 protected:
  // The capture sends and reads through the link, so the fixture's transport has to be attached
  // before any test runs.
  IrCaptureTest() { link.setTransport(&transport); }

  // Counts how often the simulated bus received exactly this frame; the tests use it to show that
  // learn-on and learn-off were each sent once.
  int framesReceived(const std::string& frame) const { return bus.timesReceived(frame); }
};

// What one protocol's report should give: whether it decodes and, only when it does, the exact
// code text, which is the head padded to 39 characters and the payload to 20.
struct ProtocolCase {
  sim::IrReportKind kind;
  bool ok;
  std::string code;
};

class IrCaptureProtocols : public IrCaptureTest,
                           public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(IrCaptureProtocols, QueuedReportIsCapturedAndDecoded) {
  const ProtocolCase& c = GetParam();
  bus.queueIrReport(sim::irReport(c.kind));
  const IrCaptureResult r = captureIrReport(link, clock, kIrSerial, nullptr);
  ASSERT_EQ(r.end, IrCaptureEnd::Report);
  const IrDecoded d = decodeIrReport(irReportOf(r.collected));
  EXPECT_EQ(d.ok, c.ok);
  if (c.ok) {
    EXPECT_EQ(d.code, c.code);
  }
  // Learning went on once and off once, neither acknowledged.
  EXPECT_EQ(framesReceived(irLearnOnFrame(kIrSerial)), 1);
  EXPECT_EQ(framesReceived(irLearnOffFrame(kIrSerial)), 1);
  EXPECT_FALSE(bus.ir().learning(kIrSerial));
}

// The Garbage case still ends the capture on a report, but decoding fails, so its empty code is
// never compared.
INSTANTIATE_TEST_SUITE_P(
    Simulated, IrCaptureProtocols,
    ::testing::Values(ProtocolCase{sim::IrReportKind::Sony, true,
                                   "10243005801210058                      0<56?0              "},
                      ProtocolCase{sim::IrReportKind::Nec, true,
                                   "209010449005600560168                  2020=?10>?          "},
                      ProtocolCase{sim::IrReportKind::Rc5, true,
                                   "300890178                              0><030              "},
                      ProtocolCase{sim::IrReportKind::Garbage, false, ""}));

TEST_F(IrCaptureTest, WaitsOnTheTransportAndLetsEventsRunBetweenSlices) {
  bus.queueIrReport(sim::irReport(sim::IrReportKind::Sony));
  const std::int64_t start = clock.nowMs();
  const IrCaptureResult r = captureIrReport(link, clock, kIrSerial, nullptr);
  ASSERT_EQ(r.end, IrCaptureEnd::Report);
  // The report comes a key press after learning went on, not a slice later than it arrived.
  const std::int64_t took = clock.nowMs() - start;
  EXPECT_GE(took, kIrCaptureSettleMs + sim::kIrKeyPressDelayUs / 1000);
  EXPECT_LE(took, kIrCaptureSettleMs + sim::kIrKeyPressDelayUs / 1000 + 2);
  // Events ran at least once a slice while waiting.
  EXPECT_GE(clock.eventRuns(),
            static_cast<int>(sim::kIrKeyPressDelayUs / 1000 / kIrCaptureSliceMs));
}

TEST_F(IrCaptureTest, StopBeforeAReportEndsWithNothingAndLeavesLearning) {
  int asked = 0;
  // The user presses "Stop loading" while the window's events run in the third slice.
  const IrCaptureResult r = captureIrReport(link, clock, kIrSerial, [&] { return ++asked > 3; });
  EXPECT_EQ(r.end, IrCaptureEnd::Stopped);
  EXPECT_EQ(irReportOf(r.collected), "");
  EXPECT_EQ(framesReceived(irLearnOffFrame(kIrSerial)), 1);
  EXPECT_FALSE(bus.ir().learning(kIrSerial));
}

TEST_F(IrCaptureTest, TimeOutWithoutAReport) {
  const std::int64_t start = clock.nowMs();
  // The fifth argument sets the wait. Elapsed time must equal the settle time plus exactly 2000,
  // so the wait never runs past its deadline.
  const IrCaptureResult r = captureIrReport(link, clock, kIrSerial, nullptr, 2000);
  EXPECT_EQ(r.end, IrCaptureEnd::TimedOut);
  EXPECT_EQ(clock.nowMs() - start, kIrCaptureSettleMs + 2000);
  EXPECT_EQ(framesReceived(irLearnOffFrame(kIrSerial)), 1);
}

TEST_F(IrCaptureTest, WhatWasOnTheLineBeforeLearningIsDropped) {
  // A learning answer put on the line before the capture starts must be discarded, so only the
  // later NEC report is collected.
  bus.sendToHost(std::string(1, SOH) + "y2P90120" + STX + "4stale" + ETB + ETX, 10 * 1000);
  bus.queueIrReport(sim::irReport(sim::IrReportKind::Nec));
  const IrCaptureResult r = captureIrReport(link, clock, kIrSerial, nullptr);
  EXPECT_EQ(decodeIrReport(irReportOf(r.collected)).protocol, IrProtocol::Nec);
  EXPECT_EQ(r.collected.find("stale"), std::string::npos);
}

TEST_F(IrCaptureTest, EachLearningSendsTheNextQueuedReport) {
  // Reports queued for one serial go out one per learning, in queue order, and each capture uses
  // up one of them.
  bus.queueIrReport(sim::irReport(sim::IrReportKind::Rc5), kIrSerial);
  bus.queueIrReport(sim::irReport(sim::IrReportKind::Sony), kIrSerial);
  EXPECT_EQ(bus.ir().queued(kIrSerial), 2u);
  const auto first = captureIrReport(link, clock, kIrSerial, nullptr);
  const auto second = captureIrReport(link, clock, kIrSerial, nullptr);
  EXPECT_EQ(decodeIrReport(irReportOf(first.collected)).protocol, IrProtocol::Rc5);
  EXPECT_EQ(decodeIrReport(irReportOf(second.collected)).protocol, IrProtocol::Sony);
  EXPECT_EQ(bus.ir().queued(kIrSerial), 0u);
}

}  // namespace
}  // namespace orv
