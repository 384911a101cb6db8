/*
 * Checks ParityMarkDecoder on input where FF 00 before a byte marks it damaged and FF FF stands
 * for one FF. A marked byte becomes ENQ or stays itself, depending on the flag, and is counted as
 * damaged either way. A mark cut between calls is held back until its last byte arrives.
 */
#include "link/ParityMarks.h"

#include <gtest/gtest.h>

#include "link/Frame.h"

namespace orv {
namespace {

// Built from a list of two chars so that the zero byte stays in the string; a string literal would
// end at it.
const std::string kMark{'\xFF', '\x00'};

TEST(ParityMarks, MarkedCharacterBecomesEnqOrItselfByTheOption) {
  ParityMarkDecoder d;
  auto r = d.decode("ab" + kMark + "c" + "d", true);
  EXPECT_EQ(r.bytes, std::string("ab") + ENQ + "d");
  EXPECT_EQ(r.damaged, 1);
  r = d.decode("ab" + kMark + "c" + "d", false);
  EXPECT_EQ(r.bytes, "abcd");
  EXPECT_EQ(r.damaged, 1);
}

TEST(ParityMarks, DoubledFfIsOneFf) {
  ParityMarkDecoder d;
  const auto r = d.decode(std::string("x\xFF\xFFy"), true);
  EXPECT_EQ(r.bytes, std::string("x\xFFy"));
  EXPECT_EQ(r.damaged, 0);
}

TEST(ParityMarks, MarksSplitAcrossReadsAreJoined) {
  // Feeding the input in slices of 1, 2 and 3 bytes cuts the marks and the doubled FF at every
  // point.
  for (std::size_t cut = 1; cut < 4; ++cut) {
    const std::string whole = "a" + kMark + "c" + "\xFF\xFF" + "z";
    ParityMarkDecoder d;
    std::string out;
    int damaged = 0;
    for (std::size_t i = 0; i < whole.size(); i += cut) {
      const auto r = d.decode(whole.substr(i, cut), true);
      out += r.bytes;
      damaged += r.damaged;
    }
    EXPECT_FALSE(d.pending()) << cut;
    EXPECT_EQ(out, std::string("a") + ENQ + "\xFF" + "z") << cut;
    EXPECT_EQ(damaged, 1) << cut;
  }
}

TEST(ParityMarks, UnfinishedMarkIsHeldBack) {
  ParityMarkDecoder d;
  EXPECT_EQ(d.decode(std::string("ab\xFF"), true).bytes, "ab");
  EXPECT_TRUE(d.pending());
  // The length argument keeps the zero byte. The finished mark gives nothing until the marked byte
  // arrives.
  EXPECT_EQ(d.decode(std::string("\x00", 1), true).bytes, "");
  EXPECT_EQ(d.decode("q", true).bytes, std::string(1, ENQ));
}

}  // namespace
}  // namespace orv
