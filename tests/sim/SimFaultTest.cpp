/*
 * Checks the faults the simulator can inject between the link and the bus. Each fault is added
 * through addFault with a kind and a count of answers it acts on; a count of -1 keeps it until it
 * is cleared with the id addFault returned. Optional serial and command filters and timings in
 * milliseconds on the simulated clock shape it further. Damaged answers are also run through
 * judgeAnswer, to see how the link rates them. The last test checks parseFault's text form, kind
 * then optional key=value settings.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "link/Frame.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"

namespace orv::sim {
namespace {

using test::SimLinkFixture;
using namespace test::demo;

class Faults : public SimLinkFixture {
 protected:
  // The relay header query, its frame, and the answer expected when no fault acts, which carries
  // the data ";025".
  const std::string header = std::string("0") + kRelay + STX;
  const std::string headerFrame = frameModuleBody(header);
  const std::string headerAnswer = frameModuleBody(header + ";025");

  // The default count of -1 keeps the fault until it is cleared.
  int add(FaultKind kind, int count = -1) {
    Fault f;
    f.kind = kind;
    f.count = count;
    return transport.addFault(f);
  }
};

TEST_F(Faults, SilenceLosesTheNextAnswers) {
  add(FaultKind::Silence, 2);
  EXPECT_EQ(exchange(headerFrame), "");
  EXPECT_EQ(exchange(headerFrame), "");
  EXPECT_EQ(exchange(headerFrame), headerAnswer);
  // Silence drops only the answers: the bus still received all three frames.
  EXPECT_EQ(bus.timesReceived(headerFrame), 3);
}

// A serial filter silences only the relay. A command filter of "?d" silences the relay-state query
// but leaves the relay header query answered.
TEST_F(Faults, ModuleAndCommandChooseTheAnswersAFaultActsOn) {
  Fault f;
  f.kind = FaultKind::Silence;
  f.serial = kRelay;
  const int id = transport.addFault(f);
  EXPECT_EQ(exchange(headerFrame), "");
  EXPECT_NE(exchange(frameModuleBody(std::string("0") + kDali + STX)), "");
  bus.clearFault(id);

  f.serial.clear();
  f.command = "?d";
  transport.addFault(f);
  EXPECT_EQ(exchange(headerFrame), headerAnswer);
  EXPECT_EQ(exchange(frameQuery(relayStateQuery(0, 1))), "");
}

TEST_F(Faults, UntilClearedMeansUntilCleared) {
  const int id = add(FaultKind::Silence);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(exchange(headerFrame), "");
  bus.clearFault(id);
  EXPECT_EQ(exchange(headerFrame), headerAnswer);
}

TEST_F(Faults, LateAnswerComesByTheGivenDelay) {
  Fault f;
  f.kind = FaultKind::LateAnswer;
  f.ms = 300;
  f.count = 1;
  transport.addFault(f);
  const std::int64_t t0 = clock.nowMs();
  transport.send(headerFrame);
  // waitForData moves the simulated clock. Nothing has come by t0 + 304; the answer lands at t0 +
  // 305, 5 ms past the 300 ms delay.
  EXPECT_FALSE(transport.waitForData(t0 + 304));
  EXPECT_TRUE(transport.waitForData(t0 + 1000));
  EXPECT_EQ(clock.nowMs(), t0 + 305);
  EXPECT_EQ(transport.read(), headerAnswer);
  EXPECT_EQ(exchange(headerFrame, 5), headerAnswer);  // count spent: on time again
}

// Three bytes come before SOH, and judgeAnswer still accepts the answer.
TEST_F(Faults, BytesBeforeSohPrecedeTheAnswer) {
  Fault f;
  f.kind = FaultKind::BytesBeforeSoh;
  f.bytes = 3;
  transport.addFault(f);
  const std::string got = exchange(headerFrame);
  ASSERT_EQ(got.size(), headerAnswer.size() + 3);
  EXPECT_EQ(got.find(SOH), 3u);
  EXPECT_EQ(got.substr(3), headerAnswer);
  EXPECT_EQ(judgeAnswer(headerFrame, got, true).verdict, AnswerVerdict::Accepted);
}

// Both copies arrive in one reply, and judgeAnswer rejects the reply with "More answers".
TEST_F(Faults, TwoAnswersArriveInOneReply) {
  add(FaultKind::TwoAnswers, 1);
  const std::string got = exchange(headerFrame);
  EXPECT_EQ(got, headerAnswer + headerAnswer);
  EXPECT_EQ(judgeAnswer(headerFrame, got, true).error, "More answers");
}

// Exactly one byte differs from the true answer, and that byte is ENQ.
TEST_F(Faults, DamagedCharacterBecomesEnq) {
  add(FaultKind::DamagedChar, 1);
  const std::string got = exchange(headerFrame);
  ASSERT_EQ(got.size(), headerAnswer.size());
  int differences = 0;
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] != headerAnswer[i]) {
      ++differences;
      EXPECT_EQ(got[i], ENQ);
    }
  EXPECT_EQ(differences, 1);
  EXPECT_EQ(judgeAnswer(headerFrame, got, true).verdict, AnswerVerdict::Damaged);
}

TEST_F(Faults, DamageAlwaysReadsAsAParityError) {
  const std::string stateFrame = frameQuery(relayStateQuery(0, 1));
  // Thirty seeds are tried, each with the header and relay-state frames, so that the randomly
  // placed damage is always judged Damaged. takeDue collects what is due after kReplyLatencyUs.
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    SimBus other(seed);
    other.load(test::demoFile());
    Fault f;
    f.kind = FaultKind::DamagedChar;
    other.addFault(f);
    for (const std::string& frame : {headerFrame, stateFrame}) {
      other.receive(frame, 0);
      const std::string got = other.takeDue(kReplyLatencyUs);
      EXPECT_EQ(judgeAnswer(frame, got, true).verdict, AnswerVerdict::Damaged)
          << "seed " << seed << ": " << got;
    }
  }
}

TEST_F(Faults, WrongSerialNamesAnotherModule) {
  add(FaultKind::WrongSerial, 1);
  std::string other = headerAnswer;
  // Byte 8 is the serial's last digit in the answer; lowering it by one gives 10230. The next
  // answer is right again, since the count of 1 is spent.
  other[8] = static_cast<char>(other[8] - 1);  // 10231 echoes as 10230
  EXPECT_EQ(exchange(headerFrame), other);
  EXPECT_EQ(exchange(headerFrame), headerAnswer);
}

TEST_F(Faults, CutAnswerLosesItsClosingPair) {
  add(FaultKind::NoTrailer, 1);
  // The answer loses its last two bytes, its closing pair.
  EXPECT_EQ(exchange(headerFrame), headerAnswer.substr(0, headerAnswer.size() - 2));
  EXPECT_EQ(exchange(headerFrame), headerAnswer);
}

TEST_F(Faults, RepeatedAnswerComesAgainAfterItsGap) {
  Fault f;
  f.kind = FaultKind::Repeated;
  f.ms = 700;
  f.count = 1;
  transport.addFault(f);
  const std::int64_t t0 = clock.nowMs();
  // The first answer comes on time; the copy follows at t0 + 705, 5 ms past the 700 ms gap.
  EXPECT_EQ(exchange(headerFrame, 100), headerAnswer);
  EXPECT_FALSE(transport.waitForData(t0 + 704));
  EXPECT_TRUE(transport.waitForData(t0 + 1000));
  EXPECT_EQ(clock.nowMs(), t0 + 705);
  EXPECT_EQ(transport.read(), headerAnswer);
}

TEST_F(Faults, BusyLineSendsNoiseForItsTime) {
  Fault f;
  f.kind = FaultKind::BusyLine;
  f.ms = 100;
  f.periodMs = 5;
  transport.addFault(f);
  clock.advanceMs(50);
  const std::string noise = transport.read();
  // With period 5, noise bytes go out at 0, 5 and so on up to 50 ms, which makes 11. None of them
  // is SOH, so no frame start is seen.
  EXPECT_EQ(noise.size(), 11u);  // at 0, 5, ... 50 ms
  EXPECT_EQ(std::count(noise.begin(), noise.end(), SOH), 0);
  clock.advanceMs(100);
  // 55 to 95 ms gives 9 more bytes; the line falls quiet at 100 ms.
  EXPECT_EQ(transport.read().size(), 9u);  // 55 ... 95 ms
  EXPECT_FALSE(transport.waitForData(clock.nowMs() + 1000));
}

TEST_F(Faults, BusyLineUntilClearedKeepsGoing) {
  Fault f;
  f.kind = FaultKind::BusyLine;
  f.periodMs = 10;
  const int id = transport.addFault(f);
  clock.advanceMs(5000);
  // With no ms set, the noise goes on: every 10 ms from 0 to 5000 gives 501 bytes.
  EXPECT_EQ(transport.read().size(), 501u);
  EXPECT_TRUE(transport.waitForData(clock.nowMs() + 1000));
  bus.clearFault(id);
  // Reading drains the noise already sent, so the wait that follows sees nothing new.
  transport.read();
  EXPECT_FALSE(transport.waitForData(clock.nowMs() + 1000));
}

TEST_F(Faults, ClosedPortRefusesEveryOperation) {
  const int id = add(FaultKind::PortClosed);
  // Sending, reading and waiting each throw TransportError while the port is closed; the error
  // number is kPortClosedError.
  EXPECT_THROW(transport.send(headerFrame), TransportError);
  EXPECT_THROW(transport.read(), TransportError);
  try {
    transport.waitForData(clock.nowMs() + 10);
    ADD_FAILURE() << "no fault";
  } catch (const TransportError& e) {
    EXPECT_EQ(e.number(), kPortClosedError);
  }
  bus.clearFault(id);
  EXPECT_EQ(exchange(headerFrame), headerAnswer);
}

TEST_F(Faults, RandomPartsRepeatWithTheSeed) {
  auto damagedAnswer = [this](std::uint32_t seed) {
    SimBus other(seed);
    other.load(test::demoFile());
    Fault f;
    f.kind = FaultKind::DamagedChar;
    other.addFault(f);
    // Three frames in one receive give three answers. The same seed must damage them in the same
    // places.
    other.receive(headerFrame + headerFrame + headerFrame, 0);
    return other.takeDue(kReplyLatencyUs);
  };
  EXPECT_EQ(damagedAnswer(7), damagedAnswer(7));
}

struct ParseCase {
  const char* text;
  bool ok;
  FaultKind kind;
  std::string serial;
  std::string command;
  int count;
  int ms;
};

// An unknown kind, a non-numeric value and an unknown key each give no fault. When unset, count
// defaults to -1 and ms to 0. The short names map as follows: late to LateAnswer, busy to
// BusyLine, cut to NoTrailer, repeat to Repeated.
TEST(FaultSyntax, KindAndSettings) {
  const ParseCase cases[] = {
      {"silence", true, FaultKind::Silence, "", "", -1, 0},
      {"silence:serial=10231,count=5", true, FaultKind::Silence, "10231", "", 5, 0},
      {"late:ms=2500,command=0", true, FaultKind::LateAnswer, "", "0", -1, 2500},
      {"busy:ms=300", true, FaultKind::BusyLine, "", "", -1, 300},
      {"closed", true, FaultKind::PortClosed, "", "", -1, 0},
      {"wrongserial:serial=10231", true, FaultKind::WrongSerial, "10231", "", -1, 0},
      {"cut:command=1", true, FaultKind::NoTrailer, "", "1", -1, 0},
      {"repeat:ms=2500", true, FaultKind::Repeated, "", "", -1, 2500},
      {"thunder", false, FaultKind::Silence, "", "", -1, 0},
      {"late:ms=soon", false, FaultKind::Silence, "", "", -1, 0},
      {"late:colour=red", false, FaultKind::Silence, "", "", -1, 0},
  };
  for (const ParseCase& c : cases) {
    const auto f = parseFault(c.text);
    ASSERT_EQ(f.has_value(), c.ok) << c.text;
    if (!f) continue;
    EXPECT_EQ(f->kind, c.kind) << c.text;
    EXPECT_EQ(f->serial, c.serial) << c.text;
    EXPECT_EQ(f->command, c.command) << c.text;
    EXPECT_EQ(f->count, c.count) << c.text;
    EXPECT_EQ(f->ms, c.ms) << c.text;
  }
  // bytes=4 sets bytes on the noise kind, and period=7 sets periodMs.
  EXPECT_EQ(parseFault("noise:bytes=4")->bytes, 4);
  EXPECT_EQ(parseFault("busy:period=7")->periodMs, 7);
}

}  // namespace
}  // namespace orv::sim
