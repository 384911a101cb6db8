/*
 * Tests for the export table generator, which EXPORTS walks from a DeviceTree node into a
 * TableGrid of styled cells. The fixture builds a bus root and an archive file node, then files
 * each added record under a per-model group node, the way the tree stores scanned and loaded
 * modules. Each test fills the tree, exports one node and inspects the thirteen-column rows:
 * module and channel rows, DALI group rows, control-unit key rows with their cue rows, and the
 * "---" separators. When the grid gets kPageLineLimit, the tests also look at page breaks and
 * continuation headers.
 */
#include "export/ExportTable.h"

#include <gtest/gtest.h>

#include <map>

#include "controlunit/KeyArea.h"
#include "export/TableGrid.h"
#include "records/ChannelCodecs.h"
#include "records/DeviceRecord.h"
#include "records/ModuleValues.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "tree/DeviceTree.h"

namespace orv {
namespace {

using test::TableGrid;

// A bus root "ORV" and an archive with the file "house"; modules are added to either.
class ExportTable : public ::testing::Test {
 protected:
  ExportTable() {
    // The bus root and the archive file are the two tops that modules can be added under.
    bus = tree.add(0, "ORV", "ORV", "ORV");
    const int archive = tree.add(0, "DIS", "ARCHIVE", "OFF");
    house = tree.add(archive, "filehouse", "house", "DSL0");
  }

  // The serial is the record's first 5 characters and the model the 6 after them, and the leaf's
  // tag is the marker followed by the whole record.
  void addModule(int top, const std::string& record, const std::string& marker = "ONL") {
    // Group keys under a file are prefixed with the file node's text, so the same model on the bus
    // and in a file gets separate group nodes.
    const std::string prefix = top == bus ? "" : tree.node(top).text;
    const std::string model = field(record, 6, 6);
    // findKey returns 0 when no group exists yet, and only then is one made; later modules of that
    // model join the same group.
    int group = tree.findKey(prefix + model);
    if (group == 0) group = tree.add(top, prefix + model, model, top == bus ? "" : "SLO");
    tree.add(group, {}, field(record, 1, 5), marker + record);
  }

  // addressMode 1 numbers channels and 0 numbers devices; ',' is the decimal character, as in
  // "1,0s".
  TableGrid table(int node, int addressMode = 1) {
    TableGrid grid;
    EXPORTS(tree, node, grid, {addressMode, {','}});
    return grid;
  }

