/*
 * Sends module commands over the simulated link and checks the simulator's answers against the
 * demo records. Queries are answered from fields of the addressed module's record. Writes are
 * acknowledged with the command head and can then be read back. DALI group writes move the
 * gateway's inputs in its record. A unit settings write keeps the unit's own flags, and a scan
 * reports each module once. The last tests cover receiving: frames split over several sends,
 * several frames in one send, and noise or partial frames ahead of a frame.
 */
#include <gtest/gtest.h>

#include "link/Frame.h"
#include "records/DeviceRecord.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"

namespace orv::sim {
namespace {

using test::SimLinkFixture;
using namespace test::demo;

// Builds a module command body: the command character, the five-digit serial, STX, then the data.
// For example, cmd('0', kRelay) gives "0", the relay's serial, and STX.
std::string cmd(char c, const std::string& serial, const std::string& data = "") {
  return std::string(1, c) + serial + STX + data;
}

// what labels a failing case, text is the command sent, and data is the answer data expected.
struct QueryCase {
  const char* what;
  std::string text;
  std::string data;
};

class ModuleCommands : public SimLinkFixture {};

TEST_F(ModuleCommands, QueriesAreAnsweredFromTheRecord) {
  // The Czech names are split into two literals after each hex escape that is followed by a
  // hex-digit letter. Without the split, "\xed" would absorb the "de" of "delna" into one escape.
  // Names come back padded through ZAROVNEJ to 22 characters for modules and 21 for keys. A query
  // past the last row of a key answers with only the command character.
  const QueryCase cases[] = {
      {"relay header", cmd('0', kRelay), ";025"},
      {"control unit header", cmd('0', kUnit), "@4250001"},
      {"DALI header", cmd('0', kDali), ":325"},
      {"relay data, 1.11", cmd('3', kRelay), "3036120000"},
      {"relay name", cmd('C', kRelay), "C" + ZAROVNEJ("Chodba", 22)},
      {"dimmer data", cmd('2', kDimmer2), "204310609501003"},
      {"dimmer name", cmd('B', kDimmer2),
       "B" + ZAROVNEJ("J\xed"
                      "delna",
                      22)},
      {"climate data", cmd('1', kClimate), "101120002400000"},
      {"amplifier data", cmd('1', kAmplifier), "1023004090010021"},
      {"DALI group on input 2", cmd('2', kDali), "202C10509901003"},
      {"DALI group on no input", cmd('3', kDali), "303"},
      {"IR channel", cmd('1', kIr), "103"},
      {"key 1 name", cmd('A', kUnit, "0"),
       "A" + ZAROVNEJ("V\x9a"
                      "e zhasnout",
                      21)},
      {"key 1 second text", cmd('A', kUnit, "1"), "A0100050000??????????0"},
      {"key 13 name", cmd('A', kUnit, "@"), "A" + ZAROVNEJ("Kl\xe1vesa 13", 21)},
      {"key 2 row 0", cmd('2', kUnit, "00"), "201021400"},
      {"key 2 row 4, after the last", cmd('2', kUnit, "04"), "2"},
      {"empty IR entry", cmd('0', kIr, "205"), "0"},
  };
  for (const QueryCase& c : cases) EXPECT_EQ(answerData(c.text), c.data) << c.what;
}

TEST_F(ModuleCommands, AnswerRepeatsTheCommandHead) {
  // The answer repeats the command character, serial and STX, then carries the data.
  const std::string answer = command(cmd('0', kRelay));
  EXPECT_EQ(answer, frameModuleBody(cmd('0', kRelay, ";025")));
}

// write is sent first; read is the query that fetches the written part back; data is what that
// query must answer.
struct WriteCase {
  const char* what;
  std::string write;
  std::string read;
  std::string data;
};

TEST_F(ModuleCommands, AWriteIsAcknowledgedAndReadBack) {
  // Fields a write does not cover keep their old values: the climate data ends in the same "00000"
  // it had before. The key name is written as "@  Zahrada  " and reads back as the plain name
  // padded to 21 characters.
  const WriteCase cases[] = {
      {"relay header", cmd('P', kRelay, "718"), cmd('0', kRelay), ";718"},
      {"IR header skips its 0", cmd('P', kIr, "0725"), cmd('0', kIr), "2725"},
      {"control unit header", cmd('P', kUnit, "4253402"), cmd('0', kUnit), "@4253402"},
      {"relay data", cmd('S', kRelay, "052003001"), cmd('3', kRelay), "3052003001"},
      {"relay name", cmd('c', kRelay, "Sp\xed\x9e"), cmd('C', kRelay),
       "C" + ZAROVNEJ("Sp\xed\x9e", 22)},
      {"dimmer data", cmd('R', kDimmer2, "03310509902005"), cmd('2', kDimmer2), "203310509902005"},
      {"climate keeps what it does not write", cmd('Q', kClimate, "012180026"), cmd('1', kClimate),
       "101218002600000"},
      {"DALI address only", cmd('R', kDali, "02"), cmd('2', kDali), "202"},
      {"DALI group to input 1", cmd('S', kDali, "03310509902005"), cmd('3', kDali),
       "303310509902005"},
      {"key 13 name", cmd('a', kUnit, "@  Zahrada  "), cmd('A', kUnit, "@"),
       "A" + ZAROVNEJ("Zahrada", 21)},
      {"cue row", cmd('R', kUnit, "0404000030"), cmd('2', kUnit, "04"), "204000030"},
      {"IR sub-field 1", cmd('P', kIr, "105TV zap"), cmd('0', kIr, "105"), "0TV zap      "},
      {"IR sub-field 3", cmd('P', kIr, "3050A1B2C3"), cmd('0', kIr, "305"),
       "0" + ZAROVNEJ("0A1B2C3", 40)},
  };
  for (const WriteCase& c : cases) {
    // The acknowledgement is the write's first six characters, the command character and the
    // five-digit serial, followed by STX with no data.
    EXPECT_EQ(command(c.write), frameModuleBody(c.write.substr(0, 6) + STX)) << c.what;
    EXPECT_EQ(answerData(c.read), c.data) << c.what;
  }
}

// firmware replaces the record's firmware character before the writes, and inputs is the expected
// two-character field starting at kDaliInput1Pos.
struct DaliInputCase {
  const char* what;
  char firmware;
  std::vector<std::string> writes;  // command character and data
  const char* inputs;               // record positions 16 and 17 afterwards
};

// The gateway's record names the inputs' groups as a reader finds them: a digit function
// character puts a group on input 1, a character from code 64 on input 2.
TEST_F(ModuleCommands, GroupWritesMoveTheGatewayInputsInItsRecord) {
  // The demo gateway's inputs start as "12". S with function character '3', a digit, puts group 3
  // on input 1, giving "32". W with 'C' (code 67, from 64 up) puts group 7 on input 2, giving
  // "17". R02, which writes only an address, leaves input 2 with "0". With firmware character '9'
  // the same four writes leave "12".
  const DaliInputCase cases[] = {
      {"group 3 to input 1", ':', {"S03310509902005"}, "32"},
      {"group 7 to input 2", ':', {"W07C10509901003"}, "17"},
      {"input 2's group addressed only", ':', {"R02"}, "10"},
      {"both inputs moved, old groups addressed only",
       ':',
       {"S03310509901003", "W07C10509901003", "Q01", "R02"},
       "37"},
      {"a name write leaves them", ':', {"cSklad"}, "12"},
      {"before 1.10 the inputs stay on groups 1 and 2",
       '9',
       {"S03310509901003", "W07C10509901003", "Q01", "R02"},
       "12"},
  };
  // The demo record is copied once, so every case starts from the same gateway record.
  const std::string demo = bus.module(kDali)->record();
  for (const DaliInputCase& c : cases) {
    std::string record = demo;
    record[kFirmwarePos - 1] = c.firmware;
    // setModules replaces the bus's modules with this single changed record.
    bus.setModules({record});
    for (const std::string& w : c.writes)
      EXPECT_EQ(command(cmd(w[0], kDali, w.substr(1))), frameModuleBody(cmd(w[0], kDali)))
          << c.what;
    EXPECT_EQ(field(bus.module(kDali)->record(), kDaliInput1Pos, 2), c.inputs) << c.what;
  }
}

// Writing the row list "01" ends the scene after row 0. Rows 1 and 3 then answer with the bare
// command character, while row 0 keeps its data.
TEST_F(ModuleCommands, EndOfRowListEmptiesTheRestOfTheScene) {
  command(cmd('R', kUnit, "01"));
  EXPECT_EQ(answerData(cmd('2', kUnit, "00")), "201021400");
  EXPECT_EQ(answerData(cmd('2', kUnit, "01")), "2");
  EXPECT_EQ(answerData(cmd('2', kUnit, "03")), "2");
}

// The unit settings write sets the daylight-saving changeover; whether the unit has a display
// and a clock (flag values 1 and 2) is its own and stays.
TEST_F(ModuleCommands, UnitSettingsWriteKeepsTheUnitsDisplayAndClockFlags) {
  // The changeover digit comes out as the written digit plus the bits 1 and 2 from before. For
  // example, before '7' and written '0' give '3': the 4 bit of 7 is dropped, and 1 and 2 stay.
  // Before '1' and written '4' give '5'.
  const struct {
    char before;
    const char* written;  // boot scene, changeover, unit address
    const char* after;
  } cases[] = {
      {'3', "2407", "2707"}, {'7', "1001", "1301"}, {'1', "5412", "5512"}, {'0', "3409", "3409"}};
  for (const auto& c : cases) {
    std::string unit = test::demoRecord(kUnit);
    unit[kUnitFlagsPos - 1] = c.before;
    bus.setModules({unit});
    // "425" fills the header's leading characters, and c.written follows it; the check then reads
    // 7 characters from record position 13.
    command(cmd('P', kUnit, std::string("425") + c.written));
    EXPECT_EQ(field(bus.module(kUnit)->record(), 13, 7), std::string("425") + c.after)
        << c.before << " " << c.written;
  }
}

// An unknown serial, a channel past the module's count and a key text that does not exist all get
// no answer at all, not an error frame.
TEST_F(ModuleCommands, UnknownSerialOrCommandIsSilent) {
  EXPECT_EQ(command(cmd('0', "99999")), "");
  EXPECT_EQ(command(cmd('7', kRelay)), "");      // a relay module has 6 channels
  EXPECT_EQ(command(cmd('A', kUnit, "Z")), "");  // no such key text
}

// The opening "!" frame gets no reply. After it, each '"' query answers with '#', the next
// module's serial and its identity, in the order listed. Once every module has answered, the query
// is met with silence, and a new opening starts the list over.
TEST_F(ModuleCommands, ScanReportsEveryModuleOnceThenFallsSilent) {
  const std::string open = frameModuleBody(std::string("!") + STX);
  const std::string query = frameModuleBody(std::string("\"") + STX);
  EXPECT_EQ(exchange(open), "");

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"10231", ";QVR637"}, {"20417", "6QVD174"}, {"20533", "4QVD259"}, {"30112", "3QVA243"},
      {"40021", "2QVT186"}, {"40107", "2QVT193"}, {"50233", "1QVF278"}, {"60044", "1QVM147"},
      {"70015", "1QVB135"}, {"80310", ":QVF162"}, {"90120", "2QVW281"}, {"95001", "@QVE154"},
  };
  for (const auto& [serial, identity] : expected) {
    const std::string answer = exchange(query);
    EXPECT_EQ(answer, frameModuleBody("#" + serial + STX + identity));
    // The scan acknowledgement goes out after every answer and is taken silently.
    EXPECT_EQ(exchange(frameModuleBody("y2$" + serial + STX)), "");
  }
  EXPECT_EQ(exchange(query), "");

