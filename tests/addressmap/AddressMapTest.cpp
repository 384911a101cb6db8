/*
 * Builds small device trees from relay and dimmer records and checks what KontrolAdr and
 * addressMapContents make of them. The records go under a root node, KontrolAdr checks the tree,
 * and its result becomes the 30 occupancy rows and the sorted channel list. The tests check which
 * mark each cell gets, the list's order and status fields, and how a list line parses back into a
 * sheet, bank, address, channel and node. From that parsed line come the cursor cell and the name
 * of the control to focus; malformed lines must be refused, and the rulers must line up with the
 * grid.
 */
#include "addressmap/AddressMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"

namespace orv {
namespace {

// Relay module (firmware 1.11): six channels on the bank, the addresses given, the rest 00.
std::string relay(const std::string& serial, char bank, const std::vector<std::string>& addresses) {
  // The record always has six channel blocks: missing addresses become "00". For example,
  // relay("11111", '1', {"05"}) has channel 1 on 05 and channels 2 to 6 on 00.
  std::string r = serial + "QVR637;" + bank + "25";
  for (std::size_t i = 0; i < 6; ++i)
    r += (i < addresses.size() ? addresses[i] : "00") + "6120000" + ZAROVNEJ("Relay", 22);
  return r;
}

// A two-channel dimmer with 36-character level blocks.
std::string dimmer(const std::string& serial, char bank,
                   const std::vector<std::string>& addresses) {
  std::string r = serial + "QVD259" + "2" + bank + "25";
  // One block per given address, so the dimmer has exactly as many channels as addresses passed;
  // the tests pass "00" to give it an unused second channel.
  for (const std::string& a : addresses) r += a + "310509901003" + ZAROVNEJ("Light", 22);
  return r;
}

AddressMapContents mapOf(const std::vector<std::string>& records) {
  DeviceTree tree;
  // Node 1 is the root, and its record carries the number of modules. Every module then gets a
  // node number from 2 upward.
  const int root = tree.add(0, "ROOT", "ORV", "ORV" + std::to_string(records.size()));
  // The first five characters, the serial, serve as both names; the record is stored behind "ONL".
  for (const std::string& r : records) tree.add(root, r.substr(0, 5), r.substr(0, 5), "ONL" + r);
  return addressMapContents(KontrolAdr(tree));
}

std::string status(const std::string& line) {
  // The eight-character status field at characters 7 to 14, such as "   OK   " or "  OFF   ".
  return line.substr(7, 8);
}

struct CellCase {
  const char* what;
  std::vector<std::string> records;
  int rowLabel;
  int column;
  char mark;
};

// One channel on a cell gives 'x', two give 'O' and three give 'M'. Below 50, a relay and a dimmer
// on the same bank and address each mark their own row without conflict. From 50 up, both kinds
// share the lower grid, so the same pair gives 'O'. Address 73 lands in column 23, that is 73 −
// 50.
TEST(AddressMap, MarksInTheRowOfTheirKindAndBank) {
  const std::vector<CellCase> cases = {
      {"two relays on bank 1 address 5",
       {relay("11111", '1', {"05"}), relay("22222", '1', {"05"})},
       kRelayRowLabel + 1,
       5,
       'O'},
      {"three relays on one pair",
       {relay("11111", '1', {"05"}), relay("22222", '1', {"05"}), relay("33333", '1', {"05"})},
       kRelayRowLabel + 1,
       5,
       'M'},
      {"relay beside a dimmer: relay row",
       {relay("11111", '4', {"12"}), dimmer("22222", '4', {"12", "00"})},
       kRelayRowLabel + 4,
       12,
       'x'},
      {"dimmer beside a relay: dimmer row",
       {relay("11111", '4', {"12"}), dimmer("22222", '4', {"12", "00"})},
       kDimmerRowLabel + 4,
       12,
       'x'},
      {"address 73 on bank 2: lower grid",
       {relay("11111", '2', {"73"})},
       kLowerRowLabel + 2,
       23,
       'x'},
      {"above 49 both kinds share the lower grid",
       {relay("11111", '2', {"73"}), dimmer("22222", '2', {"73", "00"})},
       kLowerRowLabel + 2,
       23,
       'O'},
  };
  for (const CellCase& c : cases) {
    const AddressMapContents m = mapOf(c.records);
    ASSERT_EQ(m.rows.size(), 30u);
    EXPECT_EQ(m.rows[c.rowLabel][c.column], c.mark) << c.what;
  }
}

// The channels come to 6 for relay 22222 (05, 06 and four 00), 6 for relay 11111 (05 and five 00)
// and 2 for the dimmer (05 and 00). That makes 14 lines, of which 4 + 5 + 1 are on 00.
TEST(AddressMap, ListIsSortedAndTellsEveryChannelsState) {
  const AddressMapContents m =
      mapOf({relay("22222", '1', {"05", "06"}), relay("11111", '1', {"05"}),
             dimmer("33333", '1', {"05", "00"})});
  // Dimmer-type lines first, then by bank and address; the relay of the earlier node first on
  // its pair (the check's order), the later one in conflict.
  ASSERT_EQ(m.list.size(), 2u + 6u + 6u);
  ASSERT_EQ(m.rows.size(), 30u);
  // 'A' sorts before 'D', so the dimmer's unused channel comes first.
  EXPECT_EQ(m.list[0].substr(0, 5), "A1 00");
  EXPECT_EQ(m.list[1].substr(0, 5), "A1 05");
  EXPECT_EQ(status(m.list[1]), "   OK   ");
  EXPECT_EQ(m.list[2].substr(0, 5), "D1 00");
  std::vector<std::string> onPair;
  for (const std::string& line : m.list)
    if (line.rfind("D1 05", 0) == 0) onPair.push_back(line);
  ASSERT_EQ(onPair.size(), 2u);
  // Sorted by the whole line: "   OK   " sorts before "CONFLICT".
  EXPECT_EQ(status(onPair[0]), "   OK   ");
  // Characters 25 to 29 of a line hold the serial. Relay 22222 was added first, so it keeps the
  // pair and 11111 gets the conflict status.
  EXPECT_EQ(onPair[0].substr(25, 5), "22222");
  EXPECT_EQ(status(onPair[1]), RE(39));
  EXPECT_EQ(onPair[1].substr(25, 5), "11111");
  EXPECT_TRUE(std::is_sorted(m.list.begin(), m.list.end()));
  // Channels without an address are off.
  int off = 0;
  for (const std::string& line : m.list)
    if (line.substr(3, 2) == "00") {
      EXPECT_EQ(status(line), "  OFF   ") << line;
      ++off;
    }
  EXPECT_EQ(off, 4 + 5 + 1);
}

struct LineCase {
  const char* what;
  std::string record;
  int channel;  // from 1
  ChannelListLine expected;
  bool lowerGrid;
  int rowLabel;
  int column;
  const char* control;          // with the level row's enable box shown
  const char* controlNoEnable;  // without it
};

TEST(AddressMap, ListLineGivesCursorRowsAndControl) {
  using test::demoRecord;
  namespace demo = test::demo;
  // Every module sits at node 2 under the root, hence node 2 in each expected line. The row labels
  // are a base plus the bank: 1 for a relay on bank 1, 12 for the lower grid on bank 2 and 23 for
  // a dimmer on bank 3. On sheet 'A' lines, the control is the enable box when it is shown and the
  // function box otherwise; relay, IR and unit controls are the same either way.
  const std::vector<LineCase> cases = {
      {"relay channel 3",
       relay("11111", '1', {"05", "06", "07"}),
       3,
       {'D', 1, 7, 'R', 3, 2},
       false,
       1,
       7,
       "RelFun(3)",
       "RelFun(3)"},
      {"dimmer channel 2 at 73",
       dimmer("22222", '2', {"10", "73"}),
       2,
       {'A', 2, 73, 'D', 2, 2},
       true,
       12,
       23,
       "StmEnb(2)",
       "StmFun(2)"},
      // The demo's IR interface: bank 2, channel 2 on address 04.
      {"IR channel 2",
       demoRecord(demo::kIr),
       2,
       {'D', 2, 4, 'W', 2, 2},
       false,
       2,
       4,
       "IroKan(2)",
       "IroKan(2)"},
      // The demo's control unit: bank 4, unit address 01.
      {"control unit",
       demoRecord(demo::kUnit),
       1,
       {'D', 4, 1, 'E', 1, 2},
       false,
       4,
       1,
       "OvlAdrZar",
       "OvlAdrZar"},
      // The demo's DALI gateway: bank 3, group 1 on address 01 (after the input assignments).
      {"DALI group 1",
       demoRecord(demo::kDali),
       1,
       {'A', 3, 1, 'F', 1, 2},
       false,
       23,
       1,
       "StmEnb(1)",
       "StmFun(1)"},
  };
  for (const LineCase& c : cases) {
    DeviceTree tree;
    const int root = tree.add(0, "ROOT", "ORV", "ORV1");
    tree.add(root, "M", "M", "ONL" + c.record);
    const AddressCheckResult check = KontrolAdr(tree);
    // Channels count from 1 and the list holds one line per channel of the single module, so
    // channel n is line n − 1.
    ASSERT_GE(static_cast<int>(check.channelList.size()), c.channel) << c.what;
    const std::string& text = check.channelList[c.channel - 1];
    const auto line = parseChannelListLine(text);
    ASSERT_TRUE(line) << c.what << ": " << text;
    const ChannelListLine& want = c.expected;
    EXPECT_EQ(line->sheet, want.sheet) << c.what;
    EXPECT_EQ(line->bank, want.bank) << c.what;
    EXPECT_EQ(line->address, want.address) << c.what;
    EXPECT_EQ(line->kind, want.kind) << c.what;
    EXPECT_EQ(line->channel, want.channel) << c.what;
    EXPECT_EQ(line->node, want.node) << c.what;
    // Only sheet 'A' lines switch the window to the dimmer rows.
    EXPECT_EQ(showsDimmerRows(*line), want.sheet == 'A') << c.what;
    const CursorCell cell = cursorCell(*line);
    EXPECT_EQ(cell.lowerGrid, c.lowerGrid) << c.what;
    EXPECT_EQ(cell.rowLabel, c.rowLabel) << c.what;
    EXPECT_EQ(cell.column, c.column) << c.what;
    EXPECT_EQ(channelControlName(*line, true), c.control) << c.what;
    EXPECT_EQ(channelControlName(*line, false), c.controlNoEnable) << c.what;
  }
}

TEST(AddressMap, LinesThatAreNotTheListsAreRefused) {
  // Refused lines: an empty line, one too short, one that is all blanks, and one with sheet 'X'.
  // The node number follows the channel field, which may have one or two digits.
  for (const std::string& bad : {std::string(), std::string("D1 05  "), std::string(40, ' '),
                                 std::string("X1 05     OK     QVR637  11111  1      ")})
    EXPECT_FALSE(parseChannelListLine(bad)) << bad;
  const auto node = parseChannelListLine("D1 05     OK     QVR637  11111  1      1234");
  ASSERT_TRUE(node);
  EXPECT_EQ(node->node, 1234);
  const auto twoDigits = parseChannelListLine("A3 12     OK     QVF162  80310  12      7");
  ASSERT_TRUE(twoDigits);
  EXPECT_EQ(twoDigits->channel, 12);
  EXPECT_EQ(twoDigits->node, 7);
}

TEST(AddressMap, RulersSpanTheGrid) {
  // The units ruler has one character for each of the grid's 50 columns.
  EXPECT_EQ(std::string(kUnitsRuler).size(), 50u);
  for (const char* tens : {kUpperTensRuler, kLowerTensRuler}) {
    const std::string t = tens;
    for (std::size_t i = 0; i < t.size(); ++i)
      if (t[i] != ' ') {
        // Tens digits appear only at multiples of ten. The upper ruler's "1" marks column 10, and
        // the lower ruler starts at 50 with its "5" in column 0.
        EXPECT_EQ(i % 10, 0u) << t;
      }
  }
  EXPECT_EQ(std::string(kUpperTensRuler).substr(10, 1), "1");
  EXPECT_EQ(std::string(kLowerTensRuler).substr(0, 1), "5");
}

}  // namespace
}  // namespace orv