  DeviceTree tree;
  int bus = 0;
  int house = 0;
};

const std::vector<std::string> kHeadings = {"Interface", "Serial", "B.",    "Adr.",  "Ch.",
                                            "Function",  "Par.",   "Touch", "Press", "Min",
                                            "Int",       "Max",    "Name"};

TEST_F(ExportTable, EmptyRootGivesTheHeaderRowAndTheClosingSeparator) {
  const TableGrid grid = table(bus);
  ASSERT_EQ(grid.texts().size(), 2u);
  EXPECT_EQ(grid.texts()[0], kHeadings);
  // Every heading cell is bold and centred.
  for (const auto& cell : grid.rows[0]) EXPECT_EQ(cell.style, kStyleBoldCentred);
  EXPECT_EQ(grid.texts()[1], std::vector<std::string>{"---"});
  // starts and finishes count the generator's calls on the grid: one table, opened once and closed
  // once.
  EXPECT_EQ(grid.starts, 1);
  EXPECT_EQ(grid.finishes, 1);
}

TEST_F(ExportTable, AddressHeadingFollowsTheAddressMode) {
  // Both headings read "Adr." in English; the Czech texts tell them apart.
  EXPECT_EQ(columnHeading(4, 1), "Adr.");
  // columnHeading takes a one-based column and the address mode.
  EXPECT_EQ(columnHeading(4, 0), "Adr.");
  EXPECT_EQ(columnHeading(5, 0), "Ch.");
  EXPECT_EQ(columnHeading(13, 0), "Name");
}

TEST_F(ExportTable, ArchiveFileListsItsOwnModulesAndTheRootTheBusModules) {
  std::string fileRelay = test::demoRecord(test::demo::kRelay);
  setField(fileRelay, 1, "11111");
  addModule(house, fileRelay, "SOU");
  addModule(bus, test::demoRecord(test::demo::kDimmer));
  addModule(bus, test::demoRecord(test::demo::kDimmer2));

  const TableGrid file = table(house);
  // The file node lists only its own module, and none of the bus modules.
  EXPECT_EQ(file.rowsWith(1, "11111").size(), 1u);
  EXPECT_TRUE(file.rowsWith(1, test::demo::kDimmer).empty());

  const TableGrid root = table(bus);
  EXPECT_TRUE(root.rowsWith(1, "11111").empty());
  // From the last node to the first.
  const auto texts = root.texts();
  // texts[2] is the first module row, after the header and its separator, and it holds the dimmer
  // added last.
  EXPECT_EQ(texts[2][1], test::demo::kDimmer2);
  ASSERT_EQ(root.rowsWith(1, test::demo::kDimmer).size(), 1u);
}

TEST_F(ExportTable, EveryRowHasThirteenColumnsForEveryModel) {
  for (const std::string& record : test::demoRecordList()) addModule(bus, record);
  const TableGrid grid = table(bus);
  int rows = 0;
  for (const auto& row : grid.rows) {
    // Separator rows have a single "---" cell and are skipped.
    if (row.size() == 1 && row[0].text == "---") continue;
    EXPECT_EQ(row.size(), 13u) << row[0].text << " " << row[4].text;
    ++rows;
  }
  // The demo list spans enough models to give more than 40 rows, so most row builders are covered.
  EXPECT_GT(rows, 40);
}

TEST_F(ExportTable, RelayRowsByFunctionWithParAndTouchCells) {
  const struct {
    char function;
    std::string time, pair, unit;
    std::string functionText, par, touch;
  } cases[] = {
      {'0', "0000", "0", "0", "no action", "", ""},
      {'2', "0050", "0", "0", "relay", "", ""},
      {'4', "0123", "3", "0", "run", "3", "12,3"},
      {'5', "0007", "6", "0", "direction", "6", "0,7"},
      {'6', "1200", "0", "0", "delayed off", "", "120,0"},
      {'7', "0230", "0", "1", "delayed on", "", "02:30"},  // minutes and seconds
      {'9', "0145", "0", "2", "puls", "", "01:45"},        // hours and minutes
  };
  for (const auto& c : cases) {
    // The tree is rebuilt for each case so only this relay is listed.
    tree.clear();
    bus = tree.add(0, "ORV", "ORV", "ORV");
    DeviceRecord relay(test::demoRecord(test::demo::kRelay));
    relay.set(2, BlockField::Function, std::string(1, c.function));
    relay.set(2, BlockField::RelayTime, c.time);
    relay.set(2, BlockField::RelayPair, c.pair);
    relay.set(2, BlockField::RelayUnit, c.unit);
    addModule(bus, relay.text());
    const TableGrid grid = table(bus);
    // Column 4 is the channel number; this relay has one channel 2 row.
    const auto row = grid.rowsWith(4, "2");
    ASSERT_EQ(row.size(), 1u);
    ASSERT_EQ(row[0].size(), 13u);
    EXPECT_EQ(row[0][5].text, c.functionText) << c.function;
    EXPECT_EQ(row[0][5].style, kStyleCentred);
    EXPECT_EQ(row[0][6].text, c.par) << c.function;
    EXPECT_EQ(row[0][7].text, c.touch) << c.function;
    EXPECT_EQ(row[0][12].text, relay.name(2));
    EXPECT_EQ(row[0][12].style, kStyleLeft);
  }
}

TEST_F(ExportTable, FirstRowNamesTheModuleAndTheDeviceAddressInDeviceMode) {
  DeviceRecord relay(test::demoRecord(test::demo::kRelay));
  relay.set(1, BlockField::Address, "13");  // (13 - 1) / 6 = device 2
  addModule(bus, relay.text());
  const TableGrid grid = table(bus, 0);
  const auto first = grid.rowsWith(4, "1");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0][0].text, "QVR637");
  EXPECT_EQ(first[0][0].style, kStyleBold);
  EXPECT_EQ(first[0][1].text, test::demo::kRelay);
  // In device mode the bold first cell names the model, and columns 2 and 3 give the bank digit
  // and the device address.
  EXPECT_EQ(first[0][2].text, std::string(1, relay.bank().digit));
  EXPECT_EQ(first[0][3].text, "2");
  const auto second = grid.rowsWith(4, "2");
  ASSERT_EQ(second.size(), 1u);
  // Style -1 marks a cell with no formatting; the second channel repeats neither the model nor the
  // address.
  EXPECT_EQ(second[0][0].style, -1);
  EXPECT_EQ(second[0][3].style, -1);
}

