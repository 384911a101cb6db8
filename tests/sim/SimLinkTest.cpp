#include <gtest/gtest.h>

#include <deque>

#include "SimFixture.h"
#include "link/Link.h"
#include "records/RecordText.h"

namespace orv::sim::test {
namespace {

// Answers the link's questions from a script; an unscripted question gives up.
class ScriptedPrompt : public Prompt {
 public:
  Answer ask(const std::string& text, Buttons) override {
    questions.push_back(text);
    if (script.empty()) return Answer::No;
    const Answer a = script.front();
    script.pop_front();
    return a;
  }
  std::deque<Answer> script;
  std::vector<std::string> questions;
};

class OverLink : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    link.setTransport(&transport);
  }

  ScriptedPrompt prompt;
  LinkObserver observer;
  Link link{clock, prompt, observer};
  const std::string header = std::string("0") + kRelay + STX;
};

TEST_F(OverLink, HeaderQueryIsAnsweredAfterTheLatency) {
  const std::int64_t t0 = clock.nowMs();
  EXPECT_EQ(link.LinkQuery(header, true), frameModuleBody(header + ";025"));
  EXPECT_EQ(clock.nowMs() - t0, kReplyLatencyUs / 1000);
  EXPECT_TRUE(prompt.questions.empty());
}

TEST_F(OverLink, WrittenNameIsReadBack) {
  EXPECT_TRUE(link.LinkWrite(std::string("a") + kRelay + STX + "Sklep"));
  EXPECT_EQ(link.LinkQuery(std::string("A") + kRelay + STX, true),
            frameModuleBody(std::string("A") + kRelay + STX + "A" + ZAROVNEJ("Sklep", 22)));
}

TEST_F(OverLink, SilentModuleGetsTheFrameFiveTimesThenTheQuestion) {
  Fault f;
  f.kind = FaultKind::Silence;
  f.serial = kRelay;
  transport.addFault(f);
  prompt.script = {Answer::No};
  EXPECT_EQ(link.LinkQuery(header, true), "");
  EXPECT_EQ(bus.timesReceived(frameModuleBody(header)), 5);
  EXPECT_EQ(prompt.questions.size(), 1u);
}

TEST_F(OverLink, DamagedAnswerIsAskedAgain) {
  Fault f;
  f.kind = FaultKind::DamagedChar;
  f.count = 1;
  transport.addFault(f);
  EXPECT_EQ(link.LinkQuery(header, true), frameModuleBody(header + ";025"));
  EXPECT_EQ(bus.timesReceived(frameModuleBody(header)), 2);
}

TEST_F(OverLink, ScanFindsTheInstallation) {
  link.LinkWrite(std::string("!") + STX);
  std::vector<std::string> serials;
  for (std::string a = link.LinkQuery(std::string("\"") + STX, false); !a.empty();
       a = link.LinkQuery(std::string("\"") + STX, false))
    serials.push_back(a.substr(4, 5));
  ASSERT_EQ(serials.size(), bus.moduleCount());
  for (std::size_t i = 0; i < serials.size(); ++i) EXPECT_EQ(serials[i], bus.moduleAt(i).serial());
}

}  // namespace
}  // namespace orv::sim::test
