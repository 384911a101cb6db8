/*
 * Checks Link's queries, writes and waits against a scripted line on a virtual clock. The
 * fixture's transport hands each sent frame to a reply function that schedules deliveries some
 * milliseconds after the send. A wait jumps the clock to the next due delivery or to the deadline,
 * and the scripted prompt gives its queued answers in order while recording when each question
 * came. Results are read from the send times, the returned answer, the prompt's texts and buttons,
 * the observer's monitor lines, statuses and indicators, and lastQuery(). Each TEST_F gets a fresh
 * fixture, so the clock starts at 0 on an empty line.
 */
#include "link/Link.h"

#include <algorithm>

#include "link/Frame.h"
#include "link/LinkFixture.h"
#include "link/RelayMessages.h"
#include "text/Texts.h"

namespace orv::test {
namespace {

const std::string kSerial = "12345";
// Most tests use this query text. Its first six characters, "0" and the serial, are the head that
// moduleAnswer echoes; the STX after them falls outside the echo because substr stops at six.
const std::string kHeaderQuery = std::string("0") + kSerial + STX;

// Builds the frame a module answers with: SOH, "y2", the first six characters of the command text,
// STX, the data, ETB and ETX. For kHeaderQuery with ";123" that is SOH y2012345 STX ;123 ETB ETX,
// 16 bytes.
std::string moduleAnswer(const std::string& commandText, const std::string& data) {
  return std::string(1, SOH) + "y2" + commandText.substr(0, 6) + STX + data + ETB + ETX;
}

// Ignores the frame and the send index, and answers every send with the same bytes, due ms after
// that send.
ScriptedTransport::Reply answerAfter(std::int64_t ms, std::string bytes) {
  return [=](const std::string&, int) {
    return std::vector<ScriptedTransport::Delivery>{{ms, bytes}};
  };
}

// Used to look for an entry among the observer's recorded lines, statuses and indicators.
template <typename T, typename U>
bool contains(const std::vector<T>& v, const U& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// ---- queries ----

TEST_F(LinkTest, SilenceWithoutRequiredAnswerIsAnEmptyAnswerAfterTheTimeOut) {
  // A query whose answer is not required waits one serial time-out, then gives up without
  // repeating, asking or writing an error line.
  EXPECT_EQ(link.LinkQuery(kHeaderQuery, false), "");
  EXPECT_EQ(clock.nowMs(), kQueryTimeoutSerialMs);
  EXPECT_EQ(transport.sent.size(), 1u);
  EXPECT_TRUE(prompt.texts.empty());
  // Character 5 of a monitor line is its mark (">", "<", "=", "E"), so this checks that no error
  // line was written.
  for (const auto& l : observer.lines) EXPECT_NE(l.substr(5, 1), "E") << l;
}

TEST_F(LinkTest, SilenceWithRequiredAnswerRepeatsFourTimesThenAsks) {
  prompt.answers = {Answer::No};
  EXPECT_EQ(link.LinkQuery(kHeaderQuery, true), "");

  // Each silent attempt costs the time-out plus the retry spacing before the next send, so the
  // five sends fall at 0, cycle, 2 cycle, 3 cycle and 4 cycle.
  const std::int64_t cycle = kQueryTimeoutSerialMs + kRetrySpacingMs;
  EXPECT_EQ(sendTimes(), (std::vector<std::int64_t>{0, cycle, 2 * cycle, 3 * cycle, 4 * cycle}));
  for (const auto& s : transport.sent) EXPECT_EQ(s.bytes, frameModuleBody(kHeaderQuery));
  ASSERT_EQ(prompt.texts.size(), 1u);
  // The question comes when the fifth send times out, with no spacing after it.
  EXPECT_EQ(prompt.timesMs[0], 4 * cycle + kQueryTimeoutSerialMs);
  EXPECT_EQ(prompt.buttons[0], Buttons::YesNoCancel);
  EXPECT_EQ(prompt.texts[0], RE(75) + "\n" + RE(152));
  // The number after the slash counts the failed attempts, here the first and the fifth.
  EXPECT_TRUE(contains(observer.statuses, "Answer error: Not SOH /1"));
  EXPECT_TRUE(contains(observer.statuses, "Answer error: Not SOH /5"));
  // Once the user answers No, the status is cleared and the indicator goes back to idle.
  EXPECT_EQ(observer.statuses.back(), "");
  EXPECT_EQ(observer.indicators.back(), Indicator::Idle);
  EXPECT_EQ(link.statusText(), "");
}

TEST_F(LinkTest, YesRepeatsAtOnceAndEveryFurtherFailureAsksAgain) {
  prompt.answers = {Answer::Yes, Answer::No};
  link.LinkQuery(kHeaderQuery, true);
  const std::int64_t cycle = kQueryTimeoutSerialMs + kRetrySpacingMs;
  // Yes gives one more send at once, at the moment of the first question, and that send's time-out
  // asks again; the second answer, No, ends the query.
  ASSERT_EQ(transport.sent.size(), 6u);
  EXPECT_EQ(transport.sent[5].at, 4 * cycle + kQueryTimeoutSerialMs);
  ASSERT_EQ(prompt.texts.size(), 2u);
  EXPECT_EQ(prompt.timesMs[1], transport.sent[5].at + kQueryTimeoutSerialMs);
  EXPECT_TRUE(contains(observer.statuses, "Answer error: Not SOH /6"));
}

TEST_F(LinkTest, CancelAsksTheHostToRestartAndLaterExchangesAreAbandoned) {
  // Cancel on a silent required query makes the link ask its host for a restart; from then on
  // queries return empty and writes fail without putting anything on the line.
  prompt.answers = {Answer::Cancel};
  EXPECT_EQ(link.LinkQuery(kHeaderQuery, true), "");
  EXPECT_EQ(observer.restarts, 1);
  EXPECT_TRUE(link.restartRequested());
  const auto sends = transport.sent.size();
  EXPECT_EQ(link.LinkQuery(kHeaderQuery, true), "");
  EXPECT_FALSE(link.LinkWrite(std::string("P") + kSerial + STX + "123"));
  EXPECT_EQ(transport.sent.size(), sends);
}

TEST_F(LinkTest, AcceptedAnswerIsCutFromSohToEtxAndTakenWhenEtxArrives) {
  const std::string answer = moduleAnswer(kHeaderQuery, ";123");
  // The answer arrives in two pieces with junk around it: "xx" plus its first five bytes at 3 ms,
  // the rest at 7 ms, then "zz" at 9 ms.
  transport.reply = [&](const std::string&, int) {
    return std::vector<ScriptedTransport::Delivery>{
        {3, "xx" + answer.substr(0, 5)}, {7, answer.substr(5)}, {9, "zz"}};
  };
  EXPECT_EQ(link.LinkQuery(kHeaderQuery, true), answer);
  // The query returns when ETX arrives at 7 ms, before the trailing bytes are due.
  EXPECT_EQ(clock.nowMs(), 7);
  EXPECT_TRUE(prompt.texts.empty());
}

TEST_F(LinkTest, DamagedAnswerIsRepeatedAtOnceThenOkCancelQuestion) {
  std::string damaged = moduleAnswer(kHeaderQuery, ";123");
  // Index 12 is the second data character, the '2' of ";123". ENQ is the character
  // ParityMarkDecoder gives for a damaged byte.
  damaged[12] = ENQ;
  transport.reply = answerAfter(10, damaged);
  prompt.answers = {Answer::Cancel};
  EXPECT_EQ(link.LinkQuery(kHeaderQuery, true), "");
  // A damaged answer is repeated the moment it arrives, with no retry spacing, so each answer at
  // 10 ms brings the next send: 0, 10, 20, 30, 40.
  EXPECT_EQ(sendTimes(), (std::vector<std::int64_t>{0, 10, 20, 30, 40}));
  ASSERT_EQ(prompt.texts.size(), 1u);
  // After five damaged answers the question offers Ok and Cancel, and Cancel here requests no
  // restart, unlike Cancel after silence.
  EXPECT_EQ(prompt.buttons[0], Buttons::OkCancel);
  EXPECT_EQ(prompt.texts[0], RE(8) + "\n" + RE(152));
  EXPECT_EQ(observer.restarts, 0);
  EXPECT_TRUE(contains(observer.statuses, RE(8) + " /5"));
}

TEST_F(LinkTest, DamagedOnceThenGoodAnswerIsAccepted) {
  const std::string good = moduleAnswer(kHeaderQuery, ";123");
  std::string damaged = good;
  // Index 11 is the first data character. Only the first send gets the damaged copy, so the second
  // send succeeds.
  damaged[11] = ENQ;
  transport.reply = [&](const std::string&, int i) {
    return std::vector<ScriptedTransport::Delivery>{{10, i == 0 ? damaged : good}};
  };
  EXPECT_EQ(link.LinkQuery(kHeaderQuery, true), good);
  EXPECT_EQ(transport.sent.size(), 2u);
}

TEST_F(LinkTest, BusyLineIsDrainedWithEventsAndFollowedBy500ms) {
  // Both strings are due at 0 ms, so the line is busy when the query starts. Reading them away and
  // then waiting kBusyWaitMs puts the only send at kBusyWaitMs.
  transport.preload("noise");
  transport.deliver({0, "more"});
  transport.reply = answerAfter(5, moduleAnswer(kHeaderQuery, ";123"));
  EXPECT_FALSE(link.LinkQuery(kHeaderQuery, false).empty());
  EXPECT_EQ(sendTimes(), (std::vector<std::int64_t>{kBusyWaitMs}));
  // Events run while the busy line is drained; the busy write test below expects none.
  EXPECT_GT(clock.eventRuns(), 0);
  EXPECT_TRUE(contains(observer.lines, "0001 E Line is bussy, waiting 500 ms"));
  EXPECT_TRUE(contains(observer.indicators, Indicator::Error));
}

TEST_F(LinkTest, LineThatNeverFallsSilentIsPutToTheUser) {
  // A "#" every 100 ms for 30 s keeps the line from ever falling silent.
  for (std::int64_t t = 0; t < 30000; t += 100) transport.deliver({t, "#"});
  prompt.answers = {Answer::Yes, Answer::No};
  // Each busy-line limit brings a question: Yes keeps waiting for silence, and No abandons the
  // query with nothing sent.
  EXPECT_EQ(link.LinkQuery(kHeaderQuery, true), "");
  EXPECT_TRUE(transport.sent.empty());
  ASSERT_EQ(prompt.texts.size(), 2u);
  EXPECT_EQ(prompt.timesMs[0], kBusyLineLimitMs);
  EXPECT_EQ(prompt.timesMs[1], 2 * kBusyLineLimitMs);
  EXPECT_EQ(prompt.texts[0].rfind(kBusyLineText, 0), 0u);
  EXPECT_EQ(observer.indicators.back(), Indicator::Idle);
}

TEST_F(LinkTest, QueryStartedWhileAnotherWaitsReportsDataConflict) {
  transport.preload("noise");
  bool nested = false;
  // The event hook starts a second query while the first is still draining the preloaded noise;
  // the flag stops the nested query from starting a third.
  clock.onEvents([&] {
    if (nested) return;
    nested = true;
    link.LinkQuery(kHeaderQuery, false);
  });
  link.LinkQuery(kHeaderQuery, false);
  ASSERT_FALSE(prompt.texts.empty());
  EXPECT_EQ(prompt.texts[0], kDataConflictText);
  EXPECT_EQ(prompt.buttons[0], Buttons::Ok);
}

TEST_F(LinkTest, BusLevelQueryGoesOutAsBusBodyAndEchoIsChecked) {
  // relayStateQuery(0, 5) goes out as the bus frame SOH ?d005 STX ETB ETX, not as a module frame.
  const std::string query = relayStateQuery(0, 5);
  const std::string frame = std::string(1, SOH) + "?d005" + STX + ETB + ETX;
  transport.reply = [&](const std::string&, int i) {
    // The first answer repeats a different address; the second is right.
    const std::string addr = i == 0 ? "06" : "05";
    return std::vector<ScriptedTransport::Delivery>{
        {4, std::string(1, SOH) + "?d0" + addr + STX + "00" + "1" + ETB + ETX}};
  };
  const std::string answer = link.LinkQuery(query, true);
  EXPECT_EQ(transport.sent[0].bytes, frame);
  // The answer that echoes address 06 counts as a failure and the query is sent again; the second
  // answer, echoing 05, is taken.
  ASSERT_EQ(transport.sent.size(), 2u);
  EXPECT_TRUE(contains(observer.statuses, "Answer error: Not correct answer /1"));
  // kBusAnswerStatePos counts from 1, hence the minus one.
  EXPECT_EQ(answer.substr(kBusAnswerStatePos - 1, 1), "1");
}

// An answer that comes after the time-out must not pass for the answer to the next query: the
// header's late answer reaches the line while the channel query waits.
TEST_F(LinkTest, LateAnswerIsNeverTakenAsTheNextQuerysAnswer) {
  const std::string channel = std::string("1") + kSerial + STX;
  // The header's answer comes 500 ms after its time-out, so it is on the line while the channel
  // query waits.
  const std::int64_t late = kQueryTimeoutSerialMs + 500;
  transport.reply = [&](const std::string& frame, int) {
    // Drops the three bytes before the module frame's body (SOH and two characters) and the two
    // after it (ETB, ETX) to get back the query text. Its first character tells the header ("0")
    // from the channel query.
    const std::string text = frame.substr(3, frame.size() - 5);
    return std::vector<ScriptedTransport::Delivery>{
        {late, moduleAnswer(text, text[0] == '0' ? ";123" : "1data")}};
  };
  EXPECT_EQ(link.LinkQuery(kHeaderQuery, false), "");
  EXPECT_EQ(link.lastQuery().outcome, QueryOutcome::Silent);
  EXPECT_EQ(link.LinkQuery(channel, true), moduleAnswer(channel, "1data"));
  EXPECT_EQ(link.lastQuery().outcome, QueryOutcome::Answered);
  // The header's late answer is rejected as not matching the channel query. That is the one
  // failure before the right answer is taken.
  EXPECT_EQ(link.lastQuery().failures, 1);
  EXPECT_TRUE(contains(observer.statuses, "Answer error: Not correct answer /1"));
}

// Sub-queries of one command (the IR list's "2" and "1" texts of an entry) share their head, so
// the echo cannot tell their answers apart. A query that had to be sent again may have an answer
// still on its way when its first answer is taken: that one is read away before the next query
// goes out. Here a stray frame spoils the first attempt; the module answers each send 1000 ms
// later.
TEST_F(LinkTest, AnswerStillOnItsWayAfterARepeatIsReadAwayFirst) {
  // Both texts start with "0", the serial and STX. moduleAnswer echoes only those six characters,
  // so the two answers share a head.
  const std::string payload = std::string("0") + kSerial + STX + "201";
  const std::string description = std::string("0") + kSerial + STX + "101";
  // An answer for another serial, sent ahead of the real answer to the first send only.
  const std::string stray = moduleAnswer(std::string("054321") + STX, "");
  transport.reply = [&](const std::string& frame, int i) {
    const std::string text = frame.substr(3, frame.size() - 5);
    std::vector<ScriptedTransport::Delivery> d{
        {1000, moduleAnswer(text, text == payload ? "0PAYLOAD" : "0DESCRIPTION")}};
    if (i == 0) d.insert(d.begin(), {50, stray});
    return d;
  };
  EXPECT_EQ(link.LinkQuery(payload, true), moduleAnswer(payload, "0PAYLOAD"));
  EXPECT_EQ(link.LinkQuery(description, true), moduleAnswer(description, "0DESCRIPTION"));
  // The repeat went out at 150 ms and the first answer came at 1000 ms: the repeat's answer may
  // come up to 1000 ms after it (a little more is allowed), and the next query waits for that.
  ASSERT_EQ(transport.sent.size(), 3u);
  // The stray answer at 50 ms fails the first attempt, so the repeat goes out after the retry
  // spacing.
  EXPECT_EQ(transport.sent[1].at, 50 + kRetrySpacingMs);
  EXPECT_EQ(transport.sent[2].at, 150 + 1000 + kLateAnswerMarginMs);
}

TEST_F(LinkTest, LastQueryTellsSilenceFromFailure) {
  // Each case gives whether the answer is required, what the module sends 5 ms after every send
  // (nothing if empty), and the outcome, failure count and error that lastQuery() must report.
  struct Case {
    bool required;
    std::string reply;
    QueryOutcome outcome;
    int failures;
    std::string error;
  };
  const std::string good = moduleAnswer(kHeaderQuery, ";123");
  // Two whole answers in one delivery are refused as more answers, so even an optional query is
  // repeated five times and fails.
  const std::string twice = good + good;
  for (const Case& c :
       {Case{false, "", QueryOutcome::Silent, 0, ""},
        Case{true, "", QueryOutcome::Failed, 5, "Answer error: Not SOH /5"},
        Case{false, twice, QueryOutcome::Failed, 5, "Answer error: More answers /5"},
        Case{true, good, QueryOutcome::Answered, 0, ""}}) {
    // An empty Reply makes the transport deliver nothing, which is silence.
    transport.reply = c.reply.empty() ? ScriptedTransport::Reply{} : answerAfter(5, c.reply);
    // No is queued for each case, so a failing required query ends at its first question.
    prompt.answers = {Answer::No};
    link.LinkQuery(kHeaderQuery, c.required);
    EXPECT_EQ(link.lastQuery().outcome, c.outcome) << c.required << " " << c.reply.size();
    EXPECT_EQ(link.lastQuery().failures, c.failures) << c.required << " " << c.reply.size();
    EXPECT_EQ(link.lastQuery().error, c.error) << c.required << " " << c.reply.size();
  }
  // A port that refuses the exchange is no silent module.
  transport.closed = true;
  link.LinkQuery(kHeaderQuery, false);
  EXPECT_EQ(link.lastQuery().outcome, QueryOutcome::Failed);
  EXPECT_EQ(link.lastQuery().error, RE(74) + "13 The port is not open.");
}

TEST_F(LinkTest, MonitorLinesCarryTheExchangeNumberAndElapsedTime) {
  const std::string answer = moduleAnswer(kHeaderQuery, ";123");
  transport.reply = answerAfter(12, answer);
  link.LinkQuery(kHeaderQuery, true);
  link.LinkQuery(kHeaderQuery, true);
  // Two exchanges give four lines, a send and an answer for each, numbered 0001 and 0002.
  ASSERT_EQ(observer.lines.size(), 4u);
  EXPECT_EQ(observer.lines[0], "0001 > " + frameModuleBody(kHeaderQuery));
  // The answer line ends with the time since the send, 12 ms here.
  EXPECT_EQ(observer.lines[1], "0001 < " + answer + "   12ms");
  EXPECT_EQ(observer.lines[2].substr(0, 7), "0002 > ");
  EXPECT_EQ(link.exchangeNumber(), 2);
}

TEST_F(LinkTest, MonitorSwitchOffWritesNoLinesButShowsTheSame) {
  link.setMonitor(false);
  prompt.answers = {Answer::No};
  link.LinkQuery(kHeaderQuery, true);
  EXPECT_TRUE(observer.lines.empty());
  EXPECT_TRUE(contains(observer.statuses, "Answer error: Not SOH /5"));
  EXPECT_TRUE(contains(observer.indicators, Indicator::Error));
}

TEST_F(LinkTest, RemoteTransportsWaitLonger) {
  // Datagram mode waits the remote time-out instead of the serial one.
  link.setTransportMode(TransportMode::Datagram);
  link.LinkQuery(kHeaderQuery, false);
  EXPECT_EQ(clock.nowMs(), kQueryTimeoutRemoteMs);
}

TEST_F(LinkTest, TransportFaultIsReportedOnceAndTheExchangeGoesOn) {
  // The closed port throws TransportError at the send. Its code and message are shown once, and
  // the query still waits out one serial time-out before it returns empty.
  transport.closed = true;
  EXPECT_EQ(link.LinkQuery(kHeaderQuery, false), "");
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_EQ(prompt.texts[0], RE(74) + "13 The port is not open.");
  EXPECT_EQ(clock.nowMs(), kQueryTimeoutSerialMs);
}

// ---- writes ----

const std::string kHeaderWrite = std::string("P") + kSerial + STX + "123";

TEST_F(LinkTest, AcknowledgedWriteSucceeds) {
  // The acknowledgement is the module frame echoing the write's first six characters with no data.
  transport.reply = answerAfter(8, moduleAnswer(kHeaderWrite, ""));
  EXPECT_TRUE(link.LinkWrite(kHeaderWrite));
  EXPECT_EQ(clock.nowMs(), 8);
  ASSERT_EQ(observer.lines.size(), 2u);
  // The write's frame is logged with the "=" mark, and the exchange's second line carries ">".
  EXPECT_EQ(observer.lines[0], "0001 = " + frameModuleBody(kHeaderWrite));
  EXPECT_EQ(observer.lines[1].substr(0, 7), "0001 > ");
  EXPECT_TRUE(contains(observer.indicators, Indicator::Write));
}

TEST_F(LinkTest, AcknowledgementAfterStrayBytesSucceedsAtTheFirstSend) {
  // Two stray bytes ahead of the acknowledgement do not spoil it: it still counts at 8 ms on the
  // first send.
  transport.reply = answerAfter(8, "Dy" + moduleAnswer(kHeaderWrite, ""));
  EXPECT_TRUE(link.LinkWrite(kHeaderWrite));
  EXPECT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(clock.nowMs(), 8);
  EXPECT_TRUE(prompt.texts.empty());
  EXPECT_FALSE(contains(observer.statuses, RE(135) + " /1"));
}

TEST_F(LinkTest, ScanOpeningWriteReturnsAtOnce) {
  // A write of "!" and STX is sent and returns true without waiting for anything, so the clock
  // stays at 0.
  EXPECT_TRUE(link.LinkWrite(std::string("!") + STX));
  EXPECT_EQ(clock.nowMs(), 0);
  EXPECT_EQ(transport.waits, 0);
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(transport.sent[0].bytes, frameModuleBody(std::string("!") + STX));
}

TEST_F(LinkTest, AcknowledgementAfterTheTimeOutCountsAsMissing) {
  // Only the first acknowledgement is late, by 1 ms past the write time-out; the repeat's comes
  // after 5 ms.
  transport.reply = [&](const std::string& frame, int i) {
    const std::int64_t delay = i == 0 ? kWriteTimeoutSerialMs + 1 : 5;
    (void)frame;
    return std::vector<ScriptedTransport::Delivery>{{delay, moduleAnswer(kHeaderWrite, "")}};
  };
  EXPECT_TRUE(link.LinkWrite(kHeaderWrite));
  EXPECT_TRUE(contains(observer.statuses, RE(135) + " /1"));
  // The late acknowledgement is still on the line at the repeat: it is read away as a busy
  // line and followed by the busy wait.
  EXPECT_TRUE(contains(observer.statuses, kBusyLineText));
  // The second send waits the write time-out, then the retry spacing, then the busy wait caused by
  // the late acknowledgement.
  EXPECT_EQ(sendTimes(),
            (std::vector<std::int64_t>{0, kWriteTimeoutSerialMs + kRetrySpacingMs + kBusyWaitMs}));
}

TEST_F(LinkTest, UnacknowledgedWriteAsksWithTheCommandText) {
  // The acknowledgement echoes another serial, so no send is ever acknowledged.
  transport.reply = answerAfter(5, moduleAnswer(std::string("P54321") + STX, ""));
  prompt.answers = {Answer::No};
  EXPECT_FALSE(link.LinkWrite(kHeaderWrite));
  const std::int64_t cycle = kWriteTimeoutSerialMs + kRetrySpacingMs;
  EXPECT_EQ(sendTimes(), (std::vector<std::int64_t>{0, cycle, 2 * cycle, 3 * cycle, 4 * cycle}));
  ASSERT_EQ(prompt.texts.size(), 1u);
  // The question puts the command text between the two message texts.
  EXPECT_EQ(prompt.texts[0], RE(135) + "\n" + kHeaderWrite + "\n" + RE(152));
  EXPECT_EQ(prompt.buttons[0], Buttons::YesNoCancel);
}

TEST_F(LinkTest, TextWaitingBeforeAWriteIsReadAwayAndFollowedBy500ms) {
  transport.preload("stale");
  transport.reply = answerAfter(5, moduleAnswer(kHeaderWrite, ""));
  EXPECT_TRUE(link.LinkWrite(kHeaderWrite));
  EXPECT_EQ(sendTimes(), (std::vector<std::int64_t>{kBusyWaitMs}));
  EXPECT_TRUE(contains(observer.lines, "0001 E Line is bussy, waiting 500 ms"));
  // Unlike a busy query, draining the line before a write runs no events.
  EXPECT_EQ(clock.eventRuns(), 0);
}

TEST_F(LinkTest, LinkWaitUsesASigned16BitCount) {
  // The count is taken as a signed 16-bit value, so 70000 becomes 70000 − 65536.
  link.LinkWait(250);
  EXPECT_EQ(clock.nowMs(), 250);
  link.LinkWait(70000);  // wraps to 4464
  EXPECT_EQ(clock.nowMs(), 250 + 4464);
  // A negative count waits not at all.
  link.LinkWait(-5);
  EXPECT_EQ(clock.nowMs(), 250 + 4464);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// Over the HTTP relay a send is a whole exchange, and the first piece of a record gives the
// serving program 2000 ms to read the module: a pause before the answer is fetched from a relay
// that is polled, as much more time to wait on one that hands the answer out when it is there.
TEST_F(LinkTest, HttpSendOfTheFirstTagPieceGivesTheServer2000MsMore) {
  // Each case sets the transport mode, whether the relay holds fetches, the text sent, when the
  // reply arrives and how long LinkSend must take.
  const struct {
    TransportMode mode;
    bool holdsFetches;
    const char* text;
    std::int64_t answerAfter;  // when the serving program's answer is there
    std::int64_t fetchedAt;    // when the link had it
  } cases[] = {
      {TransportMode::Http, false, "TAG00,80310", 50, kFirstTagPieceDelayMs},
      {TransportMode::Http, false, "TAG01,80310", 50, 50},
      {TransportMode::Http, false,
       "\x01"
       "f50"
       "0\x02"
       "0///3\x17\x03",
       50, 50},  // a level frame
      {TransportMode::Http, true, "TAG00,80310", 50, 50},
      {TransportMode::Http, true, "TAG00,80310", 11500, 11500},  // a slow read: 10 s + 2 s
      {TransportMode::Http, true, "TAG01,80310", 11500, 10000},  // gives up after 10 s
      {TransportMode::Serial, false, "TAG00,80310", 50, 0},  // a line only puts the text out
  };
  // On a polled relay only piece 00 waits kFirstTagPieceDelayMs, while piece 01 and a level frame
  // return when the answer comes at 50 ms. A holding relay returns piece 00 when it is ready, up
  // to 12 s, but gives up on piece 01 at 10 s. Serial returns at once.
  for (const auto& c : cases) {
    transport.holdsFetches = c.holdsFetches;
    // Every send is answered with "TAG" after the case's delay.
    transport.reply = [after = c.answerAfter](const std::string&, int) {
      return std::vector<ScriptedTransport::Delivery>{{after, "TAG"}};
    };
    link.setTransportMode(c.mode);
    link.LinkRead();
    const std::int64_t start = clock.nowMs();
    link.LinkSend(c.text);
    EXPECT_EQ(clock.nowMs() - start, c.fetchedAt) << c.text << " after " << c.answerAfter;
    EXPECT_EQ(transport.sent.back().at, start) << c.text;  // the request itself goes at once
    // Moves the clock past this case's delivery, so it is already due when the next case starts.
    clock.advanceMs(c.answerAfter + 100);
  }
}

}  // namespace
}  // namespace orv::test
