// The relay panel on the offscreen platform, driven by QTest input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "editors/ui/RelayPanel.h"
#include "link/Frame.h"
#include "records/DeviceRecord.h"
#include "records/Encoders.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

// A record built with kFirmware110 makes panel.firmware111() false and allows only seconds as the
// time unit, as the firmware test below checks; RelayRecord uses kFirmware111 unless told
// otherwise.
constexpr char kFirmware110 = ':';
constexpr char kFirmware111 = ';';

// The classic 16-colour palette entries the row numbers use.
const QColor kPaletteGrey(192, 192, 192);  // entry 7
// Both rows of a channel pair take this colour. Rows whose pair was dissolved go back to grey,
// while unpaired rows of a freshly loaded panel show the button face instead (see the loaded pair
// test).
const QColor kPaletteBlue(0, 0, 255);      // entry 9

// A relay record built field by field: every channel "no action", address 0, time 0000.
class RelayRecord {
 public:
  // Starts from a short header holding the model and the firmware character. It pads that text
  // with spaces to the layout's full length and parses it again, so every block and name position
  // exists before any field is set. Each channel is then reset to function '0', address "00", time
  // "0000", and pair and unit "0".
  explicit RelayRecord(char firmware = kFirmware111)
      : rec_(std::string("12345QVR637") + firmware + "012") {
    std::string text = rec_.text();
    text.resize(rec_.layout().length, ' ');
    rec_ = DeviceRecord(text);
    for (int k = 1; k <= 6; ++k) {
      address(k, "00").function(k, '0').time(k, "0000").set(k, BlockField::RelayPair, "0");
      set(k, BlockField::RelayUnit, "0");
    }
  }
  // Every setter writes through the record's set and returns the builder, so calls chain as in
  // RelayRecord().addresses(13).name(3, "Hall").
  RelayRecord& set(int k, BlockField f, const std::string& value) {
    rec_.set(k, f, value);
    return *this;
  }
  RelayRecord& address(int k, const std::string& a) { return set(k, BlockField::Address, a); }
  RelayRecord& function(int k, char f) { return set(k, BlockField::Function, std::string(1, f)); }
  RelayRecord& time(int k, const std::string& t) { return set(k, BlockField::RelayTime, t); }
  RelayRecord& unit(int k, char u) { return set(k, BlockField::RelayUnit, std::string(1, u)); }
  RelayRecord& pair(int k, char p) { return set(k, BlockField::RelayPair, std::string(1, p)); }
  // The name is not written through set: ZAROVNEJ with kNameWidth is placed into the raw text at
  // the layout's name position, and the record is parsed again from that text.
  RelayRecord& name(int k, const std::string& n) {
    std::string text = rec_.text();
    setField(text, rec_.layout().namePos(k), ZAROVNEJ(n, kNameWidth));
    rec_ = DeviceRecord(text);
    return *this;
  }
  // Addresses first, first + 1, ... on the six channels.
  RelayRecord& addresses(int first) {
    // Adding 100 and dropping the first digit keeps two digits: first = 1 gives "01" to "06", and
    // first = 13 gives "13" to "18". This holds only while first + 5 stays below 100.
    for (int k = 1; k <= 6; ++k) address(k, std::to_string(100 + first + k - 1).substr(1));
    return *this;
  }
  std::string text() const { return rec_.text(); }

 private:
  DeviceRecord rec_;
};

class RelayPanelTest : public PanelFixture<RelayPanel> {
 protected:
  // Czech is the default locale, so times show a decimal comma unless a test switches it. Each bus
  // service records into the fixture's vectors or reads its flags. A test therefore arranges
  // conflicts, bank and answers before acting, and inspects sent, queries and messages afterwards.
  // The services are attached before the panel is shown.
  void SetUp() override {
    setLocale(QLocale::Czech);
    bus.onConflicts = [this] { return conflicts; };
    bus.onSend = [this](const std::string& frame) { sent.push_back(frame); };
    // Every query is recorded. A query with no entry in answers gets an empty string, which the
    // state refresh test relies on for every channel but the one it answers.
    bus.onQuery = [this](const std::string& q) {
      queries.push_back(q);
      const auto found = answers.find(q);
      return found == answers.end() ? std::string() : found->second;
    };
    bus.onBank = [this] { return bank; };
    bus.onMessage = [this](const std::string& text) { messages.push_back(text); };
    panel.setServices(&bus);
    // This size is the bound that ControlsCarryTheirNames checks the panel's size hint against.
    panel.resize(700, 250);
    panel.show();
  }

  // Setting the index programmatically emits the combo's change signal, so the panel reacts as it
  // would to a user's choice.
  static void choose(QComboBox* list, int index) { list->setCurrentIndex(index); }

