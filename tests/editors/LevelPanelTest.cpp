// The level rows on the offscreen platform, driven by QTest input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <array>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "PanelFixture.h"
#include "editors/ui/LevelPanel.h"
#include "records/DeviceRecord.h"
#include "records/Encoders.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "text/Cp1250.h"
#include "text/Texts.h"
#include "tree/PanelSets.h"
#include "widgets/ChangeMarks.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

// Serial number placed at the front of every LevelRecord and after the command character in
// command(). The expected writes and encodings are built with it, so it must match what the
// records carry.
constexpr const char* kSerial = "12345";
// Level index 0 for panel.level and panel.slider. Caption and unit widgets of the levels use 2 +
// index, so captions 2, 3 and 4 belong to minimum, intermediate and maximum.
constexpr int kMin = 0;
constexpr int kInter = 1;
constexpr int kMax = 2;

// Adding 100 and dropping the first character pads to two digits: 5 gives "105" and then "05", 12
// gives "112" and then "12". This holds only for 0 to 99, which covers the channel numbers passed
// here.
std::string twoDigits(int n) {
  return std::to_string(100 + n).substr(1);
}

// A record of a model with levels, built field by field. Every channel (group) k has address k,
// function "dimmer", levels 10/50/90, fades 015/04 and no name; the climate controller has
// "toggle" and 18/26 degrees; the amplifier room A, "Stream 1"; the DALI gateway groups 1 and 2
// on its inputs, group 2 marked for input 2.
class LevelRecord {
 public:
  // The header is serial, model, firmware character and "012". It is parsed once so that the
  // layout of the model is known, then padded and parsed again. Every block is filled with known
  // values, so each test only overrides the fields it checks.
  LevelRecord(const std::string& model, char firmware)
      : rec_(std::string(kSerial) + model + firmware + "012") {
    std::string text = rec_.text();
    // Pads the text to the full record length with spaces, so that every block and name position
    // that set() and name() later write already exists.
    text.resize(rec_.layout().length, ' ');
    // The record is rebuilt from the padded text because later field writes go through rec_, not
    // through the local string.
    rec_ = DeviceRecord(text);
    // The block kind from the layout picks the defaults, so one constructor serves dimmers,
    // climate controllers, amplifiers and DALI gateways alike.
    const BlockKind kind = rec_.layout().blockKind;
    for (int k = 1; k <= rec_.layout().channels; ++k) {
      // Row k gets address k, which later lets setModuleAddress results be checked for marks
      // against k.
      address(k, twoDigits(k));
      if (kind == BlockKind::Climate)
        function(k, '1').levels(k, "18", "00", "26").fades(k, "000", "00");
      else
        function(k, '3').levels(k, "10", "50", "90").fades(k, "015", "04");
      // Amplifier blocks also carry a room and input character; "0" is the start value the
      // amplifier cases override with "B".
      if (kind == BlockKind::Amplifier) set(k, BlockField::RoomInput, "0");
    }
    // Assigns groups 1 and 2 to the two inputs and gives group 2 the function character 'C', the
    // mark of input 2 used by the DALI cases.
    if (kind == BlockKind::DaliGroup) inputs("12").function(2, 'C');
  }
  // Writes one field of block k through DeviceRecord::set and returns the builder, so calls chain
  // as in function(k, '2').levels(k, ...).
  LevelRecord& set(int k, BlockField f, const std::string& value) {
    rec_.set(k, f, value);
    return *this;
  }
  LevelRecord& address(int k, const std::string& a) { return set(k, BlockField::Address, a); }
  // The function is one character in the record, for example '3' for the rows the tests call
  // "dimmer".
  LevelRecord& function(int k, char f) { return set(k, BlockField::Function, std::string(1, f)); }
  LevelRecord& levels(int k, const std::string& minimum, const std::string& inter,
                      const std::string& maximum) {
    set(k, BlockField::Minimum, minimum);
    set(k, BlockField::Inter, inter);
    // Returning the last set() keeps the chain; the three levels are written as separate fields,
    // so any of them can hold damaged text such as "x1".
    return set(k, BlockField::Maximum, maximum);
  }
  LevelRecord& fades(int k, const std::string& shortFade, const std::string& longFade) {
    set(k, BlockField::FadeShort, shortFade);
    return set(k, BlockField::FadeLong, longFade);
  }
  // Names are not block fields, so the raw text is edited at the name position of channel k.
  // ZAROVNEJ sizes the text to kNameWidth, and the record is then parsed again.
  LevelRecord& name(int k, const std::string& n) {
    std::string text = rec_.text();
    setField(text, rec_.layout().namePos(k), ZAROVNEJ(n, kNameWidth));
    rec_ = DeviceRecord(text);
    return *this;
  }
  // QVF162: the two assignment characters at positions 16 and 17.
  LevelRecord& inputs(const std::string& groups) {
    // Writes the two group characters starting at kDaliInput1Pos and reparses, the same way name()
    // does; groups is expected to be two characters, one per input.
    std::string text = rec_.text();
    setField(text, kDaliInput1Pos, groups);
    rec_ = DeviceRecord(text);
    return *this;
  }
  // The finished record text that loadBoth, load and loadPrevious take.
  std::string text() const { return rec_.text(); }

 private:
  DeviceRecord rec_;
};

// Demo record of a model; an unknown model is caught by the ASSERT_FALSE(text.empty()) in the
// round-trip test.
std::string demoRecord(const std::string& model) {
  return test::demoRecordOfModel(model);
}

// A module write as the link gets it: command character, serial number, STX, data.
std::string command(char c, const std::string& data) {
  // For example command('R', "0630...") gives "R12345", STX, then the data. The prefix is 1 + 5 +
  // 1 = 7 characters, which is why encodings are cut with substr(7) before being compared with
  // block data.
  return std::string(1, c) + kSerial + '\x02' + data;
}

// A live level frame: SOH, "f", the level, "0", STX, the bank, a run of "/", "3", ETB, ETX.
std::string levelFrame(const std::string& level, char bankDigit, int slashes) {
  // For instance levelFrame("75", '3', 5) is SOH "f75" "0" STX "3" "/////" "3" ETB ETX. That is
  // the frame expected for address 6 in bank 3, with address minus one slashes.
  return std::string(1, '\x01') + "f" + level + '0' + '\x02' + bankDigit +
         std::string(slashes, '/') + '3' + "\x17\x03";
}

// The answer to a level query whose characters 10 and 11 are the level.
std::string levelAnswer(const std::string& level) {
  // SOH and eight filler letters occupy indexes 0 to 8, so the level lands at indexes 9 and 10,
  // the tenth and eleventh characters.
  return std::string("\x01") + "abcdefgh" + level + "\x17\x03";
}

// Fixture that gives the panel a FunctionBus whose callbacks only record what the panel sends,
// writes, asks and stores. Tests then steer the answers through conflicts, acknowledge, bank and
// answers.
class LevelPanelTest : public PanelFixture<LevelPanel> {
 protected:
  void SetUp() override {
    // Czech locale makes the decimal separator a comma, which the expected fade texts such as
    // "1,5" rely on; the fade cases switch it per case.
    setLocale(QLocale::Czech);
    // The panel asks for conflicts before going on line; setting conflicts to true keeps a row off
    // line.
    bus.onConflicts = [this] { return conflicts; };
    bus.onSend = [this](const std::string& frame) { sent.push_back(frame); };
    // Each module write is recorded and answered with acknowledge. Setting it false makes the
    // panel treat the write as failed and skip its stores.
    bus.onWrite = [this](const std::string& command) {
      writes.push_back(command);
      return acknowledge;
    };
    // Queries are recorded and answered from the answers map; a query with no entry is answered
    // with an empty string.
    bus.onQuery = [this](const std::string& q) {
      queries.push_back(q);
      const auto found = answers.find(q);
      return found == answers.end() ? std::string() : found->second;
    };
    bus.onBank = [this] { return bank; };
    bus.onMessage = [this](const std::string& text) { messages.push_back(text); };
    // A stored Minimum is remembered, and the following Maximum store of the block completes one
    // {block, minimum, maximum} entry in opened. Minimum must therefore come before Maximum, and
    // std::stoi throws on non-numeric values.
    bus.onStore = [this](int block, BlockField field, const std::string& value) {
      if (field == BlockField::Minimum) openedMinimum = std::stoi(value);
      if (field == BlockField::Maximum) opened.push_back({block, openedMinimum, std::stoi(value)});
    };
    // The services are set before the panel is shown, so every handler that reaches the bus finds
    // it.
    panel.setServices(&bus);
    panel.resize(760, 560);
    // Showing the panel lets focus changes and QTest key input reach its widgets, which the entry
    // and leave cases depend on.
    panel.show();
  }
  // Empties the box first, so that a typed text never meets the old one.
  static void retype(QLineEdit* box, const QString& keys) {
    // Selecting all and pressing Backspace clears the box through key input. The panel then sees
    // an edit, and the typed keys never append to the old digits.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, keys);
  }

  // Gives the focus to a box, types into it and leaves it for another box.
  void typeAndLeave(QLineEdit* box, const QString& keys, QWidget* next) {
    // Focus moves in and out of the box so that the handlers the panel runs on leaving a box
    // (clamping, duplicate checks, formatting) take effect.
    box->setFocus();
    retype(box, keys);
    next->setFocus();
    // Queued focus events are handled before the caller checks texts, messages or focus.
    QApplication::processEvents();
  }

  // Looks an entry up by its item data, the function code, not by position, because lists of
  // different models order and number their entries differently.
  static void chooseCode(QComboBox* list, int code) {
    const int index = list->findData(code);
    // ASSERT in a void helper only returns from the helper; the test goes on, with the failure
    // recorded.
    ASSERT_GE(index, 0) << code;
    list->setCurrentIndex(index);
  }

