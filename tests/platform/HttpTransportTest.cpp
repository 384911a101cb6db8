// The HTTP relay's client keeps the contract of every transport through the shipped relay
// scripts under PHP's built-in web server, with the test playing the serving program; and the
// scripts keep their rules: one pending request, one pending answer, each answer handed out
// once.
#include "platform/HttpTransport.h"

#include <QElapsedTimer>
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
  explicit HttpEnds(int workers = 1) : relay_(workers) {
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

// The same contract through a relay that holds the client's fetches (several workers).
class HttpWaitingEnds : public HttpEnds {
 public:
  HttpWaitingEnds() : HttpEnds(4) {}
};

using HttpRelayKinds = ::testing::Types<HttpEnds, HttpWaitingEnds>;
INSTANTIATE_TYPED_TEST_SUITE_P(HttpRelay, TransportContract, HttpRelayKinds);

// With several workers the scripts hold a request that asks to wait until there is something to
// hand out, and say so; a repeat of a held fetch gets the same reply. Served by one process, they
// answer at once (a held request would hold up the post it waits for) and say nothing.
TEST(HttpRelayScripts, RequestsThatAskToWaitAreHeldUntilThereIsSomethingToHandOut) {
  for (const int workers : {4, 1}) {
    SCOPED_TRACE(std::to_string(workers) + " worker(s)");
    const bool holds = workers > 1;
    PhpRelay relay(workers);
    ASSERT_TRUE(relay.ok());
    const auto later = [&relay](const std::string& request) {
      return std::jthread([&relay, request] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        relay.get(request);
      });
    };
    QElapsedTimer took;

    // The serving program's fetch gets a request posted while it waits; the request stays
    // pending until it is answered.
    std::jthread poster = later("i.php?i=_41&n=w-1");
    took.start();
    HttpGetter::Reply r = relay.reply("iw.php?wait=3000", 9000);
    EXPECT_EQ(r.relayWaited, holds);
    EXPECT_EQ(r.body, holds ? "_41" : "");
    EXPECT_LT(took.elapsed(), 2500);
    poster.join();
    EXPECT_EQ(relay.get("i.txt"), "_41");

    // The client's fetch gets the answer posted while it waits, once; its repeat gets the same.
    std::jthread answerer = later("o.php?i=_4F4B");
    took.restart();
    r = relay.reply("xi.php?n=w-2&wait=3000", 9000);
    EXPECT_EQ(r.relayWaited, holds);
    EXPECT_EQ(r.body, holds ? "_4F4B" : "");
    EXPECT_LT(took.elapsed(), 2500);
    answerer.join();
    if (holds) {
      EXPECT_EQ(relay.get("xi.php?n=w-2&wait=500"), "_4F4B");  // the repeat, at once
      EXPECT_EQ(relay.get("i.txt"), "");                      // answered: taken off
    }

    // Nothing comes: empty at the end of the wait.
    took.restart();
    r = relay.reply("xi.php?n=w-3&wait=400");
    EXPECT_EQ(r.body, holds ? "" : "_4F4B");
    if (holds) {
      EXPECT_GE(took.elapsed(), 390);
    }
    r = relay.reply("iw.php?wait=400");
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.relayWaited, holds);
  }
}

// A held request looks for something to hand out every 5 ms and sleeps in between: two requests
// held for 1.5 s cost the web server a small part of that in processor time.
TEST(HttpRelayScripts, HeldRequestsLeaveTheProcessorAlone) {
  PhpRelay relay(4);
  ASSERT_TRUE(relay.ok());
  const long before = relay.processorMs();
  std::jthread server([&relay] { relay.get("iw.php?wait=1500"); });
  EXPECT_EQ(relay.get("xi.php?n=cpu-1&wait=1500"), "");
  server.join();
  EXPECT_LT(relay.processorMs() - before, 400);
}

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

// The client finds out once per relay URL whether the relay holds its fetches (the check of the
// relay at the start, or the first fetch) and tells it once.
TEST(HttpTransport, ClientFindsOutOnceWhetherTheRelayHoldsItsFetches) {
  PhpRelay holding(4);
  PhpRelay answering(1);
  ASSERT_TRUE(holding.ok() && answering.ok());
  SteadyClock clock;
  HttpTransport client(clock);
  std::vector<std::pair<RelayPace, PollReason>> told;
  client.setObserver({{}, {}, {}, [&told](RelayPace p, PollReason r) { told.emplace_back(p, r); }});
  std::string error;
  for (int round = 0; round < 2; ++round) {
    client.setRelayUrl(holding.url());
    EXPECT_EQ(client.pace(), RelayPace::Unknown);
    ASSERT_TRUE(client.checkRelay(error)) << error;
    EXPECT_TRUE(client.answersWhenReady());
    client.setRelayUrl(answering.url());
    client.send("AB");  // found out by the first fetch
    answering.get(postPath(kPostAnswerScript, "OK"));
    EXPECT_TRUE(client.waitForData(clock.nowMs() + 2000));
    EXPECT_EQ(client.read(), "OK");
    EXPECT_FALSE(client.answersWhenReady());
  }
  using Told = std::pair<RelayPace, PollReason>;
  const Told waiting{RelayPace::Waiting, PollReason::None};
  const Told polling{RelayPace::Polling, PollReason::NotHeld};
  EXPECT_EQ(told, (std::vector<Told>{waiting, polling, waiting, polling}));
}

// A relay that says it held the fetch but answers at once (a proxy, a broken script) is asked
// no more often than one that is polled: the client never loops on it.
TEST(HttpTransport, ARelayThatOnlySaysItWaitsIsNotAskedInATightLoop) {
  PhpRelay relay;
  ASSERT_TRUE(relay.ok());
  QFile script(relay.filePath(kFetchAnswerScript));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
  script.write("<?php header('Content-Type: text/plain'); header('X-Relay-Wait: 4000');\n"
               "$f = __DIR__ . '/fetches.txt';\n"
               "file_put_contents($f, (int) @file_get_contents($f) + 1);\n");
  script.close();
  SteadyClock clock;
  HttpTransport client(clock);
  client.setRelayUrl(relay.url());
  client.send("AB");
  EXPECT_FALSE(client.waitForData(clock.nowMs() + 1000));
  QFile count(relay.filePath("fetches.txt"));
  ASSERT_TRUE(count.open(QIODevice::ReadOnly));
  const int fetches = count.readAll().toInt();
  EXPECT_GE(fetches, 2);
  EXPECT_LE(fetches, 1000 / kAnswerPollMs + 3);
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
