#include "files/Transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controlunit/KeyWrites.h"
#include "infrared/IrListWrites.h"
#include "link/Frame.h"
#include "records/Download.h"
#include "records/ModuleReader.h"
#include "records/ModuleValues.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"
#include "text/Texts.h"

namespace orv {
namespace {

using test::demoRecord;
using test::demoRecordList;
namespace demo = test::demo;

std::string write(char command, const std::string& serial, const std::string& data) {
  return moduleCommand(command, serial, data);
}

// The same module holding other settings: the bank, filter and long-press digits moved on by
// one, every letter after the header in the other case, key 1 of a control unit with rows
// after its last one, and the IR interface's last entry holding the first one's code.
std::string otherSettings(const std::string& record) {
  std::string other = record;
  for (int pos = kBankPos; pos <= kLongPressPos; ++pos) {
    const char c = charAt(other, pos);
    if (c >= '0' && c <= '9') setField(other, pos, std::string(1, c == '9' ? '0' : c + 1));
  }
  for (std::size_t i = kLongPressPos; i < other.size(); ++i) {
    char& c = other[i];
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  const RecordLayout layout = recordLayoutOf(record);
  if (layout.blockKind == BlockKind::KeyArea)
    for (int r = 0; r < layout.cueRows; ++r) setField(other, layout.cueRowPos(1, r), "04000025");
  if (layout.listEntries > 0)
    setField(other, layout.listEntryPos(layout.listEntries),
             field(record, layout.listEntryPos(1), layout.listEntryWidth));
  return other;
}

class TransferTest : public test::SimLinkFixture {
 protected:
  void install(const std::string& record) {
    bus.setModules({record});
    bus.clearReceived();
  }

  std::vector<std::string> received() const {
    std::vector<std::string> frames;
    for (const auto& f : bus.received()) frames.push_back(f.bytes);
    return frames;
  }

  std::string readBack(const std::string& record) {
    const ModuleRead got = readModule(
        link, prompt,
        {field(record, kSerialPos, kSerialWidth), field(record, kModelPos, kModelWidth), "ONL"});
    EXPECT_EQ(got.outcome, ReadOutcome::Read) << got.error;
    return got.record;
  }
};

// ---- The control unit's key writes ----

TEST(ControlUnitKeyWrites, EveryKeyGetsItsTwoTextsTrimmedAndNoRowsUnlessAsked) {
  const std::string unit = demoRecord(demo::kUnit);
  const RecordLayout layout = recordLayoutOf(unit);
  ASSERT_EQ(layout.channels, 24);
  const std::vector<std::string> writes = controlUnitKeyWrites(unit, {});
  ASSERT_EQ(writes.size(), 48u);
  struct Case {
    int key, text;
    char command, selector;
  };
  for (const Case& c : {Case{1, 0, 'a', '0'}, Case{1, 1, 'a', '1'}, Case{12, 1, 'l', '1'},
                        Case{13, 0, 'a', '@'}, Case{14, 1, 'b', 'A'}, Case{24, 0, 'l', '@'}}) {
    SCOPED_TRACE("key " + std::to_string(c.key) + " text " + std::to_string(c.text));
    std::string text = field(unit, layout.blockPos(c.key) + 21 * c.text, kKeyTextWidth);
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, text.find_first_not_of(' '));
    EXPECT_EQ(writes[2 * (c.key - 1) + c.text],
              write(c.command, demo::kUnit, std::string(1, c.selector) + text));
  }
}

TEST(ControlUnitKeyWrites, MarkedKeySendsItsRowsUpToTheEndOfListCommand) {
  std::string unit = demoRecord(demo::kUnit);
  const RecordLayout layout = recordLayoutOf(unit);
  // Key 2: three rows, the rest blank; key 14: every row used.
  for (int r = 0; r < layout.cueRows; ++r) {
    setField(unit, layout.cueRowPos(2, r), std::string(kCueRowWidth, ' '));
    setField(unit, layout.cueRowPos(14, r), "04000" + zeroFilled(r, 3));
  }
  setField(unit, layout.cueRowPos(2, 0), "01051500");
  setField(unit, layout.cueRowPos(2, 1), "04000025");
  setField(unit, layout.cueRowPos(2, 2), "02080:00");
  std::vector<bool> marked(24, false);
  marked[1] = true;
  marked[13] = true;
  const std::vector<std::string> writes = controlUnitKeyWrites(unit, marked);
  // 48 texts, key 2's three rows and the end command, key 14's 100 rows and no end command.
  ASSERT_EQ(writes.size(), 48u + 4u + 100u);
  EXPECT_EQ(writes[4], write('R', demo::kUnit, "0001051500"));
  EXPECT_EQ(writes[5], write('R', demo::kUnit, "0104000025"));
  EXPECT_EQ(writes[6], write('R', demo::kUnit, "0202080:00"));
  EXPECT_EQ(writes[7], write('R', demo::kUnit, "03"));
  EXPECT_EQ(writes[8].substr(0, 1), "c");  // key 3's texts follow at once
  // Key 14 uses key 2's characters with the tens digit raised by 16.
  const std::size_t key14 = 4 + 2 * 14;
  EXPECT_EQ(writes[key14 - 2].substr(0, 1) + writes[key14 - 2][7], "b@");
  EXPECT_EQ(writes[key14 - 1].substr(0, 1) + writes[key14 - 1][7], "bA");
  EXPECT_EQ(writes[key14], write('R', demo::kUnit, "@004000000"));
  EXPECT_EQ(writes[key14 + 12], write('R', demo::kUnit, "A204000012"));
  EXPECT_EQ(writes[key14 + 99], write('R', demo::kUnit, "I904000099"));
  EXPECT_EQ(writes[key14 + 100].substr(0, 1) + writes[key14 + 100][7], "c@");  // key 15's text
}

TEST(ControlUnitKeyWrites, OlderUnitHasTwelveKeysOf42Rows) {
  std::string unit = demoRecord(demo::kUnit);
  setField(unit, kFirmwarePos, "?");  // 1.15
  unit.resize(recordLayoutOf(unit).length);
  const RecordLayout layout = recordLayoutOf(unit);
  ASSERT_EQ(layout.cueRows, 42);
  for (int r = 0; r < layout.cueRows; ++r) setField(unit, layout.cueRowPos(12, r), "04000010");
  std::vector<bool> all(30, true);
  const std::vector<std::string> writes = controlUnitKeyWrites(unit, all);
  std::size_t rowsOfKey12 = 0;
  for (const std::string& w : writes) rowsOfKey12 += w[0] == '\\';
  EXPECT_EQ(rowsOfKey12, 42u);
  EXPECT_EQ(writes.back(), write('\\', demo::kUnit, "4104000010"));
  for (const std::string& w : writes) EXPECT_LT(static_cast<unsigned char>(w[7]), 64) << w;
}

TEST(ControlUnitKeyWrites, OtherModelsHaveNone) {
  EXPECT_TRUE(controlUnitKeyWrites(demoRecord(demo::kRelay), std::vector<bool>(24, true)).empty());
}

// ---- The IR interface's list writes ----

// An entry holding a code: description, repeat count, protocol digit, timing text, payload.
std::string irEntry(const std::string& description, char repeat, const std::string& code) {
  return ZAROVNEJ(description, 12) + repeat + ZAROVNEJ(code, 59);
}

const std::string kCode = "10096002400120024" + std::string(22, ' ') + "0<095";

TEST(IrListWrites, OnlyTheMarkedEntriesEachWithThreeWrites) {
  std::string ir = demoRecord(demo::kIr);
  const RecordLayout layout = recordLayoutOf(ir);
  setField(ir, layout.listEntryPos(17), irEntry("Radio zapnout", '3', kCode));
  std::vector<bool> marked(64, false);
  marked[16] = true;
  const std::vector<std::string> writes = irListWrites(ir, marked);
  ASSERT_EQ(writes.size(), 3u);
  // The description's first 11 characters; the code cut after entry position 51 and 52.
  EXPECT_EQ(writes[0], write('P', demo::kIr, "117Radio zapno"));
  EXPECT_EQ(writes[1], write('P', demo::kIr, "2170<095"));
  EXPECT_EQ(writes[2], write('P', demo::kIr, "317310096002400120024"));
  EXPECT_TRUE(irListWrites(ir, {}).empty());
  EXPECT_EQ(irListWrites(ir, std::vector<bool>(80, true)).size(), 3u * 64u);
}

// A blank repeat count keeps its place in the "3" text; a blank description or entry sends
// empty texts.
TEST(IrListWrites, LeadingBlankOfTheCodeTextIsSent) {
  const std::vector<std::string> blankRepeat =
      irEntryWrites(demo::kIr, 5, irEntry("TV", ' ', kCode));
  EXPECT_EQ(blankRepeat[2], write('P', demo::kIr, "305 10096002400120024"));
  const std::vector<std::string> empty = irEntryWrites(demo::kIr, 64, std::string(72, ' '));
  EXPECT_EQ(empty,
            (std::vector<std::string>{write('P', demo::kIr, "164"), write('P', demo::kIr, "264"),
                                      write('P', demo::kIr, "364")}));
}

TEST_F(TransferTest, EveryEntryHoldingACodeReadsBackAsItWasWritten) {
  std::string ir = demoRecord(demo::kIr);
  const RecordLayout layout = recordLayoutOf(ir);
  const struct {
    int entry;
    std::string text;
  } cases[] = {
      {1, irEntry("TV zapnout", ' ', kCode)},  // no repeat count
      {2, irEntry("Hlasitost+", '9', kCode)},  // a repeat count
      {3, irEntry("", ' ', kCode)},            // neither a description nor a count
      {4, irEntry("Jedenact zn", '1', "2" + std::string(38, ' ') + "0123456789ABCDEFGHIJ")},
      {5, std::string(72, ' ')},  // empty
  };
  for (const auto& c : cases) setField(ir, layout.listEntryPos(c.entry), c.text);
  install(demoRecord(demo::kIr));
  std::vector<bool> marked(64, false);
  for (const auto& c : cases) marked[c.entry - 1] = true;
  runDownload(link, irListWrites(ir, marked));
  const std::string back = readBack(ir);
  for (const auto& c : cases)
    EXPECT_EQ(field(back, layout.listEntryPos(c.entry), 72), c.text) << "entry " << c.entry;
}

// ---- The whole-module transfer ----

// The command characters of the writes, an IR list write (a "P" after the header) with its
// sub-field digit.
std::string shape(const std::vector<std::string>& commands) {
  std::string s;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    s += commands[i][0];
    if (i > 0 && commands[i][0] == 'P') s += commands[i].substr(7, 1);
  }
  return s;
}

TEST(TransferCommands, AreTheModelsFullWriteOrder) {
  std::string irList;
  for (int e = 1; e <= 64; ++e) irList += "P1P2P3";
  const struct {
    std::string serial;
    std::string shape;
  } cases[] = {
      {demo::kRelay, "PQaRbScTdUeVf"},
      {demo::kDimmer, "PQa"},
      {demo::kDimmer2, "PQaRb"},
      {"30112", "PQaRb"},  // analog outputs
      {"40021", "PQa"},
      {"40107", "PQa"},
      {"50233", "PQaRb"},
      {demo::kClimate, "PQa"},
      {demo::kAmplifier, "PQa"},
      // Inputs on groups 1 and 2 in full, then every group's address (but the inputs') and name.
      {demo::kDali, "PQRabScTdUeVfWgXhYiZj[k\\l]m^n_o"},
      {demo::kIr, "PQaRb" + irList},
  };
  for (const auto& c : cases) {
    const std::string record = demoRecord(c.serial);
    EXPECT_EQ(shape(transferCommands(record)), c.shape) << field(record, kModelPos, kModelWidth);
    // What the download of a module whose every part changed begins with.
    const std::vector<std::string> download = downloadCommands(decodeRecord(record));
    const std::vector<std::string> all = transferCommands(record);
    EXPECT_TRUE(std::equal(download.begin(), download.end(), all.begin())) << c.serial;
  }
}

// The control unit: its unit settings, then every key's two texts and its rows up to the
// end-of-list command; nothing of a channel's.
TEST(TransferCommands, ControlUnitSendsUnitSettingsThenEveryKeyWithItsRows) {
  const std::string unit = demoRecord(demo::kUnit);
  const std::vector<std::string> all = transferCommands(unit);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), downloadCommands(decodeRecord(unit)).front());
  EXPECT_EQ(field(all.front(), 8, 7), field(unit, kBankPos, 7));
  const std::vector<std::string> keys = controlUnitKeyWrites(unit, std::vector<bool>(24, true));
  EXPECT_EQ(std::vector<std::string>(all.begin() + 1, all.end()), keys);
  int ends = 0;
  for (const std::string& w : keys) ends += w[0] >= 'Q' && w[0] <= '\\' && w.size() == 9;
  EXPECT_EQ(ends, 24);  // no key of the demo unit uses all its rows
}

