#include "records/Download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "infrared/IrCodec.h"
#include "link/Frame.h"
#include "records/ChannelCodecs.h"
#include "records/DeviceRecord.h"
#include "records/ModuleCodec.h"
#include "records/ModuleReader.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "scan/ReadAllModules.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"

namespace orv {
namespace {

const NumberFormat kComma{','};

std::string twoDigits(int value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string head(int command, const std::string& serial) {
  return std::string(1, static_cast<char>(command)) + serial + STX;
}

// Control characters made visible, so that a wrong frame can be read in the failure message.
std::string visible(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    out += code < 32 ? "<" + std::to_string(code) + ">" : std::string(1, c);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Records: the demo installation's, and the edits a user makes in the panels.

using test::demoRecord;

// Relay module at firmware 1.10: eight data characters per channel, no time unit.
std::string relay110() {
  std::string r = "10232QVR637:525";
  for (int n = 1; n <= 6; ++n)
    r += "1" + std::to_string(n) + "60120" + "0" + ZAROVNEJ("Hala " + std::to_string(n), 22);
  return r;
}

// The demo gateway below firmware 1.10 (1.09): its inputs are groups 1 and 2.
std::string dali109() {
  std::string r = demoRecord("80310");
  r[kFirmwarePos - 1] = '9';
  return r;
}

// Other bank, filter and long press; every channel another address and name, channel 1 of a
// module with levels switched off; the DALI power supply off; the control unit's boot scene,
// daylight-saving changeover (off) and unit address.
std::string edited(const std::string& record) {
  const DeviceRecord r(record);
  const RecordLayout& layout = r.layout();
  const bool dali = layout.blockKind == BlockKind::DaliGroup;
  std::string t = record;
  const char bank = static_cast<char>('0' + (r.bank().digit - '0' + 3) % 10);
  setField(t, kBankPos, std::string{encodeDisabledFlag(bank, dali), '7', '2'});
  if (layout.blockKind == BlockKind::KeyArea) {
    setField(t, kBootScenePos, "3");
    setField(t, kUnitFlagsPos, "4");
    setField(t, kUnitAddressPos, "07");
    return t;
  }
  const bool levels =
      layout.blockKind != BlockKind::Relay && layout.blockKind != BlockKind::IrChannel;
  for (int n = 1; n <= layout.channels; ++n) {
    std::string address = twoDigits(layout.blockKind == BlockKind::Relay ? 8 + n : 20 + n);
    if (levels && n == 1) address[0] = encodeDisabledFlag(address[0], true);
    setField(t, layout.blockPos(n), address);
    setField(t, layout.namePos(n),
             ZAROVNEJ(std::string("Zm\xec") + "na " + std::to_string(n), kNameWidth));
  }
  return t;
}

// The gateway's inputs moved from groups 1 and 2 to groups 3 and 7: the levels go with them,
// groups 1 and 2 keep their addresses only.
std::string onThreeAndSeven(const std::string& record) {
  return test::daliInputsOnGroupsThreeAndSeven(record);
}

// ---------------------------------------------------------------------------------------------
// What the panels hand to the download after loading a record.

ModuleEditorValues valuesOf(const DeviceRecord& r, const NumberFormat& format = kComma) {
  return decodeRecord(r.text(), format);
}

// ---------------------------------------------------------------------------------------------
// The writes a module receives, taken from the record they should leave behind: a data write
// carries the first `width` characters of the channel's block, a name write the name as shown.

struct Write {
  enum Kind { Header, Data, Name } kind;
  int n = 0;
  int width = 0;
};

Write header() {
  return {Write::Header};
}
Write data(int n, int width) {
  return {Write::Data, n, width};
}
Write name(int n) {
  return {Write::Name, n};
}

// Data and name of channels 1 to count, one channel after the other.
std::vector<Write> headerAndChannels(int count, int width) {
  std::vector<Write> writes{header()};
  for (int n = 1; n <= count; ++n) writes.insert(writes.end(), {data(n, width), name(n)});
  return writes;
}

// The gateway: the inputs' groups in full, then per group the address unless it is on an
// input, and the name.
std::vector<Write> headerAndGroups(int input1, int input2) {
  std::vector<Write> writes{header(), data(input1, 14), data(input2, 14)};
  for (int g = 1; g <= 15; ++g) {
    if (g != input1 && g != input2) writes.push_back(data(g, 2));
    writes.push_back(name(g));
  }
  return writes;
}

std::string commandOf(const DeviceRecord& r, const Write& w) {
  const RecordLayout& layout = r.layout();
  switch (w.kind) {
    case Write::Header: {
      const bool unit = layout.blockKind == BlockKind::KeyArea;
      const std::string prefix = layout.blockKind == BlockKind::IrChannel ? "0" : "";
      return head('P', r.serial()) + prefix + field(r.text(), kBankPos, unit ? 7 : 3);
    }
    case Write::Data:
      return head(80 + w.n, r.serial()) + field(r.text(), layout.blockPos(w.n), w.width);
    case Write::Name:
      return head(96 + w.n, r.serial()) + r.name(w.n);
  }
  return {};
}

struct DownloadCase {
  const char* what;
  std::function<std::string()> start;                   // the module before the download
  std::function<std::string(const std::string&)> edit;  // what the panels show
  std::function<void(ModuleEditorValues&)> adjust;      // panel values the record cannot show
  std::vector<Write> writes;
};

const DownloadCase kCases[] = {
    {"QVR637 1.11", [] { return demoRecord("10231"); }, edited, {}, headerAndChannels(6, 9)},
    {"QVR637 1.10", relay110, edited, {}, headerAndChannels(6, 8)},
    {"QVD174", [] { return demoRecord("20417"); }, edited, {}, headerAndChannels(1, 14)},
    {"QVT186", [] { return demoRecord("40021"); }, edited, {}, headerAndChannels(1, 14)},
    {"QVT193", [] { return demoRecord("40107"); }, edited, {}, headerAndChannels(1, 14)},
    {"QVM147", [] { return demoRecord("60044"); }, edited, {}, headerAndChannels(1, 9)},
    {"QVD259", [] { return demoRecord("20533"); }, edited, {}, headerAndChannels(2, 14)},
    {"QVF278", [] { return demoRecord("50233"); }, edited, {}, headerAndChannels(2, 14)},
    {"QVA243", [] { return demoRecord("30112"); }, edited, {}, headerAndChannels(2, 14)},
    {"QVB135", [] { return demoRecord("70015"); }, edited, {}, headerAndChannels(1, 15)},
    {"QVF162 inputs on groups 1 and 2",
     [] { return demoRecord("80310"); },
     edited,
     {},
     headerAndGroups(1, 2)},
    {"QVF162 inputs on groups 3 and 7",
     [] { return demoRecord("80310"); },
     [](const std::string& r) { return onThreeAndSeven(edited(r)); },
     {},
     headerAndGroups(3, 7)},
    {"QVF162 1.09, lists showing groups 3 and 7", dali109, edited,
     [](ModuleEditorValues& v) {
       v.ownValuesToFill<DaliGatewayValues>().inputs.group1 = 3;
       v.ownValuesToFill<DaliGatewayValues>().inputs.group2 = 7;
     },
     headerAndGroups(1, 2)},
    {"QVE154 header", [] { return demoRecord("95001"); }, edited, {}, {header()}},
    {"QVW281 header and channels",
     [] { return demoRecord("90120"); },
     edited,
     {},
     headerAndChannels(2, 2)},
};

void PrintTo(const DownloadCase& c, std::ostream* os) {
  *os << c.what;
}

class DownloadTest : public test::SimLinkFixture {
 protected:
  // The module alone on the bus, as `record` describes it.
  void install(const std::string& record) {
    bus.setModules({record});
    bus.clearReceived();
  }

  std::vector<std::string> received() const {
    std::vector<std::string> frames;
    for (const auto& f : bus.received()) frames.push_back(f.bytes);
    return frames;
  }

  std::string readBack(const std::string& serial) {
    const sim::SimModule* m = bus.module(serial);
    if (!m) return {};
    const int group = tree.add(0, m->model(), m->model());
    return Tag_ZeZarizeniDoTagu(link, prompt, moduleRef(tree, tree.add(group, "", serial, "ONL")));
  }

  DeviceTree tree;
};

void expectFrames(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
  for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
    EXPECT_EQ(visible(got[i]), visible(expected[i])) << "frame " << i;
  EXPECT_EQ(got.size(), expected.size());
}

class WriteOrder : public DownloadTest, public ::testing::WithParamInterface<DownloadCase> {
 protected:
  // Downloads what the panels show after the edit; returns the record that should result.
  DeviceRecord download() {
    const DownloadCase& c = GetParam();
    install(c.start());
    const DeviceRecord target(c.edit(c.start()));
    ModuleEditorValues values = valuesOf(target);
    if (c.adjust) c.adjust(values);
    runDownload(link, downloadCommands(values));
    return target;
  }
};

TEST_P(WriteOrder, IsTheHeaderQueryThenTheModelsWritesFrameByFrame) {
  const DeviceRecord target = download();
  std::vector<std::string> expected{frameModuleBody(head('0', target.serial()))};
  for (const Write& w : GetParam().writes)
    expected.push_back(frameModuleBody(commandOf(target, w)));
  expectFrames(received(), expected);
  EXPECT_TRUE(prompt.texts.empty());
}

TEST_P(WriteOrder, LeavesTheModuleHoldingWhatIsReadBack) {
  const std::string start = GetParam().start();
  const DeviceRecord target = download();
  ASSERT_NE(target.text(), start);
  EXPECT_EQ(bus.module(target.serial())->record(), target.text());
  EXPECT_EQ(readBack(target.serial()), "ONL" + target.text());
  EXPECT_TRUE(prompt.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Models, WriteOrder, ::testing::ValuesIn(kCases));

// The two full group writes carry the inputs' levels with the input's function character; the
// thirteen others the address alone; all fifteen names follow, group by group.
TEST_F(DownloadTest, GatewayWithInputsOnGroupsThreeAndSeven) {
  const std::string serial = "80310";
  install(demoRecord(serial));
  ModuleEditorValues v = valuesOf(DeviceRecord(demoRecord(serial)));
  v.ownValuesToFill<DaliGatewayValues>().inputs.group1 = 3;
  v.ownValuesToFill<DaliGatewayValues>().inputs.group2 = 7;
  // The shown levels of the two inputs stay those of groups 1 and 2 before the move.
  runDownload(link, downloadCommands(v));

  std::vector<std::string> expected{frameModuleBody(head('0', serial)),
                                    frameModuleBody(head('P', serial) + "325"),
                                    frameModuleBody(head('S', serial) + "03310509901003"),
                                    frameModuleBody(head('W', serial) + "07C10509901003")};
  const DeviceRecord demo(demoRecord(serial));
  for (int g = 1; g <= 15; ++g) {
    if (g != 3 && g != 7) expected.push_back(frameModuleBody(head(80 + g, serial) + twoDigits(g)));
    expected.push_back(frameModuleBody(head(96 + g, serial) + demo.name(g)));
  }
  expectFrames(received(), expected);

  const std::string tag = readBack(serial);
  EXPECT_EQ(field(tag.substr(3), kDaliInput1Pos, 2), "37");
  const DeviceRecord back(tag.substr(3));
  EXPECT_EQ(back.data(3), "03310509901003");
  EXPECT_EQ(back.data(7), "07C10509901003");
  EXPECT_EQ(back.data(1), "01" + std::string(12, ' '));
}

// Below firmware 1.10 the groups that are on no input are written as dimmer channels: the
// address only, for groups 3 to 15.
TEST_F(DownloadTest, OldGatewayWritesAddressesOfGroupsThreeToFifteen) {
  const DeviceRecord r(dali109());
  const std::vector<std::string> commands = downloadCommands(valuesOf(r));
  ASSERT_EQ(commands.size(), 1u + 2 + 13 + 15);
  for (int g = 3; g <= 15; ++g) {
    LevelRowValues group;
    group.address = r.address(g).value;
    const std::string expected = KodStm(r.serial(), g, group);
    EXPECT_EQ(commands[5 + 2 * (g - 3)], expected) << g;
    EXPECT_EQ(expected, head(80 + g, r.serial()) + twoDigits(g)) << g;
  }
}

struct UnitHeaderCase {
  int bootScene;
  bool daylightSaving;
  int unitAddress;
  const char* written;  // after bank, filter and long press
};

const UnitHeaderCase kUnitHeaders[] = {
    {0, true, 1, "0001"}, {3, false, 7, "3407"}, {9, true, 31, "9031"}};

TEST_F(DownloadTest, ControlUnitHeaderCarriesBootSceneChangeoverAndAddress) {
  ModuleEditorValues v = valuesOf(DeviceRecord(demoRecord("95001")));
  for (const UnitHeaderCase& c : kUnitHeaders) {
    *unitSettingsToFill(v, kModelControlUnit) = {c.bootScene, c.daylightSaving, c.unitAddress};
    EXPECT_EQ(downloadCommands(v), std::vector<std::string>{head('P', "95001") + "425" + c.written})
        << c.written;
  }
}

TEST_F(DownloadTest, IrChannelNamesAreCutTo22Characters) {
  ModuleEditorValues v = valuesOf(DeviceRecord(demoRecord("90120")));
  v.ownValuesToFill<IrValues>().channels[0].name = "Obyvaci pokoj televize a projektor";
  v.ownValuesToFill<IrValues>().channels[1].name = "Kratky";
  const std::vector<std::string> commands = downloadCommands(v);
  ASSERT_EQ(commands.size(), 5u);
  EXPECT_EQ(commands[2], head('a', "90120") + "Obyvaci pokoj televize");
  EXPECT_EQ(commands[4], head('b', "90120") + "Kratky");
}

TEST_F(DownloadTest, ModelIsTheStartOfTheCaption) {
  ModuleEditorValues v = valuesOf(DeviceRecord(demoRecord("20417")));
  const std::vector<std::string> byModel = downloadCommands(v);
  ASSERT_EQ(byModel.size(), 3u);
  v.model = "QVD174 - 1x dimmer max. 4A";
  EXPECT_EQ(downloadCommands(v), byModel);
}

struct NothingCase {
  const char* what;
  std::function<std::vector<std::string>()> commands;
};

const NothingCase kNothing[] = {
    {"empty list", [] { return std::vector<std::string>{}; }},
    {"model without a write order",
     [] {
       ModuleEditorValues v;
       v.model = "QVX999";
       v.header.serial = "12345";
       return downloadCommands(v);
     }},
};

TEST_F(DownloadTest, NothingToWriteSendsNothing) {
  for (const NothingCase& c : kNothing) {
    install(demoRecord("10231"));
    runDownload(link, c.commands());
    EXPECT_TRUE(bus.received().empty()) << c.what;
    EXPECT_EQ(link.exchangeNumber(), 0) << c.what;
  }
}

// The header query asks for no answer: a silent module costs one frame and no question.
TEST_F(DownloadTest, SilentHeaderQueryIsNotRepeatedAndTheWritesFollow) {
  const std::string record = demoRecord("10231");
  install(record);
  transport.addFault(
      {.kind = sim::FaultKind::Silence, .serial = "10231", .command = "0", .count = 1});
  const DeviceRecord target(edited(record));
  runDownload(link, downloadCommands(valuesOf(target)));
  std::vector<std::string> expected{frameModuleBody(head('0', "10231"))};
  for (const Write& w : headerAndChannels(6, 9))
    expected.push_back(frameModuleBody(commandOf(target, w)));
  expectFrames(received(), expected);
  EXPECT_TRUE(prompt.texts.empty());
  EXPECT_EQ(bus.module("10231")->record(), target.text());
}

// A write that is never acknowledged is repeated by the link and given up by the user; the
// download goes on with the next write.
TEST_F(DownloadTest, UnacknowledgedWriteDoesNotStopTheDownload) {
  const std::string record = demoRecord("10231");
  install(record);
  transport.addFault({.kind = sim::FaultKind::Silence, .serial = "10231", .command = "S"});
  const DeviceRecord target(edited(record));
  runDownload(link, downloadCommands(valuesOf(target)));
  std::vector<std::string> expected{frameModuleBody(head('0', "10231"))};
  for (const Write& w : headerAndChannels(6, 9)) {
    const std::string frame = frameModuleBody(commandOf(target, w));
    const bool unanswered = w.kind == Write::Data && w.n == 3;
    for (int i = 0; i < (unanswered ? 1 + kAutomaticRepeats : 1); ++i) expected.push_back(frame);
  }
  expectFrames(received(), expected);
  EXPECT_EQ(prompt.texts.size(), 1u);
  // The module took every write; only its answers were lost.
  EXPECT_EQ(bus.module("10231")->record(), target.text());
}

}  // namespace
}  // namespace orv
