#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace orv {

// A fault reported by a transport that refused an operation (a closed port, a write that
// failed). The link shows it in the system's words and carries on with its next step.
class TransportError : public std::runtime_error {
 public:
  TransportError(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// The byte pipe the link talks through: serial port, datagram relay, HTTP relay or the
// simulated bus. Bytes are chars with codes 0-255, and every value crosses unchanged in both
// directions. Each implementation is held to this contract by one shared test suite
// (tests/support/TransportContract.h).
class Transport {
 public:
  virtual ~Transport() = default;

  // Puts the bytes on the line. Throws TransportError when the transport refuses.
  virtual void send(const std::string& bytes) = 0;

  // Everything received since the last call, without waiting; empty when nothing came.
  virtual std::string read() = 0;

  // Blocks (without using the processor) until received bytes are waiting or the clock the
  // transport was given reaches deadlineMs (a time of that clock, not a span). Returns true
  // as soon as bytes are waiting, at once when they already are, even past the deadline;
  // false at the deadline when nothing came.
  virtual bool waitForData(std::int64_t deadlineMs) = 0;

  // True when nothing more will come for the last send: a relay that answers whole exchanges
  // has handed out the answer (perhaps an empty one). A line never knows that.
  virtual bool exchangeComplete() const { return false; }

  // True when a wait returns as soon as the answer is there, however long the far end takes (a
  // relay that holds the fetch until the answer comes): no fixed pause is needed before it.
  virtual bool answersWhenReady() const { return false; }

  // Which bus or relay this is, for the write journal ("serial /dev/ttyUSB0", "http relay
  // URL"); empty when it cannot tell.
  virtual std::string identity() const { return {}; }
};

}  // namespace orv
