/*
 * Builds module records of several layouts, hangs them under one root in a DeviceTree and checks
 * what KontrolAdr reports for them: a 30-row by 50-column occupancy map, a conflict count, one
 * text line per channel, and status texts. The record builders on top feed both the table-driven
 * cases and the single tests. In the cases, digital bank b and address a below 50 land on row b,
 * column a. Level modules land on row b+20. Addresses from 50 up land on row b+10, column a-50,
 * where digital and level channels meet.
 */
#include "check/AddressCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "records/RecordText.h"
#include "text/Texts.h"

namespace orv {
namespace {

std::string name(const std::string& text) {
  return ZAROVNEJ(text, 22);
}

// Relay module: six channels; firmware ';' (1.11) carries the time unit digit, ':' (1.10) not.
std::string relay(const std::string& serial, char bank, const std::vector<std::string>& addresses,
                  char firmware = ';') {
  // Header of 15 characters: serial (5), model, firmware, bank and "25". Channels beyond the given
  // addresses get "00".
  std::string r = serial + "QVR637" + firmware + bank + "25";
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string address = i < addresses.size() ? addresses[i] : "00";
    // Only ';' is greater than ':', so firmware ';' adds one "0". With the name field at 22, each
    // block is 2+6+1+22 = 31 characters, or 30 without it.
    r += address + "612000" + (firmware > ':' ? "0" : "") + name("Relay");
  }
  return r;
}

// A module with 36-character level blocks (dimmer family, climate).
std::string levels(const std::string& serial, const std::string& model, char bank,
                   const std::vector<std::string>& addresses) {
  // Same 15-character header. Each block is 2+12+22 = 36 characters, one per given address.
  std::string r = serial + model + "2" + bank + "25";
  for (const std::string& a : addresses) r += a + "310509901003" + name("Light");
  return r;
}

// Amplifier: one 37-character block.
std::string amplifier(const std::string& serial, char bank, const std::string& address) {
  // One block of 2+13+22 = 37 characters after the 15-character header.
  return serial + "QVB135" + "1" + bank + "25" + address + "3004090010021" + name("Amp");
}

// DALI gateway: input groups 1 and 2, then 15 group blocks.
std::string dali(const std::string& serial, char bank, const std::vector<std::string>& groups) {
  // The header is followed by "12" for the two input groups. Then each group block is 36
  // characters: the address, 12 blanks and the name.
  std::string r = serial + "QVF162" + ":" + bank + "25" + "12";
  for (const std::string& a : groups) r += a + std::string(12, ' ') + name("Group");
  return r;
}

std::string controlUnit(const std::string& serial, char bank, const std::string& unitAddress) {
  // The test "control unit and IR channels are digital" only expects a mark at unitAddress. The
  // "00" before it leaves no mark, and neither does the 40-character tail.
  return serial + "QVE154" + "@" + bank + "25" + "00" + unitAddress + std::string(40, '|');
}

std::string irInterface(const std::string& serial, char bank, const std::string& a1,
                        const std::string& a2) {
  return serial + "QVW281" + "2" + bank + "25" + a1 + name("TV") + a2 + name("Beamer");
}

struct Node {
  std::string marker;
  std::string record;
};

// A tree with a root (index 1) and the module nodes under it from index 2 on.
AddressCheckResult check(const std::vector<Node>& nodes) {
  DeviceTree tree;
  // The root is added first, so module nodes get indices 2, 3, … in the order given. The channel
  // lines end with that index.
  const int root = tree.add(0, "ROOT", "ORV", "ORV" + std::to_string(nodes.size()));
  // The node text is the record's first five characters, the serial. The tag is the on-line marker
  // followed by the record.
  for (const Node& n : nodes) tree.add(root, "", n.record.substr(0, 5), n.marker + n.record);
  return KontrolAdr(tree);
}

Node online(const std::string& record) {
  return {"ONL", record};
}

struct Mark {
  int row;
  int column;
  char mark;
};

struct MapCase {
  const char* what;
  std::vector<Node> nodes;
  // Cells not listed stay blank. In these cases 'x' is one user of a cell, 'O' two, and 'M' three
  // or more. Address 00 (column 0) is marked like any other address but never adds to conflicts.
  std::vector<Mark> marks;  // every cell that is not free
  // Expected count: each user of an address beyond the first, so three relays on bank 0 address 12
  // give 2.
  int conflicts;
};

const MapCase kMapCases[] = {
    {"two relays on bank 0 address 12",
     {online(relay("10001", '0', {"12"})), online(relay("10002", '0', {"12"}))},
     {{0, 12, 'O'}, {0, 0, 'M'}},
     1},
    {"a third one makes more conflicts",
     {online(relay("10001", '0', {"12"})), online(relay("10002", '0', {"12"})),
      online(relay("10003", '0', {"12"}))},
     {{0, 12, 'M'}, {0, 0, 'M'}},
     2},
    {"address 0 is marked but never counted",
     {online(levels("20001", "QVD174", '4', {"00"})),
      online(levels("20002", "QVD174", '4', {"00"}))},
     {{24, 0, 'O'}},
     0},
    {"analog bank 3 address 57 shares row 13 column 7 with digital",
     {online(levels("20001", "QVD174", '3', {"57"})), online(relay("10001", '3', {"57"}))},
     {{13, 7, 'O'}, {3, 0, 'M'}},
     1},
    {"same bank and address on different sheets below 50",
     {online(levels("20001", "QVD174", '3', {"17"})), online(relay("10001", '3', {"17"}))},
     {{23, 17, 'x'}, {3, 17, 'x'}, {3, 0, 'M'}},
     0},
    {"different banks do not meet",
     {online(relay("10001", '1', {"12"})), online(relay("10002", '2', {"12"}))},
     {{1, 12, 'x'}, {2, 12, 'x'}, {1, 0, 'M'}, {2, 0, 'M'}},
     0},
    {"switched-off dimmer channel takes address 0",
     {online(levels("20001", "QVD259", '0', {"B5", "25"}))},
     {{20, 0, 'x'}, {20, 25, 'x'}},
     0},
    {"relay firmware 1.10 blocks are 30 wide",
     {online(relay("10001", '0', {"11", "12", "13", "14", "15", "16"}, ':'))},
     {{0, 11, 'x'}, {0, 12, 'x'}, {0, 13, 'x'}, {0, 14, 'x'}, {0, 15, 'x'}, {0, 16, 'x'}},
     0},
    {"relay firmware 1.11 blocks are 31 wide",
     {online(relay("10001", '0', {"11", "12", "13", "14", "15", "16"}, ';'))},
     {{0, 11, 'x'}, {0, 12, 'x'}, {0, 13, 'x'}, {0, 14, 'x'}, {0, 15, 'x'}, {0, 16, 'x'}},
     0},
    {"control unit and IR channels are digital",
     {online(controlUnit("95001", '6', "07")), online(irInterface("90001", '6', "07", "93"))},
     {{6, 7, 'O'}, {16, 43, 'x'}},
     1},
    {"amplifier meets a climate controller",
     {online(amplifier("70001", '9', "88")), online(levels("60001", "QVM147", '9', {"88"}))},
     {{19, 38, 'O'}},
     1},
    {"every on-line marker counts, others not",
     {{"ON1", relay("10001", '0', {"12"})},
      {"ON3", relay("10002", '0', {"12"})},
      {"DSL", relay("10003", '0', {"12"})},
      {"OFF", relay("10004", '0', {"12"})},
      {"SLN", relay("10005", '0', {"12"})}},
     {{0, 12, 'O'}, {0, 0, 'M'}},
     1},
    {"DALI power off keeps the bank",
     {online(dali("80001", 'C',
                  {"41", "B2", "43", "44", "45", "46", "47", "48", "49", "50", "51", "52", "53",
                   "54", "41"}))},
     {{23, 41, 'O'},
      {23, 0, 'x'},
      {23, 43, 'x'},
      {23, 44, 'x'},
      {23, 45, 'x'},
      {23, 46, 'x'},
      {23, 47, 'x'},
      {23, 48, 'x'},
      {23, 49, 'x'},
      {13, 0, 'x'},
      {13, 1, 'x'},
      {13, 2, 'x'},
      {13, 3, 'x'},
      {13, 4, 'x'}},
     1},
};

TEST(AddressCheck, MarksTheOccupancyMapAndCountsConflicts) {
  for (const MapCase& c : kMapCases) {
    const AddressCheckResult result = check(c.nodes);
    // ASSERT stops here, before row indexing, if the map is not 30 rows.
    ASSERT_EQ(result.map.size(), 30u) << c.what;
    std::vector<std::string> expected(30, std::string(50, ' '));
    // Rows start all blank, 50 columns each, and only the listed cells are filled in.
    for (const Mark& m : c.marks) expected[m.row][m.column] = m.mark;
    for (int row = 0; row < 30; ++row)
      EXPECT_EQ(result.map[row], expected[row]) << c.what << ", row " << row;
    EXPECT_EQ(result.conflicts, c.conflicts) << c.what;
  }
}

TEST(AddressCheck, ListsEveryChannelInTreeOrder) {
  // The DSL node (index 3) is not on-line, so it gives no lines. Its relay on address 12 does not
  // meet node 2's relay.
  const AddressCheckResult result =
      check({online(relay("10231", '0', {"12", "12", "00", "00", "57", "07"})),
             {"DSL", relay("10232", '0', {"12"})},
             online(levels("20533", "QVD259", '3', {"B5", "57"}))});
  // The second channel on 12 is the one marked CONFLICT. The level module's switched-off channel
  // "B5" is listed as 00 OFF.
  const std::vector<std::string> expected = {
      "D0 12     OK     QVR637  10231  1      2", "D0 12  CONFLICT  QVR637  10231  2      2",
      "D0 00    OFF     QVR637  10231  3      2", "D0 00    OFF     QVR637  10231  4      2",
      "D0 57     OK     QVR637  10231  5      2", "D0 07     OK     QVR637  10231  6      2",
      "A3 00    OFF     QVD259  20533  1      4", "A3 57     OK     QVD259  20533  2      4",
  };
  EXPECT_EQ(result.channelList, expected);
}

TEST(AddressCheck, DamagedAddressEndsTheCheckWithoutConflicts) {
  // Each value is a broken second address in the middle relay. It follows a real conflict on 44,
  // and the third relay repeats 12.
  for (const char* damaged : {"1x", "?7", "  "}) {
    const AddressCheckResult result = check({online(relay("10001", '5', {"44", "44"})),
                                             online(relay("10002", '5', {"44", damaged, "12"})),
                                             online(relay("10003", '5', {"12"}))});
    EXPECT_TRUE(result.fault) << damaged;
    EXPECT_EQ(result.statusText, "???") << damaged;
    // Once an address is damaged, the 44 pair and the 12 pair are not counted either.
    EXPECT_EQ(result.conflicts, 0) << damaged;
  }
  // A switched-off level channel is no damage.
  const AddressCheckResult off = check({online(levels("20001", "QVD259", '0', {"B5", "25"}))});
  EXPECT_FALSE(off.fault);
  EXPECT_EQ(off.statusText, "OK");
}

TEST(AddressCheck, DaliGatewayListsFifteenGroups) {
  std::vector<std::string> groups;
  // Groups 1–9 get addresses 61–69, and groups 10–15 get addresses 70–75.
  for (int g = 1; g <= 15; ++g) groups.push_back((g < 10 ? "6" : "7") + std::to_string(g % 10));
  const AddressCheckResult result = check({online(dali("80310", '2', groups))});
  ASSERT_EQ(result.channelList.size(), 15u);
  EXPECT_EQ(result.channelList.front(), "A2 61     OK     QVF162  80310  1      2");
  // With a two-digit channel number, the line is one character longer before the node index.
  EXPECT_EQ(result.channelList.back(), "A2 75     OK     QVF162  80310  15      2");
  // Addresses 61..75 on bank 2 fall on row 2+10 = 12, columns 61-50 = 11 through 75-50 = 25. That
  // gives 11 blanks, 15 marks and 24 blanks.
  EXPECT_EQ(result.map[12], std::string(11, ' ') + std::string(15, 'x') + std::string(24, ' '));
}

TEST(AddressCheck, RecordsWithoutAddressedOutputsListNothing) {
  const AddressCheckResult result = check(
      {online("12345QVX9991025"), online("12"), online(""), {"ORV", relay("10001", '0', {"12"})}});
  EXPECT_TRUE(result.channelList.empty());
  // None of these records leaves any mark on the map.
  EXPECT_EQ(result.map, std::vector<std::string>(30, std::string(50, ' ')));
}

struct StatusCase {
  const char* what;
  int language;
  std::vector<Node> nodes;
  std::string text;
  std::string toolTip;
  // Eight characters from position 7 of the line, the status column.
  std::string listStatus;  // of the second channel line
};

const StatusCase kStatusCases[] = {
    {"no conflict",
     kEnglish,
     {online(relay("10001", '0', {"12", "13"}))},
     "OK",
     "Indicator of conflict",
     "   OK   "},
    {"address-0 pairs are no conflict",
     kEnglish,
     {online(relay("10001", '0', {"00", "00"}))},
     "OK",
     "Indicator of conflict",
     "  OFF   "},
    {"two conflicts",
     kEnglish,
     {online(relay("10001", '0', {"12", "12", "12"}))},
     "conflict",
     "Number of onflicts: 2",
     "CONFLICT"},
    {"Czech texts",
     kCzech,
     {online(relay("10001", '0', {"12", "12"}))},
     "konflikt",
     "Počet konfliktů: 1",
     "KONFLIKT"},
};

TEST(AddressCheck, StatusPanelTexts) {
  for (const StatusCase& c : kStatusCases) {
    // The language is reset right after the check and before any EXPECT. That way a failing case
    // cannot leave later cases or tests in another language.
    setLanguageOffset(c.language);
    const AddressCheckResult result = check(c.nodes);
    setLanguageOffset(kEnglish);
    EXPECT_EQ(result.statusText, c.text) << c.what;
    EXPECT_EQ(result.statusToolTip, c.toolTip) << c.what;
    ASSERT_GE(result.channelList.size(), 2u) << c.what;
    EXPECT_EQ(result.channelList[1].substr(7, 8), c.listStatus) << c.what;
  }
}

}  // namespace
}  // namespace orv
