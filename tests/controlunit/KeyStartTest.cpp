#include "controlunit/KeyStart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/Frame.h"

namespace orv {
namespace {

std::string framed(const std::string& body) {
  return std::string(1, SOH) + body + ETB + ETX;
}

// A key area of a unit with 2.00 firmware (863 characters): its header texts, the filler and the
// given rows from position 64.
std::string keyArea(const std::vector<std::string>& rows) {
  std::string area =
      "Scene                "
      "005010"
      "0000"
      "??????????"
      "0" +
      std::string(21, '|');
  for (const std::string& r : rows) area += r;
  area.resize(863, ' ');
  return area;
}

TEST(KeyStart, RunAndTestFramesByteForByte) {
  struct FrameCase {
    std::string sent;
    std::string expected;
  };
  for (const FrameCase& c : {
           FrameCase{keyStartFrame("2", 7, 13), framed(std::string("fP207") + STX + "13B")},
           FrameCase{keyStartFrame("0", 1, 1), framed(std::string("fP001") + STX + "01B")},
           FrameCase{keyStartFrame("9", 99, 24), framed(std::string("fP999") + STX + "24B")},
           FrameCase{irTestFrame("1", 12, 5), framed(std::string("dP112") + STX + "05B")},
           FrameCase{irTestFrame("0", 3, 64), framed(std::string("dP003") + STX + "64B")},
       }) {
    EXPECT_EQ(c.sent, c.expected);
  }
}

// Ticking "On-line" on a dimmer row at 50 % (bank 0, address 3), a wait row and a relay row
// "On" (bank 0, address 8): the level frame with two "/" before "3", then the switch frame with
// "2" at on-mask position 1.
TEST(KeyStart, OnlineReplaySendsTheRowsFramesInOrder) {
  const std::string area = keyArea({"01030500", "04000025", "02080:00"});
  const std::vector<std::string> expected{
      framed(std::string("f500") + STX + "0//3"),
      framed(std::string("d@00") + STX + "0200000000000000" + std::string(16, '0')),
  };
  EXPECT_EQ(onlineReplayFrames(area, 100), expected);
}

TEST(KeyStart, EachKindOfRowPlaysItsFrame) {
  struct RowCase {
    const char* row;
    std::string frame;  // empty: the row plays nothing
  };
  const std::string none(16, '0');
  for (const RowCase& c : {
           RowCase{"01051990", framed(std::string("f990") + STX + "1////3")},
           RowCase{"01012000", framed(std::string("f000") + STX + "23")},
           RowCase{"01020005", framed(std::string("f000") + STX + "0/3")},
           RowCase{"02013000", framed(std::string("d") + char(64 + 3) + "00" + STX + none + "1" +
                                      std::string(15, '0'))},
           RowCase{"02074120", framed(std::string("d") + char(64 + 4) + "00" + STX + "01" +
                                      std::string(14, '0') + none)},
           RowCase{"03121005", framed(std::string("dP112") + STX + "05B")},
           RowCase{"04000025", ""},
           RowCase{"05070003", ""},
           RowCase{"06031100", ""},
           RowCase{"07081000", ""},
           RowCase{"01000500", ""},  // no target
           RowCase{"02000:00", ""},
           RowCase{"02990:00", ""},  // beyond the masks' 96 outputs
           RowCase{"0103x500", ""},
           RowCase{"02080abc", ""},
       }) {
    const auto frame = cueRowPlayFrame(c.row);
    EXPECT_EQ(frame.value_or(""), c.frame) << c.row;
  }
}

TEST(KeyStart, ReplayEndsAtTheFirstBlankRowAndAtTheRowLimit) {
  const std::string area = keyArea({"01030500", "        ", "02080:00"});
  EXPECT_EQ(onlineReplayFrames(area, 100).size(), 1u);
  const std::string full = keyArea(std::vector<std::string>(100, "01030500"));
  EXPECT_EQ(onlineReplayFrames(full, 100).size(), 100u);
  EXPECT_EQ(onlineReplayFrames(full, 42).size(), 42u);
  EXPECT_TRUE(onlineReplayFrames(keyArea({}), 100).empty());
  EXPECT_TRUE(onlineReplayFrames("", 100).empty());
}

}  // namespace
}  // namespace orv
