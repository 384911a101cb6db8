// The editor panels behind the editor host's interface: the models they apply to, values shown
// and taken as previous values without any record, and the fields the control unit and IR
// panels write back as stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "controlunit/UnitCodec.h"
#include "controlunit/ui/ControlUnitPanel.h"
#include "editors/ui/DaliGroupPanel.h"
#include "editors/ui/HeaderPanel.h"
#include "editors/ui/LevelPanel.h"
#include "editors/ui/RelayPanel.h"
#include "infrared/IrCodec.h"
#include "infrared/ui/IrPanel.h"
#include "records/Download.h"
#include "records/ModuleValues.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

std::string demoRecord(std::string_view model) {
  return test::demoRecordOfModel(std::string(model));
}

// Values of a model with every block whole, as decoding a whole record gives them.
ModuleEditorValues wholeValues(std::string_view model, char firmware) {
  ModuleEditorValues v;
  v.model = std::string(model);
  v.firmware = firmware;
  v.choices.functions = functionChoices(modelTraits(model), firmware);
  v.fit = {true, 15, true};
  return v;
}

// The level rows of values made up for a model (the DALI gateway's are part of its own values).
LevelValues& levelRowsOf(ModuleEditorValues& v) {
  return levelValuesToFill(v, modelTraits(v.model).blockKind);
}

// Every panel of the editor area under one root, as the window registers them (public: the
// case tables reach them).
class ModuleEditorTest : public ::testing::Test {
 public:
  QWidget root;
  HeaderPanel* header = new HeaderPanel(&root);
  RelayPanel* relay = new RelayPanel(&root);
  LevelPanel* level = new LevelPanel(&root);
  DaliGroupPanel* groups = new DaliGroupPanel(&root);
  ControlUnitPanel* unit = new ControlUnitPanel(&root);
  IrPanel* ir = new IrPanel(&root);
};

// ---- Models --------------------------------------------------------------------------------

TEST_F(ModuleEditorTest, PanelsApplyToTheirModels) {
  // H header, R relay rows, L level rows, G DALI group list, C control unit, I IR interface.
  const struct {
    std::string_view model;
    const char* panels;
  } cases[] = {
      {kModelRelay, "HR"},
      {kModelDimmer, "HL"},
      {kModelDimmer2, "HL"},
      {kModelAnalogOutput, "HL"},
      {kModelDimmerT186, "HL"},
      {kModelDimmerT193, "HL"},
      {kModelFluorescent, "HL"},
      {kModelClimate, "HL"},
      {kModelAmplifier, "HL"},
      {kModelDaliGateway, "HLG"},
      {kModelIrInterface, "HI"},
      {kModelControlUnit, "HC"},
      {"QVX999", "H"},
      {"QVR63", "H"},
      {"", "H"},
  };
  const std::vector<std::pair<char, ModuleEditor*>> editors = {
      {'H', header}, {'R', relay}, {'L', level}, {'G', groups}, {'C', unit}, {'I', ir}};
  for (const auto& c : cases) {
    std::string applying;
    for (const auto& [letter, editor] : editors)
      if (editor->appliesTo(std::string(c.model))) applying += letter;
    EXPECT_EQ(applying, c.panels) << c.model;
  }
}

// ---- Values without a record ------------------------------------------------------------------

struct ClampCase {
  const char* label;
  std::string_view model;
  std::function<void(ModuleEditorValues&)> address;  // puts a record address above the box's
  std::function<ModuleEditor*(ModuleEditorTest&)> editor;
  std::function<QLineEdit*(ModuleEditorTest&)> box;
  QString shown;
  QString previous;
};

void PrintTo(const ClampCase& c, std::ostream* os) {
  *os << c.label;
}

