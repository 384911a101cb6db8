/*
 * Checks that a module record decodes into editor values and comes back from them, both through
 * rebuildRecord against the stored record and through the download commands replayed on a
 * simulated module. The records come from recordCases: every demo record, every model re-cut to
 * the layouts on either side of its firmware change, and three hand-made records with flags the
 * demo lacks. Further tests cut records short and check that decoding stops at the end, counting
 * only whole blocks, and check the choices shown per model and firmware. They also check the
 * defaults given to damaged fields and the cases in which the rebuild keeps the stored record
 * unchanged. The describe helpers turn decoded rows into slash-joined text so that a mismatch
 * prints the whole row.
 */
#include "records/ModuleValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "SimModule.h"
#include "controlunit/UnitCodec.h"
#include "infrared/IrCodec.h"
#include "records/ChannelCodecs.h"
#include "records/DeviceRecord.h"
#include "records/Download.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

// Decimal comma and decimal period; the round trip and relay time tests run under both, since time
// and fade texts follow the separator.
const NumberFormat kComma{','};
const NumberFormat kPeriod{'.'};

// The firmware character of a version given as a decimal number (111 is 1.11).
constexpr char firmwareChar(int version) {
  // Version / 100 is the major and version % 100 the minor, added as in the firmware character:
  // 111 gives 32 + 16 + 11 = 59 and 200 gives 64; only minors below 16 map one to one.
  return static_cast<char>(32 + 16 * (version / 100) + version % 100);
}

// ---------------------------------------------------------------------------------------------
// Records: the demo installation's, and the same in the layouts of other firmware.

std::string demoRecord(std::string_view model) {
  return test::demoRecordOfModel(std::string(model));
}

std::string withFirmware(std::string record, char firmware) {
  // kFirmwarePos is 1-based. Only the character changes; block widths stay as they were, so this
  // suits only firmware whose layout is the same, and inFirmware covers the rest.
  record[kFirmwarePos - 1] = firmware;
  return record;
}

// The record in the layout of another firmware: each block cut or grown to the variant's
// data width (a relay block gains or loses its time unit "0"), key areas to its cue rows.
std::string inFirmware(const std::string& record, char firmware) {
  const RecordLayout from = recordLayoutOf(record);
  // The common part is copied first with the target firmware so that recordLayoutOf yields the
  // target variant's layout.
  std::string out = withFirmware(record.substr(0, kCommonLength), firmware);
  const RecordLayout to = recordLayoutOf(out);
  // The rest of the target header is taken from the same positions of the source record.
  out += field(record, kCommonLength + 1, to.headerLength - kCommonLength);
  for (int n = 1; n <= to.channels; ++n) {
    // Padding to at least kCueRowsPos - 1 characters keeps the substr calls below from running
    // past a short block.
    const std::string block = ZAROVNEJ(field(record, from.blockPos(n), from.blockWidth),
                                       std::max(from.blockWidth, kCueRowsPos - 1));
    if (to.blockKind == BlockKind::KeyArea) {
      // A key area keeps everything before its cue rows; source rows are copied up to from.cueRows
      // and the remaining target rows are blank.
      std::string area = block.substr(0, kCueRowsPos - 1);
      for (int r = 0; r < to.cueRows; ++r)
        area +=
            ZAROVNEJ(r < from.cueRows ? field(block, kCueRowsPos + r * kCueRowWidth, kCueRowWidth)
                                      : std::string(),
                     kCueRowWidth);
      out += area;
      continue;
    }
    std::string data = block.substr(0, from.dataWidth);
    // Growing pads the data with '0', so a relay block moved to 1.11 gains the time unit "0";
    // shrinking drops it.
    data.resize(to.dataWidth, '0');
    // The name starts after the source data width and is cut to the target name width.
    out += data + block.substr(from.dataWidth, to.nameWidth);
  }
  // List entries (the IR list) are copied unchanged from the source list start to the record's
  // end.
  if (to.listEntries > 0) out += record.substr(from.listStart - 1);
  return out;
}

// The demo gateway with its inputs moved from groups 1 and 2 to groups 3 and 7: the levels go
// with them, groups 1 and 2 keep their addresses only.
std::string daliOnThreeAndSeven() {
  return test::daliInputsOnGroupsThreeAndSeven(demoRecord(kModelDaliGateway));
}

std::string dimmerChannel2Off() {
  DeviceRecord r(demoRecord(kModelDimmer2));
  const ChannelAddress a = r.address(2);
  // Channel 2's address is rewritten from its own value with false as the second argument of
  // addressCharacters, giving a flag combination the demo record does not use.
  r.set(2, BlockField::Address, addressCharacters(a.value, false));
  return r.text();
}

std::string daliPowerOff108() {
  std::string t = withFirmware(demoRecord(kModelDaliGateway), firmwareChar(108));
  // The bank character carries the gateway's power-off flag; 1.08 is the first firmware at which
  // the choices test expects that power setting enabled.
  t[kBankPos - 1] = encodeDisabledFlag(t[kBankPos - 1], true);
  return t;
}

struct RecordCase {
  std::string what;
  std::string record;
};

// Names each parameterised instance by its label instead of printing the raw record.
void PrintTo(const RecordCase& c, std::ostream* os) {
  *os << c.what;
}

