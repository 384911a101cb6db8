/*
 * Checks the model traits table against the properties expected of each model, its row order
 * against the layout table's model list, and the empty row an unknown model name gets. The first
 * test also derives each model's channel digit and type code from the characters of its name. The
 * last test builds firmware characters from a major and minor version and compares the function
 * choices offered for each model and firmware, item data and text numbers in order.
 */
#include "records/ModelTraits.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "records/RecordLayout.h"
#include "text/LanguageData.h"

namespace orv {
namespace {

// What the documents say of each model: kind letter, blocks, panel set, address range
// (0: left as it is), help topic (0: contents) and tree picture on the bus.
struct TraitsCase {
  std::string_view model;
  char kindLetter;
  BlockKind blockKind;
  PanelSet panelSet;
  int addressRange;
  int helpTopic;
  int picture;
};

// Each row names a distinct model, so equal counts plus a successful lookup of every row leave no
// table row untested.
const TraitsCase kTraits[] = {
    {kModelRelay, 'R', BlockKind::Relay, kPanelsRelay, 15, 11, 1},
    {kModelDimmer, 'D', BlockKind::Dimmer, kPanelsPercent, 31, 12, 2},
    {kModelDimmer2, 'D', BlockKind::Dimmer, kPanelsPercent, 15, 13, 3},
    {kModelAnalogOutput, 'A', BlockKind::Dimmer, kPanelsPercent, 15, 15, 3},
    {kModelDimmerT186, 'T', BlockKind::Dimmer, kPanelsPercent, 31, 0, 2},
    {kModelDimmerT193, 'T', BlockKind::Dimmer, kPanelsPercent, 31, 0, 2},
    {kModelFluorescent, 'F', BlockKind::Dimmer, kPanelsPercent, 15, 14, 3},
    {kModelClimate, 'M', BlockKind::Climate, kPanelsClimate, 31, 12, 2},
    {kModelAmplifier, 'B', BlockKind::Amplifier, kPanelsPercent, 31, 0, 2},
    {kModelDaliGateway, 'F', BlockKind::DaliGroup, kPanelsDali, 31, 14, 3},
    {kModelIrInterface, 'W', BlockKind::IrChannel, kPanelsIr, 47, 0, 5},
    {kModelControlUnit, 'E', BlockKind::KeyArea, kPanelsControlUnit, 0, 16, 4},
};

TEST(ModelTraits, OneRowPerModelWithItsTraits) {
  // Only the counts are compared here; the order of the table is checked by the next test.
  ASSERT_EQ(allModelTraits().size(), std::size(kTraits));
  for (const TraitsCase& c : kTraits) {
    const ModelTraits& t = modelTraits(c.model);
    ASSERT_TRUE(t.known()) << c.model;
    EXPECT_EQ(t.model, c.model);
    EXPECT_EQ(t.kindLetter(), c.kindLetter) << c.model;
    // For a six-character name such as QVR637, index 3 gives the channel digit 6 and substr(2, 2)
    // gives the type code R6.
    EXPECT_EQ(t.channelDigit(), c.model[3] - '0') << c.model;
    EXPECT_EQ(t.typeCode(), c.model.substr(2, 2)) << c.model;
    EXPECT_EQ(t.blockKind, c.blockKind) << c.model;
    EXPECT_EQ(t.panelSet, c.panelSet) << c.model;
    EXPECT_EQ(t.addressRange, c.addressRange) << c.model;
    EXPECT_EQ(t.helpTopic, c.helpTopic) << c.model;
    EXPECT_EQ(t.picture, c.picture) << c.model;
  }
}

TEST(ModelTraits, TableOrderIsTheLayoutTablesModelList) {
  std::vector<std::string> rows;
  for (const ModelTraits& t : allModelTraits()) rows.emplace_back(t.model);
  EXPECT_EQ(rows, knownModels());
  // The set drops repeats, so equal sizes mean no model appears in two rows.
  EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size());
}

// The level models share 31 addresses among their channels.
TEST(ModelTraits, LevelModelsShareTheirAddressRangeAmongTheChannels) {
  for (const ModelTraits& t : allModelTraits()) {
    const bool levels =
        t.panelSet == kPanelsPercent || t.panelSet == kPanelsDali || t.panelSet == kPanelsClimate;
    if (!levels) continue;
    // Integer division: a channel digit of 1 keeps all 31 addresses, a digit of 2 gives 31 / 2 =
    // 15.
    EXPECT_EQ(t.addressRange, 31 / t.channelDigit()) << t.model;
  }
}

TEST(ModelTraits, UnknownModelHasAnEmptyRow) {
  // The lookup must match the whole name exactly: a wrong letter, an empty name, one character
  // short, one too many and lower case all miss.
  for (std::string_view model : {"QVX999", "", "QVR63", "QVR6377", "qvr637"}) {
    const ModelTraits& t = modelTraits(model);
    EXPECT_FALSE(t.known()) << model;
    EXPECT_EQ(t.blockKind, BlockKind::None) << model;
    EXPECT_EQ(t.panelSet, kPanelsNone) << model;
    EXPECT_EQ(t.addressRange, 0) << model;
    // The ';' firmware character is 32 + 16 + 11 = 59, firmware 1.11, which would offer functions
    // to any known model.
    EXPECT_TRUE(functionChoices(t, ';').empty()) << model;
  }
}

// ---- Function lists by firmware -----------------------------------------------------------

constexpr char firmwareChar(int major, int minor) {
  // Major version in steps of 16, minor added: 1.11 gives 59 (';') and 2.00 gives 64 ('@'), so
  // minors 0 to 15 keep every version distinct.
  return static_cast<char>(32 + 16 * major + minor);
}

struct FunctionCase {
  std::string_view model;
  char firmware;
  // itemData and texts are parallel: entry i of each describes the same choice.
  std::vector<int> itemData;
  std::vector<int> texts;
};

// The dimmer gains item 4 at 1.06, the analog output gains item 5 (not 4) at 1.03, the climate
// controller offers only items 5 and 6, and the IR interface and control unit offer none.
const FunctionCase kFunctions[] = {
    {kModelRelay,
     firmwareChar(1, 11),
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
     {160, 161, 162, 163, 164, 165, 166, 167, 168, 169}},
    {kModelDimmer, firmwareChar(1, 5), {0, 1, 2, 3}, {30, 31, 32, 33}},
    {kModelDimmer, firmwareChar(1, 6), {0, 1, 2, 3, 4}, {30, 31, 32, 33, 34}},
    {kModelDimmer, firmwareChar(2, 0), {0, 1, 2, 3, 4}, {30, 31, 32, 33, 34}},
    {kModelAnalogOutput, firmwareChar(1, 2), {0, 1, 2, 3}, {30, 31, 32, 33}},
    {kModelAnalogOutput, firmwareChar(1, 3), {0, 1, 2, 3, 5}, {30, 31, 32, 33, 35}},
    {kModelDimmer2, firmwareChar(1, 15), {0, 1, 2, 3}, {30, 31, 32, 33}},
    {kModelFluorescent, firmwareChar(1, 6), {0, 1, 2, 3}, {30, 31, 32, 33}},
    {kModelClimate, firmwareChar(1, 0), {5, 6}, {31, 32}},
    {kModelAmplifier, firmwareChar(1, 6), {0, 1, 2, 3}, {30, 31, 32, 33}},
    {kModelDaliGateway, firmwareChar(1, 10), {0, 1, 2, 3}, {30, 31, 32, 33}},
    {kModelIrInterface, firmwareChar(1, 10), {}, {}},
    {kModelControlUnit, firmwareChar(2, 0), {}, {}},
};

TEST(ModelTraits, FunctionListsFollowModelAndFirmware) {
  for (const FunctionCase& c : kFunctions) {
    std::vector<int> itemData;
    std::vector<int> texts;
    // Order matters: the collected vectors are compared element by element with the expected
    // lists.
    for (const FunctionChoice& f : functionChoices(modelTraits(c.model), c.firmware)) {
      itemData.push_back(f.itemData);
      texts.push_back(f.text);
    }
    EXPECT_EQ(itemData, c.itemData) << c.model << " " << c.firmware;
    EXPECT_EQ(texts, c.texts) << c.model << " " << c.firmware;
  }
}

}  // namespace
}  // namespace orv
