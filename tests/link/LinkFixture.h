#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "VirtualClock.h"
#include "link/Link.h"
#include "support/RecordingObserver.h"
#include "support/ScriptedPrompt.h"

namespace orv::test {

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

  explicit ScriptedTransport(sim::VirtualClock& clock) : clock_(clock) {}

  void send(const std::string& bytes) override {
    if (closed) throw TransportError(13, "The port is not open.");
    sent.push_back({clock_.nowMs(), bytes});
    if (reply) {
      for (auto d : reply(bytes, static_cast<int>(sent.size()) - 1)) {
        d.at += clock_.nowMs();
        deliver(d);
      }
    }
  }
  std::string read() override {
    if (closed) throw TransportError(13, "The port is not open.");
    std::string out;
    while (!pending_.empty() && pending_.front().at <= clock_.nowMs()) {
      out += pending_.front().bytes;
      pending_.pop_front();
    }
    ++reads;
    return out;
  }
  bool answersWhenReady() const override { return holdsFetches; }
  bool waitForData(std::int64_t deadline) override {
    ++waits;
    if (!pending_.empty() && pending_.front().at <= deadline) {
      clock_.advanceTo(pending_.front().at);
      return true;
    }
    clock_.advanceTo(deadline);
    return false;
  }

  void deliver(const Delivery& d) {
    auto it = pending_.begin();
    while (it != pending_.end() && it->at <= d.at) ++it;
    pending_.insert(it, d);
  }
  // Bytes already waiting in the input buffer.
  void preload(const std::string& bytes) { deliver({clock_.nowMs(), bytes}); }

  std::vector<Sent> sent;
  Reply reply;
  bool closed = false;
  bool holdsFetches = false;  // a relay that hands the answer out as soon as it is there
  int reads = 0;
  int waits = 0;

 private:
  sim::VirtualClock& clock_;
  std::deque<Delivery> pending_;
};

// A link on a scripted line with the virtual clock.
class LinkTest : public ::testing::Test {
 protected:
  LinkTest() : transport(clock), prompt(&clock), link(clock, prompt, observer) {
    link.setTransport(&transport);
    link.setMonitor(true);
  }

  std::vector<std::int64_t> sendTimes() const {
    std::vector<std::int64_t> t;
    for (const auto& s : transport.sent) t.push_back(s.at);
    return t;
  }

  sim::VirtualClock clock;
  ScriptedTransport transport;
  ScriptedPrompt prompt;
  RecordingObserver observer;
  Link link;
};

}  // namespace orv::test