// Every demo record, every model in every firmware variant of its layout (just below and at
// the firmware where the layout changes; the DALI gateway below 1.10 too), and a few records
// with flags the demo does not use.
std::vector<RecordCase> recordCases() {
  std::vector<RecordCase> cases;
  for (const std::string& r : test::demoRecordList())
    cases.push_back({"demo " + field(r, kSerialPos, kSerialWidth), r});
  // One below the version's character: justBelow(111) is 58, firmware 1.10.
  const auto justBelow = [](int version) { return static_cast<char>(firmwareChar(version) - 1); };
  for (const ModelTraits& t : allModelTraits()) {
    std::vector<char> firmwares;
    // laterFirmware 0 marks a model with a single layout, which gets no variants.
    if (t.laterFirmware != 0)
      firmwares = {justBelow(t.laterFirmware), firmwareChar(t.laterFirmware)};
    // For the DALI gateway this replaces any variants chosen above with only the firmware just
    // below input assignment.
    if (t.blockKind == BlockKind::DaliGroup) firmwares = {justBelow(kDaliInputAssignmentFirmware)};
    for (const char firmware : firmwares)
      cases.push_back({std::string(t.model) + " at " + firmwareText(firmware),
                       inFirmware(demoRecord(t.model), firmware)});
  }
  cases.push_back({"dimmer channel 2 switched off", dimmerChannel2Off()});
  cases.push_back({"DALI power off at 1.08", daliPowerOff108()});
  cases.push_back({"DALI inputs on groups 3 and 7", daliOnThreeAndSeven()});
  return cases;
}

// ---------------------------------------------------------------------------------------------
// Decoded values as text, so that a difference shows in the failure message.

std::string describe(const RelayRowValues& r) {
  // The default relay row reads "0/0/0,0/0/0/": address 0, function 0, time "0,0", unit 0, pairing
  // 0 and an empty name.
  return std::to_string(r.address) + "/" + std::to_string(r.function) + "/" + r.timeText + "/" +
         std::to_string(r.timeUnit) + "/" + r.pairing + "/" + r.name;
}

std::string describe(const LevelRowValues& r) {
  // A disabled row appends " off" to its address, as in "0 off/".
  return std::to_string(r.address) + (r.enabled ? "" : " off") + "/" + std::to_string(r.function) +
         "/" + std::to_string(r.minimum) + "/" + std::to_string(r.inter) + "/" +
         std::to_string(r.maximum) + "/" + r.shortFade + "/" + std::to_string(r.longFade);
}

std::string describe(const DaliGroupValues& g) {
  return std::to_string(g.address) + (g.enabled ? "" : " off") + "/" + g.name;
}

std::string describe(const HeaderValues& h) {
  // A header decodes to text such as "10231/0/140/0": serial, bank 0, filter 140 and long press 0.
  return h.serial + "/" + std::to_string(h.bank) + (h.daliPowerOff ? " power off" : "") + "/" +
         std::to_string(h.filterMs) + "/" + std::to_string(h.longPressMs);
}

// ---------------------------------------------------------------------------------------------
// Round trip: record -> values -> record, through the rebuild and through a download.

// The record with every field a download writes made unrecognisable: bank, filter and long
// press (and the control unit's boot scene, flags and address), each channel's written data
// (the DALI groups on no input take their address only) and name.
std::string wipedForDownload(const std::string& record) {
  const RecordLayout layout = recordLayoutOf(record);
  std::string t = record;
  const bool unit = layout.blockKind == BlockKind::KeyArea;
  // Seven characters from kBankPos for the control unit, three (bank, filter, long press) for
  // every other model.
  setField(t, kBankPos, std::string(unit ? 7 : 3, '#'));
  // Key areas are left as they are; the control unit's wipe covers only its header settings.
  if (unit) return t;
  const DeviceRecord r(record);
  for (int n = 1; n <= layout.channels; ++n) {
    int width = layout.dataWidth;
    // Only the first nine characters of a climate block are written by a download, so only those
    // are wiped.
    if (layout.blockKind == BlockKind::Climate) width = 9;  // address, function, levels
    if (layout.blockKind == BlockKind::DaliGroup) {
      // Gateway groups on an input are written in full; every other group only gets its two
      // address characters.
      const bool input = n == r.daliInputGroup(1) || n == r.daliInputGroup(2);
      width = input ? layout.dataWidth : 2;
    }
    setField(t, layout.blockPos(n), std::string(width, '#'));
    setField(t, layout.namePos(n), std::string(layout.nameWidth, '#'));
  }
  return t;
}

class RoundTrip : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RoundTrip, RebuildGivesBackTheRecordOfEveryModelItRebuilds) {
  const std::string& record = GetParam().record;
  const BlockKind kind = recordLayoutOf(record).blockKind;
  for (const NumberFormat& format : {kComma, kPeriod}) {
    // The record must come back for every outcome: a refused rebuild hands back the stored record
    // unchanged.
    const RebuiltRecord rebuilt = rebuildRecord(decodeRecord(record, format), record);
    EXPECT_EQ(rebuilt.record, record) << format.decimalSeparator;
    switch (kind) {
      case BlockKind::Relay:
      case BlockKind::Dimmer:
      case BlockKind::Amplifier:
      case BlockKind::KeyArea:
        EXPECT_EQ(rebuilt.outcome, RebuildOutcome::Rebuilt);
        break;
      case BlockKind::Climate:
      case BlockKind::DaliGroup:
        // No blocks of the climate controller, no input assignment of the gateway.
        EXPECT_EQ(rebuilt.outcome, RebuildOutcome::LengthMismatch);
        break;
      case BlockKind::IrChannel:
        EXPECT_EQ(rebuilt.outcome, RebuildOutcome::KeptAsStored);
        break;
      // Fails only if recordCases produced a model the traits table does not know.
      case BlockKind::None:
        ADD_FAILURE() << "a model the table does not know";
        break;
    }
  }
}

