/*
 * Checks DeviceRecord against the fixed positions of its record layouts with three tables: getters
 * over demo and hand-made records, DALI input codes, and writes that must stay inside each field's
 * width. The hand-made records cover what the demo installation lacks: a relay before firmware
 * 1.11, a dimmer switched off, an amplifier and a DALI gateway with its power off.
 */
#include "records/DeviceRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "support/DemoRecords.h"

namespace orv {
namespace {

// The demo installation's records by serial number.
const std::map<std::string, std::string>& demo() {
  // Lookups use at(), so a serial missing from the demo throws std::out_of_range while kCases is
  // being built.
  return test::demoRecords();
}

std::string name(const std::string& text) {
  // Hand-made records pass their names through ZAROVNEJ at kNameWidth so that each fills its
  // field; the trailing blanks of "Chodba  " show that name() strips them again.
  return ZAROVNEJ(text, kNameWidth);
}

// Hand-made records for what the demo does not hold.
const std::string kRelay110 =
    "10232QVR637:525" + std::string("03712345") + name("Hala") + std::string(5 * 30, ' ');
// Dimmer switched off at address 15 (codes 65 and 53), with levels and fades.
const std::string kDimmerOff = "20418QVD1746125" + std::string("A5") + "3" + "05" + "40" + "95" +
                               "015" + "04" + name("Chodba  ");
// Amplifier in room C (2) on input "Local 2" (3): 48 + 2 + 16 x 3.
const std::string kAmplifier =
    "70016QVB1351225" + std::string("023004090010021").replace(14, 1, "b") + name("Terasa");
// The cases read bank digit 3 with the power-off flag 1 from this record, and group 4 on input 2;
// the DALI input test copies it and overwrites positions 16 and 17.
const std::string kDaliPowerOff = "80312QVF162;C2504" + std::string(15 * 36, ' ');

// Each getter turns its field into a string, so numbers, characters and text are compared the same
// way and the message names the case.
struct Case {
  const char* what;
  std::string record;
  // The table's lambdas take auto&, which lets each one bind to the const DeviceRecord& passed
  // here.
  std::function<std::string(const DeviceRecord&)> get;
  std::string expected;
};

std::string num(int n) {
  return std::to_string(n);
}

// Edge cases in the table: a record cut to 400 characters is not complete, and a relay record
// before firmware 1.11 has no unit and no levels. A dimmer has no amplifier room (-1), and block 3
// of a two-channel dimmer is empty. IR entries stop at 64 and cue rows at 99, and each index
// beyond gives an empty string.
const Case kCases[] = {
    // Common beginning.
    {"serial", demo().at("10231"), [](auto& r) { return r.serial(); }, "10231"},
    {"model", demo().at("20533"), [](auto& r) { return r.model(); }, "QVD259"},
    {"kind letter", demo().at("95001"), [](auto& r) { return std::string(1, r.kindLetter()); },
     "E"},
    {"channel digit", demo().at("20533"), [](auto& r) { return num(r.channelDigit()); }, "2"},
    {"firmware 1.11", demo().at("10231"), [](auto& r) { return r.firmware(); }, "1.11"},
    {"firmware 2.00", demo().at("95001"), [](auto& r) { return r.firmware(); }, "2.00"},
    {"bank", demo().at("80310"), [](auto& r) { return std::string(1, r.bank().digit); }, "3"},
    {"DALI power on", demo().at("80310"), [](auto& r) { return num(r.bank().flag); }, "0"},
    {"DALI power off", kDaliPowerOff, [](auto& r) { return std::string(1, r.bank().digit); }, "3"},
    {"DALI power off flag", kDaliPowerOff, [](auto& r) { return num(r.bank().flag); }, "1"},
    {"filter", demo().at("10231"), [](auto& r) { return std::string(1, r.filter()); }, "2"},
    {"long press", demo().at("10231"), [](auto& r) { return std::string(1, r.longPress()); }, "5"},
    {"complete", demo().at("90120"), [](auto& r) { return num(r.complete()); }, "1"},
    {"tag is short", demo().at("90120").substr(0, 400), [](auto& r) { return num(r.complete()); },
     "0"},
    // Relay blocks, with and without the time unit.
    {"relay block 3", demo().at("10231"), [](auto& r) { return r.data(3); }, "036120000"},
    {"relay time", demo().at("10231"), [](auto& r) { return r.get(3, BlockField::RelayTime); },
     "1200"},
    {"relay unit", demo().at("10231"), [](auto& r) { return r.get(4, BlockField::RelayUnit); },
     "1"},
    {"relay pair", kRelay110, [](auto& r) { return r.get(1, BlockField::RelayPair); }, "5"},
    {"no unit before 1.11", kRelay110, [](auto& r) { return r.get(1, BlockField::RelayUnit); }, ""},
    {"relay name", kRelay110, [](auto& r) { return r.name(1); }, "Hala"},
    {"relay has no levels", kRelay110, [](auto& r) { return r.get(1, BlockField::Minimum); }, ""},
    // The dimmer family.
    {"address switched off", kDimmerOff, [](auto& r) { return num(r.address(1).value); }, "15"},
    {"switched-off flag", kDimmerOff, [](auto& r) { return num(r.address(1).switchedOff); }, "1"},
    {"address on", demo().at("20533"), [](auto& r) { return num(r.address(2).value); }, "4"},
    {"flag clear", demo().at("20533"), [](auto& r) { return num(r.address(2).switchedOff); }, "0"},
    {"function", kDimmerOff, [](auto& r) { return std::string(1, r.function(1)); }, "3"},
    {"minimum", kDimmerOff, [](auto& r) { return num(r.number(1, BlockField::Minimum)); }, "5"},
    {"inter", kDimmerOff, [](auto& r) { return num(r.number(1, BlockField::Inter)); }, "40"},
    {"maximum", kDimmerOff, [](auto& r) { return num(r.number(1, BlockField::Maximum)); }, "95"},
    {"fade short", kDimmerOff, [](auto& r) { return r.get(1, BlockField::FadeShort); }, "015"},
    {"fade long", kDimmerOff, [](auto& r) { return num(r.number(1, BlockField::FadeLong)); }, "4"},
    {"trailing blanks go", kDimmerOff, [](auto& r) { return r.name(1); }, "Chodba"},
    {"relay name", demo().at("10231"), [](auto& r) { return r.name(5); }, "Terasa"},
    {"no third channel", demo().at("20533"), [](auto& r) { return r.block(3); }, ""},
    {"climate maximum", demo().at("60044"),
     [](auto& r) { return num(r.number(1, BlockField::Maximum)); }, "24"},
    {"dimmer has no room", kDimmerOff, [](auto& r) { return num(r.amplifierRoom(1)); }, "-1"},
    // Amplifier.
    {"amplifier room", kAmplifier, [](auto& r) { return num(r.amplifierRoom(1)); }, "2"},
    {"amplifier input", kAmplifier, [](auto& r) { return num(r.amplifierInput(1)); }, "3"},
    {"amplifier name", kAmplifier, [](auto& r) { return r.name(1); }, "Terasa"},
    // DALI gateway.
    {"DALI group 2 input 2", demo().at("80310"), [](auto& r) { return num(r.function(2)); }, "67"},
    {"DALI raw input 2", kDaliPowerOff, [](auto& r) { return num(r.daliInputGroup(2)); }, "4"},
    // IR interface.
    {"IR channel address", demo().at("90120"), [](auto& r) { return num(r.address(2).value); },
     "4"},
    {"IR channel name", demo().at("90120"), [](auto& r) { return r.name(2); }, "Projektor"},
    {"IR description", demo().at("90120"), [](auto& r) { return r.irDescription(1); },
     "TV zapnout"},
    {"IR repeat", demo().at("90120"), [](auto& r) { return std::string(1, r.irRepeat(1)); }, "2"},
    {"IR code protocol", demo().at("90120"), [](auto& r) { return r.irCode(3).substr(0, 1); }, "2"},
    {"IR code length", demo().at("90120"), [](auto& r) { return num(r.irCode(3).size()); }, "59"},
    {"IR payload", demo().at("90120"), [](auto& r) { return r.irSubField(1, '2'); },
     ZAROVNEJ("0<56?0", 20)},
    {"IR sub-field 3", demo().at("90120"),
     [](auto& r) { return r.irSubField(2, '3').substr(0, 6); }, "110241"},
    {"IR empty entry", demo().at("90120"), [](auto& r) { return r.irEntry(64); },
     std::string(72, ' ')},
    {"IR no entry 65", demo().at("90120"), [](auto& r) { return r.irEntry(65); }, ""},
    // Control unit.
    {"boot scene", demo().at("95001"), [](auto& r) { return num(r.bootScene()); }, "0"},
    {"flags", demo().at("95001"), [](auto& r) { return std::string(1, r.flags()); }, "0"},
    {"unit address", demo().at("95001"), [](auto& r) { return num(r.unitAddress()); }, "1"},
    {"key name", demo().at("95001"), [](auto& r) { return r.keyName(3); }, "Kino"},
    {"key text 1", demo().at("95001"), [](auto& r) { return r.keyText(1, 1).substr(0, 6); },
     "010005"},
    {"key 24 name", demo().at("95001"), [](auto& r) { return r.keyName(24).substr(8); }, "24"},
    {"cue row", demo().at("95001"), [](auto& r) { return r.cueRow(2, 1); }, "04000010"},
    {"empty cue row", demo().at("95001"), [](auto& r) { return r.cueRow(2, 4); }, "        "},
    {"cue row count", demo().at("95001"), [](auto& r) { return num(r.cueRowCount(1)); }, "5"},
    {"last cue row", demo().at("95001"), [](auto& r) { return num(r.cueRow(1, 99).size()); }, "8"},
    {"no cue row 100", demo().at("95001"), [](auto& r) { return r.cueRow(1, 100); }, ""},
    {"key area length", demo().at("95001"), [](auto& r) { return num(r.keyArea(24).size()); },
     "863"},
};

TEST(DeviceRecordField, ReadsTheLayoutsPositions) {
  for (const Case& c : kCases) {
    // A fresh record per case.
    const DeviceRecord record(c.record);
    // One test runs every row, so the case's label goes with any failure.
    EXPECT_EQ(c.get(record), c.expected) << c.what;
  }
}

struct InputCase {
  const char* positions;  // record positions 16 and 17
  // Group numbers expected for the two inputs once the codes are read.
  int input1;
  int input2;
};

// "0" on either input, or group 1 on both, means groups 1 and 2.
const InputCase kInputs[] = {
    {"00", 1, 2}, {"11", 1, 2}, {"04", 1, 2},  {"30", 1, 2},
    {"14", 1, 4}, {"53", 5, 3}, {"?1", 15, 1},
};

// Each code pair goes into a copy of kDaliPowerOff at kDaliInput1Pos. From the table, "14" keeps 1
// and 4 and "53" gives 5 and 3. "04" and "30" fall back to 1 and 2 because one input is 0, and
// "11" does too because both name group 1. "?1" reads the first code as 15.
TEST(DeviceRecordDali, InputsFollowTheGroupsNamedAtPositions16And17) {
  for (const InputCase& c : kInputs) {
    std::string text = kDaliPowerOff;
    setField(text, kDaliInput1Pos, c.positions);
    const DaliInputGroups groups = DeviceRecord(text).daliInputs();
    EXPECT_EQ(groups.input1, c.input1) << c.positions;
    EXPECT_EQ(groups.input2, c.input2) << c.positions;
  }
}

struct SetCase {
  BlockField field;
  std::string value;
  std::string block;  // the dimmer's block data afterwards
};

// All cases start from block data A5 3 05 40 95 015 04. Function "1" replaces the single 3.
// Maximum "7" is left-aligned and blank-padded to its two characters, giving "7 ". FadeShort
// "123456" is cut to its three characters, "123". RelayTime has no place in a dimmer block, so
// nothing changes.
const SetCase kSets[] = {
    {BlockField::Function, "1", "A5105409501504"},
    {BlockField::Maximum, "7", "A5305407 01504"},
    {BlockField::FadeShort, "123456", "A5305409512304"},
    {BlockField::RelayTime, "9999", "A5305409501504"},  // a dimmer has no relay time
};

// A fresh copy of kDimmerOff per case keeps the writes from adding up.
TEST(DeviceRecordSet, WritesOnlyTheFieldsWidth) {
  for (const SetCase& c : kSets) {
    DeviceRecord record(kDimmerOff);
    record.set(1, c.field, c.value);
    EXPECT_EQ(record.data(1), c.block) << c.value;
    // In every case the record keeps its length, however long the value.
    EXPECT_EQ(record.text().size(), kDimmerOff.size());
  }
}

}  // namespace
}  // namespace orv