TEST_F(ExportTable, SwitchedOffDimmerChannelShowsItsAddressInParenthesesInChannelMode) {
  DeviceRecord dimmer(test::demoRecord(test::demo::kDimmer2));
  // Raising the first address digit by 16 marks the channel switched off. The address is still 15
  // and is shown in parentheses in channel mode.
  dimmer.set(1, BlockField::Address, std::string{static_cast<char>('1' + 16), '5'});
  dimmer.set(2, BlockField::Address, "07");
  addModule(bus, dimmer.text());
  const TableGrid channels = table(bus, 1);
  ASSERT_EQ(channels.rowsWith(4, "1").size(), 1u);
  EXPECT_EQ(channels.rowsWith(4, "1")[0][3].text, "(15)");
  EXPECT_EQ(channels.rowsWith(4, "2")[0][3].text, "7");
  // Device addresses: (15 - 1) / 2.
  EXPECT_EQ(table(bus, 0).rowsWith(4, "1")[0][3].text, "7");
}

TEST_F(ExportTable, LevelRowsShowFunctionFadesAndLevels) {
  DeviceRecord dimmer(test::demoRecord(test::demo::kDimmer2));
  const struct {
    int channel;
    char function;
    std::string inter;
  } cases[] = {{1, '2', "40%"}, {2, '1', ""}};
  // Both channels get the same levels and fades, so the only differences are their functions.
  for (const auto& c : cases) {
    dimmer.set(c.channel, BlockField::Function, std::string(1, c.function));
    dimmer.set(c.channel, BlockField::Minimum, "05");
    dimmer.set(c.channel, BlockField::Inter, "40");
    dimmer.set(c.channel, BlockField::Maximum, "95");
    dimmer.set(c.channel, BlockField::FadeShort, "025");
    dimmer.set(c.channel, BlockField::FadeLong, "07");
  }
  addModule(bus, dimmer.text());
  const TableGrid grid = table(bus);
  for (const auto& c : cases) {
    // Cells 5 to 12: function, Par, touch fade ("025" gives 2,5s), press fade ("07" gives 7s),
    // minimum, inter, maximum, name. Inter shows only for solid state.
    const auto row = grid.rowsWith(4, std::to_string(c.channel));
    ASSERT_EQ(row.size(), 1u);
    std::vector<std::string> cells;
    for (int i = 5; i <= 12; ++i) cells.push_back(row[0][i].text);
    EXPECT_EQ(cells,
              (std::vector<std::string>{c.function == '2' ? "solid state" : "toggle", "", "2,5s",
                                        "7s", "5%", c.inter, "95%", dimmer.name(c.channel)}));
  }
}