  // The panel shows a row's pairing through the label's background, which is read here from the
  // Window role.
  static QColor numberColour(QLabel* number) { return number->palette().color(QPalette::Window); }

  FunctionBus bus;
  // Read by onConflicts each time the panel asks, so a test may change it after loading.
  bool conflicts = false;
  int bank = 0;
  // Query text mapped to the reply; the state test builds its key with relayStateQuery.
  std::map<std::string, std::string> answers;
  std::vector<std::string> sent;
  std::vector<std::string> queries;
  std::vector<std::string> messages;
};

// ---- Addresses -------------------------------------------------------------------------

struct AutoFillCase {
  // Printed by PrintTo and used by the instantiation's name generator as the test name suffix.
  const char* label;
  int configuredChannel;  // a channel with a non-zero address in the record; 0 for none
  const char* typed;
  std::vector<QString> expected;  // channels 1 to 6 afterwards
};
// Lets gtest print a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const AutoFillCase& c, std::ostream* os) {
  *os << c.label;
}

class RelayAutoFill : public RelayPanelTest, public ::testing::WithParamInterface<AutoFillCase> {};

// Giving one channel address 40 makes the module configured. Only a module whose channels all read
// zero gets channels 2 to 6 numbered on from what is typed into channel 1.
TEST_P(RelayAutoFill, ChannelOneFillsANeverConfiguredModule) {
  const AutoFillCase& c = GetParam();
  RelayRecord record;
  if (c.configuredChannel) record.address(c.configuredChannel, "40");
  loadBoth(record.text());
  retype(panel.address(1), c.typed);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(panel.address(k)->text(), c.expected[k - 1]) << k;
}

// NewModule fills 13 upward. Configured changes channel 1 only. LettersDropped shows the box keeps
// only digits ("a1b2" gives "12"). Typing 99 leaves 96.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelayAutoFill,
    ::testing::Values(AutoFillCase{"NewModule", 0, "13", {"13", "14", "15", "16", "17", "18"}},
                      AutoFillCase{"Configured", 4, "13", {"13", "0", "0", "40", "0", "0"}},
                      AutoFillCase{"LettersDropped", 4, "a1b2", {"12", "0", "0", "40", "0", "0"}},
                      AutoFillCase{"AboveLimitClamped", 4, "99", {"96", "0", "0", "40", "0", "0"}}),
    [](const auto& info) { return std::string(info.param.label); });

// With addresses(13), channel 2 loads 14. Retyping 20 marks the box, puts the previous value in
// its tool tip and disables the state button. Typing 14 again clears all three, so the button
// follows whether the address matches the loaded one.
TEST_F(RelayPanelTest, AddressMarksAndStateButtonFollowTheModuleAddress) {
  loadBoth(RelayRecord().addresses(13).text());
  EXPECT_TRUE(panel.state(2)->isEnabled());
  retype(panel.address(2), "20");
  EXPECT_TRUE(isMarked(panel.address(2)));
  EXPECT_EQ(panel.address(2)->toolTip(), qs(RE(82)) + "14");
  EXPECT_FALSE(panel.state(2)->isEnabled());
  retype(panel.address(2), "14");
  EXPECT_FALSE(isMarked(panel.address(2)));
  EXPECT_TRUE(panel.address(2)->toolTip().isEmpty());
  EXPECT_TRUE(panel.state(2)->isEnabled());
}

// Address zero disables the state button even when it is unchanged.
TEST_F(RelayPanelTest, StateButtonIsDisabledForAddressZero) {
  loadBoth(RelayRecord().address(1, "00").address(2, "07").text());
  EXPECT_FALSE(panel.state(1)->isEnabled());
  EXPECT_TRUE(panel.state(2)->isEnabled());
}

struct LeaveCase {
  const char* label;
  const char* typed;
  bool duplicate;
  const char* after;  // channel 3's address once left
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << c.label;
}

class RelayAddressLeave : public RelayPanelTest, public ::testing::WithParamInterface<LeaveCase> {};