  exchange(open);
  // Characters 4 to 8 of the answer frame hold the serial, so the first module answers again.
  EXPECT_EQ(exchange(query).substr(4, 5), "10231");
}

// The frame is sent one byte at a time; after the simulated clock moves on by 10 ms, a single
// whole answer is waiting.
TEST_F(ModuleCommands, FramesSplitAcrossSendsAreReassembled) {
  const std::string frame = frameModuleBody(cmd('0', kRelay));
  for (char c : frame) transport.send(std::string(1, c));
  clock.advanceMs(10);
  EXPECT_EQ(transport.read(), frameModuleBody(cmd('0', kRelay, ";025")));
}

TEST_F(ModuleCommands, SeveralFramesInOneSendAreAllAnswered) {
  const std::string two = frameModuleBody(cmd('0', kRelay)) + frameModuleBody(cmd('0', kDali));
  EXPECT_EQ(exchange(two),
            frameModuleBody(cmd('0', kRelay, ";025")) + frameModuleBody(cmd('0', kDali, ":325")));
  // The bus records two received frames, one per command in the send.
  EXPECT_EQ(bus.received().size(), 2u);
}

TEST_F(ModuleCommands, NoiseAndUnfinishedFramesAreDropped) {
  const std::string frame = frameModuleBody(cmd('0', kRelay));
  const std::string unfinished = frame.substr(0, 5);
  // The noise "xx" and the first five bytes of a frame are dropped. Only the whole frame that
  // follows is recorded and answered.
  EXPECT_EQ(exchange("xx" + unfinished + frame), frameModuleBody(cmd('0', kRelay, ";025")));
  ASSERT_EQ(bus.received().size(), 1u);
  EXPECT_EQ(bus.received().front().bytes, frame);
}

}  // namespace
}  // namespace orv::sim
