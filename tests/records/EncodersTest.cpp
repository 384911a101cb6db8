/*
 * Tests the encoders that turn panel values into the write commands a module receives, and the
 * relay-time conversion between typed text and the module's four digits. Most tests are
 * table-driven: an array of cases, each holding a label, a lambda or input and the expected text,
 * is looped over with EXPECT_EQ, and the label is streamed into the failure message. The record
 * tests close the loop over the demo installation: decodeRecord turns a record into panel values,
 * channelWrite and downloadCommands encode them again, and the data part must match the record's
 * block. A simulated module whose written fields were wiped must also end up holding the original
 * record.
 */
#include "records/Encoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "SimModule.h"
#include "records/ChannelCodecs.h"
#include "records/DeviceRecord.h"
#include "records/ModuleValues.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

// Every command starts with the command character, the five-character serial and this STX, so the
// head is seven characters long (see kCommandHeadLength).
const std::string kStx = "\x02";
// The two decimal separators; tests that depend on the locale run once with each.
const NumberFormat kComma{','};
const NumberFormat kPeriod{'.'};

// Builds the expected head, for example 'P' and "10231" give "P10231" followed by STX; each case
// appends only the data part after it.
std::string head(char command, const std::string& serial) {
  return std::string(1, command) + serial + kStx;
}

// ---------------------------------------------------------------------------------------------
// Commands from panel values.

LevelRowValues levels(int address, bool enabled, int function, int minimum, int inter, int maximum,
                      const std::string& shortFade, int longFade) {
  // Fills a level row in parameter order, so that each case reads as one call; shortFade stays
  // text because the encoder parses it.
  LevelRowValues row;
  row.address = address;
  row.enabled = enabled;
  row.function = function;
  row.minimum = minimum;
  row.inter = inter;
  row.maximum = maximum;
  row.shortFade = shortFade;
  row.longFade = longFade;
  return row;
}

// timeText is the text typed in the time box; the unit picks how the encoder reads it, as in the
// "relay mm:ss" and "relay hh:mm" cases.
RelayRowValues relay(int address, int function, const std::string& time, int unit, char pairing) {
  RelayRowValues row;
  row.address = address;
  row.function = function;
  row.timeText = time;
  row.timeUnit = unit;
  row.pairing = pairing;
  return row;
}

// filterMs and longPressMs are slider values; in the cases below 20, 40 and 180 ms give the digits
// 1, 2 and 9, and 100, 500 and 900 ms give 1, 5 and 9.
HeaderValues header(const std::string& serial, int bank, bool powerOff, int filterMs,
                    int longPressMs) {
  HeaderValues h;
  h.serial = serial;
  h.bank = bank;
  h.daliPowerOff = powerOff;
  h.filterMs = filterMs;
  h.longPressMs = longPressMs;
  return h;
}

// The two inputs get different level rows, so a group write shows which input's levels it carried;
// the group numbers pick the groups that receive them.
DaliInputs daliInputs(int group1, int group2) {
  DaliInputs inputs;
  inputs.group1 = group1;
  inputs.group2 = group2;
  inputs.input1 = levels(3, true, 3, 10, 50, 99, "1,0", 3);
  inputs.input2 = levels(7, true, 2, 5, 40, 95, "0,5", 1);
  return inputs;
}

// encode runs only inside the test, so a case that throws or differs is reported under its own
// `what`.
struct CommandCase {
  const char* what;
  std::function<std::string()> encode;
  std::string expected;
};