// The window is activated so that focus changes deliver focus-out events. The box is emptied with
// Backspace before typing, so the empty case types nothing. Moving focus to name 1 and processing
// events runs the leave handling.
TEST_P(RelayAddressLeave, DuplicateRestoresThePreviousAddress) {
  const LeaveCase& c = GetParam();
  // Channels hold 13 to 18, so "14" duplicates channel 2 and channel 3 falls back to its own 15.
  loadBoth(RelayRecord().addresses(13).text());
  activate();
  panel.address(3)->setFocus();
  QLineEdit* box = panel.address(3);
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, c.typed);
  panel.name(1)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(box->text(), QString(c.after));
  // On a duplicate the panel reports RE(78) and keeps focus in the box; otherwise focus moves on
  // to the name.
  if (c.duplicate) {
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], RE(78));
    EXPECT_TRUE(box->hasFocus());
  } else {
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(panel.name(1)->hasFocus());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RelayAddressLeave,
                         ::testing::Values(LeaveCase{"Duplicate", "14", true, "15"},
                                           LeaveCase{"Free", "40", false, "40"},
                                           LeaveCase{"EmptyBecomesZero", "", false, "0"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Channel 5 already holds zero, so a second zero on channel 3 raises no message and stays "0".
TEST_F(RelayPanelTest, ZeroOnTwoChannelsIsNoDuplicate) {
  loadBoth(RelayRecord().addresses(13).address(5, "00").text());
  activate();
  panel.address(3)->setFocus();
  retype(panel.address(3), "0");
  panel.name(1)->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(panel.address(3)->text(), "0");
}

TEST_F(RelayPanelTest, UpDownArrowStepsAndFocusesItsAddress) {
  loadBoth(RelayRecord().addresses(13).text());
  activate();
  panel.name(1)->setFocus();
  // The up-down control is found by its object name, and its two arrows are told apart by
  // arrowType rather than by child order.
  QWidget* upDown = panel.findChild<QWidget*>("UpRel(4)");
  ASSERT_NE(upDown, nullptr);
  const auto arrows = upDown->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
  QTest::mouseClick(up, Qt::LeftButton);
  // Channel 4 loaded 16, so one step up gives 17. The click also moves focus from name 1 to this
  // address.
  EXPECT_EQ(panel.address(4)->text(), "17");
  EXPECT_TRUE(panel.address(4)->hasFocus());
}

// ---- Functions and pairing -------------------------------------------------------------

TEST_F(RelayPanelTest, RunAndDirectionPairAndRelayDissolves) {
  RelayRecord record;
  // Every channel starts as relay (list index 2), whose pairing box is hidden.
  for (int k = 1; k <= 6; ++k) record.function(k, '2');
  loadBoth(record.addresses(1).text());
  EXPECT_TRUE(panel.pairing(2)->isHidden());

  // A run with no direction to pair with shows pairing "0" and brings up the time and unit boxes.
  choose(panel.function(2), 4);  // run
  EXPECT_FALSE(panel.pairing(2)->isHidden());
  EXPECT_EQ(panel.pairing(2)->text(), "0");
  EXPECT_FALSE(panel.time(2)->isHidden());
  EXPECT_FALSE(panel.unit(2)->isHidden());

  // Choosing direction on channel 3 pairs it both ways with the waiting run on channel 2 and
  // colours both numbers blue with white text. It also marks the function, using the previous
  // function text RE(160 + 2) as the tool tip.
  choose(panel.function(3), 5);  // direction
  EXPECT_EQ(panel.pairing(2)->text(), "3");
  EXPECT_EQ(panel.pairing(3)->text(), "2");
  EXPECT_EQ(numberColour(panel.number(2)), kPaletteBlue);
  EXPECT_EQ(numberColour(panel.number(3)), kPaletteBlue);
  // The row numbers stay readable on the pair's colour.
  EXPECT_EQ(panel.number(2)->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_EQ(panel.number(3)->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_TRUE(isMarked(panel.function(3)));
  EXPECT_EQ(panel.function(3)->toolTip(), qs(RE(82) + RE(162)));
  EXPECT_TRUE(isMarked(panel.pairing(3)));

  // Turning the run back into a relay dissolves the pair on both sides and greys both numbers. It
  // also clears the marks on function 2, which is back to its loaded value, and on pairing 3.
  choose(panel.function(2), 2);  // relay
  EXPECT_TRUE(panel.pairing(2)->isHidden());
  EXPECT_TRUE(panel.time(2)->isHidden());
  EXPECT_EQ(panel.pairing(2)->text(), "0");
  EXPECT_EQ(panel.pairing(3)->text(), "0");
  EXPECT_EQ(numberColour(panel.number(2)), kPaletteGrey);
  EXPECT_EQ(numberColour(panel.number(3)), kPaletteGrey);
  EXPECT_FALSE(isMarked(panel.function(2)));
  EXPECT_FALSE(isMarked(panel.pairing(3)));
}

TEST_F(RelayPanelTest, RunDcPairsWithRunDcButNotWithDirection) {
  RelayRecord record;
  for (int k = 1; k <= 6; ++k) record.function(k, '2');
  loadBoth(record.addresses(1).text());
  // Direction on channel 1 does not take the run DC on channel 4, so both stay "0". A second run
  // DC on channel 6 then pairs with channel 4.
  choose(panel.function(1), 5);  // direction waits for a run
  choose(panel.function(4), 8);  // run DC finds no run DC
  EXPECT_EQ(panel.pairing(4)->text(), "0");
  EXPECT_EQ(panel.pairing(1)->text(), "0");
  choose(panel.function(6), 8);
  EXPECT_EQ(panel.pairing(6)->text(), "4");
  EXPECT_EQ(panel.pairing(4)->text(), "6");
}

TEST_F(RelayPanelTest, LoadedPairColoursItsRowsAndOthersHaveTheButtonFace) {
  loadBoth(RelayRecord()
               .addresses(1)
               .function(2, '4')
               .pair(2, '3')
               .function(3, '5')
               .pair(3, '2')
               .text());
  // The loaded pair characters 2 and 3 colour both rows alike. Rows without a pair keep the
  // panel's button face, and channel 1's function '0' hides its pairing.
  const QColor face = panel.palette().color(QPalette::Button);
  EXPECT_NE(numberColour(panel.number(2)), face);
  EXPECT_EQ(numberColour(panel.number(2)), numberColour(panel.number(3)));
  for (int k : {1, 4, 5, 6}) EXPECT_EQ(numberColour(panel.number(k)), face) << k;
  EXPECT_FALSE(panel.pairing(2)->isHidden());
  EXPECT_TRUE(panel.pairing(1)->isHidden());
}

TEST_F(RelayPanelTest, LanguageRefillOfTheListKeepsThePair) {
  loadBoth(RelayRecord()
               .addresses(1)
               .function(2, '4')
               .pair(2, '3')
               .function(3, '5')
               .pair(3, '2')
               .text());
  // Clearing and refilling the list, as a language change does, passes through an empty list and
  // back to the same index. The pair must survive that, and the list must end unmarked.
  QComboBox* list = panel.function(2);
  const int selected = list->currentIndex();
  list->clear();
  for (int f = 0; f < 10; ++f) list->addItem(qs(RE(160 + f)));
  list->setCurrentIndex(selected);
  EXPECT_EQ(panel.pairing(2)->text(), "3");
  EXPECT_EQ(panel.pairing(3)->text(), "2");
  EXPECT_FALSE(isMarked(list));
}

// ---- Time entry ----------------------------------------------------------------------------

struct TimeCase {
  const char* label;
  QLocale::Language locale;
  char unit;
  const char* keys;
  const char* typed;   // the text after the keys
  const char* shown;   // after Enter
  const char* module;  // the 4-digit module time
};
void PrintTo(const TimeCase& c, std::ostream* os) {
  *os << c.label;
}

class RelayTimeEntry : public RelayPanelTest, public ::testing::WithParamInterface<TimeCase> {};

// The locale is set before loading so the panel formats with it, and function '6' shows the time
// box. The keys are typed, Enter completes the text and selects all of it, and the row's values go
// through FormatCasuProQVRyZpet to give the four module digits.
TEST_P(RelayTimeEntry, KeysSeparatorAndEnter) {
  const TimeCase& c = GetParam();
  setLocale(c.locale);
  loadBoth(RelayRecord().addresses(1).function(2, '6').unit(2, c.unit).text());
  QLineEdit* box = panel.time(2);
  retype(box, c.keys);
  EXPECT_EQ(box->text(), QString(c.typed));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(box->text(), QString(c.shown));
  EXPECT_EQ(box->selectedText(), box->text());
  const RelayRowValues row = panel.values(2);
  // For SecAutoComma, typing "123" adds the separator after the third digit, Enter adds the
  // missing decimal to give "123,0", and the module digits are "1230".
  EXPECT_EQ(FormatCasuProQVRyZpet(row.timeText, row.timeUnit, RelayPanel::numberFormat()),
            c.module);
}

// Czech uses a decimal comma and English a period; setLocale pairs English with the United States.
constexpr auto kComma = QLocale::Czech;
constexpr auto kPeriod = QLocale::English;

// In mm:ss, "7.5" turns the period into a colon, Enter pads it to "07:50" and the module gets
// "0750". In hh:mm, hours above 12 are clamped, so "15:30" ends as "12:30". In sec, only one
// separator and one decimal survive.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelayTimeEntry,
    ::testing::Values(
        TimeCase{"SecAutoComma", kComma, '0', "123", "123,", "123,0", "1230"},
        TimeCase{"SecAutoPeriod", kPeriod, '0', "123", "123.", "123.0", "1230"},
        TimeCase{"SecPeriodBecomesComma", kComma, '0', "12.5", "12,5", "12,5", "0125"},
        TimeCase{"SecCommaBecomesPeriod", kPeriod, '0', "12,5", "12.5", "12.5", "0125"},
        TimeCase{"SecOneDecimalOnly", kComma, '0', "1,23", "1,2", "1,2", "0012"},
        TimeCase{"SecOneSeparatorOnly", kComma, '0', "1,,.2", "1,2", "1,2", "0012"},
        TimeCase{"SecOtherKeysDropped", kComma, '0', "a1x:", "1", "1,0", "0010"},
        TimeCase{"MmSsAutoColon", kComma, '1', "75", "75:", "75:00", "7500"},
        TimeCase{"MmSsPeriodBecomesColon", kComma, '1', "7.5", "7:5", "07:50", "0750"},
        TimeCase{"MmSsTwoDigitsAfterColon", kComma, '1', "12345", "12:34", "12:34", "1234"},
        TimeCase{"MmSsCommaDropped", kPeriod, '1', "1,5", "15:", "15:00", "1500"},
        TimeCase{"HhMmHoursClamped", kComma, '2', "1530", "15:30", "12:30", "1230"}),
    [](const auto& info) { return std::string(info.param.label); });

// Focus-out completes "5" to "5,0" just as Enter does, and the record's "0000" shows as "0,0" in
// the tool tip.
TEST_F(RelayPanelTest, LeavingTheTimeConvertsIt) {
  loadBoth(RelayRecord().addresses(1).function(2, '6').text());
  activate();
  panel.time(2)->setFocus();
  retype(panel.time(2), "5");
  panel.name(2)->setFocus();
  EXPECT_EQ(panel.time(2)->text(), "5,0");
  EXPECT_TRUE(isMarked(panel.time(2)));
  EXPECT_EQ(panel.time(2)->toolTip(), qs(RE(82)) + "0,0");
}

// ---- Units ---------------------------------------------------------------------------------

struct UnitCase {
  const char* label;
  const char* time;  // in the record
  char unit;         // in the record
  int newUnit;
  const char* shown;     // the time after the change
  const char* previous;  // the previous time shown in the new unit (the tool tip)
};
void PrintTo(const UnitCase& c, std::ostream* os) {
  *os << c.label;
}

class RelayUnitChange : public RelayPanelTest, public ::testing::WithParamInterface<UnitCase> {};

// Function '7' shows channel 3's time. Changing the unit keeps the digits but reads them in the
// new unit. The time is therefore always marked, with the record's time in the new unit as its
// tool tip, and firmware 111 raises no message.
TEST_P(RelayUnitChange, TimeIsReadInTheNewUnitAndMarkedAgainstIt) {
  const UnitCase& c = GetParam();
  loadBoth(RelayRecord().addresses(1).function(3, '7').time(3, c.time).unit(3, c.unit).text());
  choose(panel.unit(3), c.newUnit);
  EXPECT_EQ(panel.time(3)->text(), QString(c.shown));
  EXPECT_TRUE(isMarked(panel.unit(3)));
  // The same digits in another unit are another time: the time is marked either way.
  EXPECT_TRUE(isMarked(panel.time(3)));
  EXPECT_EQ(panel.time(3)->toolTip(), qs(RE(82)) + c.previous);
  EXPECT_TRUE(messages.empty());

  // Back in the record's unit with the same digits, nothing is marked.
  choose(panel.unit(3), c.unit - '0');
  EXPECT_FALSE(isMarked(panel.unit(3)));
  // Whether the time stays marked is computed from the record's own formatting, so the check holds
  // whether or not the trip through another unit changed the digits.
  EXPECT_EQ(isMarked(panel.time(3)),
            panel.time(3)->text() != qs(FormatCasuProQVRyZobrazeni(c.time, c.unit - '0')));
}

// The previous column is the record's digits read in the new unit; for example, "0075" read as
// seconds gives "7,5" and "0125" read as mm:ss gives "01:25".
INSTANTIATE_TEST_SUITE_P(
    Cases, RelayUnitChange,
    ::testing::Values(UnitCase{"SecToMmSsKeepsDigits", "0125", '0', 1, "01:25", "01:25"},
                      UnitCase{"ClampedSecondsToSec", "0075", '1', 0, "5,9", "7,5"},
                      UnitCase{"ClampedHoursToMmSs", "1500", '2', 1, "12:00", "15:00"}),
    [](const auto& info) { return std::string(info.param.label); });

// Every channel gets time "0150" and a name on the older firmware record. All channels load as
// seconds showing "15,0", and the names still land in their boxes. Choosing hh:mm is refused with
// RE(175), the list returns to sec, the time is untouched and nothing is marked.
TEST_F(RelayPanelTest, FirmwareBelow111LoadsSecondsAndRefusesOtherUnits) {
  RelayRecord record(kFirmware110);
  for (int k = 1; k <= 6; ++k)
    record.function(k, '6').time(k, "0150").name(k, "Room " + std::to_string(k));
  loadBoth(record.addresses(1).text());
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(panel.unit(k)->currentText(), "sec") << k;
    EXPECT_EQ(panel.time(k)->text(), "15,0") << k;
    EXPECT_EQ(panel.name(k)->text(), QString("Room %1").arg(k)) << k;
  }
  EXPECT_FALSE(panel.firmware111());
  choose(panel.unit(4), 2);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], RE(175));
  EXPECT_EQ(panel.unit(4)->currentIndex(), 0);
  EXPECT_EQ(panel.time(4)->text(), "15,0");
  EXPECT_FALSE(isMarked(panel.unit(4)));
}

// ---- Loading and marks ---------------------------------------------------------------------

TEST_F(RelayPanelTest, DemoModuleLoadsEveryRow) {
  // The demo record must exist for this model, and each row is checked against the parsed record
  // rather than against fixed values.
  const std::string relay = test::demoRecordOfModel("QVR637");
  ASSERT_FALSE(relay.empty());
  const DeviceRecord record(relay);
  loadBoth(relay);
  const NumberFormat format = RelayPanel::numberFormat();
  for (int k = 1; k <= 6; ++k) {
    const int f = record.function(k) - '0';
    const int unit = record.number(k, BlockField::RelayUnit);
    EXPECT_EQ(panel.function(k)->currentIndex(), f) << k;
    EXPECT_EQ(panel.unit(k)->currentIndex(), unit) << k;
    EXPECT_EQ(panel.time(k)->text(),
              qs(FormatCasuProQVRyZobrazeni(record.get(k, BlockField::RelayTime), unit, format)));
    // Functions below 4 hide the time box, like the relay rows in the pairing tests.
    EXPECT_EQ(panel.time(k)->isHidden(), f < 4) << k;
    EXPECT_EQ(panel.address(k)->text().toInt(), record.number(k, BlockField::Address)) << k;
    EXPECT_FALSE(panel.name(k)->text().endsWith(' ')) << k;
    EXPECT_FALSE(panel.name(k)->text().isEmpty()) << k;
    // loadBoth gives previous and shown values from one record, so no control may be marked.
    for (QWidget* w :
         std::initializer_list<QWidget*>{panel.function(k), panel.unit(k), panel.time(k),
                                         panel.address(k), panel.name(k), panel.pairing(k)})
      EXPECT_FALSE(isMarked(w)) << w->objectName().toStdString();
  }
}

// The previous and shown records differ in address 4, function 1, time 2 and name 3. Each
// differing control is marked with the previous value as its tool tip; for example, address 4 was
// 16 from addresses(13), and time "0100" shows as "10,0".
TEST_F(RelayPanelTest, ShownRecordIsMarkedAgainstThePreviousOne) {
  const std::string previous = RelayRecord()
                                   .addresses(13)
                                   .function(1, '2')
                                   .function(2, '6')
                                   .time(2, "0100")
                                   .name(3, "Hall")
                                   .text();
  const std::string shown = RelayRecord()
                                .addresses(13)
                                .address(4, "40")
                                .function(1, '3')
                                .function(2, '6')
                                .time(2, "0200")
                                .name(3, "Hall 2")
                                .text();
  ASSERT_TRUE(panel.loadPrevious(previous));
  panel.load(shown);
  EXPECT_TRUE(isMarked(panel.address(4)));
  EXPECT_EQ(panel.address(4)->toolTip(), qs(RE(82)) + "16");
  EXPECT_TRUE(isMarked(panel.function(1)));
  EXPECT_EQ(panel.function(1)->toolTip(), qs(RE(82) + RE(162)));
  EXPECT_TRUE(isMarked(panel.time(2)));
  EXPECT_EQ(panel.time(2)->toolTip(), qs(RE(82)) + "10,0");
  EXPECT_TRUE(isMarked(panel.name(3)));
  EXPECT_EQ(panel.name(3)->toolTip(), qs(RE(82)) + "Hall");
  EXPECT_FALSE(isMarked(panel.address(3)));
  EXPECT_FALSE(isMarked(panel.function(2)));
  // As in the address test, a changed address disables the state button.
  EXPECT_FALSE(panel.state(4)->isEnabled());
}

// Marks compare against the previous value, not the edit history, so typing and deleting back to
// "Terrace" removes both the mark and the tool tip.
TEST_F(RelayPanelTest, NameTypedBackLeavesNoMark) {
  loadBoth(RelayRecord().addresses(1).name(5, "Terrace").text());
  QLineEdit* name = panel.name(5);
  name->end(false);
  QTest::keyClicks(name, "XY");
  EXPECT_TRUE(isMarked(name));
  EXPECT_EQ(name->toolTip(), qs(RE(82)) + "Terrace");
  QTest::keyClick(name, Qt::Key_Backspace);
  QTest::keyClick(name, Qt::Key_Backspace);
  EXPECT_EQ(name->text(), "Terrace");
  EXPECT_FALSE(isMarked(name));
  EXPECT_TRUE(name->toolTip().isEmpty());
}

TEST_F(RelayPanelTest, DamagedNumericFieldsLoadAsDefaults) {
  const std::string record = RelayRecord()
                                 .addresses(1)
                                 .address(2, "x5")
                                 .function(3, '?')
                                 .function(4, '6')
                                 .time(4, "12a4")
                                 .unit(5, '7')
                                 .function(5, '6')
                                 .name(2, "Still read")
                                 .text();
  // Only load is called, without previous values. Unreadable digits fall back to zero or list
  // index 0, while the other fields still load, including the name and channel 6's intact "06"
  // shown as "6".
  panel.load(record);
  EXPECT_EQ(panel.address(2)->text(), "0");
  EXPECT_EQ(panel.name(2)->text(), "Still read");
  EXPECT_EQ(panel.function(3)->currentIndex(), 0);
  EXPECT_EQ(panel.time(4)->text(), "0,0");
  EXPECT_EQ(panel.unit(5)->currentIndex(), 0);
  EXPECT_EQ(panel.address(6)->text(), "6");
}

TEST_F(RelayPanelTest, ShortRecordLoadsThePreviousValuesOfWholeBlocksOnly) {
  const std::string record = RelayRecord().addresses(21).text();
  const RecordLayout layout = recordLayoutOf(record);
  // The record is cut five characters into block 3. loadPrevious reports failure but keeps the
  // previous values of the whole blocks before it (channel 2 had 22 from addresses(21)) and sets
  // none for channel 3; the full record then loads with success.
  const std::string cut = record.substr(0, layout.blockPos(3) + 5);
  EXPECT_FALSE(panel.loadPrevious(cut));
  EXPECT_EQ(previousValue(panel.address(2)), "22");
  EXPECT_FALSE(hasPreviousValue(panel.address(3)));
  EXPECT_TRUE(panel.loadPrevious(record));
}

// ---- On-line mode --------------------------------------------------------------------------

TEST_F(RelayPanelTest, OnLineWithConflictsStaysOff) {
  loadBoth(RelayRecord().addresses(1).text());
  // With the bus reporting conflicts, the click is refused with RE(88) before any query is made,
  // so the state column stays hidden.
  conflicts = true;
  panel.onLineBox()->click();
  EXPECT_FALSE(panel.onLine());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], RE(88));
  EXPECT_TRUE(panel.state(1)->isHidden());
  EXPECT_TRUE(queries.empty());
}