TEST_F(ExportTable, DaliGroupsAreReadAfterTheInputCharactersAndGroupsAboveTwoNameOnly) {
  const DeviceRecord dali(test::demoRecord(test::demo::kDali));
  addModule(bus, dali.text());
  const TableGrid grid = table(bus);
  // Header, separator, one row for each of the 15 groups, and the closing separator.
  ASSERT_EQ(grid.rows.size(), 1u + 1u + 15u + 1u);
  EXPECT_EQ(grid.rows[2][12].text, "Kancel\xe1\xf8 stropy");
  // Group g is on row g + 1, so rows[2] is group 1 and carries the module's address.
  EXPECT_EQ(grid.rows[2][3].text, "1");
  for (int g = 3; g <= 15; ++g) {
    const auto& row = grid.rows[static_cast<std::size_t>(g + 1)];
    EXPECT_EQ(row[4].text, std::to_string(g));
    // Groups 3 to 15 have no input here, so only their group number and name are filled.
    for (int i = 5; i <= 11; ++i) EXPECT_EQ(row[i].style, -1) << g << " " << i;
    EXPECT_EQ(row[12].text, dali.name(g));
  }
}

TEST_F(ExportTable, DaliInputsAreDescribedOnTheRowsOfTheirGroupsAsTheEditorShowsThem) {
  const std::string demo = test::demoRecord(test::demo::kDali);
  // Input 2 of the moved record made solid state 0/60/90 (function character 64 + 2).
  DeviceRecord solid(test::daliInputsOnGroupsThreeAndSeven(demo));
  solid.set(7, BlockField::Function, "B");
  solid.set(7, BlockField::Minimum, "00");
  solid.set(7, BlockField::Inter, "60");
  solid.set(7, BlockField::Maximum, "90");
  // Both inputs on group 3.
  std::string shared = test::daliInputsOnGroupsThreeAndSeven(demo);
  setField(shared, kDaliInput1Pos, "33");
  using Cells = std::vector<std::string>;  // columns 6 to 12
  const Cells dimmer1 = {"dimmer", "1", "1,0s", "3s", "10%", "", "99%"};
  const Cells dimmer2 = {"dimmer", "2", "1,0s", "3s", "10%", "", "99%"};
  const struct {
    std::string name, record;
    std::map<int, Cells> described;  // group row -> its cells; every other row has none
  } cases[] = {
      {"inputs on groups 1 and 2", demo, {{1, dimmer1}, {2, dimmer2}}},
      {"inputs on groups 3 and 7",
       test::daliInputsOnGroupsThreeAndSeven(demo),
       {{3, dimmer1}, {7, dimmer2}}},
      {"input 2 solid state",
       solid.text(),
       {{3, dimmer1}, {7, {"solid state", "2", "1,0s", "3s", "0%", "60%", "90%"}}}},
      {"both inputs on group 3", shared, {{3, {"dimmer", "1+2", "1,0s", "3s", "10%", "", "99%"}}}},
  };
  for (const auto& c : cases) {
    tree.clear();
    bus = tree.add(0, "ORV", "ORV", "ORV");
    addModule(bus, c.record);
    const TableGrid grid = table(bus);
    ASSERT_EQ(grid.rows.size(), 1u + 1u + 15u + 1u) << c.name;
    // The editor shows the same groups on its two input rows.
    const ModuleEditorValues editor = decodeRecord(c.record, {','});
    // The groups in `described` must be those the editor decodes for the two inputs, so the table
    // and the editor agree on where the inputs sit.
    ASSERT_EQ(c.described.count(daliGatewayValuesOf(editor).inputs.group1), 1u) << c.name;
    ASSERT_EQ(c.described.count(daliGatewayValuesOf(editor).inputs.group2), 1u) << c.name;
    const DeviceRecord r(c.record);
    for (int g = 1; g <= 15; ++g) {
      const auto& row = grid.rows[static_cast<std::size_t>(g + 1)];
      ASSERT_EQ(row.size(), 13u) << c.name << " group " << g;
      EXPECT_EQ(row[4].text, std::to_string(g));
      EXPECT_EQ(row[12].text, r.name(g)) << c.name << " group " << g;
      Cells cells;
      for (int i = 5; i <= 11; ++i) cells.push_back(row[static_cast<std::size_t>(i)].text);
      // Rows with no entry must have seven empty cells.
      const auto described = c.described.find(g);
      EXPECT_EQ(cells, described == c.described.end() ? Cells(7) : described->second)
          << c.name << " group " << g;
    }
  }
}