// Expected strings are a head plus the data part; for example the first header case is bank 3,
// filter 40 ms as 2 and long press 500 ms as 5, giving "325".
const CommandCase kCommandCases[] = {
    // Header.
    {"header", [] { return KodZ(header("10231", 3, false, 40, 500), ""); },
     head('P', "10231") + "325"},
    {"header of the IR interface", [] { return KodZ(header("90120", 2, false, 40, 500), "0"); },
     head('P', "90120") + "0225"},
    {"header, sliders at their ends", [] { return KodZ(header("20417", 9, false, 180, 900), ""); },
     head('P', "20417") + "999"},
    {"header, sliders at zero", [] { return KodZ(header("20417", 0, false, 0, 0), ""); },
     head('P', "20417") + "000"},
    {"DALI power off raises the bank digit",
     [] { return KodZ(header("80310", 3, true, 40, 500), ""); }, head('P', "80310") + "C25"},
    {"DALI power off, bank 0", [] { return KodZ(header("80310", 0, true, 20, 100), ""); },
     head('P', "80310") + "@11"},
    {"control unit appends its fields",
     [] { return KodZ(header("95001", 4, false, 40, 500), "") + "0001"; },
     head('P', "95001") + "4250001"},

    // Relay channels.
    {"relay 1.11 carries the unit",
     [] { return KodRel("10231", 3, relay(3, 6, "120,0", 0, '0'), true); },
     head('S', "10231") + "036120000"},
    {"relay 1.10 has no unit",
     [] { return KodRel("10231", 3, relay(3, 6, "120,0", 0, '0'), false); },
     head('S', "10231") + "03612000"},
    {"relay mm:ss", [] { return KodRel("10231", 4, relay(4, 6, "05:00", 1, '0'), true); },
     head('T', "10231") + "046050001"},
    {"relay hh:mm typed over range",
     [] { return KodRel("10231", 1, relay(1, 7, "13:70", 2, '0'), true); },
     head('Q', "10231") + "017137002"},
    {"relay pairing character", [] { return KodRel("10231", 2, relay(2, 4, "2", 0, '5'), true); },
     head('R', "10231") + "024002050"},
    {"relay channel 6 command", [] { return KodRel("10231", 6, relay(96, 0, "", 0, '0'), true); },
     head('V', "10231") + "960000000"},
    {"relay address below ten", [] { return KodRel("10231", 1, relay(7, 2, "0,0", 0, '0'), true); },
     head('Q', "10231") + "072000000"},
    {"relay address wider than its field",
     [] { return KodRel("10231", 1, relay(100, 2, "0,0", 0, '0'), false); },
     head('Q', "10231") + "100200000"},
    {"relay time in a period locale",
     [] { return KodRel("10231", 1, relay(1, 6, "12.5", 0, '0'), true, kPeriod); },
     head('Q', "10231") + "016012500"},

    // Address characters.
    {"switched off, address 25", [] { return addressCharacters(25, false); }, "\x42\x35"},
    {"switched off, address 15", [] { return addressCharacters(15, false); }, "\x41\x35"},
    {"switched off, address 5", [] { return addressCharacters(5, false); }, "@5"},
    {"on, address 25", [] { return addressCharacters(25, true); }, "25"},
    {"on, address 0", [] { return addressCharacters(0, true); }, "00"},
    {"on, address 96", [] { return addressCharacters(96, true); }, "96"},

    // Dimmer family.
    {"dimmer row 1", [] { return KodStm("20417", 1, levels(1, true, 3, 10, 50, 99, "1,0", 3)); },
     head('Q', "20417") + "01310509901003"},
    {"dimmer row 2 switched off",
     [] { return KodStm("20533", 2, levels(25, false, 1, 5, 40, 95, "0,3", 4)); },
     head('R', "20533") + "B5105409500304"},
    {"levels below ten get a zero",
     [] { return KodStm("20417", 1, levels(1, true, 2, 0, 5, 9, "0", 0)); },
     head('Q', "20417") + "01200050900000"},
    {"level wider than its field",
     [] { return KodStm("20417", 1, levels(1, true, 2, 0, 5, 100, "0", 0)); },
     head('Q', "20417") + "012000510000000"},
    {"row 5 writes the address only",
     [] { return KodStm("80310", 5, levels(5, true, 3, 10, 50, 99, "1,0", 3)); },
     head('U', "80310") + "05"},
    {"address-only write of a switched-off group",
     [] { return KodStm("80310", 12, levels(25, false, 3, 10, 50, 99, "1,0", 3)); },
     head('\\', "80310") + "B5"},

    // DALI groups.
    {"group of input 1", [] { return KodStmQVF162("80310", 3, 3, true, daliInputs(3, 7)); },
     head('S', "80310") + "03310509901003"},
    {"group of input 2", [] { return KodStmQVF162("80310", 7, 7, true, daliInputs(3, 7)); },
     head('W', "80310") + "07B05409500501"},
    {"group on no input", [] { return KodStmQVF162("80310", 5, 5, true, daliInputs(3, 7)); },
     head('U', "80310") + "05"},
    {"group 15 switched off", [] { return KodStmQVF162("80310", 15, 32, false, daliInputs(3, 7)); },
     head('_', "80310") + "C2"},
    {"group address from the group row",
     [] { return KodStmQVF162("80310", 3, 12, false, daliInputs(3, 7)); },
     head('S', "80310") + "A2310509901003"},
    {"both inputs on one group take input 1",
     [] { return KodStmQVF162("80310", 1, 1, true, daliInputs(1, 1)); },
     head('Q', "80310") + "01310509901003"},

    // Climate and amplifier.
    {"climate toggle", [] { return KodStmQVM("60044", levels(1, true, 5, 20, 55, 24, "9,9", 9)); },
     head('Q', "60044") + "011200024"},
    {"climate solid state switched off",
     [] { return KodStmQVM("60044", levels(12, false, 6, 16, 0, 31, "", 0)); },
     head('Q', "60044") + "A22160031"},
    {"amplifier room B, input Stream 1",
     [] { return KodQVB("70015", levels(2, true, 3, 0, 40, 90, "1,0", 2), 1, 0); },
     head('Q', "70015") + "023004090010021"},
    {"amplifier room C, input Local 2",
     [] { return KodQVB("70015", levels(2, true, 3, 0, 40, 90, "1,0", 2), 2, 3); },
     head('Q', "70015") + "02300409001002b"},
    {"amplifier room O, input Local 1",
     [] { return KodQVB("70015", levels(2, true, 3, 0, 40, 90, "1,0", 2), 14, 1); },
     head('Q', "70015") + "02300409001002N"},

    // Names.
    {"name of channel 3", [] { return KodJmeno("10231", 3, "Hala"); }, head('c', "10231") + "Hala"},
    {"name passed unchanged", [] { return KodJmeno("10231", 1, " a  b "); },
     head('a', "10231") + " a  b "},
    {"name of group 15", [] { return KodJmeno("80310", 15, ""); }, head('o', "80310")},
};

