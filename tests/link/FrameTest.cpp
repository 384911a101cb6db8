/*
 * Checks the link's framing helpers. judgeAnswer cuts one answer out of the received bytes and
 * returns a verdict based on the frame sent and whether an answer was required: accepted, rejected
 * with an error text, damaged, or empty. isWriteAcknowledged looks for a write's echo starting
 * from the first SOH. Builders for queries, output masks, switch frames and level frames must give
 * exact byte strings. The table cases run as parameterized suites named after each case.
 */
#include "link/Frame.h"

#include <gtest/gtest.h>

#include <ostream>

namespace orv {
namespace {

// Every complete answer in these cases ends with ETB and then ETX.
const std::string kEnd{ETB, ETX};
std::string soh(const std::string& s) {
  return std::string(1, SOH) + s;
}

// A module frame with command '0' for serial 12345. A matching answer echoes "y2" followed by that
// command and serial, as kModuleAnswer does.
const std::string kModuleFrame = frameModuleBody(std::string("012345") + STX);
const std::string kModuleAnswer = soh("y2012345") + STX + ";123" + kEnd;
const std::string kRelayFrame = frameQuery(relayStateQuery(0, 5));
const std::string kScanFrame = frameModuleBody(std::string("\"") + STX);

struct JudgeCase {
  const char* name;
  std::string frame;
  std::string received;
  bool required;
  AnswerVerdict verdict;
  std::string error;
  std::string answer;
};

// Printing only the case name keeps gtest from dumping raw control bytes when a case fails.
void PrintTo(const JudgeCase& c, std::ostream* os) {
  *os << c.name;
}

class Judge : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(Judge, CutsAndJudgesTheAnswer) {
  const JudgeCase& c = GetParam();
  // Verdict and error are checked in every case, and the cut-out answer only when the answer is
  // accepted.
  const AnswerJudgement j = judgeAnswer(c.frame, c.received, c.required);
  EXPECT_EQ(j.verdict, c.verdict);
  EXPECT_EQ(j.error, c.error);
  if (c.verdict == AnswerVerdict::Accepted) {
    EXPECT_EQ(j.answer, c.answer);
  }
}

// An answer is rejected when it is missing but required, when there is more than one, when SOH or
// the trailer is missing, or when the echo names another serial or command. The bytes around one
// answer are dropped. Relay queries are checked on their own echo rather than on "y", and an ENQ
// inside the answer gives a damaged verdict.
INSTANTIATE_TEST_SUITE_P(
    Answers, Judge,
    ::testing::Values(
        JudgeCase{"silence_not_required", kModuleFrame, "", false, AnswerVerdict::Empty, "", ""},
        JudgeCase{"silence_required", kModuleFrame, "", true, AnswerVerdict::Rejected, "Not SOH",
                  ""},
        JudgeCase{"stray_bytes_around", kModuleFrame, "ab" + kModuleAnswer + "cd", true,
                  AnswerVerdict::Accepted, "", kModuleAnswer},
        JudgeCase{"two_answers", kModuleFrame, kModuleAnswer + kModuleAnswer, false,
                  AnswerVerdict::Rejected, "More answers", ""},
        JudgeCase{"no_trailer_short", kModuleFrame, soh("y2"), false, AnswerVerdict::Rejected,
                  "Not ETB ETX", ""},
        JudgeCase{"no_trailer_long", kModuleFrame, soh("y2012345") + STX + "data data data", false,
                  AnswerVerdict::Rejected, "Not ETB ETX", ""},
        JudgeCase{"no_soh", kModuleFrame, "y2012345" + kEnd, false, AnswerVerdict::Rejected,
                  "Not SOH", ""},
        JudgeCase{"not_y", kModuleFrame, soh("x2012345") + STX + kEnd, false,
                  AnswerVerdict::Rejected, "Not \"y\" answer", ""},
        // An answer is taken only from the module asked, to the command asked, whether the
        // answer is required or not: anything else is a late or foreign answer.
        JudgeCase{"other_serial_required", kModuleFrame, soh("y2054321") + STX + kEnd, true,
                  AnswerVerdict::Rejected, "Not correct answer", ""},
        JudgeCase{"other_serial_not_required", kModuleFrame, soh("y2012346") + STX + kEnd, false,
                  AnswerVerdict::Rejected, "Not correct answer", ""},
        JudgeCase{"other_command", kModuleFrame, soh("y2112345") + STX + "x" + kEnd, true,
                  AnswerVerdict::Rejected, "Not correct answer", ""},
        JudgeCase{"head_without_stx", kModuleFrame, soh("y2012345;123") + kEnd, true,
                  AnswerVerdict::Rejected, "Not correct answer", ""},
        JudgeCase{"cut_down_answer", kModuleFrame, soh("y") + kEnd, false, AnswerVerdict::Rejected,
                  "Not correct answer", ""},
        JudgeCase{"scan_answer", kScanFrame, soh("y2#10231") + STX + ";QVR637" + kEnd, false,
                  AnswerVerdict::Accepted, "", soh("y2#10231") + STX + ";QVR637" + kEnd},
        JudgeCase{"scan_query_answered_by_a_header", kScanFrame, kModuleAnswer, false,
                  AnswerVerdict::Rejected, "Not correct answer", ""},
        JudgeCase{"scan_answer_cut_down", kScanFrame, soh("y") + kEnd, false,
                  AnswerVerdict::Rejected, "Not correct answer", ""},
        JudgeCase{"bus_answer_not_checked_for_y", kRelayFrame, soh("?d005") + STX + "001" + kEnd,
                  true, AnswerVerdict::Accepted, "", soh("?d005") + STX + "001" + kEnd},
        JudgeCase{"bus_answer_wrong_echo", kRelayFrame, soh("?d006") + STX + "001" + kEnd, true,
                  AnswerVerdict::Rejected, "Not correct answer", ""},
        JudgeCase{"wrong_echo_replaces_not_y", frameBusBody(std::string("y2") + STX),
                  soh("x3") + STX + kEnd, true, AnswerVerdict::Rejected, "Not correct answer", ""},
        JudgeCase{"enq_is_damage", kModuleFrame, soh("y2012345") + STX + ENQ + kEnd, true,
                  AnswerVerdict::Damaged, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Frame, BodiesAndHeadLength) {
  EXPECT_EQ(kRelayFrame, soh("?d005") + STX + kEnd);
  EXPECT_EQ(frameQuery(std::string("0") + "12345" + STX), soh("y2012345") + STX + kEnd);
  // The relay query compares a head of 5 characters only when an answer is required; a module
  // frame compares none, even when required.
  EXPECT_EQ(comparedHeadLength(kRelayFrame, true), 5);
  EXPECT_EQ(comparedHeadLength(kRelayFrame, false), 0);
  EXPECT_EQ(comparedHeadLength(kModuleFrame, true), 0);
  // For example, levelQuery(1, "7") gives "JINA?f17" followed by STX.
  EXPECT_EQ(levelQuery(1, "7"), std::string("JINA?f17") + STX);
}

struct AckCase {
  const char* name;
  std::string received;
  bool acknowledged;
};

void PrintTo(const AckCase& c, std::ostream* os) {
  *os << c.name;
}

// The acknowledgement to command P for serial 12345, which the cases below vary.
const std::string kAck = soh("y2P12345") + STX + kEnd;

class WriteAcknowledgement : public ::testing::TestWithParam<AckCase> {};

// Bytes before the first SOH are skipped, and a second acknowledgement after a good one does no
// harm. In TooShortAfterSoh a full echo stands first but has no SOH, and the first SOH carries
// only "y2P", so the write is not acknowledged.
TEST_P(WriteAcknowledgement, IsJudgedFromTheFirstSoh) {
  const std::string cmd = std::string("P12345") + STX + "123";
  EXPECT_EQ(isWriteAcknowledged(GetParam().received, cmd), GetParam().acknowledged);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, WriteAcknowledgement,
    ::testing::Values(AckCase{"Plain", kAck, true},
                      AckCase{"TwoStrayBytesBefore", "Dy" + kAck, true},
                      AckCase{"OneStrayByteBefore", "x" + kAck, true},
                      AckCase{"TwoAcknowledgements", kAck + kAck, true},
                      AckCase{"OtherSerial", soh("y2P12346") + STX + kEnd, false},
                      AckCase{"StrayBytesAndOtherSerial", "Dy" + soh("y2P12346") + STX + kEnd,
                              false},
                      AckCase{"OtherCommand", soh("y2Q12345") + STX + kEnd, false},
                      AckCase{"NoEtx", soh("y2P12345") + STX + ETB, false},
                      AckCase{"NoSoh", std::string("xyy2P12345") + STX + kEnd, false},
                      AckCase{"TooShortAfterSoh", "y2P12345" + soh("y2P") + kEnd, false},
                      AckCase{"Nothing", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Frame, SwitchMasks) {
  // The mask always has 16 characters. Output 1 sets the first character to '1', output 6 sets the
  // first to character 48+32, output 8 sets the second to '2', and output 96 falls in the last
  // character, at index 15.
  EXPECT_EQ(outputMask(1), "1000000000000000");
  EXPECT_EQ(outputMask(6), std::string(1, static_cast<char>(48 + 32)) + std::string(15, '0'));
  EXPECT_EQ(outputMask(8), "0200000000000000");
  EXPECT_EQ(outputMask(96)[15], static_cast<char>(48 + 32));
  // The switch frame carries two 16-character masks after STX. Switching on fills the first mask
  // and switching off fills the second, and the other mask stays all zeros.
  EXPECT_EQ(switchOutputFrame(2, 8, true),
            soh("dB00") + STX + "0200000000000000" + std::string(16, '0') + kEnd);
  EXPECT_EQ(switchOutputFrame(2, 8, false),
            soh("dB00") + STX + std::string(16, '0') + "0200000000000000" + kEnd);
}

TEST(Frame, LevelFrames) {
  EXPECT_EQ(setLevelFrame(5, 1, 1), soh("f050") + STX + "13" + kEnd);
  EXPECT_EQ(setLevelFrame(100, 3, 4), soh("f1000") + STX + "3///3" + kEnd);
}

}  // namespace
}  // namespace orv