class TransferToEveryModel : public TransferTest,
                             public ::testing::WithParamInterface<std::string> {};

TEST_P(TransferToEveryModel, SendsTheHeaderQueryThenEveryWriteAndLeavesTheFileInTheModule) {
  const std::string record = demoRecord(GetParam());
  const std::string other = otherSettings(record);
  ASSERT_NE(other, record);
  install(other);
  std::vector<std::pair<int, int>> steps;
  const TransferOutcome outcome =
      transferModule(link, record, [&](int done, int total) { steps.emplace_back(done, total); });
  EXPECT_EQ(outcome.result, TransferResult::Written) << outcome.reason;
  std::vector<std::string> expected{frameModuleBody(headerQuery(GetParam()))};
  for (const std::string& c : transferCommands(record)) expected.push_back(frameModuleBody(c));
  EXPECT_EQ(received(), expected);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.size(), expected.size() - 1);
  const int total = static_cast<int>(steps.size());
  EXPECT_EQ(steps.back(), std::make_pair(total, total));
  EXPECT_EQ(readBack(record), record);
  EXPECT_TRUE(prompt.texts.empty());
}

std::vector<std::string> demoSerials() {
  std::vector<std::string> serials;
  for (const std::string& r : demoRecordList()) serials.push_back(r.substr(0, 5));
  return serials;
}

