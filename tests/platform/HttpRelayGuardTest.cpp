// The HTTP relay tried as an attacker or an unlucky network would, through the shipped scripts
// under PHP's built-in web server and a serving program whose bus is a pseudo-terminal: a
// request outlives its client, a GET comes again, a text too long for the relay, a wrong access
// key, and the scripts' own data fetched by a stranger.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PhpRelay.h"
#include "PseudoTerminal.h"
#include "TestApplication.h"
#include "link/Frame.h"
#include "link/RelayMessages.h"
#include "link/SteadyClock.h"
#include "platform/HttpGetter.h"
#include "platform/HttpRelayServer.h"
#include "platform/HttpTransport.h"
#include "platform/SerialTransport.h"
#include "support/EventLoop.h"

namespace orv::test {
namespace {

const std::string kFrame = std::string(1, SOH) + "y2060044" + STX + ETB + ETX;
const std::string kStale = std::string(1, SOH) + "y2060044" + STX + "STALE" + ETB + ETX;
const std::string kKey = "k3y-S3cret";

class HttpRelayGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    ASSERT_TRUE(relay.ok()) << "PHP's web server did not start (scripts/setup.sh installs php-cli)";
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(bus.open(QString::fromStdString(pty.slavePath())));
  }
  void TearDown() override { server.stop(); }

