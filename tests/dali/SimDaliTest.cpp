/*
 * Checks the simulated DALI line directly by feeding forward frames and reading back answers and
 * ballast state. These cover the repeated-pair rule for configuration commands, collisions between
 * several answering ballasts, the search, compare, program and withdraw sequence, address
 * deletion, and the parsing of a serial=ballasts,seed option.
 */
#include <gtest/gtest.h>

#include "SimDali.h"

namespace orv::sim {
namespace {

TEST(SimDaliLineTest, ConfigurationCommandsActOnlyWhenSentTwiceInARow) {
  SimDaliLine line(3);
  line.setAddressedBallasts(2);
  struct Case {
    std::vector<int> frames;
    std::uint16_t groups;  // of short address 1 afterwards
  };
  const Case cases[] = {
      {{0x0361}, 0},                  // once: nothing
      {{0x0361, 0x0361}, 0x0002},     // twice: ADD TO GROUP 1
      {{0x0361, 0x0391, 0x0361}, 0},  // not in a row
      {{0x0362, 0x0362, 0x0362}, 0x0004},
  };
  for (const Case& c : cases) {
    line.withShortAddress(1)->groups = 0;
    for (int f : c.frames) line.forward(f);
    line.forward(0xA100);  // anything else ends a pending pair
    EXPECT_EQ(line.withShortAddress(1)->groups, c.groups);
  }
}

TEST(SimDaliLineTest, AnswersOfSeveralBallastsCollide) {
  SimDaliLine line(5);
  line.setAddressedBallasts(2);
  line.withShortAddress(1)->groups = 0x0003;
  line.withShortAddress(2)->groups = 0x0006;
  // Answers collide as a bitwise AND: 0x03 and 0x06 give 0x02; 0x09 addresses short address 4,
  // held by no ballast.
  EXPECT_EQ(line.forward(0xFFC0), 0x02);          // broadcast QUERY GROUPS: bits pulled low
  EXPECT_EQ(line.forward(0xFF91), 0xFF);          // every YES looks like one
  EXPECT_EQ(line.forward(0x0991), std::nullopt);  // short address 4: nobody
}

TEST(SimDaliLineTest, SearchCompareProgramAndWithdraw) {
  SimDaliLine line(9);
  line.setBallasts(2);
  line.ballasts()[0].pinnedRandom = 0x000500;
  line.ballasts()[1].pinnedRandom = 0x700000;
  // Two INITIALISE and two RANDOMISE pairs, then the search bytes high, middle, low = 00, 05, 00
  // give 0x000500. COMPARE answers because a ballast sits at or below it; 0xB705 programs byte 05,
  // short address 2.
  for (int f : {0xA500, 0xA500, 0xA700, 0xA700}) line.forward(f);
  for (int f : {0xB100, 0xB305, 0xB500}) line.forward(f);
  EXPECT_EQ(line.searchAddress(), 0x000500u);
  EXPECT_EQ(line.forward(0xA900), 0xFF);
  line.forward(0xB705);  // short address 2
  EXPECT_EQ(line.ballasts()[0].shortAddress, 2);
  EXPECT_EQ(line.forward(0xB905), 0xFF);
  line.forward(0xAB00);
  EXPECT_EQ(line.forward(0xA900), std::nullopt);  // withdrawn; the other is above
  line.forward(0xA100);
  EXPECT_EQ(line.forward(0xB905), std::nullopt);  // no longer initialised
}

TEST(SimDaliLineTest, StoreDtrAsShortAddressDeletesAddresses) {
  SimDaliLine line(2);
  line.setAddressedBallasts(3);
  // DTR is set to 0xFF, then the repeated 0xFF80 stores it as every short address, leaving none.
  for (int f : {0xA3FF, 0xFF80, 0xFF80}) line.forward(f);
  for (const auto& b : line.ballasts()) EXPECT_EQ(b.shortAddress, -1);
  line.forward(0xA500);
  line.forward(0xA500);
  line.forward(0xFF20);
  EXPECT_TRUE(line.ballasts()[0].initialised);
}

TEST(SimDaliLineTest, LineOptionIsParsed) {
  const auto o = parseDaliLineOption("80310=20,5");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->serial, "80310");
  EXPECT_EQ(o->ballasts, 20);
  EXPECT_EQ(o->seed, 5u);
  // Without a seed after the comma the seed is 1; a missing count, a non-number or a trailing
  // comma is rejected.
  EXPECT_EQ(parseDaliLineOption("80310=3")->seed, 1u);
  EXPECT_FALSE(parseDaliLineOption("80310"));
  EXPECT_FALSE(parseDaliLineOption("80310=x"));
  EXPECT_FALSE(parseDaliLineOption("80310=3,"));
}

}  // namespace
}  // namespace orv::sim