// The demo control unit with key `key`'s rows replaced.
std::string unitWithRows(int key, const std::vector<std::string>& rows) {
  // Unlike unitWith in the command tests, only key `key` changes and the other keys keep the demo
  // rows.
  const std::string record = test::demoRecord(test::demo::kUnit);
  const DeviceRecord unit(record);
  const KeyAreaShape shape = keyAreaShape(unit.firmwareChar());
  std::string text = record;
  setField(text, unit.layout().blockPos(key), withCueRows(unit.keyArea(key), rows, shape));
  return text;
}

TEST_F(ExportTable, EveryKeyOfATwentyFourKeyUnitIsListed) {
  addModule(bus, unitWithRows(24, {"01010500"}));
  const TableGrid grid = table(bus);
  int keyRows = 0;
  for (const auto& row : grid.rows)
    if (row.size() > 4 && row[3].style == kStyleBoldLeft) ++keyRows;
  EXPECT_EQ(keyRows, 24);
  const auto last = grid.rowsWith(3, "24");
  ASSERT_EQ(last.size(), 1u);
  // A key with cue rows shows "Cue" in column 4 of its key row.
  EXPECT_EQ(last[0][4].text, "Cue");
}

TEST_F(ExportTable, KeyWithoutRowsGivesOnlyItsKeyRow) {
  addModule(bus, unitWithRows(3, {}));
  const TableGrid grid = table(bus);
  const auto texts = grid.texts();
  for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
    // Looks for the key row of key 3 and needs the row just below it to be key 4's.
    if (texts[i].size() > 3 && texts[i][3] == "3" && grid.rows[i][3].style == kStyleBoldLeft) {
      EXPECT_EQ(texts[i + 1][3], "4");  // the next key row follows at once
      return;
    }
  }
  FAIL() << "no key row 3";
}

TEST_F(ExportTable, CueRowsOfEveryTypeKeepThirteenColumns) {
  DeviceRecord relay(test::demoRecord(test::demo::kRelay));
  addModule(bus, relay.text());
  const struct {
    std::string row, mode, par, bank, address;
  } cases[] = {
      {"01010500", "DIM.", "50%", "0", "1"}, {"02030:00", "REL.", "On", "0", "3"},
      {"02030000", "REL.", "Off", "0", "3"}, {"02030045", "REL.", "45s", "0", "3"},
      {"03011007", "IR", "07", "1", "1"},    {"04000025", "WAIT", "2,5s", "0", "0"},
      {"05000012", "SCENE", "12", "0", "0"}, {"06030100", "KEY", "ena", "0", "3"},
      {"07030000", "KEY", "dis", "0", "3"},  {"09030000", "", "", "0", "3"},
  };
  std::vector<std::string> rows;
  for (const auto& c : cases) rows.push_back(c.row);
  // The relay is listed first, so the cue rows' targets can be resolved to its channel names.
  addModule(bus, unitWithRows(1, rows));
  const TableGrid grid = table(bus);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // The cue row number is in column 4; found[0] takes the first match, since module and key rows
    // also use that column.
    const auto found = grid.rowsWith(4, std::to_string(i + 1));
    ASSERT_FALSE(found.empty()) << c.row;
    const auto& row = found[0];
    ASSERT_EQ(row.size(), 13u) << c.row;
    EXPECT_EQ(row[5].text, c.mode) << c.row;
    EXPECT_EQ(row[6].text, c.par) << c.row;
    EXPECT_EQ(row[7].text, c.bank) << c.row;
    EXPECT_EQ(row[8].text, c.address) << c.row;
  }
  // The target's name: relay channel 3, and the relay channel whose key a "07" row enables.
  EXPECT_EQ(grid.rowsWith(4, "2")[0][12].text, relay.name(3));
  EXPECT_EQ(grid.rowsWith(4, "9")[0][12].text, relay.name(3));
}