  // Texts of the three level boxes of row k, in the order minimum, intermediate, maximum.
  std::array<QString, 3> levelTexts(int k) const {
    return {panel.level(k, kMin)->text(), panel.level(k, kInter)->text(),
            panel.level(k, kMax)->text()};
  }
  // Slider values of row k in the same order as levelTexts, so the two can be compared with one
  // expected array.
  std::array<int, 3> sliderValues(int k) const {
    return {panel.slider(k, kMin)->value(), panel.slider(k, kInter)->value(),
            panel.slider(k, kMax)->value()};
  }

  // Bus handed to the panel; its callbacks are set in SetUp and write into the fields below.
  FunctionBus bus;
  // Answer to the conflicts question; false lets rows go on line.
  bool conflicts = false;
  // Acknowledgement returned for every write until a test sets it to false.
  bool acknowledge = true;
  // Bank returned by onBank; LevelOnLineTest sets 3, which shows up in the level frames.
  int bank = 0;
  // Query text to answer; queries that are not found get an empty answer.
  std::map<std::string, std::string> answers;
  // Live level frames sent while a row is on line.
  std::vector<std::string> sent;
  // Full module writes, compared with command() strings or KodStm encodings.
  std::vector<std::string> writes;
  std::vector<std::string> queries;
  // Messages shown to the user, compared as text numbers through RE().
  std::vector<std::string> messages;
  std::vector<std::array<int, 3>> opened;  // block, minimum and maximum stored on opening
  // Minimum of the last Minimum store, kept until the Maximum store of the same block adds the
  // entry to opened; -1 before any store.
  int openedMinimum = -1;
};

// ---- Functions ---------------------------------------------------------------------------

struct FunctionListCase {
  // Name of the generated test, printed by PrintTo and used as the instance suffix.
  const char* label;
  const char* model;
  char firmware;
  // Codes expected as item data, position by position.
  std::vector<int> codes;  // item data in list order
  // Language text numbers; each is turned into a string with RE and qs before the comparison.
  std::vector<int> texts;  // language text of each entry
};
// Makes gtest print only the label instead of a byte dump of the struct.
void PrintTo(const FunctionListCase& c, std::ostream* os) {
  *os << c.label;
}

class LevelFunctionList : public LevelPanelTest,
                          public ::testing::WithParamInterface<FunctionListCase> {};

// Every row of the model must offer the same codes and texts in the same order; a row that differs
// is named in the failure output.
TEST_P(LevelFunctionList, OffersTheModelsFunctions) {
  const FunctionListCase& c = GetParam();
  loadBoth(LevelRecord(c.model, c.firmware).text());
  // Guards against a layout with no channels, in which case the loop below would check nothing.
  ASSERT_GE(panel.channelCount(), 1);
  for (int k = 1; k <= panel.channelCount(); ++k) {
    QComboBox* list = panel.function(k);
    std::vector<int> codes;
    std::vector<QString> texts;
    for (int i = 0; i < list->count(); ++i) {
      codes.push_back(list->itemData(i).toInt());
      texts.push_back(list->itemText(i));
    }
    std::vector<QString> expectedTexts;
    for (const int t : c.texts) expectedTexts.push_back(qs(RE(t)));
    EXPECT_EQ(codes, c.codes) << "row " << k;
    EXPECT_EQ(texts, expectedTexts) << "row " << k;
  }
}

// Codes 0 to 3 offered by most models; with kBasicTexts each code shows text 30 + code.
const std::vector<int> kBasicCodes = {0, 1, 2, 3};
const std::vector<int> kBasicTexts = {30, 31, 32, 33};

// QVD174 from firmware '6' adds code 4, QVA243 from '3' adds code 5. QVM147 offers only codes 5
// and 6, with texts 31 and 32, so code and text number differ there.
INSTANTIATE_TEST_SUITE_P(
    Models, LevelFunctionList,
    ::testing::Values(
        FunctionListCase{"QVD259", "QVD259", '4', kBasicCodes, kBasicTexts},
        FunctionListCase{"QVT186", "QVT186", '2', kBasicCodes, kBasicTexts},
        FunctionListCase{"QVT193", "QVT193", '2', kBasicCodes, kBasicTexts},
        FunctionListCase{"QVF278", "QVF278", '1', kBasicCodes, kBasicTexts},
        FunctionListCase{"QVD174Before106", "QVD174", '5', kBasicCodes, kBasicTexts},
        FunctionListCase{"QVD174From106", "QVD174", '6', {0, 1, 2, 3, 4}, {30, 31, 32, 33, 34}},
        FunctionListCase{"QVA243Before103", "QVA243", '2', kBasicCodes, kBasicTexts},
        FunctionListCase{"QVA243From103", "QVA243", '3', {0, 1, 2, 3, 5}, {30, 31, 32, 33, 35}},
        FunctionListCase{"QVB135", "QVB135", '2', kBasicCodes, kBasicTexts},
        FunctionListCase{"QVF162Inputs", "QVF162", ':', kBasicCodes, kBasicTexts},
        FunctionListCase{"QVM147", "QVM147", '2', {5, 6}, {31, 32}}),
    [](const auto& info) { return std::string(info.param.label); });

// Row 1 is loaded with recordFunction, the entry with item data code is chosen, and the expected
// visibility of the fade, intermediate and caption widgets is given.
struct VisibilityCase {
  const char* label;
  const char* model;
  char firmware;
  char recordFunction;  // the function character the row is loaded with
  int code;             // the entry chosen
  // Short fade box and its caption 5 are shown.
  bool shortFade;
  // Long fade box and its caption 6 are shown.
  bool longFade;
  // Intermediate level box, slider and caption 3 are shown.
  bool inter;
};
void PrintTo(const VisibilityCase& c, std::ostream* os) {
  *os << c.label;
}

class LevelFunctionVisibility : public LevelPanelTest,
                                public ::testing::WithParamInterface<VisibilityCase> {};