  void writeFile(const QString& name, const std::string& content) {
    QFile f(relay.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content.data(), static_cast<qint64>(content.size()));
  }
  void useKey() { writeFile("key.php", "<?php return '" + kKey + "';\n"); }
  // The pending request's posting time as the scripts keep it, ageS seconds ago.
  void setRequestAge(double ageS) {
    const double posted = QDateTime::currentMSecsSinceEpoch() / 1000.0 - ageS;
    writeFile("posted.dat.php", "<?php exit; ?>\n" + std::to_string(posted));
  }
  void startServer(const std::string& url) {
    paces.clear();
    server.setObserver({[this](const std::string& l) { log.push_back(l); },
                        {},
                        {},
                        [this](const std::string& l) { refusals.push_back(l); },
                        [this](RelayPace p, PollReason r) { paces.emplace_back(p, r); }});
    server.start(url);
  }
  // The reply to a GET of the relay, status and body.
  HttpGetter::Reply get(const std::string& scriptAndQuery) {
    return getter.get(QString::fromStdString(relay.url() + "/" + scriptAndQuery), 5000);
  }
  bool logHas(const std::string& part) const {
    for (const std::string& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  PhpRelay relay;
  PseudoTerminal pty;
  SteadyClock clock;
  SerialTransport bus{clock};
  HttpRelayServer server{bus, clock, {}};
  HttpGetter getter;
  std::vector<std::string> log;
  std::vector<std::string> refusals;
  std::vector<std::pair<RelayPace, PollReason>> paces;  // each time the server told its pace
};

// ---- A request outlives its client ----

// The client waited for the answer, none came, and it ended: the request is taken off the relay,
// so a serving program that starts later runs nothing of it.
TEST_F(HttpRelayGuard, RequestOfAClientThatGaveUpNeverReachesALaterServer) {
  {
    HttpTransport client(clock);
    client.setRelayUrl(relay.url());
    client.send(kStale);
    EXPECT_FALSE(client.waitForData(clock.nowMs() + 300));
  }
  EXPECT_EQ(relay.get("i.txt"), "");
  startServer(relay.url());
  runFor(700);
  EXPECT_EQ(pty.read(1, 200), "");
  EXPECT_FALSE(logHas("STALE"));
}

// A write nobody waits for (the link's "!" command) is still wanted when its client ends.
TEST_F(HttpRelayGuard, RequestNobodyWaitedForStaysForTheServer) {
  {
    HttpTransport client(clock);
    client.setRelayUrl(relay.url());
    client.send(kFrame);
  }
  EXPECT_EQ(decodeRelayReply(relay.get("i.txt")), kFrame);
}

// The scripts keep the posting time; it.php hands a request out only while its client still
// waits (10 s), and drops it after that. A serving program takes requests through it.php.
TEST_F(HttpRelayGuard, OnlyARequestItsClientStillWaitsForIsForwarded) {
  struct Case {
    const char* name;
    double ageS;
    bool forwarded;
  };
  const Case cases[] = {
      {"just posted", 0.5, true},
      // The posting time is kept rounded to the millisecond: looked at at once, a request may
      // seem posted a moment from now. Anything up to a second from now is taken as now.
      {"posted a moment from now", -0.3, true},
      {"older than the client's wait", 11, false},
      {"a minute old", 60, false},
      {"posted in the future (clock moved)", -3600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    relay.get(postPath(kPostRequestScript, kStale));
    setRequestAge(c.ageS);
    EXPECT_EQ(relay.get(kFreshRequestScript), c.forwarded ? "_" + hexText(kStale) : "");
    EXPECT_EQ(relay.get("i.txt"), c.forwarded ? "_" + hexText(kStale) : "");
    relay.get(postPath(kPostAnswerScript, ""));
  }

  relay.get(postPath(kPostRequestScript, kStale));
  setRequestAge(30);
  startServer(relay.url());
  runFor(700);
  EXPECT_EQ(pty.read(1, 200), "");
  relay.get(postPath(kPostRequestScript, kFrame));  // a fresh one goes through
  std::string written;
  ASSERT_TRUE(runUntil(
      [&] { return (written += pty.read(kFrame.size(), 10)).size() >= kFrame.size(); }, 8000));
  EXPECT_EQ(written, kFrame);
}

// A relay with only the four requests every peer knows (iw.php and it.php missing, or answered
// by a page of the host's own): the serving program takes requests from i.txt.
TEST_F(HttpRelayGuard, RelayWithoutTheFreshRequestScriptIsServedFromTheFile) {
  for (const bool hostPage : {false, true}) {
    SCOPED_TRACE(hostPage ? "page of the host" : "404");
    log.clear();
    for (const char* script : {kWaitingRequestScript, kFreshRequestScript}) {
      if (hostPage)
        writeFile(script, "<?php header('Content-Type: text/html'); echo '<html>Not here</html>';");
      else
        ASSERT_TRUE(QFile::remove(relay.filePath(script)));
    }
    relay.get(postPath(kPostRequestScript, kFrame));
    startServer(relay.url());
    std::string written;
    ASSERT_TRUE(runUntil(
        [&] { return (written += pty.read(kFrame.size(), 10)).size() >= kFrame.size(); }, 8000));
    EXPECT_EQ(written, kFrame);
    EXPECT_EQ(paces, (std::vector<std::pair<RelayPace, PollReason>>{
                         {RelayPace::Polling, PollReason::NoScripts}}));
    ASSERT_TRUE(runUntil([&] { return relay.fetchAnswer() == "_"; }, 3000));
    server.stop();
  }
}

// The server finds out once per start how it takes turns with the relay, and tells it once: a
// relay served by several workers holds its fetches, one web-server process cannot, a relay
// folder of an earlier version has no iw.php. Whichever it is, a request reaches the bus.
TEST_F(HttpRelayGuard, ServerFindsOutOnceWhetherTheRelayHoldsRequests) {
  struct Row {
    const char* name;
    int workers;
    bool oldFolder;  // without iw.php
    RelayPace pace;
    PollReason reason;
  };
  const Row rows[] = {
      {"several workers", 4, false, RelayPace::Waiting, PollReason::None},
      {"one process", 1, false, RelayPace::Polling, PollReason::NotHeld},
      {"earlier folder", 4, true, RelayPace::Polling, PollReason::NoWaitingScript},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PhpRelay served(row.workers);
    ASSERT_TRUE(served.ok());
    if (row.oldFolder) {
      ASSERT_TRUE(QFile::remove(served.filePath(kWaitingRequestScript)));
    }
    startServer(served.url());
    ASSERT_TRUE(runUntil([&] { return !paces.empty(); }, 5000));
    for (int exchange = 0; exchange < 2; ++exchange) {
      served.get(postPath(kPostRequestScript, kFrame));
      std::string written;
      ASSERT_TRUE(runUntil(
          [&] { return (written += pty.read(kFrame.size(), 10)).size() >= kFrame.size(); },
          8000));
      EXPECT_EQ(written, kFrame);
      ASSERT_TRUE(runUntil([&] { return served.fetchAnswer() == "_"; }, 3000));
    }
    EXPECT_EQ(paces, (std::vector<std::pair<RelayPace, PollReason>>{{row.pace, row.reason}}));
    EXPECT_EQ(server.pace(), row.pace);
    server.stop();
  }
}

// A relay whose iw.php says it held the fetch but answers at once is not asked in a tight loop.
TEST_F(HttpRelayGuard, ARelayThatOnlySaysItWaitsIsNotAskedInATightLoop) {
  writeFile(kWaitingRequestScript,
            "<?php header('Content-Type: text/plain'); header('X-Relay-Wait: 4000');\n"
            "$f = __DIR__ . '/fetches.txt';\n"
            "file_put_contents($f, (int) @file_get_contents($f) + 1);\n");
  startServer(relay.url());
  runFor(1000);
  server.stop();
  QFile count(relay.filePath("fetches.txt"));
  ASSERT_TRUE(count.open(QIODevice::ReadOnly));
  const int fetches = count.readAll().toInt();
  EXPECT_GE(fetches, 2);
  EXPECT_LE(fetches, 1000 / kServerPollBusyMs + 3);
  EXPECT_EQ(server.pace(), RelayPace::Waiting);
}

// A GET the network sends again is dropped by its sequence, also after other requests came in
// between (the last 64 are kept); a repeated withdrawal does not take a later request away.
TEST_F(HttpRelayGuard, RepeatedPostsAreDroppedByTheirSequence) {
  struct Step {
    std::string query;
    std::string pending;  // i.txt afterwards
  };
  const auto post = [](const std::string& text, const std::string& n) {
    return requestPath(text, n);
  };
  // A repeat that is dropped leaves the request before it pending.
  std::vector<std::vector<Step>> cases;
  cases.push_back(
      {{post("A", "s-a"), "_41"}, {post("B", "s-b"), "_42"}, {post("A", "s-a"), "_42"}});
  std::vector<Step> sixtyFour{{post("A", "t-a"), "_41"}};
  for (int i = 0; i < 63; ++i) sixtyFour.push_back({post("B", "t-" + std::to_string(i)), "_42"});
  sixtyFour.push_back({post("A", "t-a"), "_42"});  // still remembered
  cases.push_back(sixtyFour);
  std::vector<Step> forgotten{{post("A", "u-a"), "_41"}};
  for (int i = 0; i < 64; ++i) forgotten.push_back({post("B", "u-" + std::to_string(i)), "_42"});
  forgotten.push_back({post("A", "u-a"), "_41"});  // 64 others came since: a new request
  cases.push_back(forgotten);
  cases.push_back({{post("C", "v-1"), "_43"},
                   {withdrawPath("v-2"), ""},
                   {post("D", "v-3"), "_44"},
                   {withdrawPath("v-2"), "_44"}});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    for (const Step& s : cases[i]) {
      relay.get(s.query);
      EXPECT_EQ(relay.get("i.txt"), s.pending) << s.query;
    }
  }
}

// ---- Long requests ----

TEST_F(HttpRelayGuard, ClientPostsOnlyATextTheRelayCarriesWhole) {
  struct Case {
    std::size_t length;
    bool posted;
  };
  for (const Case c :
       {Case{kMaxRelayText, true}, Case{kMaxRelayText + 1, false}, Case{30000, false}}) {
    SCOPED_TRACE(c.length);
    relay.get(postPath(kPostAnswerScript, ""));
    HttpTransport client(clock);
    client.setRelayUrl(relay.url());
    const std::string text = std::string(1, SOH) + std::string(c.length - 3, 'L') + ETB + ETX;
    if (c.posted) {
      client.send(text);
      EXPECT_EQ(decodeRelayReply(relay.get("i.txt")), text);
      continue;
    }
    try {
      client.send(text);
      ADD_FAILURE() << "posted";
    } catch (const TransportError& e) {
      EXPECT_EQ(e.number(), HttpTransport::kTooLongError);
      EXPECT_NE(std::string(e.what()).find("longer than the HTTP relay carries"),
                std::string::npos);
    }
    EXPECT_EQ(relay.get("i.txt"), "");
    EXPECT_TRUE(client.exchangeComplete());  // nothing to wait for
  }
}

TEST_F(HttpRelayGuard, ScriptsRefuseWhatTheyCannotTakeWhole) {
  const std::string longest = "_" + std::string(2 * kMaxRelayText, 'A');
  const std::string tooLong = longest + "AA";
  for (const char* script : {kPostRequestScript, kPostAnswerScript}) {
    SCOPED_TRACE(script);
    const std::string pending = relay.get("i.txt");
    const HttpGetter::Reply refused = get(std::string(script) + "?i=" + tooLong);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(relay.get("i.txt"), pending);
    EXPECT_EQ(relay.fetchAnswer(), "");
    EXPECT_EQ(get(std::string(script) + "?i=" + longest).status, 200);
  }
}

// The serving program writes a long request to the bus whole, and never a reply that is not one
// whole request (too long, an odd number of digits, not hex): that one is taken off the relay.
TEST_F(HttpRelayGuard, ServerWritesOnlyWholeRequestsToTheBus) {
  const std::string longFrame =
      std::string(1, SOH) + "y2060044" + STX + std::string(1490, 'L') + ETB + ETX;
  relay.get(postPath(kPostRequestScript, longFrame));
  startServer(relay.url());
  std::string written;
  ASSERT_TRUE(runUntil(
      [&] { return (written += pty.read(longFrame.size(), 10)).size() >= longFrame.size(); },
      8000));
  EXPECT_EQ(written, longFrame);
  // Its answer (the bus said nothing) is posted before anything else is planted.
  ASSERT_TRUE(runUntil([&] { return relay.fetchAnswer() == "_"; }, 3000));

  const std::string cases[] = {
      "_" + hexText(std::string(kMaxRelayText + 1, 'L')),
      "_" + hexText(kFrame) + "4",
      "_" + hexText(kFrame) + "ZZ",
  };
  for (const std::string& pending : cases) {
    SCOPED_TRACE(pending.substr(0, 40));
    log.clear();
    setRequestAge(0);
    writeFile("i.txt", pending);
    ASSERT_TRUE(runUntil([&] { return relay.get("i.txt").empty(); }, 8000));
    EXPECT_EQ(pty.read(1, 200), "");
    EXPECT_TRUE(logHas("it is not taken"));
  }
}

// ---- The access key ----

TEST(RelayKeyMask, UrlsAndErrorsShowNoKey) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"http://h/r/?key=abc", "http://h/r/?key=***"},
      {"https://h/r/?a=1&key=abc&b=2", "https://h/r/?a=1&key=***&b=2"},
      {"Error transferring http://h/i.php?i=_41&key=a%20b - server replied: Forbidden",
       "Error transferring http://h/i.php?i=_41&key=*** - server replied: Forbidden"},
      {"http://h/?key=abc#top", "http://h/?key=***#top"},
      {"http://h/?key=", "http://h/?key=***"},
      {"http://h/?key=a&key=b", "http://h/?key=***&key=***"},
      {"http://h/?monkey=abc", "http://h/?monkey=abc"},
      {"http://h/k7f3/", "http://h/k7f3/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(maskedRelayKey(c.text), c.shown) << c.text;
}

// The window's RelayBaseUrl is the URL box's text and "/": the key stays as typed.
TEST(RelayKeyMask, SlashTheWindowAddsAfterTheKeyIsNotTheKeys) {
  EXPECT_EQ(relayAddress("https://h/k7/?key=abc/", "xi.php"), "https://h/k7/xi.php?key=abc");
  EXPECT_EQ(relayAddress("https://h/k7/?key=abc/", "i.php?i=_41"),
            "https://h/k7/i.php?i=_41&key=abc");
  EXPECT_EQ(relayAddress("https://h/k7/", "xi.php"), "https://h/k7/xi.php");
}

// Under a web server that knows no .htaccess, no file of the relay's folder but i.txt hands out
// anything of the traffic, the sequences or the key.
TEST_F(HttpRelayGuard, ScriptsDataIsNotHandedOutWithoutTheKey) {
  useKey();
  const std::string key = "&key=" + kKey;
  const std::string answer = "SECRET-ANSWER";
  relay.get(requestPath("SECRET-REQUEST", "seqsecret-1") + key);
  relay.get(postPath(kPostAnswerScript, answer) + key);
  relay.get(requestPath("OTHER", "seqsecret-2") + key);
  relay.get(postPath(kPostAnswerScript, answer) + key);
  EXPECT_EQ(relay.get(fetchPath("seqsecret-3") + key), "_" + hexText(answer));
  const std::vector<std::string> secrets = {hexText(answer), hexText("SECRET-REQUEST"), "seqsecret",
                                            kKey};
  const QStringList files =
      QDir(relay.filePath(".")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const char* expected :
       {"answer.dat.php", "sequence.dat.php", "fetched.dat.php", "posted.dat.php", "key.php"})
    EXPECT_TRUE(files.contains(expected)) << expected;
  for (const QString& name : files) {
    if (name == "i.txt") continue;
    const std::string body = relay.get(name.toStdString());
    for (const std::string& secret : secrets)
      EXPECT_EQ(body.find(secret), std::string::npos) << name.toStdString() << " shows " << secret;
  }
}

// A serving program whose key the relay refuses says so once, naming the relay without the key,
// and ends; it does not poll on.
TEST_F(HttpRelayGuard, ServerWithAWrongKeyReportsOnceAndEnds) {
  useKey();
  for (const std::string query : {"/?key=wrong-key", "/"}) {
    SCOPED_TRACE(query);
    log.clear();
    refusals.clear();
    startServer(relay.url() + query);
    ASSERT_TRUE(runUntil([&] { return !server.running(); }, 5000));
    runFor(1500);
    EXPECT_TRUE(server.refused());
    ASSERT_EQ(refusals.size(), 1u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], refusals[0]);
    EXPECT_EQ(log[0].rfind("ERROR The relay " + relay.url() + "/", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("(403)"), std::string::npos) << log[0];
    EXPECT_EQ(log[0].find("wrong-key"), std::string::npos) << log[0];
  }
}

// A client whose key the relay refuses fails at once with a clear error that shows no key, and
// waits for nothing; every error it reports is masked too.
TEST_F(HttpRelayGuard, ClientWithAWrongKeyFailsClearlyWithoutTheKey) {
  useKey();
  HttpTransport client(clock);
  std::vector<std::string> errors;
  client.setObserver({{}, {}, [&errors](const std::string& e) { errors.push_back(e); }});
  client.setRelayUrl(relay.url() + "/?key=wrong-key");
  std::string error;
  EXPECT_FALSE(client.checkRelay(error));
  EXPECT_NE(error.find("key=***"), std::string::npos) << error;
  EXPECT_NE(error.find("access key is wrong or missing"), std::string::npos) << error;
  try {
    client.send(kFrame);
    ADD_FAILURE() << "posted";
  } catch (const TransportError& e) {
    const std::string what = e.what();
    EXPECT_EQ(e.number(), 403);
    EXPECT_NE(what.find("access key is wrong or missing"), std::string::npos) << what;
    EXPECT_EQ(what.find("wrong-key"), std::string::npos) << what;
  }
  EXPECT_TRUE(client.exchangeComplete());
  const std::int64_t before = clock.nowMs();
  EXPECT_FALSE(client.waitForData(before + 3000));
  EXPECT_LT(clock.nowMs() - before, 500);
  ASSERT_FALSE(errors.empty());
  for (const std::string& e : errors) EXPECT_EQ(e.find("wrong-key"), std::string::npos) << e;

  client.setRelayUrl(relay.url() + "/?key=" + kKey);  // mended
  EXPECT_TRUE(client.checkRelay(error)) << error;
  client.send(kFrame);
  EXPECT_EQ(decodeRelayReply(relay.get("i.txt")), kFrame);
}

}  // namespace
}  // namespace orv::test
