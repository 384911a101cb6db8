// The HTTP relay's client keeps the contract of every transport through the shipped relay
// scripts under PHP's built-in web server, with the test playing the serving program; and the
// scripts keep their rules: one pending request, one pending answer, each answer handed out
// once.
#include "platform/HttpTransport.h"

#include <chrono>
#include <thread>
#include <vector>

#include "PhpRelay.h"
#include "TestApplication.h"
#include "link/Frame.h"
#include "link/Link.h"
#include "link/RelayMessages.h"
#include "link/SteadyClock.h"
#include "support/RecordingObserver.h"
#include "support/ScriptedPrompt.h"
#include "support/TransportContract.h"

namespace orv::test {
namespace {

class HttpEnds : public TransportEnds {
 public:
  HttpEnds() {
    ensureApplication();
    if (!relay_.ok()) {
      ADD_FAILURE() << "PHP's web server did not start (scripts/setup.sh installs php-cli)";
      return;
    }
    transport_.setRelayUrl(relay_.url());
  }
  ~HttpEnds() override {
    for (std::jthread& t : senders_) t.join();
  }

  bool ok() const override { return relay_.ok(); }
  Transport& transport() override { return transport_; }
  Clock& clock() override { return clock_; }
  // The serving program posts an answer. The relay holds one answer, so one that is due now
  // is fetched at once, as a client waiting for it would.
  void deliver(const std::string& bytes, std::int64_t afterMs) override {
    if (afterMs <= 0) {
      relay_.get(postPath(kPostAnswerScript, bytes));
      for (int i = 0; i < 20 && !transport_.fetchAnswer(); ++i) {
      }
      return;
    }
    senders_.emplace_back([this, bytes, afterMs] {
      std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
      relay_.get(postPath(kPostAnswerScript, bytes));
    });
  }
  // What was delivered has been fetched already.
  void settle() override {}
  // The serving program fetches the pending request and answers it with silence.
  std::string farEndReceived(std::size_t) override {
    const std::string request = decodeRelayReply(relay_.get("i.txt"));
    relay_.get(postPath(kPostAnswerScript, ""));
    return request;
  }
  // A wait sees an answer at the client's next poll.
  std::int64_t slackMs() const override { return kAnswerPollMs + 150; }