// In every case the loaded function character differs from the chosen code, so the list must be
// marked after the choice and unmarked once the loaded entry is chosen again.
TEST_P(LevelFunctionVisibility, FunctionShowsItsEditors) {
  const VisibilityCase& c = GetParam();
  loadBoth(LevelRecord(c.model, c.firmware).function(1, c.recordFunction).text());
  chooseCode(panel.function(1), c.code);
  // isHidden is the widget's own hidden flag, independent of whether a parent is visible.
  const auto shown = [](QWidget* w) { return !w->isHidden(); };
  EXPECT_EQ(shown(panel.shortFade(1)), c.shortFade);
  EXPECT_EQ(shown(panel.caption(1, 5)), c.shortFade);
  EXPECT_EQ(shown(panel.longFade(1)), c.longFade);
  EXPECT_EQ(shown(panel.caption(1, 6)), c.longFade);
  EXPECT_EQ(shown(panel.level(1, kInter)), c.inter);
  EXPECT_EQ(shown(panel.caption(1, 3)), c.inter);
  EXPECT_EQ(shown(panel.slider(1, kInter)), c.inter);
  // Minimum and maximum, with their sliders and captions 2 and 4, are shown whatever the function.
  for (const int j : {kMin, kMax}) {
    EXPECT_TRUE(shown(panel.level(1, j))) << j;
    EXPECT_TRUE(shown(panel.slider(1, j))) << j;
    EXPECT_TRUE(shown(panel.caption(1, 2 + j))) << j;
  }
  EXPECT_EQ(panel.values(1).function, c.code);
  EXPECT_TRUE(isMarked(panel.function(1)));
  // Back to the loaded function: no mark.
  chooseCode(panel.function(1), previousValue(panel.function(1)).toInt());
  EXPECT_FALSE(isMarked(panel.function(1)));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LevelFunctionVisibility,
    ::testing::Values(
        VisibilityCase{"NoAction", "QVA243", '3', '3', 0, false, false, false},
        VisibilityCase{"Toggle", "QVA243", '3', '3', 1, true, false, false},
        VisibilityCase{"SolidState", "QVA243", '3', '3', 2, true, false, true},
        VisibilityCase{"Dimmer", "QVA243", '3', '2', 3, true, true, false},
        VisibilityCase{"ThreeButton", "QVD174", '6', '3', 4, true, false, true},
        VisibilityCase{"FluorescentHidesFadesAndInter", "QVA243", '3', '2', 5, false, false, false},
        VisibilityCase{"ClimateToggle", "QVM147", '2', '2', 5, false, false, false},
        VisibilityCase{"ClimateSolidState", "QVM147", '2', '1', 6, false, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Row 2 is loaded as code 3 and changed to 1. Its tool tip is text 82 followed by text 33, the
// name of the loaded entry, and row 1 stays unmarked.
TEST_F(LevelPanelTest, ChangedFunctionShowsThePreviousEntryInItsToolTip) {
  loadBoth(LevelRecord("QVD259", '4').text());
  chooseCode(panel.function(2), 1);
  EXPECT_TRUE(isMarked(panel.function(2)));
  EXPECT_EQ(panel.function(2)->toolTip(), qs(RE(82) + RE(33)));
  EXPECT_FALSE(isMarked(panel.function(1)));
}

// ---- Levels ------------------------------------------------------------------------------

struct RangeCase {
  const char* label;
  const char* model;
  char firmware;
  int minimum;
  int maximum;
  int tick;
  // Unit is the last word; the spaces only pad and are removed by simplified().
  std::array<const char*, 3> captions;  // UTF-8
};
void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << c.label;
}

class LevelSliderRange : public LevelPanelTest, public ::testing::WithParamInterface<RangeCase> {};

// All three sliders of row 1 share range and tick interval, whether or not the intermediate one is
// shown.
TEST_P(LevelSliderRange, PanelSetGivesRangeTicksAndCaptions) {
  const RangeCase& c = GetParam();
  loadBoth(LevelRecord(c.model, c.firmware).text());
  for (int j = 0; j < 3; ++j) {
    QSlider* slider = panel.slider(1, j);
    EXPECT_EQ(slider->minimum(), c.minimum) << j;
    EXPECT_EQ(slider->maximum(), c.maximum) << j;
    EXPECT_EQ(slider->tickInterval(), c.tick) << j;
    // The label's words, then the unit after the box.
    EXPECT_EQ(panel.caption(1, 2 + j)->text() + " " + panel.unit(1, 2 + j)->text(),
              QString::fromUtf8(c.captions[j]).simplified())
        << j;
  }
}

// Captions of the 0 to 99 panel sets, one per slider.
constexpr std::array<const char*, 3> kPercentCaptions = {
    "Minimum:           %", "Inter:           %", "Maximum:           %"};

// Percent sets run 0 to 99 with ticks of 10; the climate set runs 16 to 31 with ticks of 1 and
// degree units.
INSTANTIATE_TEST_SUITE_P(
    PanelSets, LevelSliderRange,
    ::testing::Values(RangeCase{"Dimmer", "QVD259", '4', 0, 99, 10, kPercentCaptions},
                      RangeCase{"Amplifier", "QVB135", '2', 0, 99, 10, kPercentCaptions},
                      RangeCase{"DaliInputs", "QVF162", ':', 0, 99, 10, kPercentCaptions},
                      RangeCase{"Climate",
                                "QVM147",
                                '2',
                                16,
                                31,
                                1,
                                {"Minimum:           \u00B0C", "Inter:           \u00B0C",
                                 "Maximum:       \u00B0C"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The constructor gives climate rows the function character '1', which the panel shows as code 5.
// Only minimum and maximum are shown, and the single channel hides the second frame.
TEST_F(LevelPanelTest, ClimateShowsOnlyMinimumAndMaximumInDegrees) {
  loadBoth(LevelRecord("QVM147", '2').levels(1, "17", "00", "29").text());
  EXPECT_EQ(panel.panelSet(), kPanelsClimate);
  EXPECT_EQ(panel.level(1, kMin)->text(), "17");
  EXPECT_EQ(panel.level(1, kMax)->text(), "29");
  EXPECT_EQ(panel.slider(1, kMin)->value(), 17);
  EXPECT_EQ(panel.slider(1, kMax)->value(), 29);
  EXPECT_TRUE(panel.level(1, kInter)->isHidden());
  EXPECT_TRUE(panel.slider(1, kInter)->isHidden());
  EXPECT_TRUE(panel.shortFade(1)->isHidden());
  EXPECT_TRUE(panel.longFade(1)->isHidden());
  EXPECT_TRUE(panel.frame(2)->isHidden());
  EXPECT_EQ(panel.unit(1, 2)->text(), QString::fromUtf8("\u00B0C"));
  const LevelRowValues v = panel.values(1);
  EXPECT_EQ(v.function, 5);
  EXPECT_EQ(v.minimum, 17);
  EXPECT_EQ(v.maximum, 29);
  // Levels shown right after loadBoth are not marked.
  for (const int j : {kMin, kMax}) EXPECT_FALSE(isMarked(panel.level(1, j))) << j;
}

struct PushCase {
  const char* label;
  // Which slider of row 2 is moved.
  int slider;  // 0 minimum, 1 intermediate, 2 maximum
  int value;
  // Expected minimum, intermediate and maximum after the move.
  std::array<int, 3> after;
};
void PrintTo(const PushCase& c, std::ostream* os) {
  *os << c.label;
}

class LevelSliderPush : public LevelPanelTest, public ::testing::WithParamInterface<PushCase> {};

// A slider set without being held down is a whole entry, so pushing happens at once.
TEST_P(LevelSliderPush, LevelsStayInOrder) {
  const PushCase& c = GetParam();
  // "solid state" shows the intermediate level: all three take part.
  loadBoth(LevelRecord("QVD259", '4').function(2, '2').levels(2, "30", "50", "70").text());
  ASSERT_FALSE(panel.level(2, kInter)->isHidden());
  panel.slider(2, c.slider)->setValue(c.value);
  const std::array<QString, 3> texts = {QString::number(c.after[0]), QString::number(c.after[1]),
                                        QString::number(c.after[2])};
  EXPECT_EQ(levelTexts(2), texts);
  EXPECT_EQ(sliderValues(2), c.after);
  const std::array<int, 3> loaded = {30, 50, 70};
  // A level is marked exactly when it no longer equals its loaded value. In MinimumAboveInter, 60
  // lifts the intermediate 50 to 60 and leaves the maximum 70, so minimum and intermediate are
  // marked.
  for (int j = 0; j < 3; ++j) EXPECT_EQ(isMarked(panel.level(2, j)), c.after[j] != loaded[j]) << j;
  // Row 1 is not touched.
  EXPECT_EQ(levelTexts(1), (std::array<QString, 3>{"10", "50", "90"}));
}

INSTANTIATE_TEST_SUITE_P(Moves, LevelSliderPush,
                         ::testing::Values(PushCase{"MinimumAboveBoth", kMin, 80, {80, 80, 80}},
                                           PushCase{"MinimumAboveInter", kMin, 60, {60, 60, 70}},
                                           PushCase{"MinimumDown", kMin, 5, {5, 50, 70}},
                                           PushCase{"InterBelowMinimum", kInter, 20, {20, 20, 70}},
                                           PushCase{"InterAboveMaximum", kInter, 90, {30, 90, 90}},
                                           PushCase{"MaximumBelowInter", kMax, 40, {30, 40, 40}},
                                           PushCase{"MaximumBelowBoth", kMax, 10, {10, 10, 10}},
                                           PushCase{"MaximumUp", kMax, 99, {30, 50, 99}}),
                         [](const auto& info) { return std::string(info.param.label); });

// Minimum 80 lifts the maximum 70 to 80. The hidden intermediate keeps 50 even below the new
// minimum and stays unmarked.
TEST_F(LevelPanelTest, MinimumSliderTo80RaisesMaximum70AndLeavesAHiddenInter) {
  // A dimmer row ("dimmer" shows no intermediate level): the hidden level keeps what the
  // module holds.
  loadBoth(LevelRecord("QVD174", '6').levels(1, "10", "50", "70").text());
  ASSERT_TRUE(panel.level(1, kInter)->isHidden());
  panel.slider(1, kMin)->setValue(80);
  EXPECT_EQ(levelTexts(1), (std::array<QString, 3>{"80", "50", "80"}));
  const LevelRowValues v = panel.values(1);
  EXPECT_EQ(v.minimum, 80);
  EXPECT_EQ(v.inter, 50);
  EXPECT_EQ(v.maximum, 80);
  EXPECT_FALSE(isMarked(panel.level(1, kInter)));
}

// Letters are dropped, so "x8a5" becomes 85 and the slider follows while typing. Pushing waits for
// Return, which lifts 50 and 70 to 85. Entering 9 as maximum then pulls both others down to 9.
TEST_F(LevelPanelTest, TypedLevelTakesDigitsOnlyAndMovesItsSliderWhichPushesWhenEntered) {
  loadBoth(LevelRecord("QVD259", '4').function(1, '2').levels(1, "10", "50", "70").text());
  QSignalSpy edited(&panel, &LevelPanel::edited);
  retype(panel.level(1, kMin), "x8a5");
  EXPECT_EQ(sliderValues(1), (std::array<int, 3>{85, 50, 70}));
  EXPECT_EQ(levelTexts(1), (std::array<QString, 3>{"85", "50", "70"}));
  QTest::keyClick(panel.level(1, kMin), Qt::Key_Return);
  EXPECT_EQ(sliderValues(1), (std::array<int, 3>{85, 85, 85}));
  EXPECT_EQ(levelTexts(1), (std::array<QString, 3>{"85", "85", "85"}));
  EXPECT_TRUE(isMarked(panel.level(1, kMin)));
  // Tool tip of a changed box: text 82 followed by the loaded value, here 10.
  EXPECT_EQ(panel.level(1, kMin)->toolTip(), qs(RE(82)) + "10");
  // edited is emitted for user changes; loading emits none, as LoadingSendsNoEditSignals checks.
  EXPECT_GT(edited.count(), 0);
  retype(panel.level(1, kMax), "9");
  QTest::keyClick(panel.level(1, kMax), Qt::Key_Return);
  EXPECT_EQ(sliderValues(1), (std::array<int, 3>{9, 9, 9}));
  EXPECT_EQ(levelTexts(1), (std::array<QString, 3>{"9", "9", "9"}));
}

// A level typed digit by digit pushes the others once the entry is complete, by the levels
// the row shows.
struct EntryCase {
  const char* label;
  std::string record;
  int row;
  int level;
  // Keys typed one by one into the box.
  const char* keys;
  // Expected texts; an empty string means a box with no text, as the hidden climate intermediate
  // shows.
  std::array<const char*, 3> after;  // minimum, intermediate, maximum
  int interValue;                    // the intermediate level a download writes
};
void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.label;
}

class LevelEntry : public LevelPanelTest,
                   public ::testing::WithParamInterface<std::tuple<EntryCase, bool>> {};

// Each entry runs twice, ended by Return or by moving focus to the function list, and both endings
// must push the same way.
TEST_P(LevelEntry, PushesAtTheEndOfTheEntryOnly) {
  const auto& [c, byEnter] = GetParam();
  loadBoth(c.record);
  activate();
  QLineEdit* box = panel.level(c.row, c.level);
  box->setFocus();
  retype(box, c.keys);
  if (byEnter)
    QTest::keyClick(box, Qt::Key_Return);
  else
    panel.function(c.row)->setFocus();
  QApplication::processEvents();
  // Only the finished value pushes, so partial values such as "8" of "80" never move the other
  // levels.
  EXPECT_EQ(levelTexts(c.row), (std::array<QString, 3>{c.after[0], c.after[1], c.after[2]}));
  // Intermediate value in the encoded values; hidden intermediates keep their loaded value, and
  // the climate row gives 0.
  EXPECT_EQ(panel.values(c.row).inter, c.interValue);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, LevelEntry,
    ::testing::Combine(
        ::testing::Values(
            // "8" of "80" must not push the minimum 20 down.
            EntryCase{"DimmerMaximum80",
                      LevelRecord("QVD259", '4').levels(1, "20", "50", "90").text(),
                      1,
                      kMax,
                      "80",
                      {"20", "50", "80"},
                      50},
            EntryCase{"DimmerMaximumBelowMinimum",
                      LevelRecord("QVD259", '4').levels(1, "20", "50", "90").text(),
                      1,
                      kMax,
                      "15",
                      {"15", "50", "15"},
                      50},
            // The intermediate level "dimmer" hides is never pushed ("9" of "90" did).
            EntryCase{"DaliInputMaximum90",
                      LevelRecord("QVF162", ':').levels(2, "10", "50", "70").text(),
                      2,
                      kMax,
                      "90",
                      {"10", "50", "90"},
                      50},
            EntryCase{"DaliInputMaximum5",
                      LevelRecord("QVF162", ':').levels(2, "10", "50", "70").text(),
                      2,
                      kMax,
                      "5",
                      {"5", "50", "5"},
                      50},
            // "3" of "30" lay below the climate range and pushed the minimum to 16.
            EntryCase{"ClimateMaximum30",
                      LevelRecord("QVM147", '2').levels(1, "22", "00", "26").text(),
                      1,
                      kMax,
                      "30",
                      {"22", "", "30"},
                      0}),
        ::testing::Bool()),
    [](const auto& info) {
      // Names end in "ByEnter" or "ByLeaving" after the bool of the combination.
      return std::string(std::get<0>(info.param).label) +
             (std::get<1>(info.param) ? "ByEnter" : "ByLeaving");
    });

// While the slider is held down, moves only change the moved level. The push happens on release:
// maximum 30 then pulls the intermediate 50 down to 30 and leaves the minimum 20.
TEST_F(LevelPanelTest, DraggedSliderPushesWhenReleased) {
  loadBoth(LevelRecord("QVD259", '4').function(1, '2').levels(1, "20", "50", "90").text());
  QSlider* maximum = panel.slider(1, kMax);
  // setSliderDown(true) stands for a held mouse button, so the next setValue calls are moves
  // within one drag.
  maximum->setSliderDown(true);
  maximum->setValue(10);  // dragged past the others: nothing pushed yet
  EXPECT_EQ(levelTexts(1), (std::array<QString, 3>{"20", "50", "10"}));
  maximum->setValue(60);
  EXPECT_EQ(levelTexts(1), (std::array<QString, 3>{"20", "50", "60"}));
  maximum->setValue(30);
  maximum->setSliderDown(false);
  EXPECT_EQ(levelTexts(1), (std::array<QString, 3>{"20", "30", "30"}));
  // An arrow step is a whole entry.
  panel.slider(1, kMin)->setFocus();
  panel.slider(1, kMin)->setValue(29);
  QTest::keyClick(panel.slider(1, kMin), Qt::Key_Right);
  QTest::keyClick(panel.slider(1, kMin), Qt::Key_Right);
  EXPECT_EQ(levelTexts(1), (std::array<QString, 3>{"31", "31", "31"}));
}

// ---- Fade times --------------------------------------------------------------------------

struct FadeCase {
  const char* label;
  QLocale::Language locale;
  const char* keys;
  // Text right after the keys, before leaving; keys are filtered as they are typed.
  const char* typed;    // the text after the keys
  // Text after the focus has left the box, with one decimal digit.
  const char* left;     // once the box is left
  // Tenths as three digits: 12,5 gives "125", 3,0 gives "030" and 1,3 gives "013".
  const char* encoded;  // the three digits the channel write carries
};
void PrintTo(const FadeCase& c, std::ostream* os) {
  *os << c.label;
}

class LevelShortFade : public LevelPanelTest, public ::testing::WithParamInterface<FadeCase> {};

// Locale is set before loading, so the loaded fade and the typed separator use the case's
// separator.
TEST_P(LevelShortFade, KeysLimitAndLeaving) {
  const FadeCase& c = GetParam();
  setLocale(c.locale);
  loadBoth(LevelRecord("QVD259", '4').text());
  activate();
  QLineEdit* box = panel.shortFade(1);
  box->setFocus();
  retype(box, c.keys);
  EXPECT_EQ(box->text(), QString(c.typed));
  panel.name(1)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(box->text(), QString(c.left));
  // Data part: address 2, function 1, levels 6, then the short fade.
  EXPECT_EQ(KodStm(kSerial, 1, panel.values(1)).substr(7 + 9, 3), c.encoded);
  // The record's short fade is "015", so the box is marked whenever the encoded value differs from
  // it.
  EXPECT_EQ(isMarked(box), std::string(c.encoded) != "015");
}

// Czech writes decimals with a comma.
constexpr auto kComma = QLocale::Czech;
// English writes decimals with a period.
constexpr auto kPeriod = QLocale::English;

// Separators are turned into the locale's and a second one is dropped. Values above 99,9 empty the
// box, and leaving adds one decimal, rounding hundredths: 1,25 becomes 1,3.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelShortFade,
    ::testing::Values(FadeCase{"PeriodBecomesComma", kComma, "12.5", "12,5", "12,5", "125"},
                      FadeCase{"CommaBecomesPeriod", kPeriod, "12,5", "12.5", "12.5", "125"},
                      FadeCase{"SecondSeparatorDropped", kComma, "1,.5", "1,5", "1,5", "015"},
                      FadeCase{"OtherKeysDropped", kComma, "a3b", "3", "3,0", "030"},
                      FadeCase{"AboveLimitEmpties", kComma, "120", "", "0,0", "000"},
                      FadeCase{"Limit", kComma, "99,9", "99,9", "99,9", "999"},
                      FadeCase{"HundredthsRounded", kComma, "1,25", "1,25", "1,3", "013"},
                      FadeCase{"SeparatorAloneBecomesZero", kPeriod, ".", ".", "0.0", "000"}),
    [](const auto& info) { return std::string(info.param.label); });

// Long fades take digits only, so "a7b" becomes "7". Marks compare numbers: "4" against the loaded
// "04" is unmarked, and the tool tip shows the previous 4.
TEST_F(LevelPanelTest, LongFadeTakesDigitsOnlyAndIsMarked) {
  loadBoth(LevelRecord("QVD259", '4').text());
  retype(panel.longFade(2), "a7b");
  EXPECT_EQ(panel.longFade(2)->text(), "7");
  EXPECT_TRUE(isMarked(panel.longFade(2)));
  EXPECT_EQ(panel.longFade(2)->toolTip(), qs(RE(82)) + "4");
  retype(panel.longFade(2), "4");
  EXPECT_FALSE(isMarked(panel.longFade(2)));
}

// ---- Addresses and the enabled state -----------------------------------------------------

struct AddressCase {
  const char* label;
  // Row whose address box is typed into.
  int row;
  const char* typed;
  // Whether the typed address equals the other row's and must be refused.
  bool duplicate;
  // Text of the box after leaving.
  const char* after;  // the row's address once left
};
void PrintTo(const AddressCase& c, std::ostream* os) {
  *os << c.label;
}

class LevelAddressLeave : public LevelPanelTest,
                          public ::testing::WithParamInterface<AddressCase> {};

// Rows hold 05 and 06 and mode 1 makes the addresses editable. A duplicate shows message 78,
// restores the old address, keeps the focus in the box and leaves it unmarked.
TEST_P(LevelAddressLeave, EqualAddressesOfTheTwoRowsAreRefused) {
  const AddressCase& c = GetParam();
  loadBoth(LevelRecord("QVD259", '4').address(1, "05").address(2, "06").text());
  // Mode 1 is the mode in which LevelEnable expects the address box to be editable.
  panel.setAddressMode(1);
  activate();
  QLineEdit* box = panel.address(c.row);
  typeAndLeave(box, c.typed, panel.name(c.row));
  EXPECT_EQ(box->text(), QString(c.after));
  if (c.duplicate) {
    EXPECT_EQ(messages, std::vector<std::string>{RE(78)});
    EXPECT_TRUE(box->hasFocus());
    EXPECT_FALSE(isMarked(box));
  } else {
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(panel.name(c.row)->hasFocus());
  }
}

// Addresses above 32 are clamped to 32, letters are dropped, and an empty box becomes 0 on
// leaving.
INSTANTIATE_TEST_SUITE_P(Cases, LevelAddressLeave,
                         ::testing::Values(AddressCase{"RowOneTakesRowTwos", 1, "6", true, "5"},
                                           AddressCase{"RowTwoTakesRowOnes", 2, "05", true, "6"},
                                           AddressCase{"Free", 1, "9", false, "9"},
                                           AddressCase{"AboveLimitClamped", 2, "45", false, "32"},
                                           AddressCase{"LettersDropped", 1, "x1y2", false, "12"},
                                           AddressCase{"EmptyBecomesZero", 1, "", false, "0"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Address 0 on both rows is not refused, so rows without an address never block each other.
TEST_F(LevelPanelTest, ZeroOnBothRowsIsNoDuplicate) {
  loadBoth(LevelRecord("QVD259", '4').address(2, "00").text());
  panel.setAddressMode(1);
  activate();
  typeAndLeave(panel.address(1), "0", panel.name(1));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(panel.address(1)->text(), "0");
}

struct EnableCase {
  int mode;
  // Whether the address box and the up-down control are enabled once the row is switched on.
  bool addressEditable;
  // Whether the enable box and the up-down control are shown at all.
  bool upDownShown;
};
void PrintTo(const EnableCase& c, std::ostream* os) {
  *os << "mode " << c.mode;
}

class LevelEnable : public LevelPanelTest, public ::testing::WithParamInterface<EnableCase> {};

// "A5" loads as a switched-off row with address 15: 'A' is '1' plus 16, so the address box shows
// 15 and enabled is false. Every row control is disabled until the box is clicked.
TEST_P(LevelEnable, SwitchedOffRowOpensWhenSwitchedOn) {
  const EnableCase& c = GetParam();
  loadBoth(LevelRecord("QVD259", '4').address(1, "A5").name(1, "Hall").text());
  panel.setAddressMode(c.mode);
  // Offered where the channel is addressed by itself.
  EXPECT_EQ(!panel.enableBox(1)->isHidden(), c.upDownShown);
  EXPECT_FALSE(panel.enableBox(1)->isChecked());
  EXPECT_EQ(panel.address(1)->text(), "15");
  EXPECT_FALSE(panel.address(1)->isEnabled());
  EXPECT_FALSE(panel.name(1)->isEnabled());
  EXPECT_FALSE(panel.upDown(1)->isEnabled());
  EXPECT_FALSE(isMarked(panel.enableBox(1)));
  EXPECT_FALSE(panel.values(1).enabled);
  // Switched off: the first address character is 16 higher ("A5", then 3 10 50 90 015 04).
  EXPECT_EQ(KodStm(kSerial, 1, panel.values(1)), command('Q', "A5310509001504"));

  // Spies are created after loading, so they count only the clicks below.
  QSignalSpy enabledChanged(&panel, &LevelPanel::enabledChanged);
  QSignalSpy edited(&panel, &LevelPanel::edited);
  panel.enableBox(1)->click();
  EXPECT_TRUE(panel.values(1).enabled);
  EXPECT_TRUE(isMarked(panel.enableBox(1)));
  // Previous state 0, switched off, is shown after text 82.
  EXPECT_EQ(panel.enableBox(1)->toolTip(), qs(RE(82)) + "0");
  EXPECT_EQ(panel.address(1)->isEnabled(), c.addressEditable);
  EXPECT_EQ(!panel.upDown(1)->isHidden(), c.upDownShown);
  EXPECT_EQ(panel.upDown(1)->isEnabled(), c.addressEditable);
  EXPECT_TRUE(panel.name(1)->isEnabled());
  ASSERT_EQ(enabledChanged.count(), 1);
  // The signal carries the row number.
  EXPECT_EQ(enabledChanged.at(0).at(0).toInt(), 1);
  EXPECT_GT(edited.count(), 0);

  // Switching off again returns to the loaded state, so the box loses its mark and the name box is
  // disabled again.
  panel.enableBox(1)->click();
  EXPECT_FALSE(isMarked(panel.enableBox(1)));
  EXPECT_FALSE(panel.name(1)->isEnabled());
  EXPECT_EQ(enabledChanged.count(), 2);
}

// Mode 0 keeps the address fixed and hides the up-down control; mode 1 offers both.
INSTANTIATE_TEST_SUITE_P(Modes, LevelEnable,
                         ::testing::Values(EnableCase{0, false, false}, EnableCase{1, true, true}));

struct ModuleAddressCase {
  const char* model;
  char firmware;
  int M;
  // Expected texts of the address boxes of rows 1 and 2; one entry for one-channel models.
  std::vector<const char*> addresses;  // rows 1 and 2 afterwards
};
void PrintTo(const ModuleAddressCase& c, std::ostream* os) {
  *os << c.model;
}

class LevelModuleAddress : public LevelPanelTest,
                           public ::testing::WithParamInterface<ModuleAddressCase> {};

// The constructor gave row k address k, so a row is marked exactly when the new address differs
// from k.
TEST_P(LevelModuleAddress, SetsTheRowsAddresses) {
  const ModuleAddressCase& c = GetParam();
  loadBoth(LevelRecord(c.model, c.firmware).text());
  panel.setModuleAddress(c.M);
  for (int k = 1; k <= static_cast<int>(c.addresses.size()); ++k) {
    EXPECT_EQ(panel.address(k)->text(), QString(c.addresses[k - 1])) << k;
    EXPECT_EQ(isMarked(panel.address(k)), QString(c.addresses[k - 1]).toInt() != k) << k;
  }
}

// QVM147 keeps "1" and is unmarked. The DALI gateway keeps 1 and 2, because its addresses are
// group numbers.
INSTANTIATE_TEST_SUITE_P(Models, LevelModuleAddress,
                         ::testing::Values(ModuleAddressCase{"QVD259", '4', 3, {"7", "8"}},
                                           ModuleAddressCase{"QVD174", '6', 3, {"4"}},
                                           ModuleAddressCase{"QVM147", '2', 0, {"1"}},
                                           // Group addresses belong to the group list.
                                           ModuleAddressCase{"QVF162", ':', 5, {"1", "2"}}),
                         [](const auto& info) { return std::string(info.param.model); });

// ---- Loading and values ------------------------------------------------------------------

class LevelDemoRoundTrip : public LevelPanelTest,
                           public ::testing::WithParamInterface<const char*> {};

// Each channel of a demo record is shown and encoded back with the encoder of its block kind. The
// result must equal the block data, and nothing may be marked right after loading.
TEST_P(LevelDemoRoundTrip, ShownValuesEncodeBackToTheRecord) {
  const std::string model = GetParam();
  const std::string text = demoRecord(model);
  ASSERT_FALSE(text.empty());
  const DeviceRecord record(text);
  loadBoth(text);
  const int channels = record.layout().channels;
  ASSERT_EQ(panel.channelCount(), channels);
  // Second frame is hidden for one-channel models.
  EXPECT_EQ(panel.frame(2)->isHidden(), channels < 2);
  for (int k = 1; k <= channels; ++k) {
    const std::string data = record.data(k);
    const LevelRowValues v = panel.values(k);
    switch (record.layout().blockKind) {
      case BlockKind::Climate:
        // Climate encodings are compared with the first 9 characters of the block only.
        EXPECT_EQ(KodStmQVM(kSerial, v).substr(7), data.substr(0, 9)) << k;
        break;
      case BlockKind::Amplifier:
        // Amplifier encodings also carry the room and input chosen in the lists.
        EXPECT_EQ(KodQVB(kSerial, v, panel.room(), panel.input()).substr(7), data) << k;
        break;
      default:
        EXPECT_EQ(KodStm(kSerial, k, v).substr(7), data) << k;
    }
    // Names are stored in CP1250 and shown converted to UTF-8.
    EXPECT_EQ(panel.name(k)->text(), qs(cp1250ToUtf8(record.name(k)))) << k;
    for (QWidget* w : std::initializer_list<QWidget*>{
             panel.enableBox(k), panel.address(k), panel.function(k), panel.level(k, kMin),
             panel.level(k, kMax), panel.shortFade(k), panel.longFade(k), panel.name(k)})
      EXPECT_FALSE(isMarked(w)) << w->objectName().toStdString();
  }
}

// QVF278 and QVF162 are not among these models.
INSTANTIATE_TEST_SUITE_P(Demo, LevelDemoRoundTrip,
                         ::testing::Values("QVD174", "QVD259", "QVA243", "QVT186", "QVT193",
                                           "QVM147", "QVB135"));

// Code 5 is not offered by this model. The list shows no entry, the values give code 0 and the row
// hides fades and intermediate as for code 0.
TEST_F(LevelPanelTest, FunctionNotOfferedLeavesTheListEmptyAndCountsAsNoAction) {
  // A fluorescent dimmer record carrying code 5, which its list does not offer.
  std::string text = demoRecord("QVF278");
  // Index 17 holds the function character of channel 1, which the ASSERT below confirms.
  text[17] = '5';
  ASSERT_EQ(DeviceRecord(text).function(1), '5');
  loadBoth(text);
  EXPECT_EQ(panel.function(1)->currentIndex(), -1);
  EXPECT_EQ(panel.values(1).function, 0);
  // Marked, because the loaded code cannot be shown as it is.
  EXPECT_TRUE(isMarked(panel.function(1)));
  EXPECT_TRUE(panel.shortFade(1)->isHidden());
  EXPECT_TRUE(panel.level(1, kInter)->isHidden());
}

// Short fade "015" appears as "1,5" in the Czech locale, and the name and serial come from the
// demo record.
TEST_F(LevelPanelTest, DemoDimmerFieldsReachTheValues) {
  // Channel 1: address 03, dimmer, 05/40/99, short fade 015, long fade 04.
  loadBoth(demoRecord("QVD259"));
  const LevelRowValues v = panel.values(1);
  EXPECT_EQ(v.address, 3);
  EXPECT_TRUE(v.enabled);
  EXPECT_EQ(v.function, 3);
  EXPECT_EQ(v.minimum, 5);
  EXPECT_EQ(v.inter, 40);
  EXPECT_EQ(v.maximum, 99);
  EXPECT_EQ(v.shortFade, "1,5");
  EXPECT_EQ(v.longFade, 4);
  EXPECT_EQ(panel.level(1, kMin)->text(), "5");
  EXPECT_EQ(panel.slider(1, kInter)->value(), 40);
  EXPECT_EQ(panel.name(1)->text(), QString::fromUtf8("Obývák bodovky"));
  EXPECT_EQ(panel.serial(), "20533");
}

// Previous and shown records are loaded apart. Only fields that differ are marked, each with text
// 82 and its previous value: the function shows text 33, the level 10, the short fade 1,5 and the
// name Hall.
TEST_F(LevelPanelTest, ShownRecordIsMarkedAgainstThePreviousOne) {
  const std::string previous = LevelRecord("QVD259", '4').name(1, "Hall").text();
  const std::string shown = LevelRecord("QVD259", '4')
                                .function(1, '2')
                                .levels(1, "20", "50", "90")
                                .fades(1, "020", "04")
                                .name(1, "Hall 2")
                                .text();
  // loadPrevious must succeed for the full record before the comparison means anything.
  ASSERT_TRUE(panel.loadPrevious(previous));
  panel.load(shown);
  EXPECT_EQ(panel.function(1)->toolTip(), qs(RE(82) + RE(33)));
  EXPECT_EQ(panel.level(1, kMin)->toolTip(), qs(RE(82)) + "10");
  EXPECT_EQ(panel.shortFade(1)->toolTip(), qs(RE(82)) + "1,5");
  EXPECT_EQ(panel.name(1)->toolTip(), qs(RE(82)) + "Hall");
  for (QWidget* w : std::initializer_list<QWidget*>{panel.function(1), panel.level(1, kMin),
                                                    panel.shortFade(1), panel.name(1)})
    EXPECT_TRUE(isMarked(w)) << w->objectName().toStdString();
  // Intermediate 50, maximum 90 and long fade 04 are equal in both records, and row 2 was not
  // changed.
  for (QWidget* w : std::initializer_list<QWidget*>{panel.level(1, kInter), panel.level(1, kMax),
                                                    panel.longFade(1), panel.function(2)})
    EXPECT_FALSE(isMarked(w)) << w->objectName().toStdString();
}

// Neither loading emits edited or enabledChanged, even for the switched-off address "@7" ('@' is
// '0' plus 16) or for assigned DALI groups.
TEST_F(LevelPanelTest, LoadingSendsNoEditSignals) {
  QSignalSpy edited(&panel, &LevelPanel::edited);
  QSignalSpy enabledChanged(&panel, &LevelPanel::enabledChanged);
  loadBoth(LevelRecord("QVD259", '4').address(2, "@7").text());
  loadBoth(LevelRecord("QVF162", ':').inputs("37").text());
  EXPECT_EQ(edited.count(), 0);
  EXPECT_EQ(enabledChanged.count(), 0);
}

// Unreadable fields fall back: function '?' gives 0, minimum "x1" gives 0, maximum "9y" gives 99
// and short fade "0a5" gives "0,0". Readable fields and row 2 keep their values.
TEST_F(LevelPanelTest, DamagedFieldsLoadAsDefaults) {
  panel.load(LevelRecord("QVD259", '4')
                 .function(1, '?')
                 .levels(1, "x1", "50", "9y")
                 .fades(1, "0a5", "04")
                 .name(1, "Still read")
                 .text());
  const LevelRowValues v = panel.values(1);
  EXPECT_EQ(v.function, 0);
  EXPECT_EQ(v.minimum, 0);
  EXPECT_EQ(v.inter, 50);
  EXPECT_EQ(v.maximum, 99);
  EXPECT_EQ(v.shortFade, "0,0");
  EXPECT_EQ(panel.name(1)->text(), "Still read");
  EXPECT_EQ(panel.values(2).maximum, 90);
}

// The record is cut 5 characters into block 2. loadPrevious then reports false and takes previous
// values only from block 1; the full record succeeds and fills block 2.
TEST_F(LevelPanelTest, ShortRecordLoadsThePreviousValuesOfWholeBlocksOnly) {
  const std::string record = LevelRecord("QVD259", '4').address(1, "21").address(2, "22").text();
  const RecordLayout layout = recordLayoutOf(record);
  EXPECT_FALSE(panel.loadPrevious(record.substr(0, layout.blockPos(2) + 5)));
  EXPECT_EQ(previousValue(panel.address(1)), "21");
  EXPECT_NE(previousValue(panel.address(2)), "22");
  EXPECT_TRUE(panel.loadPrevious(record));
  EXPECT_EQ(previousValue(panel.address(2)), "22");
}

// clear empties every text and leaves the function lists with no entry, on both rows.
TEST_F(LevelPanelTest, ClearEmptiesTheRows) {
  loadBoth(LevelRecord("QVD259", '4').name(2, "Hall").text());
  panel.clear();
  for (int k = 1; k <= 2; ++k) {
    EXPECT_TRUE(panel.address(k)->text().isEmpty());
    EXPECT_TRUE(panel.name(k)->text().isEmpty());
    EXPECT_EQ(panel.function(k)->currentIndex(), -1);
    EXPECT_TRUE(panel.shortFade(k)->text().isEmpty());
    EXPECT_TRUE(panel.longFade(k)->text().isEmpty());
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(panel.level(k, j)->text().isEmpty());
  }
}

// ---- Amplifier -----------------------------------------------------------------------------

TEST_F(LevelPanelTest, AmplifierListsShowRoomAndInputAndAreMarked) {
  // Room C (2) on "Local 1" (1): 48 + 2 + 16.
  loadBoth(LevelRecord("QVB135", '2').set(1, BlockField::RoomInput, "B").text());
  // 'B' is 48 + 2 + 16, room index 2 shown as "C" and input 1 shown as "Local 1". The list has 15
  // rooms, the last "O".
  EXPECT_TRUE(panel.roomList()->isVisibleTo(&panel));
  EXPECT_EQ(panel.roomList()->count(), 15);
  EXPECT_EQ(panel.roomList()->itemText(14), "O");
  EXPECT_EQ(panel.room(), 2);
  EXPECT_EQ(panel.input(), 1);
  EXPECT_EQ(panel.inputList()->currentText(), "Local 1");
  EXPECT_FALSE(isMarked(panel.roomList()));
  // Picture of room C is kept to compare with later pictures.
  ASSERT_FALSE(panel.roomPicture()->pixmap().isNull());
  const QImage roomC = panel.roomPicture()->pixmap().toImage();

  // Another room marks the list, shows the previous room "C" in the tool tip and changes the
  // picture.
  panel.roomList()->setCurrentIndex(4);
  EXPECT_TRUE(isMarked(panel.roomList()));
  EXPECT_EQ(panel.roomList()->toolTip(), qs(RE(82)) + "C");
  EXPECT_NE(panel.roomPicture()->pixmap().toImage(), roomC);
  panel.inputList()->setCurrentIndex(3);
  EXPECT_TRUE(isMarked(panel.inputList()));
  EXPECT_EQ(panel.inputList()->toolTip(), qs(RE(82)) + "Local 1");
  // Last character of the amplifier write is 48 + room + 16 × input: 48 + 4 + 48 = 100 here.
  EXPECT_EQ(KodQVB(kSerial, panel.values(1), panel.room(), panel.input()).back(), 48 + 4 + 16 * 3);

  // Back to the loaded room: unmarked, and the first picture is shown again.
  panel.roomList()->setCurrentIndex(2);
  EXPECT_FALSE(isMarked(panel.roomList()));
  EXPECT_EQ(panel.roomPicture()->pixmap().toImage(), roomC);

  // Models other than the amplifier hide the room list.
  panel.load(LevelRecord("QVD259", '4').text());
  EXPECT_FALSE(panel.roomList()->isVisibleTo(&panel));
}

// ---- DALI inputs ---------------------------------------------------------------------------

struct DaliCase {
  const char* label;
  char firmware;
  const char* inputs;  // record positions 16 and 17
  // Group expected in the list of input 1.
  int group1;
  int group2;
  // Whether the group lists can be changed; the firmware '9' case expects them fixed.
  bool listsEnabled;
};
void PrintTo(const DaliCase& c, std::ostream* os) {
  *os << c.label;
}

class LevelDaliInputs : public LevelPanelTest, public ::testing::WithParamInterface<DaliCase> {};

// With "37", group 3 gives input 1 function '2' and group 7 gives input 2 'A' (64 + 1), with their
// own levels. Other inputs fall back to groups 1 and 2 with the constructor's functions.
TEST_P(LevelDaliInputs, RowsShowTheAssignedGroups) {
  const DaliCase& c = GetParam();
  LevelRecord record("QVF162", c.firmware);
  // Group 3 on input 1 as "solid state", group 7 on input 2 as "toggle" (64 + 1).
  record.inputs(c.inputs)
      .function(3, '2')
      .levels(3, "11", "22", "33")
      .function(7, 'A')
      .levels(7, "44", "55", "66");
  loadBoth(record.text());
  EXPECT_EQ(panel.panelSet(), kPanelsDali);
  EXPECT_EQ(panel.channelCount(), 2);
  for (int k = 1; k <= 2; ++k) {
    QComboBox* list = panel.groupList(k);
    EXPECT_FALSE(list->isHidden()) << k;
    // 14 entries: each list leaves out the group number of the other row's default, so row 1 lacks
    // "2" and row 2 lacks "1".
    EXPECT_EQ(list->count(), 14) << k;
    EXPECT_EQ(list->findText(QString::number(3 - k)), -1) << k;  // 1 lacks 2, 2 lacks 1
    EXPECT_NE(list->findText("15"), -1) << k;
    EXPECT_EQ(list->isEnabled(), c.listsEnabled) << k;
    // DALI frames are titled "k. " and text 214; the address and name boxes are hidden.
    EXPECT_EQ(panel.frame(k)->title(), QString("%1. ").arg(k) + qs(RE(214))) << k;
    EXPECT_TRUE(panel.address(k)->isHidden()) << k;
    EXPECT_TRUE(panel.name(k)->isHidden()) << k;
    EXPECT_FALSE(isMarked(list)) << k;
  }
  EXPECT_EQ(panel.groupList(1)->currentText(), QString::number(c.group1));
  EXPECT_EQ(panel.groupList(2)->currentText(), QString::number(c.group2));
  const DaliInputs inputs = panel.daliInputs();
  EXPECT_EQ(inputs.group1, c.group1);
  EXPECT_EQ(inputs.group2, c.group2);
  // When group 3 is assigned, function '2' gives code 2 and 'A' gives code 1. Without an
  // assignment both inputs show code 3: group 1 from '3' and group 2 from 'C'.
  if (c.group1 == 3) {
    EXPECT_EQ(inputs.input1.function, 2);
    EXPECT_EQ(levelTexts(1), (std::array<QString, 3>{"11", "22", "33"}));
    EXPECT_EQ(inputs.input2.function, 1);
    EXPECT_EQ(levelTexts(2), (std::array<QString, 3>{"44", "55", "66"}));
  } else {
    EXPECT_EQ(inputs.input1.function, 3);
    EXPECT_EQ(inputs.input2.function, 3);  // "C": input 2's "dimmer"
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelDaliInputs,
                         ::testing::Values(DaliCase{"Assigned", ':', "37", 3, 7, true},
                                           DaliCase{"NoneFound", ':', "00", 1, 2, true},
                                           DaliCase{"BothOnGroupOne", ':', "11", 1, 2, true},
                                           DaliCase{"ListsFixedBefore110", '9', "37", 3, 7, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Choosing group 5 only marks the list, with no tool tip. The levels stay those of group 3 while
// daliInputs reports 5, and choosing 3 again clears the mark.
TEST_F(LevelPanelTest, ChoosingAnotherGroupOnlyMarksTheList) {
  loadBoth(LevelRecord("QVF162", ':').inputs("37").levels(3, "11", "22", "33").text());
  QComboBox* list = panel.groupList(1);
  list->setCurrentIndex(list->findText("5"));
  EXPECT_TRUE(isMarked(list));
  EXPECT_TRUE(list->toolTip().isEmpty());
  EXPECT_EQ(levelTexts(1), (std::array<QString, 3>{"11", "22", "33"}));
  EXPECT_EQ(panel.daliInputs().group1, 5);
  list->setCurrentIndex(list->findText("3"));
  EXPECT_FALSE(isMarked(list));
}

// After a DALI load, switching back to the percent panel set and loading a dimmer hides the group
// lists, shows address and name, and titles frames "   k. " with text 91.
TEST_F(LevelPanelTest, OtherModelsHideTheGroupListsAndNumberTheChannels) {
  loadBoth(LevelRecord("QVF162", ':').text());
  panel.setPanelSet(kPanelsPercent);
  loadBoth(LevelRecord("QVD259", '4').text());
  for (int k = 1; k <= 2; ++k) {
    EXPECT_TRUE(panel.groupList(k)->isHidden()) << k;
    EXPECT_FALSE(panel.address(k)->isHidden()) << k;
    EXPECT_FALSE(panel.name(k)->isHidden()) << k;
    EXPECT_EQ(panel.frame(k)->title(), QString("   %1. ").arg(k) + qs(RE(91))) << k;
  }
}

// ---- On-line dimming -----------------------------------------------------------------------

// A two-channel dimmer at addresses 5 and 6 in bank 3, channel 2 at 20/50/80.
class LevelOnLineTest : public LevelPanelTest {
 protected:
  // Bank 3 and addresses 05 and 06 make the live frames of row 2 carry bank '3' and five slashes.
  void SetUp() override {
    LevelPanelTest::SetUp();
    bank = 3;
    loadBoth(LevelRecord("QVD259", '4')
                 .address(1, "05")
                 .address(2, "06")
                 .levels(2, "20", "50", "80")
                 .text());
    // Allowed after loading, so the rows' on-line boxes are enabled against the loaded addresses.
    panel.setOnLineAllowed(true);
  }
};

// With conflicts the click shows message 88, writes and stores nothing, keeps the level label
// hidden and leaves the levels unmarked.
TEST_F(LevelOnLineTest, ConflictsKeepTheRowOffLine) {
  conflicts = true;
  ASSERT_TRUE(panel.onLineBox(2)->isEnabled());
  panel.onLineBox(2)->click();
  EXPECT_FALSE(panel.onLine(2));
  EXPECT_EQ(messages, std::vector<std::string>{RE(88)});
  EXPECT_TRUE(writes.empty());
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(panel.levelLabel(2)->isHidden());
  EXPECT_FALSE(isMarked(panel.level(2, kMin)));
}

// Opening writes channel 2 with minimum 00 and maximum 99 and stores that. The shown 20 and 80
// stay as edits, marked against 0 and 99, with the kept values held in the sliders' "kept"
// property.
TEST_F(LevelOnLineTest, RowTwoOpensChannelTwoAndKeepsItsLevelsAsChanges) {
  panel.onLineBox(2)->click();
  ASSERT_TRUE(panel.onLine(2));
  // Channel 2 written with the minimum 00 and maximum 99, the rest as shown.
  LevelRowValues written;
  written.address = 6;
  written.function = 3;
  written.minimum = 0;
  written.inter = 50;
  written.maximum = 99;
  written.shortFade = "1,5";
  written.longFade = 4;
  ASSERT_EQ(writes.size(), 1u);
  // Channel 2 writes start with 'R'; the rest of the block is unchanged.
  EXPECT_EQ(writes[0], KodStm(kSerial, 2, written));
  // Address 06, "dimmer", minimum 00, intermediate 50, maximum 99, short fade 015, long fade 04.
  EXPECT_EQ(writes[0], command('R', "06300509901504"));
  EXPECT_EQ(opened, (std::vector<std::array<int, 3>>{{2, 0, 99}}));
  // The kept levels are shown again, marked against what the module now holds.
  EXPECT_EQ(levelTexts(2), (std::array<QString, 3>{"20", "50", "80"}));
  EXPECT_EQ(sliderValues(2), (std::array<int, 3>{20, 50, 80}));
  EXPECT_TRUE(isMarked(panel.level(2, kMin)));
  EXPECT_EQ(panel.level(2, kMin)->toolTip(), qs(RE(82)) + "0");
  EXPECT_TRUE(isMarked(panel.level(2, kMax)));
  EXPECT_EQ(panel.level(2, kMax)->toolTip(), qs(RE(82)) + "99");
  EXPECT_FALSE(isMarked(panel.level(2, kInter)));
  EXPECT_EQ(panel.slider(2, kMin)->property("kept").toString(), "20");
  EXPECT_EQ(panel.slider(2, kMax)->property("kept").toString(), "80");
  // Opening sends no live level; row 1 is untouched.
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(isMarked(panel.level(1, kMin)));
  EXPECT_FALSE(panel.onLine(1));
}

// Going off line writes back the kept 20 and 80 and stores them, so no level is marked.
TEST_F(LevelOnLineTest, GoingOffLineWritesBackWhatTheModuleHeld) {
  panel.onLineBox(2)->click();
  ASSERT_TRUE(panel.onLine(2));
  writes.clear();
  opened.clear();
  panel.onLineBox(2)->click();
  EXPECT_FALSE(panel.onLine(2));
  // Channel 2 as it was: address 06, "dimmer", 20, 50, 80, fades 015 and 04.
  EXPECT_EQ(writes, std::vector<std::string>{command('R', "06320508001504")});
  EXPECT_EQ(opened, (std::vector<std::array<int, 3>>{{2, 20, 80}}));
  EXPECT_EQ(levelTexts(2), (std::array<QString, 3>{"20", "50", "80"}));
  for (const int j : {kMin, kMax}) EXPECT_FALSE(isMarked(panel.level(2, j))) << j;

  // Leaving the module does the same; an edited level stays an edit to download.
  panel.onLineBox(2)->click();
  panel.slider(2, kMax)->setValue(85);
  writes.clear();
  // leave() writes back as the off-line click does. The maximum, moved to 85 while on line, stays
  // marked against the written 80.
  panel.leave();
  EXPECT_EQ(writes, std::vector<std::string>{command('R', "06320508001504")});
  EXPECT_TRUE(isMarked(panel.level(2, kMax)));
  EXPECT_EQ(panel.level(2, kMax)->toolTip(), qs(RE(82)) + "80");
  EXPECT_FALSE(isMarked(panel.level(2, kMin)));
}

// The first write opens; the write back then fails, so nothing is stored. The shown record keeps 0
// and 99, and the levels stay marked against them.
TEST_F(LevelOnLineTest, FailedWriteBackLeavesTheKeptLevelsMarked) {
  panel.onLineBox(2)->click();
  acknowledge = false;
  opened.clear();
  panel.onLineBox(2)->click();
  // Two writes: the opening and the failed write back.
  EXPECT_EQ(writes.size(), 2u);
  EXPECT_TRUE(opened.empty());  // the shown record keeps 00 and 99, as the module does
  EXPECT_TRUE(isMarked(panel.level(2, kMin)));
  EXPECT_EQ(panel.level(2, kMin)->toolTip(), qs(RE(82)) + "0");
  EXPECT_TRUE(isMarked(panel.level(2, kMax)));
  EXPECT_EQ(panel.level(2, kMax)->toolTip(), qs(RE(82)) + "99");
}

// A failed opening stores nothing and leaves the shown levels unmarked.
TEST_F(LevelOnLineTest, UnacknowledgedWriteLeavesThePreviousValues) {
  acknowledge = false;
  panel.onLineBox(2)->click();
  EXPECT_EQ(writes.size(), 1u);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(levelTexts(2), (std::array<QString, 3>{"20", "50", "80"}));
  EXPECT_FALSE(isMarked(panel.level(2, kMin)));
  EXPECT_FALSE(isMarked(panel.level(2, kMax)));
}

// Minimum 60 is above the hidden intermediate 50. Showing the kept levels again pushes nothing,
// and only levels that differ from the opened 0 and 99 are marked.
TEST_F(LevelPanelTest, OpeningPutsBackLevelsOutOfOrderAsTheyWere) {
  // The module's levels need not be in order; showing them again pushes nothing.
  loadBoth(LevelRecord("QVD174", '6').levels(1, "60", "50", "70").text());
  panel.setOnLineAllowed(true);
  panel.onLineBox(1)->click();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(levelTexts(1), (std::array<QString, 3>{"60", "50", "70"}));
  EXPECT_FALSE(isMarked(panel.level(1, kInter)));
  EXPECT_TRUE(isMarked(panel.level(1, kMin)));
}

// Nothing is sent while off line. On line, each slider move and each typed digit sends one frame
// with a two-digit level: "7" goes out as "07".
TEST_F(LevelOnLineTest, SliderMovesSendTheLevelFrameWhileOnLine) {
  panel.slider(2, kMax)->setValue(85);
  EXPECT_TRUE(sent.empty());
  panel.onLineBox(2)->click();
  panel.slider(2, kMax)->setValue(75);
  // SOH "f" level "0" STX bank, (address - 1) "/", "3", ETB ETX.
  EXPECT_EQ(sent, std::vector<std::string>{levelFrame("75", '3', 5)});
  sent.clear();
  retype(panel.level(2, kMin), "7");
  EXPECT_EQ(sent, std::vector<std::string>{levelFrame("07", '3', 5)});
  sent.clear();
  panel.onLineBox(2)->click();
  EXPECT_FALSE(panel.onLine(2));
  panel.slider(2, kMax)->setValue(60);
  EXPECT_TRUE(sent.empty());
}

// Opening row 2 shows the level label and asks the query once. refreshLevels asks only on-line
// rows, and "07" is shown as "7 %".
TEST_F(LevelOnLineTest, RefreshShowsTheLevelAndDoubleClickCopiesIt) {
  answers["JINA?f36\x02"] = levelAnswer("42");
  EXPECT_TRUE(panel.levelLabel(2)->isHidden());
  panel.onLineBox(2)->click();
  EXPECT_FALSE(panel.levelLabel(2)->isHidden());
  EXPECT_EQ(queries, std::vector<std::string>{"JINA?f36\x02"});
  EXPECT_EQ(panel.levelLabel(2)->text(), "42 %");
  answers["JINA?f36\x02"] = levelAnswer("07");
  panel.refreshLevels();
  EXPECT_EQ(panel.levelLabel(2)->text(), "7 %");
  EXPECT_EQ(queries.size(), 2u);  // row 1 is off line: not asked

  // A double click copies the shown level into the intermediate box, which is then marked against
  // its loaded 50.
  QTest::mouseDClick(panel.level(2, kInter), Qt::LeftButton);
  EXPECT_EQ(panel.level(2, kInter)->text(), "7");
  EXPECT_TRUE(isMarked(panel.level(2, kInter)));

  panel.onLineBox(2)->click();
  EXPECT_TRUE(panel.levelLabel(2)->isHidden());
}

// The on-line box follows the loaded address. Moving away (9) ends on line and disables the box,
// and moving back (5) enables it without going on line.
TEST_F(LevelOnLineTest, BoxIsEnabledOnlyForTheStoredAddress) {
  EXPECT_TRUE(panel.onLineBox(1)->isEnabled());
  panel.onLineBox(1)->click();
  ASSERT_TRUE(panel.onLine(1));
  panel.setAddress(1, 9);
  EXPECT_FALSE(panel.onLineBox(1)->isEnabled());
  EXPECT_FALSE(panel.onLine(1));
  panel.setAddress(1, 5);
  EXPECT_TRUE(panel.onLineBox(1)->isEnabled());
  EXPECT_FALSE(panel.onLine(1));

  panel.onLineBox(2)->click();
  // Disallowing ends on line for every row and disables the boxes until it is allowed again.
  panel.setOnLineAllowed(false);  // the bank was changed
  EXPECT_FALSE(panel.onLine(2));
  EXPECT_FALSE(panel.onLineBox(2)->isEnabled());
  panel.setOnLineAllowed(true);
  EXPECT_TRUE(panel.onLineBox(2)->isEnabled());

  // Address 0, a missing second channel and a climate row each leave the box disabled.
  loadBoth(LevelRecord("QVD259", '4').address(1, "00").text());
  EXPECT_FALSE(panel.onLineBox(1)->isEnabled());  // address 0
  EXPECT_TRUE(panel.onLineBox(2)->isEnabled());
  loadBoth(LevelRecord("QVD174", '6').text());
  EXPECT_TRUE(panel.onLineBox(1)->isEnabled());
  EXPECT_FALSE(panel.onLineBox(2)->isEnabled());  // no second channel
  loadBoth(LevelRecord("QVM147", '2').text());
  EXPECT_FALSE(panel.onLineBox(1)->isEnabled());  // no levels to dim
}

struct OpeningCase {
  const char* label;
  // Record to load.
  std::string record;
  // Row whose on-line box is clicked.
  int row;
  // Expected single write.
  std::string command;
  // Block expected in the opened store: a channel number, or the group number for DALI inputs.
  int block;
};
void PrintTo(const OpeningCase& c, std::ostream* os) {
  *os << c.label;
}

class LevelOpening : public LevelPanelTest, public ::testing::WithParamInterface<OpeningCase> {};

// Opening writes the whole block of the row with minimum 00 and maximum 99, and stores 0 and 99
// for that block.
TEST_P(LevelOpening, WritesTheWholeBlockOfTheModel) {
  const OpeningCase& c = GetParam();
  loadBoth(c.record);
  panel.setOnLineAllowed(true);
  panel.onLineBox(c.row)->click();
  ASSERT_TRUE(panel.onLine(c.row));
  EXPECT_EQ(writes, std::vector<std::string>{c.command});
  EXPECT_EQ(opened, (std::vector<std::array<int, 3>>{{c.block, 0, 99}}));
}

// The amplifier block keeps its room character "B" at the end. DALI input 2 writes group 7 with
// 'W' and its 'A' function, input 1 writes group 3 with 'S', and the one-channel dimmer writes
// with 'Q'.
INSTANTIATE_TEST_SUITE_P(
    Models, LevelOpening,
    ::testing::Values(
        // The room and input character stays: room C on "Local 1".
        OpeningCase{"Amplifier",
                    LevelRecord("QVB135", '2').set(1, BlockField::RoomInput, "B").text(), 1,
                    command('Q', "01300509901504B"), 1},
        // Input 2 shows group 7: group 7's write, with input 2's function mark (64 + 1).
        OpeningCase{"DaliInputTwo", LevelRecord("QVF162", ':').inputs("37").function(7, 'A').text(),
                    2, command('W', "07A00509901504"), 7},
        OpeningCase{"DaliInputOne", LevelRecord("QVF162", ':').inputs("37").text(), 1,
                    command('S', "03300509901504"), 3},
        OpeningCase{"OneChannelDimmer", LevelRecord("QVD174", '6').text(), 1,
                    command('Q', "01300509901504"), 1}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Controls ------------------------------------------------------------------------------

TEST_F(LevelPanelTest, ControlsCarryTheirNamesAndWidths) {
  // Row controls are named "name(k)" with k from 1, and the on-line pair uses k - 1, so findChild
  // finds them by these exact names.
  for (int k = 1; k <= 2; ++k) {
    for (const char* control : {"StFr", "StmEnb", "StmAdr", "UpStr", "StmFun", "StmCas1", "StmCas2",
                                "StmNaz", "StmPriraditAdresa"})
      EXPECT_NE(panel.findChild<QWidget*>(QString("%1(%2)").arg(control).arg(k)), nullptr)
          << control << k;
    for (const char* control : {"onStmivac", "onStmivacStav"})
      EXPECT_NE(panel.findChild<QWidget*>(QString("%1(%2)").arg(control).arg(k - 1)), nullptr)
          << control << k;
    for (int j = 0; j < 3; ++j) {
      // Levels are numbered 3k - 2 + j across rows: row 1 has 1 to 3, row 2 has 4 to 6.
      EXPECT_EQ(panel.level(k, j)->objectName(), QString("StmMIM(%1)").arg(3 * k - 2 + j));
      EXPECT_EQ(panel.slider(k, j)->objectName(), QString("StSlid(%1)").arg(3 * k - 2 + j));
      EXPECT_EQ(panel.level(k, j)->maxLength(), 2);
    }
    // Maximum lengths: two digits for addresses, levels and long fades, four for short fades such
    // as "99,9", and 22 for names.
    EXPECT_EQ(panel.address(k)->maxLength(), 2);
    EXPECT_EQ(panel.shortFade(k)->maxLength(), 4);
    EXPECT_EQ(panel.longFade(k)->maxLength(), 2);
    EXPECT_EQ(panel.name(k)->maxLength(), 22);
  }
  // The amplifier lists and picture exist once for the panel, not per row.
  EXPECT_EQ(panel.roomList()->objectName(), "StmComboQVBAdresaZesilovace");
  EXPECT_EQ(panel.inputList()->objectName(), "StmComboQVBVstupZesilovace");
  EXPECT_EQ(panel.roomPicture()->objectName(), "PictureQVBAdresaZesilovace");
}

}  // namespace
}  // namespace orv