// Runs every case in order; a mismatch does not stop the remaining cases.
TEST(Encoders, BuildTheWriteCommands) {
  for (const CommandCase& c : kCommandCases) EXPECT_EQ(c.encode(), c.expected) << c.what;
}

// The short fade is the shown seconds in tenths, rounded to the nearest tenth, whichever decimal
// separator the text holds.
struct FadeCase {
  std::string shown;
  std::string tenths;
};

const FadeCase kFadeCases[] = {
    {"1,5", "015"},  {"1.5", "015"},  {"0,3", "003"},   {"0.3", "003"},   {"0,7", "007"},
    {"2", "020"},    {"99,9", "999"}, {"12,34", "123"}, {"12,35", "124"}, {"0,05", "001"},
    {"0,04", "000"}, {"0,95", "010"}, {"", "000"},      {"abc", "000"},   {" 1,5", "015"},
    {",5", "005"},   {"100", "1000"}, {"4,", "040"},    {"25,5s", "255"}, {"0,30", "003"},
    {"8,1", "081"},  {"1,25", "013"}, {"0,1", "001"},   {"0,2", "002"},   {"0,6", "006"},
    {"64,4", "644"},
};

TEST(Encoders, ShortFadeInTenths) {
  for (const NumberFormat& format : {kComma, kPeriod}) {
    for (const FadeCase& c : kFadeCases) {
      const std::string command =
          KodStm("20417", 1, levels(1, true, 3, 10, 50, 99, c.shown, 3), format);
      // Skips the seven-character head and the nine characters of address, function and three
      // levels, and drops the two long-fade characters at the end. For "01310509901003" the part
      // left is "010", whatever its width.
      EXPECT_EQ(command.substr(7 + 9, command.size() - 7 - 11), c.tenths)
          << "\"" << c.shown << "\" with " << format.decimalSeparator;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Relay times.

struct ToModuleCase {
  std::string text;
  int unit;
  char separator;
  std::string module;
};

// The module form is always four digits, keeping the low ones on overflow: "1234,56" is 12345
// tenths, which becomes "2345". Around a colon the first half fills the left pair and the second
// half the right pair, padded on its right ("1:5" gives "0150"). Only the comma is a separator in
// every locale, and malformed text gives "0000".
const ToModuleCase kToModule[] = {
    // Seconds with tenths.
    {"12,5", 0, ',', "0125"},
    {"12.5", 0, '.', "0125"},
    {"12,5", 0, '.', "0125"},  // the comma is taken in every locale
    {"12.5", 0, ',', "0000"},  // a period is no decimal separator where the comma is
    {"1234,56", 0, ',', "2345"},
    {"1234.56", 0, '.', "2345"},
    {",5", 0, ',', "0005"},
    {"12,", 0, ',', "0120"},
    {",", 0, ',', "0000"},
    {"999,9", 0, ',', "9999"},
    {"1,2,3", 0, ',', "0000"},
    {"1,2.3", 0, '.', "0000"},
    {"a,5", 0, ',', "0000"},
    {"1,5:3", 1, ',', "0000"},
    {"1.5", 1, '.', "0015"},
    // Two halves around a colon.
    {"1:5", 1, ',', "0150"},
    {"1:5", 1, '.', "0150"},
    {"13:70", 2, ',', "1370"},
    {"13:70", 2, '.', "1370"},
    {"123:456", 1, ',', "2345"},
    {"75:", 1, ',', "7500"},
    {":30", 2, ',', "0030"},
    {":", 1, ',', "0000"},
    {"1:x", 1, ',', "0000"},
    {"1::2", 1, '.', "0000"},
    {"12:30", 0, '.', "1230"},
    // A bare number.
    {"25", 0, ',', "0250"},
    {"25", 0, '.', "0250"},
    {"12345", 0, ',', "3450"},
    {"12345", 1, ',', "2345"},
    {"75", 1, ',', "0075"},
    {"1230", 2, ',', "1230"},
    {"25", 3, ',', "0025"},
    {"", 0, ',', "0000"},
    {"", 1, '.', "0000"},
    {"abc", 0, ',', "0000"},
    {"abc", 0, '.', "0000"},
    {"1a", 2, ',', "0000"},
    {"-5", 0, ',', "0000"},
    {" 5", 0, ',', "0000"},
};

// The separator of each case builds its own NumberFormat, so one table covers both locales.
TEST(RelayTime, ToModuleForm) {
  for (const ToModuleCase& c : kToModule)
    EXPECT_EQ(FormatCasuProQVRyZpet(c.text, c.unit, NumberFormat{c.separator}), c.module)
        << "\"" << c.text << "\" unit " << c.unit << " with " << c.separator;
}

struct ShownCase {
  std::string module;
  int unit;
  char separator;
  std::string shown;
};

// Unit 0 shows tenths with leading zeros dropped ("0005" gives "0,5"). Unit 1 clamps the right
// pair to 59, and unit 2 also clamps the left pair to 12 ("1370" gives "12:59"). Wrong length,
// non-digits or a leading space give zero in the unit's form, and an unknown unit gives "0".
const ShownCase kShown[] = {
    {"0125", 0, ',', "12,5"},  {"0125", 0, '.', "12.5"},   {"0000", 0, ',', "0,0"},
    {"0005", 0, '.', "0.5"},   {"9999", 0, ',', "999,9"},  {"1200", 0, ',', "120,0"},
    {"0150", 1, ',', "01:50"}, {"0175", 1, ',', "01:59"},  {"9999", 1, '.', "99:59"},
    {"0500", 1, ',', "05:00"}, {"1370", 2, ',', "12:59"},  {"1330", 2, ',', "12:30"},
    {"1230", 2, '.', "12:30"}, {"1260", 2, ',', "12:59"},  {"0875", 2, ',', "08:59"},
    {"0000", 2, ',', "00:00"}, {"12a4", 0, ',', "0,0"},    {"12a4", 0, '.', "0.0"},
    {"12a4", 1, ',', "00:00"}, {"12a4", 2, ',', "00:00"},  {"12a4", 2, '.', "00:00"},
    {"125", 0, ',', "0,0"},    {"01250", 1, ',', "00:00"}, {"", 0, '.', "0.0"},
    {" 125", 0, ',', "0,0"},   {"0125", 3, ',', "0"},      {"12a4", 3, ',', "0"},
    {"0125", -1, '.', "0"},    {"12,5", 0, ',', "0,0"},
};

// Each call gets the case's unit and separator; unit 3 and -1 are checked here too.
TEST(RelayTime, ShownForm) {
  for (const ShownCase& c : kShown)
    EXPECT_EQ(FormatCasuProQVRyZobrazeni(c.module, c.unit, NumberFormat{c.separator}), c.shown)
        << "\"" << c.module << "\" unit " << c.unit << " with " << c.separator;
}

// What the time box shows after Enter: typed text to the module form and back.
struct TypedCase {
  std::string typed;
  int unit;
  char separator;
  std::string shown;
};

// Text typed and confirmed passes through both conversions, so "13:70" in unit 2 is stored as
// "1370" but shown again as the clamped "12:59".
const TypedCase kTyped[] = {
    {"12,5", 0, ',', "12,5"},   {"12.5", 0, '.', "12.5"},   {"12,5", 0, '.', "12.5"},
    {"25", 0, ',', "25,0"},     {"25", 0, '.', "25.0"},     {"123,", 0, ',', "123,0"},
    {"1:5", 1, ',', "01:50"},   {"1:5", 1, '.', "01:50"},   {"75:", 1, ',', "75:00"},
    {"13:70", 2, ',', "12:59"}, {"13:70", 2, '.', "12:59"}, {"9:05", 2, ',', "09:05"},
    {"x", 0, ',', "0,0"},       {"x", 0, '.', "0.0"},       {"x", 2, ',', "00:00"},
};

// The inner call gives the module form, and the outer call turns it back into what the box shows.
TEST(RelayTime, TypedTextShownAgain) {
  for (const TypedCase& c : kTyped) {
    const NumberFormat format{c.separator};
    EXPECT_EQ(
        FormatCasuProQVRyZobrazeni(FormatCasuProQVRyZpet(c.typed, c.unit, format), c.unit, format),
        c.shown)
        << "\"" << c.typed << "\" unit " << c.unit << " with " << c.separator;
  }
}

// Every module time that its unit can show comes back unchanged (shown -> module -> shown and
// module -> shown -> module); one it cannot show is clamped once and then stays.
bool showable(int value, int unit) {
  // Splits the four digits into the left and right pairs, for example 1370 into 13 and 70; with
  // unit 2, 13 exceeds 12, so 1370 cannot be shown unchanged.
  const int first = value / 100;
  const int last = value % 100;
  switch (unit) {
    case 0:
      return true;
    case 1:
      return last <= 59;
    default:
      return first <= 12 && last <= 59;
  }
}

// Pads on the left to four digits; the caller passes 0 to 9999 only, so the padding is never
// negative.
std::string fourDigits(int value) {
  const std::string digits = std::to_string(value);
  return std::string(4 - digits.size(), '0') + digits;
}

struct RoundTripCase {
  int unit;
  char separator;
};

// Units 0, 1 and 2, each with both separators.
const RoundTripCase kRoundTrips[] = {{0, ','}, {0, '.'}, {1, ','}, {1, '.'}, {2, ','}, {2, '.'}};

TEST(RelayTime, RoundTripsEveryModuleTime) {
  for (const RoundTripCase& c : kRoundTrips) {
    const NumberFormat format{c.separator};
    std::vector<std::string> wrong;
    // All 10000 module times. A showable one must come back exactly, and every one must show the
    // same text after a second trip, so clamping happens once and then holds.
    for (int value = 0; value <= 9999; ++value) {
      const std::string module = fourDigits(value);
      const std::string shown = FormatCasuProQVRyZobrazeni(module, c.unit, format);
      const std::string back = FormatCasuProQVRyZpet(shown, c.unit, format);
      const bool ok = (!showable(value, c.unit) || back == module) &&
                      FormatCasuProQVRyZobrazeni(back, c.unit, format) == shown;
      if (!ok) wrong.push_back(module + " -> " + shown + " -> " + back);
    }
    // gtest evaluates the streamed message only on failure, so wrong.front() is reached only when
    // the vector is not empty.
    EXPECT_TRUE(wrong.empty()) << "unit " << c.unit << " with " << c.separator << ": "
                               << wrong.size() << " times wrong, first " << wrong.front();
  }
}

// ---------------------------------------------------------------------------------------------
// Record -> panel values -> record, over the demo installation.

const std::map<std::string, std::string>& demo() {
  // Demo records keyed by serial; `at` makes an unknown serial throw instead of yielding an empty
  // record.
  return test::demoRecords();
}

// The demo relay module as firmware 1.10 has it: no time-unit digit in the blocks.
std::string relay110() {
  // The common part is copied with only the firmware character changed.
  const std::string r = demo().at("10231");
  std::string text = r.substr(0, kCommonLength);
  text[kFirmwarePos - 1] = ':';
  // Six blocks of 31 characters each lose their ninth character, the time-unit digit, leaving
  // 30-character blocks.
  for (int k = 0; k < 6; ++k) {
    const std::string block = r.substr(kCommonLength + k * 31, 31);
    text += block.substr(0, 8) + block.substr(9);
  }
  return text;
}

// The demo's two-channel dimmer with channel 2 switched off.
std::string dimmerSwitchedOff() {
  std::string text = demo().at("20533");
  // blockPos is 1-based, hence pos - 1; only the first address character of channel 2 gets the
  // disabled flag.
  const int pos = recordLayoutOf(text).blockPos(2);
  text[pos - 1] = encodeDisabledFlag(text[pos - 1], true);
  return text;
}

// The demo DALI gateway as firmware 1.08 with the DALI power supply off.
std::string daliPowerOff108() {
  std::string text = demo().at("80310");
  // The firmware character is set directly so that the layout drops below 1.10, and the bank
  // character carries the power-off flag.
  text[kFirmwarePos - 1] = static_cast<char>(32 + 16 + 8);
  text[kBankPos - 1] = encodeDisabledFlag(text[kBankPos - 1], true);
  return text;
}

// The data write of channel (group) n from the values the panels show after loading the
// record.
std::string channelWrite(const ModuleEditorValues& v, int n) {
  const std::string& serial = v.serial();
  // The layout, not the model name, chooses the encoder, so the firmware alone can change the
  // write (relay 1.10 against 1.11).
  switch (recordLayout(v.model, v.firmware).blockKind) {
    case BlockKind::Relay:
      // The time-unit digit is written only from firmware 1.11 on, which gives relay writes of
      // eight characters below it and nine from it.
      return KodRel(serial, n, relayValuesOf(v).rows[n - 1], firmwareAtLeast(v.firmware, 1, 11),
                    v.format);
    case BlockKind::Dimmer:
      return KodStm(serial, n, levelValuesOf(v).rows[n - 1], v.format);
    case BlockKind::Climate:
      // The climate encoder takes no number format.
      return KodStmQVM(serial, levelValuesOf(v).rows[n - 1]);
    case BlockKind::Amplifier:
      return KodQVB(serial, levelValuesOf(v).rows[n - 1], levelValuesOf(v).amplifierRoom,
                    levelValuesOf(v).amplifierInput, v.format);
    case BlockKind::DaliGroup: {
      // Groups are 1-based in the record and 0-based in the values.
      const DaliGroupValues& group = daliGatewayValuesOf(v).groups[n - 1];
      // Before firmware 1.10 a group on neither input is written by the dimmer encoder.
      if (!firmwareAtLeast(v.firmware, 1, 10) && n != daliGatewayValuesOf(v).inputs.group1 &&
          n != daliGatewayValuesOf(v).inputs.group2) {
        // Only the address and the enabled flag are set, and KodStm then writes just the two
        // address characters for groups past row 4.
        LevelRowValues row;
        row.address = group.address;
        row.enabled = group.enabled;
        return KodStm(serial, n, row, v.format);
      }
      return KodStmQVF162(serial, n, group.address, group.enabled, daliGatewayValuesOf(v).inputs,
                          v.format);
    }
    // Kinds without channel writes give an empty command, which would then fail the length checks.
    default:
      return {};
  }
}

// Every write of a download of the record, in the module's order.
std::vector<std::string> downloadCommands(const DeviceRecord& r, const NumberFormat& format) {
  // The header write uses an empty suffix, which suits these records; the IR interface and the
  // control unit add their own parts.
  const ModuleEditorValues v = decodeRecord(r.text(), format);
  std::vector<std::string> commands{KodZ(v.header, "")};
  // Data before name for each channel, in the order the module receives them.
  for (int n = 1; n <= r.layout().channels; ++n) {
    commands.push_back(channelWrite(v, n));
    commands.push_back(KodJmeno(r.serial(), n, r.name(n)));
  }
  return commands;
}

struct RecordCase {
  const char* what;
  std::function<std::string()> record;
  std::vector<int> dataLengths;  // per channel
};

// Groups 1 and 2 carry the inputs' full 14 characters; the thirteen others carry the 2-character
// address only.
const std::vector<int> kDaliLengths{14, 14, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

const RecordCase kRecordCases[] = {
    {"relay 1.11", [] { return demo().at("10231"); }, {9, 9, 9, 9, 9, 9}},
    {"relay 1.10", relay110, {8, 8, 8, 8, 8, 8}},
    {"QVD174", [] { return demo().at("20417"); }, {14}},
    {"QVD259", [] { return demo().at("20533"); }, {14, 14}},
    {"QVD259 channel 2 switched off", dimmerSwitchedOff, {14, 14}},
    {"QVA243", [] { return demo().at("30112"); }, {14, 14}},
    {"QVT186", [] { return demo().at("40021"); }, {14}},
    {"QVT193", [] { return demo().at("40107"); }, {14}},
    {"QVF278", [] { return demo().at("50233"); }, {14, 14}},
    {"climate", [] { return demo().at("60044"); }, {9}},
    {"amplifier", [] { return demo().at("70015"); }, {15}},
    {"DALI groups", [] { return demo().at("80310"); }, kDaliLengths},
    {"DALI 1.08, power off", daliPowerOff108, kDaliLengths},
};

// 1 + 5 + 1 = 7.
constexpr std::size_t kCommandHeadLength = 7;  // command character, serial, STX

TEST(EncodersOnRecords, DataPartIsTheRecordBlock) {
  for (const NumberFormat& format : {kComma, kPeriod}) {
    for (const RecordCase& c : kRecordCases) {
      const DeviceRecord r(c.record());
      // An incomplete record would make the block and name positions below meaningless, so the
      // case stops here.
      ASSERT_TRUE(r.complete()) << c.what;
      ASSERT_EQ(r.layout().channels, static_cast<int>(c.dataLengths.size())) << c.what;
      const ModuleEditorValues shown = decodeRecord(r.text(), format);
      for (int n = 1; n <= r.layout().channels; ++n) {
        const std::string command = channelWrite(shown, n);
        // The data part must equal the start of the record's block, so a block longer than the
        // write keeps its tail.
        const std::string data = command.substr(kCommandHeadLength);
        const auto length = static_cast<std::size_t>(c.dataLengths[n - 1]);
        EXPECT_EQ(data.size(), length) << c.what << " channel " << n;
        EXPECT_EQ(data, r.data(n).substr(0, length)) << c.what << " channel " << n;
        // Characters 1 to 5 are the serial; character 0 is the command.
        EXPECT_EQ(command.substr(1, 5), r.serial()) << c.what << " channel " << n;
      }
    }
  }
}

// A module that received the whole download holds the record it was made from.
TEST(EncodersOnRecords, DownloadRestoresTheSimulatedModule) {
  for (const NumberFormat& format : {kComma, kPeriod}) {
    for (const RecordCase& c : kRecordCases) {
      const DeviceRecord r(c.record());
      std::string wiped = r.text();
      // Each written field is filled with '#', so the final comparison fails unless every write
      // replaced its own field.
      setField(wiped, kBankPos, "###");
      for (int n = 1; n <= r.layout().channels; ++n) {
        // Only the written width of each block is wiped; the rest of a block keeps the record's
        // text because no write covers it.
        setField(wiped, r.layout().blockPos(n), std::string(c.dataLengths[n - 1], '#'));
        setField(wiped, r.layout().namePos(n), std::string(kNameWidth, '#'));
      }
      sim::SimModule module(wiped);
      for (const std::string& command : downloadCommands(r, format)) {
        // The module gets the command character and the data after the head. An empty answer is an
        // acknowledgement; std::nullopt would mean no answer.
        const auto answer = module.answer(command[0], command.substr(kCommandHeadLength));
        EXPECT_EQ(answer, std::optional<std::string>("")) << c.what << ": " << command;
      }
      // The whole record must match, so a write landing in the wrong field shows here, even when
      // every single answer was an acknowledgement.
      EXPECT_EQ(module.record(), r.text()) << c.what;
    }
  }
}

}  // namespace
}  // namespace orv
