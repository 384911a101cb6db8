#include "records/ModuleReader.h"
#include "scan/ReadAllModules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "link/Frame.h"
#include "records/DeviceRecord.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"

namespace orv {
namespace {

std::string name(const std::string& text) {
  return ZAROVNEJ(text, kNameWidth);
}

// Relay module at firmware 1.10: eight data characters, no time unit.
std::string relay110() {
  std::string r = "10232QVR637:525";
  for (int n = 1; n <= 6; ++n)
    r += "1" + std::to_string(n) + "60120" + "0" + name("Hala " + std::to_string(n));
  return r;
}

// Control unit below 2.00 (1.15): key 1 with 3 cue rows, key 2 with all 42, key 3 with one.
std::string unit115() {
  std::string r = "95002QVE154?4251402";
  for (int k = 1; k <= 12; ++k) {
    const int rows = k == 1 ? 3 : k == 2 ? 42 : k == 3 ? 1 : 0;
    std::string area = ZAROVNEJ("Key " + std::to_string(k), 21) + ZAROVNEJ("0100050000", 21) +
                       std::string(21, '|');
    for (int row = 0; row < 42; ++row)
      area += row < rows ? "0101" + std::to_string(1000 + row) : std::string(8, ' ');
    r += area;
  }
  return r;
}

// DALI gateway: group 1 on input 1 (a digit function character), group 4 with the given function
// character, the others addressed only. Positions 16 and 17 are left "00": only the groups'
// answers fill them.
std::string dali(char firmware, char group4Function) {
  std::string r = std::string("80311QVF162") + firmware + "325" + "00";
  for (int g = 1; g <= 15; ++g) {
    const std::string a = (g < 10 ? "1" : "2") + std::to_string(g % 10);
    const std::string levels = "10509901003";
    if (g == 1)
      r += a + "3" + levels + name("Hala");
    else if (g == 4)
      r += a + group4Function + levels + name("Sklad");
    else
      r += a + std::string(12, ' ') + name("Skupina " + std::to_string(g));
  }
  return r;
}

// A model the layouts do not know: common beginning only.
const std::string kUnknown = "12345QVX9991025";

// Serials of the extra modules.
const char* const kRelay110 = "10232";
const char* const kUnit115 = "95002";
const char* const kUnknownSerial = "12345";
const std::string& kIr = test::demo::kIr;

class ModuleReaderTest : public test::SimLinkFixture {
 protected:
  void SetUp() override {
    for (const std::string& r : {relay110(), unit115(), kUnknown}) bus.addModule(r);
  }

  // The module's node under its model group, as the bus scan leaves it.
  int nodeOf(const std::string& serial) {
    const sim::SimModule* m = bus.module(serial);
    if (!m) return 0;
    int group = tree.findKey(m->model());
    if (group == 0) group = tree.add(0, m->model(), m->model());
    return tree.add(group, "", serial, "ONL");
  }

  std::string read(const std::string& serial, const ReadHooks& hooks = {}) {
    const int node = nodeOf(serial);
    bus.clearReceived();
    return Tag_ZeZarizeniDoTagu(link, prompt, moduleRef(tree, node), hooks);
  }
  // The same read with all the reader can tell of it.
  ModuleRead readFully(const std::string& serial, const ReadHooks& hooks = {}) {
    const int node = nodeOf(serial);
    bus.clearReceived();
    return readModule(link, prompt, moduleRef(tree, node), hooks);
  }

  std::string simRecord(const std::string& serial) { return bus.module(serial)->record(); }
  int frames() const { return static_cast<int>(bus.received().size()); }
  int framesOf(const std::string& commandText) const {
    return bus.timesReceived(frameModuleBody(commandText));
  }