TEST_P(RoundTrip, DownloadOfTheDecodedValuesRestoresTheModule) {
  const std::string& record = GetParam().record;
  for (const NumberFormat& format : {kComma, kPeriod}) {
    sim::SimModule module(wipedForDownload(record));
    // A download with no commands would leave the wiped record, so an empty list is an immediate
    // failure.
    const std::vector<std::string> commands = downloadCommands(decodeRecord(record, format));
    ASSERT_FALSE(commands.empty());
    for (const std::string& command : commands)
      EXPECT_EQ(module.answer(command[0], command.substr(1 + kSerialWidth + 1)),
                std::optional<std::string>(""))
          << command;
    // Equality with the original proves that every field wiped above was rewritten by some
    // command.
    EXPECT_EQ(module.record(), record) << format.decimalSeparator;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryModelAndFirmware, RoundTrip, ::testing::ValuesIn(recordCases()));

// ---------------------------------------------------------------------------------------------
// Records cut short: decoded as far as they go, never past their end.

// What a cut record holds decodes as in the whole record.
void expectWholePartsAsInTheWholeRecord(const ModuleEditorValues& cut,
                                        const ModuleEditorValues& whole, const std::string& what) {
  SCOPED_TRACE(what + ", " + std::to_string(cut.fit.wholeBlocks) + " whole blocks");
  // The header is compared only when the cut record reaches the end of the common part.
  if (cut.fit.header) {
    EXPECT_EQ(describe(cut.header), describe(whole.header));
  }
  // The loops run for every model; a row is compared only when its block is whole in the cut
  // record.
  for (int k = 1; k <= kRelayRows; ++k) {
    if (!cut.fit.blockWhole(k)) continue;
    EXPECT_EQ(describe(relayValuesOf(cut).rows[k - 1]), describe(relayValuesOf(whole).rows[k - 1]))
        << k;
    EXPECT_EQ(relayValuesOf(cut).timeDigits[k - 1], relayValuesOf(whole).timeDigits[k - 1]) << k;
  }
  const bool gateway = whole.model == kModelDaliGateway;
  for (int k = 1; k <= levelValuesOf(whole).shownRows; ++k) {
    // Gateway level rows 1 and 2 are the inputs, shown from their assigned groups, so the
    // wholeness checked is that of the assigned group's block.
    const int block = !gateway ? k
                      : k == 1 ? daliGatewayValuesOf(whole).inputs.group1
                               : daliGatewayValuesOf(whole).inputs.group2;
    if (!cut.fit.blockWhole(block)) continue;
    EXPECT_EQ(describe(levelValuesOf(cut).rows[k - 1]), describe(levelValuesOf(whole).rows[k - 1]))
        << k;
    EXPECT_EQ(levelValuesOf(cut).names[k - 1], levelValuesOf(whole).names[k - 1]) << k;
  }
  // Amplifier room and input and the control unit's settings are compared only once block 1 is
  // whole.
  if (cut.fit.blockWhole(1)) {
    EXPECT_EQ(levelValuesOf(cut).amplifierRoom, levelValuesOf(whole).amplifierRoom);
    EXPECT_EQ(levelValuesOf(cut).amplifierInput, levelValuesOf(whole).amplifierInput);
    EXPECT_EQ(cut.ownValuesOr<ControlUnitValues>().settings.bootScene,
              whole.ownValuesOr<ControlUnitValues>().settings.bootScene);
    EXPECT_EQ(cut.ownValuesOr<ControlUnitValues>().settings.daylightSaving,
              whole.ownValuesOr<ControlUnitValues>().settings.daylightSaving);
    EXPECT_EQ(cut.ownValuesOr<ControlUnitValues>().settings.unitAddress,
              whole.ownValuesOr<ControlUnitValues>().settings.unitAddress);
  }
  for (int g = 1; g <= kDaliGroupRows; ++g) {
    if (!cut.fit.blockWhole(g)) continue;
    EXPECT_EQ(describe(daliGatewayValuesOf(cut).groups[g - 1]),
              describe(daliGatewayValuesOf(whole).groups[g - 1]))
        << g;
  }
  for (int k = 1; k <= kIrChannels; ++k) {
    if (!cut.fit.blockWhole(k)) continue;
    EXPECT_EQ(irValuesOf(cut).channels[k - 1].address, irValuesOf(whole).channels[k - 1].address)
        << k;
    EXPECT_EQ(irValuesOf(cut).channels[k - 1].name, irValuesOf(whole).channels[k - 1].name) << k;
  }
}

// The cut lengths tried on a record: every length through the first blocks, then each block's
// last character and the one before it, and the record less its last character.
std::vector<int> cutLengths(const std::string& record) {
  const RecordLayout layout = recordLayoutOf(record);
  std::vector<int> lengths;
  // Every length from 0 up to 120, or to the record length less one if shorter, so the whole
  // record is never among them.
  for (int n = 0; n <= std::min<int>(record.size() - 1, 120); ++n) lengths.push_back(n);
  for (int n = 1; n <= layout.channels; ++n) {
    const int end = layout.blockPos(n) + layout.blockWidth - 1;
    // end is the 1-based last position of block n: length end leaves the block whole, end - 1
    // leaves it one short, as 45 and 46 for the first relay block. Repeated lengths are harmless.
    for (int length : {end - 1, end})
      if (length < static_cast<int>(record.size())) lengths.push_back(length);
  }
  lengths.push_back(static_cast<int>(record.size()) - 1);
  return lengths;
}

TEST(ShortRecord, DecodesWhatItHoldsAndNeverPassesItsEnd) {
  for (const RecordCase& c : recordCases()) {
    const ModuleEditorValues whole = decodeRecord(c.record);
    const BlockKind kind = recordLayoutOf(c.record).blockKind;
    // The checks below assume the uncut record decodes completely with every block whole.
    ASSERT_TRUE(whole.fit.complete) << c.what;
    ASSERT_EQ(whole.fit.wholeBlocks, recordLayoutOf(c.record).channels) << c.what;
    for (const int length : cutLengths(c.record)) {
      const std::string cut = c.record.substr(0, length);
      ModuleEditorValues v;
      ASSERT_NO_THROW(v = decodeRecord(cut)) << c.what << " cut to " << length;
      EXPECT_FALSE(v.fit.complete) << c.what << " cut to " << length;
      // A cut record keeps its header exactly when it is at least kCommonLength characters long.
      EXPECT_EQ(v.fit.header, length >= kCommonLength) << c.what << " cut to " << length;
      expectWholePartsAsInTheWholeRecord(v, whole, c.what + " cut to " + std::to_string(length));
      RebuiltRecord rebuilt;
      // The whole record's values are rebuilt against the cut record, which must neither throw nor
      // change its length.
      ASSERT_NO_THROW(rebuilt = rebuildRecord(whole, cut)) << c.what << " cut to " << length;
      // Whatever is stored keeps its length; a model with blocks never matches a cut record.
      EXPECT_EQ(rebuilt.record.size(), cut.size()) << c.what << " cut to " << length;
      if (rebuilt.outcome != RebuildOutcome::Rebuilt) {
        EXPECT_EQ(rebuilt.record, cut) << c.what << " cut to " << length;
      }
      // A relay, dimmer or amplifier record cut short never matches its layout, so it is never
      // rebuilt.
      if (kind == BlockKind::Relay || kind == BlockKind::Dimmer || kind == BlockKind::Amplifier) {
        EXPECT_NE(rebuilt.outcome, RebuildOutcome::Rebuilt) << c.what << " cut to " << length;
      }
    }
  }
}

struct CutCase {
  std::string_view model;
  int length;
  int wholeBlocks;
};

// Relay blocks (1.11) end at 46 + 31(n - 1), dimmer blocks at 51 + 36(n - 1), DALI groups at
// 53 + 36(g - 1), IR channels at 39 and 63 (the IR list follows), key areas (2.00) at
// 19 + 863k.
const CutCase kCuts[] = {
    {kModelRelay, 14, 0},        {kModelRelay, 45, 0},           {kModelRelay, 46, 1},
    {kModelRelay, 200, 5},       {kModelDimmer2, 50, 0},         {kModelDimmer2, 86, 1},
    {kModelDaliGateway, 17, 0},  {kModelDaliGateway, 53, 1},     {kModelDaliGateway, 556, 14},
    {kModelAmplifier, 51, 0},    {kModelIrInterface, 63, 2},     {kModelIrInterface, 4670, 2},
    {kModelControlUnit, 882, 1}, {kModelControlUnit, 20730, 23},
};

TEST(ShortRecord, CountsTheWholeBlocks) {
  for (const CutCase& c : kCuts) {
    const ModuleEditorValues v = decodeRecord(demoRecord(c.model).substr(0, c.length));
    // Worked numbers from the block ends above: relay cut to 200 reaches 46 + 31 × 4 = 170 but not
    // 201, giving 5 blocks; the gateway cut to 556 stops one short of 53 + 36 × 14 = 557, giving
    // 14; the control unit cut to 20730 passes 19 + 863 × 23 = 19868, giving 23.
    EXPECT_EQ(v.fit.wholeBlocks, c.wholeBlocks) << c.model << " cut to " << c.length;
    EXPECT_FALSE(v.fit.complete) << c.model << " cut to " << c.length;
  }
}

// Rows a cut record does not reach show what a damaged block shows: the relay row's defaults;
// a level row's address 0 and levels 0, with no function entry.
TEST(ShortRecord, RowsBeyondTheEndShowDefaults) {
  // Cut at 46, only the first relay block is whole.
  const ModuleEditorValues relay = decodeRecord(demoRecord(kModelRelay).substr(0, 46));
  for (int k = 2; k <= kRelayRows; ++k) {
    EXPECT_EQ(describe(relayValuesOf(relay).rows[k - 1]), "0/0/0,0/0/0/") << k;
    EXPECT_EQ(relayValuesOf(relay).timeDigits[k - 1], "0000") << k;
  }
  const ModuleEditorValues dimmer = decodeRecord(demoRecord(kModelDimmer2).substr(0, 51));
  // The number of shown level rows follows the model, not the length of the record.
  EXPECT_EQ(levelValuesOf(dimmer).shownRows, 2);
  // Function -1 is the "no function entry" of the comment above; the fade shows "0,0".
  EXPECT_EQ(describe(levelValuesOf(dimmer).rows[1]), "0/-1/0/0/0/0,0/0");
  EXPECT_EQ(levelValuesOf(dimmer).names[1], "");
}

// ---------------------------------------------------------------------------------------------
// Choices by model and firmware.

struct ChoiceCase {
  const char* what;
  // A function so that the record is built when the test runs rather than when the table is
  // initialised.
  std::function<std::string()> record;
  int levelRows;
  bool relayTimeUnits;
  bool daliPowerShown;
  bool daliPowerEnabled;
  bool daliInputListsEnabled;
  const char* firmwareLabel;
};

std::function<std::string()> demoAt(std::string_view model, int version) {
  // Only the firmware character changes, so it is used where the demo layout matches that
  // firmware; relay 1.10 goes through inFirmware instead.
  return [model, version] { return withFirmware(demoRecord(model), firmwareChar(version)); };
}

const ChoiceCase kChoices[] = {
    {"relay 1.10", [] { return inFirmware(demoRecord(kModelRelay), firmwareChar(110)); }, 0, false,
     false, false, false, "1.10"},
    {"relay 1.11", demoAt(kModelRelay, 111), 0, true, false, false, false, "1.11"},
    {"one-channel dimmer", demoAt(kModelDimmer, 106), 1, false, false, false, false, "1.06"},
    {"two-channel dimmer", demoAt(kModelDimmer2, 104), 2, false, false, false, false, "1.04"},
    {"analog output", demoAt(kModelAnalogOutput, 103), 2, false, false, false, false, "1.03"},
    {"climate", demoAt(kModelClimate, 101), 1, false, false, false, false, "1.01"},
    {"amplifier", demoAt(kModelAmplifier, 102), 1, false, false, false, false, "1.02"},
    {"DALI 1.07", demoAt(kModelDaliGateway, 107), 2, false, true, false, false, "1.07"},
    {"DALI 1.08", demoAt(kModelDaliGateway, 108), 2, false, true, true, false, "1.08"},
    {"DALI 1.09", demoAt(kModelDaliGateway, 109), 2, false, true, true, false, "1.09"},
    {"DALI 1.10", demoAt(kModelDaliGateway, 110), 2, false, true, true, true, "1.10"},
    {"IR interface", demoAt(kModelIrInterface, 102), 0, false, false, false, false, "1.02"},
    {"control unit", demoAt(kModelControlUnit, 200), 0, false, false, false, false, "2.00"},
    {"unknown model", [] { return std::string("12345QVX999;325"); }, 0, false, false, false, false,
     "1.11"},
    {"no firmware character", [] { return std::string("12345QVR637"); }, 0, false, false, false,
     false, ""},
};

TEST(DecodeChoices, FollowModelAndFirmware) {
  for (const ChoiceCase& c : kChoices) {
    const std::string record = c.record();
    const ModuleEditorValues v = decodeRecord(record);
    EXPECT_EQ(levelValuesOf(v).shownRows, c.levelRows) << c.what;
    EXPECT_EQ(relayValuesOf(v).timeUnits, c.relayTimeUnits) << c.what;
    EXPECT_EQ(v.choices.daliPowerShown, c.daliPowerShown) << c.what;
    EXPECT_EQ(v.choices.daliPowerEnabled, c.daliPowerEnabled) << c.what;
    EXPECT_EQ(daliGatewayValuesOf(v).inputListsEnabled, c.daliInputListsEnabled) << c.what;
    EXPECT_EQ(v.firmwareLabel, c.firmwareLabel) << c.what;
    // The offered functions must match the traits lookup for the record's own model field and
    // firmware character.
    EXPECT_EQ(v.choices.functions,
              functionChoices(modelTraits(field(record, kModelPos, kModelWidth)),
                              charAt(record, kFirmwarePos)))
        << c.what;
  }
}

// Relay time units: below firmware 1.11 there are none and every time is in seconds; from
// 1.11 each row shows its time in its own unit.
struct RelayTimeCase {
  int version;
  const char* digits;
  char unit;  // the unit digit written (1.11 on)
  int shownUnit;
  const char* comma;
  const char* period;
};

// The digits read as tenths of a second in unit 0, so 0125 gives 12,5. Unit 7 falls back to unit
// 0, firmware 1.10 has no unit at all, and the damaged digits 12a4 give 0,0.
const RelayTimeCase kRelayTimes[] = {
    {111, "0125", '0', 0, "12,5", "12.5"},   {111, "0130", '1', 1, "01:30", "01:30"},
    {111, "1370", '2', 2, "12:59", "12:59"}, {111, "0130", '7', 0, "13,0", "13.0"},
    {110, "0130", ' ', 0, "13,0", "13.0"},   {111, "12a4", '0', 0, "0,0", "0.0"},
};

TEST(DecodeRelay, TimeInTheRowsUnitByFirmware) {
  for (const RelayTimeCase& c : kRelayTimes) {
    DeviceRecord r(inFirmware(demoRecord(kModelRelay), firmwareChar(c.version)));
    r.set(3, BlockField::RelayTime, c.digits);
    // The unit field exists only from kRelayTimeUnitFirmware on; below it the block has no room
    // for it.
    if (c.version >= kRelayTimeUnitFirmware) r.set(3, BlockField::RelayUnit, {c.unit});
    for (const NumberFormat& format : {kComma, kPeriod}) {
      const ModuleEditorValues v = decodeRecord(r.text(), format);
      const RelayRowValues& row = relayValuesOf(v).rows[2];
      EXPECT_EQ(row.timeUnit, c.shownUnit) << c.digits << " " << c.unit;
      EXPECT_EQ(row.timeText, format.decimalSeparator == ',' ? c.comma : c.period)
          << c.digits << " " << c.unit;
      // The previous value keeps the digits; damaged ones are read as 0000.
      EXPECT_EQ(relayValuesOf(v).timeDigits[2],
                std::string(c.digits) == "12a4" ? "0000" : c.digits);
    }
  }
}

// The gateway's inputs show the groups the assignment names, groups 1 and 2 when it names none,
// group 1 twice or a group outside 1 to 15; input 2's function character is a letter.
struct DaliInputCase {
  const char* assignment;
  int group1;
  int group2;
};

// A character minus '0' names the group, so '?' gives 15 and '@' gives 16, which is outside 1 to
// 15; 0, a repeated group and any group out of range fall back to groups 1 and 2.
const DaliInputCase kDaliInputs[] = {
    {"37", 3, 7}, {"00", 1, 2}, {"11", 1, 2},  {"07", 1, 2},
    {"3@", 1, 2}, {"21", 2, 1}, {"?3", 15, 3},
};

TEST(DecodeDali, InputsShowTheAssignedGroups) {
  for (const DaliInputCase& c : kDaliInputs) {
    DeviceRecord r(daliOnThreeAndSeven());
    std::string text = r.text();
    setField(text, kDaliInput1Pos, c.assignment);
    const ModuleEditorValues v = decodeRecord(text);
    EXPECT_EQ(daliGatewayValuesOf(v).inputs.group1, c.group1) << c.assignment;
    EXPECT_EQ(daliGatewayValuesOf(v).inputs.group2, c.group2) << c.assignment;
    const DeviceRecord shown(text);
    // Each input row must equal the decoded input and take its address and name from the assigned
    // group's block.
    for (const auto& [k, group] : {std::pair{1, c.group1}, std::pair{2, c.group2}}) {
      const LevelRowValues& row = levelValuesOf(v).rows[k - 1];
      EXPECT_EQ(describe(row), describe(k == 1 ? daliGatewayValuesOf(v).inputs.input1
                                               : daliGatewayValuesOf(v).inputs.input2));
      EXPECT_EQ(row.address, shown.address(group).value) << c.assignment << " input " << k;
      EXPECT_EQ(levelValuesOf(v).names[k - 1], shown.name(group)) << c.assignment << " input " << k;
    }
  }
  // Groups 3 and 7 carry "dimmer" as input 1's digit and as input 2's letter.
  const ModuleEditorValues v = decodeRecord(daliOnThreeAndSeven());
  EXPECT_EQ(daliGatewayValuesOf(v).inputs.input1.function, 3);
  EXPECT_EQ(daliGatewayValuesOf(v).inputs.input2.function, 3);
  // Groups 1 and 2 now hold their addresses only: shown on an input, they name no function.
  std::string text = daliOnThreeAndSeven();
  setField(text, kDaliInput1Pos, "12");
  // Groups 1 and 2 hold only their addresses in this record, so putting one on input 1 shows
  // function -1.
  EXPECT_EQ(levelValuesOf(decodeRecord(text)).rows[0].function, -1);
}

// ---------------------------------------------------------------------------------------------
// Damaged fields decode with the loader's defaults; flags decode as flags.

struct DamageCase {
  const char* what;
  std::string_view model;
  std::function<void(std::string&)> edit;
  std::function<void(const ModuleEditorValues&)> expect;
};

// Characters at 1-based position pos of block n.
std::function<void(std::string&)> inBlock(int n, int pos, std::string text) {
  return [n, pos, text](std::string& record) {
    // pos is 1-based within the block, hence blockPos + pos - 1.
    setField(record, recordLayoutOf(record).blockPos(n) + pos - 1, text);
  };
}

std::function<void(std::string&)> at(int pos, std::string text) {
  // pos is an absolute 1-based record position.
  return [pos, text](std::string& record) { setField(record, pos, text); };
}

const DamageCase kDamage[] = {
    {"relay address", kModelRelay, inBlock(2, 1, "x5"),
     [](const ModuleEditorValues& v) { EXPECT_EQ(relayValuesOf(v).rows[1].address, 0); }},
    {"relay function", kModelRelay, inBlock(2, 3, "?"),
     [](const ModuleEditorValues& v) { EXPECT_EQ(relayValuesOf(v).rows[1].function, 0); }},
    {"relay pairing", kModelRelay, inBlock(2, 8, "x"),
     [](const ModuleEditorValues& v) { EXPECT_EQ(relayValuesOf(v).rows[1].pairing, '0'); }},
    {"dimmer address", kModelDimmer, inBlock(1, 1, "?5"),
     [](const ModuleEditorValues& v) {
       EXPECT_EQ(levelValuesOf(v).rows[0].address, 0);
       EXPECT_TRUE(levelValuesOf(v).rows[0].enabled);
     }},
    {"dimmer switched off", kModelDimmer, inBlock(1, 1, "A5"),
     [](const ModuleEditorValues& v) {
       EXPECT_EQ(levelValuesOf(v).rows[0].address, 15);
       EXPECT_FALSE(levelValuesOf(v).rows[0].enabled);
     }},
    {"dimmer function and levels", kModelDimmer, inBlock(1, 3, "x1a2b3c"),
     [](const ModuleEditorValues& v) {
       EXPECT_EQ(describe(levelValuesOf(v).rows[0]), "1/0/0/0/99/1,0/3");
     }},
    {"dimmer function out of the list", kModelDimmer, inBlock(1, 3, "7"),
     [](const ModuleEditorValues& v) { EXPECT_EQ(levelValuesOf(v).rows[0].function, 7); }},
    {"dimmer fades", kModelDimmer, inBlock(1, 10, "0a5x"),
     [](const ModuleEditorValues& v) {
       EXPECT_EQ(levelValuesOf(v).rows[0].shortFade, "0,0");
       EXPECT_EQ(levelValuesOf(v).rows[0].longFade, 0);
     }},
    {"climate function and temperatures", kModelClimate, inBlock(1, 3, "7xx00yy"),
     [](const ModuleEditorValues& v) {
       EXPECT_EQ(levelValuesOf(v).rows[0].function, 5);
       EXPECT_EQ(levelValuesOf(v).rows[0].minimum, 16);
       EXPECT_EQ(levelValuesOf(v).rows[0].maximum, 31);
       EXPECT_EQ(levelValuesOf(v).rows[0].shortFade, "");
     }},
    {"climate solid state", kModelClimate, inBlock(1, 3, "2"),
     [](const ModuleEditorValues& v) { EXPECT_EQ(levelValuesOf(v).rows[0].function, 6); }},
    {"amplifier room and input", kModelAmplifier, inBlock(1, 15, "U"),
     [](const ModuleEditorValues& v) {
       EXPECT_EQ(levelValuesOf(v).amplifierRoom, 5);
       EXPECT_EQ(levelValuesOf(v).amplifierInput, 2);
     }},
    {"amplifier input beyond the list", kModelAmplifier, inBlock(1, 15, "~"),
     [](const ModuleEditorValues& v) {
       EXPECT_EQ(levelValuesOf(v).amplifierRoom, 0);
       EXPECT_EQ(levelValuesOf(v).amplifierInput, 0);
     }},
    {"DALI group address flagged and damaged", kModelDaliGateway, inBlock(9, 1, "Z1"),
     [](const ModuleEditorValues& v) {
       EXPECT_EQ(describe(daliGatewayValuesOf(v).groups[8]).substr(0, 6), "0 off/");
     }},
    {"DALI power off", kModelDaliGateway, at(kBankPos, "C"),
     [](const ModuleEditorValues& v) {
       EXPECT_EQ(v.header.bank, 3);
       EXPECT_TRUE(v.header.daliPowerOff);
     }},
    {"flagged bank of another model", kModelDimmer, at(kBankPos, "C"),
     [](const ModuleEditorValues& v) {
       // The same 'C' is a flagged bank only for the gateway; for a dimmer it decodes as a damaged
       // bank 0.
       EXPECT_EQ(v.header.bank, 0);
       EXPECT_FALSE(v.header.daliPowerOff);
     }},
    {"header digits", kModelRelay, at(kBankPos, "x7y"),
     [](const ModuleEditorValues& v) { EXPECT_EQ(describe(v.header), "10231/0/140/0"); }},
    {"daylight saving off with a module flag", kModelControlUnit, at(kUnitFlagsPos, "5"),
     [](const ModuleEditorValues& v) {
       EXPECT_FALSE(v.ownValuesOr<ControlUnitValues>().settings.daylightSaving);
     }},
    {"daylight saving on with a module flag", kModelControlUnit, at(kUnitFlagsPos, "3"),
     [](const ModuleEditorValues& v) {
       EXPECT_TRUE(v.ownValuesOr<ControlUnitValues>().settings.daylightSaving);
     }},
    {"control unit boot scene and address", kModelControlUnit, at(kBootScenePos, "7 x3"),
     [](const ModuleEditorValues& v) {
       EXPECT_EQ(v.ownValuesOr<ControlUnitValues>().settings.bootScene, 7);
       EXPECT_EQ(v.ownValuesOr<ControlUnitValues>().settings.unitAddress, 0);
     }},
    {"IR channel", kModelIrInterface, inBlock(2, 1, "09Kino"),
     [](const ModuleEditorValues& v) {
       EXPECT_EQ(irValuesOf(v).channels[1].address, 9);
       EXPECT_EQ(irValuesOf(v).channels[1].name.substr(0, 4), "Kino");
     }},
};

TEST(DecodeDamage, FieldsGetTheLoadersDefaults) {
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.what);
    std::string record = demoRecord(c.model);
    c.edit(record);
    const ModuleEditorValues v = decodeRecord(record);
    // Damage never makes a decode incomplete: only a record shorter than its layout does.
    EXPECT_TRUE(v.fit.complete);
    c.expect(v);
  }
}