INSTANTIATE_TEST_SUITE_P(Demo, TransferToEveryModel, ::testing::ValuesIn(demoSerials()));

TEST_F(TransferTest, AbsentModuleIsNotOnTheBusAndNothingIsWritten) {
  install(demoRecord(demo::kDimmer));
  const TransferOutcome outcome = transferModule(link, demoRecord(demo::kRelay));
  EXPECT_EQ(outcome.result, TransferResult::NotOnBus);
  ASSERT_EQ(received().size(), 1u);
  EXPECT_EQ(received()[0], frameModuleBody(headerQuery(demo::kRelay)));
  EXPECT_TRUE(prompt.texts.empty());
}

TEST_F(TransferTest, ShortRecordOrUnknownModelIsRefusedBeforeAnythingIsSent) {
  const std::string relay = demoRecord(demo::kRelay);
  const std::string unknown = "12345QVX999" + relay.substr(11);
  for (const std::string& record : {relay.substr(0, 100), unknown}) {
    const TransferOutcome outcome = transferModule(link, record);
    EXPECT_EQ(outcome.result, TransferResult::Failed);
    EXPECT_FALSE(outcome.reason.empty());
  }
  EXPECT_TRUE(received().empty());
}

// A relay module of firmware 1.10 has 8-character channel data: a record of 1.11 would shift
// every block.
TEST_F(TransferTest, ModuleWhoseFirmwareLaysItsBlocksOutOtherwiseIsNotWritten) {
  const std::string relay = demoRecord(demo::kRelay);
  std::string older = relay;
  setField(older, kFirmwarePos, ":");
  older.resize(recordLayoutOf(older).length);
  install(older);
  const TransferOutcome outcome = transferModule(link, relay);
  EXPECT_EQ(outcome.result, TransferResult::Failed);
  EXPECT_EQ(outcome.reason, "the module has firmware 1.10, the record is for 1.11");
  EXPECT_EQ(received().size(), 1u);
  EXPECT_EQ(bus.module(demo::kRelay)->record(), older);
}

