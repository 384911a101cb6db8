#include "controlunit/KeyStart.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "link/Frame.h"

namespace orv {
namespace {

// Firmware 2.00 (24 keys of 100 rows) and 1.xx (12 keys of 42 rows).
const KeyAreaShape kTwoPages = keyAreaShape('@');
const KeyAreaShape kOnePage = keyAreaShape('?');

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
  EXPECT_EQ(onlineReplayFrames(area, kTwoPages), expected);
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
  EXPECT_EQ(onlineReplayFrames(area, kTwoPages).size(), 1u);
  const std::string full = keyArea(std::vector<std::string>(100, "01030500"));
  EXPECT_EQ(onlineReplayFrames(full, kTwoPages).size(), 100u);
  EXPECT_EQ(onlineReplayFrames(full.substr(0, 399), kOnePage).size(), 42u);
  EXPECT_TRUE(onlineReplayFrames(keyArea({}), kTwoPages).empty());
  EXPECT_TRUE(onlineReplayFrames("", kTwoPages).empty());
}

}  // namespace
}  // namespace orv

#include "support/SimLinkFixture.h"

namespace orv {
namespace {

// The demo installation's control unit (bank 4, unit address 01): key 1 switches outputs 01, 02
// and 05 of bank 0 off and sets bank 1 addresses 01 and 02 to 0 %; key 2 sets address 04 to 30 %
// and switches output 05 on; key 3 sets address 01 to 10 %; key 4 switches output 01 on and sets
// address 04 to 80 %. (No module answers at bank 1 address 02.)
class SimulatedKeyStart : public test::SimLinkFixture {
 protected:
  std::string level(int bank, const std::string& address) {
    const std::string answer = link.LinkQuery(levelQuery(bank, address), true);
    return answer.size() > 11 ? answer.substr(kBusAnswerStatePos - 1, 2) : "<no answer>";
  }
  bool on(int bank, int address) {
    const std::string answer = link.LinkQuery(relayStateQuery(bank, address), true);
    return answer.size() > 10 && (answer[kBusAnswerStatePos - 1] & 1);
  }
  struct State {
    std::string level1, level4;
    bool output1, output5;
    friend bool operator==(const State&, const State&) = default;
    friend void PrintTo(const State& s, std::ostream* os) {
      *os << "levels " << s.level1 << " " << s.level4 << ", outputs " << s.output1 << " "
          << s.output5;
    }
  };
  State state() { return {level(1, "01"), level(1, "04"), on(0, 1), on(0, 5)}; }
};

TEST_F(SimulatedKeyStart, RunsTheKeysDimmerAndRelayRows) {
  struct Step {
    std::string frame;
    State after;
  };
  for (const Step& s : {
           Step{keyStartFrame("4", 1, 2), {"00", "30", false, true}},
           Step{keyStartFrame("4", 1, 4), {"00", "80", true, true}},
           Step{keyStartFrame("4", 1, 3), {"10", "80", true, true}},
           Step{keyStartFrame("4", 1, 1), {"00", "80", false, false}},
           // Another bank or unit address, or a key without rows: nothing changes.
           Step{keyStartFrame("3", 1, 2), {"00", "80", false, false}},
           Step{keyStartFrame("4", 2, 2), {"00", "80", false, false}},
           Step{keyStartFrame("4", 1, 6), {"00", "80", false, false}},
           Step{irTestFrame("4", 1, 2), {"00", "80", false, false}},
       }) {
    link.LinkSend(s.frame);
    EXPECT_EQ(state(), s.after) << s.frame;
  }
}

}  // namespace
}  // namespace orv