// ---------------------------------------------------------------------------------------------
// The rebuild takes the edits, keeps the stored identity and refuses what does not fit.

TEST(Rebuild, TakesTheEditsInTheRecordsLayout) {
  const std::string stored = demoRecord(kModelRelay);
  ModuleEditorValues v = decodeRecord(stored);
  // The rebuild keeps the stored serial, model and firmware whatever the values say.
  v.header.serial = "99999";  // identity stays as stored
  v.header.bank = 5;
  v.header.filterMs = 60;
  v.header.longPressMs = 900;
  v.ownValuesToFill<RelayValues>().rows[0].name = "A name of thirty characters..";
  v.ownValuesToFill<RelayValues>().rows[1].address = 7;
  v.ownValuesToFill<RelayValues>().rows[1].timeUnit = 1;
  v.ownValuesToFill<RelayValues>().rows[1].timeText = "2:05";
  const RebuiltRecord rebuilt = rebuildRecord(v, stored);
  ASSERT_EQ(rebuilt.outcome, RebuildOutcome::Rebuilt);
  const DeviceRecord r(rebuilt.record);
  EXPECT_EQ(rebuilt.record.size(), stored.size());
  // The first 12 characters stay as stored and positions 13 to 15 become "539" from bank 5, filter
  // 60 and long press 900.
  EXPECT_EQ(field(rebuilt.record, 1, 15), field(stored, 1, 12) + "539");
  // The name is cut to the name field: 22 of its 30 characters remain.
  EXPECT_EQ(r.name(1), "A name of thirty chara");
  EXPECT_EQ(r.get(2, BlockField::Address), "07");
  // Time text "2:05" in unit 1 is stored as the digits 0205 with unit digit 1.
  EXPECT_EQ(r.get(2, BlockField::RelayTime), "0205");
  EXPECT_EQ(r.get(2, BlockField::RelayUnit), "1");
  // Blocks that were not edited come back character for character.
  EXPECT_EQ(r.block(3), DeviceRecord(stored).block(3));
}