TEST_F(ExportTable, ContinuationHeaderComesOnlyAboveACueRow) {
  // Key 1 runs over a page with n rows; the keys after it have none, so for some n the page
  // fills up on their key rows, and the next page starts with a key row, which heads its own
  // rows.
  const std::string record = test::demoRecord(test::demo::kUnit);
  const DeviceRecord unit(record);
  const KeyAreaShape shape = keyAreaShape(unit.firmwareChar());
  const auto isCueRow = [](const TableGrid::Row& row) {
    return row.size() == 13u && row[3].style == -1 && row[5].text == "DIM." &&
           row[4].text.find_first_not_of("0123456789") == std::string::npos;
  };
  // Every row count from 60 up to the key area's maximum is tried, so the page break lands on each
  // kind of row in turn.
  for (int n = 60; n <= shape.rows; ++n) {
    std::string text = record;
    for (int key = 1; key <= shape.keys; ++key)
      setField(text, unit.layout().blockPos(key),
               withCueRows(unit.keyArea(key),
                           std::vector<std::string>(key == 1 ? n : 0, "01010500"), shape));
    tree.clear();
    bus = tree.add(0, "ORV", "ORV", "ORV");
    addModule(bus, text);
    // A grid made with a line limit is paged, and a "PAGE" row marks each break.
    TableGrid grid(kPageLineLimit);
    EXPORTS(tree, bus, grid, {});
    for (std::size_t i = 1; i + 1 < grid.rows.size(); ++i) {
      const auto& row = grid.rows[i];
      // A continuation header is an unstyled row reading "Cue" in column 4.
      if (row.size() < 5 || row[3].style != -1 || row[4].text != "Cue") continue;
      EXPECT_EQ(grid.rows[i - 1][0].text, "PAGE") << n << " rows, row " << i;
      EXPECT_TRUE(isCueRow(grid.rows[i + 1]))
          << n << " rows: under the continuation header: " << grid.rows[i + 1][0].text << " "
          << (grid.rows[i + 1].size() > 4 ? grid.rows[i + 1][4].text : "");
    }
    // Every cue row of key 1 is there, and every key row.
    int cueRows = 0, keyRows = 0;
    for (const auto& row : grid.rows) {
      if (isCueRow(row)) ++cueRows;
      if (row.size() > 4 && row[3].style == kStyleBoldLeft) ++keyRows;
    }
    // Paging must not drop or repeat any cue row or key row.
    EXPECT_EQ(cueRows, n);
    EXPECT_EQ(keyRows, shape.keys);
  }
}

TEST_F(ExportTable, PagedTableBreaksBeforeAModuleThatWouldOverflowThePage) {
  for (int i = 0; i < 12; ++i) {
    std::string relay = test::demoRecord(test::demo::kRelay);
    // Distinct serials 10000 to 10011 keep the twelve relays apart in one group.
    setField(relay, 1, zeroFilled(10000 + i, 5));
    addModule(bus, relay);
  }
  TableGrid grid(kPageLineLimit);
  EXPORTS(tree, bus, grid, {});
  // Each module takes 6 rows and a separator of 2 lines: 8 lines, so the first page holds the
  // header and 8 modules (65 lines); the ninth would pass 68.
  const auto texts = grid.texts();
  std::size_t page = 0;
  int modulesBefore = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Counts the relay first rows until the first "PAGE" row.
    if (texts[i][0] == "PAGE") {
      page = i;
      break;
    }
    if (texts[i][0] == "QVR637") ++modulesBefore;
  }
  ASSERT_NE(page, 0u);
  EXPECT_EQ(modulesBefore, 8);
  // A new page starts by repeating the header row.
  EXPECT_EQ(texts[page + 1], kHeadings);
}

}  // namespace
}  // namespace orv