TEST_F(TransferTest, UnacknowledgedWriteEndsTheModulesTransferWithTheReason) {
  const std::string relay = demoRecord(demo::kRelay);
  const std::string held = otherSettings(relay);
  install(held);
  // The first name write is never acknowledged; the user gives up on it (the script is empty).
  bus.addFault(sim::Fault{sim::FaultKind::Silence, demo::kRelay, "a", -1, 0, 0});
  const std::vector<std::string> commands = transferCommands(relay);
  const auto firstName = std::find_if(commands.begin(), commands.end(),
                                      [](const std::string& c) { return c[0] == 'a'; });
  ASSERT_NE(firstName, commands.end());
  const int failedWrite = static_cast<int>(firstName - commands.begin()) + 1;
  const TransferOutcome outcome = transferModule(link, relay);
  EXPECT_EQ(outcome.result, TransferResult::Failed);
  EXPECT_EQ(outcome.reason, "write " + std::to_string(failedWrite) + " of " +
                                std::to_string(commands.size()) + " not acknowledged (" + RE(135) +
                                "), the module's later writes not sent");
  // The link asked once, for that write; nothing after it went out.
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_NE(prompt.texts[0].find(*firstName), std::string::npos);
  const std::vector<std::string> sent = received();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), frameModuleBody(*firstName));
  for (auto c = firstName + 1; c != commands.end(); ++c)
    EXPECT_EQ(std::count(sent.begin(), sent.end(), frameModuleBody(*c)), 0) << *c;
  // The last channel's name was not written.
  ASSERT_NE(held.substr(relay.size() - 22), relay.substr(relay.size() - 22));
  EXPECT_EQ(bus.module(demo::kRelay)->record().substr(relay.size() - 22),
            held.substr(relay.size() - 22));
}

}  // namespace
}  // namespace orv
