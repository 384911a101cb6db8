// What each model does in the places that treat models differently: the addresses a module
// address gives, where the address check reads a channel's address and on which sheet, how
// Locate and the light scene poll it, which rows of a key can name it and what the cue-row menu
// offers. One row per model of the table, and records whose model name the table does not know
// but whose kind letter it does (they are treated as their family).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "check/AddressCheck.h"
#include "check/Locate.h"
#include "controlunit/SceneEdits.h"
#include "controlunit/TargetNames.h"
#include "editors/ModuleAddress.h"
#include "files/Presets.h"
#include "records/DeviceRecord.h"
#include "records/ModelTraits.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "tree/DeviceTree.h"
#include "visualisation/LightScene.h"

namespace orv {
namespace {

enum class Poll { None, Relay, Level };

struct ColumnCase {
  std::string model;                  // the model name the record carries
  std::string fromModel;              // the demo record it is made from
  std::vector<int> addressesOfThree;  // module address 3, 15 DALI groups enabled
  char sheet;                         // 0: the address check finds no channels
  int firstAddressPos;                // record position of channel 1's address
  int addressStride;                  // from one channel's address to the next
  Poll poll;
  int menuEntry;                   // the cue-row menu's type entry; -1: the module cannot be picked
  std::set<int> namedBy;           // target kinds of cue rows that find the module by its address
  char letterRow;                  // what a letter row gives for it; 0: none
  char lightMode;                  // the light scene's mode; ' ': not listed
  std::string firstPresetControl;  // after the two module-address fields; "": none
};

const std::vector<ColumnCase>& columnCases() {
  static const std::vector<ColumnCase> cases = {
      // clang-format off
      // model   from      addresses of 3                                                sheet pos stride poll         menu entry    named by                                   letter light first preset
      {"QVR637", "QVR637", {19, 20, 21, 22, 23, 24},                                     'D',  16, 31,    Poll::Relay, kEntryRelay,  {kTargetRelay, kTargetRelayOrIrLetter},    'R',   'R',  "RelFun(1)"},
      {"QVD174", "QVD174", {4},                                                          'A',  16, 36,    Poll::Level, kEntryDimmer, {kTargetDimmer, kTargetLevelOrUnitLetter}, 'D',   'D',  "StmFun(1)"},
      {"QVD259", "QVD259", {7, 8},                                                       'A',  16, 36,    Poll::Level, kEntryDimmer, {kTargetDimmer, kTargetLevelOrUnitLetter}, 'D',   'D',  "StmFun(1)"},
      {"QVA243", "QVA243", {7, 8},                                                       'A',  16, 36,    Poll::Level, kEntryDimmer, {kTargetDimmer, kTargetLevelOrUnitLetter}, 'D',   'D',  "StmFun(1)"},
      {"QVT186", "QVT186", {4},                                                          'A',  16, 36,    Poll::Level, kEntryDimmer, {kTargetDimmer, kTargetLevelOrUnitLetter}, 'D',   'D',  "StmFun(1)"},
      {"QVT193", "QVT193", {4},                                                          'A',  16, 36,    Poll::Level, kEntryDimmer, {kTargetDimmer, kTargetLevelOrUnitLetter}, 'D',   'D',  "StmFun(1)"},
      {"QVF278", "QVF278", {7, 8},                                                       'A',  16, 36,    Poll::Level, kEntryDimmer, {kTargetDimmer, kTargetLevelOrUnitLetter}, 'D',   'D',  "StmFun(1)"},
      // The climate controller has addresses but no cue row or light scene reaches it.
      {"QVM147", "QVM147", {4},                                                          'A',  16, 36,    Poll::None,  kEntryDimmer, {},                                        0,     ' ',  ""},
      {"QVB135", "QVB135", {4},                                                          'A',  16, 37,    Poll::Level, kEntryDimmer, {kTargetDimmer, kTargetLevelOrUnitLetter}, 'D',   'D',  "StmFun(1)"},
      // Lowered to 1 so that the fifteenth group stays within 32.
      {"QVF162", "QVF162", {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}, 'A',  18, 36,    Poll::Level, kEntryDimmer, {kTargetDimmer, kTargetLevelOrUnitLetter}, 'D',   'D',  "StmFun(1)"},
      {"QVW281", "QVW281", {7, 8},                                                       'D',  16, 24,    Poll::None,  kEntryIr,     {kTargetIr, kTargetRelayOrIrLetter},       'W',   ' ',  ""},
      {"QVE154", "QVE154", {},                                                           'D',  18, 0,     Poll::None,  kEntryScene,  {kTargetScene, kTargetLevelOrUnitLetter},  'E',   ' ',  "OvlBoot"},
      // Model names the table does not know: the kind letter decides, as for the family (the
      // DALI record under another "F" name is read as a fluorescent dimmer), except that no
      // module address is worked out for them: the editor, the only place that asks, opens
      // known models only.
      {"QVR999", "QVR637", {},                                                           'D',  16, 31,    Poll::Relay, kEntryRelay,  {kTargetRelay, kTargetRelayOrIrLetter},    'R',   'R',  "RelFun(1)"},
      {"QVF199", "QVF162", {},                                                           'A',  16, 36,    Poll::Level, kEntryDimmer, {kTargetDimmer, kTargetLevelOrUnitLetter}, 'D',   'D',  "StmFun(1)"},
      {"QVD299", "QVD259", {},                                                           'A',  16, 36,    Poll::Level, kEntryDimmer, {},                                        0,     'D',  "StmFun(1)"},
      {"QVX637", "QVR637", {},                                                           0,    0,  0,     Poll::None,  -1,           {},                                        0,     ' ',  ""},
      // clang-format on
  };
  return cases;
}

std::string recordOf(const ColumnCase& c) {
  std::string record = test::demoRecordOfModel(c.fromModel);
  record.replace(kModelPos - 1, kModelWidth, c.model);
  return record;
}

std::string name(const testing::TestParamInfo<ColumnCase>& info) {
  return info.param.model;
}

class ModelColumns : public testing::TestWithParam<ColumnCase> {};

TEST_P(ModelColumns, ModuleAddressGivesTheChannelAddresses) {
  const ColumnCase& c = GetParam();
  EXPECT_EQ(channelAddressesFor(c.model, 3, 15).addresses, c.addressesOfThree);
}

TEST_P(ModelColumns, AddressCheckReadsEachChannelWhereItsBlockKeepsIt) {
  const ColumnCase& c = GetParam();
  const std::string record = recordOf(c);
  ASSERT_EQ(field(record, kModelPos, kModelWidth), c.model);
  const std::vector<RecordChannel> channels = recordChannels(record);
  if (c.sheet == 0) {
    EXPECT_TRUE(channels.empty());
    return;
  }
  ASSERT_FALSE(channels.empty());
  int compared = 0;
  for (const RecordChannel& ch : channels) {
    EXPECT_EQ(ch.sheet, c.sheet) << ch.number;
    if (ch.damaged || ch.address == "00") continue;
    EXPECT_EQ(ch.address, field(record, c.firstAddressPos + c.addressStride * (ch.number - 1), 2))
        << ch.number;
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

TEST_P(ModelColumns, LocatePollsTheChannelsOfItsKind) {
  const ColumnCase& c = GetParam();
  TreeNode node;
  node.tag = "ONL" + recordOf(c);
  const std::vector<LocatePoll> polls = locatePolls(node, 7);
  if (c.poll == Poll::None) {
    EXPECT_TRUE(polls.empty());
    return;
  }
  ASSERT_FALSE(polls.empty());
  for (const LocatePoll& p : polls) {
    EXPECT_EQ(p.relay, c.poll == Poll::Relay);
    EXPECT_EQ(p.query.substr(0, 6), c.poll == Poll::Relay ? "JINA?d" : "JINA?f");
  }
}

TEST_P(ModelColumns, CueRowMenuOffersItsKind) {
  const ColumnCase& c = GetParam();
  const TargetMenu menu = targetMenu(recordOf(c));
  EXPECT_EQ(menu.pickable, c.menuEntry >= 0);
  if (c.menuEntry >= 0) {
    EXPECT_EQ(menu.typeEntry, c.menuEntry);
  }
}

// A tree whose top node "Bus" holds the module in its model group.
struct OneModuleTree {
  explicit OneModuleTree(const std::string& record) {
    const int top = tree.add(0, "ORV", "Bus", "ORV");
    const int group = tree.add(top, "group", field(record, kModelPos, kModelWidth), "SLO");
    tree.add(group, "module", field(record, 1, 5), "ONL" + record, 1);
  }
  DeviceTree tree;
};

TEST_P(ModelColumns, CueRowsOfItsKindsFindIt) {
  const ColumnCase& c = GetParam();
  const std::string record = recordOf(c);
  const OneModuleTree t(record);
  const DeviceRecord r(record);
  const int bank = r.bank().digit - '0';
  const int address = c.menuEntry == kEntryScene ? r.unitAddress() : r.address(1).value;
  const TargetNames names(t.tree, "Bus");
  for (const int kind : {kTargetDimmer, kTargetRelay, kTargetIr, kTargetScene,
                         kTargetLevelOrUnitLetter, kTargetRelayOrIrLetter}) {
    const std::string walked = NajdiJmeno(t.tree, bank, address, kind, "Bus", 1);
    EXPECT_EQ(walked != kNotExist, c.namedBy.contains(kind)) << kind;
    EXPECT_EQ(names.name(bank, address, kind, 1), walked) << kind;
    if (kind > 99 && c.namedBy.contains(kind)) {
      EXPECT_EQ(walked, std::string(1, c.letterRow));
    }
  }
}

TEST_P(ModelColumns, LightSceneListsTheChannelsItPolls) {
  const ColumnCase& c = GetParam();
  const OneModuleTree t(recordOf(c));
  const std::vector<ChannelEntry> list = channelList(t.tree);
  if (c.lightMode == ' ') {
    EXPECT_TRUE(list.empty());
    return;
  }
  ASSERT_FALSE(list.empty());
  for (const ChannelEntry& e : list) EXPECT_EQ(e.mode, c.lightMode);
}

TEST_P(ModelColumns, PresetsCarryTheControlsOfItsPanel) {
  const ColumnCase& c = GetParam();
  const std::vector<PresetField> fields = presetFields(c.model, '5');
  ASSERT_GE(fields.size(), 2u);
  EXPECT_EQ(fields.size() > 2 ? fields[2].control : std::string(), c.firstPresetControl);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ModelColumns, testing::ValuesIn(columnCases()), name);

TEST(ModelColumnsTable, EveryRowOfTheTableHasACase) {
  std::set<std::string> covered;
  for (const ColumnCase& c : columnCases()) covered.insert(c.model);
  for (const ModelTraits& row : allModelTraits())
    EXPECT_TRUE(covered.contains(std::string(row.model))) << row.model;
}

TEST(ModelColumnsTable, AKnownModelIsItsOwnRowAnUnknownOneItsFamilysFirst) {
  for (const ModelTraits& row : allModelTraits()) {
    EXPECT_EQ(&familyTraits(row.model), &row) << row.model;
    const ModelTraits& first = kindTraits(row.kindLetter());
    EXPECT_EQ(first.kindLetter(), row.kindLetter());
    EXPECT_LE(&first, &row) << row.model;  // the first of its letter in table order
    std::string other(row.model);
    other.replace(3, 3, "999");
    EXPECT_EQ(&familyTraits(other), &first) << other;
  }
  for (const std::string_view model : {"QVZ637", "QV", "", "Q"})
    EXPECT_FALSE(familyTraits(model).known()) << model;
  EXPECT_FALSE(kindTraits(' ').known());
}

}  // namespace
}  // namespace orv
