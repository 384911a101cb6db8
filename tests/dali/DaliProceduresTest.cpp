#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "SimDali.h"
#include "dali/DaliGateway.h"
#include "dali/DaliProcedures.h"
#include "link/Frame.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"
#include "text/Texts.h"

namespace orv {
namespace {

using test::demo::kDali;

TEST(DaliGatewayTest, CommandCarriesTheFrameAsNibbleCharacters) {
  EXPECT_EQ(daliGatewayCommand(kDali, 0xB703), "`" + kDali + STX + ";703");
  EXPECT_EQ(daliGatewayCommand(kDali, 0xFF20), "`" + kDali + STX + "??20");
  EXPECT_EQ(daliFrameOf("A900 C260  POROVNA "), 0xA900);
  EXPECT_EQ(daliFrameOf("xy"), std::nullopt);
}

TEST(DaliGatewayTest, BackwardFrameIsTakenFromPositionTwelve) {
  const std::string head = std::string(1, SOH) + "y2`" + kDali + STX + "0";
  const std::string tail = std::string(1, ETB) + ETX;
  EXPECT_EQ(daliBackwardFrame(head + "??" + tail), "??");
  EXPECT_EQ(daliBackwardFrame(head + tail), "");
  EXPECT_EQ(daliBackwardFrame(""), "");
  EXPECT_EQ(daliBackwardByte("??"), 255);
  EXPECT_EQ(daliBackwardByte("01"), 1);
  EXPECT_EQ(daliBackwardByte(":5"), 0xA5);
  EXPECT_EQ(daliBackwardByte(""), std::nullopt);
  // Groups 1 and 9 (indices 0 and 8): both queries answer the byte 1.
  EXPECT_EQ(daliGroupMask("01", "01"), 0x101);
}

TEST(DaliGatewayTest, WindowCommandsAddressBallastsAndGroups) {
  EXPECT_EQ(daliFrameOf(daliText::groupCommand(14, 5)), 0x9D05);
  EXPECT_EQ(daliFrameOf(daliText::groupMembership(4, 2, false)), 0x0972);
  EXPECT_EQ(daliFrameOf(daliText::groupMembership(4, 15, true)), 0x096F);
  EXPECT_EQ(daliFrameOf(daliText::blinkStep(1, true)), 0x0305);
  EXPECT_EQ(daliFrameOf(daliText::stopBlinking(1)), 0x0306);
  EXPECT_EQ(daliFrameOf(daliText::queryGroups8to15(63)), 0x7FC1);
  EXPECT_EQ(daliText::reset(), "FF20 C32 RESET");
}

// The gateway of the demo installation with a seeded DALI line behind it, driven over the link
// on the virtual clock.
class DaliLineTest : public test::SimLinkFixture {
 protected:
  DaliLineTest() { setLanguageOffset(kEnglish); }

  sim::SimDaliLine& line(int ballasts, std::uint32_t seed = 7) {
    return bus.dali().setLine(kDali, ballasts, seed);
  }
  sim::SimDaliLine& dali() { return bus.dali().line(kDali); }

  // The gateway answers 2500 ms late (after the time-out) `times` times (-1: always), the line
  // watched as the program watches it and the link's questions answered no.
  void lateAnswers(int times) {
    procedures.setLineCheck([this] { return link.lastQuery(); });
    prompt.answers = {Answer::No};
    sim::Fault late;
    late.kind = sim::FaultKind::LateAnswer;
    late.ms = 2500;
    late.serial = kDali;
    late.count = times;
    transport.addFault(late);
  }

  // Frames the line carried, as numbers.
  const std::vector<int>& frames() { return dali().frames(); }
  int count(int frame) {
    return static_cast<int>(std::count(frames().begin(), frames().end(), frame));
  }

  // Short addresses by ascending random address.
  std::vector<int> shortsByRandomOrder() {
    auto b = dali().ballasts();
    std::sort(b.begin(), b.end(),
              [](const auto& x, const auto& y) { return x.randomAddress < y.randomAddress; });
    std::vector<int> out;
    for (const auto& x : b) out.push_back(x.shortAddress);
    return out;
  }

