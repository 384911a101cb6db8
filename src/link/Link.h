#pragma once

#include <cstdint>
#include <string>

#include "link/Clock.h"
#include "link/LinkObserver.h"
#include "link/Prompt.h"
#include "link/Transport.h"
#include "link/WriteGuard.h"

namespace orv {

// 0 serial port, 1 datagram relay client, 2 HTTP relay client.
enum class TransportMode { Serial = 0, Datagram = 1, Http = 2 };

// Timing of the link, by name, so that tests compute what they expect.
inline constexpr int kQueryTimeoutSerialMs = 2000;
inline constexpr int kQueryTimeoutRemoteMs = 10000;
inline constexpr int kWriteTimeoutSerialMs = 1000;
inline constexpr int kWriteTimeoutRemoteMs = 4000;
inline constexpr int kBusyWaitMs = 500;
inline constexpr int kRetrySpacingMs = 100;
inline constexpr int kAutomaticRepeats = 4;
// A line that never falls silent is put to the user after this long.
inline constexpr int kBusyLineLimitMs = 10000;
// After an exchange that had to be repeated, answers to the earlier sends may still be on their
// way: the link waits for them as long as the answer it took was late, and this much more.
inline constexpr int kLateAnswerMarginMs = 100;

inline constexpr const char* kBusyLineText = "Line is bussy, waiting 500 ms";
inline constexpr const char* kDataConflictText = "Data conflict.Error in writing into device.";

// How the last query ended.
enum class QueryOutcome {
  Answered,  // an accepted answer
  Silent,    // nothing came and none was required (also after failed attempts)
  Failed,    // no answer: the user gave up (or chose restart) after failed attempts or a busy
             // line, or the transport refused the exchange
};

struct QueryReport {
  QueryOutcome outcome = QueryOutcome::Silent;
  int failures = 0;   // failed attempts on the way: answer errors and parity damage
  std::string error;  // the status text of the last failure ("Answer error: Not SOH /5"), or
                      // the transport's fault
};

// The link procedure over the active transport: queries with answer judging, writes with
// acknowledgement, retries, time-outs, questions to the user, indicator, status panel and
// monitor lines. Everything runs on the caller's thread; waits block on the transport.
class Link {
 public:
  Link(Clock& clock, Prompt& prompt, LinkObserver& observer);

  // The active transport; nullptr while no port is open (exchanges then report a fault).
  void setTransport(Transport* transport) { transport_ = transport; }
  Transport* transport() const { return transport_; }

  // What every write command with a serial number passes first (the write journal); nullptr:
  // none.
  void setWriteGuard(WriteGuard* guard) { guard_ = guard; }
  WriteGuard* writeGuard() const { return guard_; }

  void setTransportMode(TransportMode mode) { mode_ = mode; }
  TransportMode transportMode() const { return mode_; }

  // The monitor switch: monitor lines are written only while it is on.
  void setMonitor(bool on) { monitor_ = on; }
  bool monitor() const { return monitor_; }

  int exchangeNumber() const { return exchangeNumber_; }
  // The monitor's "Clear" starts the numbering again.
  void setExchangeNumber(int n) { exchangeNumber_ = n; }
  Indicator indicator() const { return indicator_; }
  // The text of status panel 1 as the link last set it.
  const std::string& statusText() const { return status_; }

  // True once the user chose Cancel (restart): later exchanges return at once, unanswered.
  bool restartRequested() const { return restartRequested_; }

  // Sends the query and returns the accepted answer from SOH to ETX, or "" (no answer, or the
  // user gave up). A text starting with "JINA" goes out as a bus body.
  std::string LinkQuery(const std::string& text, bool answerRequired);
  // How the last LinkQuery ended, for callers that must tell silence from a disturbed line.
  const QueryReport& lastQuery() const { return lastQuery_; }

  // Sends the write command and waits for its acknowledgement. Returns true when it was
  // acknowledged ("!" STX is not awaited and counts as done). A command the write guard holds
  // back is not sent and returns false.
  bool LinkWrite(const std::string& text);

  // Raw access to the active transport.
  void LinkSend(const std::string& text);
  std::string LinkRead();

  // Waits without letting other events run.
  void LinkWait(int ms);

  // A line event of the serial port: written to the monitor as a "C" line.
  void reportLineEvent(const std::string& eventText);

 private:
  struct Collected {
    std::string text;
    bool complete = false;
  };
  enum class Decision { Repeat, GiveUp };

  void setIndicator(Indicator indicator);
  void setStatus(const std::string& text);
  void monitorLine(char mark, const std::string& text);
  void monitorError();
  Decision askUser(const std::string& text, Buttons buttons);
  bool waitForQuietLine(bool drainWithEvents);
  template <typename Done>
  Collected collect(std::int64_t deadline, Done done);
  void readAwayLateAnswers(std::int64_t firstSent, std::int64_t lastSent);
  void fault(const TransportError& e);
  void sendFrame(const std::string& frame);
  std::string readSafely();

  Clock& clock_;
  Prompt& prompt_;
  LinkObserver& observer_;
  Transport* transport_ = nullptr;
  WriteGuard* guard_ = nullptr;
  TransportMode mode_ = TransportMode::Serial;
  bool monitor_ = false;
  int exchangeNumber_ = 0;
  Indicator indicator_ = Indicator::Idle;
  std::string status_;
  bool restartRequested_ = false;
  // A fault is reported once per exchange; repeats of it within the exchange are quiet.
  bool faultReported_ = false;
  std::string faultText_;  // the fault reported in this exchange
  int queriesRunning_ = 0;
  QueryReport lastQuery_;
};

}  // namespace orv
