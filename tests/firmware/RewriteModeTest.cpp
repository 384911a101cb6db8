/*
 * Tests the rewrite helpers and the hand-off sequence on their own, with no port or window. A
 * rewrite request is the command "p", the serial, STX and one of two four-character codes, and an
 * acknowledgement is judged against a framed answer to it. drive() plays a HandOffSequence step by
 * step: it feeds scripted answers and user choices to whichever action the sequence reports and
 * records every action, so each case compares the whole path taken.
 */
#include "firmware/RewriteMode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/Frame.h"

namespace orv {
namespace {

const std::string kSerial = "95001";

// The answer a unit gives to a request, as the link returns it.
std::string answerFrame(const std::string& serial, const std::string& data) {
  // The "p" after "y2" echoes the rewrite command; the "header answer" case below puts "0" there
  // with otherwise well-formed data and must be refused.
  return std::string(1, SOH) + "y2p" + serial + STX + data + ETB + ETX;
}

TEST(RewriteRequest, IsTheCommandSerialAndCode) {
  // Both codes are checked. Because their requests and answers differ, the second try is a real
  // alternative and one code's answer never acknowledges the other.
  for (int code = 0; code < 2; ++code) {
    const std::string r = rewriteRequest(kSerial, code);
    EXPECT_EQ(r, "p" + kSerial + STX + std::string(kRewriteCodes[code].request));
    EXPECT_EQ(kRewriteCodes[code].request.size(), 4u);
    EXPECT_EQ(kRewriteCodes[code].answer.size(), 2u);
  }
  EXPECT_NE(kRewriteCodes[0].request, kRewriteCodes[1].request);
  EXPECT_NE(kRewriteCodes[0].answer, kRewriteCodes[1].answer);
}

struct AckCase {
  const char* name;
  std::string answer;
  int code;
  bool accepted;
};

TEST(RewriteAcknowledgement, ChecksHeadSerialAndTheCodesAnswer) {
  const std::string a0 = std::string(kRewriteCodes[0].answer);
  const std::string a1 = std::string(kRewriteCodes[1].answer);
  // The accepted data is one mode character of any value followed by the code's two-character
  // answer. "?" plus a1 passes, while a0 plus "x" (answer one place early) and "R" plus a0 plus
  // "x" (one too many) fail.
  const std::vector<AckCase> cases = {
      {"first code", answerFrame(kSerial, rewriteAnswerData(0)), 0, true},
      {"second code", answerFrame(kSerial, rewriteAnswerData(1)), 1, true},
      {"other code's answer", answerFrame(kSerial, rewriteAnswerData(1)), 0, false},
      {"another serial", answerFrame("95002", rewriteAnswerData(0)), 0, false},
      {"no answer", "", 0, false},
      {"answer code one place early", answerFrame(kSerial, a0 + "x"), 0, false},
      {"any mode character", answerFrame(kSerial, "?" + a1), 1, true},
      {"data too long", answerFrame(kSerial, "R" + a0 + "x"), 0, false},
      {"header answer", std::string(1, SOH) + "y20" + kSerial + STX + "R" + a0 + ETB + ETX, 0,
       false},
  };
  for (const AckCase& c : cases)
    EXPECT_EQ(rewriteAcknowledged(c.answer, kSerial, c.code), c.accepted) << c.name;
}

TEST(BurnProgramPath, IsReadUpTo260Characters) {
  // A 300-character path is cut to its first 260; a shorter one comes back unchanged.
  EXPECT_EQ(limitBurnProgramPath(std::string(300, 'a')).size(), 260u);
  EXPECT_EQ(limitBurnProgramPath("/usr/bin/burn"), "/usr/bin/burn");
}

// Drives the sequence with scripted outcomes; the actions it asked for, in order.
struct Script {
  // Answers are used in order. Once they run out, drive() answers with an empty string, which
  // counts as no answer.
  std::vector<std::string> answers;  // one per request sent
  bool runProgram = true;
  bool programFound = true;
  bool programChosen = true;
};

std::vector<HandOffAction> drive(char kind, const Script& script, std::vector<int>* texts = nullptr,
                                 std::vector<std::string>* requests = nullptr) {
  HandOffSequence s(kind, kSerial);
  std::vector<HandOffAction> actions;
  std::size_t answer = 0;
  // The cap of 40 actions ends a sequence that never reaches Finished. That case then fails on a
  // mismatched action list instead of hanging.
  while (s.current() != HandOffAction::Finished && actions.size() < 40) {
    actions.push_back(s.current());
    // A non-zero text() is recorded at every step where it appears; each case below expects
    // exactly one number for its path.
    if (texts && s.text() != 0) texts->push_back(s.text());
    switch (s.current()) {
      case HandOffAction::SendRequest:
        if (requests) requests->push_back(s.request());
        s.answer(answer < script.answers.size() ? script.answers[answer++] : "");
        break;
      case HandOffAction::AskRunProgram:
        s.runProgram(script.runProgram);
        break;
      case HandOffAction::ReadProgramPath:
        s.programFound(script.programFound);
        break;
      case HandOffAction::ChooseProgram:
        s.programChosen(script.programChosen);
        break;
      // Steps that need no outcome, such as StopRefresh, RunProgram or Reload, are only moved on.
      default:
        s.next();
    }
  }
  return actions;
}

using A = HandOffAction;

TEST(HandOffSequence, FollowsTheOutcomesOfEachStep) {
  const std::string ack0 = answerFrame(kSerial, rewriteAnswerData(0));
  const std::string ack1 = answerFrame(kSerial, rewriteAnswerData(1));
  struct Case {
    const char* name;
    char kind;
    Script script;
    std::vector<HandOffAction> actions;
    std::vector<int> texts;
  };
  // Scripts are {answers, runProgram, programFound, programChosen}. In "neither code", the first
  // request gets no answer and the second gets code 0's acknowledgement while waiting for code 1,
  // so both are refused and ShowSwitchFailed follows. Kind 'R' sends nothing at all.
  const std::vector<Case> cases = {
      {"a relay module: nothing is sent", 'R', {}, {A::ShowNotSupported}, {172}},
      {"first code accepted, program known",
       'E',
       {{ack0}},
       {A::StopRefresh, A::SendRequest, A::AskRunProgram, A::ReadProgramPath,
        A::HideWindowClosePort, A::RunProgram, A::ReopenPortShowWindow, A::Reload,
        A::RestartRefresh},
       {174}},
      {"second code after the first is refused",
       'E',
       {{"", ack1}},
       {A::StopRefresh, A::SendRequest, A::SendRequest, A::AskRunProgram, A::ReadProgramPath,
        A::HideWindowClosePort, A::RunProgram, A::ReopenPortShowWindow, A::Reload,
        A::RestartRefresh},
       {174}},
      {"neither code",
       'E',
       {{"", ack0}},
       {A::StopRefresh, A::SendRequest, A::SendRequest, A::ShowSwitchFailed},
       {173}},
      {"the user does not run the program",
       'E',
       {{ack0}, false},
       {A::StopRefresh, A::SendRequest, A::AskRunProgram, A::EndProgram},
       {174}},
      {"a stale path: the dialog's choice is stored",
       'E',
       {{ack0}, true, false, true},
       {A::StopRefresh, A::SendRequest, A::AskRunProgram, A::ReadProgramPath, A::ChooseProgram,
        A::StoreProgramPath, A::HideWindowClosePort, A::RunProgram, A::ReopenPortShowWindow,
        A::Reload, A::RestartRefresh},
       {174}},
      {"the dialog cancelled ends the program",
       'E',
       {{ack0}, true, false, false},
       {A::StopRefresh, A::SendRequest, A::AskRunProgram, A::ReadProgramPath, A::ChooseProgram,
        A::EndProgram},
       {174}},
  };
  for (const Case& c : cases) {
    std::vector<int> texts;
    EXPECT_EQ(drive(c.kind, c.script, &texts), c.actions) << c.name;
    EXPECT_EQ(texts, c.texts) << c.name;
  }
}

TEST(HandOffSequence, TriesTheCodesInTurn) {
  std::vector<std::string> requests;
  // With no scripted answers, both requests go unanswered, so exactly the two requests, code 0
  // then code 1, are sent.
  drive('E', {}, nullptr, &requests);
  EXPECT_EQ(requests,
            (std::vector<std::string>{rewriteRequest(kSerial, 0), rewriteRequest(kSerial, 1)}));
}

TEST(HandOffSequence, RemembersThatThePathWasChosen) {
  HandOffSequence s('E', kSerial);
  // next() moves past StopRefresh, so the answer reaches the first request and is accepted.
  s.next();
  s.answer(answerFrame(kSerial, rewriteAnswerData(0)));
  s.runProgram(true);
  s.programFound(false);
  // pathChosen() stays false after the path is not found and turns true only once the dialog
  // returns a choice, which StoreProgramPath then writes.
  EXPECT_FALSE(s.pathChosen());
  s.programChosen(true);
  EXPECT_TRUE(s.pathChosen());
  EXPECT_EQ(s.current(), HandOffAction::StoreProgramPath);
}

}  // namespace
}  // namespace orv