struct StateCase {
  const char* label;
  char stateCharacter;  // answer character 10
  bool down;
};
void PrintTo(const StateCase& c, std::ostream* os) {
  *os << c.label;
}

class RelayStateRefresh : public RelayPanelTest, public ::testing::WithParamInterface<StateCase> {};

// Only channel 2 (address 8, bank 3) gets an answer, and its tenth character is the state: '1' and
// '3' have the lowest bit set, while '0' and '2' do not.
TEST_P(RelayStateRefresh, LowestBitOfCharacterTenIsTheState) {
  const StateCase& c = GetParam();
  bank = 3;
  loadBoth(RelayRecord().addresses(7).address(5, "00").text());
  std::string answer =
      "\x01"
      "abcdefgh";
  answer += c.stateCharacter;
  answer += "\x17\x03";
  answers[relayStateQuery(3, 8)] = answer;
  // The button starts opposite to the expected state, so the refresh itself must set it.
  panel.state(2)->setChecked(!c.down);
  panel.onLineBox()->click();
  ASSERT_TRUE(panel.onLine());
  EXPECT_FALSE(panel.state(1)->isHidden());
  EXPECT_EQ(panel.state(2)->isChecked(), c.down);
  // Every enabled row is asked, in row order; channel 5 (address 0) is not.
  const std::vector<std::string> expected = {"JINA?d307\x02", "JINA?d308\x02", "JINA?d309\x02",
                                             "JINA?d310\x02", "JINA?d312\x02"};
  EXPECT_EQ(queries, expected);
  // Refreshing only queries the bus; it sends nothing.
  EXPECT_TRUE(sent.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RelayStateRefresh,
                         ::testing::Values(StateCase{"On", '1', true}, StateCase{"Off", '0', false},
                                           StateCase{"OnWithHigherBits", '3', true},
                                           StateCase{"OffWithHigherBits", '2', false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(RelayPanelTest, StateButtonSwitchesTheRelayOnTheLine) {
  bank = 2;
  loadBoth(RelayRecord().addresses(8).text());
  panel.onLineBox()->click();
  ASSERT_TRUE(panel.onLine());
  QToolButton* button = panel.state(1);
  // Click, Space and Return each toggle channel 1's button, so the expected frames alternate on,
  // off, on. The mask comes first for on and second for off, with zeros in the other half, and the
  // odd number of toggles leaves the button checked.
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::keyClick(button, Qt::Key_Space);
  QTest::keyClick(button, Qt::Key_Return);
  // Address 8: group 2, bit character "2"; bank 2 is the character "B".
  const std::string mask = "0200000000000000";
  const std::string zeros(16, '0');
  const std::string on = std::string(
                             "\x01"
                             "dB00\x02") +
                         mask + zeros + "\x17\x03";
  const std::string off = std::string(
                              "\x01"
                              "dB00\x02") +
                          zeros + mask + "\x17\x03";
  EXPECT_EQ(sent, (std::vector<std::string>{on, off, on}));
  EXPECT_TRUE(button->isChecked());
}

TEST_F(RelayPanelTest, UncheckingHidesTheStateColumnAndLoadingClearsOnLine) {
  loadBoth(RelayRecord().addresses(1).text());
  // Unchecking on-line hides the state column again, and loading a record while on-line turns
  // on-line off and hides the column.
  panel.onLineBox()->click();
  ASSERT_FALSE(panel.state(3)->isHidden());
  panel.onLineBox()->click();
  EXPECT_TRUE(panel.state(3)->isHidden());
  panel.onLineBox()->click();
  panel.load(RelayRecord().addresses(1).text());
  EXPECT_FALSE(panel.onLine());
  EXPECT_TRUE(panel.state(3)->isHidden());
}

// ---- Controls and names --------------------------------------------------------------------

TEST_F(RelayPanelTest, ControlsCarryTheirNames) {
  const char* arrays[] = {
      "ReCis",  "RelPar",   "RelAdr", "UpRel", "RelFun", "RelCas", "RelComboReleVyberHhMmSs",
      "RelNaz", "onRelStav"};
  // Each control is found on every channel by its array name, with the channel number in brackets.
  for (int k = 1; k <= 6; ++k)
    for (const char* a : arrays)
      EXPECT_NE(panel.findChild<QWidget*>(QString("%1(%2)").arg(a).arg(k)), nullptr) << a << k;
  // Headings RePop(0) to RePop(2) show texts 90 to 92. The first text is split over three labels,
  // so they are joined with spaces and compared with the simplified text.
  for (int i = 0; i <= 2; ++i) {
    auto* heading = panel.findChild<QLabel*>(QString("RePop(%1)").arg(i));
    ASSERT_NE(heading, nullptr);
    // Text 90 is spread over the function, time and label columns.
    const QString shown = i == 0 ? QStringList{heading->text(), panel.timeHeading()->text(),
                                               panel.nameHeading()->text()}
                                       .join(' ')
                                 : heading->text();
    EXPECT_EQ(shown, qs(RE(90 + i)).simplified());
  }
  EXPECT_EQ(panel.findChild<QCheckBox*>("onRele"), panel.onLineBox());
  // Ten functions, the same count the language test refills with; the last one shows RE(169).
  EXPECT_EQ(panel.function(1)->count(), 10);
  EXPECT_EQ(panel.function(1)->itemText(9), qs(RE(169)));
  // Five characters fit the longest time forms, such as "123,0" or "12:34".
  EXPECT_EQ(panel.time(1)->maxLength(), 5);
  EXPECT_EQ(panel.name(1)->maxLength(), 22);
  // The size hint must fit inside the size SetUp resizes the panel to.
  EXPECT_LE(panel.sizeHint().width(), 700);
  EXPECT_LE(panel.sizeHint().height(), 250);
}

TEST_F(RelayPanelTest, ModuleAddressSetsTheChannelsAndValuesFeedTheEncoder) {
  loadBoth(RelayRecord().addresses(1).function(2, '6').time(2, "0125").name(2, "Hall").text());
  // Module address 15 renumbers the channels 91 to 96 and marks them against the loaded 1 to 6.
  panel.setModuleAddress(15);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(panel.address(k)->text(), QString::number(90 + k));
  EXPECT_TRUE(isMarked(panel.address(1)));
  // values() hands the encoder the row as shown: the time as the locale-formatted text "12,5" with
  // unit index 0, the pairing as its character, and the name as "Hall".
  const RelayRowValues row = panel.values(2);
  EXPECT_EQ(row.address, 92);
  EXPECT_EQ(row.function, 6);
  EXPECT_EQ(row.timeText, "12,5");
  EXPECT_EQ(row.timeUnit, 0);
  EXPECT_EQ(row.pairing, '0');
  EXPECT_EQ(row.name, "Hall");
}

}  // namespace
}  // namespace orv