  DeviceTree tree;
};

std::vector<std::string> allSerials() {
  std::vector<std::string> serials;
  for (const auto& [serial, record] : test::demoRecords()) serials.push_back(serial);
  serials.insert(serials.end(), {kRelay110, kUnit115, kUnknownSerial});
  return serials;
}

class LosslessRead : public ModuleReaderTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(LosslessRead, GivesTheModulesOwnRecordAtItsLayoutLength) {
  const std::string serial = GetParam();
  std::string label;
  const std::string tag =
      read(serial, {.firmwareLabel = [&](const std::string& text) { label = text; }});
  const std::string record = simRecord(serial);
  EXPECT_EQ(tag, "ONL" + record);
  EXPECT_EQ(static_cast<int>(tag.size()) - 3, recordLayoutOf(record).length);
  EXPECT_EQ(label, firmwareText(record[kFirmwarePos - 1]));
  EXPECT_TRUE(prompt.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryModel, LosslessRead, ::testing::ValuesIn(allSerials()));

// Models read by one data and one name query per channel, between two header queries.
class SimpleExchanges : public ModuleReaderTest,
                        public ::testing::WithParamInterface<std::string> {};

TEST_P(SimpleExchanges, AreOneHeaderTwoPerChannelAndTheClosingHeader) {
  const std::string serial = GetParam();
  const RecordLayout layout = recordLayoutOf(simRecord(serial));
  read(serial);
  EXPECT_EQ(frames(), 1 + 2 * layout.channels + 1);
  EXPECT_EQ(framesOf("0" + serial + STX), 2);
  for (int n = 1; n <= layout.channels; ++n) {
    EXPECT_EQ(framesOf(std::string(1, static_cast<char>(48 + n)) + serial + STX), 1) << n;
    EXPECT_EQ(framesOf(std::string(1, static_cast<char>(64 + n)) + serial + STX), 1) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(ChannelModels, SimpleExchanges,
                         ::testing::Values("10231", "10232", "20417", "20533", "30112", "40021",
                                           "40107", "50233", "60044", "70015", "80310",
                                           kUnknownSerial));

TEST_F(ModuleReaderTest, IrListAsksDescriptionAndTimingOnlyForEntriesWithAPayload) {
  read(kIr);
  const DeviceRecord held(simRecord(kIr));
  int filled = 0;
  for (int e = 1; e <= 64; ++e) {
    const std::string number = (e < 10 ? "0" : "") + std::to_string(e);
    const bool hasCode = !trimRight(held.irEntry(e)).empty();
    filled += hasCode;
    EXPECT_EQ(framesOf("0" + kIr + STX + "2" + number), 1) << e;
    EXPECT_EQ(framesOf("0" + kIr + STX + "1" + number), hasCode) << e;
    EXPECT_EQ(framesOf("0" + kIr + STX + "3" + number), hasCode) << e;
  }
  EXPECT_GT(filled, 0);
  EXPECT_EQ(frames(), 1 + 2 * 2 + 64 + 2 * filled + 1);
}

struct RowCase {
  const char* serial;
  int key;
  int rowQueries;
};

// Rows are asked up to the first empty answer; a full list ends without one.
const RowCase kRowCases[] = {
    {kUnit115, 1, 4}, {kUnit115, 2, 42}, {kUnit115, 3, 2}, {kUnit115, 12, 1},
    {"95001", 1, 6},  {"95001", 4, 3},   {"95001", 13, 1}, {"95001", 24, 1},
};

class CueRowQueries : public ModuleReaderTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(CueRowQueries, StopAtTheFirstShortAnswer) {
  const RowCase c = GetParam();
  read(c.serial);
  const bool upper = c.key > 12;
  const char rowCommand = static_cast<char>(49 + (c.key - 1) % 12);
  int queries = 0;
  for (const auto& f : bus.received()) {
    const std::string& b = f.bytes;  // SOH "y2" command serial STX tens units ETB ETX
    if (b.size() == 14 && b[3] == rowCommand && b.substr(4, 5) == c.serial && b[9] == STX &&
        (static_cast<unsigned char>(b[10]) >= 64) == upper)
      ++queries;
  }
  EXPECT_EQ(queries, c.rowQueries);
}

void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.serial << " key " << c.key;
}

INSTANTIATE_TEST_SUITE_P(Keys, CueRowQueries, ::testing::ValuesIn(kRowCases));

TEST_F(ModuleReaderTest, ControlUnitSendsTwoTextQueriesPerKeyRaisedForUpperKeys) {
  read("95001");
  for (int k = 1; k <= 24; ++k)
    for (char which : {'0', '1'}) {
      const char selector = static_cast<char>(which + (k > 12 ? 16 : 0));
      EXPECT_EQ(
          framesOf(std::string(1, static_cast<char>(65 + (k - 1) % 12)) + "95001" + STX + selector),
          1)
          << k << which;
    }
}

struct DaliCase {
  char firmware;
  char group4Function;
  const char* inputs;  // record positions 16 and 17 after reading
};

// Codes 64 to 68 put a group on input 2, digits 0 to 4 on input 1; before 1.10 the inputs stay
// on groups 1 and 2 whatever the groups answer.
const DaliCase kDaliCases[] = {
    {':', 'A', "14"}, {';', '@', "14"}, {':', 'D', "14"}, {':', 'E', "10"},
    {':', '4', "40"}, {':', '5', "10"}, {'9', 'A', "12"}, {'9', '4', "12"},
};

class DaliInputs : public ModuleReaderTest, public ::testing::WithParamInterface<DaliCase> {};

TEST_P(DaliInputs, FollowTheGroupsFunctionCharacters) {
  const DaliCase c = GetParam();
  bus.setModules({dali(c.firmware, c.group4Function)});
  const std::string record = read("80311").substr(3);
  std::string expected = simRecord("80311");
  setField(expected, kDaliInput1Pos, c.inputs);
  EXPECT_EQ(record, expected);
}

void PrintTo(const DaliCase& c, std::ostream* os) {
  *os << "firmware " << c.firmware << ", group 4 function " << c.group4Function;
}

INSTANTIATE_TEST_SUITE_P(Firmware, DaliInputs, ::testing::ValuesIn(kDaliCases));

struct SilentCase {
  Answer choice;
  bool rescanned;
  int headerQueries;
};

// OK rescans and gives nothing; Cancel asks the header again and the read goes on.
const SilentCase kSilentCases[] = {{Answer::Ok, true, 1}, {Answer::Cancel, false, 3}};

class SilentModule : public ModuleReaderTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentModule, IsPutToTheUserWithText96) {
  const SilentCase c = GetParam();
  transport.addFault(
      {.kind = sim::FaultKind::Silence, .serial = "10231", .command = "0", .count = 1});
  prompt.answers = {c.choice};
  int rescans = 0;
  const std::string tag = read("10231", {.rescan = [&] { ++rescans; }});
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_EQ(prompt.texts[0], "Interface is not conected. Interfaces will be reload.");
  EXPECT_EQ(rescans, c.rescanned ? 1 : 0);
  EXPECT_EQ(tag, c.rescanned ? "" : "ONL" + simRecord("10231"));
  EXPECT_EQ(framesOf(std::string("010231") + STX), c.headerQueries);
}

void PrintTo(const SilentCase& c, std::ostream* os) {
  *os << (c.choice == Answer::Ok ? "OK" : "Cancel");
}

INSTANTIATE_TEST_SUITE_P(Choices, SilentModule, ::testing::ValuesIn(kSilentCases));

// The fault is reported and the read goes on, but the record with a hole in it is not the
// module's: the read has failed.
TEST_F(ModuleReaderTest, FaultWhileAssemblingIsReportedAndTheReadGoesOn) {
  std::vector<int> values;
  const ModuleRead r = readFully("10231", {.progress = [&](int, int value) {
                                   values.push_back(value);
                                   if (value == 2) throw std::out_of_range("channel 3");
                                 }});
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_EQ(prompt.texts[0], "Error in function Tag_ZeZarizeniDoTagu (9=channel 3)");
  EXPECT_EQ(r.outcome, ReadOutcome::Failed);
  EXPECT_EQ(r.error, prompt.texts[0]);
  const DeviceRecord got(r.record);
  const DeviceRecord held(simRecord("10231"));
  ASSERT_EQ(got.text().size(), held.text().size());
  EXPECT_EQ(trimRight(got.block(3)), "");
  for (int n : {1, 2, 4, 5, 6}) EXPECT_EQ(got.block(n), held.block(n)) << n;
  EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));
}

struct LostAnswerCase {
  const char* serial;
  const char* silentCommand;  // the request that is never answered
  int channel;
  bool dataLost;  // else the name
};

void PrintTo(const LostAnswerCase& c, std::ostream* os) {
  *os << c.serial << " command " << c.silentCommand;
}

// When the user gives up on a channel query the read ends there: that field and every one after
// it are blanks, nothing moves, and the record is no record of the module.
const LostAnswerCase kLostAnswers[] = {
    {"10231", "3", 3, true}, {"80310", "E", 5, false}, {"20533", "1", 1, true}};

class LostAnswer : public ModuleReaderTest, public ::testing::WithParamInterface<LostAnswerCase> {};

TEST_P(LostAnswer, LeavesBlanksAndTheLayoutLength) {
  const LostAnswerCase c = GetParam();
  transport.addFault(
      {.kind = sim::FaultKind::Silence, .serial = c.serial, .command = c.silentCommand});
  const ModuleRead r = readFully(c.serial);
  EXPECT_EQ(r.outcome, ReadOutcome::Failed);
  EXPECT_EQ(r.failedQuery, c.silentCommand + std::string(c.serial) + STX);
  EXPECT_EQ(r.error, "Answer error: Not SOH /5");
  const DeviceRecord got(r.record);
  const DeviceRecord held(simRecord(c.serial));
  ASSERT_EQ(got.text().size(), held.text().size());
  EXPECT_EQ(got.text().substr(0, held.layout().headerLength),
            held.text().substr(0, held.layout().headerLength));
  EXPECT_EQ(prompt.texts.size(), 1u);  // the link's question after its repeats, answered No
  const std::string blankData(held.layout().dataWidth, ' ');
  for (int n = 1; n <= held.layout().channels; ++n) {
    EXPECT_EQ(got.data(n),
              n < c.channel || (n == c.channel && !c.dataLost) ? held.data(n) : blankData)
        << n;
    EXPECT_EQ(got.name(n), n < c.channel ? held.name(n) : "") << n;
  }
  // Nothing is asked after the failed query.
  ASSERT_FALSE(bus.received().empty());
  EXPECT_EQ(bus.received().back().bytes, frameModuleBody(r.failedQuery));
  EXPECT_EQ(read(c.serial), "");
}

INSTANTIATE_TEST_SUITE_P(Channels, LostAnswer, ::testing::ValuesIn(kLostAnswers));

struct FailedExchangeCase {
  const char* name;
  sim::FaultKind kind;
  const char* command;  // of the module's answers the fault spoils
  int questions;        // put to the user before the read gives up
};

void PrintTo(const FailedExchangeCase& c, std::ostream* os) {
  *os << c.name;
}

// A module whose header is answered but one of whose other exchanges keeps failing is not read:
// "" for the caller, one question to the user, and the module asked no further.
class FailedExchange : public ModuleReaderTest,
                       public ::testing::WithParamInterface<FailedExchangeCase> {};

TEST_P(FailedExchange, IsAFailedReadNamingTheQuery) {
  const FailedExchangeCase& c = GetParam();
  const std::string serial = test::demo::kDimmer2;
  sim::Fault f;
  f.kind = c.kind;
  f.serial = serial;
  f.command = c.command;
  transport.addFault(f);
  prompt.answers = {Answer::No};
  const ModuleRead r = readFully(serial);
  EXPECT_EQ(r.outcome, ReadOutcome::Failed);
  EXPECT_EQ(r.failedQuery.substr(0, 6), c.command + serial);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(static_cast<int>(prompt.texts.size()), c.questions);
  EXPECT_EQ(bus.received().back().bytes, frameModuleBody(r.failedQuery));
  EXPECT_EQ(read(serial), "");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedExchange,
    ::testing::Values(FailedExchangeCase{"silence", sim::FaultKind::Silence, "2", 1},
                      FailedExchangeCase{"double", sim::FaultKind::TwoAnswers, "2", 1},
                      FailedExchangeCase{"cut", sim::FaultKind::NoTrailer, "B", 1},
                      FailedExchangeCase{"damaged", sim::FaultKind::DamagedChar, "1", 1},
                      FailedExchangeCase{"wrong_serial", sim::FaultKind::WrongSerial, "A", 1},
                      // The header: answers that name another module are no silent module.
                      FailedExchangeCase{"wrong_serial_header", sim::FaultKind::WrongSerial, "0",
                                         1}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers that come after the time-out (all of a module's, or one module's only) never land in
// another exchange's field: a read that succeeds gives the module's record exactly.
TEST_F(ModuleReaderTest, LateAnswersNeverLandInAnotherField) {
  for (const std::string& serial : {std::string("10231"), test::demo::kUnit, kIr}) {
    for (const int ms : {1500, 2500}) {
      bus.clearFaults();
      sim::Fault late;
      late.kind = sim::FaultKind::LateAnswer;
      late.serial = serial;
      late.ms = ms;
      transport.addFault(late);
      prompt.forget();
      prompt.answers = {Answer::Cancel, Answer::Cancel};  // text 96: ask the header again
      const std::string tag = read(serial);
      EXPECT_EQ(tag, "ONL" + simRecord(serial)) << serial << " " << ms;
      clock.advanceMs(2 * ms);  // what is still on its way arrives and is read away
      transport.read();
    }
  }
}

// Reading every module: a module whose read fails keeps what its node held (its last good record
// or nothing), is listed, and the others are read.
TEST_F(ModuleReaderTest, ReadingAllNeverReplacesARecordWithAFailedRead) {
  bus.setModules({test::demoRecord("10231"), test::demoRecord("20417"),
                  test::demoRecord(test::demo::kDimmer2)});
  tree.add(0, "ORV", "ORV", "ORV3");
  const int relay = nodeOf("10231");
  const int dimmer = nodeOf("20417");
  const int dimmer2 = nodeOf(test::demo::kDimmer2);
  const std::string good = "ONL" + simRecord("10231");
  tree.node(relay).tag = good;
  for (const std::string& serial : {std::string("10231"), test::demo::kDimmer2}) {
    sim::Fault f;
    f.kind = sim::FaultKind::Silence;
    f.serial = serial;
    f.command = "A";
    transport.addFault(f);
  }
  const ReadAllResult r = ObnovTagONL(link, prompt, tree, {});
  EXPECT_EQ(tree.node(relay).tag, good);
  EXPECT_EQ(tree.node(dimmer).tag, "ONL" + simRecord("20417"));
  EXPECT_EQ(tree.node(dimmer2).tag, "ONL");
  ASSERT_EQ(r.failed.size(), 2u);
  EXPECT_EQ(r.failed[0].serial, "10231");
  EXPECT_EQ(r.failed[0].node, relay);
  EXPECT_EQ(r.failed[1].serial, test::demo::kDimmer2);
  EXPECT_EQ(r.failed[1].error, "Answer error: Not SOH /5");
  EXPECT_FALSE(r.rescanned);
  EXPECT_EQ(prompt.texts.size(), 2u);  // one question a failed module
}

struct DataCase {
  std::string answer;
  std::string data;
};

const DataCase kDataCases[] = {
    {std::string("\x01y2A12345\x02"
                 "Akuchyn\x17\x03"),
     "Akuchyn"},
    {std::string("\x01y2A12345\x02\x17\x03"), ""},
    {std::string("\x01y2A12345\x02"
                 "Ak"),
     "Ak"},  // no closing pair: shortened, not lost
    {std::string("\x01y2A12345"), ""},
    {"", ""},
};

TEST(AnswerData, IsTheTextBetweenStxAndTheClosingPair) {
  for (const DataCase& c : kDataCases) EXPECT_EQ(answerData(c.answer), c.data) << c.answer;
}

// The HTTP relay as the reader sees it: each "TAG" request is answered with the echo and the
// requested thousand characters of the record, except the first `silent` requests.
class TagRelay : public Transport {
 public:
  explicit TagRelay(std::string record) : record_(std::move(record)) {}
  void send(const std::string& bytes) override {
    requests.push_back(bytes);
    if (silent > 0) {
      --silent;
      return;
    }
    const std::size_t chunk = std::stoul(bytes.substr(3, 2));
    const std::size_t from = std::min(chunk * kTagChunkLength, record_.size());
    buffer_ += "TAG" + record_.substr(from, kTagChunkLength);
  }
  std::string read() override { return std::exchange(buffer_, {}); }
  bool waitForData(std::int64_t) override { return !buffer_.empty(); }

  std::vector<std::string> requests;
  int silent = 0;

 private:
  std::string record_;
  std::string buffer_;
};

struct ChunkCase {
  int length;
  int requests;
};

const ChunkCase kChunkCases[] = {{2000, 3}, {2500, 3}, {1000, 2}, {999, 1}, {557, 1}};

class HttpRead : public ::testing::Test {
 protected:
  std::string readOver(TagRelay& relay) {
    link.setTransport(&relay);
    link.setTransportMode(TransportMode::Http);
    const int group = tree.add(0, "QVF162", "QVF162");
    return Tag_ZeZarizeniDoTagu(link, prompt, moduleRef(tree, tree.add(group, "", "80310", "ON2")));
  }
  static std::string recordOf(int length) {
    std::string r;
    for (int i = 0; i < length; ++i) r += static_cast<char>('A' + i % 26);
    return r;
  }

  sim::VirtualClock clock;
  test::ScriptedPrompt prompt;
  LinkObserver observer;
  Link link{clock, prompt, observer};
  DeviceTree tree;
};

class HttpChunks : public HttpRead, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(HttpChunks, EndWithTheFirstAnswerShorterThanAFullPiece) {
  const ChunkCase c = GetParam();
  TagRelay relay(recordOf(c.length));
  EXPECT_EQ(readOver(relay), "ON2" + recordOf(c.length));
  ASSERT_EQ(static_cast<int>(relay.requests.size()), c.requests);
  for (int i = 0; i < c.requests; ++i)
    EXPECT_EQ(relay.requests[i],
              "TAG" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ",80310");
}

void PrintTo(const ChunkCase& c, std::ostream* os) {
  *os << c.length << " characters";
}

INSTANTIATE_TEST_SUITE_P(Lengths, HttpChunks, ::testing::ValuesIn(kChunkCases));

struct SilentRelayCase {
  int silent;
  std::vector<Answer> choices;
  int questions;
  bool complete;
  int requests;
};

// A 2000-character record needs three answered requests.
const SilentRelayCase kSilentRelayCases[] = {
    {3, {}, 0, true, 3 + 3},
    {9, {}, 0, true, 9 + 3},
    {10, {Answer::Yes}, 1, true, 10 + 3},
    {10, {Answer::No}, 1, false, 10},
    {25, {Answer::Yes, Answer::Yes}, 2, true, 25 + 3},
};

class SilentRelay : public HttpRead, public ::testing::WithParamInterface<SilentRelayCase> {};

TEST_P(SilentRelay, IsAskedAgainAndPutToTheUserAfterTenEmptyAnswers) {
  const SilentRelayCase c = GetParam();
  TagRelay relay(recordOf(2000));
  relay.silent = c.silent;
  prompt.answers.assign(c.choices.begin(), c.choices.end());
  const std::string tag = readOver(relay);
  EXPECT_EQ(tag, c.complete ? "ON2" + recordOf(2000) : "");
  EXPECT_EQ(static_cast<int>(relay.requests.size()), c.requests);
  ASSERT_EQ(static_cast<int>(prompt.texts.size()), c.questions);
  for (const std::string& q : prompt.texts) EXPECT_EQ(q, "No answer after question\nTAG00,80310");
  for (int i = 0; i < std::min(c.silent, c.requests); ++i)
    EXPECT_EQ(relay.requests[i], "TAG00,80310") << i;
}

void PrintTo(const SilentRelayCase& c, std::ostream* os) {
  *os << c.silent << " empty answers, " << c.choices.size() << " choices";
}

INSTANTIATE_TEST_SUITE_P(Silences, SilentRelay, ::testing::ValuesIn(kSilentRelayCases));

}  // namespace
}  // namespace orv