class ModuleEditorClamp : public ModuleEditorTest,
                          public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ModuleEditorClamp, BoxesKeepShownAddressesInRangeAndMarkTheRecordsOnes) {
  const ClampCase& c = GetParam();
  ModuleEditorValues v = wholeValues(c.model, ';');
  levelRowsOf(v).shownRows = 2;
  c.address(v);
  ModuleEditor* editor = c.editor(*this);
  ASSERT_TRUE(editor->showPrevious(v));
  editor->showValues(v);
  QLineEdit* box = c.box(*this);
  EXPECT_EQ(box->text(), c.shown);
  EXPECT_EQ(previousValue(box), c.previous);
  EXPECT_TRUE(isMarked(box));
  EXPECT_EQ(box->toolTip(), qs(RE(82)) + c.previous);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, ModuleEditorClamp,
    ::testing::Values(
        ClampCase{
            "RelayRow", kModelRelay,
            [](ModuleEditorValues& v) { v.ownValuesToFill<RelayValues>().rows[2].address = 99; },
            [](ModuleEditorTest& t) -> ModuleEditor* { return t.relay; },
            [](ModuleEditorTest& t) { return t.relay->address(3); }, "96", "99"},
        ClampCase{"LevelRow", kModelDimmer2,
                  [](ModuleEditorValues& v) { levelRowsOf(v).rows[1].address = 40; },
                  [](ModuleEditorTest& t) -> ModuleEditor* { return t.level; },
                  [](ModuleEditorTest& t) { return t.level->address(2); }, "32", "40"},
        ClampCase{"DaliGroup", kModelDaliGateway,
                  [](ModuleEditorValues& v) {
                    v.ownValuesToFill<DaliGatewayValues>().groups[4].address = 45;
                  },
                  [](ModuleEditorTest& t) -> ModuleEditor* { return t.groups; },
                  [](ModuleEditorTest& t) { return t.groups->addressBox(5); }, "32", "45"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ModuleEditorTest, ChoicesComeFromTheValuesNotFromModelOrFirmware) {
  // Firmware 1.11 would offer everything; the values' choices are what counts.
  ModuleEditorValues v = wholeValues(kModelDaliGateway, ';');
  levelRowsOf(v).shownRows = 2;
  v.choices.functions = {{0, 30}, {3, 33}};
  v.choices.daliPowerShown = true;
  v.choices.daliPowerEnabled = false;
  v.ownValuesToFill<DaliGatewayValues>().inputListsEnabled = false;
  levelRowsOf(v).rows[0].function = 3;
  level->showValues(v);
  header->showValues(v);
  ASSERT_EQ(level->function(1)->count(), 2);
  EXPECT_EQ(level->function(1)->itemData(1).toInt(), 3);
  EXPECT_EQ(level->function(1)->itemText(1), qs(RE(33)));
  EXPECT_EQ(level->function(1)->currentIndex(), 1);
  EXPECT_FALSE(level->groupList(1)->isEnabled());
  EXPECT_FALSE(header->daliPower()->isHidden());
  EXPECT_FALSE(header->daliPower()->isEnabled());

  v.choices.daliPowerEnabled = true;
  v.ownValuesToFill<DaliGatewayValues>().inputListsEnabled = true;
  level->showValues(v);
  header->showValues(v);
  EXPECT_TRUE(level->groupList(1)->isEnabled());
  EXPECT_TRUE(header->daliPower()->isEnabled());

  ModuleEditorValues relayValues = wholeValues(kModelRelay, ';');
  for (const bool units : {false, true}) {
    relayValues.ownValuesToFill<RelayValues>().timeUnits = units;
    relay->showValues(relayValues);
    EXPECT_EQ(relay->firmware111(), units);
  }
}

TEST_F(ModuleEditorTest, PreviousValuesStopAtTheFirstBlockThatIsNotWhole) {
  ModuleEditorValues before = wholeValues(kModelRelay, ';');
  for (int k = 1; k <= kRelayRows; ++k)
    before.ownValuesToFill<RelayValues>().rows[k - 1].address = 10 * k;
  ASSERT_TRUE(relay->showPrevious(before));

  ModuleEditorValues cut = before;
  for (int k = 1; k <= kRelayRows; ++k)
    cut.ownValuesToFill<RelayValues>().rows[k - 1].address = 50 + k;
  cut.fit = {true, 3, false};
  EXPECT_FALSE(relay->showPrevious(cut));
  const char* expected[kRelayRows] = {"51", "52", "53", "40", "50", "60"};
  for (int k = 1; k <= kRelayRows; ++k)
    EXPECT_EQ(previousValue(relay->address(k)), expected[k - 1]) << k;

  // The gateway's inputs show groups 3 and 7: only the first input's block is whole.
  ModuleEditorValues gateway = wholeValues(kModelDaliGateway, ';');
  levelRowsOf(gateway).shownRows = 2;
  gateway.ownValuesToFill<DaliGatewayValues>().inputs.group1 = 3;
  gateway.ownValuesToFill<DaliGatewayValues>().inputs.group2 = 7;
  levelRowsOf(gateway).rows[0].minimum = 11;
  levelRowsOf(gateway).rows[1].minimum = 22;
  gateway.fit = {true, 5, false};
  EXPECT_FALSE(level->showPrevious(gateway));
  EXPECT_EQ(previousValue(level->level(1, 0)), "11");
  EXPECT_FALSE(hasPreviousValue(level->level(2, 0)));
  EXPECT_FALSE(hasPreviousValue(level->groupList(1)));

  // A header cut short keeps the previous values it had.
  ModuleEditorValues headerValues = wholeValues(kModelRelay, ';');
  headerValues.header.bank = 4;
  ASSERT_TRUE(header->showPrevious(headerValues));
  headerValues.header.bank = 6;
  headerValues.fit.header = false;
  EXPECT_TRUE(header->showPrevious(headerValues));
  EXPECT_EQ(previousValue(header->bank()), "4");
}

// ---- Fields written back as stored -----------------------------------------------------------

TEST_F(ModuleEditorTest, ControlUnitWritesItsHeaderFieldsBackAsStored) {
  std::string stored = demoRecord(kModelControlUnit);
  ASSERT_GE(stored.size(), 19u);
  stored[15] = '3';  // boot scene 3
  stored.replace(17, 2, "07");
  // The flag character: 1 no display, 2 no clock, 4 the daylight-saving changeover is off (that
  // box is the key panel's, tested with it).
  for (const char flags : {'0', '1', '3', '4', '5', '7'}) {
    stored[16] = flags;
    const ModuleEditorValues shown = decodeRecord(stored);
    header->showPrevious(shown);
    header->showValues(shown);
    ModuleEditorValues v;
    header->collect(v, stored);
    EXPECT_EQ(v.ownValuesOr<ControlUnitValues>().settings.bootScene, 3) << flags;
    EXPECT_EQ(v.ownValuesOr<ControlUnitValues>().settings.unitAddress, 7) << flags;
  }
  const ModuleEditorValues relay = decodeRecord(demoRecord(kModelRelay));
  header->showValues(relay);
  ModuleEditorValues untouched;
  untouched.ownValuesToFill<ControlUnitValues>().settings = {5, false, 9};
  header->collect(untouched, demoRecord(kModelRelay));
  EXPECT_EQ(untouched.ownValuesOr<ControlUnitValues>().settings.bootScene, 5);
  EXPECT_EQ(untouched.ownValuesOr<ControlUnitValues>().settings.unitAddress, 9);
}

// Every panel is asked to collect, in the host's order; a panel of another family leaves the
// model's own values as its panels collected them, so the download is the one of the record.
TEST_F(ModuleEditorTest, PanelsOfOtherFamiliesLeaveTheModelsValuesAlone) {
  const std::vector<ModuleEditor*> hostOrder = {header, relay, level, groups, unit, ir};
  for (std::string_view model : {kModelRelay, kModelDimmer2, kModelAmplifier, kModelClimate,
                                 kModelDaliGateway, kModelIrInterface}) {
    const std::string stored = demoRecord(model);
    const ModuleEditorValues shown = decodeRecord(stored, RelayPanel::numberFormat());
    for (ModuleEditor* editor : hostOrder) {
      if (!editor->appliesTo(std::string(model))) continue;
      editor->showPrevious(shown);
      editor->showValues(shown);
    }
    ModuleEditorValues collected;
    collected.model = std::string(model);
    collected.firmware = shown.firmware;
    collected.format = shown.format;
    for (ModuleEditor* editor : hostOrder) editor->collect(collected, stored);
    EXPECT_EQ(downloadCommands(collected), downloadCommands(shown)) << model;
  }
}

TEST_F(ModuleEditorTest, IrPanelCollectsTheChannelsItShows) {
  std::string stored = demoRecord(kModelIrInterface);
  ASSERT_GE(stored.size(), 63u);
  stored.replace(15, 2, "12");
  stored.replace(39, 2, "13");
  const ModuleEditorValues shown = decodeRecord(stored);
  ir->showPrevious(shown);
  ir->showValues(shown);
  ModuleEditorValues v;
  ir->collect(v, stored);
  const IrValues collected = irValuesOf(v);
  EXPECT_EQ(collected.channels[0].address, 12);
  EXPECT_EQ(collected.channels[1].address, 13);
  EXPECT_EQ(collected.channels[1].name, "Projektor");
  EXPECT_EQ(collected.list, irValuesOf(shown).list);
}

}  // namespace
}  // namespace orv