TEST(Rebuild, LevelRowsTakeTheirEnabledStateFadesAndRoom) {
  const std::string dimmer = demoRecord(kModelDimmer2);
  ModuleEditorValues v = decodeRecord(dimmer);
  v.ownValuesToFill<LevelValues>().rows[1].enabled = false;
  v.ownValuesToFill<LevelValues>().rows[1].shortFade = "1,25";
  RebuiltRecord rebuilt = rebuildRecord(v, dimmer);
  ASSERT_EQ(rebuilt.outcome, RebuildOutcome::Rebuilt);
  EXPECT_TRUE(DeviceRecord(rebuilt.record).address(2).switchedOff);
  // The short fade "1,25" is stored as 013.
  EXPECT_EQ(DeviceRecord(rebuilt.record).get(2, BlockField::FadeShort), "013");

  const std::string amplifier = demoRecord(kModelAmplifier);
  v = decodeRecord(amplifier);
  v.ownValuesToFill<LevelValues>().amplifierRoom = 14;
  v.ownValuesToFill<LevelValues>().amplifierInput = 3;
  rebuilt = rebuildRecord(v, amplifier);
  ASSERT_EQ(rebuilt.outcome, RebuildOutcome::Rebuilt);
  EXPECT_EQ(DeviceRecord(rebuilt.record).amplifierRoom(1), 14);
  EXPECT_EQ(DeviceRecord(rebuilt.record).amplifierInput(1), 3);
}

