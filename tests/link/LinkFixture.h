#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "link/Clock.h"
#include "link/Link.h"

namespace orv::testing {

// A clock that only moves when the link waits.
class ManualClock : public Clock {
 public:
  std::int64_t nowMs() override { return now; }
  void sleepMs(std::int64_t ms) override {
    if (ms > 0) now += ms;
  }
  void processEvents() override {
    ++eventRuns;
    if (onEvents) onEvents();
  }
  std::int64_t now = 0;
  int eventRuns = 0;
  // Runs when the link lets pending events run (a timer or click of the host).
  std::function<void()> onEvents;
};

// A line whose answers are scripted: each frame sent is handed to `reply`, which returns the
// bytes to deliver and when (ms after the send). Bytes may also be queued directly.
class ScriptedTransport : public Transport {
 public:
  struct Sent {
    std::int64_t at;
    std::string bytes;
  };
  struct Delivery {
    std::int64_t at;
    std::string bytes;
  };
  using Reply = std::function<std::vector<Delivery>(const std::string& frame, int sendIndex)>;

  explicit ScriptedTransport(ManualClock& clock) : clock_(clock) {}

  void send(const std::string& bytes) override {
    if (closed) throw TransportError(13, "The port is not open.");
    sent.push_back({clock_.now, bytes});
    if (reply) {
      for (auto d : reply(bytes, static_cast<int>(sent.size()) - 1)) {
        d.at += clock_.now;
        deliver(d);
      }
    }
  }
  std::string read() override {
    if (closed) throw TransportError(13, "The port is not open.");
    std::string out;
    while (!pending_.empty() && pending_.front().at <= clock_.now) {
      out += pending_.front().bytes;
      pending_.pop_front();
    }
    ++reads;
    return out;
  }
  bool waitForData(std::int64_t deadline) override {
    ++waits;
    if (!pending_.empty() && pending_.front().at <= deadline) {
      if (pending_.front().at > clock_.now) clock_.now = pending_.front().at;
      return true;
    }
    if (deadline > clock_.now) clock_.now = deadline;
    return false;
  }

  void deliver(const Delivery& d) {
    auto it = pending_.begin();
    while (it != pending_.end() && it->at <= d.at) ++it;
    pending_.insert(it, d);
  }
  // Bytes already waiting in the input buffer.
  void preload(const std::string& bytes) { deliver({clock_.now, bytes}); }

  std::vector<Sent> sent;
  Reply reply;
  bool closed = false;
  int reads = 0;
  int waits = 0;

 private:
  ManualClock& clock_;
  std::deque<Delivery> pending_;
};

class ScriptedPrompt : public Prompt {
 public:
  struct Asked {
    std::string text;
    Buttons buttons;
    std::int64_t at;
  };
  explicit ScriptedPrompt(ManualClock& clock) : clock_(clock) {}
  Answer ask(const std::string& text, Buttons buttons) override {
    asked.push_back({text, buttons, clock_.now});
    if (answers.empty()) return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<Answer> answers;
  std::vector<Asked> asked;

 private:
  ManualClock& clock_;
};

class RecordingObserver : public LinkObserver {
 public:
  void indicatorChanged(Indicator i) override { indicators.push_back(i); }
  void statusText(const std::string& t) override { statuses.push_back(t); }
  void monitorLine(const std::string& l) override { lines.push_back(l); }
  void restartRequested() override { ++restarts; }
  std::vector<Indicator> indicators;
  std::vector<std::string> statuses;
  std::vector<std::string> lines;
  int restarts = 0;
};

// A link on a scripted line with a manual clock.
class LinkTest : public ::testing::Test {
 protected:
  LinkTest() : transport(clock), prompt(clock), link(clock, prompt, observer) {
    link.setTransport(&transport);
    link.setMonitor(true);
  }

  std::vector<std::int64_t> sendTimes() const {
    std::vector<std::int64_t> t;
    for (const auto& s : transport.sent) t.push_back(s.at);
    return t;
  }

  ManualClock clock;
  ScriptedTransport transport;
  ScriptedPrompt prompt;
  RecordingObserver observer;
  Link link;
};

}  // namespace orv::testing
