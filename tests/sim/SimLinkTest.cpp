/*
 * Drives the Link over the simulated bus on the virtual clock, as SimLinkFixture sets them up: a
 * header query answered after the reply latency, a written name read back, resends on a silent
 * module and on a damaged answer, and a scan that lists every module in bus order. A fault goes
 * into the transport before the call it should affect, and prompt.answers holds the reply to the
 * question the link asks once its resends run out.
 */
#include <gtest/gtest.h>

#include "link/Frame.h"
#include "link/Link.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"

namespace orv::sim {
namespace {

using test::SimLinkFixture;
using namespace test::demo;

class OverLink : public SimLinkFixture {
 protected:
  const std::string header = std::string("0") + kRelay + STX;
};

TEST_F(OverLink, HeaderQueryIsAnsweredAfterTheLatency) {
  const std::int64_t t0 = clock.nowMs();
  EXPECT_EQ(link.LinkQuery(header, true), frameModuleBody(header + ";025"));
  // The clock moved by exactly the latency, so the first answer was accepted and no question was
  // asked.
  EXPECT_EQ(clock.nowMs() - t0, kReplyLatencyUs / 1000);
  EXPECT_TRUE(prompt.texts.empty());
}

TEST_F(OverLink, WrittenNameIsReadBack) {
  EXPECT_TRUE(link.LinkWrite(std::string("a") + kRelay + STX + "Sklep"));
  EXPECT_EQ(link.LinkQuery(std::string("A") + kRelay + STX, true),
            frameModuleBody(std::string("A") + kRelay + STX + "A" + ZAROVNEJ("Sklep", 22)));
}

TEST_F(OverLink, SilentModuleGetsTheFrameFiveTimesThenTheQuestion) {
  Fault f;
  f.kind = FaultKind::Silence;
  f.serial = kRelay;
  transport.addFault(f);
  prompt.answers = {Answer::No};
  // Answering No to the question makes the query give up with an empty answer.
  EXPECT_EQ(link.LinkQuery(header, true), "");
  EXPECT_EQ(bus.timesReceived(frameModuleBody(header)), 5);
  EXPECT_EQ(prompt.texts.size(), 1u);
}

TEST_F(OverLink, DamagedAnswerIsAskedAgain) {
  Fault f;
  f.kind = FaultKind::DamagedChar;
  f.count = 1;
  transport.addFault(f);
  // One damaged character costs one resend; the second answer arrives intact.
  EXPECT_EQ(link.LinkQuery(header, true), frameModuleBody(header + ";025"));
  EXPECT_EQ(bus.timesReceived(frameModuleBody(header)), 2);
}

TEST_F(OverLink, ScanFindsTheInstallation) {
  // "!" starts a new scan; each following query gives the next module, and an empty answer ends
  // the list.
  link.LinkWrite(std::string("!") + STX);
  std::vector<std::string> serials;
  for (std::string a = link.LinkQuery(std::string("\"") + STX, false); !a.empty();
       a = link.LinkQuery(std::string("\"") + STX, false))
    serials.push_back(a.substr(4, 5));
  // One answer per module, in the order the bus holds them.
  ASSERT_EQ(serials.size(), bus.moduleCount());
  for (std::size_t i = 0; i < serials.size(); ++i) EXPECT_EQ(serials[i], bus.moduleAt(i).serial());
}

}  // namespace
}  // namespace orv::sim