struct RefusalCase {
  const char* what;
  std::string_view model;
  std::function<void(ModuleEditorValues&)> edit;
  RebuildOutcome outcome;
};

// A relay address of 100 needs three characters and a bank of 10 needs two, so both overflow their
// fields; the climate controller and gateway never match; a missing key area or any IR edit leaves
// the record as stored.
const RefusalCase kRefusals[] = {
    {"relay address wider than its field", kModelRelay,
     [](ModuleEditorValues& v) { v.ownValuesToFill<RelayValues>().rows[3].address = 100; },
     RebuildOutcome::LengthMismatch},
    {"bank wider than its digit", kModelDimmer, [](ModuleEditorValues& v) { v.header.bank = 10; },
     RebuildOutcome::LengthMismatch},
    {"climate controller", kModelClimate,
     [](ModuleEditorValues& v) { v.ownValuesToFill<LevelValues>().rows[0].minimum = 20; },
     RebuildOutcome::LengthMismatch},
    {"DALI gateway", kModelDaliGateway,
     [](ModuleEditorValues& v) { v.ownValuesToFill<DaliGatewayValues>().groups[4].name = "X"; },
     RebuildOutcome::LengthMismatch},
    {"control unit without its key areas", kModelControlUnit,
     [](ModuleEditorValues& v) {
       v.ownValuesToFill<ControlUnitValues>().settings.unitAddress = 9;
       v.ownValuesToFill<ControlUnitValues>().keyAreas.pop_back();
     },
     RebuildOutcome::KeptAsStored},
    {"IR interface", kModelIrInterface,
     [](ModuleEditorValues& v) { v.ownValuesToFill<IrValues>().channels[0].name = "X"; },
     RebuildOutcome::KeptAsStored},
};

TEST(Rebuild, KeepsTheStoredRecordWhenItCannotRebuild) {
  for (const RefusalCase& c : kRefusals) {
    const std::string stored = demoRecord(c.model);
    ModuleEditorValues v = decodeRecord(stored);
    c.edit(v);
    const RebuiltRecord rebuilt = rebuildRecord(v, stored);
    EXPECT_EQ(rebuilt.outcome, c.outcome) << c.what;
    // Whatever the outcome, a refused rebuild returns the stored record unchanged.
    EXPECT_EQ(rebuilt.record, stored) << c.what;
  }
}

}  // namespace
}  // namespace orv