  PhpRelay relay_;
  SteadyClock clock_;
  HttpTransport transport_{clock_};
  std::vector<std::jthread> senders_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(HttpRelay, TransportContract, HttpEnds);

TEST(HttpRelayScripts, RequestStaysPendingUntilAnsweredAndAnswerIsHandedOutOnce) {
  PhpRelay relay;
  ASSERT_TRUE(relay.ok());
  EXPECT_EQ(relay.get("xi.php"), "");
  relay.get("i.php?i=_4142");
  EXPECT_EQ(relay.get("i.txt"), "_4142");
  EXPECT_EQ(relay.get("i.txt"), "_4142");  // offered until the answer comes
  EXPECT_EQ(relay.get("xi.php"), "");
  relay.get("o.php?i=_4344");
  EXPECT_EQ(relay.get("i.txt"), "");  // not handed out again
  EXPECT_EQ(relay.get("xi.php"), "_4344");
  EXPECT_EQ(relay.get("xi.php"), "");  // once
}

TEST(HttpRelayScripts, NewRequestDropsAnUnfetchedAnswerAndBadHexIsIgnored) {
  PhpRelay relay;
  ASSERT_TRUE(relay.ok());
  relay.get("o.php?i=_4F4C44");
  relay.get("i.php?i=_41");
  EXPECT_EQ(relay.get("xi.php"), "");
  relay.get("i.php?i=_4<script>");
  EXPECT_EQ(relay.get("i.txt"), "_");
}

TEST(HttpRelayScripts, ConcurrentAnswersAreEachHandedOutOnce) {
  PhpRelay relay;
  ASSERT_TRUE(relay.ok());
  relay.get("o.php?i=_41");
  std::vector<std::string> replies(4);
  std::vector<std::jthread> clients;
  for (auto& r : replies) clients.emplace_back([&relay, &r] { r = relay.get("xi.php"); });
  for (auto& c : clients) c.join();
  int handedOut = 0;
  for (const auto& r : replies) handedOut += r == "_41" ? 1 : 0;
  EXPECT_EQ(handedOut, 1);
}

// The network may send a GET again after the relay answered it; a repeat of the request the
// scripts already took (same sequence) must not be offered to the serving program again.
TEST(HttpRelayScripts, RepeatOfATakenRequestIsDroppedAndRequestsWithoutSequenceStillWork) {
  PhpRelay relay;
  ASSERT_TRUE(relay.ok());
  relay.get("i.php?i=_41&n=ab12-1");
  EXPECT_EQ(relay.get("i.txt"), "_41");
  relay.get("o.php?i=_4F4B");
  relay.get("i.php?i=_41&n=ab12-1");  // the repeat, after the answer was posted
  EXPECT_EQ(relay.get("i.txt"), "");
  EXPECT_EQ(relay.get("xi.php"), "_4F4B");  // the answer is still there, once
  EXPECT_EQ(relay.get("xi.php"), "");
  relay.get("i.php?i=_41&n=ab12-2");  // the same text as a new request
  EXPECT_EQ(relay.get("i.txt"), "_41");
  relay.get("o.php?i=_");
  relay.get("i.php?i=_42");  // a client without sequences
  EXPECT_EQ(relay.get("i.txt"), "_42");
  relay.get("o.php?i=_");
  relay.get("i.php?i=_42");
  EXPECT_EQ(relay.get("i.txt"), "_42");
  relay.get("i.php?i=_43&n=bad/seq");  // a sequence that is not one counts as none
  EXPECT_EQ(relay.get("i.txt"), "_43");
}

// A fetch the network sends twice: its first copy was answered (empty) before the answer came;
// the copy must neither take the answer nor see it, so the client's next fetch gets it.
TEST(HttpRelayScripts, RepeatOfAFetchGetsTheSameReplyAndLeavesTheAnswer) {
  PhpRelay relay;
  ASSERT_TRUE(relay.ok());
  relay.get("i.php?i=_41&n=ab12-1");
  EXPECT_EQ(relay.get("xi.php?n=ab12-2"), "");
  relay.get("o.php?i=_4F4B");
  EXPECT_EQ(relay.get("xi.php?n=ab12-2"), "");  // the repeat
  EXPECT_EQ(relay.get("xi.php?n=ab12-3"), "_4F4B");
  EXPECT_EQ(relay.get("xi.php?n=ab12-3"), "_4F4B");  // a repeat of the fetch that got it
  EXPECT_EQ(relay.get("xi.php?n=ab12-4"), "");       // handed out once
  EXPECT_EQ(relay.get("xi.php"), "");
}

TEST(HttpTransport, EveryRequestCarriesASequenceOfItsOwn) {
  PhpRelay relay;
  ASSERT_TRUE(relay.ok());
  SteadyClock clock;
  HttpTransport first(clock);
  HttpTransport second(clock);
  std::vector<std::string> sequences;
  for (HttpTransport* client : {&first, &first, &second}) {
    client->setRelayUrl(relay.url());
    client->send("AB");
    EXPECT_EQ(relay.get("i.txt"), "_4142");  // each is a new request
    relay.get("o.php?i=_");
    client->waitForData(clock.nowMs() + 2000);
    // The sequences taken, the last one last, after the data file's exit line.
    QFile taken(relay.filePath("sequence.dat.php"));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    const QByteArray kept = taken.readAll();
    sequences.push_back(kept.mid(kept.lastIndexOf('\n') + 1).toStdString());
  }
  EXPECT_NE(sequences[0], sequences[1]);
  EXPECT_NE(sequences[0], sequences[2]);
  EXPECT_NE(sequences[1], sequences[2]);
}

TEST(HttpRelayScripts, KeyKeepsStrangersOut) {
  PhpRelay relay;
  ASSERT_TRUE(relay.ok());
  QFile key(relay.filePath("key.php"));
  ASSERT_TRUE(key.open(QIODevice::WriteOnly));
  key.write("<?php return 's3cret';\n");
  key.close();
  relay.get("i.php?i=_41");
  EXPECT_EQ(relay.get("i.txt"), "");
  relay.get("i.php?i=_41&key=s3cret");
  EXPECT_EQ(relay.get("i.txt"), "_41");

  SteadyClock clock;
  HttpTransport client(clock);
  client.setRelayUrl(relay.url() + "/?key=s3cret");
  client.send("AB");
  EXPECT_EQ(relay.get("i.txt"), "_4142");
  client.setRelayUrl(relay.url() + "/?key=wrong");
  EXPECT_THROW(client.send("AB"), TransportError);
}

// A request nobody waited for (the "!" write) is not replaced by the next one before the serving
// program took it.
TEST(HttpTransport, NextRequestWaitsUntilTheLastOneWasAnswered) {
  HttpEnds ends;
  ASSERT_TRUE(ends.ok());
  ends.transport_.send("first");
  std::vector<std::string> taken;
  std::jthread server([&ends, &taken] {
    for (int i = 0; i < 200 && taken.size() < 2; ++i) {
      const std::string r = decodeRelayReply(ends.relay_.get("i.txt"));
      if (!r.empty() && (taken.empty() || taken.back() != r)) {
        taken.push_back(r);
        ends.relay_.get(postPath(kPostAnswerScript, ""));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  ends.transport_.send("second");
  server.join();
  EXPECT_EQ(taken, (std::vector<std::string>{"first", "second"}));
}

// The link's send over the HTTP relay is a whole exchange: it returns with the answer.
TEST(HttpTransport, LinkSendWaitsForTheAnswer) {
  HttpEnds ends;
  ASSERT_TRUE(ends.ok());
  ScriptedPrompt prompt;
  RecordingObserver observer;
  Link link(ends.clock_, prompt, observer);
  link.setTransport(&ends.transport_);
  link.setTransportMode(TransportMode::Http);
  std::jthread server([&ends] {
    for (int i = 0; i < 50 && ends.relay_.get("i.txt").empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ends.relay_.get(postPath(kPostAnswerScript, "TAGrecord"));
  });
  link.LinkSend("TAG01,12345");
  server.join();
  EXPECT_EQ(link.LinkRead(), "TAGrecord");
}

}  // namespace
}  // namespace orv::test