  std::vector<std::string> statuses;
  DaliProcedures procedures{
      kDali, [this](const std::string& t) { return link.LinkQuery(t, true); }, clock, prompt,
      DaliEvents{[this](const std::string& s) { statuses.push_back(s); }, {}, {}}};
};

TEST_F(DaliLineTest, OneBallastIsFoundByChangedSearchBytesAndGetsAddressOne) {
  line(0).addBallast().pinnedRandom = 0x123456;
  prompt.answers = {Answer::Yes};
  ASSERT_EQ(procedures.DaliAddressAll(), 1);

  // The search address bytes, each sent only when it changed.
  int held[3] = {0, 0, 0};
  std::vector<int> highBytes;
  int searchAtProgram = -1;
  for (int f : frames()) {
    const int a = f >> 8;
    if (a == 0xB1 || a == 0xB3 || a == 0xB5) {
      const int which = (a - 0xB1) / 2;
      EXPECT_NE(held[which], f & 0xFF) << std::hex << f;
      held[which] = f & 0xFF;
      if (which == 0) highBytes.push_back(f & 0xFF);
    }
    if (f == 0xB703) searchAtProgram = held[0] << 16 | held[1] << 8 | held[2];
  }
  // From 0 to FFFFFF, then halving the high byte while middle and low stay FF.
  const std::vector<int> expectedHigh = {0xFF, 0x80, 0x40, 0x20, 0x10,
                                         0x18, 0x14, 0x12, 0x11, 0x12};
  ASSERT_GE(highBytes.size(), expectedHigh.size());
  EXPECT_EQ(std::vector<int>(highBytes.begin(), highBytes.begin() + expectedHigh.size()),
            expectedHigh);
  EXPECT_EQ(searchAtProgram, 0x123456);
  EXPECT_EQ(count(0xB703), 1);
  EXPECT_EQ(dali().ballasts()[0].shortAddress, 1);
  EXPECT_EQ(statuses.back(), "INITIALISE OK. Founded ballasts:1");
  EXPECT_EQ(procedures.DaliScanAddresses(), "01A01");
}

// The search cannot go below 1; a probe at 0 tells a ballast at 0 from one at 1.
class DaliProbeTest
    : public DaliLineTest,
      public ::testing::WithParamInterface<std::tuple<std::uint32_t, std::vector<int>>> {};

TEST_P(DaliProbeTest, ProbeAtZeroDecidesTheAddressProgrammed) {
  const auto& [random, beforeProgram] = GetParam();
  line(0).addBallast().pinnedRandom = random;
  prompt.answers = {Answer::Yes};
  ASSERT_EQ(procedures.DaliAddressAll(), 1);
  const auto program = std::find(frames().begin(), frames().end(), 0xB703);
  ASSERT_NE(program, frames().end());
  const std::vector<int> tail(program - static_cast<long>(beforeProgram.size()), program);
  EXPECT_EQ(tail, beforeProgram);
  EXPECT_EQ(dali().ballasts()[0].shortAddress, 1);
}

INSTANTIATE_TEST_SUITE_P(RandomAddressZeroOrOne, DaliProbeTest,
                         ::testing::Values(
                             // Answered at 0: programmed there.
                             std::make_tuple(0u, std::vector<int>{0xB500, 0xA900}),
                             // Silent at 0 (three tries): the search address goes back to 1.
                             std::make_tuple(1u, std::vector<int>{0xB500, 0xA900, 0xA900, 0xA900,
                                                                  0xB501})));

TEST_F(DaliLineTest, ScanReportsGapsAndAnAddressZero) {
  struct Case {
    std::vector<int> shorts;
    std::string scan;
  };
  const Case cases[] = {
      {{1, 2, 3}, "03A010203"},
      {{1, 4}, "02N0104"},
      {{0, 1}, "01N01"},  // short address 0 must be free
      {{}, "00A"},
  };
  for (const Case& c : cases) {
    auto& l = line(static_cast<int>(c.shorts.size()));
    for (std::size_t i = 0; i < c.shorts.size(); ++i) l.ballasts()[i].shortAddress = c.shorts[i];
    EXPECT_EQ(procedures.DaliScanAddresses(), c.scan);
  }
}

TEST_F(DaliLineTest, NoToDeletingAddressesStillReaddressesFromOne) {
  auto& l = line(3);
  l.ballasts()[0].shortAddress = 5;
  l.ballasts()[1].shortAddress = 9;
  l.ballasts()[2].shortAddress = 12;
  prompt.answers = {Answer::No};
  EXPECT_EQ(procedures.DaliAddressAll(), 3);
  EXPECT_EQ(prompt.texts.front(), RE(177));
  EXPECT_EQ(count(0xFF80), 0);  // the addresses were not deleted first
  EXPECT_EQ(shortsByRandomOrder(), (std::vector<int>{1, 2, 3}));
}

TEST_F(DaliLineTest, CancelAtTheThirdBallastKeepsTheFirstTwo) {
  auto& l = line(4);
  std::vector<sim::SimBallast*> order;
  for (auto& b : l.ballasts()) order.push_back(&b);
  std::sort(order.begin(), order.end(),
            [](auto* a, auto* b) { return a->randomAddress < b->randomAddress; });
  // RANDOMISE keeps the order when every ballast keeps its address.
  for (auto* b : order) b->pinnedRandom = b->randomAddress;
  order[2]->refusesShortAddress = true;
  prompt.answers = {Answer::Yes, Answer::Cancel};
  EXPECT_EQ(procedures.DaliConfigure(true), std::nullopt);
  ASSERT_EQ(prompt.texts.size(), 2u);
  EXPECT_EQ(prompt.texts[1], RE(178));
  EXPECT_EQ(prompt.buttons[1], Buttons::YesNoCancel);
  EXPECT_EQ(statuses.back(), "Ballasts founding error");
  EXPECT_EQ(order[0]->shortAddress, 1);
  EXPECT_EQ(order[1]->shortAddress, 2);
  EXPECT_EQ(order[2]->shortAddress, -1);
  EXPECT_EQ(count(0xA100), 0);  // no TERMINATE after a cancelled addressing
}

TEST_F(DaliLineTest, RetryAfterAFailedVerifyProgramsAgain) {
  auto& l = line(1);
  l.ballasts()[0].refusesShortAddress = true;
  prompt.answers = {Answer::Yes, Answer::Yes, Answer::Cancel};
  EXPECT_EQ(procedures.DaliAddressAll(), -1);
  EXPECT_EQ(count(0xB703), 2);
  EXPECT_EQ(count(0xB903), 6);
}

// Random lines: every ballast is found and addressed 1..n in ascending random-address order.
class DaliRandomLineTest : public DaliLineTest,
                           public ::testing::WithParamInterface<std::tuple<int, std::uint32_t>> {};

TEST_P(DaliRandomLineTest, AllBallastsAddressedInRandomAddressOrder) {
  const auto [n, seed] = GetParam();
  line(n, seed);
  prompt.answers = {Answer::Yes};
  EXPECT_EQ(procedures.DaliAddressAll(), n);
  std::vector<int> expected(n);
  for (int i = 0; i < n; ++i) expected[i] = i + 1;
  EXPECT_EQ(shortsByRandomOrder(), expected);
  EXPECT_EQ(procedures.DaliCheckUnaddressed(), false);
  const std::string scan = procedures.DaliScanAddresses();
  EXPECT_EQ(scan.substr(0, 3), (n < 10 ? "0" : "") + std::to_string(n) + "A");
}

INSTANTIATE_TEST_SUITE_P(SeededLines, DaliRandomLineTest,
                         ::testing::Values(std::make_tuple(1, 3u), std::make_tuple(2, 11u),
                                           std::make_tuple(5, 5u), std::make_tuple(16, 16u),
                                           std::make_tuple(33, 99u), std::make_tuple(63, 63u)));

TEST_F(DaliLineTest, SixtyFourBallastsStopAtSixtyThree) {
  line(64, 64);
  prompt.answers = {Answer::Yes};
  EXPECT_EQ(procedures.DaliAddressAll(), 63);
  ASSERT_FALSE(prompt.texts.empty());
  EXPECT_EQ(prompt.texts.back(), kDaliTooManyBallasts);
  EXPECT_EQ(count(0xB781), 0);  // no invalid short address byte
  const auto shorts = shortsByRandomOrder();
  std::vector<int> expected(63);
  for (int i = 0; i < 63; ++i) expected[i] = i + 1;
  EXPECT_EQ(std::vector<int>(shorts.begin(), shorts.begin() + 63), expected);
  EXPECT_EQ(shorts.back(), -1);
}

TEST_F(DaliLineTest, NewOnlyGivesAReplacedBallastTheFreeAddress) {
  auto& l = line(0);
  l.setAddressedBallasts(5);
  std::vector<std::uint32_t> before;
  for (const auto& b : l.ballasts()) before.push_back(b.randomAddress);
  // The ballast at short address 3 is replaced by a new one, which has none.
  sim::SimBallast* replaced = l.withShortAddress(3);
  replaced->shortAddress = -1;
  replaced->randomAddress = 0x000100;
  procedures.setAddressing(DaliAddressing{true});
  EXPECT_EQ(procedures.DaliAddressAll(), 1);
  EXPECT_TRUE(prompt.texts.empty());  // nothing to delete, nothing asked
  EXPECT_EQ(count(0xFF80), 0);
  EXPECT_EQ(count(0xA500), 0);
  EXPECT_EQ(replaced->shortAddress, 3);
  EXPECT_EQ(procedures.assigned(), std::vector<int>{3});
  EXPECT_EQ(procedures.expectedTotal(), 5);
  EXPECT_EQ(procedures.DaliScanAddresses(), "05A0102030405");
}

TEST_F(DaliLineTest, ConfigureListsAnAddressedLineWithoutQuestions) {
  line(0).setAddressedBallasts(4);
  EXPECT_EQ(procedures.DaliConfigure(false), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(prompt.texts.empty());
}

TEST_F(DaliLineTest, ConfigureOffersAddressingWhenBallastsHaveNone) {
  line(3, 21);
  // 203: start addressing; 177: delete short addresses.
  prompt.answers = {Answer::Yes, Answer::Yes};
  EXPECT_EQ(procedures.DaliConfigure(false), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(prompt.texts.size(), 2u);
  EXPECT_EQ(prompt.texts[0], RE(203));
  EXPECT_EQ(prompt.texts[1], RE(177));
}

TEST_F(DaliLineTest, ConfigureWithoutBallastsEndsWithTextOneSeventyNine) {
  line(0);
  prompt.answers = {Answer::Yes};
  EXPECT_EQ(procedures.DaliConfigure(true), std::nullopt);
  EXPECT_EQ(prompt.texts.back(), RE(179));
  EXPECT_EQ(statuses.back(), "0 Ballasts");
}

TEST_F(DaliLineTest, GroupsAreReadAndChangedTwice) {
  auto& l = line(0);
  l.setAddressedBallasts(2);
  l.withShortAddress(2)->groups = 0x0101;  // groups 1 and 9
  EXPECT_EQ(procedures.readGroups(2), 0x0101);
  procedures.setGroupMember(2, 2, true);
  EXPECT_EQ(l.withShortAddress(2)->groups, 0x0105);
  l.clearFrames();
  procedures.setGroupMember(2, 2, false);
  EXPECT_EQ(frames(), (std::vector<int>{0x0572, 0x0572}));
  EXPECT_EQ(l.withShortAddress(2)->groups, 0x0101);
  // A silent ballast: a bounded number of query pairs, then nothing.
  l.clearFrames();
  EXPECT_EQ(procedures.readGroups(7), std::nullopt);
  EXPECT_EQ(frames().size(), static_cast<std::size_t>(2 * kDaliGroupQueryRounds));
}

TEST_F(DaliLineTest, SearchAddressWaitsAfterEachByteAndDeletingWaits) {
  line(0);
  const auto t0 = clock.nowMs();
  procedures.DaliSetSearchAddress(0x00FF00, 0x01FF02);
  EXPECT_EQ(frames(), (std::vector<int>{0xB101, 0xB502}));
  const auto t1 = clock.nowMs();
  EXPECT_GE(t1 - t0, 2 * kDaliSearchAddressWaitMs);
  procedures.DaliDeleteShortAddresses();
  EXPECT_GE(clock.nowMs() - t1, kDaliDeleteAddressesWaitMs);
  EXPECT_EQ(count(0xFF80), 2);
  EXPECT_EQ(count(0xA3FF), 1);
}

// The line is lost after a given number of exchanges with the gateway: the gateway falls
// silent (the link repeats, the user says no) or the port closes. Nothing more is sent, no
// question of the addressing is put, the ballasts never share a short address, and the
// failure is told in the link's words.
struct LostLineCase {
  const char* name;
  int exchangesBefore;  // exchanges carried before the line is lost
  bool portCloses;
};

void PrintTo(const LostLineCase& c, std::ostream* os) {
  *os << c.name;
}

class DaliLostLineTest : public DaliLineTest, public ::testing::WithParamInterface<LostLineCase> {
 protected:
  void SetUp() override {
    line(3, 7);
    procedures.setLineCheck([this] { return link.lastQuery(); });
  }
};

TEST_P(DaliLostLineTest, AddressingStopsAtOnceAndTellsWhy) {
  const LostLineCase& c = GetParam();
  prompt.answers = {Answer::No};  // keep the short addresses
  // Counted by the frames the gateway passed to the line.
  int carried = 0;
  DaliProcedures counting{
      kDali,
      [&](const std::string& t) {
        if (carried++ == c.exchangesBefore) {
          sim::Fault f;
          f.kind = c.portCloses ? sim::FaultKind::PortClosed : sim::FaultKind::Silence;
          if (!c.portCloses) f.serial = kDali;
          transport.addFault(f);
        }
        return link.LinkQuery(t, true);
      },
      clock, prompt, DaliEvents{[this](const std::string& s) { statuses.push_back(s); }, {}, {}}};
  counting.setLineCheck([this] { return link.lastQuery(); });
  const std::int64_t start = clock.nowMs();
  EXPECT_EQ(counting.DaliAddressAll(), -1);
  // The exchange that met the lost line was the last.
  EXPECT_EQ(carried, c.exchangesBefore + 1);
  EXPECT_EQ(counting.exchanges(), c.exchangesBefore + 1);
  const std::string why = c.portCloses ? RE(74) + std::to_string(sim::kPortClosedError) +
                                             " Operation valid only when the port is open"
                                       : "Answer error: Not SOH /5";
  EXPECT_EQ(counting.lineLost(), why);
  EXPECT_EQ(statuses.back(), kDaliFoundingError);
  // One exchange's repeats at most: five time-outs and their spacing.
  EXPECT_LE(clock.nowMs() - start,
            c.exchangesBefore * 100 + 5 * (kQueryTimeoutSerialMs + kRetrySpacingMs));
  for (const std::string& t : prompt.texts) EXPECT_NE(t, RE(178));
  std::vector<int> shorts;
  for (const auto& b : dali().ballasts())
    if (b.shortAddress >= 0) shorts.push_back(b.shortAddress);
  std::sort(shorts.begin(), shorts.end());
  EXPECT_EQ(std::adjacent_find(shorts.begin(), shorts.end()), shorts.end());
  // A later procedure on a line that came back starts afresh.
  bus.clearFaults();
  EXPECT_EQ(counting.DaliScanAddresses().substr(0, 2),
            std::to_string(shorts.size() / 10) + std::to_string(shorts.size() % 10));
  EXPECT_EQ(counting.lineLost(), "");
}

INSTANTIATE_TEST_SUITE_P(Dali, DaliLostLineTest,
                         ::testing::Values(LostLineCase{"SilentFromTheStart", 0, false},
                                           LostLineCase{"SilentInTheFirstSearch", 20, false},
                                           LostLineCase{"SilentAfterTheFirstBallast", 60, false},
                                           LostLineCase{"ClosedFromTheStart", 0, true},
                                           LostLineCase{"ClosedInTheSecondSearch", 80, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DaliLineTest, ConfigureOnALostLineEndsWithTheFoundingErrorAndNoList) {
  line(2);
  procedures.setLineCheck([this] { return link.lastQuery(); });
  sim::Fault f;
  f.kind = sim::FaultKind::Silence;
  f.serial = kDali;
  transport.addFault(f);
  EXPECT_EQ(procedures.DaliConfigure(true), std::nullopt);
  EXPECT_EQ(procedures.exchanges(), 1);
  EXPECT_EQ(statuses.back(), kDaliFoundingError);
  EXPECT_EQ(procedures.lineLost(), "Answer error: Not SOH /5");
}

// Answers later than the time-out: each query is answered only after a repeat. One such query
// is a glitch; several in a row are a line the search cannot work over.
TEST_F(DaliLineTest, AnswersThatComeOnlyAfterRepeatsStopTheAddressingAfterAFewQueries) {
  line(3);
  lateAnswers(-1);
  EXPECT_EQ(procedures.DaliAddressAll(), -1);
  EXPECT_EQ(procedures.exchanges(), kDaliDisturbedQueries);
  EXPECT_EQ(procedures.lineLost(), "Answer error: Not SOH /1");
  EXPECT_EQ(statuses.back(), kDaliFoundingError);
  for (const auto& b : dali().ballasts()) EXPECT_EQ(b.shortAddress, -1);
}

TEST_F(DaliLineTest, OneLateAnswerIsAGlitchTheAddressingGoesOn) {
  line(3);
  lateAnswers(kDaliDisturbedQueries - 1);
  EXPECT_EQ(procedures.DaliAddressAll(), 3);
  EXPECT_EQ(procedures.lineLost(), "");
  EXPECT_EQ(procedures.DaliScanAddresses(), "03A010203");
}

}  // namespace
}  // namespace orv
